// The instruction entry dialog, offscreen: a line typed and confirmed, what
// it stores or why it refuses.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "../Edit/EntryFixture.h"
#include "KREditor/Dialogs/InputCommentDialog.h"
#include "KREditor/Dialogs/InputInstructionDialog.h"
#include "qt/QtPlatform.h"
#include "qt/QtText.h"
#include "QtTestApp.h"

namespace instruction_dialog_test {

namespace {

using Lines = std::vector<std::string>;

// The end row is written in a short form for Load, but Program() gives it back with its bus bar
// and wires spelled out, hence the second constant for comparisons.
constexpr const char* kEnd = "~ #{END}";
constexpr const char* kEndRow = "|- - - - - - - #{END}";

class InstructionDialog : public krtest::EntryTest {
protected:
    // The dialog works directly on the fixture's document and view, and both pointers must be set
    // before OnInitDialog or OnOK is called.
    InstructionDialog()
    {
        krtest::EnsureQtApplication();
        dialog.m_pDoc = &doc;
        dialog.m_pView = &view;
    }

    // Types the line with the kind chosen and presses OK; whether the dialog
    // closed.
    bool Confirm(const char* line, int kind = 0)
    {
        dialog.OnInitDialog();
        // The kind is set after OnInitDialog, because that call selects an entry of its own from
        // m_nCommand and would overwrite the choice.
        dialog.KindList()->setCurrentIndex(kind);
        dialog.Edit()->setText(QString::fromUtf8(line));
        dialog.setResult(QDialog::Rejected);
        boxes.Clear();
        dialog.OnOK();
        return dialog.result() == QDialog::Accepted;
    }

