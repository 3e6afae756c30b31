#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <regex>

#include "../../../bench/BenchProgram.h"
#include "ConvertFixture.h"
#include "KREditor/Coupler/TCoupler.h"

namespace round_trip_test {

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

// What a conversion leaves in a program: the ladder with its stored fields,
// each statement's code, step and flags, each cell's display flags, and the
// document's totals. Blank rows are left out: a full conversion deletes the
// blank rows that wrapping leaves in continuation bands and wraps their
// rung again, which lays the same code out over other rows.
std::vector<std::string> Converted(CTCoupler* coupler, CKRMXDoc* doc)
{
    std::vector<std::string> out;
    for (CContactMemZone* row : *doc->m_pContactMemZoneArray) {
        if (coupler->IsBlankLine(row))
            continue;
        std::string line = krtest::RowText(row) + " step " + std::to_string(row->GetStep()) + " modified " +
            std::to_string(row->IsModified()) + " error " + std::to_string(row->IsConvertError()) + " code";
        for (DWORD w : Words(*row->GetCode()))
            line += " " + std::to_string(w);
        line += " flags";
        for (const CContact* c : *row)
            line += " " + std::to_string(c->GetDflag()) + std::to_string(c->GetFvalflag());
        out.push_back(line);
    }
    out.push_back("steps " + std::to_string(doc->m_StepCount) + " sum " + std::to_string(doc->GetLadderCheckSum()) +
                  " pairs " + std::to_string(doc->m_ContinuationCount) + " next " +
                  std::to_string(doc->m_NextContinuation));
    out.push_back("program " + ::testing::PrintToString(Words(doc->m_ProgramCode)));
    return out;
}

// One program document with its view, bound to the fixture's editor object.
struct CProgram {
    explicit CProgram(CTCoupler* coupler, int columns) : doc(coupler), view(&doc)
    {
        doc.firstView = &view;
        doc.m_Columns = columns;
        doc.SetTitle("MAIN");
        doc.m_ProgramName = "MAIN";
    }
    krtest::TestDoc doc;
    krtest::TestView view;
    CContactMemZoneArray& Rows() { return *doc.m_pContactMemZoneArray; }
};

// The generated program of a seed, six blocks and END, read into a program.
int Generate(CTCoupler* coupler, CProgram& program, unsigned seed)
{
    Circuits circuits(seed);
    CTreeStack trees;
    for (int b = 0; b < 6; ++b)
        trees.Push(circuits.Block());
    trees.Push(circuits.End());
    return coupler->ConvertParseTreeToLadder(&program.doc, &trees);
}

TEST_F(RoundTrip, ConvertingTheChangedBlocksGivesWhatAFullConversionGives)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Narrow programs wrap their wide rungs over continuation rows.
        const int columns = seed % 2 ? 12 : 7;
        // Both documents hold the same converted program, then the same edit;
        // the first converts what the edit marked, the second everything.
        CProgram changed(coupler, columns);
        CProgram whole(coupler, columns);
        for (CProgram* p : {&changed, &whole}) {
            ASSERT_EQ(Generate(coupler, *p, seed), 1);
            for (CContactMemZone* row : p->Rows())
                for (CContact* c : *row)
                    if (c->GetLadderSymbol() == SymbolBoxMiddle || c->GetLadderSymbol() == SymbolBoxLast ||
                        c->GetLadderSymbol() == SymbolCompareMiddle || c->GetLadderSymbol() == SymbolCompareLast)
                        c->SetContinueToLeft(1);
            boxes.AllowUnscripted();
            ASSERT_EQ(coupler->ConvertLadder(&p->view), 0) << (boxes.Count() ? boxes.Last().text : "");

            std::mt19937 rng(seed);
            auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
            CContactMemZoneArray& rows = p->Rows();
            const int last = rows.GetSize() - 1; // the END statement
            // A statement before END and the first cell of it with a symbol.
            auto cellOf = [&](LadderSymbol symbol, CContactMemZone*& row) -> CContact* {
                for (int tries = 0; tries < 50; ++tries) {
                    row = rows[pick(last)];
                    for (int c = 1; c < row->GetSize(); ++c)
                        if (row->GetAt(c)->GetLadderSymbol() == symbol)
                            return row->GetAt(c);
                }
                return nullptr;
            };
            const int kind = static_cast<int>(seed % 5);
            CContactMemZone* row = nullptr;
            // Editing marks the block of what it changed.
            auto mark = [&](CContactMemZone* edited) {
                for (int r = 0; r < rows.GetSize(); ++r)
                    if (rows[r] == edited)
                        coupler->SetModifiedLadderBlock(&p->doc, r);
            };
            if (kind == 0 || kind == 4) {
                // Another device in a contact.
                if (CContact* c = cellOf(SymbolContact, row)) {
                    c->SetOperand(CString("M" + std::to_string(100 + pick(50))));
                    mark(row);
                }
            }
            if (kind == 1 || kind == 4) {
                // A contact put into a line: the steps after it move.
                if (CContact* c = cellOf(SymbolLine, row)) {
                    c->SetLadderSymbol(SymbolContact);
                    c->SetOperand("X7");
                    mark(row);
                }
            }
            if (kind == 2) {
                // A whole block deleted: nothing is left to mark.
                int first = pick(last), end = first;
                ASSERT_EQ(coupler->AnalyzeLadderBlock(&p->doc, first, end, 0), 0);
                for (int r = end; r >= first; --r) {
                    delete rows[r];
                    rows.RemoveAt(r);
                }
            }
            if (kind == 3) {
                // A new rung of 32-bit and floating-point boxes before a block.
                int first = pick(last), end = first;
                ASSERT_EQ(coupler->AnalyzeLadderBlock(&p->doc, first, end, 0), 0);
                rows.InsertAt(first, krtest::MakeRow("[X1] d[X2] ~ {DMOV D0 D2}", columns, &p->doc));
                rows.InsertAt(first + 1, krtest::MakeRow(". u[X3] ~ {EMOV E1.5 D4}", columns, &p->doc));
            }
        }
        for (CContactMemZone* row : whole.Rows())
            row->SetModified(1);

