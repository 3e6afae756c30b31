#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "ConvertFixture.h"
#include "KREditor/Coupler/TCoupler.h"

namespace {

using krtest::ConvertTest;
using krtest::Lines;
using krtest::Words;

// The ladder of a document; with markNumbers false the continuation marks
// read without their numbers.
std::vector<std::string> Full(CKRMXDoc* doc, bool markNumbers = true)
{
    std::vector<std::string> out;
    for (const CContactMemZone* row : *doc->m_pContactMemZoneArray) {
        std::string text = krtest::RowText(row);
        if (!markNumbers)
            text = std::regex_replace(text, std::regex("(^|[ |udb])([<>])[0-9]+"), "$1$2#");
        out.push_back(text);
    }
    return out;
}

CByteArray ProgramCode(CKRMXDoc* doc)
{
    CByteArray code;
    for (const CContactMemZone* row : *doc->m_pContactMemZoneArray)
        code.Append(*row->GetCode());
    return code;
}

class RoundTrip : public ConvertTest {
protected:
    // Converts the program on the fixture's document, then reads its code
    // back twice: into an instruction list that must encode to the same
    // bytes, and into a second document whose ladder must be the first one's
    // and convert to the same bytes again. The one difference the reading
    // back makes: continuation marks are numbered from the new document's
    // counter, and its conversion renumbers them as the original's was.
    void Check(std::initializer_list<std::string> rows)
    {
        SetProgram(rows);
        Check();
    }
    void Check()
    {
        ASSERT_EQ(Convert(), 0) << (boxes.Count() ? boxes.Last().text : std::string()) << "\n"
                                << ::testing::PrintToString(Full(&doc));
        const CByteArray code = ProgramCode(&doc);
        const std::vector<std::string> ladder = Full(&doc);

        std::unique_ptr<CMnemonicArray> list(coupler->ConvertObjectToMnemonic(code));
        ASSERT_NE(list, nullptr);
        CByteArray again;
        CString text;
        ASSERT_EQ(coupler->ConvertMnemonicToObject(&doc, list.get(), &again, &text), 0) << text.ToUtf8();
        EXPECT_EQ(Words(again), Words(code)) << ::testing::PrintToString(Lines(list.get()));

        krtest::TestDoc back(coupler);
        krtest::TestView backView(&back);
        back.firstView = &backView;
        back.m_Columns = doc.m_Columns;
        back.SetTitle("BACK");
        CByteArray upload = code;
        ASSERT_EQ(coupler->ConvertObject(&back, upload), 0);
        EXPECT_EQ(Full(&back, false), Full(&doc, false)) << ::testing::PrintToString(Lines(list.get()));
        ASSERT_EQ(coupler->ConvertLadder(&backView), 0);
        EXPECT_EQ(Words(ProgramCode(&back)), Words(code));
        EXPECT_EQ(Full(&back), ladder);
        EXPECT_TRUE(boxes.All().empty()) << boxes.Last().text;
    }
};

TEST_F(RoundTrip, SeriesAndParallelContacts)
{
    Check({"[X0] [X1] ~ (Y0)"});
    Check({"[X0] d[X1] ~ (Y0)", "[X2] u."});
    Check({"[X0] d[X1] d- ~ (Y0)", ". u[X2] u."});
    Check({"[X0] [X1] ~ d(Y0)", "[X2] [X3] ~ u."});
    Check({"[/X0] [+X1] [-X2] ~ (Y0)"});
}

TEST_F(RoundTrip, OutputsOnBranches)
{
    Check({"[X0] d- ~ (Y0)", ". u- ~ (Y1)"});
    Check({"[X0] d[X1] ~ (Y1)", ". b[X2] ~ (Y2)", ". u[X3] ~ (Y3)"});
    Check({"[X0] ~ d(T0 K100)", "[X1] ~ u.", "[X2] ~ (C3 K5)"});
}

TEST_F(RoundTrip, BoxesComparesLabelsAndBlocks)
{
    Check({"[X0] ~ {MOV K10 D0}", "[X1] ~ {DMOVP D0 D2}", "?{= D0 K10} ~ (Y0)", "?{D<> D0 D2} ~ (Y1)",
           "[X0] ?{>= D4 K5} ~ (Y2)", "[X2] {ZCP K10 K20 D0 M0}"});
    SetProgram({"[X0] ~ (Y0)", "[X1] ~ {CJ P10}", "[X2] ~ (Y2)"});
    Statement(2)->SetKeyString("P10");
    Check();

    for (const char* name : {"INIT", "SCALE"}) {
        tagFuncInfo f;
        f.Name = name;
        app.m_FuncSettings.Add(f);
        coupler->GetFuncInfoList().Add(f);
    }
    Check({"[X0] ~ {FUNC SCALE}", "[X1] ~ {FUNC INIT}"});
}

TEST_F(RoundTrip, WideRowsComeBackOverContinuationRows)
{
    Check({"[X0] [X1] [X2] [X3] [X4] [X5] [X6] (Y0)"});
    ASSERT_EQ(Statements(), 3);
    EXPECT_EQ(krtest::RowText(Statement(0)), "|[X0] [X1] [X2] [X3] [X4] >0");
    EXPECT_EQ(krtest::RowText(Statement(1)), "|<0 [X5] [X6] - - (Y0)");

    // Read back, the pair takes the next number of the new document.
    krtest::TestDoc back(coupler);
    back.m_Columns = doc.m_Columns;
    CByteArray code = ProgramCode(&doc);
    ASSERT_EQ(coupler->ConvertObject(&back, code), 0);
    EXPECT_EQ(krtest::RowText(back.m_pContactMemZoneArray->GetAt(0)), "|[X0] [X1] [X2] [X3] [X4] >1");
}

// Random circuits: contacts joined in series and in parallel, ending in one
// output or in several output branches, laid out as the reading back lays
// out its trees.
class Circuits {
public:
    explicit Circuits(unsigned seed) : m_rng(seed) { }