    // The application comes before the dialog's widgets.
    bool m_qt = (krtest::EnsureQtApplication(), true);
    CInputInstructionDialog dialog;
};

TEST_F(InstructionDialog, InstructionsAreTypedKeyByKeyAndCommentsComposed)
{
    // Instructions are plain key input, so the input method stays closed here, while the comment
    // field opens it for Chinese text.
    EXPECT_FALSE(kr::IsInputMethodOpen(dialog.Edit()));
    CInputCommentDialog comment;
    EXPECT_TRUE(kr::IsInputMethodOpen(comment.findChild<QLineEdit*>()));
}

TEST_F(InstructionDialog, RefusalsSayWhyAndStoreNothing)
{
    // Each case gives the typed line, the index in the kind list (0 lets the line itself decide),
    // the cursor column and row, and the message expected. The same line can fail for different
    // reasons by place: "5" with kind 20 is refused in columns 1 and 3, while in column 8 only the
    // value matters, where -1 and 32768 get separate messages. 32767, the largest accepted value
    // tried, is stored in a later test.
    const struct {
        const char* line;
        int kind;
        int column;
        int row;
        UINT message;
    } cases[] = {
        {"end", 0, 2, 0, 1127},          {"", 0, 2, 0, 59403},
        {"MOV E D0", 0, 2, 0, 1024},     {"MOV E1.5.2 D0", 0, 2, 0, 1024},
        {"MOV E1e5+ D0", 0, 2, 0, 1024}, {"X0", 0, 2, 0, 1104},
        {"P10", 0, 2, 0, 1100},          {"OR X1", 0, 2, 0, 1100},
        {"X1", 3, 8, 1, 1100},           {"LD X1", 0, 0, 0, 1100},
        {"OUT Y1", 0, 0, 0, 1100},       {"MOV K1 D0", 8, 0, 0, 1113},
        {"MOV K1 D0", 8, 7, 0, 1113},    {"AND-BLK", 8, 2, 0, 1138},
        {"OR-BLK", 8, 2, 0, 1138},       {"LD X0", 8, 2, 0, 1104},
        {"OR= D0 K1", 0, 2, 0, 1100},    {"-1", 20, 8, 0, 1102},
        {"32768", 20, 8, 0, 59412},      {"5", 20, 1, 0, 1100},
        {"5", 20, 3, 1, 1100},           {"P10Z0", 0, 0, 1, 1103},
        {"P9999", 0, 0, 1, 1112},        {"P1X", 0, 0, 1, 59446},
        {"OUT X0", 0, 2, 1, 1024},       {"OUT T0", 0, 2, 1, 1024},
        {"LD D0", 0, 2, 1, 59561},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " kind " + std::to_string(c.kind));
        // The program is loaded afresh for each case so that a line wrongly stored by one cannot
        // affect the next.
        Load({"[X0] [X1] . . . . . (Y0)", "[X2] . . . . . . .", kEnd});
        At(c.column, c.row);
        const Lines before = Program();
        EXPECT_FALSE(Confirm(c.line, c.kind));
        EXPECT_EQ(Messages(), std::vector<UINT>{c.message});
        EXPECT_EQ(Program(), before);
        // No undo record may remain either, or a later undo would step back over an edit that
        // never took place.
        EXPECT_EQ(UndoRecords(), 0);
        EXPECT_EQ(dialog.Edit()->text(), QString::fromUtf8(c.line)) << "the typed line stays for correction";
    }
}

// A refused instruction names what is wrong with it: which operand and
// why, in the words of the case, never the message of another case.
TEST_F(InstructionDialog, RefusedInstructionsNameTheirFault)
{
    // Message 0 marks a line that must be accepted. K4X10 is allowed as the source of MOV, but
    // K4X20 is refused as its destination, since inputs cannot be written. X400 is the first
    // number past the table: in octal it follows X377. K100000 is refused because it does not fit
    // in 16 bits.
    const struct {
        const char* line;
        UINT message;
        const char* text;
    } cases[] = {
        // X0 to X377 and Y0 to Y377 (octal) are in the device table.
        {"MOV D0 K5", 59555, "常数“K5”不能作为写入数据的操作数。"},
        {"MOV K1 X10", 59556, "输入“X10”不能作为写入数据的操作数。"},
        {"MOV K4X10 D0", 0, ""},
        {"MOV K4X10 K4X20", 59556, "输入“K4X20”不能作为写入数据的操作数。"},
        {"MOV K1 Y10", 59557, "“Y10”是单个位，此处需要字数据：位软元件请指定位数（例如K4Y0）。"},
        {"MOV K1 D8000", 59554, "软元件“D8000”超出范围：该PLC机型没有这个编号的软元件。"},
        {"MOV K1 X400", 59554, "软元件“X400”超出范围：该PLC机型没有这个编号的软元件。"},
        {"CALL P2000", 59554, "软元件“P2000”超出范围：该PLC机型没有这个编号的软元件。"},
        {"MOV K100000 D0", 59560, "“K100000”是32位数据，该指令的此操作数只能使用16位数据。"},
        {"MOV D0 P5", 59561, "该指令的此操作数不能使用“P5”。"},
        // Read, not written: the operand takes no constant at all.
        {"BMOV K1 D0 K5", 59561, "该指令的此操作数不能使用“K1”。"},
        {"MOV Q0 D0", 59553, "软元件“Q0”不存在：该PLC机型没有这个软元件。"},
        {"MOV K99999999999 D0", 4110, "常数超出可设定的范围。"},
        {"MOV K1", 1138, "指令不存在，或操作数的个数不正确。"},
        {"OUT T5 K-1", 1024, "操作数不正确。"}, // a coil says so in one message
        {"SEND D0 K1 K3", 4102, "该PLC机型没有此串行口。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Load({"[X0] . . . . . . .", kEnd});
        At(2, 0);
        const Lines before = Program();
        // An accepted line shows no fault to compare, so the checks below are only for refusals.
        EXPECT_EQ(Confirm(c.line), c.message == 0);
        if (c.message == 0)
            continue;
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().stringId, c.message);
        EXPECT_EQ(boxes.Last().text, c.text);
        EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(Program(), before);
    }
}

// Asked for a count of lines to delete, the dialog refuses what cannot be
// deleted at the cursor, the later rule's message winning.
TEST_F(InstructionDialog, LineCountsThatCannotBeDeletedStay)
{
    // Command 2013 counts rows and 2014 counts columns. The program has three rows, so 4 rows from
    // the first are too many, and a number too large for 32 bits gets the same answer. "0", "-1"
    // and "2x" are not valid counts. Where several rules apply the later one shows: in column 0 a
    // count of 1 gives 1109, but 8 columns give 1107.
    const struct {
        int command;
        int column;
        int row;
        const char* count;
        UINT message;
    } cases[] = {
        {2013, 2, 0, "0", 1108}, {2013, 2, 0, "-1", 1108}, {2014, 2, 0, "2x", 1108}, {2013, 0, 0, "1", 1109},
        {2014, 0, 0, "1", 1109}, {2013, 1, 0, "1", 1100},  {2013, 2, 0, "4", 1100},  {2013, 2, 0, "99999999999", 1100},
        {2013, 2, 2, "1", 1127}, {2014, 2, 2, "1", 1127},  {2013, 1, 2, "1", 1100},  {2014, 2, 0, "8", 1107},
        {2014, 8, 0, "2", 1107}, {2014, 0, 0, "8", 1107},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " at " << c.column << "," << c.row << " count " << c.count);
        // The d and u marks join the two rows by a vertical link at column 2, and row 2 holds the
        // end instruction, which cannot be deleted.
        Load({"[X0] d[X1] . . . . . (Y0)", "[X2] u[X3] . . . . . .", kEnd});
        dialog.m_nCommand = c.command;
        At(c.column, c.row);
        EXPECT_FALSE(Confirm(c.count));
        EXPECT_EQ(Messages(), std::vector<UINT>{c.message});
        EXPECT_EQ(Program(), (Lines{"|[X0] d[X1] . . . . . (Y0)", "|[X2] u[X3] . . . . . .", kEndRow}));
        EXPECT_EQ(UndoRecords(), 0);
        EXPECT_EQ(doc.modified, 0);
    }
}

