// The run that the replace dialogs share: its undo record, its questions,
// its changes and its end.
#include "ReplaceRun.h"

#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Edit/UndoScope.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace kr::replace {

namespace {

constexpr const char* kTag = "EDR_ReplaceRun";
// Stands in for the capacity when the caller gives no binding.
constexpr int kDefaultCapacity = 65535;

} // namespace

// The icon follows from the message id, so callers pass buttons only. Ids not listed here get the
// stop icon.
int ShowReplaceMessage(UINT id, UINT buttons, CCustomDLL* binding)
{
    kr::CResourceModuleGuard resources(kr::kEditorModule);
    UINT icon = MB_ICONSTOP;
    if (id == kAskEach || id == kAskStart || id == kDownloadPending)
        icon = MB_ICONQUESTION;
    else if (id == kReplaced)
        icon = MB_ICONINFORMATION;
    else if (id == kPastCapacity)
        icon = MB_ICONEXCLAMATION;
    if (id != kPastCapacity)
        return AfxMessageBox(id, buttons | icon);
    // The steps a program may use.
    const int capacity = binding ? binding->GetProgramCapacity() : kDefaultCapacity;
    CString text;
    // The string receives two ints, 0 and the capacity, so its text must take both in this order.
    text.Format(kr::EditorString(id).GetString(), 0, capacity);
    return ShowReplaceText(id, text, buttons | icon);
}

int ShowReplaceText(UINT id, const CString& text, UINT type)
{
    kr::CResourceModuleGuard resources(kr::kEditorModule);
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text = text;
    request.caption = kr::GetAppName();
    request.type = type;
    return kr::ShowMessageBoxOnUiThread(request);
}

CellPlace ElementPlace(CKRMXView* view, int column, int row)
{
    CellPlace place;
    if (!view)
        return place;
    // The scroll positions are taken off to turn program coordinates into client ones. A null view
    // has already returned a place of zeros.
    const int x = view->GetScrollPos(SB_HORZ);
    const int y = view->GetScrollPos(SB_VERT);
    place.left = column * view->GetColumnWidth() - x;
    // Heights of the statements above a row: bounded by the program, never
    // a reason to add a statement below the last one.
    place.top = view->GetStatementsHeight(row) - y;
    place.bottom = view->GetStatementsHeight(row + 1) - y;
    // Without a statement below, both heights can be equal; the line height then keeps the cell
    // from being empty.
    if (place.bottom <= place.top)
        place.bottom = place.top + view->GetLineHeight(0);
    return place;
}

// With a row from 900 to 950, a dialog 300 high and a screen of 1000, the bottom would be 1250, so
// the dialog goes above the row, from 600 to 900.
CRect PlaceBeside(const CellPlace& cell, CSize dialog, CSize screen)
{
    CRect r(cell.left, cell.bottom, cell.left + dialog.cx, cell.bottom + dialog.cy);
    if (r.left < 0) {
        r.left = 0;
        r.right = dialog.cx;
    }
    if (r.right > screen.cx) {
        r.right = screen.cx;
        r.left = screen.cx - dialog.cx;
    }
    if (r.bottom > screen.cy) {
        r.bottom = cell.top;
        r.top = r.bottom - dialog.cy;
        // Still true when the row itself starts below the screen; the dialog is then set against
        // the bottom edge.
        if (r.bottom > screen.cy) {
            r.bottom = screen.cy;
            r.top = screen.cy - dialog.cy;
        }
    }
    return r;
}

// ---- the questions -----------------------------------------------------------------------

int CMessageBoxConfirm::Confirm(CKRMXView* view, int column, int row, bool beside)
{
    if (beside)
        MoveBeside(view, ElementPlace(view, column, row));
    // The run has just moved the cursor, so the view is redrawn to show the element the question
    // is about.
    view->Invalidate();
    return ShowReplaceMessage(kAskEach, MB_YESNOCANCEL);
}

int CMessageBoxConfirm::Refused(CKRMXView* view, UINT id, int, int)
{
    view->Invalidate();
    return ShowReplaceMessage(id, MB_OKCANCEL);
}

// ---- the run ---------------------------------------------------------------------------------

CReplaceRun::CReplaceRun(CKRMXView* view, IReplaceConfirm& confirm) : m_view(view), m_confirm(confirm)
{
    KR_TRACE(kTag);
    m_doc = view ? view->GetDocument() : nullptr;
    m_coupler = m_doc ? m_doc->GetCoupler() : nullptr;
    // Leaving here keeps m_undo null, which is what makes IsReady false.
    if (!m_doc || !m_coupler || !m_coupler->GetCustomDLL())
        return;
    // The record is made before any element changes, so that it holds the program as it was.
    m_undo = std::make_unique<CUndoScope>(m_doc, m_coupler);
    if (*m_undo)
        (*m_undo)->SetReplacingLadder(m_view);
}

