// Cut, copy and paste, the deletions and the reuse edit on a program in its
// view, with the view's undo taking each edit back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeClipboard.h"
#include "KREditor/Edit/ClipboardBlock.h"
#include "KREditor/Ui/EditorUi.h"
#include "KRP/Resources/AppResource.h"
#include "ViewFixture.h"

namespace edit_commands_test {

namespace {

using krtest::BlockText;

// The tests drive the view's commands or the coupler directly, then compare the whole program as
// text rows, the ids of the boxes shown and the number of undo records. Boxes may come up
// unscripted by default; a test that needs a certain answer turns that off and scripts it.
class EditCommandsTest : public krtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // A value of 1 keeps the question before block operations from coming up; the test of that
        // question sets it back to 0.
        m_app->m_QueryBlockOperation = 1;
        m_boxes.AllowUnscripted();
    }

    std::vector<std::string> Rows(CKRMXDoc* doc) const { return BlockText(doc->m_pContactMemZoneArray); }
    // Writes the cursor fields directly, without the view's own cursor movement. Column 0 is the
    // label, columns 1 to 11 are the cells of a default program and column 12 is its coil; rows
    // count from 0.
    static void At(CKRMXView* view, int column, int row)
    {
        view->m_CursorColumn = column;
        view->m_CursorRow = row;
    }
    // Both corners belong to the selection, so rows 0 to 1 are two rows. With wholeLines the
    // selection stands for statements, label included, and otherwise for a rectangle of cells.
    static void Select(CKRMXView* view, int c1, int r1, int c2, int r2, bool wholeLines = false)
    {
        view->m_SelectActive = 1;
        view->m_SelectAll = wholeLines ? 1 : 0;
        view->m_SelectStartColumn = c1;
        view->m_SelectStartRow = r1;
        view->m_SelectEndColumn = c2;
        view->m_SelectEndRow = r2;
    }
    // Returns the string ids in the order the boxes were shown, so comparing the list checks the
    // order and also that no further box came up.
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> ids;
        for (const auto& shown : m_boxes.All())
            ids.push_back(shown.stringId);
        return ids;
    }
    // Fails the test when the view does not handle the command at all, so that an unhandled
    // command is not mistaken for a disabled one.
    static bool Enabled(CKRMXMainView* view, UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(view->OnUpdateCommand(ui));
        return ui.IsEnabled();
    }

    krtest::FakeClipboard m_clipboard;
};

// The text of the END row: eleven wire cells and the END coil. The leading bar is left out and
// added where the rows are compared.
const std::string kEnd = "- - - - - - - - - - - #{END}";

TEST_F(EditCommandsTest, CopiedCellsPasteWhereTheyFit)
{
    struct Case {
        const char* what;
        std::vector<std::string> program;
        int copyColumn;
        int copyRow;
        int pasteColumn;
        int pasteRow;
        std::vector<std::string> expected;
        std::vector<UINT> messages;
    };
    // The compare fills columns 1 to 3 and is copied with the cursor on column 2. The paste puts
    // its head at the cursor, so it fills columns 2 to 4 of the second row, and seven wires are
    // left before the coil. The last two cases are refused with a message and leave the target row
    // as it was.
    const Case cases[] = {
        {"a contact",
         {"[X0] [X1] ~ (Y0)", "[X2] ~ (Y1)"},
         2,
         0,
         2,
         1,
         {"|[X0] [X1] - - - - - - - - - (Y0)", "|[X2] [X1] - - - - - - - - - (Y1)", "|" + kEnd},
         {}},
        {"a compare from its middle cell",
         {"?{LD= D0 K10} ~ (Y0)", "[X2] ~ (Y1)"},
         2,
         0,
         2,
         1,
         {"|?{LD= D0 K10} - - - - - - - - (Y0)", "|[X2] ?{LD= D0 K10} - - - - - - - (Y1)", "|" + kEnd},
         {}},
        {"a coil only onto the last column",
         {"[X0] ~ (Y0)", "[X2] ~ (Y1)"},
         12,
         0,
         5,
         1,
         {"|[X0] - - - - - - - - - - (Y0)", "|[X2] - - - - - - - - - - (Y1)", "|" + kEnd},
         {1125}},
        {"a contact not onto the last column",
         {"[X0] ~ (Y0)", "[X2] ~ (Y1)"},
         1,
         0,
         12,
         1,
         {"|[X0] - - - - - - - - - - (Y0)", "|[X2] - - - - - - - - - - (Y1)", "|" + kEnd},
         {1113}},
    };
    for (const Case& c : cases) {
        CKRMXMainDoc* doc = Program(c.program);
        CKRMXMainView* view = Show(doc);
        m_boxes.Clear();
        m_boxes.AllowUnscripted();
        At(view, c.copyColumn, c.copyRow);
        // Nothing is selected, so the copy takes the element under the cursor, with its other
        // cells when it is wider than one.
        view->OnEditCopy();
        At(view, c.pasteColumn, c.pasteRow);
        view->OnEditPaste();
        EXPECT_EQ(Rows(doc), c.expected) << c.what;
        EXPECT_EQ(Messages(), c.messages) << c.what;
    }
}

