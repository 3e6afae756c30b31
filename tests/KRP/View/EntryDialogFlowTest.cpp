// The entry dialog asked for a count of lines to delete, and the step number
// search, each opened as the user opens it and answered offscreen, on a
// program in its view with the view's undo.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "QtTestApp.h"
#include "Resources.h"
#include "ViewFixture.h"

namespace entry_dialog_flow_test {

namespace {

using krtest::BlockText;
using Lines = std::vector<std::string>;

// Carries the leading bar, so it can stand in a list of expected rows as it is.
const std::string kEndRow = "|- - - - - - - - - - - #{END}";

// Each test installs a modal runner that receives the dialog in place of the user. The runner
// fills in the line edit, presses the accepting button and returns the dialog's result, and the
// calling command goes on from there as after a real answer.
class EntryDialogFlow : public krtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // Qt needs its application object before the first widget is made.
        krtest::EnsureQtApplication();
        m_boxes.AllowUnscripted();
    }
    void TearDown() override
    {
        // The runners capture locals of the test by reference, so none may stay installed after
        // the test body has returned.
        kr::SetModalRunner({});
        ViewTest::TearDown();
    }

    static Lines Rows(CKRMXDoc* doc) { return BlockText(doc->m_pContactMemZoneArray); }
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> ids;
        for (const auto& shown : m_boxes.All())
            ids.push_back(shown.stringId);
        return ids;
    }
    // Keeps what the dialog shows under build/artifacts for a person to look at.
    static void Picture(QDialog& dialog, const char* name)
    {
        dialog.adjustSize();
        EXPECT_TRUE(kr::SaveScreenshot(&dialog, CString(KR_BIN_DIR) + "/../artifacts/" + name));
    }
    // Presses the dialog's OK (or Search) button.
    static void Confirm(QDialog& dialog)
    {
        // Picks the button by its role and not by its text, so the same helper serves the dialogs
        // whatever their button is called.
        for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
            if (dialog.findChild<QDialogButtonBox*>()->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->click();
    }
    static void At(CKRMXView* view, int column, int row)
    {
        view->m_CursorColumn = column;
        view->m_CursorRow = row;
    }
};

// ---- line deletion through the entry dialog ---------------------------------------

