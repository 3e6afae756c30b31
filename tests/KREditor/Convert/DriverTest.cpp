#include <gtest/gtest.h>

#include "ConvertFixture.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Registry.h"
#include "Settings.h"

namespace driver_test {

namespace {

using namespace krtest;
using Strings = std::vector<std::string>;
using WordList = std::vector<DWORD>;

class Driver : public krtest::ConvertTest {
protected:
    std::vector<Strings> Cells()
    {
        std::vector<Strings> out;
        for (int i = 0; i < Statements(); ++i)
            out.push_back({RowText(Statement(i))});
        return out;
    }
    const CError* FirstError()
    {
        auto* errors = coupler->GetConversionError();
        return errors->GetSize() > 0 ? errors->GetAt(0) : nullptr;
    }
};

struct ProgramCase {
    const char* name;
    std::vector<std::string> rows;
    Strings lines;
    WordList words;
};

TEST_F(Driver, ConvertsBlocksToListsAndCode)
{
    app.m_FuncSettings.SetSize(2);
    app.m_FuncSettings[1].Name = "Mix";
    const ProgramCase cases[] = {
        {"series",
         {"[X0] [X1] ~ (Y0)"},
         {"LD X0", "AND X1", "OUT Y0"},
         {Ins(0, 1, 1), Op(kAddrX, 1), Ins(2, 1, 1), Op(kAddrX, 2), Ins(26, 1, 1), Op(kAddrY, 1)}},
        {"parallel",
         {"[X0] [X1] ~ d(Y0)", "[X2] ~ u."},
         {"LD X0", "AND X1", "OR X2", "OUT Y0"},
         {Ins(0, 1, 1), Op(0, 1), Ins(2, 1, 1), Op(0, 2), Ins(4, 1, 1), Op(0, 4), Ins(26, 1, 1), Op(kAddrY, 1)}},
        {"parallel blocks",
         {"[X0] [X1] ~ d(Y0)", "[X2] [X3] ~ u."},
         {"LD X0", "AND X1", "LD X2", "AND X3", "OR-BLK", "OUT Y0"},
         {Ins(0, 1, 1), Op(0, 1), Ins(2, 1, 1), Op(0, 2), Ins(0, 1, 1), Op(0, 4), Ins(2, 1, 1), Op(0, 8), Ins(19, 0),
          Ins(26, 1, 1), Op(kAddrY, 1)}},
        {"series block",
         {"[X0] d[X1] d- - - (Y0)", ". u[X2] u."},
         {"LD X0", "LD X1", "OR X2", "AND-BLK", "OUT Y0"},
         {Ins(0, 1, 1), Op(0, 1), Ins(0, 1, 1), Op(0, 2), Ins(4, 1, 1), Op(0, 4), Ins(18, 0), Ins(26, 1, 1),
          Op(kAddrY, 1)}},
        {"branch stack",
         {"[X0] d[X1] ~ (Y1)", ". b[X2] ~ (Y2)", ". u[X3] ~ (Y3)"},
         {"LD X0", "M-PUSH", "AND X1", "OUT Y1", "M-READ", "AND X2", "OUT Y2", "M-POP", "AND X3", "OUT Y3"},
         {Ins(0, 1, 1), Op(0, 1), Ins(20, 0), Ins(2, 1, 1), Op(0, 2), Ins(26, 1, 1), Op(kAddrY, 2), Ins(21, 0),
          Ins(2, 1, 1), Op(0, 4), Ins(26, 1, 1), Op(kAddrY, 4), Ins(22, 0), Ins(2, 1, 1), Op(0, 8), Ins(26, 1, 1),
          Op(kAddrY, 8)}},
        {"compare and box",
         {"?{= D0 K10} ~ {MOV K1 D2}"},
         {"LD= D0 K10", "MOV K1 D2"},
         {Ins(288, 2, 2, 4), Op(kAddrD, 0), Op(10, 0), Ins(76, 2, 4, 2), Op(1, 0), Op(kAddrD + 2, 0)}},
        {"FUNC target",
         {"[X0] ~ {FUNC Mix}"},
         {"LD X0", "FUNC Mix"},
         {Ins(0, 1, 1), Op(0, 1), Ins(367, 1, 8), Op(1, 0)}},
        {"four operands",
         {"[X0] {ZCP K10 K20 D0 M0}"},
         {"LD X0", "ZCP K10 K20 D0 M0"},
         {Ins(0, 1, 1), Op(0, 1), Ins(75, 5, 4, 4, 2), 1u, Op(10, 0), Op(20, 0), Op(kAddrD, 0), Op(kAddrM, 0)}},
        {"pulse and 32-bit forms",
         {"[X0] ~ {DMOVP D0 D2}"},
         {"LD X0", "DMOVP D0 D2"},
         {Ins(0, 1, 1), Op(0, 1), Ins(76, 2, 2, 2, 0, true, true), Op(kAddrD, 0x8000), Op(kAddrD + 2, 0x8000)}},
    };
    for (const ProgramCase& c : cases) {
        SetProgram({});
        for (const std::string& r : c.rows)
            doc.m_pContactMemZoneArray->InsertAt(Statements() - 1, MakeRow(r, doc.m_Columns, &doc));
        ASSERT_EQ(Convert(), 0) << c.name;
        EXPECT_EQ(BlockLines(0), c.lines) << c.name;
        EXPECT_EQ(Words(*Statement(0)->GetCode()), c.words) << c.name;
        // The block's code sits on its first statement; the END statement has its own.
        for (int i = 1; i + 1 < Statements(); ++i)
            EXPECT_EQ(Statement(i)->GetCode()->GetSize(), 0) << c.name;
        EXPECT_EQ(Words(*Statement(Statements() - 1)->GetCode()), WordList{Ins(366, 0)}) << c.name;
    }
}

TEST_F(Driver, ALabelIsTheBlocksFirstLine)
{
    SetProgram({"[X0] ~ (Y0)"});
    Statement(0)->SetKeyString("P10");
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(Words(*Statement(0)->GetCode()),
              (WordList{364u | (10u << 20), Ins(0, 1, 1), Op(0, 1), Ins(26, 1, 1), Op(kAddrY, 1)}));
}

TEST_F(Driver, AJumpNeedsAStatementThatCarriesItsLabel)
{
    SetProgram({"[X0] ~ {CJ P3}", "[X1] ~ (Y1)"});
    Statement(1)->SetKeyString("P3");
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Words(*Statement(0)->GetCode()), (WordList{Ins(0, 1, 1), Op(0, 1), Ins(64, 1, 13), Op(3, 0)}));