TEST_F(EditCommandsTest, WholeStatementsPasteAsNewRowsMarkedForConversion)
{
    CKRMXMainDoc* doc = Program({"P1: [X0] ~ (Y0)", "[X1] ~ (Y1)"});
    CKRMXMainView* view = Show(doc);
    // Starts at column 0 and is flagged as whole lines, so the label P1 is part of what is copied.
    Select(view, 0, 0, 12, 0, true);
    view->OnEditCopy();
    EXPECT_EQ(view->m_SelectAll, 0);
    // The new row goes in before the cursor's row: X1 moves from row 1 to row 2.
    At(view, 1, 1);
    view->OnEditPaste();
    // The label is in use here already: the copy comes without it.
    EXPECT_EQ(Rows(doc),
              (std::vector<std::string>{"P1: |[X0] - - - - - - - - - - (Y0)", "|[X0] - - - - - - - - - - (Y0)",
                                        "|[X1] - - - - - - - - - - (Y1)", "|" + kEnd}));
    EXPECT_EQ(doc->GetContactMemZone(1)->IsModified(), 1);
    // A pasted row has no place in the step numbering until it is converted, which -1 marks.
    EXPECT_EQ(doc->GetContactMemZone(1)->GetStep(), -1);
    // The cut buffer is what the paste read and is left as it was.
    ASSERT_EQ(m_app->m_CutBuffer.m_Statements.GetSize(), 1);
    // The buffer's statement still has step 0 while the pasted one has -1, so the two must be
    // separate objects. Sharing one would let edits of the program change what the next paste
    // inserts.
    EXPECT_EQ(m_app->m_CutBuffer.m_Statements[0]->GetStep(), 0);

    view->OnEditUndo();
    EXPECT_EQ(
        Rows(doc),
        (std::vector<std::string>{"P1: |[X0] - - - - - - - - - - (Y0)", "|[X1] - - - - - - - - - - (Y1)", "|" + kEnd}));
}

TEST_F(EditCommandsTest, RowsOfAWiderProgramAreRefused)
{
    CKRMXMainDoc* wide = Program({"[X0] ~ (Y0)"});
    CKRMXMainView* from = Show(wide);
    Select(from, 0, 0, 12, 0, true);
    from->OnEditCopy();
    CKRMXMainDoc* narrow = NewProgram(1);
    // The copied statement is 12 columns wide, and a program of 8 columns has no room for its last
    // four. The width is set before the view is shown.
    narrow->m_Columns = 8;
    CKRMXMainView* to = Show(narrow);
    const auto before = Rows(narrow);
    to->OnEditPaste();
    EXPECT_EQ(Messages(), std::vector<UINT>{1124});
    EXPECT_EQ(Rows(narrow), before);
    // The refusal must come before an undo record is made, or the next undo would have a record
    // for an edit that never happened.
    EXPECT_EQ(narrow->m_UndoBuffers.GetSize(), 0);
}