TEST_F(InstructionDialog, AutomaticKindsStoreTheirElements)
{
    // A row has eight element columns, and outputs are pushed to its right end. MOV K1 D0 takes
    // three cells, so typed at column 2 it lands in 6 to 8 and wires fill 2 to 5; a coil takes one
    // cell and leaves six wires. A comparison stays at the cursor. OR links the new contact to the
    // row above on both sides. Lower-case input is stored in upper case.
    const struct {
        const char* line;
        int column;
        int row;
        Lines expected;
    } cases[] = {
        {"ld x3", 2, 1, {"|[X0] [X1] . . . . . (Y0)", "|[X2] [X3] . . . . . .", kEndRow}},
        {"ANI X3", 2, 1, {"|[X0] [X1] . . . . . (Y0)", "|[X2] [/X3] . . . . . .", kEndRow}},
        {"OR X3", 2, 1, {"|[X0] d[X1] d. . . . . (Y0)", "|[X2] u[X3] u. . . . . .", kEndRow}},
        {"OUT T0 K100", 2, 1, {"|[X0] [X1] . . . . . (Y0)", "|[X2] - - - - - - (T0 K100)", kEndRow}},
        {"MOV K1 D0", 2, 1, {"|[X0] [X1] . . . . . (Y0)", "|[X2] - - - - {MOV K1 D0}", kEndRow}},
        {"emov e1.5 d0", 2, 1, {"|[X0] [X1] . . . . . (Y0)", "|[X2] - - - - {EMOV E1.5 D0}", kEndRow}},
        {"LDD<= D0 D2", 2, 1, {"|[X0] [X1] . . . . . (Y0)", "|[X2] ?{D<= D0 D2} . . . .", kEndRow}},
        {"P10", 0, 1, {"|[X0] [X1] . . . . . (Y0)", "P10: |[X2] . . . . . . .", kEndRow}},
        {"INV", 3, 0, {"|[X0] [X1] @Inv . . . . (Y0)", "|[X2] . . . . . . .", kEndRow}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Load({"[X0] [X1] . . . . . (Y0)", "[X2] . . . . . . .", kEnd});
        At(c.column, c.row);
        EXPECT_TRUE(Confirm(c.line));
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Program(), c.expected);
        EXPECT_EQ(doc.modified, 1);
    }
}

TEST_F(InstructionDialog, FloatConstantsAreCheckedButFuncNamesAreNot)
{
    Load({". . . . . . . .", kEnd});
    for (const char* line : {"EMOV E1e+5 D0", "EMOV E-2.5 D0"}) {
        // The cursor is put back for each line, since a stored entry moves it on.
        At(2, 0);
        EXPECT_TRUE(Confirm(line)) << line;
    }
    At(2, 0);
    // Whether the line is accepted does not matter here. E10 starts like a float constant, and the
    // check only makes sure it is not refused as a malformed one.
    Confirm("FUNC E10");
    EXPECT_NE(Messages(), std::vector<UINT>{1024}) << "the function name is no constant";
}

TEST_F(InstructionDialog, ChosenKindsTakeTheOperandAlone)
{
    Load({"[X0] [X1] . . . . . (Y0)", "[X2] . . . . . . .", kEnd});
    // The kind supplies the instruction and the edit holds just the operand: 2 gives a normally
    // closed contact, 11 a parallel rising-edge contact and 20 a jump. The parallel X4 is what
    // adds the vertical links around X1.
    At(3, 0);
    EXPECT_TRUE(Confirm("M5", 2));
    At(2, 1);
    EXPECT_TRUE(Confirm("X4", 11));
    At(8, 1);
    EXPECT_TRUE(Confirm("32767", 20));
    EXPECT_EQ(Program(), (Lines{"|[X0] d[X1] d[/M5] . . . . (Y0)", "|[X2] u[+X4] u. . . . . >32767", kEndRow}));
}