    // Without it the conversion names the label and stops at the jump, the
    // pulse form as well; the program is not numbered.
    for (const char* jump : {"[X0] ~ {CJ P3}", "[X0] ~ {CJP P3}"}) {
        SCOPED_TRACE(jump);
        SetProgram({"[X7] ~ (Y7)", jump, "[X1] ~ (Y1)"});
        Statement(2)->SetKeyString("P4");
        boxes.Clear();
        EXPECT_EQ(Convert(), -1);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "跳转目标P3不存在：程序中没有该指针标签。");
        EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        EXPECT_EQ(view.m_CursorRow, 1);
        ASSERT_GT(view.m_CursorColumn, 0);
        EXPECT_EQ(Statement(1)->GetAt(view.m_CursorColumn - 1)->GetLadderSymbol(), SymbolBox);
        EXPECT_EQ(doc.m_StepCount, 0);
        // Still so when nothing is left to convert.
        boxes.Clear();
        EXPECT_EQ(Convert(), -1);
        EXPECT_EQ(boxes.Count(), 1u);
    }
}

// A refused jump's block is left as a block that failed to convert: no code,
// no step number, not counted, converted again next time. The blocks around
// it are converted; a second jump to nowhere is refused as well.
TEST_F(Driver, ARefusedJumpStaysUnconverted)
{
    SetProgram({"[X7] ~ (Y7)", "[X6] ~ {CJ P9}", "[X5] d[X6] ~ {CJP P8}", "[X4] u.", "[X3] ~ (Y3)"});
    ASSERT_EQ(Convert(), -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "跳转目标P9不存在：程序中没有该指针标签。");
    ASSERT_EQ(coupler->GetConversionError()->GetSize(), 2);
    EXPECT_EQ(coupler->GetConversionError()->GetAt(1)->m_Row, 2);
    for (int i = 0; i < Statements(); ++i) {
        SCOPED_TRACE(i);
        const bool refused = i >= 1 && i <= 3;
        EXPECT_EQ(Statement(i)->IsModified() != 0, refused);
        EXPECT_EQ(Statement(i)->IsConvertError() != 0, refused);
        EXPECT_EQ(Statement(i)->GetCode()->GetSize() == 0, refused);
    }
    // What an edit elsewhere numbers afterwards (a row inserted, say).
    coupler->RenumSteps(&view);
    EXPECT_EQ(Statement(1)->GetStep(), -1);
    EXPECT_EQ(Statement(2)->GetStep(), -1);
    const int steps = Statement(0)->GetOccupation() + Statement(4)->GetOccupation() + Statement(5)->GetOccupation();
    EXPECT_EQ(doc.m_StepCount, steps);
    EXPECT_EQ(Statement(4)->GetStep(), Statement(0)->GetOccupation());

    // With the labels there, the same blocks convert.
    Statement(4)->SetKeyString("P9");
    Statement(4)->SetModified(1);
    Statement(0)->SetKeyString("P8");
    Statement(0)->SetModified(1);
    boxes.Clear();
    EXPECT_EQ(Convert(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    for (int i = 0; i < Statements(); ++i)
        EXPECT_FALSE(Statement(i)->IsModified()) << i;
    EXPECT_GT(Statement(1)->GetStep(), 0);
}

TEST_F(Driver, FinishesTheProgram)
{
    SetProgram({"[X0] [X1] ~ (Y0)", "[X2] ~ {MOV K1 D0}"});
    doc.m_pContactMemZoneArray->InsertAt(1, MakeRow("", doc.m_Columns, &doc));
    doc.MakeUndoBuffer();
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    // The blank statement went; every statement is converted and numbered.
    ASSERT_EQ(Statements(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Statement(i)->IsModified());
        EXPECT_FALSE(Statement(i)->IsConvertError());
    }
    EXPECT_EQ(Statement(0)->GetStep(), 0);
    EXPECT_EQ(Statement(1)->GetStep(), 6);
    EXPECT_EQ(Statement(2)->GetStep(), 11);
    EXPECT_EQ(doc.m_StepCount, 12);
    EXPECT_EQ(doc.m_ProgramCode.GetSize(), 48);
    EXPECT_EQ(doc.GetLadderCheckSum(), coupler->CalcLadderCheckSum(&doc));
    EXPECT_EQ(app.m_ProgramObjects["MAIN"].GetSize(), 48);
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 1);
    // Converting again finds nothing to do and drops the undo record made for it.
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 0);
}