TEST_F(EditCommandsTest, ACutIsUndoneExactlyAndAnOversizedCutChangesNothing)
{
    CKRMXMainDoc* doc = Program({"[X0] [X1] [X2] ~ (Y0)", "[X3] ~ (Y1)"});
    CKRMXMainView* view = Show(doc);
    const auto before = Rows(doc);
    // Columns 1 and 2 of rows 0 and 1. The cut leaves gaps and not wires: in the second row the
    // wire at column 2 goes as well as X3, while the cells from column 3 on stay.
    Select(view, 1, 0, 2, 1);
    view->OnEditCut();
    EXPECT_EQ(Rows(doc),
              (std::vector<std::string>{"|. . [X2] - - - - - - - - (Y0)", "|. . - - - - - - - - - (Y1)", "|" + kEnd}));
    EXPECT_EQ(view->m_SelectActive, 0);
    view->OnEditUndo();
    EXPECT_EQ(Rows(doc), before);

    // 201 rows of 12 cells are more than a block holds.
    std::vector<std::string> rows(201, "[X0] ~ (Y0)");
    CKRMXMainDoc* big = Program(rows);
    CKRMXMainView* bigView = Show(big);
    const auto bigBefore = Rows(big);
    m_boxes.Clear();
    m_boxes.AllowUnscripted();
    // Rows 0 to 200 and columns 1 to 12 make 201 * 12 = 2412 cells. The size has to be checked
    // before the first cell is cleared, since the program must come out unchanged and without an
    // undo record.
    Select(bigView, 1, 0, 12, 200);
    bigView->OnEditCut();
    EXPECT_EQ(Messages(), std::vector<UINT>{kr::edit::kBlockTooLarge});
    EXPECT_EQ(Rows(big), bigBefore);
    EXPECT_EQ(big->m_UndoBuffers.GetSize(), 0);
}

TEST_F(EditCommandsTest, CommentsTravelToAnotherDocumentWithAQuestion)
{
    ASSERT_NE(Coupler()->CreateCommentFile(m_tmp.File("first.tdb")), 0);
    ASSERT_EQ(m_app->OpenDaoDatabase(m_tmp.File("first.tdb")), 1);
    // The comment belongs to the open project database and not to the cell, so the copy has to
    // take its text along for a paste into another project.
    Coupler()->SetComment("X0", CString::FromUtf8("启动"), 1);
    CKRMXMainDoc* source = Program({"[X0] ~ (Y0)"});
    CKRMXMainView* from = Show(source);
    At(from, 1, 0);
    from->OnEditCopy();

    // Back into the same document: nothing to ask.
    At(from, 1, 0);
    from->OnEditPaste();
    EXPECT_EQ(Messages(), std::vector<UINT>{});

    // Into another project's program: asked, and written there.
    ASSERT_NE(Coupler()->CreateCommentFile(m_tmp.File("second.tdb")), 0);
    // The first database is closed before the second is opened, so that the comment calls from
    // here on work on the second.
    m_app->CloseDaoDatabase();
    ASSERT_EQ(m_app->OpenDaoDatabase(m_tmp.File("second.tdb")), 1);
    // X0 has no comment in the second project yet, so the text found at the end can only have come
    // from the paste.
    EXPECT_EQ(Coupler()->GetComment("X0", 1), "");
    CKRMXMainDoc* target = Program({"[X5] ~ (Y5)"});
    CKRMXMainView* to = Show(target);
    m_boxes.AllowUnscripted(false);
    // One box is scripted and no others are allowed, so the paste has to ask exactly once; the Yes
    // lets it write the comment.
    m_boxes.Expect(IDYES);
    At(to, 1, 0);
    to->OnEditPaste();
    EXPECT_EQ(Messages(), std::vector<UINT>{1415});
    EXPECT_EQ(Coupler()->GetComment("X0", 1).ToUtf8(), "启动");
}

