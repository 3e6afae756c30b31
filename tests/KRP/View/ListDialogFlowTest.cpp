// The contact and coil list, the used-operand list, the pointer jump and the
// batch monitor's device choice and jump, each opened as the user opens it
// and answered offscreen, on programs in their views.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "Clipboard.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Dialogs/ContactCoilList.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KREditor/Dialogs/JumpDialogs.h"
#include "KREditor/Dialogs/UseOmListDlg.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "QtTestApp.h"
#include "Resources.h"
#include "ViewFixture.h"

namespace list_dialog_flow_test {

namespace {

using Lines = std::vector<std::string>;

// Fixture for dialogs that run modally. Each test installs a runner, a lambda that plays the user,
// and then opens the dialog through a view command or an Invoke call. The runner works on the live
// dialog and its return value ends the call, so results captured by reference can be checked once
// the opening call returns.
class ListDialogFlow : public krtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        krtest::EnsureQtApplication();
        // Boxes may appear without an Expect; the tests check afterwards, through Messages(),
        // which ones came and in what order.
        m_boxes.AllowUnscripted();
        // The memory clipboard is a member of the fixture, so TearDown must put the previous one
        // back before this object is destroyed.
        m_previousClipboard = kr::SetClipboard(&m_clipboard);
    }
    void TearDown() override
    {
        kr::SetClipboard(m_previousClipboard);
        // The runner holds references to locals of the test body, which are gone by now; an empty
        // one replaces it.
        kr::SetModalRunner({});
        ViewTest::TearDown();
    }

    // The string ids of the boxes shown, oldest first. A box whose text was composed by the dialog
    // has the id 0, so those tests also compare the text. Comparing the whole vector makes an
    // extra box fail the test.
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> ids;
        for (const auto& shown : m_boxes.All())
            ids.push_back(shown.stringId);
        return ids;
    }
    static void Picture(QDialog& dialog, const char* name)
    {
        dialog.adjustSize();
        EXPECT_TRUE(kr::SaveScreenshot(&dialog, CString(KR_BIN_DIR) + "/../artifacts/" + name));
    }
    // Joins the first columns of each row with "|". Empty cells keep their separator: a step, a
    // type and an empty third column read "0|type|".
    static Lines Rows(CListCtrl& list, int columns)
    {
        Lines rows;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            std::string line;
            for (int c = 0; c < columns; ++c)
                line += (c ? "|" : "") + list.GetItemText(r, c).ToUtf8();
            rows.push_back(line);
        }
        return rows;
    }
    // The device's highest number as the coupler's own analysis reports it, so that the tests'
    // bounds follow the controller type instead of a fixed figure.
    static DWORD Highest(CKRMXDoc* doc, const char* device)
    {
        tagOPERAND_INFO info;
        EXPECT_EQ(doc->GetCoupler()->GetCustomDLL()->AnalyseOperand(device, &info, ""), 0);
        return info.MaxNumber;
    }
    // Reads a label from the editor's string table, so expected rows use the same text as the
    // dialog.
    static std::string EditorText(UINT id)
    {
        CString text;
        EXPECT_TRUE(kr::FindModuleString("KREditor", id, text));
        return text.ToUtf8();
    }
    // Only sets the row's selected state; a test that wants the click handler calls it itself.
    static void Select(CListCtrl& list, int row) { list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED); }

    kr::CMemoryClipboard m_clipboard;
    kr::IClipboard* m_previousClipboard = nullptr;
};

