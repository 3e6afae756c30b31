// What a key means for the ladder: the function keys by view mode and
// modifier state, the other keys, the arrows that draw lines, the typed
// characters that start element entry, and the double-click while
// monitoring. The view forwards keys here and afterwards moves its cursor.
#include <array>
#include <cctype>

#include "Interface/KeyCodes.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Commands/CommandTable.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Edit/EditInternal.h"
#include "KREditor/Edit/UndoScope.h"
#include "Logger.h"
#include "MessageBox.h"

namespace {

const char* const kTag = "TCoupler";

constexpr UINT kBadPosition = 1100;

struct KeyContext {
    CTCoupler* coupler;
    CKRMXView* view;
    CKRMXDoc* doc;
    int state;
    // Set by Ctrl+Up or Ctrl+Down in the row-header column: the whole-line
    // selection grows by this many rows once the key is handled.
    int extendRows = 0;
};

using KeyFn = int (*)(KeyContext&);

// One cell of a key table. Handled-at-once skips the selection step.
struct KeyAction {
    enum Kind {
        NotHandled,
        Handled,
        HandledAtOnce,
        Command,
        Entry,
        Run
    } kind = NotHandled;
    UINT arg = 0;
    KeyFn fn = nullptr;
};

constexpr KeyAction N{KeyAction::NotHandled};
constexpr KeyAction H{KeyAction::Handled};
constexpr KeyAction Now{KeyAction::HandledAtOnce};
constexpr KeyAction C(UINT id) { return {KeyAction::Command, id}; }
constexpr KeyAction E(UINT kind) { return {KeyAction::Entry, kind}; }
constexpr KeyAction F(KeyFn fn) { return {KeyAction::Run, 0, fn}; }

// Columns: no modifier, Shift, Ctrl, Shift+Ctrl.
using KeyRow = std::array<KeyAction, 4>;

bool Editing(const KeyContext& k) { return k.view->GetViewMode() == 0; }
bool Locked(const KeyContext& k) { return k.doc->IsEditLocked() != 0; }

int Command(KeyContext& k, UINT id)
{
    InvokeMenuCommand(static_cast<int>(id), k.doc, k.view, nullptr, nullptr);
    return 1;
}

// The snapshot End takes before the program is converted.
void RecordWholeProgram(KeyContext& k)
{
    CUndoScope undo(k.doc, k.coupler);
    if (undo && undo->SetReplacingLadder(k.view))
        undo.Commit();
}

int F4Edit(KeyContext& k) { return kr::edit::PrepareConversion(k.coupler, k.view) ? 1 : 0; }

int RisingTriggerKey(KeyContext& k)
{
    k.coupler->RisingTrigger(k.view);
    return 1;
}

int FallingTriggerKey(KeyContext& k)
{
    k.coupler->FallingTrigger(k.view);
    return 1;
}

int MenuKey(KeyContext&)
{
    if (auto* app = GetKRMXApp())
        app->EnterMenuMode();
    return 1;
}

int F8Edit(KeyContext& k)
{
    if (k.view->m_CursorColumn == 0)
        kr::edit::ShowMessage(kBadPosition, MB_ICONERROR);
    else
        k.coupler->InputLadder(2010, k.doc, k.view, 0);
    return 1;
}

const std::array<KeyRow, 12> kEditFunctionKeys = {{
    /* F1  */ {H, H, C(2081), N},
    /* F2  */ {C(2051), C(2023), C(2077), H},
    /* F3  */ {N, N, C(2091), H},
    /* F4  */ {F(F4Edit), C(2024), N, N},
    /* F5  */ {E(2005), E(2006), C(2041), C(2035)},
    /* F6  */ {E(2007), E(2008), N, N},
    /* F7  */ {E(2009), E(2015), C(2042), C(2037)},
    /* F8  */ {F(F8Edit), E(2016), C(2043), C(2039)},
    /* F9  */ {C(3005), C(2035), C(2013), C(2053)},
    /* F10 */ {N, N, C(2080), N},
    /* F11 */ {C(2078), N, N, N},
    /* F12 */ {N, N, N, N},
}};

const std::array<KeyRow, 12> kMonitorFunctionKeys = {{
    /* F1  */ {H, H, H, H},
    /* F2  */ {C(2093), C(2023), N, N},
    /* F3  */ {N, N, N, N},
    /* F4  */ {C(2901), C(2024), C(32942), N},
    /* F5  */ {C(2094), N, C(2041), N},
    /* F6  */ {C(2054), C(2056), N, N},
    /* F7  */ {H, C(2068), F(RisingTriggerKey), N},
    /* F8  */ {H, H, F(FallingTriggerKey), N},
    /* F9  */ {C(2069), C(2070), C(2071), N},
    /* F10 */ {H, H, F(MenuKey), H},
    /* F11 */ {Now, Now, Now, Now},
    /* F12 */ {Now, Now, Now, Now},
}};

int ModifierColumn(int state) { return state >= 0 && state <= 3 ? state : -1; }

int Run(KeyContext& k, const KeyAction& a)
{
    switch (a.kind) {
    case KeyAction::NotHandled: return 0;
    case KeyAction::Handled:
    case KeyAction::HandledAtOnce: return 1;
    case KeyAction::Command: return Command(k, a.arg);
    case KeyAction::Entry: k.coupler->InputLadder(static_cast<int>(a.arg), k.doc, k.view, 0); return 1;
    case KeyAction::Run: return a.fn(k);
    }
    return 0;
}

// ---- the other keys ------------------------------------------------------------

int ReturnKey(KeyContext& k)
{
    if (k.state == 0 && Editing(k))
        k.coupler->InputLadder(0, k.doc, k.view, 10);
    else if (k.state == KEY_SHIFT && !Editing(k))
        k.coupler->OnLButtonDblClk(k.view, MK_SHIFT,
                                   CPoint(k.view->m_CursorColumn * k.view->GetColumnWidth(), k.view->m_CursorRow));
    return 1;
}

int EscapeKey(KeyContext& k)
{
    if (!Editing(k) && k.state == 0) {
        k.view->m_MonitorPause = 1;
        return 1;
    }
    if (k.view->GetLadderViewKind() != 0 && (k.state == 0 || k.state == KEY_SHIFT)) {
        k.coupler->DrawSearchOrder(k.view, 0);
        k.coupler->RecalcTopPosition(k.view);
        k.view->m_FirstLine = k.view->m_CursorRow;
        k.view->SetVScrollToStatement(k.view->m_CursorRow);
        k.view->Invalidate();
    }
    k.coupler->SetTrigger(k.view, 0, CString());
    return 1;
}

int LineCommentShown()
{
    auto* app = GetKRMXApp();
    return app ? app->m_LineComment : 0;
}

int PageKey(KeyContext& k, bool toEnd)
{
    if (k.state != KEY_CTRL && k.state != KEY_SHIFT)
        return 1;
    if (k.view->GetLadderViewKind() == 1)
        k.coupler->DrawSearchOrder(k.view, 0);
    if (toEnd)
        k.coupler->MoveCursorToEnd(k.view);
    else
        k.coupler->MoveCursorToOrigin(k.view);
    if (LineCommentShown())
        k.view->m_FirstLine = k.view->m_CursorRow;
    k.view->OnChangeWindowTop();
    return 1;
}

// Ctrl+Home and Ctrl+End go to the program's first and last statement, as
// in any editor, in monitor mode as well.
int EndKey(KeyContext& k)
{
    if (k.state == KEY_CTRL)
        return PageKey(k, true);
    if (!Editing(k) || Locked(k))
        return 0;
    if (k.state == 0 || k.state == KEY_SHIFT) {
        RecordWholeProgram(k);
        k.coupler->ConvertLadder(k.view);
        k.coupler->RecalcTopPosition(k.view);
    }
    return 1;
}

int HomeKey(KeyContext& k)
{
    if (k.state == KEY_CTRL)
        return PageKey(k, false);
    if (k.state == 0) {
        k.coupler->MoveCursorToOrigin(k.view);
        if (LineCommentShown())
            k.view->m_FirstLine = k.view->m_CursorRow;
    } else if (k.state == KEY_SHIFT) {
        CContactMemZoneArray* own = k.view->GetLadderViewZoneArray();
        if (own && !own->IsEmpty()) {
            k.coupler->DrawSearchOrder(k.view, 1);
            k.view->OnChangeWindowTop();
            k.view->Invalidate();
        }
    }
    return 1;
}

int InsertKey(KeyContext& k)
{
    if (!Editing(k) || k.view->GetLadderViewKind() != 0)
        return 0;
    if (k.state == KEY_SHIFT)
        return Command(k, 2001);
    if (k.state == KEY_CTRL)
        return Command(k, 2027);
    return 1;
}

// A line is drawn in overwrite mode whatever the user chose: the line goes
// over the cell, it never pushes the row to the right.
int PlaceHorizontalLine(KeyContext& k)
{
    auto* app = GetKRMXApp();
    const int chosen = app ? app->m_InsertMode : 0;
    if (k.view->m_CursorColumn >= k.doc->GetColumns() && chosen == 0) {
        kr::edit::ShowMessage(kBadPosition, MB_ICONERROR);
        return 1;
    }
    if (app)
        app->m_InsertMode = 0;
    k.coupler->SetToContactMemZone(k.view, SymbolLine, CString(), 0);
    if (app)
        app->m_InsertMode = chosen;
    return 1;
}

// Ctrl draws a line along the cursor's path, Shift erases one; Ctrl in the
// row-header column grows a whole-line selection instead.
int ArrowKey(KeyContext& k, UINT key)
{
    CKRMXView* v = k.view;
    if (Locked(k) || !Editing(k) || v->GetLadderViewKind() == 1)
        return 0;
    if ((key == VK_LEFT || key == VK_RIGHT) && v->m_CursorRow >= v->GetContactMemZoneSize() - 1)
        return 0;
    const bool draw = k.state == KEY_CTRL;
    if (!draw && k.state != KEY_SHIFT)
        return 1;
    const int column = v->m_CursorColumn;
    switch (key) {
    case VK_UP:
        if (draw && column == 0) {
            k.extendRows = -1;
        } else if (column > 1 && v->m_CursorRow > 0) {
            --v->m_CursorRow;
            if (draw)
                k.coupler->SetToContactMemZone(v, SymbolReserved19, CString(), 1);
            else
                k.coupler->DeleteVerticalLines(v, 1);
            ++v->m_CursorRow;
        }
        break;
    case VK_DOWN:
        if (draw && column == 0) {
            k.extendRows = 1;
        } else if (column > 1) {
            k.coupler->DrawSearchOrder(v, 0);
            if (draw)
                k.coupler->SetToContactMemZone(v, SymbolReserved19, CString(), 0);
            else
                k.coupler->DeleteVerticalLines(v, 1);
        }
        break;
    case VK_RIGHT:
        if (column > 0) {
            if (draw)
                PlaceHorizontalLine(k);
            else
                k.coupler->DeleteHorizontalLines(v, 1);
        }
        break;
    case VK_LEFT:
        if (column > 1) {
            --v->m_CursorColumn;
            if (draw)
                PlaceHorizontalLine(k);
            else
                k.coupler->DeleteHorizontalLines(v, 1);
            ++v->m_CursorColumn;
        }
        break;
    }
    return 1;
}

int BackspaceKey(KeyContext& k)
{
    if (!Editing(k) || k.view->GetLadderViewKind() != 0)
        return 0;
    if (k.state == 0)
        k.coupler->DeleteElement(k.view, VK_BACK);
    return 1;
}

int DeleteKey(KeyContext& k)
{
    CKRMXView* v = k.view;
    if (!Editing(k) || v->GetLadderViewKind() != 0)
        return 0;
    if (k.state == 0) {
        if (!v->m_SelectActive) {
            k.coupler->DeleteElement(v, VK_DELETE);
            return 1;
        }
        if (v->m_SelectAll)
            k.coupler->DeleteLines(v, k.doc);
        else
            k.coupler->DeleteBlock(v);
        k.coupler->RecalcTopPosition(v);
        k.coupler->ClearSelectionFlags(v);
    } else if (k.state == KEY_SHIFT) {
        if (!v->m_SelectAll)
            return Command(k, 2002);
        k.coupler->DeleteLines(v, k.doc);
        k.coupler->ClearSelectionFlags(v);
    }
    return 1;
}

int TabKey(KeyContext& k)
{
    if (k.state == 0)
        k.coupler->MoveCursorToNextSymbol(k.view);
    else if (k.state == KEY_SHIFT)
        k.coupler->MoveCursorToPrevSymbol(k.view);
    return 1;
}

int OtherKey(KeyContext& k, UINT key)
{
    switch (key) {
    case VK_BACK: return BackspaceKey(k);
    case VK_TAB: return TabKey(k);
    case VK_DELETE: return DeleteKey(k);
    case VK_RETURN: return ReturnKey(k);
    case VK_ESCAPE: return EscapeKey(k);
    case VK_PRIOR: return PageKey(k, false);
    case VK_NEXT: return PageKey(k, true);
    case VK_END: return EndKey(k);
    case VK_HOME: return HomeKey(k);
    case VK_INSERT: return InsertKey(k);
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return ArrowKey(k, key);
    default: return 0;
    }
}

// The first Ctrl+Up or Ctrl+Down selects the cursor row's block and keeps
// the cursor where it is; each further one moves the selection's end.
void ExtendWholeLineSelection(CTCoupler* coupler, CKRMXView* view, int delta)
{
    if (!view->m_SelectActive) {
        view->m_SelectActive = 1;
        if (!view->m_SelectAll) {
            delta = 0;
            view->m_SkipVerticalMove = 1;
        }
        view->m_SelectAll = 1;
        view->m_DragAnchorColumn = view->m_SelectStartColumn = view->m_SelectEndColumn = view->m_CursorColumn;
        view->m_DragAnchorRow = view->m_SelectStartRow = view->m_SelectEndRow = view->m_CursorRow;
    }
    coupler->SetEndPoint(view, 0, delta);
    view->Invalidate();
}

// The searches look through converted code: with a statement still
// unconverted they would find what is no longer there.
void SearchCommand(KeyContext& k, UINT id)
{
    if (k.coupler->IsNotConverted(k.view) == 0)
        Command(k, id);
}

// Shift with a letter: true when the letter is taken here and starts no
// element entry.
bool ShiftLetter(KeyContext& k, int upper)
{
    switch (upper) {
    case 'E': return !Editing(k);
    case 'I': return true;
    case 'N': Command(k, 2026); return true;
    case 'H': SearchCommand(k, 2082); return true;
    case 'Q': SearchCommand(k, 2083); return true;
    case 'G': SearchCommand(k, 2084); return true;
    case 'J': SearchCommand(k, 2085); return true;
    default: return false;
    }
}

void CtrlLetter(KeyContext& k, int letter)
{
    CTCoupler* c = k.coupler;
    CKRMXView* v = k.view;
    const bool plainEdit = Editing(k) && v->GetLadderViewKind() == 0;
    switch (letter) {
    case 'B':
        if (plainEdit)
            c->DeleteElement(v, VK_BACK);
        break;
    case 'D': c->DeleteUntilCursor(v, k.doc); break;
    case 'G': c->DeleteVerticalLineInBlock(v, k.doc); break;
    case 'U': c->DeleteFromCursor(v, k.doc); break;
    case 'H': c->PasteLine(v, k.doc); break;
    case 'J': Command(k, 2089); break;
    case 'K':
        v->m_CursorColumn = k.doc->GetColumns();
        v->Invalidate();
        break;
    case 'L': c->CopyLine(v, k.doc); break;
    case 'T': c->CopyLadderBlock(v, k.doc); break;
    case 'Q':
        if (!plainEdit)
            break;
        if (!v->m_SelectActive) {
            c->DeleteElement(v, VK_DELETE);
        } else if (v->m_SelectAll) {
            Command(k, 2002);
        } else {
            c->DeleteBlock(v);
            c->ClearSelectionFlags(v);
        }
        break;
    case 'Y':
        if (Locked(k) || v->GetLadderViewKind() == 1)
            break;
        if (v->m_CursorRow >= v->GetContactMemZoneSize() - 1) {
            kr::edit::ShowMessage(kBadPosition, MB_ICONERROR);
            break;
        }
        v->m_CursorColumn = 1;
        c->DeleteFromCursor(v, k.doc);
        ++v->m_CursorRow;
        break;
    default: break;
    }
}

bool IsEntryCharacter(UINT ch)
{
    if (ch > 0x7F)
        return false;
    const int c = static_cast<int>(ch);
    return std::isalnum(c) || c == '+' || c == '-' || c == '*' || c == '/' || c == '=' || c == '<' || c == '>';
}

} // namespace