// Each deletion on the same program, then undone by the view.
TEST_F(EditCommandsTest, EachDeletionIsUndoneExactly)
{
    // A d before a cell marks a vertical line going down from it, and a u one coming up from it; a
    // line between two rows needs both marks. Here d[X1] pairs with u[X3] at column 2, and d- with
    // u[X5] at column 3, so the three rows hang together as one ladder block.
    const std::vector<std::string> program = {"P1: [X0] d[X1] {MOV K1 D0} ~ (Y0)", "[X2] u[X3] d- ~ (Y1)",
                                              "[X4] . u[X5] ~ (Y2)"};
    struct Case {
        const char* what;
        int column;
        int row;
        // The view and program are passed in so that a case can set a selection of its own before
        // it calls the coupler.
        std::function<void(CTCoupler*, CKRMXMainView*, CKRMXMainDoc*)> run;
        std::vector<std::string> expected;
    };
    // The deletions treat vertical lines differently. Deleting two horizontal cells from column 2
    // of row 1 empties them but keeps their marks, as u. and d. show. Deleting the same two cells
    // as a selected block takes the marks too, along with the partner marks on X1 above and X5
    // below. The box is at columns 3 to 5, so a cursor on column 4 must clear three cells.
    const Case cases[] = {
        {"delete a box from its middle cell",
         4,
         0,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc*) { c->DeleteElement(v, 46); },
         {"P1: |[X0] d[X1] . . . - - - - - - (Y0)", "|[X2] u[X3] d- - - - - - - - - (Y1)",
          "|[X4] . u[X5] - - - - - - - - (Y2)", "|" + kEnd}},
        {"delete the label",
         0,
         0,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc*) { c->DeleteElement(v, 46); },
         {"|[X0] d[X1] {MOV K1 D0} - - - - - - (Y0)", "|[X2] u[X3] d- - - - - - - - - (Y1)",
          "|[X4] . u[X5] - - - - - - - - (Y2)", "|" + kEnd}},
        {"delete horizontal cells",
         2,
         1,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc*) { c->DeleteHorizontalLines(v, 2); },
         {"P1: |[X0] d[X1] {MOV K1 D0} - - - - - - (Y0)", "|[X2] u. d. - - - - - - - - (Y1)",
          "|[X4] . u[X5] - - - - - - - - (Y2)", "|" + kEnd}},
        {"delete a vertical line",
         2,
         0,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc*) { c->DeleteVerticalLines(v, 1); },
         {"P1: |[X0] [X1] {MOV K1 D0} - - - - - - (Y0)", "|[X2] [X3] d- - - - - - - - - (Y1)",
          "|[X4] . u[X5] - - - - - - - - (Y2)", "|" + kEnd}},
        {"delete the lines down in the block",
         3,
         1,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc* d) { c->DeleteVerticalLineInBlock(v, d); },
         {"P1: |[X0] d[X1] {MOV K1 D0} - - - - - - (Y0)", "|[X2] u[X3] - - - - - - - - - (Y1)",
          "|[X4] . [X5] - - - - - - - - (Y2)", "|" + kEnd}},
        {"delete from the cursor",
         3,
         1,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc* d) { c->DeleteFromCursor(v, d); },
         {"P1: |[X0] d[X1] {MOV K1 D0} - - - - - - (Y0)", "|[X2] u[X3] d. . . . . . . . . .",
          "|[X4] . u[X5] - - - - - - - - (Y2)", "|" + kEnd}},
        {"delete until the cursor",
         2,
         2,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc* d) { c->DeleteUntilCursor(v, d); },
         {"P1: |[X0] d[X1] {MOV K1 D0} - - - - - - (Y0)", "|[X2] u[X3] d- - - - - - - - - (Y1)",
          "|. . u[X5] - - - - - - - - (Y2)", "|" + kEnd}},
        {"delete a selected block",
         2,
         0,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc*) {
             // Selected inside the run and not beforehand, because the loop calls it twice: the
             // second call, on the protected program, needs its selection again.
             Select(v, 2, 1, 3, 1);
             c->DeleteBlock(v);
         },
         {"P1: |[X0] [X1] {MOV K1 D0} - - - - - - (Y0)", "|[X2] . . - - - - - - - - (Y1)",
          "|[X4] . [X5] - - - - - - - - (Y2)", "|" + kEnd}},
        {"delete the cursor row",
         1,
         1,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc* d) { c->DeleteLine(v, d, 1); },
         {"P1: |[X0] [X1] {MOV K1 D0} - - - - - - (Y0)", "|[X4] . [X5] - - - - - - - - (Y2)", "|" + kEnd}},
        {"delete the selected rows",
         1,
         0,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc* d) {
             // Rows 0 and 1 as whole lines, so the label P1 goes with its row.
             Select(v, 0, 0, 12, 1, true);
             c->DeleteLines(v, d);
         },
         {"|[X4] . u[X5] - - - - - - - - (Y2)", "|" + kEnd}},
        {"delete the ladder block",
         1,
         1,
         [](CTCoupler* c, CKRMXMainView* v, CKRMXMainDoc* d) { c->DeleteLadderBlock(v, d); },
         {"|" + kEnd}},
    };
    for (const Case& c : cases) {
        CKRMXMainDoc* doc = Program(program);
        CKRMXMainView* view = Show(doc);
        const auto before = Rows(doc);
        m_boxes.Clear();
        m_boxes.AllowUnscripted();
        At(view, c.column, c.row);
        c.run(Coupler(), view, doc);
        EXPECT_EQ(Rows(doc), c.expected) << c.what;
        // However many cells or rows a deletion touches, it makes a single record, so one undo
        // brings back the whole program.
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 1) << c.what;
        view->OnEditUndo();
        EXPECT_EQ(Rows(doc), before) << c.what;

        // A protected program is left alone, and no record is made.
        doc->m_EditProtect = 1;
        At(view, c.column, c.row);
        c.run(Coupler(), view, doc);
        EXPECT_EQ(Rows(doc), before) << c.what << " (protected)";
        // The undo above used up the record of the first run, so zero here shows that the
        // protected run added none.
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0) << c.what << " (protected)";
    }
}