TEST_F(Driver, ConvertsAnEndStatementWithoutCode)
{
    SetProgram({});
    for (int i = 0; i < Statements(); ++i)
        Statement(i)->SetModified(0);
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(Words(*Statement(0)->GetCode()), WordList{Ins(366, 0)});
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> rows;
    int id;
    int column;
    int row;
};

TEST_F(Driver, ReportsEachErrorAtItsPlace)
{
    const ErrorCase cases[] = {
        {"gap", {"[X0] . [X1] ~ d(Y0)", "[X2] [X3] [X4] ~ u."}, 1136, 1, 0},
        {"output without condition", {"~ (Y0)"}, 1144, 1, 0},
        {"branch of lines only", {"[X0] [X1] ~ d(Y0)", "- - - - - u."}, 1143, 0, 1},
        {"unknown function", {"[X0] ~ {FUNC Nope}"}, 1148, 1, 0},
        {"pointer out of range", {"[X0] ~ {CJ P2000}"}, 1137, 1, 0},
        {"operand missing", {"[X0] ~ {MOV K1}"}, 1138, 1, 0},
        {"no such axis", {"[X0] ~ {MOVEJOG K1 D0 M0}"}, -137, 1, 0},
        // The compaction drops the second row; the failed block gets it back.
        {"row that compaction drops", {"[X0] d[X1] ~ {MOV K1}", ". u. . . . ."}, 1136, 1, 0},
        // The rightmost element cut off before its last cell, behind a cell
        // that belongs on the rail, as a program file can hold it: the
        // compaction takes the lines out first.
        {"box cut off behind a coil", {"(Y0) - - - - {MOV}"}, 1143, 2, 0},
        {"compare cut off behind an instruction", {"#{NOP} - - - @Compare:LD= @CompareMiddle:D0"}, 1143, 3, 0},
        {"output box cut off behind a box's last cell", {"@BoxLast:D0 - - - - @OutBox:F"}, 1143, 2, 0},
    };
    for (const ErrorCase& c : cases) {
        SetProgram({"[X7] ~ (Y7)"});
        for (const std::string& r : c.rows)
            doc.m_pContactMemZoneArray->InsertAt(Statements() - 1, MakeRow(r, doc.m_Columns, &doc));
        std::vector<std::string> before;
        for (int i = 1; i + 1 < Statements(); ++i)
            before.push_back(RowText(Statement(i)));
        boxes.Clear();
        EXPECT_EQ(Convert(), -1) << c.name;
        const CError* e = FirstError();
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->m_MessageId, c.id) << c.name;
        EXPECT_EQ(e->m_Column, c.column) << c.name;
        EXPECT_EQ(e->m_Row, c.row + 1) << c.name;
        // Shown once, stop icon, and the cursor on it.
        ASSERT_EQ(boxes.Count(), 1u) << c.name;
        EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP)) << c.name;
        EXPECT_EQ(view.m_CursorRow, c.row + 1) << c.name;
        EXPECT_EQ(view.m_CursorColumn, c.column) << c.name;
        // The block above stays converted; the failed one is as it was, marked, without code.
        EXPECT_FALSE(Statement(0)->IsModified()) << c.name;
        for (int i = 1; i + 1 < Statements(); ++i) {
            EXPECT_EQ(RowText(Statement(i)), before[static_cast<size_t>(i - 1)]) << c.name;
            EXPECT_TRUE(Statement(i)->IsModified()) << c.name;
            EXPECT_TRUE(Statement(i)->IsConvertError()) << c.name;
            EXPECT_EQ(Statement(i)->GetCode()->GetSize(), 0) << c.name;
        }
        EXPECT_EQ(doc.m_StepCount, 0) << c.name;
    }
}