// Defined here because the header only declares CUndoScope, and unique_ptr needs the full type to
// delete it.
CReplaceRun::~CReplaceRun() = default;

bool CReplaceRun::IsReady() const { return m_undo && *m_undo; }

// Follows the coupler without a test: call it only when IsReady is true.
CCustomDLL& CReplaceRun::Binding() const { return *m_coupler->GetCustomDLL(); }

void CReplaceRun::PutCursor(int column, int row)
{
    m_view->m_CursorColumn = column;
    m_view->m_CursorRow = row;
    m_coupler->MoveScrollbarWithCursor(m_view);
}

bool CReplaceRun::Ask(int column, int row, bool beside)
{
    PutCursor(column, row);
    const int answer = m_confirm.Confirm(m_view, column, row, beside);
    // No and Cancel both return false, so a loop over elements must also look at Cancelled() to
    // know that it has to stop.
    if (answer == IDCANCEL)
        m_cancelled = true;
    return answer == IDYES;
}

void CReplaceRun::Refuse(UINT id, int column, int row)
{
    PutCursor(column, row);
    if (m_confirm.Refused(m_view, id, column, row) == IDCANCEL)
        m_cancelled = true;
}

void CReplaceRun::Changed(int row)
{
    // Marks the block that holds the row for the conversion in Finish.
    m_coupler->SetModifiedLadderBlock(m_doc, row);
    // A row whose block cannot be told apart is converted all the same.
    if (row >= 0 && row < m_doc->GetContactMemZoneSize())
        m_doc->m_pContactMemZoneArray->GetAt(row)->SetModified(1);
    // Finish keeps the undo record only when this is set.
    m_changed = true;
}

void CReplaceRun::SetOperand(CContact* element, int row, const CString& operand)
{
    element->SetOperand(operand);
    Changed(row);
}

void CReplaceRun::SetSymbol(CContact* element, int row, LadderSymbol symbol)
{
    element->SetLadderSymbol(symbol);
    Changed(row);
}

bool CReplaceRun::InstructionAccepts(int column, int row, const CString& operand)
{
    // The cursor fields are set directly and not through PutCursor, so the trial does not scroll
    // the view.
    const int savedColumn = m_view->m_CursorColumn;
    const int savedRow = m_view->m_CursorRow;
    m_view->m_CursorColumn = column;
    m_view->m_CursorRow = row;
    const bool accepted = m_coupler->CheckInstructionPropriety(m_view, operand) != 0;
    m_view->m_CursorColumn = savedColumn;
    m_view->m_CursorRow = savedRow;
    return accepted;
}

void CReplaceRun::SetComment(const CString& device, const CString& comment)
{
    if (!IsReady())
        return;
    // A comment that stays the same leaves no entry in the record.
    const CString before = m_coupler->GetComment(device, 1);
    if (before == comment)
        return;
    // The first comment a device had is the one Undo gives back.
    CUndoBuffer* record = m_undo->Get();
    // The insert succeeds only the first time. If a device goes from "A" to "B" and then to "C",
    // the record keeps "A". The two arrays run in parallel, so both must grow together.
    if (m_commented.insert(device.Std()).second) {
        record->m_CommentOperands.Add(device);
        record->m_CommentsBefore.Add(before);
    }
    m_coupler->SetComment(device, comment, 1);
}

void CReplaceRun::Finish()
{
    KR_TRACE(kTag);
    if (!IsReady())
        return;
    // A cancelled run shows no summary and converts nothing here.
    if (!m_cancelled) {
        m_view->Invalidate();
        if (m_found) {
            ShowReplaceMessage(kReplaced);
            // The conversion tells of the program's size itself.
            m_coupler->ConvertLadder(m_view);
            m_doc->UpdateAllViews(nullptr, CKRMXDoc::HintProgram);
        } else {
            ShowReplaceMessage(kNothingReplaced);
        }
    }
    // Also reached after Cancel: elements changed before it stay changed, and the commit lets Undo
    // take them back.
    if (m_changed) {
        m_doc->SetModifiedFlag(TRUE);
        m_undo->Commit();
    }
    // Ends the scope, and with it the record if nothing was committed. IsReady is false from here
    // on, so a second Finish does nothing.
    m_undo.reset();
}

} // namespace kr::replace
