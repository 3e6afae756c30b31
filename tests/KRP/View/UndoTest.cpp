// Undo takes each edit of the view back to the very bytes of the program
// file, and the history keeps what it should.
#include <functional>

#include "UndoFixture.h"

namespace undo_test {

namespace {

using krtest::ProgramState;

class UndoTest : public krtest::UndoViewTest { };

// Each edit, undone once, leaves the program as the file writer wrote it before.
TEST_F(UndoTest, AnEditUndoneGivesBackTheProgramFile)
{
    struct Case {
        const char* what;
        int insertMode;
        int column;
        int row;
        std::function<void(CKRMXMainView*)> edit;
    };
    auto enter = [this](const char* line) { return [this, line](CKRMXMainView* v) { Enter(v, line); }; };
    const Case cases[] = {
        {"RST over a line cell", 0, 2, 0, enter("RST M4")},
        {"SET over a line cell", 0, 2, 0, enter("SET M4")},
        {"MOV over a line cell", 0, 2, 1, enter("MOV K1 D0")},
        {"INC over a line cell", 0, 2, 1, enter("INC D0")},
        {"ADD over a line cell", 0, 2, 2, enter("ADD D0 K1 D2")},
        {"a vertical line in insert mode", 1, 2, 0, [](CKRMXMainView* v) { WithKeys(v, KEY_CTRL, VK_DOWN); }},
        {"whole lines cut", 0, 1, 0,
         [](CKRMXMainView* v) {
             v->m_SelectActive = v->m_SelectAll = 1;
             v->m_SelectStartColumn = 0;
             v->m_SelectStartRow = 0;
             v->m_SelectEndColumn = 12;
             v->m_SelectEndRow = 0;
             v->OnEditCut();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKRMXMainView* view = ConvertedProgram();
        CKRMXMainDoc* doc = view->GetMainDocument();
        const ProgramState before = State(doc);
        m_app->m_InsertMode = c.insertMode;
        At(view, c.column, c.row);
        c.edit(view);
        m_app->m_InsertMode = 0;
        EXPECT_NE(State(doc).bytes, before.bytes) << "the edit changed nothing";
        ASSERT_EQ(doc->m_UndoBuffers.GetSize(), 1);
        view->OnEditUndo();
        EXPECT_EQ(State(doc), before) << State(doc);
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);
    }
}

// Views repaint from the document's one notice of each change: an edit in
// one view shows in every view of the program (one showing a search goes
// back to the program), and so does its undo; the record itself repaints
// nothing.
TEST_F(UndoTest, EveryViewRepaintsFromOneNoticeOfTheDocument)
{
    CKRMXMainView* first = ConvertedProgram();
    CKRMXMainDoc* doc = first->GetMainDocument();
    krtest::NotingView second(doc);
    krtest::FakeLadderWindow secondWindow;
    second.SetWindow(&secondWindow);
    second.OnSize(0, 1000, 450);
    Coupler()->AddSearchOrder(&second, 1, 1);
    Coupler()->DrawSearchOrderAndSetCursor(&second);
    ASSERT_EQ(second.GetLadderViewKind(), 1);
    auto* noted = static_cast<krtest::NotingView*>(first);
    noted->updates.clear();
    m_window.ClearRepaints();
    secondWindow.ClearRepaints();

    At(first, 1, 1);
    first->OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_EQ(noted->updates, std::vector<int>{CKRMXDoc::HintProgram});
    EXPECT_EQ(second.updates, std::vector<int>{CKRMXDoc::HintProgram});
    EXPECT_EQ(second.GetLadderViewKind(), 0);
    EXPECT_GE(secondWindow.wholeRepaints, 1);

    // Refused or empty edits tell nobody.
    second.updates.clear();
    At(first, 1, 3);
    first->OnKeyDown(VK_DELETE, 1, 0);
    At(first, 1, 1);
    first->OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_TRUE(second.updates.empty());

    m_window.ClearRepaints();
    secondWindow.ClearRepaints();
    CUndoBuffer* record = doc->m_UndoBuffers[0];
    krtest::Rows copy{record->m_Statements[0]->DupContactMemZone(-1)};
    record->UndoData(doc, first);
    EXPECT_EQ(m_window.wholeRepaints + secondWindow.wholeRepaints, 0);
    EXPECT_EQ(krtest::RowText(doc->GetContactMemZone(1)), krtest::RowText(copy[0]));

    // The view's Undo: the document tells both views, once, with the steps.
    first->OnKeyDown(VK_DELETE, 1, 0);
    noted->updates.clear();
    second.updates.clear();
    secondWindow.ClearRepaints();
    first->OnEditUndo();
    const std::vector<int> undone{CKRMXDoc::HintProgram | CKRMXDoc::HintSteps};
    EXPECT_EQ(noted->updates, undone);
    EXPECT_EQ(second.updates, undone);
    EXPECT_GE(secondWindow.wholeRepaints, 1);
}

// An element inserted into a full row wraps the rung over two rows joined
// by a pair of continuation marks; undo takes the pair back with the rows.
TEST_F(UndoTest, AWrappedRungIsUndoneWithItsContinuationMarks)
{
    CKRMXMainView* view = ConvertedProgram({"[M0] [M1] [M2] [M3] [M4] [M5] [M6] [M7] [M10] [M11] [M12] (Y0)"});
    CKRMXMainDoc* doc = view->GetMainDocument();
    const ProgramState before = State(doc);
    m_app->m_InsertMode = 1;
    At(view, 3, 0);
    Enter(view, "LD X7");
    ASSERT_EQ(doc->GetContactMemZoneSize(), 3) << State(doc);
    EXPECT_GT(doc->m_ContinuationCount, before.continuationCount);
    view->OnEditUndo();
    EXPECT_EQ(State(doc), before) << State(doc);
}

// A line pasted over a row after an element went onto the END row: the
// paste's own record covers the row it replaced.
TEST_F(UndoTest, APastedLineIsUndoneAfterAnEntryOnTheEndRow)
{
    CKRMXMainView* view = ConvertedProgram();
    CKRMXMainDoc* doc = view->GetMainDocument();
    At(view, 1, 3);
    Enter(view, "LD X5");
    ASSERT_EQ(doc->GetContactMemZoneSize(), 5);
    const ProgramState before = State(doc);
    At(view, 1, 0);
    CtrlLetter(view, 'L');
    At(view, 1, 1);
    CtrlLetter(view, 'H');
    ASSERT_EQ(krtest::RowText(doc->GetContactMemZone(1)), krtest::RowText(doc->GetContactMemZone(0)));
    view->OnEditUndo();
    EXPECT_EQ(State(doc), before) << State(doc);
}

// An edit that finds nothing to change leaves no record: the history is
// for edits, and holds only ten.
TEST_F(UndoTest, EditsThatChangeNothingMakeNoRecord)
{
    CKRMXMainView* view = ConvertedProgram();
    CKRMXMainDoc* doc = view->GetMainDocument();
    At(view, 1, 1);
    view->OnKeyDown(VK_DELETE, 1, 0);
    ASSERT_EQ(doc->m_UndoBuffers.GetSize(), 1);
    const ProgramState emptied = State(doc);
    for (UINT key : {VK_DELETE, VK_BACK}) {
        At(view, key == VK_BACK ? 2 : 1, 1);
        view->OnKeyDown(key, 1, 0);
        EXPECT_EQ(State(doc), emptied) << key;
        EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 1) << key;
    }

    // The same element entered again over itself.
    At(view, 4, 2);
    Enter(view, "SET M2");
    ASSERT_EQ(doc->m_UndoBuffers.GetSize(), 2);
    const ProgramState entered = State(doc);
    At(view, 12, 2);
    Enter(view, "SET M2");
    EXPECT_EQ(State(doc), entered);
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 2);
}

// Ten records: the eleventh edit pushes the first out for good once it
// stands; the user's Undo of it does not bring the first back.
TEST_F(UndoTest, TheHistoryHoldsTenEdits)
{
    CKRMXMainView* view = ConvertedProgram();
    CKRMXMainDoc* doc = view->GetMainDocument();
    std::vector<ProgramState> states;
    for (int i = 0; i < 11; ++i) {
        states.push_back(State(doc));
        At(view, 2, i % 3);
        Enter(view, ("LD M" + std::to_string(i)).c_str());
    }
    ASSERT_EQ(doc->m_UndoBuffers.GetSize(), 10);
    for (int i = 10; i >= 1; --i) {
        view->OnEditUndo();
        EXPECT_EQ(State(doc), states[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), 0);
    view->OnEditUndo();
    EXPECT_EQ(State(doc), states[1]);
}

} // namespace

} // namespace undo_test