TEST_F(Driver, LabelsOnALaterRowAreRefusedBeforeAnythingChanges)
{
    SetProgram({"[X0] d[X1] d- - - (Y0)", ". u[X2] u."});
    Statement(1)->SetKeyString("P1");
    EXPECT_EQ(Convert(), -1);
    const CError* e = FirstError();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_MessageId, 59489);
    EXPECT_EQ(e->m_Column, 0);
    EXPECT_EQ(e->m_Row, 1);
    // Refused before the copy: the statements keep their flags as they were.
    EXPECT_TRUE(Statement(0)->IsModified());
    EXPECT_FALSE(Statement(0)->IsConvertError());
}

TEST_F(Driver, AModifiedRowThatTheBlockAboveReachesStopsTheWalk)
{
    // The block above reaches the modified row: reported at the last column
    // of the block above, and nothing below is converted.
    SetProgram({"[X0] ~ d(Y0)", "[X1] ~ u.", "[X2] ~ (Y2)"});
    ASSERT_EQ(Convert(), 0);
    Statement(1)->SetModified(1);
    Statement(0)->GetAt(5)->SetBranch(0);
    Statement(1)->GetAt(5)->SetBranch(0);
    Statement(0)->GetAt(3)->SetBranch(kLineDown);
    Statement(1)->GetAt(3)->SetBranch(kLineUp);
    Statement(2)->SetModified(1);
    EXPECT_EQ(Convert(), -1);
    const CError* e = FirstError();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_MessageId, 1114);
    EXPECT_EQ(e->m_Column, 6);
    EXPECT_EQ(e->m_Row, 0);
    EXPECT_EQ(coupler->GetConversionError()->GetSize(), 1);
    EXPECT_TRUE(Statement(2)->IsModified());

    // A continuation mark without a partner: the block runs into END.
    SetProgram({"[X0] ~ >4"});
    EXPECT_EQ(Convert(), -1);
    ASSERT_NE(FirstError(), nullptr);
    EXPECT_EQ(FirstError()->m_MessageId, 1114);
    EXPECT_EQ(FirstError()->m_Row, 0);
}