TEST_F(EditCommandsTest, DeletionsThatFindNothingOrMustNotRunChangeNothing)
{
    // Row 0 has a gap at column 2 and no vertical line at column 3. Rows 1 and 2 are one rung
    // wrapped over two bands, joined by the marks >1 and <1. The END row follows at row 3.
    CKRMXMainDoc* doc = Program({"[X0] . ~ (Y0)", "[X1] ~ >1", "<1 ~ (Y1)"});
    CKRMXMainView* view = Show(doc);
    const auto before = Rows(doc);
    At(view, 2, 0);
    // The cell under the cursor is already empty, so the call returns 0. Neither this nor the
    // vertical deletion after it shows a box, as the list with the single id 1100 below confirms.
    EXPECT_EQ(Coupler()->DeleteHorizontalLines(view, 1), 0);
    At(view, 3, 0);
    Coupler()->DeleteVerticalLines(view, 1);
    // One band of a wrapped rung would leave its partner mark behind.
    At(view, 1, 1);
    Coupler()->DeleteLine(view, doc, 1);
    EXPECT_EQ(Messages(), std::vector<UINT>{1100});
    // The END row and a selection reaching it.
    At(view, 1, 3);
    Coupler()->DeleteElement(view, 46);
    // Starts on row 2, which could be deleted, and ends on the END row. The whole selection is
    // refused, not cut down to the part that may go.
    Select(view, 1, 2, 3, 3);
    Coupler()->DeleteBlock(view);
    EXPECT_EQ(Messages(), (std::vector<UINT>{1100, 1127, 1117}));
    EXPECT_EQ(Rows(doc), before);
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);
}

TEST_F(EditCommandsTest, ARowDeletedOnlineStaysWhenTheControllerDidNotTakeIt)
{
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)", "[X1] ~ (Y1)"});
    CKRMXMainView* view = Show(doc);
    // With this set, a converted row may go from the program only once the controller has taken
    // the deletion, so that the two do not drift apart.
    doc->m_DownloadAfterConversion = 1;
    const auto before = Rows(doc);
    At(view, 1, 0);
    // No serial link is chosen here, so the change cannot reach the controller.
    Coupler()->DeleteLine(view, doc, 1);
    ASSERT_FALSE(Messages().empty());
    // Other boxes may come up on the way to this one, so the last is the one checked.
    EXPECT_EQ(Messages().back(), 4106u);
    EXPECT_EQ(Rows(doc), before);
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);

    // A row waiting for conversion has nothing on the controller.
    m_boxes.Clear();
    m_boxes.AllowUnscripted();
    doc->GetContactMemZone(0)->SetModified(1);
    Coupler()->DeleteLine(view, doc, 1);
    EXPECT_EQ(Messages(), std::vector<UINT>{});
    // Two rows and END made three statements, and one is gone. The same call that failed above
    // succeeds here because the row is marked as modified, so no link is needed.
    EXPECT_EQ(doc->GetContactMemZoneSize(), 2);
}

// Entry dialogs that note what they were opened on.
class NotedDialogs : public kr::IEditorUi {
public:
    // Cancels each entry, so the program keeps what the reuse itself put in. The cursor column,
    // the text and the insert mode are noted at the moment of opening, since the mode is a
    // different one again once the reuse is over.
    int RunInstructionEntry(CKRMXDoc*, CKRMXView* view, int, const CString& text) override
    {
        opened.push_back(std::to_string(view->m_CursorColumn) + ":" + text.Std());
        auto* app = GetKRMXApp();
        modes.push_back(app->m_InsertMode);
        return IDCANCEL;
    }
    int RunCommentEntry(CKRMXView*, const CString&) override { return IDCANCEL; }
    std::vector<std::string> opened;
    std::vector<int> modes;
};

