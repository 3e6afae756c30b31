/*
 * Checks the coupler's operations on a whole document and its view: starting a new program, asking
 * before a save, stepping an operand, marking a block as changed and moving the cursor. The ladder
 * tests share a fixture that appends rows already marked as converted, so a test sets up only the
 * change it is about. Message boxes are answered from a script and recorded, which lets a test
 * check that a dialog appeared and also that none did. Separate tests use a fake window tree for
 * the covering check and a small plugin library for the notices sent over the link.
 */
#include <gtest/gtest.h>

#include "BoundEditor.h"
#include "FakeWindowTree.h"
#include "LadderText.h"
#include "MiniPlugin.h"
#include "ScriptedMessageBox.h"

namespace document_operations_test {

namespace {

using krtest::MakeRow;
using krtest::TestDoc;
using krtest::TestView;

// A view that reports what was asked of its window.
class ScrollingView : public TestView {
public:
    explicit ScrollingView(TestDoc* document) : TestView(document) { }
    void Invalidate(BOOL) override { ++invalidated; }
    void SetVScrollToStatement(int n) override { scrolledTo = n; }
    // There is no real window to measure, so tests set the content and client size by hand; the
    // scroll range depends on both.
    void SetSizes(CSize total, CRect client)
    {
        m_TotalSize = total;
        m_ClientRect = client;
    }

    int invalidated = 0;
    int scrolledTo = -1;
};

class DocumentOperations : public krtest::BoundEditorTest<CTCoupler, krtest::TestApp, ScrollingView> {
protected:
    // Appends a statement of the given cells, marked converted.
    CContactMemZone* AddRow(const std::string& cells)
    {
        CContactMemZone* row = MakeRow(cells, doc.m_Columns, &doc);
        // Clearing the flag stands in for a real conversion: the row counts as converted although
        // it has no code yet. The returned pointer stays usable while the row is in the document.
        row->SetModified(0);
        doc.m_pContactMemZoneArray->Add(row);
        return row;
    }
    CContactMemZone* AddEnd() { return AddRow("~ #{END}"); }

    krtest::ScriptedMessageBox boxes;
};

TEST_F(DocumentOperations, NewProgramIsOneEndStatementOfOneStep)
{
    // InitLadder fills a statement that is already there and does not add one; the next test shows
    // that without it nothing happens.
    doc.AddStatements(1);
    doc.m_ProgramPath = "/work/prj/MAIN.xyz";
    coupler->InitLadder(&doc, 0);

    CContactMemZone* row = doc.m_pContactMemZoneArray->GetAt(0);
    ASSERT_EQ(row->GetSize(), 12);
    // Eleven line cells lead to END in the twelfth and last column, so the statement is complete
    // and takes a single step.
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(row->GetAt(c)->GetLadderSymbol(), SymbolLine) << c;
    EXPECT_EQ(row->GetAt(11)->GetLadderSymbol(), SymbolOneCell);
    EXPECT_EQ(row->GetAt(11)->GetOperand(), "END");
    EXPECT_EQ(row->IsModified(), 0);
    EXPECT_EQ(row->GetStep(), 0);
    EXPECT_EQ(row->GetOccupation(), 1);
    EXPECT_EQ(doc.m_StepCount, 1);
    // Whatever extension the path had is replaced, here .xyz by .tld.
    EXPECT_EQ(doc.m_ProgramFileName, "/work/prj/MAIN.tld");
}

TEST_F(DocumentOperations, NewProgramNeedsItsFirstStatement)
{
    coupler->InitLadder(&doc, 0);
    EXPECT_EQ(doc.GetContactMemZoneSize(), 0);
    EXPECT_EQ(doc.m_StepCount, 0);
}

TEST_F(DocumentOperations, SavingAConvertedProgramAsksNothing)
{
    AddRow("[X0] (Y0)");
    AddEnd();
    EXPECT_EQ(coupler->QuerySaveDocument(&doc), 1);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 0);
}

TEST_F(DocumentOperations, SavingAChangedProgramConvertsItOrRefuses)
{
    AddRow("[X0] - (Y0)")->SetModified(1);
    AddEnd();

    // Answers are used in the order they are queued: No to the offer to convert, then OK to the
    // notice that follows. The save is refused and the row keeps its modified mark.
    boxes.Expect(IDNO);
    boxes.Expect(IDOK);
    EXPECT_EQ(coupler->QuerySaveDocument(&doc), 0);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.All()[0].stringId, 1411u);
    EXPECT_EQ(boxes.All()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes.All()[1].stringId, 1301u);
    EXPECT_EQ(doc.m_pContactMemZoneArray->GetAt(0)->IsModified(), 1);