TEST_F(ListDialogFlow, TheContactListFindsJumpsAndCopies)
{
    CKRMXMainDoc* doc = Program({"[M5] ~ (M5)", "[M5Z0] {MOV K4M0 D0} ~ (Y1)", "[M50] [D5] ~ (Y2)", "[M5] ~ (Y3)"});
    // A row changed since the last conversion.
    doc->GetContactMemZone(3)->SetModified(1);
    CKRMXMainView* view = Show(doc);
    view->m_CursorColumn = 1;
    view->m_CursorRow = 1;
    Lines found;
    QString preset;
    CString copied;
    kr::SetModalRunner([&](QDialog& dialog) {
        auto& list = dynamic_cast<CContactCoilList&>(dialog);
        preset = list.DeviceEdit()->text();
        // With no search made yet there is no row to jump to.
        EXPECT_FALSE(list.JumpButton()->isEnabled());
        list.SearchButton()->click();
        found = Rows(list.List(), 3);
        EXPECT_TRUE(list.CopyButton()->isEnabled());
        Picture(dialog, "contact_coil_list.png");

        // The "?" line jumps to its own row.
        Select(list.List(), static_cast<int>(found.size()) - 1);
        // The jump acts on the view while the dialog stays open, so the cursor is checked inside
        // the runner.
        list.JumpButton()->click();
        EXPECT_EQ(view->m_CursorRow, 3);
        EXPECT_EQ(view->m_CursorColumn, 1);

        list.CopyButton()->click();
        m_clipboard.GetText(copied);

        // A refused device leaves the list as it was.
        list.DeviceEdit()->setText("K4M0");
        list.SearchButton()->click();
        EXPECT_EQ(Rows(list.List(), 3), found);
        // Nothing found: jump and copy go off.
        list.DeviceEdit()->setText("M77");
        list.SearchButton()->click();
        EXPECT_EQ(list.List().GetItemCount(), 0);
        EXPECT_FALSE(list.JumpButton()->isEnabled());
        EXPECT_FALSE(list.CopyButton()->isEnabled());
        return int(QDialog::Rejected);
    });
    // The runner has finished when this returns; found, preset and copied are filled from here on.
    EXPECT_TRUE(view->OnCommand(2023));
    EXPECT_EQ(preset, "M5"); // M5Z0 under the cursor
    const std::string contact = EditorText(3001), coil = EditorText(3005), box = EditorText(3008);
    // M5 matches the contact and the coil of the first row, the indexed M5Z0, and the MOV whose
    // K4M0 covers M0 to M15. M50 and D5 are not listed. The changed last row has no valid step, so
    // it shows "?".
    EXPECT_EQ(found,
              (Lines{"0|" + contact + "|", "0|" + coil + "|", "4|" + contact + "|", "4|" + box + "|MOV",
                     "?|" + contact + "|"}));
    EXPECT_EQ(Messages(), (std::vector<UINT>{59423, 59402}));
    // Byte for byte: four columns, tabs between, CR LF after each line.
    CString expected;
    // The list's fourth column is empty here but still gets its tab: the first line is "0", the
    // contact label and two empty cells, with three tabs before the CR LF. No heading line is
    // copied.
    for (int r = 0; r < 5; ++r) {
        const std::string cells[4] = {Lines{"0", "0", "4", "4", "?"}[r], Lines{contact, coil, contact, box, contact}[r],
                                      r == 3 ? "MOV" : "", ""};
        expected += CString::FromUtf8(cells[0] + "\t" + cells[1] + "\t" + cells[2] + "\t" + cells[3] + "\r\n");
    }
    EXPECT_EQ(copied, expected);
}

