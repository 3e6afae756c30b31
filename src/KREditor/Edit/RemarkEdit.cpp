// The rules of the remark dialog.
#include "RemarkEdit.h"

#include "EditInternal.h"
#include "EditTextIds.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Edit/UndoScope.h"
#include "KREditor/Model/Contact.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Ui/EditorUi.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "EDR_Remark";

} // namespace

bool CRemarkEdit::CarriesRemark(const CContact* cell)
{
    // RemarkCell returns null when there is no document, row or cell, and Prepare passes that
    // straight in, so null has to count as no output.
    if (!cell)
        return false;
    switch (cell->GetLadderSymbol()) {
    case SymbolOut:
    case SymbolOutH:
    case SymbolOutHS:
    case SymbolOneCell:
    case SymbolBoxLast:
    case SymbolOutBoxLast: return true;
    default: return false;
    }
}

namespace {

// Cell index of a statement, counted from 0 (the document's own accessor
// counts from 1).
CContact* StatementCellAt(CKRMXDoc* doc, int row, int index)
{
    // The index is checked against the statement's own size as well, so a statement with fewer
    // cells than the ladder has columns gives null instead of a read past its end.
    if (!doc || row < 0 || row >= doc->GetContactMemZoneSize() || index < 0)
        return nullptr;
    CContactMemZone* statement = doc->GetContactMemZone(row);
    return index < statement->GetSize() ? statement->GetAt(index) : nullptr;
}

} // namespace

CContact* CRemarkEdit::RemarkCell() const
{
    // With 12 columns this asks for index 11, the last one counted from 0. The cell is looked up
    // afresh at each call, so callers must still test for null.
    return m_pDoc ? StatementCellAt(m_pDoc, m_nRow, m_pDoc->GetColumns() - 1) : nullptr;
}

// Fills the copy the dialog works on: the remark, the output text and the limit. A false return
// may leave the document and row already set, so the other methods are for use only after true.
bool CRemarkEdit::Prepare(CKRMXView* view)
{
    KR_TRACE(kTag);
    m_pDoc = view ? view->GetDocument() : nullptr;
    m_pCoupler = m_pDoc ? m_pDoc->GetCoupler() : nullptr;
    // A remark is part of the program: it cannot change under a monitor or
    // on a protected program, whose undo would be refused as well.
    if (!m_pCoupler || m_pDoc->IsEditLocked())
        return false;
    const int row = view->m_CursorRow;
    const int columns = m_pDoc->GetColumns();
    if (row < 0 || row >= m_pDoc->GetContactMemZoneSize() || columns < 2)
        return false;
    m_pView = view;
    m_nRow = row;
    // RemarkCell reads m_nRow, so the row has to be stored before this test. Passing it also
    // proves the cell exists, which the GetNote call further down relies on.
    if (!CarriesRemark(RemarkCell()))
        return false;
    m_pCoupler->DrawSearchOrder(view, 0);

    m_strOutput.Empty();
    // Walks left from the last column past the cells that continue to the left, so an output
    // several cells wide is named by the cell where it begins. A missing cell ends the walk with
    // the output text empty.
    for (int column = columns - 1; column >= 1; --column) {
        const CContact* cell = StatementCellAt(m_pDoc, row, column);
        if (cell && cell->IsContinueToLeft())
            continue;
        if (cell) {
            const int symbol = cell->GetLadderSymbol();
            m_strOutput = symbol == SymbolOut || symbol == SymbolOutH || symbol == SymbolOutHS ? CString("OUT")
                                                                                               : cell->GetOperand();
        }
        break;
    }
    m_strRemark = RemarkCell()->GetNote();

    // Every entry starts at -1, so without a binding the limit reads as not given. Only the fourth
    // value is used here, and zero or less counts as none too.
    int limits[4] = {-1, -1, -1, -1};
    if (CCustomDLL* binding = m_pCoupler->GetCustomDLL())
        binding->GetCommentStringLimit(&limits[0], &limits[1], &limits[2], &limits[3]);
    m_nLimit = limits[3] > 0 ? limits[3] : -1;
    view->Invalidate();
    return true;
}

