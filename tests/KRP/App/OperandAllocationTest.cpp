/*
 * Checks how variables without a device of their own get M and D devices, and how saving and
 * converting a ladder depend on that. Each test fills the variable table, builds programs whose
 * elements name the variables, runs AutoOMAllocation and compares the map kept under each
 * program's name. Variables and statements have to be in place before the run, since it works from
 * what the open programs use at that moment. The last two tests reach the allocation through a
 * failing save and through the ladder conversion, whose code bytes are compared.
 */
#include <cstring>

#include "../Document/DocumentFixture.h"
#include "KRP/Resources/AppResource.h"
#include "LadderText.h"

namespace operand_allocation_test {

namespace {

using krtest::MakeRow;

class OperandAllocationTest : public krtest::DocumentTest {
protected:
    // An empty device leaves the variable to the allocation; a given one, such as Y3, fixes it.
    // The table's size before the insertion is the key, so variables are numbered 0, 1, 2 in the
    // order of the calls.
    void Variable(const char* name, const char* type, const char* device = "")
    {
        auto& table = m_app->m_VariInfo["Vars"];
        table[static_cast<int>(table.size())] = tagVariInfo{"VAR", name, type, "", device, ""};
    }

    // A statement in front of END whose elements name the operands, as
    // typed: variable names stay names.
    void AddStatement(CKRMXMainDoc* doc, std::initializer_list<const char*> operands)
    {
        auto* row = new CContactMemZone;
        for (const char* operand : operands) {
            auto* cell = new CContact;
            cell->SetLadderSymbol(SymbolContact);
            cell->SetOperand(operand);
            cell->SetOperandVL(operand);
            row->Add(cell);
        }
        row->GrowAt(doc->GetColumns());
        // The last statement is END, so its index is the insertion point. Each new statement lands
        // directly before it, and repeated calls keep their order.
        doc->InsertStatement(doc->GetContactMemZoneSize() - 1, row);
    }

    // Subscripting with an unknown program name adds an empty entry, so a test that expects the
    // whole table to be empty has to look at the table itself.
    std::map<CString, CString> Map(CKRMXMainDoc* doc) { return m_app->m_AutoOmAllocation[doc->m_ProgramName]; }
};

TEST_F(OperandAllocationTest, BitsFromM5000AndWordsFromD5000InTheOrderOfUse)
{
    // Only the first entry spells out std::pair: it gives the list its element type, and the
    // braces after it convert to that.
    for (auto [name, type] : {std::pair{"a", "BOOL"}, {"b", "BOOL"}, {"w1", "WORD"}, {"d1", "DWORD"}, {"w2", "WORD"}})
        Variable(name, type);
    Variable("fixed", "BOOL", "Y3");
    Variable("text", "STRING");
    CKRMXMainDoc* doc = NewProgram();
    AddStatement(doc, {"a", "b", "w1", "d1", "w2", "fixed", "X0", "text"});

    // The second run must give the same result: the counters start over at 5000, and the devices
    // of the first run do not count as taken.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(m_app->AutoOMAllocation(), 0);
        // A DWORD takes two words: d1 gets D5001 and D5002, so w2 goes on at D5003. The STRING is
        // listed with no device, while fixed and X0 have devices already and are not listed.
        const std::map<CString, CString> expected = {{"a", "M5000"},   {"b", "M5001"},  {"w1", "D5000"},
                                                     {"d1", "D5001L"}, {"w2", "D5003"}, {"text", ""}};
        EXPECT_EQ(Map(doc), expected);
        EXPECT_EQ(m_app->m_AllocatedBits, 2);
        // The totals count variables, not devices: d1 is one DWORD and adds nothing to the words.
        EXPECT_EQ(m_app->m_AllocatedWords, 2);
        EXPECT_EQ(m_app->m_AllocatedDwords, 1);
    }
    EXPECT_EQ(m_app->m_ProgramNameList, std::vector<CString>{"Prog1"});
    EXPECT_EQ(m_app->SearchOpenedFile("Prog1"), 1);