std::vector<UINT> kr::edit::FunctionKeyCommands(bool monitoring)
{
    std::vector<UINT> ids;
    for (const KeyRow& row : monitoring ? kMonitorFunctionKeys : kEditFunctionKeys)
        for (const KeyAction& action : row)
            if (action.kind == KeyAction::Command)
                ids.push_back(action.arg);
    return ids;
}

bool kr::edit::PrepareConversion(CTCoupler* coupler, CKRMXView* view)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || doc->IsEditLocked())
        return false;
    // When every program is converted the view records each one itself;
    // recording this one here as well would leave two records for one key.
    if (coupler->QueryEditAllLdrConv() == 1 || coupler->m_ModelConvertRequest == 1)
        return true;
    CUndoScope undo(doc, coupler);
    if (undo && undo->SetReplacingLadder(view))
        undo.Commit();
    return true;
}

int CTCoupler::OnKeyDown(CView* v, UINT key, UINT, UINT)
{
    auto* view = static_cast<CKRMXView*>(v);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return 0;
    KR_TRACE(kTag);
    CDllResourceGuard resources;
    if (view->m_SearchHighlight[0] && key != VK_F3)
        view->m_SearchHighlight[0] = view->m_SearchHighlight[1] = 0;

    KeyContext k{this, view, doc, view->m_KeyState};
    int handled = 0;
    if (key >= VK_F1 && key <= VK_F12) {
        const bool editing = view->GetViewMode() == 0;
        const KeyRow& row = (editing ? kEditFunctionKeys : kMonitorFunctionKeys)[key - VK_F1];
        int column = ModifierColumn(k.state);
        if (column < 0) {
            if (editing)
                return 0;
            column = 3;
        }
        if (row[column].kind == KeyAction::HandledAtOnce)
            return 1;
        handled = Run(k, row[column]);
    } else {
        handled = OtherKey(k, key);
    }
    if (!handled)
        return 0;
    if (k.extendRows != 0) {
        ExtendWholeLineSelection(this, view, k.extendRows);
    } else if (view->m_SelectActive) {
        view->m_SelectActive = 0;
        view->m_SelectAll = 0;
        view->Invalidate();
    }
    return handled;
}