    // Drops the two recorded boxes and their answers before the second attempt.
    boxes.Clear();
    boxes.Expect(IDYES);
    EXPECT_EQ(coupler->QuerySaveDocument(&doc), 1);
    // Guards the index below. The undo entry has to start with ReplacingLadder, so that the old
    // rows can be brought back after the conversion has replaced them.
    ASSERT_GE(doc.m_UndoBuffers.GetSize(), 1);
    auto* undo = static_cast<krtest::TestUndo*>(doc.m_UndoBuffers[0]);
    ASSERT_FALSE(undo->calls.empty());
    EXPECT_EQ(undo->calls[0], "ReplacingLadder");
    EXPECT_EQ(doc.m_pContactMemZoneArray->GetAt(0)->IsModified(), 0);
    EXPECT_GT(doc.m_pContactMemZoneArray->GetAt(0)->GetOccupation(), 0);
}

// Stepping the operand under the cursor: what it becomes, whether the undo
// record stays and whether the user is told.
struct StepCase {
    const char* name;
    const char* cells;
    // Counts from one, as the view's cursor does: column 4 is cell 3. In a box that follows one
    // contact, this is the second operand.
    int column;
    // 1 steps up, 0 steps down.
    int up;
    const char* expected; // the cell's operand afterwards
    bool changed;
    UINT message; // 0: none
};

class OperandStepping : public DocumentOperations, public ::testing::WithParamInterface<StepCase> { };

TEST_P(OperandStepping, StepsWithinTheDeviceRange)
{
    const StepCase& c = GetParam();
    CContactMemZone* row = AddRow(c.cells);
    AddEnd();
    view.m_CursorRow = 0;
    view.m_CursorColumn = c.column;
    // A box is scripted only where one is expected; in the other cases the count of 0 below proves
    // that nothing was shown.
    if (c.message)
        boxes.Expect(IDOK);

    coupler->IncrementAndDecrementOM(&view, c.up);

    EXPECT_EQ(row->GetAt(c.column - 1)->GetOperand(), c.expected);
    // The undo entry, the row's mark and the document's mark must agree. A step that changes
    // nothing may leave none of them behind, or the user would have an empty undo and a needless
    // conversion. At either end of a range the operand simply stays: M7679 is the last of 7680,
    // and D7998 already forms the last pair with D7999.
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), c.changed ? 1 : 0);
    EXPECT_EQ(row->IsModified(), c.changed ? 1 : 0);
    EXPECT_EQ(doc.modified, c.changed ? 1 : 0);
    ASSERT_EQ(boxes.Count(), c.message ? 1u : 0u);
    if (c.message) {
        EXPECT_EQ(boxes.Last().stringId, c.message);
        EXPECT_EQ(boxes.Last().type, static_cast<UINT>(MB_ICONSTOP));
    }
}