// With the notes shown, a converted contact or coil names the instruction
// the controller runs for it, and the note column the device's comment (the
// row's note where the device has none), as the cross reference does.
TEST_F(ListDialogFlow, TheContactListShowsInstructionsAndTheDevicesComment)
{
    ASSERT_NE(Coupler()->CreateCommentFile(m_tmp.File("list.tdb")), 0);
    ASSERT_EQ(m_app->OpenDaoDatabase(m_tmp.File("list.tdb")), 1);
    // Only X1 gets a comment, so the Y1 search below must leave the note column empty.
    Coupler()->SetComment("X1", CString::FromUtf8("输入X1"), 1);
    CKRMXMainDoc* doc = Program({"[X1] ~ (Y0)", "[X0] [/X1] ~ (Y1)"});
    CKRMXMainView* view = Show(doc);
    // Marks every statement, END included, as changed so that the conversion takes in the whole
    // program. It has to succeed before the dialog opens, because the list shows "?" for the step
    // of an unconverted row.
    for (CContactMemZone* statement : *doc->m_pContactMemZoneArray)
        statement->SetModified(1);
    ASSERT_EQ(Coupler()->ConvertLadder(view), 0);
    std::vector<Lines> found;
    kr::SetModalRunner([&](QDialog& dialog) {
        auto& list = dynamic_cast<CContactCoilList&>(dialog);
        EXPECT_TRUE(list.NotesBox()->isChecked());
        for (const char* device : {"X1", "Y1"}) {
            list.DeviceEdit()->setText(device);
            list.SearchButton()->click();
            found.push_back(Rows(list.List(), 4));
        }
        // The search is repeated because the rows are read again after it. Without the notes the
        // fourth column is empty, while LD and ANI stay in the third.
        list.NotesBox()->setChecked(false);
        list.DeviceEdit()->setText("X1");
        list.SearchButton()->click();
        found.push_back(Rows(list.List(), 4));
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(view->OnCommand(2023));
    const std::string contact = EditorText(3001), closed = EditorText(3002), coil = EditorText(3005);
    // Asked for after the conversion. Both the ANI and the OUT line carry the first step of their
    // row, although X0 stands before them in it.
    const std::string step1 = std::to_string(Coupler()->GetStepFromRow(1, view));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], (Lines{"0|" + contact + "|LD|输入X1", step1 + "|" + closed + "|ANI|输入X1"}));
    EXPECT_EQ(found[1], (Lines{step1 + "|" + coil + "|OUT|"}));
    EXPECT_EQ(found[2], (Lines{"0|" + contact + "|LD|", step1 + "|" + closed + "|ANI|"}));
}

