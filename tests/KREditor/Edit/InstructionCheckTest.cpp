/*
 * These tests cover the check of a whole instruction line, which answers 0 or a code, then the
 * width check of variables, and the calls that test or read the element under the view's cursor.
 * InstructionCheck works with the shipped plug-in, so its codes rest on real operand parsing and
 * the default device table. ScriptedPlugInCheck builds its own coupler on a small plug-in whose
 * answers the test sets, which reaches results that are hard to provoke with real lines.
 */
#include "EditFixture.h"
#include "MiniPlugin.h"

namespace instruction_check_test {

namespace {

// Check hides that CheckInstruction changes the line it is given; tests that care about the new
// text pass a second argument.
class InstructionCheck : public PluginEditorTest {
protected:
    int Check(const char* text, CString* rewritten = nullptr)
    {
        // A copy, because CheckInstruction works on the caller's string in place.
        CString line(text);
        int result = coupler->CheckInstruction(line);
        if (rewritten)
            *rewritten = line;
        return result;
    }
};

// The code tells the kind of refusal: 1103 for an operand of the wrong type or width, 1137 for a
// device number beyond the table, 4110 for a constant beyond 32 bits, 1138 for an unknown
// mnemonic, unknown operand or wrong operand count, and 1102 for bad syntax.
TEST_F(InstructionCheck, CodesOfTheShippedPlugIn)
{
    const struct {
        const char* line;
        int code;
    } cases[] = {
        {"MOV K10 D0", 0},
        {"MOV K4M0 D0", 0}, // a digit group where a word is taken
        {"LD D0.5", 0},     // a bit of a word where a bit is taken
        {"LD X0", 0},
        {"CALL P10", 0},
        {"MOV M0 D0", 1103}, // a single bit where a word is taken
        {"LD D0", 1103},
        {"MOV D0 X0", 1103}, // X is no destination of MOV
        {"OUT X0", 1103},    // inputs are never written
        {"SET X0", 1103},
        {"MOV K100000 D0", 1103}, // 32-bit constant in a 16-bit instruction
        {"OUTH C5 K10", 1103},
        {"MOV D8000 D0", 1137}, // beyond the default table's 8000 data registers
        {"CALL P2000", 1137},
        {"MOV K99999999999 D0", 4110},
        {"XYZ D0", 1138},
        {"MOV K1", 1138},
        {"", 1138},
        {"MOV Q0 D0", 1138},
        {"OUT T5 K-1", 1102},    // the plug-in's own syntax check refuses
        {"PRINT \"AB D0", 1102}, // unterminated string
        {"MOV\"AB\" D0", 1102},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Check(c.line), c.code);
    }
}

// Where only a nonzero code is expected, which check refuses first is left open; what counts is
// that overlong or malformed text comes back with a refusal.
TEST_F(InstructionCheck, BadInputGivesACodeNeverACrash)
{
    std::string longLine = "MOV " + std::string(60000, '1') + " D0";
    EXPECT_NE(Check(longLine.c_str()), 0);
    std::string longWord(200000, 'X');
    EXPECT_NE(Check(longWord.c_str()), 0);
    std::string manyWords = "MOV";
    for (int i = 0; i < 5000; ++i)
        manyWords += " D0";
    // 5000 operands are refused for their number, with the same code as MOV K1.
    EXPECT_EQ(Check(manyWords.c_str()), 1138);
    EXPECT_EQ(Check("   "), 1138);
    EXPECT_NE(Check("\"\"\"\"\"\""), 0);
    EXPECT_NE(Check("MOV \"\xB1\xE4\" D0"), 0);
}

// Upper-casing happens before the checks and stays after a refusal, so a changed line does not
// mean an accepted one; callers must go by the code.
TEST_F(InstructionCheck, AValidLineIsRewrittenInCanonicalForm)
{
    CString line;
    ASSERT_EQ(Check("mov k10 d0", &line), 0);
    EXPECT_EQ(line, "MOV K10 D0");
    // A refused line is left upper-cased, not rewritten.
    ASSERT_EQ(Check("mov m0 d0", &line), 1103);
    EXPECT_EQ(line, "MOV M0 D0");
    // The function name of FUNC is no operand.
    ASSERT_EQ(Check("FUNC MyCalc", &line), 0);
    EXPECT_EQ(line, "FUNC MYCALC");
}

TEST_F(InstructionCheck, ModelLimitsWithoutACatalogueRecordRefuse)
{
    // The precondition of this test. Without the record SEND cannot be checked against the model
    // and gives -1, which is no message number, while MOV does not depend on it.
    ASSERT_EQ(app.GetPlcTypeData(), nullptr);
    EXPECT_EQ(Check("SEND D0 D10 K1"), -1);
    EXPECT_EQ(Check("MOV K1 D0"), 0);
}

TEST_F(InstructionCheck, VariablesResolveAndTheirWidthIsChecked)
{
    // Level is declared twice with different widths, WORD in Vari1 and DWORD in Vari2, so neither
    // MOV nor DMOV can suit both. Total and Lamp have one declaration each.
    AddVariable("Vari1", 1, "Level", "WORD", "");
    AddVariable("Vari1", 2, "Total", "DWORD", "D100");
    AddVariable("Vari1", 3, "Lamp", "BOOL", "Y3");
    AddVariable("Vari2", 1, "Level", "DWORD", "D200");
    EXPECT_EQ(coupler->isVariLabel("Level"), 1);
    // Variable names are matched with their case, unlike mnemonics.
    EXPECT_EQ(coupler->isVariLabel("level"), 0);
    EXPECT_EQ(coupler->PreAllocationOM("Level"), "D5000") << "Vari1 sorts first";
    EXPECT_EQ(coupler->PreAllocationOM("Total"), "D100");
    EXPECT_EQ(coupler->PreAllocationOM("Nothing"), "");

    // CheckVariOM answers 0 when the widths agree and -1 when they do not: Total is a DWORD, so it
    // needs DMOV. Lamp, a BOOL, passes with either.
    EXPECT_EQ(coupler->CheckVariOM("Total", "MOV"), -1);
    EXPECT_EQ(coupler->CheckVariOM("Total", "DMOV"), 0);
    EXPECT_EQ(coupler->CheckVariOM("Lamp", "DMOV"), 0);
    EXPECT_EQ(coupler->CheckVariOM("Lamp", "MOV"), 0);
    EXPECT_EQ(coupler->CheckVariOM("Total", ""), 0);
    // Either declaration of Level has the wrong width for one of them.
    EXPECT_EQ(coupler->CheckVariOM("Level", "MOV"), -1);
    EXPECT_EQ(coupler->CheckVariOM("Level", "DMOV"), -1);
    EXPECT_EQ(coupler->CheckInstructionVariOM("DMOV Total D0"), 1);
    EXPECT_EQ(coupler->CheckInstructionVariOM("MOV Total D0"), 0);
}

TEST_F(InstructionCheck, ReplacingAnOperandOfTheBoxUnderTheCursor)
{
    doc.AddStatements(2);
    // Cells are indexed from 0 but the cursor's columns count from 1, so the box in cells 0 to 2
    // lies under columns 1 to 3 and the contact in cell 4 under column 5.
    CContactMemZone* row = doc.GetContactMemZone(0);
    const char* texts[] = {"MOV", "D0", "D2"};
    const LadderSymbol symbols[] = {SymbolBox, SymbolBoxMiddle, SymbolBoxLast};
    for (int i = 0; i < 3; ++i) {
        row->GetAt(i)->SetLadderSymbol(symbols[i]);
        row->GetAt(i)->SetOperand(texts[i]);
        // Marks the second and third cells as continuing the one to their left, which makes the
        // three cells one box.
        row->GetAt(i)->SetContinueToLeft(i > 0);
    }
    row->GetAt(4)->SetLadderSymbol(SymbolContact);
    row->GetAt(4)->SetOperand("X0");

    view.m_CursorColumn = 3;
    // The text is tried in place of the operand under the cursor: MOV D0 D4 is valid, while MOV D0
    // X0 is not, since X is no destination of MOV. The cursor must be back in its column after
    // either answer.
    EXPECT_EQ(coupler->CheckInstructionPropriety(&view, "D4"), 1);
    EXPECT_EQ(view.m_CursorColumn, 3);
    EXPECT_EQ(coupler->CheckInstructionPropriety(&view, "X0"), 0);
    EXPECT_EQ(view.m_CursorColumn, 3);
    view.m_CursorColumn = 1;
    EXPECT_EQ(coupler->CheckInstructionPropriety(&view, "NOTHING"), 1) << "the mnemonic cell checks the box as it is";
    view.m_CursorColumn = 5;
    EXPECT_EQ(coupler->CheckInstructionPropriety(&view, "BAD OPERAND"), 1) << "a contact is not checked";
    view.m_CursorRow = 2;
    EXPECT_EQ(coupler->CheckInstructionPropriety(&view, "D4"), 0) << "no statement under the cursor";

    view.m_CursorRow = 0;
    view.m_CursorColumn = 1;
    CStringArray words;
    coupler->AnalyzeInstruction(words, "MOV D0 D2");
    EXPECT_EQ(coupler->CheckDataInstruction(&view, words), 0) << "the box ends under the new instruction";
    words.RemoveAt(2);
    // The two words left cover columns 1 and 2 and would leave the box's last cell in column 3
    // behind, which the answer 1 reports. The three words of the compare below end with the box
    // again.
    EXPECT_EQ(coupler->CheckDataInstruction(&view, words), 1);
    CStringArray compare;
    coupler->AnalyzeInstruction(compare, "LD= D0 D2");
    EXPECT_EQ(coupler->CheckDataInstruction(&view, compare), 0);
}

TEST_F(InstructionCheck, ReadingTheElementUnderTheCursor)
{
    doc.AddStatements(2);
    CContactMemZone* row = doc.GetContactMemZone(0);
    row->SetKeyString("P10");
    const char* texts[] = {"MOV", "D0", "Level"};
    for (int i = 0; i < 3; ++i) {
        row->GetAt(i)->SetLadderSymbol(i == 0 ? SymbolBox : i == 1 ? SymbolBoxMiddle : SymbolBoxLast);
        row->GetAt(i)->SetOperand(texts[i]);
        row->GetAt(i)->SetContinueToLeft(i > 0);
    }
    // Replaces the text set in the loop, so that the cell holds a device and a variable name at
    // once; the query below has to return the name Level, not D5000.
    row->GetAt(2)->SetOperand("D5000");
    row->GetAt(2)->SetOperandVL("Level");
    row->GetAt(4)->SetLadderSymbol(SymbolOut);
    row->GetAt(4)->SetOperand("T5");
    row->GetAt(4)->SetSubString("K10");

    int kind = 0;
    CString text;
    view.m_CursorColumn = 3;
    ASSERT_EQ(coupler->QueryElement(&view, kind, text, 0, 0), 1);
    EXPECT_EQ(kind, 2010);
    EXPECT_EQ(text, "MOV D0 Level");
    // Asked from the last cell of the box, the query moves the cursor to its first one.
    EXPECT_EQ(view.m_CursorColumn, 1);
    view.m_CursorColumn = 5;
    ASSERT_EQ(coupler->QueryElement(&view, kind, text, 0, 0), 1);
    EXPECT_EQ(kind, 2009);
    // A coil's second operand is kept in the cell's substring and joined to the first with a
    // space.
    EXPECT_EQ(text, "T5 K10");
    // Marker values: on a blank cell the call still answers 1 but writes neither output, so
    // callers must set both beforehand.
    kind = 77;
    text = "kept";
    view.m_CursorColumn = 7;
    ASSERT_EQ(coupler->QueryElement(&view, kind, text, 0, 0), 1);
    EXPECT_EQ(kind, 77);
    EXPECT_EQ(text, "kept");
    // Column 0 lies left of the first cell and yields the row's label.
    view.m_CursorColumn = 0;
    ASSERT_EQ(coupler->QueryElement(&view, kind, text, 0, 0), 1);
    EXPECT_EQ(text, "P10");
    view.m_CursorRow = 2;
    EXPECT_EQ(coupler->QueryElement(&view, kind, text, 0, 0), 0);
}

// The syntax check and operand parse of a plug-in that answers what the test says.
class ScriptedPlugInCheck : public ::testing::Test {
protected:
    // mini and the coupler's CCustomDLL name the same plug-in, since an answer set through
    // mini.state has to be the one the coupler gets.
    ScriptedPlugInCheck() : mini(KR_MINI_PLUGIN)
    {
        coupler.SetCustomDLL(new CCustomDLL(CString(KR_MINI_PLUGIN)));
        coupler.InitInsTable();
    }
    int Check(const char* text)
    {
        CString line(text);
        return coupler.CheckInstruction(line);
    }
    // Members are built in this order and destroyed in reverse, so app exists for the whole life
    // of the coupler.
    krtest::TestApp app;
    MiniPlugin mini;
    CTCoupler coupler;
};

TEST_F(ScriptedPlugInCheck, SyntaxCheckAndParseResultsBecomeCodes)
{
    // The state is dereferenced below, so the test has to end here if there is none.
    ASSERT_NE(mini.state, nullptr);
    const struct {
        int syntax;
        // -2 and -3 have codes of their own and -100 passes through unchanged; the other nonzero
        // answers tried, -1 and 7, become 1102.
        int code;
    } syntax[] = {{0, 0}, {-2, 59493}, {-3, 1138}, {-100, -100}, {-1, 1102}, {7, 1102}};
    for (const auto& c : syntax) {
        SCOPED_TRACE(c.syntax);
        mini.state->checkResult = c.syntax;
        EXPECT_EQ(Check("MOV D0 D1"), c.code);
    }
    // The loop above leaves 7 behind, which would refuse each line below with 1102 before its
    // operands counted.
    mini.state->checkResult = 0;
    const struct {
        const char* line;
        int code;
    } parse[] = {
        {"MOV MSG-3 D0", 4110}, {"MOV MSG-2 D0", 1137}, {"MOV BAD D0", 1138}, {"MOV D0 MSG4321", 4321}, {"NOP", 0}};
    // The results -3 and -2 are translated to 4110 and 1137, while a message number such as 4321
    // is returned as it is, from the second operand as well as the first.
    for (const auto& c : parse) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Check(c.line), c.code);
    }
}

} // namespace

} // namespace instruction_check_test