// M has 7680 devices and D 8000 in the default device table.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperandStepping,
    ::testing::Values(StepCase{"ContactUp", "[X0] - (Y0)", 1, 1, "X1", true, 0},
                      StepCase{"ContactDown", "[X7] - (Y0)", 1, 0, "X6", true, 0},
                      StepCase{"LowestDown", "[X0] - (Y0)", 1, 0, "X0", false, 0},
                      StepCase{"LastUp", "[M7679] - (Y0)", 1, 1, "M7679", false, 0},
                      StepCase{"WordOperandOfBox", "[X0] {MOV D0 D10}", 4, 1, "D11", true, 0},
                      // A 32-bit operand is a pair of devices: it moves to the next pair.
                      StepCase{"DoubleWordUp", "[X0] {DMOV D0 D10}", 4, 1, "D12", true, 0},
                      StepCase{"DoubleWordDown", "[X0] {DMOV D4 D10}", 3, 0, "D2", true, 0},
                      StepCase{"DoubleWordAtTheEnd", "[X0] {DMOV D0 D7998}", 4, 1, "D7998", false, 0},
                      StepCase{"ConstantSilently", "[X0] {MOV K5 D10}", 3, 1, "K5", false, 0},
                      StepCase{"InstructionNameIsNoOperand", "[X0] {MOV K5 D10}", 2, 1, "MOV", false, 1100},
                      StepCase{"EmptyCell", "[X0] - (Y0)", 5, 1, "", false, 1100}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DocumentOperations, LabelsStepWithinTheirPointers)
{
    CContactMemZone* row = AddRow("[X0] - (Y0)");
    AddEnd();
    // Column 0 stands for the label in front of the row, so the step acts on the key string
    // instead of a cell.
    view.m_CursorColumn = 0;
    row->SetKeyString("P10");
    coupler->IncrementAndDecrementOM(&view, 1);
    EXPECT_EQ(row->GetKeyString(), "P11");
    // Two steps down from P11 pass P10 and reach P9, written without a leading zero. Each of the
    // three steps leaves its own undo entry.
    coupler->IncrementAndDecrementOM(&view, 0);
    coupler->IncrementAndDecrementOM(&view, 0);
    EXPECT_EQ(row->GetKeyString(), "P9");
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 3);

    // With no label to step, the user gets message 1100 and the undo count stays at 3.
    row->SetKeyString("");
    boxes.Expect(IDOK);
    coupler->IncrementAndDecrementOM(&view, 1);
    EXPECT_EQ(boxes.Last().stringId, 1100u);
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 3);
}

TEST_F(DocumentOperations, ProtectedProgramsAndMissingCellsStayAsTheyAre)
{
    CContactMemZone* row = AddRow("[X0] (Y0)");
    AddEnd();
    doc.m_EditProtect = 1;
    coupler->IncrementAndDecrementOM(&view, 1);
    EXPECT_EQ(row->GetAt(0)->GetOperand(), "X0");
    doc.m_EditProtect = 0;
    // A monitored program is locked as well, without touching the user's
    // protection.
    doc.m_Monitoring = 1;
    coupler->IncrementAndDecrementOM(&view, 1);
    EXPECT_EQ(row->GetAt(0)->GetOperand(), "X0");
    EXPECT_EQ(doc.m_EditProtect, 0);
    doc.m_Monitoring = 0;
    // The row has twelve cells, so column 13 points at nothing. It is ignored silently, unlike an
    // empty cell inside the row, which brings up message 1100.
    view.m_CursorColumn = 13; // beyond the row
    coupler->IncrementAndDecrementOM(&view, 1);
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DocumentOperations, MarkingABlockDropsTheCodeOfAllItsRows)
{
    CContactMemZone* top = AddRow("[X0] - d(Y0)");
    CContactMemZone* below = AddRow("[X1] - u.");
    CContactMemZone* other = AddRow("[X2] - (Y2)");
    AddEnd();
    // Only the first row of each block is given code here, so the check on the other block can
    // tell kept code from dropped code.
    for (CContactMemZone* r : {top, other}) {
        r->GetCode()->Add(1);
        r->SetStep(0);
    }
    // Index 1 is the lower row of the first block. The call has to find the top row from there,
    // since that is where the block's code and step are held.
    EXPECT_EQ(coupler->SetModifiedLadderBlock(&doc, 1), 0);
    EXPECT_EQ(top->IsModified(), 1);
    EXPECT_EQ(top->GetOccupation(), 0);
    EXPECT_EQ(top->GetStep(), -1);
    EXPECT_EQ(below->IsModified(), 1);
    EXPECT_EQ(other->IsModified(), 0);
    EXPECT_EQ(other->GetCode()->GetSize(), 1);
}