TEST_F(Driver, AFailedBlockDoesNotStopTheBlocksBelow)
{
    SetProgram({"~ (Y0)", "[X1] ~ (Y1)"});
    EXPECT_EQ(Convert(), -1);
    EXPECT_EQ(coupler->GetConversionError()->GetSize(), 1);
    EXPECT_TRUE(Statement(0)->IsConvertError());
    EXPECT_FALSE(Statement(1)->IsModified());
    EXPECT_EQ(Words(*Statement(1)->GetCode()), (WordList{Ins(0, 1, 1), Op(0, 2), Ins(26, 1, 1), Op(kAddrY, 2)}));
    // Numbering and the checksum wait for a program without errors.
    EXPECT_EQ(doc.m_StepCount, 0);
    EXPECT_EQ(doc.GetLadderCheckSum(), 0u);
    // Two failing blocks: two errors, the first one shown.
    SetProgram({"~ (Y0)", "[X1] . [X2] ~ d(Y1)", "[X3] [X4] [X5] ~ u."});
    boxes.Clear();
    EXPECT_EQ(Convert(), -1);
    EXPECT_EQ(coupler->GetConversionError()->GetSize(), 2);
    EXPECT_EQ(coupler->GetConversionError()->GetAt(1)->m_Row, 1);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(view.m_CursorRow, 0);
}

TEST_F(Driver, TooManyOpenLoadsFailTheBlock)
{
    // A ladder laid out from a tree that keeps nine loads open.
    std::vector<CContact*> cells;
    auto leaf = [&](const std::string& text) {
        auto made = ParseCells(text);
        cells.push_back(made[0]);
        auto* l = new CParseTree;
        l->AddContact(made[0]);
        return l;
    };
    CParseTree* tail = leaf("[X11]");
    for (int k = 9; k >= 0; --k)
        tail = new CParseTree(k % 2 == 0 ? LadderAnd : LadderOr, leaf("[X" + std::to_string(k) + "]"), tail);
    std::unique_ptr<CParseTree> tree(new CParseTree(LadderAnd, tail, leaf("(Y0)")));
    CString text;
    CContactMemZoneArray* rows = tree->MakeLadderBlock(text);
    ASSERT_NE(rows, nullptr);
    doc.m_Columns = rows->GetAt(0)->GetSize();
    SetProgram({});
    for (int i = 0; i < rows->GetSize(); ++i) {
        rows->GetAt(i)->SetDocument(&doc);
        doc.m_pContactMemZoneArray->InsertAt(i, rows->GetAt(i));
    }
    delete rows;
    EXPECT_EQ(Convert(), -1);
    ASSERT_NE(FirstError(), nullptr);
    EXPECT_EQ(FirstError()->m_MessageId, 1142);
    for (CContact* c : cells)
        delete c;
}