TEST_F(EditCommandsTest, ReuseCopiesTheBlockBelowAndOpensOneEntryPerElement)
{
    CKRMXMainDoc* doc = Program({"P1: [X0] ?{LD= D0 K10} ~ #{END}", "[X9] ~ (Y9)"});
    // Index 11 is the cell at column 12. Changing its END to NOP leaves the last row as the
    // program's one END row.
    doc->GetContactMemZone(0)->GetAt(11)->SetOperand("NOP");
    CKRMXMainView* view = Show(doc);
    NotedDialogs dialogs;
    kr::InstallEditorUiStandIn(&dialogs);
    CWnd mainWindow;
    // A window on the stack, so the application must let go of the pointer before this test
    // returns.
    m_app->m_pMainWnd = &mainWindow;
    m_app->m_InsertMode = 1;
    // The cursor is inside the block and not at its start; the entries must still begin with X0 at
    // column 1.
    At(view, 2, 0);

    Coupler()->Ryuyou(view, doc);
    // Both are undone before the first check: a failing ASSERT returns from the test at once and
    // would leave the application pointing at a window and dialogs that are gone.
    m_app->m_pMainWnd = nullptr;
    kr::RemoveEditorUiStandIn(&dialogs);

    const auto rows = Rows(doc);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].substr(0, 3), "P1:");
    // Dropping four characters takes off the label and the blank behind it, so the copy is the
    // same row without its label.
    EXPECT_EQ(rows[1], rows[0].substr(4));
    // Two elements give two entries, the compare being opened once for its three cells. The coil
    // at the end of the row gets none.
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"1:X0", "2:LD= D0 K10"}));
    // Insert mode was 1 before the call and is 0 while the entries are open, so that they
    // overwrite the copied elements in place; the next check sees it put back to 1.
    EXPECT_EQ(dialogs.modes, (std::vector<int>{0, 0}));
    EXPECT_EQ(m_app->m_InsertMode, 1);
    EXPECT_EQ(view->m_Reuse, 0);
    // Row 0 is the original and row 1 its copy, so the cursor ends on the row behind the copy.
    EXPECT_EQ(view->m_CursorRow, 2);
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 1);
    view->OnEditUndo();
    EXPECT_EQ(doc->GetContactMemZoneSize(), 3);
}