    doc->OnCloseDocument();
    ASSERT_EQ(m_app->AutoOMAllocation(), 0);
    EXPECT_TRUE(m_app->m_AutoOmAllocation.empty());
}

TEST_F(OperandAllocationTest, CountersRunOnAcrossProgramsAndEachProgramHasItsOwnDevices)
{
    Variable("a", "BOOL");
    Variable("b", "BOOL");
    CKRMXMainDoc* first = NewProgram();
    CKRMXMainDoc* second = NewProgram();
    AddStatement(first, {"a"});
    // An element already mapped skips only itself: b in the same statement
    // still gets its device.
    AddStatement(second, {"b"});
    // b keeps M5001 from the statement before. a gets M5002 although the first program has it on
    // M5000, because mappings are not shared between programs.
    AddStatement(second, {"b", "a"});
    ASSERT_EQ(m_app->AutoOMAllocation(), 0);
    EXPECT_EQ(Map(first), (std::map<CString, CString>{{"a", "M5000"}}));
    EXPECT_EQ(Map(second), (std::map<CString, CString>{{"b", "M5001"}, {"a", "M5002"}}));
}

// Devices the programs or other variables use already are never handed out
// again: two names on one device would drive each other.
TEST_F(OperandAllocationTest, DevicesInUseAreSkipped)
{
    Variable("a", "BOOL");
    Variable("w", "WORD");
    Variable("fixed", "BOOL", "M5009");
    CKRMXMainDoc* doc = NewProgram();
    AddStatement(doc, {"M5000", "K2M5001", "D5000"});
    AddStatement(doc, {"a", "w"});
    ASSERT_EQ(m_app->AutoOMAllocation(), 0);
    // K2M5001 covers two groups of four bits, M5001 to M5008. With M5000 in the ladder and M5009
    // held by fixed, the first free bit is M5010. D5000 in the ladder keeps D5001 back as well, so
    // w gets D5002.
    EXPECT_EQ(Map(doc), (std::map<CString, CString>{{"a", "M5010"}, {"w", "D5002"}}));
}

TEST_F(OperandAllocationTest, NoDeviceLeftIsAnErrorAndStopsTheSave)
{
    Variable("a", "BOOL");
    Variable("b", "BOOL");
    // With 5000 as the highest M device, a takes M5000 and nothing is left for b.
    for (tagMEMORY_TABLE& row : m_app->m_DownloadInfo.MemTable)
        if (row.OmName && std::strcmp(row.OmName, "M") == 0)
            row.High = 5000;
    CString data = OpenEmptyProject();
    CKRMXMainDoc* doc = NewProgram();
    ASSERT_EQ(doc->NewSaveFunc(kr::JoinPath(data, "Main.tld")), 1);
    const std::string saved = krtest::ReadFileBytes(kr::JoinPath(data, "Main.tld"));
    AddStatement(doc, {"a", "b"});
    doc->SetModifiedFlag(1);

    m_boxes.Expect(IDOK);
    EXPECT_EQ(doc->OnFileSave(), 0);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_NE(m_boxes.Last().text.find("“b”"), std::string::npos);
    // The file is byte for byte the one saved before, so the allocation has to succeed before
    // anything is written.
    EXPECT_EQ(krtest::ReadFileBytes(kr::JoinPath(data, "Main.tld")), saved);
    EXPECT_EQ(doc->IsModified(), 1);
}

// The conversion finds each program's devices under the program's name: the
// variables become the allocated devices, not the placeholders M5000 and
// D5000 that the ladder itself uses here.
TEST_F(OperandAllocationTest, TheConversionUsesTheAllocatedDevices)
{
    Variable("start", "BOOL");
    Variable("speed", "WORD");
    // A contact, a line up to the output, and the output's cells at the
    // right end of the row; operands as typed.
    auto rung = [](CKRMXMainDoc* doc, int at, const std::string& contact, const std::string& output) {
        CContactMemZone* row = MakeRow("[" + contact + "] ~ " + output, doc->GetColumns());
        for (CContact* cell : *row)
            cell->SetOperandVL(cell->GetOperand());
        doc->InsertStatement(at, row);
    };
    // Programs built here differ in these two operands only, so any difference in their code comes
    // from the operands.
    auto program = [&](const char* bit, const char* word) {
        CKRMXMainDoc* doc = NewProgram();
        rung(doc, 0, bit, "(Y0)");
        rung(doc, 1, "X1", std::string("{MOV K5 ") + word + "}");
        rung(doc, 2, "M5000", "(Y1)");
        rung(doc, 3, "X2", "{MOV K1 D5000}");
        return doc;
    };
    auto convert = [this](CKRMXMainDoc* doc) {
        krtest::TestView view(doc);
        doc->AddView(&view);
        EXPECT_EQ(Coupler()->ConvertLadder(&view), 0);
        // The view is local to this lambda, so it must leave the document before it goes out of
        // scope.
        doc->RemoveView(&view);
        std::vector<std::vector<BYTE>> code;
        // Only the first two statements contain the operands that vary. Their bytes are copied, so
        // the result outlives the document when it is closed.
        for (int i = 0; i < 2; ++i) {
            const CByteArray* bytes = doc->GetContactMemZone(i)->GetCode();
            code.emplace_back(bytes->GetData(), bytes->GetData() + bytes->GetSize());
        }
        return code;
    };

    CKRMXMainDoc* withVariables = program("start", "speed");
    ASSERT_EQ(m_app->AutoOMAllocation(), 0);
    EXPECT_EQ(Map(withVariables), (std::map<CString, CString>{{"start", "M5001"}, {"speed", "D5002"}}));
    const auto converted = convert(withVariables);
    withVariables->OnCloseDocument();

    const auto expected = convert(program("M5001", "D5002"));
    // Without this check, two conversions that produced no code would compare as equal.
    ASSERT_FALSE(converted[0].empty());
    EXPECT_EQ(converted, expected);
    // This comparison shows that the devices really reach the code: if it did not depend on them,
    // the equality above would prove nothing.
    const auto placeholders = convert(program("M5000", "D5000"));
    EXPECT_NE(converted, placeholders);
}

} // namespace

} // namespace operand_allocation_test