TEST_F(EntryDialogFlow, TypedCountsOfLinesAreDeletedAndUndoneExactly)
{
    // A b marks a line both up and down. Column 2 thus has a line through all three rows, d[X1] to
    // b[X3] to u., and column 3 has one from the box to the wire below it. Deleting two lines from
    // row 0 of column 2 has to clear all three marks there.
    const Lines program = {"[X0] d[X1] d{MOV K1 D0} ~ (Y0)", "[X2] b[X3] u- ~ (Y1)", "[X4] u. [X5] ~ (Y2)"};
    const struct {
        const char* what;
        int command;
        int column;
        int row;
        const char* count;
        Lines expected; // empty: refused, nothing changes
    } cases[] = {
        {"one vertical line, the count left empty",
         2013,
         3,
         0,
         "",
         {"|[X0] d[X1] {MOV K1 D0} - - - - - - (Y0)", "|[X2] b[X3] - - - - - - - - - (Y1)",
          "|[X4] u. [X5] - - - - - - - - (Y2)", kEndRow}},
        {"two vertical lines down the same column",
         2013,
         2,
         0,
         "2",
         {"|[X0] [X1] d{MOV K1 D0} - - - - - - (Y0)", "|[X2] [X3] u- - - - - - - - - (Y1)",
          "|[X4] . [X5] - - - - - - - - (Y2)", kEndRow}},
        {"two horizontal cells from the cursor",
         2014,
         2,
         1,
         "2",
         {"|[X0] d[X1] d{MOV K1 D0} - - - - - - (Y0)", "|[X2] b. u. - - - - - - - - (Y1)",
          "|[X4] u. [X5] - - - - - - - - (Y2)", kEndRow}},
        {"more vertical lines than rows below", 2013, 2, 0, "5", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKRMXMainDoc* doc = Program(program);
        CKRMXMainView* view = Show(doc);
        // Reset after the program is built, so that the flag checked below tells of the deletion
        // alone.
        doc->SetModifiedFlag(FALSE);
        const Lines before = Rows(doc);
        m_boxes.Clear();
        QString caption;
        bool listHidden = false;
        kr::SetModalRunner([&](QDialog& dialog) {
            caption = dialog.windowTitle();
            // The loop variable is a reference into the table, so comparing addresses picks out
            // the first case and one picture is taken.
            if (&c == &cases[0])
                Picture(dialog, "line_deletion_dialog.png");
            listHidden = dialog.findChild<QComboBox*>()->isHidden();
            dialog.findChild<QLineEdit*>()->setText(c.count);
            Confirm(dialog);
            // A refused count leaves the dialog open: the user then cancels.
            return dialog.result();
        });
        At(view, c.column, c.row);
        // The instruction palette offers every command to element entry.
        EXPECT_EQ(Coupler()->InputLadder(c.command, doc, view, 0), c.expected.empty() ? IDCANCEL : IDOK);
        CString title;
        ASSERT_TRUE(kr::FindModuleString(kr::kEditorModule, c.command == 2013 ? 4062 : 4063, title));
        EXPECT_EQ(kr::FromQString(caption), title);
        EXPECT_TRUE(listHidden) << "a count has no element kind";
        // A count of 5 from row 0 reaches past the rows there are. It is refused as a whole: no
        // lines are taken, no undo record is made and the program does not count as modified.
        if (c.expected.empty()) {
            EXPECT_EQ(Messages(), std::vector<UINT>{1100});
            EXPECT_EQ(Rows(doc), before);
            EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);
            EXPECT_FALSE(doc->IsModified());
            continue;
        }
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Rows(doc), c.expected);
        EXPECT_TRUE(doc->IsModified());
        // A count of two is still one edit, so one undo brings both lines back.
        ASSERT_EQ(doc->m_UndoBuffers.GetSize(), 1);
        view->OnEditUndo();
        EXPECT_EQ(Rows(doc), before);
    }
}

// ---- the step number search ----------------------------------------------------------

// Statements of four steps each: 0, 4, 8, 12, 16 and END at 20.
const Lines kSteps = {"[X0] ~ (Y0)", "[X1] ~ (Y1)", "[X2] ~ (Y2)", "[X3] ~ (Y3)", "[X4] ~ (Y4)"};