TEST_F(EditCommandsTest, TheViewsEditCommandsFollowTheStateOfViewAndProgram)
{
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)", "[X1] ~ (Y1)"});
    CKRMXMainView* view = Show(doc);
    // Column 0 of a row without a label, and nothing selected: there is nothing to copy.
    At(view, 0, 0);
    EXPECT_FALSE(Enabled(view, ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(view, ID_EDIT_UNDO));
    view->OnEditUndo(); // nothing to undo: nothing happens

    view->OnEditSelectAll();
    EXPECT_EQ(view->m_SelectActive, 1);
    // The rows are 0 and 1 with END at 2, so selecting all stops short of the END row.
    EXPECT_EQ(view->m_SelectEndRow, 1);
    EXPECT_EQ(view->m_SelectEndColumn, 12);
    EXPECT_TRUE(Enabled(view, ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(view, ID_EDIT_CUT));
    view->OnEditCopy();
    EXPECT_EQ(view->m_SelectActive, 1);
    EXPECT_EQ(view->m_SelectAll, 0);

    // The copy turned m_SelectAll off but left the selection active. Selecting again makes the cut
    // take whole statements and not just their cells.
    view->OnEditSelectAll();
    view->OnEditCut();
    EXPECT_EQ(view->m_SelectActive, 0);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 1);
    EXPECT_TRUE(Enabled(view, ID_EDIT_UNDO));
    EXPECT_TRUE(Enabled(view, ID_EDIT_PASTE));
    // Monitoring blocks both commands although there is a record to undo and a copy to paste, as
    // the two checks before showed.
    doc->m_Monitoring = 1;
    EXPECT_FALSE(Enabled(view, ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(view, ID_EDIT_PASTE));
    doc->m_Monitoring = 0;
    view->OnEditUndo();
    EXPECT_EQ(doc->GetContactMemZoneSize(), 3);

    // One statement only: nothing to select.
    CKRMXMainDoc* empty = NewProgram(1);
    CKRMXMainView* emptyView = Show(empty);
    emptyView->OnEditSelectAll();
    EXPECT_EQ(emptyView->m_SelectActive, 0);
}

TEST_F(EditCommandsTest, TheViewsWindowProjectAndPrintCommands)
{
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)"});
    CKRMXMainView* view = Show(doc);
    // Asks the view to update the command and reads back the check mark, much as a menu does
    // before it opens.
    auto checked = [&](UINT id) {
        CCmdUI ui(id);
        view->OnUpdateCommand(ui);
        return ui.GetCheck();
    };

    // The upload-forbidden flag toggles for the project and shows as checked.
    EXPECT_TRUE(Enabled(view, CKRMXMainView::kUploadForbiddenCommand));
    EXPECT_TRUE(view->OnCommand(CKRMXMainView::kUploadForbiddenCommand));
    EXPECT_EQ(m_app->GetProjPullNot(), 1);
    EXPECT_EQ(checked(CKRMXMainView::kUploadForbiddenCommand), 1);
    view->OnCommand(CKRMXMainView::kUploadForbiddenCommand);
    EXPECT_EQ(m_app->GetProjPullNot(), 0);
    m_app->m_FirstInstance = 0;
    EXPECT_FALSE(Enabled(view, CKRMXMainView::kUploadForbiddenCommand));
    m_app->m_FirstInstance = 1;

    // The window commands reach the application whatever the view's state.
    view->m_ViewMode = 1;
    EXPECT_FALSE(Enabled(view, CKRMXMainView::kUploadForbiddenCommand));
    for (UINT id :
         {CKRMXMainView::kMenuCommand, CKRMXMainView::kCloseWindowCommand, CKRMXMainView::kNextWindowCommand}) {
        EXPECT_TRUE(Enabled(view, id)) << id;
        EXPECT_TRUE(view->OnCommand(id)) << id;
    }
    // One for each OnCommand call: asking whether a command is enabled must not carry it out.
    EXPECT_EQ(m_app->menuModes, 1);
    EXPECT_EQ(m_app->hiddenWindows, 1);
    EXPECT_EQ(m_app->nextWindows, 1);

    // Printing is for the edited ladder; preview not for the search order.
    EXPECT_FALSE(Enabled(view, ID_FILE_PRINT));
    EXPECT_FALSE(Enabled(view, ID_FILE_PRINT_PREVIEW));
    view->m_ViewMode = 0;
    EXPECT_TRUE(Enabled(view, ID_FILE_PRINT));
    // The search order view may be printed but not previewed, so the two print commands cannot
    // share one condition.
    view->SetLadderViewKind(1);
    EXPECT_TRUE(Enabled(view, ID_FILE_PRINT));
    EXPECT_FALSE(Enabled(view, ID_FILE_PRINT_PREVIEW));
    view->SetLadderViewKind(0);
}

TEST_F(EditCommandsTest, TheBlockQuestionStopsCopyWhenDeclined)
{
    m_app->m_QueryBlockOperation = 0;
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)"});
    CKRMXMainView* view = Show(doc);
    m_boxes.AllowUnscripted(false);
    m_boxes.Expect(IDNO);
    At(view, 1, 0);
    view->OnEditCopy();
    EXPECT_EQ(Messages(), std::vector<UINT>{1408});
    // The question has to be answered before anything is written; declining leaves the clipboard
    // without the editor's format.
    EXPECT_FALSE(m_clipboard.IsFormatAvailable(kr::edit::kClipboardFormat));
    EXPECT_EQ(Coupler()->IsQueryBlockOperation(4), 0);
}

} // namespace

namespace {

TEST_F(EditCommandsTest, CopyLineAndPasteLineGoThroughTheLineBuffer)
{
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)", "[X1] ~ (Y1)"});
    CKRMXMainView* view = Show(doc);
    At(view, 1, 0);
    Coupler()->CopyLine(view, doc);
    // The pastes below read this buffer, so the test stops here if the copy did not fill it.
    ASSERT_NE(m_app->GetLineBuffer(), nullptr);

    // Overwrite mode on the END row: refused; insert mode: put before END.
    At(view, 1, 2);
    Coupler()->PasteLine(view, doc);
    EXPECT_EQ(Messages(), std::vector<UINT>{1100});
    // The cursor is still on the END row. Overwriting would replace END, while inserting puts the
    // line at row 2 and moves END to row 3.
    m_app->m_InsertMode = 1;
    Coupler()->PasteLine(view, doc);
    EXPECT_EQ(Rows(doc),
              (std::vector<std::string>{"|[X0] - - - - - - - - - - (Y0)", "|[X1] - - - - - - - - - - (Y1)",
                                        "|[X0] - - - - - - - - - - (Y0)", "|" + kEnd}));
    EXPECT_EQ(doc->GetContactMemZone(2)->IsModified(), 1);
    view->OnEditUndo();
    EXPECT_EQ(doc->GetContactMemZoneSize(), 3);