    CParseTree* Block()
    {
        CParseTree* condition = Expression(3);
        switch (Pick(3)) {
        case 0: return Join(LadderAnd, condition, Output());
        case 1: return Join(LadderAnd, condition, Join(LadderOr, Output(), Output()));
        default:
            return Join(
                LadderAnd, condition,
                Join(LadderOr, Join(LadderAnd, Expression(1), Output()), Join(LadderAnd, Expression(1), Output())));
        }
    }
    CParseTree* End() { return Leaf({Cell(SymbolOneCell, "END")}); }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    static CParseTree* Join(LadderOperation op, CParseTree* left, CParseTree* right)
    {
        return new CParseTree(op, left, right);
    }
    static CContact* Cell(LadderSymbol symbol, const std::string& operand, bool continues = false)
    {
        auto* c = new CContact;
        c->SetLadderSymbol(symbol);
        c->SetOperand(CString(operand));
        c->SetContinueToLeft(continues ? 1 : 0);
        return c;
    }
    static CParseTree* Leaf(std::initializer_list<CContact*> cells)
    {
        auto* array = new CArray<CContact*, CContact*>;
        for (CContact* c : cells)
            array->Add(c);
        return new CParseTree(array);
    }
    // X and Y are numbered in octal.
    std::string Device(const char* kind, int count)
    {
        const int n = Pick(count);
        char text[16];
        std::snprintf(text, sizeof text, *kind == 'X' || *kind == 'Y' ? "%s%o" : "%s%d", kind, n);
        return text;
    }
    CParseTree* Expression(int depth)
    {
        if (depth == 0 || Pick(5) < 2) {
            static const LadderSymbol contacts[] = {SymbolContact,   SymbolContactNot, SymbolRising,
                                                    SymbolRisingNot, SymbolFalling,    SymbolFallingNot};
            if (Pick(6) == 0)
                return Leaf({Cell(SymbolCompare, Pick(2) ? ">=" : "D<>"),
                             Cell(SymbolCompareMiddle, Device("D", 50), true),
                             Cell(SymbolCompareLast, "K" + std::to_string(Pick(100)), true)});
            return Leaf({Cell(contacts[Pick(6)], Device(Pick(2) ? "M" : "X", 8))});
        }
        return Join(Pick(2) ? LadderAnd : LadderOr, Expression(depth - 1), Expression(depth - 1));
    }
    CParseTree* Output()
    {
        switch (Pick(4)) {
        case 0: {
            CContact* timer = Cell(SymbolOut, Device("T", 20));
            timer->SetSubString(CString("K" + std::to_string(1 + Pick(500))));
            return Leaf({timer});
        }
        case 1:
            return Leaf({Cell(SymbolBox, "MOV"), Cell(SymbolBoxMiddle, "K" + std::to_string(Pick(1000)), true),
                         Cell(SymbolBoxLast, Device("D", 100), true)});
        default: return Leaf({Cell(SymbolOut, Device(Pick(2) ? "Y" : "M", 64))});
        }
    }

    std::mt19937 m_rng;
};

TEST_F(RoundTrip, GeneratedPrograms)
{
    doc.m_Columns = 12;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Circuits circuits(seed);
        CTreeStack trees;
        for (int b = 0; b < 4; ++b)
            trees.Push(circuits.Block());
        trees.Push(circuits.End());
        for (CContactMemZone* s : *doc.m_pContactMemZoneArray)
            delete s;
        doc.m_pContactMemZoneArray->RemoveAll();
        ASSERT_EQ(coupler->ConvertParseTreeToLadder(&doc, &trees), 1);
        Check();
        if (HasFailure())
            break;
    }
}

} // namespace