void CTCoupler::OnChar(CView* v, UINT ch, UINT, UINT)
{
    auto* view = static_cast<CKRMXView*>(v);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return;
    KR_TRACE(kTag);
    CDllResourceGuard resources;
    KeyContext k{this, view, doc, view->m_KeyState};
    const bool editing = Editing(k);
    const bool letter = ch <= 0x7F && std::isalpha(static_cast<int>(ch));

    if ((k.state & KEY_SHIFT) && letter && ShiftLetter(k, std::toupper(static_cast<int>(ch))))
        return;
    if ((k.state & KEY_CTRL) && ch >= 1 && ch <= 26) {
        CtrlLetter(k, static_cast<int>(ch) + 64);
        return;
    }
    if (letter && doc->IsEditLocked() && (k.state & KEY_SHIFT))
        return;
    if (editing && IsEntryCharacter(ch))
        InputLadder(0, doc, view, static_cast<char>(ch));
}

void CTCoupler::OnLButtonDblClk(CView* v, UINT, CPoint point)
{
    auto* view = static_cast<CKRMXView*>(v);
    if (!view || view->GetViewMode() == 0)
        return;
    KR_TRACE(kTag);
    if (view->m_CursorColumn == 0) {
        SetBreakPoint(view);
        return;
    }
    const CString operand = GetCurrentMonitorOperand(view, point);
    if (!operand.IsEmpty())
        DirectDeviceTest(view, operand);
}