    // Copy block on the END row is refused; elsewhere it selects the block.
    m_boxes.Clear();
    m_boxes.AllowUnscripted();
    Coupler()->CopyLadderBlock(view, doc);
    EXPECT_EQ(Messages(), std::vector<UINT>{1100});
    At(view, 1, 1);
    Coupler()->CopyLadderBlock(view, doc);
    EXPECT_EQ(view->m_SelectAll, 1);
    EXPECT_EQ(view->m_SelectStartRow, 1);
    // The block is copied as well as selected. No vertical line joins the two rows, so the block
    // at row 1 is that one statement.
    EXPECT_EQ(m_app->m_CutBuffer.m_Statements.GetSize(), 1);
}

TEST_F(EditCommandsTest, TabStopsOnElementHeadsAndLabels)
{
    CKRMXMainDoc* doc = Program({"[X0] ?{LD= D0 K1} ~ (Y0)", "P2: [X1] ~ (Y1)"});
    CKRMXMainView* view = Show(doc);
    At(view, 1, 0);
    std::vector<std::pair<int, int>> stops;
    for (int i = 0; i < 6; ++i) {
        Coupler()->MoveCursorToNextSymbol(view);
        stops.emplace_back(view->m_CursorColumn, view->m_CursorRow);
    }
    // The compare fills columns 2 to 4 and is one stop, at its head; wires are passed over. Column
    // 0 is a stop in row 1, which has the label P2, while in the END row the next stop is the coil
    // at column 12.
    EXPECT_EQ(stops, (std::vector<std::pair<int, int>>{{2, 0}, {12, 0}, {0, 1}, {1, 1}, {12, 1}, {12, 2}}));
    // The last cell of the program is where Tab rests.
    At(view, 12, 2);
    Coupler()->MoveCursorToNextSymbol(view);
    EXPECT_EQ(view->m_CursorColumn, 12);
    EXPECT_EQ(view->m_CursorRow, 2);
    At(view, 2, 0);
    Coupler()->MoveCursorToPrevSymbol(view);
    // Two steps back from the compare's head pass X0 and end at column 0, although this row has no
    // label.
    Coupler()->MoveCursorToPrevSymbol(view);
    EXPECT_EQ(view->m_CursorColumn, 0);
    EXPECT_EQ(view->m_CursorRow, 0);
}

// A jump refused by the conversion for want of its label stays an
// unconverted statement through the edits that follow: no step number, and
// the program's size without it.
TEST_F(EditCommandsTest, ARefusedJumpStaysUnconvertedAfterARowIsInserted)
{
    CKRMXMainDoc* doc = Program({"[X0] ~ (Y0)", "[X6] ~ {CJ P9}"});
    // Marks the END row too, so the conversion has the whole program to go through.
    for (CContactMemZone* statement : *doc->m_pContactMemZoneArray)
        statement->SetModified(1);
    krtest::NotingView* view = Show(doc);
    At(view, 1, 2);
    EXPECT_TRUE(view->OnCommand(2048));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().text, "跳转目标P9不存在：程序中没有该指针标签。");
    CContactMemZone* jump = doc->GetContactMemZone(1);
    // The sizes of the X0 row and of END, without the jump at index 1. It is taken now because the
    // indexes shift when the row is inserted.
    const int converted = doc->GetContactMemZone(0)->GetOccupation() + doc->GetContactMemZone(2)->GetOccupation();

    At(view, 1, 0);
    EXPECT_TRUE(view->OnCommand(2001));
    ASSERT_EQ(doc->GetContactMemZoneSize(), 4);
    // The inserted row took index 1. Comparing pointers shows that the jump was moved and not
    // rebuilt, so the checks below speak of the same statement.
    ASSERT_EQ(doc->GetContactMemZone(2), jump);
    EXPECT_TRUE(jump->IsModified());
    // The status bar's count of the steps used numbers the programs again.
    EXPECT_EQ(Coupler()->GetAllViewCapacity(view), converted);
    EXPECT_EQ(jump->GetStep(), -1);
    // The inserted row is empty and the jump is unconverted, so neither may add to the count.
    EXPECT_EQ(doc->m_StepCount, converted);
}

} // namespace

} // namespace edit_commands_test