TEST_F(DocumentOperations, CursorMovesToTheEndsOfTheProgram)
{
    for (int i = 0; i < 5; ++i)
        AddRow("[X0] (Y0)");
    // The content is 1000 high and the window 300, so the lowest scroll position is 1000 - 300 =
    // 700.
    view.SetSizes(CSize(800, 1000), CRect(0, 0, 800, 300));
    view.SetScrollPos(SB_VERT, 100);
    view.m_CursorRow = 2;
    view.m_CursorColumn = 3;

    coupler->MoveCursorToEnd(&view);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 700);
    ASSERT_EQ(view.moves.size(), 1u);
    // Scrolling from 100 to 700 covers 600, and 600 / 45 gives 13 whole rows. The 3 is the column
    // the cursor had before the jump, so the move is recorded before the cursor is set to its
    // final place.
    EXPECT_EQ(view.moves[0], std::make_pair(3, 600 / 45));
    EXPECT_EQ(view.m_CursorRow, 4);
    // The drag anchor follows the cursor in all three calls; if it stayed behind, a selection
    // would stretch from the old row.
    EXPECT_EQ(view.m_DragAnchorRow, 4);
    EXPECT_EQ(view.m_CursorColumn, 12);

    coupler->MoveCursorToOrigin(&view);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(view.m_CursorRow, 0);
    EXPECT_EQ(view.m_CursorColumn, 1);
    EXPECT_EQ(view.m_DragAnchorRow, 0);

    view.m_CursorRow = 3;
    coupler->MoveScrollbarWithCursor(&view);
    // Here the scrolling is left to the view, which is only told the cursor's row.
    EXPECT_EQ(view.scrolledTo, 3);
    EXPECT_EQ(view.m_DragAnchorRow, 3);
    // One repaint for each of the three calls.
    EXPECT_EQ(view.invalidated, 3);
}

TEST(IsCoveredByOtherWindow, VisibleSiblingsAboveThatTouchCover)
{
    CTCoupler coupler;
    {
        // The coupler receives nothing but a window handle, so each tree gets a scope of its own
        // and is gone before the next is built.
        krtest::FakeWindowTree tree;
        HWND frame = tree.Add(tree.Desktop(), CRect(0, 0, 1000, 800), false);
        tree.Add(frame, CRect(0, 0, 1000, 800), true, false); // hidden, on top
        HWND toolbox = tree.Add(frame, CRect(0, 0, 100, 800), true);
        // Siblings added earlier lie higher. The toolbox ends at 100 and the ladder starts at 101,
        // so they do not touch, and the hidden window above both is ignored although it spans the
        // whole frame.
        HWND ladder = tree.Add(frame, CRect(101, 0, 1000, 800), true);
        EXPECT_EQ(coupler.IsCoveredByOtherWindow(ladder), 0);
        EXPECT_EQ(coupler.IsCoveredByOtherWindow(toolbox), 0);
        EXPECT_EQ(coupler.IsCoveredByOtherWindow(nullptr), 0);
    }
    {
        krtest::FakeWindowTree tree;
        HWND frame = tree.Add(tree.Desktop(), CRect(0, 0, 1000, 800), false);
        tree.Add(frame, CRect(0, 0, 100, 800), true);
        // Moving the left edge from 101 to 100 is the only change that matters, and it turns the
        // result to 1. An ordinary rectangle intersection would be empty here, so it cannot
        // replace the check.
        HWND ladder = tree.Add(frame, CRect(100, 0, 1000, 800), true);
        // Sharing an edge is enough.
        EXPECT_EQ(coupler.IsCoveredByOtherWindow(ladder), 1);
    }
}