int CRemarkEdit::Limit() const
{
    // The note field caps whatever was chosen: a plug-in limit of 20 stays 20, one of 64 becomes
    // 31, and with none the default of 32 also becomes 31.
    const int limit = m_nLimit > 0 ? m_nLimit : kDefaultLimit;
    return limit < kNoteBytes ? limit : kNoteBytes;
}

// The tests run from the cheapest to the plug-in's own judgement, and the first refusal ends them.
// Finish repeats none of these tests, so text has to pass here before it is stored.
bool CRemarkEdit::Check(const CString& text)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CContact* cell = RemarkCell();
    if (!cell)
        return false;
    if (text.GetLength() > Limit()) {
        CString message;
        message.Format(kr::EditorString(kTooLong).GetString(), Limit());
        AfxMessageBox(message.GetString(), MB_ICONERROR);
        return false;
    }
    CCustomDLL* binding = m_pCoupler->GetCustomDLL();
    // Only a remark added to a statement without one raises the count. Changing or removing an
    // existing remark is therefore still possible when the program is at its limit.
    if (binding && !text.IsEmpty() && cell->GetNote().IsEmpty()) {
        int inlineLimit = -1;
        int remarkLimit = -1;
        binding->GetCommentNumLimit(&inlineLimit, &remarkLimit);
        if (remarkLimit != -1) {
            int remarks = 0;
            const int columns = m_pDoc->GetColumns();
            for (int row = 0; row < m_pDoc->GetContactMemZoneSize(); ++row)
                if (const CContact* last = StatementCellAt(m_pDoc, row, columns - 1);
                    last && !last->GetNote().IsEmpty())
                    ++remarks;
            // The count does not include the new remark, so reaching the limit already refuses:
            // with a limit of 50, 49 existing remarks let one more in and 50 do not.
            if (remarks >= remarkLimit) {
                kr::edit::ShowMessage(kTooManyRemarks, MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
        }
    }
    if (binding) {
        // The plug-in judges the program as it would be; whatever it says,
        // the remark before stays until the edit is stored.
        const CString kept = cell->GetNote();
        cell->SetNote(text);
        const BOOL accepted = binding->CheckInputComment(m_pDoc);
        // Must run before either return below, as a refused text would otherwise stay in the
        // program without an undo record.
        cell->SetNote(kept);
        if (!accepted) {
            kr::edit::ShowMessage(kRefused, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    return true;
}

bool CRemarkEdit::ConfirmDelete()
{
    using namespace kr::edit::ids;

    return kr::edit::ShowMessage(kDeleteQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CRemarkEdit::ConfirmDiscard()
{
    using namespace kr::edit::ids;

    return kr::edit::ShowMessage(kDiscardQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CRemarkEdit::Finish(const CString& text)
{
    KR_TRACE(kTag);
    CContact* cell = RemarkCell();
    // Leaving before the undo scope opens keeps an unchanged remark from adding a record or
    // marking the document as modified.
    if (!cell || cell->GetNote() == text)
        return;
    CUndoScope undo(m_pDoc, m_pCoupler);
    if (!undo)
        return;
    // The record takes the statement first: undo brings back the remark it had.
    m_pCoupler->AddLadderBlockToUndoBuffer(m_pView, 0);
    cell->SetNote(text);
    // EditRemark passes this very member as the text, so it may be assigned to itself here; the
    // note has already been set by then.
    m_strRemark = text;
    m_pDoc->SetModifiedFlag(TRUE);
    // Comes last, once the note and the modified flag are both set, so the scope is committed only
    // for a finished change.
    undo.Commit();
}

namespace kr::edit {

void EditRemark(CKRMXView* view)
{
    KR_TRACE(kTag);
    CRemarkEdit model;
    // A null view fails here too, which is why the redraw at the end can use the view without a
    // test.
    if (!model.Prepare(view))
        return;
    if (kr::GetEditorUi().RunRemark(model) == IDOK)
        model.Finish(model.m_strRemark);
    view->Invalidate();
}

void Option(CKRMXView* view)
{
    if (view && kr::GetEditorUi().RunOptions(view) == IDOK)
        view->Invalidate(TRUE);
}

} // namespace kr::edit
