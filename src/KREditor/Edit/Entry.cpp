// Element entry at the cursor: where entry may start, the dialogs it opens,
// and the small questions placement and comment entry share.
#include <algorithm>

#include "EditInternal.h"
#include "Interface/DownloadInfo.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Ui/EditorUi.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

// Guards and starts element and comment entry at the cursor, leaving the dialogs themselves to the
// editor's user interface object. Ladder entry checks the lock and the row, prepares the initial
// text, if need be by reading back the element under the cursor, and then opens the instruction
// dialog. Comment entry first settles which operand is meant and whether it may carry a comment,
// and marks the document modified only when the dialog ends with OK. The remaining functions
// answer questions about rows and blocks or record a block for undo.
constexpr const char* kTag = "EDR_Entry";

// Compares the whole branch value instead of testing a bit, so a cell that carries other bits
// besides the wanted one does not match. Cell 0 is not looked at.
bool HasExactBranch(const CContactMemZone* row, UINT bits)
{
    for (int c = 1; c < row->GetSize(); ++c)
        if (row->GetAt(c)->GetBranch() == bits)
            return true;
    return false;
}

} // namespace

namespace kr::edit {

int ElementStart(const CContactMemZone* row, int x)
{
    // An x outside the row is returned unchanged, because the range is tested before the cell is
    // read. With cells 3 and 4 continuing cell 2, x = 4 gives 2.
    while (x > 0 && x < row->GetSize() && row->GetAt(x)->IsContinueToLeft())
        --x;
    return x;
}

void Stop(UINT id) { ShowMessage(id, MB_ICONSTOP); }

CTCoupler* CouplerOf(CKRMXView* view)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    return doc ? doc->GetCoupler() : nullptr;
}

int ShowMessage(UINT id, UINT type)
{
    // Must stay in scope until the box has closed, so that the id is looked up among the editor
    // module's texts.
    kr::CResourceModuleGuard resources(kr::kEditorModule);
    return AfxMessageBox(id, type);
}

} // namespace kr::edit

// The key selects the initial text: 10 reads back the element under the cursor, 0 starts with an
// empty text, and any other character becomes the first one typed. Returns 2 when entry is
// refused, otherwise the dialog's result.
int CTCoupler::InputLadder(int kind, CKRMXDoc* doc, CKRMXView* view, char key)
{
    KR_TRACE(kTag);
    if (!doc || !view)
        return 2;
    if (doc->IsEditLocked()) {
        // A protected program cannot be typed into; a number typed there
        // is taken as the step to go to.
        if (key >= '0' && key <= '9')
            kr::GetEditorUi().RunStepSearch(view, static_cast<UINT>(key - '0'));
        return 2;
    }
    // Taken over anew at each entry, so a switch between inserting and overwriting counts from the
    // next element on.
    if (auto* app = GetKRMXApp())
        m_InputMode = app->m_InsertMode;
    // A row that starts with this symbol takes no entry at any column, so the test reads column 1
    // and not the cursor's column.
    if (CContact* first = GetContact(static_cast<CView*>(view), view->m_CursorRow, 1);
        first && first->GetLadderSymbol() == SymbolRowContinue)
        return 2;
    CString text;
    // QueryElement may replace kind and move the cursor to the element's first cell; for a symbol
    // without a command, the caller's kind and an empty text go on to the dialog.
    if (key == 10) {
        if (!QueryElement(view, kind, text, view->m_CursorRow, view->m_CursorColumn))
            return 2;
    } else if (key != 0) {
        // A typed character skips the column 0 refusal below, which concerns only entry started
        // without a key.
        text = CString(key, 1);
    } else if (view->m_CursorColumn == 0) {
        kr::edit::ShowMessage(1113, MB_ICONSTOP);
        return 2;
    }
    return kr::GetEditorUi().RunInstructionEntry(doc, view, kind, text);
}

// TRUE when a row joined to this one by vertical lines begins or ends with a continuation mark. A
// row outside the program gives FALSE.
BOOL CTCoupler::IsConnect(CKRMXDoc* doc, int row)
{
    const int n = doc ? GetContactMemZoneSize(doc) : 0;
    if (row < 0 || row >= n)
        return FALSE;
    int top = row;
    // Each row decides whether the one above it belongs too: if row 5 has an upward line and row 4
    // has none, top stops at 4. The downward walk works the same way with downward lines.
    while (top > 0 && HasExactBranch(GetContactMemZone(doc, top), kLineUp))
        --top;
    int bottom = row;
    while (bottom < n - 1 && HasExactBranch(GetContactMemZone(doc, bottom), kLineDown))
        ++bottom;
    for (int r = top; r <= bottom; ++r) {
        const CContactMemZone* statement = GetContactMemZone(doc, r);
        // An empty row has no last cell; its index would be -1.
        if (statement->GetSize() == 0)
            continue;
        if (statement->GetAt(0)->GetLadderSymbol() == SymbolContinueFirst ||
            statement->GetAt(statement->GetSize() - 1)->GetLadderSymbol() == SymbolContinue)
            return TRUE;
    }
    return FALSE;
}