TEST_F(InstructionDialog, DoubleCoilsWarnWithTheStepAndStoreAllTheSame)
{
    Load({"[X0] - - - - - - (Y0)", "[X1] . . . . . . .", kEnd});
    // The step number set here is what the warning must quote for the existing coil.
    doc.GetContactMemZone(0)->SetStep(7);
    At(2, 1);
    EXPECT_TRUE(Confirm("OUT Y0"));
    // The box is a warning and not a refusal, so Confirm succeeded and the second coil is in the
    // program.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("7"), std::string::npos) << boxes.Last().text;
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(Program()[1], "|[X1] - - - - - - (Y0)");

    // Before conversion the step is unknown.
    Load({". . . . . . . .", "[X0] - - - - - - (Y0)", "[X1] . . . . . . .", kEnd});
    // Cuts the first row to four elements, so the search for another Y0 crosses a row shorter than
    // the rest before it reaches the coil.
    CContactMemZone* shortRow = doc.GetContactMemZone(0);
    while (shortRow->GetSize() > 4) {
        // The row holds plain pointers and RemoveAt does not free what they point to, so the
        // element is deleted first. Later elements move down, which is why the index stays at 4.
        delete shortRow->GetAt(4);
        shortRow->RemoveAt(4);
    }
    At(2, 2);
    EXPECT_TRUE(Confirm("OUT Y0"));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("?"), std::string::npos) << "a short row on the way does not stop the scan";

    // Overwriting the coil's own statement is no second coil.
    Load({"[X0] - - - - - - (Y0)", kEnd});
    // The cursor is on the existing coil, so the entry replaces it and no warning may appear.
    At(8, 0);
    EXPECT_TRUE(Confirm("OUT Y0"));
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(InstructionDialog, KeptOpenItStoresEachEntryAndMovesOn)
{
    Load({". . . . . . . .", kEnd});
    dialog.OnInitDialog();
    dialog.KeepOpenButton()->setChecked(true);
    At(1, 0);
    dialog.Edit()->setText("X0");
    dialog.KindList()->setCurrentIndex(1);
    // OK is pressed twice without retyping. The text stays in the edit and the cursor moves after
    // each entry, so X0 goes into column 1 and then column 2, with one undo record for each.
    dialog.OnOK();
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Program(), (Lines{"|[X0] [X0] . . . . . .", kEndRow}));
    EXPECT_EQ(view.moves.size(), 2u);
    EXPECT_EQ(dialog.Edit()->text(), "X0");
    EXPECT_EQ(UndoRecords(), 2);
}

TEST_F(InstructionDialog, OpensOnTheCommandsKindAndTheFunctionKeysChooseOthers)
{
    // Command 2009 preselects entry 5, and the initial text goes into the edit.
    dialog.m_nCommand = 2009;
    dialog.m_strInstruction = "Y";
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.KindList()->currentIndex(), 5);
    EXPECT_EQ(dialog.KindList()->count(), 21);
    EXPECT_EQ(dialog.Edit()->text(), "Y");
    EXPECT_TRUE(dialog.OnFunctionKey(Qt::Key_F6, Qt::NoModifier));
    EXPECT_EQ(dialog.KindList()->currentIndex(), 3);
    // Choosing a kind by key selects the text, so the next key typed replaces it.
    EXPECT_EQ(dialog.Edit()->selectedText(), "Y");
    EXPECT_TRUE(dialog.OnFunctionKey(Qt::Key_F7, Qt::ShiftModifier));
    EXPECT_EQ(dialog.KindList()->currentIndex(), 9);
    // A combination without a kind is reported as not handled and leaves the selection alone.
    EXPECT_FALSE(dialog.OnFunctionKey(Qt::Key_F6, Qt::ControlModifier));
    EXPECT_EQ(dialog.KindList()->currentIndex(), 9);

    // The edit takes at most 60 GBK bytes: 30 Chinese characters.
    dialog.Edit()->setText(QString(31, QChar(0x4E2D)));
    // The trimming runs on textEdited, which setText does not send.
    emit dialog.Edit()->textEdited(dialog.Edit()->text());
    EXPECT_EQ(dialog.Edit()->text().size(), 30);
}

} // namespace

} // namespace instruction_dialog_test