        boxes.AllowUnscripted();
        ASSERT_EQ(coupler->ConvertLadder(&changed.view), 0) << (boxes.Count() ? boxes.Last().text : "");
        ASSERT_EQ(coupler->ConvertLadder(&whole.view), 0) << (boxes.Count() ? boxes.Last().text : "");
        // In both: the continuation pairs numbered in order and counted, and
        // what the conversion keeps of each unmodified statement true of
        // its cells.
        for (CProgram* p : {&changed, &whole}) {
            int outgoing = 0, incoming = 0;
            for (CContactMemZone* row : p->Rows()) {
                const int n = row->GetSize();
                const bool in = n > 0 && row->GetAt(0)->GetLadderSymbol() == SymbolContinueFirst;
                const bool out = n > 0 && row->GetAt(n - 1)->GetLadderSymbol() == SymbolContinue;
                if (in) {
                    EXPECT_EQ(row->GetAt(0)->GetOperand().Std(), std::to_string(incoming++));
                }
                if (out) {
                    EXPECT_EQ(row->GetAt(n - 1)->GetOperand().Std(), std::to_string(outgoing++));
                }
                const int facts = row->m_ConvertFacts;
                if (facts & CContactMemZone::FactsKnown) {
                    EXPECT_EQ((facts & CContactMemZone::FactsBlank) != 0, coupler->IsBlankLine(row) != 0);
                    EXPECT_EQ((facts & CContactMemZone::FactsMarked) != 0, in || out);
                }
            }
            EXPECT_EQ(outgoing, incoming);
            EXPECT_EQ(p->doc.m_ContinuationCount, outgoing);
        }
        const auto a = Converted(coupler, &changed.doc), b = Converted(coupler, &whole.doc);
        EXPECT_EQ(a.size(), b.size());
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            EXPECT_EQ(a[i], b[i]) << "line " << i;
        if (HasFailure())
            break;
    }
}

// Every stored field of the statements that are not blank, cell by cell,
// but what each conversion sets again, converted or not: the display flags
// and the numbers of the continuation marks.
std::vector<std::string> Stored(CTCoupler* coupler, CKRMXDoc* doc)
{
    std::vector<std::string> out;
    for (CContactMemZone* row : *doc->m_pContactMemZoneArray) {
        if (coupler->IsBlankLine(row))
            continue;
        std::string line = "key " + row->GetKeyString().Std() + " comment " + row->GetInlineComment().Std() + ":";
        for (const CContact* c : *row) {
            const bool mark = c->GetLadderSymbol() == SymbolContinue || c->GetLadderSymbol() == SymbolContinueFirst;
            line += " [" + std::to_string(c->GetLadderSymbol()) + " " + std::to_string(c->GetBranch()) + " " +
                std::to_string(c->GetInstructionCode()) + " " + (mark ? "#" : c->GetOperand().Std()) + "/" +
                c->GetOperandVL().Std() + "/" + c->GetSubString().Std() + "/" + c->GetNote().Std() + "/" +
                c->GetStrReserve().Std() + " " + std::to_string(c->IsContinueToLeft()) +
                std::to_string(c->GetAdditionalInfo()) + std::to_string(c->GetUflag()) +
                std::to_string(c->GetMonitorType()) + std::to_string(c->GetSpare()) + std::to_string(c->GetBackColor());
            for (int k = 0; k < CContact::kReserves; ++k)
                line += " " + std::to_string(c->GetDwReserve(k)) + "," + std::to_string(c->GetIntReserve(k));
            line += "]";
        }
        out.push_back(line);
    }
    return out;
}