TEST_F(EntryDialogFlow, AStepMovesTheCursorToTheStatementHoldingIt)
{
    // A step inside a statement finds that statement: 10 lies between 8 and 12, so the cursor goes
    // to row 2. Blanks around the number do no harm. 21 is past END at 20, so the cursor goes to
    // the last row and a message says so. Text, a negative number and a step beyond the capacity
    // leave the cursor alone.
    const struct {
        const char* typed;
        bool moved;
        int row;                    // the cursor's row afterwards
        std::vector<UINT> messages; // 0: the range message, which names the capacity
    } cases[] = {
        {"8", true, 2, {}},        {"10", true, 2, {}},      {" 16 ", true, 4, {}},     {"21", true, 5, {59492}},
        {"abc", false, 3, {4068}}, {"-4", false, 3, {4068}}, {"999999", false, 3, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CKRMXMainDoc* doc = Program(kSteps);
        CKRMXMainView* view = Show(doc);
        // Row 3 and column 5 are not where any accepted step in the table leads, so a cursor that
        // did not move cannot pass for one that did.
        At(view, 5, 3);
        m_boxes.Clear();
        QString shown;
        kr::SetModalRunner([&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>();
            shown = edit->text();
            if (&c == &cases[0])
                Picture(dialog, "step_search_dialog.png");
            edit->setText(QString::fromUtf8(c.typed));
            Confirm(dialog);
            return dialog.result();
        });
        EXPECT_TRUE(view->OnCommand(2026));
        EXPECT_EQ(shown, "0");
        EXPECT_EQ(Messages(), c.messages);
        // This message has no string id to compare, so it is known by the capacity in its text.
        if (!c.messages.empty() && c.messages[0] == 0) {
            EXPECT_NE(m_boxes.Last().text.find("65535"), std::string::npos) << m_boxes.Last().text;
        }
        EXPECT_EQ(view->m_CursorRow, c.row);
        EXPECT_EQ(view->m_CursorColumn, c.moved ? 1 : 5);
        if (c.moved) {
            // The statement found also becomes the first line of the window.
            EXPECT_EQ(view->m_FirstLine, c.row);
        }
    }

    // Before conversion the last statement has no step: nothing lies beyond it.
    CKRMXMainDoc* doc = Program(kSteps);
    // With -1 in the last place, 12 must still find row 3, and no message about the end may come
    // up.
    doc->GetContactMemZone(5)->SetStep(-1);
    CKRMXMainView* view = Show(doc);
    m_boxes.Clear();
    kr::SetModalRunner([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText("12");
        Confirm(dialog);
        return dialog.result();
    });
    EXPECT_TRUE(view->OnCommand(2026));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(view->m_CursorRow, 3);
}

TEST_F(EntryDialogFlow, ADigitOnAProtectedProgramAndShiftNOpenTheSearch)
{
    CKRMXMainDoc* doc = Program(kSteps);
    CKRMXMainView* view = Show(doc);
    std::vector<std::string> opened;
    QString typedAfter;
    kr::SetModalRunner([&](QDialog& dialog) {
        // The user goes on typing after what the field opened with.
        auto* edit = dialog.findChild<QLineEdit*>();
        // The text and the caret are noted together, since the next key must go behind the digit:
        // 1 and then 2 has to read 12 and not 21.
        opened.push_back(edit->text().toStdString() + "|" + std::to_string(edit->cursorPosition()));
        edit->insert("2");
        typedAfter = edit->text();
        Confirm(dialog);
        return dialog.result();
    });
    CTCoupler* coupler = Coupler();

    doc->m_EditProtect = 1;
    // A search shows the whole program again.
    view->SetLadderViewKind(1);
    At(view, 3, 0);
    // The return value is 2 here as well as for the ignored keys below, so the list of opened
    // dialogs is what tells them apart.
    EXPECT_EQ(coupler->InputLadder(0, doc, view, '1'), 2);
    EXPECT_EQ(view->GetLadderViewKind(), 0);
    EXPECT_EQ(typedAfter, "12");
    EXPECT_EQ(view->m_CursorRow, 3);
    EXPECT_EQ(view->m_CursorColumn, 1);
    // Other keys and the commands do nothing while the program is protected.
    EXPECT_EQ(coupler->InputLadder(0, doc, view, 'X'), 2);
    EXPECT_EQ(coupler->InputLadder(0, doc, view, 10), 2);
    EXPECT_EQ(coupler->InputLadder(2005, doc, view, 0), 2);
    EXPECT_EQ(opened, (std::vector<std::string>{"1|1"}));

    // Shift+N opens it at 0, the caret behind the 0.
    doc->m_EditProtect = 0;
    // Shift is read from the view's key state, so it is set around this one call and cleared
    // again.
    view->m_KeyState = KEY_SHIFT;
    coupler->OnChar(view, 'N', 1, 0);
    view->m_KeyState = 0;
    EXPECT_EQ(opened, (std::vector<std::string>{"1|1", "0|1"}));
    EXPECT_EQ(typedAfter, "02");
    // 02 is step 2, which lies in the first statement, steps 0 to 3.
    EXPECT_EQ(view->m_CursorRow, 0);
    CCmdUI ui(2026);
    ASSERT_TRUE(view->OnUpdateCommand(ui));
    EXPECT_TRUE(ui.IsEnabled());
    EXPECT_EQ(Rows(doc).size(), kSteps.size() + 1) << "nothing was typed into the program";
}

} // namespace

} // namespace entry_dialog_flow_test