TEST_F(Driver, TheCapacityCountsEveryProgram)
{
    TestDoc other;
    app.programDocuments = {&doc, &other};
    // LD X0, OUT Y0 and END: five steps.
    SetProgram({"[X0] ~ (Y0)"});
    other.m_StepCount = 65535 - 5;
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(doc.m_StepCount, 5);
    SetProgram({"[X0] [X1] ~ (Y0)"});
    EXPECT_EQ(Convert(), -1);
    ASSERT_NE(FirstError(), nullptr);
    EXPECT_EQ(FirstError()->m_MessageId, 1119);
    EXPECT_EQ(FirstError()->m_Row, 0);
    EXPECT_TRUE(Statement(0)->IsConvertError());
    EXPECT_EQ(boxes.Last().stringId, 1119u);
}

TEST_F(Driver, SendsTheChangedStepsToARunningControllerWhenAsked)
{
    SetProgram({"[X0] ~ (Y0)", "[X1] ~ (Y1)", "[X2] ~ (Y2)"});
    ASSERT_EQ(Convert(), 0);
    EXPECT_TRUE(coupler->downloads.empty());
    // Old numbering: blocks at 0, 4, 8, END at 12. The middle block grows by two steps.
    Statement(1)->SetModified(1);
    Statement(1)->GetAt(1)->SetLadderSymbol(SymbolContact);
    Statement(1)->GetAt(1)->SetOperand("X3");
    doc.m_DownloadAfterConversion = 1;
    ASSERT_EQ(Convert(), 0);
    ASSERT_EQ(coupler->downloads.size(), 1u);
    EXPECT_EQ(coupler->downloads[0], (std::vector<int>{4, 8, 10}));
}

TEST_F(Driver, AllocatedDevicesReplaceVariablesBeforeCodeIsMade)
{
    SetProgram({"[X0] ~ (Y0)"});
    Statement(0)->GetAt(0)->SetOperandVL("Start");
    Statement(0)->GetAt(0)->SetOperand("Start");
    app.m_AutoOmAllocation["MAIN"]["Start"] = "X5";
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(Statement(0)->GetAt(0)->GetOperand(), "X5");
    EXPECT_EQ(Words(*Statement(0)->GetCode())[1], Op(kAddrX, 1u << 5));
}

TEST_F(Driver, ContinuationRowsConvertAsOneRung)
{
    SetProgram({"[X0] [X1] [X2] [X3] [X4] >5", "<5 [X5] [X6] ~ (Y0)", "[X7] ~ (Y1)"});
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(BlockLines(0), (Strings{"LD X0", "AND X1", "AND X2", "AND X3", "AND X4", "AND X5", "AND X6", "OUT Y0"}));
    WordList words{Ins(0, 1, 1), Op(0, 1)};
    for (DWORD bit = 1; bit <= 6; ++bit) {
        words.push_back(Ins(2, 1, 1));
        words.push_back(Op(0, 1u << bit));
    }
    words.push_back(Ins(26, 1, 1));
    words.push_back(Op(kAddrY, 1));
    EXPECT_EQ(Words(*Statement(0)->GetCode()), words);
    // Laid out again over continuation rows, the pair numbered from 0.
    ASSERT_EQ(Statements(), 4);
    EXPECT_EQ(Statement(0)->GetAt(5)->GetLadderSymbol(), SymbolContinue);
    EXPECT_EQ(Statement(1)->GetAt(0)->GetLadderSymbol(), SymbolContinueFirst);
    EXPECT_EQ(Statement(0)->GetAt(5)->GetOperand(), "0");
    EXPECT_EQ(Statement(1)->GetAt(0)->GetOperand(), "0");
    EXPECT_EQ(doc.m_ContinuationCount, 1);
    EXPECT_EQ(Statement(1)->GetCode()->GetSize(), 0);
    EXPECT_EQ(Statement(2)->GetStep(), 16);
}