// A block converted on the document's own statements is compacted and laid
// out there; when it fails after that, the statements must be what they were
// to the last field, whatever compaction did to them. Every block here fails
// at the last check, the size of all programs: another program fills the
// controller.
TEST_F(RoundTrip, ABlockThatFailsLateLeavesItsStatementsAsTheyWere)
{
    krtest::TestDoc full;
    full.m_StepCount = 65535;
    auto check = [&](CProgram& program) {
        for (CContactMemZone* row : program.Rows())
            row->SetModified(1);
        const auto before = Stored(coupler, &program.doc);
        app.programDocuments = {&program.doc, &full};
        boxes.AllowUnscripted();
        EXPECT_EQ(coupler->ConvertLadder(&program.view), -1);
        app.programDocuments.clear();
        EXPECT_GT(coupler->GetConversionError()->GetSize(), 0);
        const auto after = Stored(coupler, &program.doc);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ(after[i], before[i]) << "statement " << i;
    };
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CProgram program(coupler, seed % 2 ? 12 : 7);
        ASSERT_EQ(Generate(coupler, program, seed), 1);
        // As read back, then as a conversion laid it out.
        check(program);
        boxes.AllowUnscripted();
        ASSERT_EQ(coupler->ConvertLadder(&program.view), 0);
        check(program);
        if (HasFailure())
            return;
    }
    // Operands written as variables are replaced by their devices before
    // code is made: a failure gives the variables back.
    CProgram program(coupler, krbench::kColumns);
    krbench::BuildProgram(program.doc, 2048);
    for (CContactMemZone* row : program.Rows())
        for (CContact* c : *row)
            if (c->GetOperand() == "X1") {
                c->SetOperandVL("Start");
                c->SetOperand("Start");
            }
    app.m_AutoOmAllocation["MAIN"]["Start"] = "X5";
    check(program);
    app.m_AutoOmAllocation.clear();
}

// A digest of everything a conversion leaves in a program (see Converted).
std::string Digest(const std::vector<std::string>& lines)
{
    uint64_t h = 14695981039346656037ull;
    for (const std::string& line : lines) {
        for (const unsigned char c : line + "\n") {
            h ^= c;
            h *= 1099511628211ull;
        }
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Full conversions of the benches' program and of generated programs, wide
// and wrapped over continuation rows, give the ladder, code and flags they
// gave when the digests were recorded: a change of how the conversion works
// must not change what it makes.
TEST_F(RoundTrip, FullConversionsMakeWhatTheyMadeBefore)
{
    struct Case {
        int steps;
        const char* digest;
    };
    for (const Case& c : {Case{8192, "988f1725db73c312"}, Case{65535, "570b9e36c97b2f50"}}) {
        SCOPED_TRACE(c.steps);
        CProgram program(coupler, krbench::kColumns);
        krbench::BuildProgram(program.doc, c.steps);
        boxes.AllowUnscripted();
        ASSERT_EQ(coupler->ConvertLadder(&program.view), 0) << (boxes.Count() ? boxes.Last().text : "");
        EXPECT_EQ(program.doc.m_StepCount, c.steps);
        EXPECT_EQ(Digest(Converted(coupler, &program.doc)), c.digest);
    }

    std::vector<std::string> generated;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CProgram program(coupler, seed % 2 ? 12 : 7);
        ASSERT_EQ(Generate(coupler, program, seed), 1);
        for (CContactMemZone* row : program.Rows())
            row->SetModified(1);
        boxes.AllowUnscripted();
        ASSERT_EQ(coupler->ConvertLadder(&program.view), 0) << "seed " << seed;
        const auto lines = Converted(coupler, &program.doc);
        generated.insert(generated.end(), lines.begin(), lines.end());
    }
    EXPECT_EQ(Digest(generated), "41a22b1e43113507");
}

} // namespace

} // namespace round_trip_test