TEST(IsCoveredByOtherWindow, ChildWindowsAreCoveredByWindowsAboveTheirParents)
{
    krtest::FakeWindowTree tree;
    CTCoupler coupler;
    // Added first, so it lies above the frame. It overlaps the view, whose area runs from 10 to
    // 100, but ends at 150, well above the status window at 400.
    HWND dialog = tree.Add(tree.Desktop(), CRect(50, 50, 150, 150), false);
    HWND frame = tree.Add(tree.Desktop(), CRect(0, 0, 500, 500), false);
    HWND view = tree.Add(frame, CRect(10, 10, 100, 100), true);
    HWND status = tree.Add(frame, CRect(10, 400, 500, 500), true);
    EXPECT_EQ(coupler.IsCoveredByOtherWindow(view), 1);
    EXPECT_EQ(coupler.IsCoveredByOtherWindow(status), 0);
    EXPECT_EQ(coupler.IsCoveredByOtherWindow(dialog), 0);
    // From the desktop the walk starts at the lowest top-level window.
    EXPECT_EQ(coupler.IsCoveredByOtherWindow(tree.Desktop()), 1);
}

// Invalidations of the main window.
class MainWindow : public CWnd {
public:
    void Invalidate(BOOL) override { ++invalidated; }
    int invalidated = 0;
};

TEST(NotifyWorkingContent, OpensTheLinkOnlyWhenClosedAndClosesWhatItOpened)
{
    krtest::TestApp app;
    MainWindow frame;
    app.m_pMainWnd = &frame;
    krtest::ScriptedMessageBox boxes;
    // This object and the coupler's CCustomDLL load the same library, so the state seen here is
    // the one the coupler's calls change.
    MiniPlugin plugin(KR_MINI_PLUGIN);
    ASSERT_NE(plugin.state, nullptr);
    CTCoupler coupler;
    coupler.SetCustomDLL(new CCustomDLL(KR_MINI_PLUGIN));

    // The link starts out closed, so a single notice opens it, sends the content and closes it
    // again, and success repaints the main window once.
    EXPECT_EQ(coupler.NotifyWorkingContent(2), 0);
    EXPECT_EQ(plugin.state->notifiedContent, 2);
    EXPECT_EQ(plugin.state->opens, 1);
    EXPECT_EQ(plugin.state->closes, 1);
    EXPECT_EQ(frame.invalidated, 1);

    // An open link stays open; a refused notice leaves the window alone.
    plugin.state->linkOpen = 1;
    plugin.state->notifyResult = -2;
    EXPECT_EQ(coupler.NotifyWorkingContent(0), -2);
    EXPECT_EQ(plugin.state->notifiedContent, 0);
    EXPECT_EQ(plugin.state->opens, 1);
    EXPECT_EQ(plugin.state->closes, 1);
    EXPECT_EQ(frame.invalidated, 1);
    EXPECT_EQ(boxes.Count(), 0u);

    // A link that does not open is reported with its own message.
    plugin.state->linkOpen = 0;
    plugin.state->openResult = -4;
    // A marker that no call here sends: if it is still -1 afterwards, the notice was never
    // attempted.
    plugin.state->notifiedContent = -1;
    boxes.Expect(IDOK);
    EXPECT_EQ(coupler.NotifyWorkingContent(2), -4);
    EXPECT_EQ(plugin.state->notifiedContent, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().type, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_NE(boxes.Last().text.find("QVD"), std::string::npos);
    // Nothing was opened, so nothing is closed and the count remains 1.
    EXPECT_EQ(plugin.state->closes, 1);
}

TEST(IsDevice, UpperCasesInPlace)
{
    CTCoupler coupler;
    CString text = "d100";
    // The caller's own string is rewritten, so anyone who needs the original spelling must copy it
    // first. The result is 0 for this text and for an empty one.
    EXPECT_EQ(coupler.IsDevice(text), 0);
    EXPECT_EQ(text, "D100");
    CString empty;
    EXPECT_EQ(coupler.IsDevice(empty), 0);
}

} // namespace

} // namespace document_operations_test