TEST_F(Driver, DownloadDuringRunAsksFirstAndReportsAFailedLink)
{
    // A binding without the link functions: the link cannot be opened.
    CCustomDLL* bound = coupler->GetCustomDLL();
    coupler->SetCustomDLL(new CCustomDLL);
    delete bound;
    SetProgram({"[X0] ~ (Y0)"});
    kr::CMemorySettingsStore store;
    kr::ISettingsStore* previous = kr::SetSettingsStore(&store);
    // The serial port of the settings carries the change whichever link is
    // chosen: the question comes first over TCP too.
    store.Write(HKEY_CURRENT_USER, kCommKey, "CommType", CString("2"));
    store.Write(HKEY_CURRENT_USER, kCommKey, "Port", CString("3"));
    bool written = true;
    boxes.Expect(IDNO);
    EXPECT_EQ(coupler->CTCoupler::DownloadDuringRun(&view, 0, 4, 4, &written), 0);
    EXPECT_FALSE(written);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    boxes.Expect(IDYES);
    boxes.Expect(IDOK);
    EXPECT_EQ(coupler->CTCoupler::DownloadDuringRun(&view, 0, 4, 4, &written), -1);
    EXPECT_FALSE(written);
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    // The port that would not open is named; without one the message says
    // that none is chosen.
    EXPECT_NE(boxes.Last().text.find("“/dev/ttyS2”"), std::string::npos) << boxes.Last().text;
    store.DeleteValue(HKEY_CURRENT_USER, kCommKey, "Port");
    boxes.Expect(IDYES);
    boxes.Expect(IDOK);
    EXPECT_EQ(coupler->CTCoupler::DownloadDuringRun(&view, 0, 4, 4, &written), -1);
    ASSERT_EQ(boxes.Count(), 5u);
    EXPECT_EQ(boxes.Last().text, "没有设置串口。\n运行中写入通过串口进行，请在通信设置中选择串口。");
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    kr::SetSettingsStore(previous);
}

TEST_F(Driver, TheChecksumFollowsOnlyAChangeTheControllerTook)
{
    SetProgram({"[X0] ~ (Y0)", "[X1] ~ (Y1)"});
    ASSERT_EQ(Convert(), 0);
    const DWORD downloaded = doc.GetLadderCheckSum();
    Statement(1)->SetModified(1);
    Statement(1)->GetAt(0)->SetOperand("X5");
    doc.m_DownloadAfterConversion = 1;
    coupler->accept = false;
    ASSERT_EQ(Convert(), 0);
    ASSERT_EQ(coupler->downloads.size(), 1u);
    EXPECT_EQ(doc.GetLadderCheckSum(), downloaded);
    Statement(1)->SetModified(1);
    coupler->accept = true;
    ASSERT_EQ(Convert(), 0);
    EXPECT_NE(doc.GetLadderCheckSum(), downloaded);
}

TEST_F(Driver, AnOversizedRungIsRefusedNotRead)
{
    // One rung of more elements than any drawn rung: refused before it is
    // read as a circuit, as it was.
    SetProgram({});
    doc.m_Columns = 8200;
    std::string row = "[X0]";
    for (int i = 0; i < 8192; ++i)
        row += " [X1]";
    row += " (Y0)";
    doc.m_pContactMemZoneArray->InsertAt(0, MakeRow(row, doc.m_Columns, &doc));
    EXPECT_EQ(Convert(), -1);
    ASSERT_NE(FirstError(), nullptr);
    EXPECT_EQ(FirstError()->m_MessageId, 1119);
    EXPECT_FALSE(FirstError()->m_Text.IsEmpty());
    EXPECT_TRUE(Statement(0)->IsConvertError());
}

} // namespace

} // namespace driver_test