TEST_F(ListDialogFlow, TheUsedOperandListCountsARunAndCutsItAtTheEnd)
{
    CKRMXMainDoc* doc = Program({"[X0] {MOV K1 D100} ~ (Y0)", "[D101] [D100Z0] ~ (Y1)"});
    CKRMXMainView* view = Show(doc);
    // X0 is in column 1 and the MOV box takes columns 2 to 4: the name, K1 and D100.
    view->m_CursorColumn = 4; // on D100
    view->m_CursorRow = 0;
    QString preset, count;
    Lines first;
    kr::SetModalRunner([&](QDialog& dialog) {
        auto& list = dynamic_cast<CUseOmListDlg&>(dialog);
        preset = list.DeviceEdit()->text();
        list.CountEdit()->setText("4");
        list.SearchButton()->click();
        first = Rows(list.List(), 2);
        Picture(dialog, "used_operand_list.png");
        list.CopyButton()->click();

        // A count the list cannot take says what it takes; the list stays.
        for (const char* bad : {"0", "99999", "", "abc"}) {
            // Below the range, above it, empty and not a number: all four get the same message.
            list.CountEdit()->setText(bad);
            list.SearchButton()->click();
            EXPECT_EQ(m_boxes.Last().text, "点数请输入1～65535之间的整数。") << bad;
            EXPECT_EQ(Rows(list.List(), 2), first) << bad;
        }
        // The largest count is accepted, but the list stops at the device's last number. If that
        // were D7999, the run from D100 would have 7900 rows.
        list.CountEdit()->setText("65535");
        list.SearchButton()->click();
        EXPECT_EQ(list.List().GetItemCount(), std::min(65535, static_cast<int>(Highest(doc, "D0")) - 100 + 1));

        // Used-only drops the rows with a count of 0, which leaves D100 and D101. With the all box
        // ticked the count is no longer typed; the search writes the length of the run into the
        // disabled field.
        list.UsedOnlyBox()->setChecked(true);
        list.AllBox()->setChecked(true);
        EXPECT_FALSE(list.CountEdit()->isEnabled());
        list.SearchButton()->click();
        count = list.CountEdit()->text();
        EXPECT_EQ(Rows(list.List(), 2), (Lines{"D100|2", "D101|1"}));

        list.DeviceEdit()->setText("TS0");
        list.SearchButton()->click();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(view->OnCommand(2024));
    EXPECT_EQ(preset, "D100");
    // D100 counts twice, as the target of the MOV and as the indexed contact D100Z0; the unused
    // D102 and D103 are listed with 0.
    EXPECT_EQ(first, (Lines{"D100|2", "D101|1", "D102|0", "D103|0"}));
    EXPECT_EQ(count.toInt(), static_cast<int>(Highest(doc, "D0")) - 100 + 1) << "the run up to the device's end";
    CString copied;
    m_clipboard.GetText(copied);
    // The text is from the moment of the copy, when four rows were listed; the later searches do
    // not alter it. The tab before each CR LF belongs to an empty third column.
    EXPECT_EQ(copied.ToUtf8(), "D100\t2\t\r\nD101\t1\t\r\nD102\t0\t\r\nD103\t0\t\r\n");
    EXPECT_EQ(Messages(), (std::vector<UINT>{59423, 0, 0, 0, 0, 59402}));
}

TEST_F(ListDialogFlow, ThePointerJumpMovesToTheLabelledStatement)
{
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)", "P5: [X1] ~ (Y1)", "[X2] ~ (Y2)"});
    CKRMXMainView* view = Show(doc);
    const int high = static_cast<int>(Highest(doc, "P0"));
    // One entry typed into the open dialog, with the cursor and the boxes expected after it. The
    // steps run in order on one view: the first moves the cursor to row 1, and the refused ones
    // after it must leave it there.
    struct Step {
        std::string typed;
        int row; // the cursor afterwards
        int column;
        std::vector<UINT> messages;
    };
    // P5 labels row 1. 12 is in range but labels nothing, -1 and high + 1 are out of range, and
    // the rest are not plain numbers, "P5" included, since the field takes the number alone.
    const Step steps[] = {
        {"5", 1, 0, {}},    {"12", 1, 0, {59430}}, {"-1", 1, 0, {59409}}, {std::to_string(high + 1), 1, 0, {59409}},
        {"abc", 1, 0, {0}}, {"", 1, 0, {0}},       {"P5", 1, 0, {0}},
    };
    size_t rows = 0;
    std::vector<std::string> seen;
    kr::SetModalRunner([&](QDialog& dialog) {
        auto& jump = dynamic_cast<CJumpDlg&>(dialog);
        rows = static_cast<size_t>(jump.List().GetItemCount());
        Picture(dialog, "pointer_jump.png");
        for (const Step& s : steps) {
            // Empties the record so that Messages() below holds this step's boxes only.
            m_boxes.Clear();
            jump.NumberEdit()->setText(QString::fromStdString(s.typed));
            jump.JumpButton()->click();
            EXPECT_EQ(view->m_CursorRow, s.row) << s.typed;
            EXPECT_EQ(view->m_CursorColumn, s.column) << s.typed;
            EXPECT_EQ(Messages(), s.messages) << s.typed;
            // Not a number: the message asks for one and names the range.
            if (s.messages == std::vector<UINT>{0}) {
                EXPECT_EQ(m_boxes.Last().text,
                          "请输入指针编号：0～" + std::to_string(high) + "之间的整数（5表示P5）。");
                EXPECT_EQ(m_boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
            }
        }
        // A click takes the row's number without jumping; the highest
        // pointer stands for the end of the program.
        Select(jump.List(), high);
        jump.OnClickList();
        EXPECT_EQ(jump.NumberEdit()->text().toInt(), high);
        EXPECT_EQ(view->m_CursorRow, 1);
        jump.JumpButton()->click();
        // The last statement is END: row 3 of this program, after its three rungs.
        EXPECT_EQ(view->m_CursorRow, doc->GetContactMemZoneSize() - 1);
        EXPECT_EQ(view->m_CursorColumn, 0);
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(view->OnCommand(2089));
    EXPECT_EQ(rows, static_cast<size_t>(high) + 1);
}

TEST_F(ListDialogFlow, TheBatchMonitorChoosesItsDeviceAndJumps)
{
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)"});
    CKRMXMainView* view = Show(doc);
    CTCoupler* coupler = doc->GetCoupler();

    // The device from the list, a digit typed into the list goes to the
    // number.
    tagOPERAND_INFO operand;
    kr::SetModalRunner([&](QDialog& dialog) {
        auto& select = dynamic_cast<CSelectOmDialog&>(dialog);
        Picture(dialog, "operand_selection.png");
        // Typed in lower case; the operand comes back with the device as "D".
        select.DeviceBox()->setCurrentText("d");
        select.DeviceBox()->setFocus();
        QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
        // The key goes to the device box's line edit, yet the digit must arrive in the number
        // field.
        QApplication::sendEvent(select.DeviceBox()->lineEdit(), &one);
        EXPECT_EQ(select.NumberEdit()->text(), "1");
        select.NumberEdit()->setText("1.5");
        // 1.5 is refused with a box and the dialog stays usable, so the second accept with 100 is
        // the one that counts.
        select.accept();
        EXPECT_EQ(Messages(), std::vector<UINT>{1024});
        select.NumberEdit()->setText("100");
        select.accept();
        // Returns what accept() set rather than a fixed value, so the IDOK below shows that the
        // dialog accepted.
        return dialog.result();
    });
    {
        CSelectOmDialog select;
        EXPECT_EQ(select.InvokeSelectOM(view, &operand), IDOK);
    }
    EXPECT_EQ(operand.Device.ToUtf8(), "D");
    EXPECT_EQ(operand.Number, 100);
    EXPECT_EQ(coupler->GetOpenDialog(), nullptr);

    // The end of monitoring closes the selection as cancelled.
    kr::SetModalRunner([&](QDialog& dialog) {
        EXPECT_NE(coupler->GetOpenDialog(), nullptr);
        // Closes the dialog through the coupler's pointer to it, not through a button; the call
        // must then give IDCANCEL and leave the caller's operand alone.
        coupler->GetOpenDialog()->CloseDialog();
        return dialog.result();
    });
    {
        CSelectOmDialog select;
        tagOPERAND_INFO untouched = operand;
        EXPECT_EQ(select.InvokeSelectOM(view, &untouched), IDCANCEL);
        EXPECT_EQ(untouched.Number, 100);
    }

    // The jump edits the number as the device writes it.
    m_boxes.Clear();
    tagOPERAND_INFO x;
    ASSERT_EQ(coupler->GetCustomDLL()->AnalyseOperand("X10", &x, ""), 0);
    QString shown;
    kr::SetModalRunner([&](QDialog& dialog) {
        auto& jump = dynamic_cast<CBatchJumpDialog&>(dialog);
        shown = jump.DeviceLabel()->text() + "|" + jump.NumberEdit()->text();
        Picture(dialog, "batch_jump.png");
        jump.NumberEdit()->setText("20Z1");
        // An index is not accepted in a jump target: this gives the one box, and the plain 20
        // after it goes through.
        jump.accept();
        jump.NumberEdit()->setText("20");
        jump.accept();
        return dialog.result();
    });
    CBatchJumpDialog jump;
    EXPECT_EQ(jump.InvokeBatchJump(coupler, &x), IDOK);
    EXPECT_EQ(shown, "X|10");
    // X numbers are octal: "20" is 2 * 8 + 0 = 16, while the label and field show the digits as
    // written.
    EXPECT_EQ(x.Number, 16);
    EXPECT_EQ(Messages(), std::vector<UINT>{1024});
}

} // namespace

} // namespace list_dialog_flow_test
