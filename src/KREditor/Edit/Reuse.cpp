// Reuse edit: the ladder block at the cursor copied below itself, then the
// entry of each of the copy's elements in turn, so that a similar network
// is made by changing only its operands.
#include <algorithm>

#include "EditInternal.h"
#include "EditTextIds.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"
#include "UndoScope.h"

namespace {

constexpr const char* kTag = "EDR_Reuse";

constexpr int kInputModePane = 0xE704;

} // namespace

void CTCoupler::Ryuyou(CKRMXView* view, CKRMXDoc* doc)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    auto* app = GetKRMXApp();
    if (!app || !view || !doc || doc->IsEditLocked())
        return;
    DrawSearchOrder(view, 0);
    view->Invalidate(TRUE);
    SearchResultClear(doc, view);
    const int R = view->m_CursorRow;
    int a = R;
    int b = R;
    if (R < 0 || R >= GetContactMemZoneSize(doc) - 1 || AnalyzeLadderBlock(doc, a, b, 0) != 0 ||
        b >= GetContactMemZoneSize(doc) - 1) {
        kr::edit::ShowMessage(1100, MB_ICONSTOP);
        return;
    }
    const int count = b - a + 1;
    const int at = b + 1;
    {
        CUndoScope undo(doc, this);
        if (!undo)
            return;
        undo->SetLineInsert(doc, view, at, at + count - 1);
        doc->SetModifiedFlag(1);
        CContactMemZoneArray* rows = GetContactMemZoneArray(doc);
        for (int k = 0; k < count; ++k) {
            CContactMemZone* copy = GetContactMemZone(doc, a + k)->DupContactMemZone(-1);
            if (k == 0)
                copy->SetKeyString(CString());
            copy->SetModified(1);
            copy->SetDocument(doc);
            // A calculation number names one cell only: the copy draws its own.
            for (CContact* cell : *copy)
                if (cell->GetLadderSymbol() == SymbolOutBox)
                    kr::edit::DrawCalcNumber(doc, cell);
            rows->InsertAt(at + k, copy);
        }
        undo.Commit();
    }
    RecalcTopPosition(view);
    view->m_CursorRow = at;
    view->m_CursorColumn = 1;
    view->Invalidate(TRUE);
    view->m_KeyState = 0;
    if (!app->m_pMainWnd)
        return;

    kr::CResourceModuleGuard resources(kr::kEditorModule);
    const int savedMode = app->m_InsertMode;
    app->m_InsertMode = 0;
    app->SetStatusBarText(kInputModePane, LoadStr(kReuseStatus));
    view->m_Reuse = 1;
    // The copy's extent is found again after each entry: an entry may add
    // rows to it (an output moved to a new row, a compare aligned).
    auto copyRows = [&] {
        int first = at;
        int last = at;
        return AnalyzeLadderBlock(doc, first, last, 0) == 0 && first == at ? last - at + 1 : count;
    };
    const int columns = GetColumns(doc);
    int rowsInCopy = copyRows();
    bool walking = true;
    for (int k = 0; walking && k < rowsInCopy; ++k) {
        for (int x = 1; x <= columns; ++x) {
            CContact* cell = GetContact(doc, at + k, x);
            if (!cell) {
                walking = false;
                break;
            }
            if (cell->GetOperand().IsEmpty() || cell->GetLadderSymbol() == SymbolOneCell)
                continue;
            view->m_CursorRow = at + k;
            view->m_CursorColumn = x;
            view->Invalidate(TRUE);
            // One entry per element: its further cells are passed over.
            while (x < columns && GetContact(doc, at + k, x + 1) && GetContact(doc, at + k, x + 1)->IsContinueToLeft())
                ++x;
            InputLadder(0, doc, view, 10);
            app->SetStatusBarText(kInputModePane, LoadStr(kReuseStatus));
            rowsInCopy = copyRows();
        }
    }
    view->m_CursorRow = at + rowsInCopy;
    view->m_CursorColumn = 1;
    app->m_InsertMode = savedMode;
    view->m_Reuse = 0;
    app->SetStatusBarText(kInputModePane, LoadStr(app->m_InsertMode == 1 ? kInsertStatus : kOverwriteStatus));
    view->m_StatusRefresh = 1;
    view->Invalidate(TRUE);
}