// Tells whether the operand's device may carry a comment, judged by its table entry's flag; no
// comment text is read. An operand that fails analysis or has no table entry counts as FALSE.
BOOL CTCoupler::HasComment(CContact* element)
{
    if (!element)
        return FALSE;
    tagOPERAND_INFO info;
    if (Binding().AnalyseOperand(element->GetOperand(), &info, CString()) != 0 || !info.TableItem)
        return FALSE;
    return info.TableItem->Flag ? TRUE : FALSE;
}

// The given cell is tested as well, not just those after it. A missing row, or a cell past the
// row's end, counts as blank.
BOOL CTCoupler::IsNextOfCursorBlank(CContactMemZone* row, int cell)
{
    if (!row)
        return TRUE;
    for (int c = std::max(cell, 0); c < row->GetSize(); ++c)
        if (row->GetAt(c)->GetLadderSymbol() != SymbolNone)
            return FALSE;
    return TRUE;
}

void CTCoupler::AddLadderBlockToUndoBuffer(CKRMXView* view, int withRowAbove)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || !m_pUndoBuffer)
        return;
    const int row = view->m_CursorRow;
    int first = withRowAbove ? row - 1 : row;
    int last = row;
    AnalyzeLadderBlock(doc, first, last, 0);
    CContactMemZone* statement = GetContactMemZone(static_cast<CView*>(view), row);
    // The row an entry appended above END is an inserted line of the entry's
    // own record; the flag an earlier entry left says nothing about this one.
    const bool appended = m_AppendedLine && m_pUndoBuffer->m_InsertStart >= 0;
    // With an appended row, a block of rows 10 to 12 is recorded as 10 to 11, since row 12 is
    // already in the record as inserted.
    m_pUndoBuffer->SetElementChange(doc, view, 1, first, statement ? statement->GetSize() : 0,
                                    appended ? last - 1 : last);
}

// The document is taken from the view; the first argument is ignored. Apart from the dialog's own
// result, 2 means a refusal and 0 a cell that is missing, of an unsuitable symbol or read-only.
int CTCoupler::InputComment(CKRMXDoc*, CKRMXView* view)
{
    KR_TRACE(kTag);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || doc->IsEditLocked())
        return 2;
    CString operand;
    if (view->m_CursorColumn == 0) {
        CContactMemZone* statement = GetContactMemZone(static_cast<CView*>(view), view->m_CursorRow);
        operand = statement ? statement->GetKeyString() : CString();
        tagOPERAND_INFO info;
        // The key is free to be something other than a device, so it must pass analysis before the
        // dialog opens for it.
        if (operand.IsEmpty() || Binding().AnalyseOperand(operand, &info, CString()) != 0)
            return 2;
    } else {
        CContact* cell = GetContact(static_cast<CView*>(view), view->m_CursorRow, view->m_CursorColumn);
        if (!cell)
            return 0;
        const int symbol = cell->GetLadderSymbol();
        // These symbols have no single device operand that a comment could belong to.
        if (symbol == SymbolNone || symbol == SymbolBox || symbol == SymbolLine || symbol == SymbolCompare)
            return 0;
        if (Binding().IsReadOnly(cell->GetOperand()))
            return 0;
        if (!HasComment(cell))
            return 2;
        operand = cell->GetOperand();
    }
    const int result = kr::GetEditorUi().RunCommentEntry(view, operand);
    if (result == IDOK) {
        doc->SetModifiedFlag(1);
        view->Invalidate(TRUE);
    }
    return result;
}

// Works from the operand's text, so the element need not be in the ladder yet. Returns 0 after OK,
// and -1 when the comment is refused or the dialog is left another way.
int CTCoupler::InputCommentBeforeIns(CKRMXDoc*, CKRMXView* view, CString operand)
{
    KR_TRACE(kTag);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || doc->IsEditLocked())
        return -1;
    // HasComment takes a cell, so the text is wrapped in a temporary one that never enters the
    // document.
    CContact probe;
    probe.SetOperand(operand);
    // A device the plug-in keeps read-only gets no comment here either, as
    // the comment command refuses it.
    if (!HasComment(&probe) || Binding().IsReadOnly(operand))
        return -1;
    if (kr::GetEditorUi().RunCommentEntry(view, operand) != IDOK)
        return -1;
    doc->SetModifiedFlag(1);
    view->Invalidate(TRUE);
    return 0;
}
