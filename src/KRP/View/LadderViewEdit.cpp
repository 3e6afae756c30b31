// The view's edit commands: copy, cut and paste through the editor and the
// clipboard, undo of the newest record and select all.
#include <algorithm>

#include "Interface/KRMXApp.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Edit/ClipboardBlock.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/ViewHost.h"
#include "LadderView.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "KRP_ViewEdit";

} // namespace

// The common condition of the edit commands below. It also proves that m_pDoc is set, so update
// handlers may use the document once this has returned true.
bool CKRMXMainView::IsEditAvailable() const { return m_pWindow && m_ViewMode == 0 && m_pDoc && !m_pDoc->m_Monitoring; }

void CKRMXMainView::OnEditCopy()
{
    KR_TRACE(kTag);
    // The second argument selects the work CutBuffer does: 1 copies, 2 cuts, 3 pastes.
    if (CEditorObject* coupler = Coupler())
        coupler->CutBuffer(this, 1);
    // The selection itself stays active. Without the select-all mark, though, Copy and Cut are
    // disabled again while the cursor is in column 0.
    m_SelectAll = 0;
}

void CKRMXMainView::OnEditCut()
{
    KR_TRACE(kTag);
    if (CEditorObject* coupler = Coupler())
        coupler->CutBuffer(this, 2);
    // The selection is reset only after the call, since the editor is handed this view and the
    // cells it marks may be gone afterwards.
    m_SelectStartColumn = m_SelectStartRow = 0;
    m_SelectEndColumn = m_SelectEndRow = 0;
    m_SelectActive = 0;
    m_SelectAll = 0;
    RefreshStatusBar();
}

void CKRMXMainView::OnEditPaste()
{
    KR_TRACE(kTag);
    CKRMXApp* app = App();
    CEditorObject* coupler = Coupler();
    if (!app || !coupler)
        return;
    // A damaged block is refused with its message; pasting what the buffer
    // held before would surprise the user more than pasting nothing.
    if (kr::edit::TakeFromClipboard(app->m_CutBuffer) < 0)
        return;
    // The paste comes after the clipboard has been taken into m_CutBuffer, so a block copied
    // elsewhere can be inserted too.
    coupler->CutBuffer(this, 3);
    RefreshStatusBar();
}

void CKRMXMainView::OnEditUndo()
{
    KR_TRACE(kTag);
    if (m_pDoc)
        m_pDoc->UndoLastEdit(this);
}

// Only a change of the program matters here; other hints leave the view as it is.
void CKRMXMainView::OnUpdate(CView*, int hint)
{
    if (hint & CKRMXDoc::HintProgram) {
        // The search order lists statements the change may have replaced.
        if (CEditorObject* coupler = Coupler())
            coupler->DrawSearchOrder(this, 0);
        RecalcTopPositions();
        ResetViewSize();
        Invalidate(TRUE);
    }
}

void CKRMXMainView::OnEditSelectAll()
{
    KR_TRACE(kTag);
    if (CEditorObject* coupler = Coupler())
        coupler->DrawSearchOrder(this, 0);
    const int n = GetContactMemZoneSize();
    // A single statement is the end statement alone, which leaves nothing to select.
    if (n <= 1)
        return;
    m_SelectActive = 1;
    m_SelectAll = 1;
    m_SelectStartColumn = 0;
    m_SelectStartRow = 0;
    // The statement at the end of the program is not part of it.
    m_SelectEndColumn = Columns();
    // With 10 statements the rows 0 to 8 are selected and row 9, the end, is left out.
    m_SelectEndRow = n - 2;
    m_DragAnchorColumn = 0;
    m_DragAnchorRow = 0;
    RecalcTopPositions();
    Invalidate(TRUE);
}

void CKRMXMainView::ToggleCommentEntryMode(int mode)
{
    KR_TRACE(kTag);
    CKRMXApp* app = App();
    IViewHost* host = Host();
    // The mode is used as an index into both tables below, so the range check has to come first.
    if (!app || !host || mode < 0 || mode > 2)
        return;
    const bool on = !host->IsCommentEntryMode(mode);
    host->SelectCommentEntryMode(mode, on);
    // Comments are entered where they can be seen: their display comes on
    // with the mode (the display commands toggle it).
    static constexpr UINT kShowCommand[3] = {2041, 2043, 2042};
    // Same order as kShowCommand: each entry must be the flag that the command at its index
    // toggles.
    const int shown[3] = {app->m_DisplayComment, app->m_DispRemark, app->m_LineComment};
    CPlugIn* plugIn = m_pDoc ? m_pDoc->GetPlugIn() : nullptr;
    // The command toggles, so it is sent only while the display is off; otherwise it would hide
    // the comments. Leaving the mode doesn't switch the display off.
    if (on && shown[mode] == 0 && plugIn)
        plugIn->InvokeMenuCommand(static_cast<int>(kShowCommand[mode]), m_pDoc, this, nullptr, &app->m_NodeData);
    Invalidate(TRUE);
}

void CKRMXMainView::BuildEditCommands()
{
    // Column 0 is the margin and holds no cell to copy. There the commands need a selection made
    // by Select All.
    auto copyEnabled = [this] { return IsEditAvailable() && (m_CursorColumn != 0 || (m_SelectActive && m_SelectAll)); };
    m_commands.On(
        ID_EDIT_COPY, [this] { OnEditCopy(); }, [copyEnabled](CCmdUI& ui) { ui.Enable(copyEnabled()); });
    m_commands.On(
        ID_EDIT_CUT, [this] { OnEditCut(); },
        [this, copyEnabled](CCmdUI& ui) { ui.Enable(copyEnabled() && GetLadderViewKind() == 0); });
    m_commands.On(
        ID_EDIT_PASTE, [this] { OnEditPaste(); },
        [this](CCmdUI& ui) {
            int empty = 0;
            int elements = 0;
            kr::edit::PeekClipboard(empty, elements);
            // A single element needs a cell to go into, so it can't be pasted with the cursor in
            // column 0; a larger block can.
            ui.Enable(IsEditAvailable() && GetLadderViewKind() == 0 && empty == 0 &&
                      !(elements == 1 && m_CursorColumn == 0));
        });
    m_commands.On(
        ID_EDIT_UNDO, [this] { OnEditUndo(); },
        [this](CCmdUI& ui) {
            ui.Enable(IsEditAvailable() && GetLadderViewKind() == 0 && !m_pDoc->m_UndoBuffers.IsEmpty());
        });
    m_commands.On(
        ID_EDIT_SELECT_ALL, [this] { OnEditSelectAll(); }, [this](CCmdUI& ui) { ui.Enable(IsEditAvailable()); });
    // The position in this table is the mode number passed to ToggleCommentEntryMode, so the order
    // must match the tables there.
    const UINT modes[3] = {kDeviceCommentModeCommand, kNoteModeCommand, kStatementCommentModeCommand};
    for (int mode = 0; mode < 3; ++mode)
        m_commands.On(
            modes[mode], [this, mode] { ToggleCommentEntryMode(mode); },
            [this, mode](CCmdUI& ui) {
                IViewHost* host = Host();
                ui.Enable(IsEditAvailable() && IsFrameVisible());
                ui.SetCheck(host && host->IsCommentEntryMode(mode) ? 1 : 0);
            });
}
