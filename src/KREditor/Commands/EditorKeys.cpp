// What a key means for the ladder: the function keys by view mode and
// modifier state, the other keys, the arrows that draw lines, the typed
// characters that start element entry, and the double-click while
// monitoring. The view forwards keys here and afterwards moves its cursor.
// Every key is bound in a table, one for editing and one for monitoring,
// and each cell says what it does: the program's list of keys is held
// against the same tables that run them.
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
#include "KREditor/Edit/EditTextIds.h"
#include "KREditor/Edit/UndoScope.h"
#include "Logger.h"
#include "MessageBox.h"

namespace {

const char* const kTag = "TCoupler";

struct KeyContext {
    CTCoupler* coupler;
    CKRMXView* view;
    CKRMXDoc* doc;
    int state;
    // Set by Ctrl+Up or Ctrl+Down in the row-header column: the whole-line
    // selection grows by this many rows once the key is handled.
    int extendRows = 0;
};

// The work of a cell whose effect does not run in its plain form; the
// answer says whether the key counts as handled.
using KeyFn = int (*)(KeyContext& k, UINT key, UINT id);

// One cell of a key table: what the key does, and the work that does it
// where a command or an entry is not simply run.
struct KeyAction {
    KeyEffect effect;
    KeyFn fn = nullptr;
    // Taken at once, without the selection step.
    bool atOnce = false;
};

constexpr KeyAction N{};
constexpr KeyAction H{{KeyEffect::Nothing}};
constexpr KeyAction Now{{KeyEffect::Nothing}, nullptr, true};
constexpr KeyAction C(UINT id, KeyFn fn = nullptr) { return {{KeyEffect::Command, id}, fn}; }
constexpr KeyAction E(UINT kind, KeyFn fn = nullptr) { return {{KeyEffect::Entry, kind}, fn}; }
constexpr KeyAction Op(KeyOperation op, KeyFn fn) { return {KeyEffect::Of(op), fn}; }
// Taken and doing nothing, unless the work says the key is not taken.
constexpr KeyAction Taken(KeyFn fn) { return {{KeyEffect::Nothing}, fn}; }

// Columns: no modifier, Shift, Ctrl, Shift+Ctrl, any other state (Alt held).
using KeyRow = std::array<KeyAction, 5>;

int ModifierColumn(int state) { return state >= 0 && state <= 3 ? state : 4; }

// A condition under which a key of the other keys is not taken at all.
using KeyGuard = bool (*)(const KeyContext& k, UINT key);

struct OtherKeyRow {
    UINT key;
    KeyGuard guard;
    KeyRow actions;
};

// A letter typed with Shift or with Ctrl, while editing and while monitoring.
struct LetterRow {
    int letter;
    KeyAction editing;
    KeyAction monitoring;
};

bool Editing(const KeyContext& k) { return k.view->GetViewMode() == 0; }
bool Locked(const KeyContext& k) { return k.doc->IsEditLocked() != 0; }

int Command(KeyContext& k, UINT id)
{
    InvokeMenuCommand(static_cast<int>(id), k.doc, k.view, nullptr, nullptr);
    return 1;
}

int RunAction(KeyContext& k, UINT key, const KeyAction& a)
{
    if (a.fn)
        return a.fn(k, key, a.effect.id);
    switch (a.effect.kind) {
    case KeyEffect::NotHandled: return 0;
    case KeyEffect::Nothing: return 1;
    case KeyEffect::Command: return Command(k, a.effect.id);
    case KeyEffect::Entry: k.coupler->InputLadder(static_cast<int>(a.effect.id), k.doc, k.view, 0); return 1;
    case KeyEffect::Operation: break;
    }
    return 0;
}

// ---- the function keys -----------------------------------------------------

// The snapshot End takes before the program is converted.
void RecordWholeProgram(KeyContext& k)
{
    CUndoScope undo(k.doc, k.coupler);
    if (undo && undo->SetReplacingLadder(k.view))
        undo.Commit();
}

int F4Edit(KeyContext& k, UINT, UINT) { return kr::edit::PrepareConversion(k.coupler, k.view) ? 1 : 0; }

int RisingTriggerKey(KeyContext& k, UINT, UINT)
{
    k.coupler->RisingTrigger(k.view);
    return 1;
}

int FallingTriggerKey(KeyContext& k, UINT, UINT)
{
    k.coupler->FallingTrigger(k.view);
    return 1;
}

int MenuKey(KeyContext&, UINT, UINT)
{
    if (auto* app = GetKRMXApp())
        app->EnterMenuMode();
    return 1;
}

int F8Edit(KeyContext& k, UINT, UINT kind)
{
    if (k.view->m_CursorColumn == 0)
        kr::edit::ShowMessage(kr::edit::ids::kBadPosition, MB_ICONERROR);
    else
        k.coupler->InputLadder(static_cast<int>(kind), k.doc, k.view, 0);
    return 1;
}

using Op_ = KeyOperation;

// F6 and Shift+F5 enter what the context menu shows beside them: the
// normally closed contact and the normally open contact in parallel.
const std::array<KeyRow, 12> kEditFunctionKeys = {{
    /* F1  */ {H, H, C(2081), N, N},
    /* F2  */ {C(2051), C(2023), C(2077), H, N},
    /* F3  */ {N, N, C(2091), H, N},
    /* F4  */ {Op(Op_::ConvertProgram, F4Edit), C(2024), N, N, N},
    /* F5  */ {E(2005), E(2007), C(2041), C(2035), N},
    /* F6  */ {E(2006), E(2008), N, N, N},
    /* F7  */ {E(2009), E(2015), C(2042), C(2037), N},
    /* F8  */ {E(2010, F8Edit), E(2016), C(2043), C(2039), N},
    /* F9  */ {C(3005), C(2035), C(2013), C(2053), N},
    /* F10 */ {N, N, C(2080), N, N},
    /* F11 */ {C(2078), N, N, N, N},
    /* F12 */ {N, N, N, N, N},
}};

// While monitoring, a state with Alt held counts as Shift+Ctrl.
const std::array<KeyRow, 12> kMonitorFunctionKeys = {{
    /* F1  */ {H, H, H, H, H},
    /* F2  */ {C(2093), C(2023), N, N, N},
    /* F3  */ {N, N, N, N, N},
    /* F4  */ {C(2901), C(2024), C(32942), N, N},
    /* F5  */ {C(2094), N, C(2041), N, N},
    /* F6  */ {C(2054), C(2056), N, N, N},
    /* F7  */ {H, C(2068), Op(Op_::RisingTrigger, RisingTriggerKey), N, N},
    /* F8  */ {H, H, Op(Op_::FallingTrigger, FallingTriggerKey), N, N},
    /* F9  */ {C(2069), C(2070), C(2071), N, N},
    /* F10 */ {H, H, Op(Op_::FocusRibbon, MenuKey), H, H},
    /* F11 */ {Now, Now, Now, Now, Now},
    /* F12 */ {Now, Now, Now, Now, Now},
}};

// ---- the other keys --------------------------------------------------------

int LineCommentShown()
{
    auto* app = GetKRMXApp();
    return app ? app->m_LineComment : 0;
}

bool NotPlainView(const KeyContext& k, UINT) { return k.view->GetLadderViewKind() != 0; }

int DeleteLeftKey(KeyContext& k, UINT, UINT)
{
    k.coupler->DeleteElement(k.view, VK_BACK);
    return 1;
}

int NextElementKey(KeyContext& k, UINT, UINT)
{
    k.coupler->MoveCursorToNextSymbol(k.view);
    return 1;
}

int PreviousElementKey(KeyContext& k, UINT, UINT)
{
    k.coupler->MoveCursorToPrevSymbol(k.view);
    return 1;
}

int DeleteKey(KeyContext& k, UINT, UINT)
{
    CKRMXView* v = k.view;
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
    return 1;
}

// Selected whole rows go together; without them the cursor row goes.
int ShiftDeleteKey(KeyContext& k, UINT, UINT id)
{
    if (!k.view->m_SelectAll)
        return Command(k, id);
    k.coupler->DeleteLines(k.view, k.doc);
    k.coupler->ClearSelectionFlags(k.view);
    return 1;
}

int LineFeedEntryKey(KeyContext& k, UINT, UINT)
{
    k.coupler->InputLadder(0, k.doc, k.view, 10);
    return 1;
}

int DoubleClickKey(KeyContext& k, UINT, UINT)
{
    k.coupler->OnLButtonDblClk(k.view, MK_SHIFT,
                               CPoint(k.view->m_CursorColumn * k.view->GetColumnWidth(), k.view->m_CursorRow));
    return 1;
}

int PauseMonitorKey(KeyContext& k, UINT, UINT)
{
    k.view->m_MonitorPause = 1;
    return 1;
}

int ClearTriggerKey(KeyContext& k, UINT, UINT)
{
    k.coupler->SetTrigger(k.view, 0, CString());
    return 1;
}

int LeaveSearchOrderKey(KeyContext& k, UINT key, UINT id)
{
    if (k.view->GetLadderViewKind() != 0) {
        k.coupler->DrawSearchOrder(k.view, 0);
        k.coupler->RecalcTopPosition(k.view);
        k.view->m_FirstLine = k.view->m_CursorRow;
        k.view->SetVScrollToStatement(k.view->m_CursorRow);
        k.view->Invalidate();
    }
    return ClearTriggerKey(k, key, id);
}

int PageKey(KeyContext& k, bool toEnd)
{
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
int ProgramStartKey(KeyContext& k, UINT, UINT) { return PageKey(k, false); }
int ProgramEndKey(KeyContext& k, UINT, UINT) { return PageKey(k, true); }

int ConvertKey(KeyContext& k, UINT, UINT)
{
    if (Locked(k))
        return 0;
    RecordWholeProgram(k);
    k.coupler->ConvertLadder(k.view);
    k.coupler->RecalcTopPosition(k.view);
    return 1;
}

int UnlessLocked(KeyContext& k, UINT, UINT) { return Locked(k) ? 0 : 1; }

int HomeKey(KeyContext& k, UINT, UINT)
{
    k.coupler->MoveCursorToOrigin(k.view);
    if (LineCommentShown())
        k.view->m_FirstLine = k.view->m_CursorRow;
    return 1;
}

int SearchOrderKey(KeyContext& k, UINT, UINT)
{
    CContactMemZoneArray* own = k.view->GetLadderViewZoneArray();
    if (own && !own->IsEmpty()) {
        k.coupler->DrawSearchOrder(k.view, 1);
        k.view->OnChangeWindowTop();
        k.view->Invalidate();
    }
    return 1;
}

// A line is drawn in overwrite mode whatever the user chose: the line goes
// over the cell, it never pushes the row to the right.
int PlaceHorizontalLine(KeyContext& k)
{
    auto* app = GetKRMXApp();
    const int chosen = app ? app->m_InsertMode : 0;
    if (k.view->m_CursorColumn >= k.doc->GetColumns() && chosen == 0) {
        kr::edit::ShowMessage(kr::edit::ids::kBadPosition, MB_ICONERROR);
        return 1;
    }
    if (app)
        app->m_InsertMode = 0;
    k.coupler->SetToContactMemZone(k.view, SymbolLine, CString(), 0);
    if (app)
        app->m_InsertMode = chosen;
    return 1;
}

bool ArrowRefused(const KeyContext& k, UINT key)
{
    CKRMXView* v = k.view;
    if (Locked(k) || v->GetLadderViewKind() == 1)
        return true;
    return (key == VK_LEFT || key == VK_RIGHT) && v->m_CursorRow >= v->GetContactMemZoneSize() - 1;
}

// Ctrl draws a line along the cursor's path, Shift erases one; Ctrl in the
// row-header column grows a whole-line selection instead.
int LineKey(KeyContext& k, UINT key, UINT op)
{
    CKRMXView* v = k.view;
    const bool draw = op == static_cast<UINT>(KeyOperation::DrawLine);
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

constexpr KeyAction kNext = Op(Op_::NextElement, NextElementKey);
constexpr KeyAction kPrevious = Op(Op_::PreviousElement, PreviousElementKey);
constexpr KeyAction kLeaveSearchOrder = Op(Op_::LeaveSearchOrder, LeaveSearchOrderKey);
constexpr KeyAction kClearTrigger = Op(Op_::ClearTrigger, ClearTriggerKey);
constexpr KeyAction kStart = Op(Op_::CursorToProgramStart, ProgramStartKey);
constexpr KeyAction kEnd = Op(Op_::CursorToProgramEnd, ProgramEndKey);
constexpr KeyAction kHome = Op(Op_::CursorToProgramStart, HomeKey);
constexpr KeyAction kSearchOrder = Op(Op_::ShowSearchOrder, SearchOrderKey);
constexpr KeyRow kArrows = {H, Op(Op_::EraseLine, LineKey), Op(Op_::DrawLine, LineKey), H, H};
constexpr KeyRow kNone = {N, N, N, N, N};

const std::array<OtherKeyRow, 14> kEditOtherKeys = {{
    {VK_BACK, NotPlainView, {Op(Op_::DeleteLeftElement, DeleteLeftKey), H, H, H, H}},
    {VK_TAB, nullptr, {kNext, kPrevious, H, H, H}},
    {VK_DELETE, NotPlainView, {Op(Op_::DeleteElementOrSelection, DeleteKey), C(2002, ShiftDeleteKey), H, H, H}},
    {VK_RETURN, nullptr, {Op(Op_::EntryAtCursor, LineFeedEntryKey), H, H, H, H}},
    {VK_ESCAPE, nullptr, {kLeaveSearchOrder, kLeaveSearchOrder, kClearTrigger, kClearTrigger, kClearTrigger}},
    {VK_PRIOR, nullptr, {H, kStart, kStart, H, H}},
    {VK_NEXT, nullptr, {H, kEnd, kEnd, H, H}},
    {VK_END,
     nullptr,
     {Op(Op_::ConvertProgram, ConvertKey), Op(Op_::ConvertProgram, ConvertKey), kEnd, Taken(UnlessLocked),
      Taken(UnlessLocked)}},
    {VK_HOME, nullptr, {kHome, kSearchOrder, kStart, H, H}},
    {VK_INSERT, NotPlainView, {H, C(2001), C(2027), H, H}},
    {VK_LEFT, ArrowRefused, kArrows},
    {VK_UP, ArrowRefused, kArrows},
    {VK_RIGHT, ArrowRefused, kArrows},
    {VK_DOWN, ArrowRefused, kArrows},
}};

// While monitoring nothing edits the program: the keys that would are not
// taken.
const std::array<OtherKeyRow, 14> kMonitorOtherKeys = {{
    {VK_BACK, nullptr, kNone},
    {VK_TAB, nullptr, {kNext, kPrevious, H, H, H}},
    {VK_DELETE, nullptr, kNone},
    {VK_RETURN, nullptr, {H, Op(Op_::DoubleClickAtCursor, DoubleClickKey), H, H, H}},
    {VK_ESCAPE,
     nullptr,
     {Op(Op_::PauseMonitor, PauseMonitorKey), kLeaveSearchOrder, kClearTrigger, kClearTrigger, kClearTrigger}},
    {VK_PRIOR, nullptr, {H, kStart, kStart, H, H}},
    {VK_NEXT, nullptr, {H, kEnd, kEnd, H, H}},
    {VK_END, nullptr, {N, N, kEnd, N, N}},
    {VK_HOME, nullptr, {kHome, kSearchOrder, kStart, H, H}},
    {VK_INSERT, nullptr, kNone},
    {VK_LEFT, nullptr, kNone},
    {VK_UP, nullptr, kNone},
    {VK_RIGHT, nullptr, kNone},
    {VK_DOWN, nullptr, kNone},
}};

// The cell of a key in a modifier state, with the guard of its row; no
// cell when no table names the key.
struct BoundKey {
    const KeyAction* action = nullptr;
    KeyGuard guard = nullptr;
};

BoundKey FindKey(UINT key, int state, bool monitoring)
{
    const int column = ModifierColumn(state);
    if (key >= VK_F1 && key <= VK_F12)
        return {&(monitoring ? kMonitorFunctionKeys : kEditFunctionKeys)[key - VK_F1][column], nullptr};
    for (const OtherKeyRow& row : monitoring ? kMonitorOtherKeys : kEditOtherKeys)
        if (row.key == key)
            return {&row.actions[column], row.guard};
    return {};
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

// ---- typed letters ---------------------------------------------------------

// The searches look through converted code: with a statement still
// unconverted they would find what is no longer there.
int SearchKey(KeyContext& k, UINT, UINT id)
{
    if (k.coupler->IsNotConverted(k.view) == 0)
        Command(k, id);
    return 1;
}

// Shift with a letter; a letter no row takes starts element entry.
const std::array<LetterRow, 7> kShiftLetters = {{
    {'E', N, H},
    {'I', H, H},
    {'N', C(2026), C(2026)},
    {'H', C(2082, SearchKey), C(2082, SearchKey)},
    {'Q', C(2083, SearchKey), C(2083, SearchKey)},
    {'G', C(2084, SearchKey), C(2084, SearchKey)},
    {'J', C(2085, SearchKey), C(2085, SearchKey)},
}};

int CtrlDeleteLeftKey(KeyContext& k, UINT key, UINT id)
{
    return k.view->GetLadderViewKind() == 0 ? DeleteLeftKey(k, key, id) : 1;
}

int CtrlDeleteKey(KeyContext& k, UINT, UINT)
{
    CKRMXView* v = k.view;
    if (v->GetLadderViewKind() != 0)
        return 1;
    if (!v->m_SelectActive) {
        k.coupler->DeleteElement(v, VK_DELETE);
    } else if (v->m_SelectAll) {
        Command(k, 2002);
    } else {
        k.coupler->DeleteBlock(v);
        k.coupler->ClearSelectionFlags(v);
    }
    return 1;
}

int UntilCursorKey(KeyContext& k, UINT, UINT)
{
    k.coupler->DeleteUntilCursor(k.view, k.doc);
    return 1;
}

int FromCursorKey(KeyContext& k, UINT, UINT)
{
    k.coupler->DeleteFromCursor(k.view, k.doc);
    return 1;
}

int VerticalLinesKey(KeyContext& k, UINT, UINT)
{
    k.coupler->DeleteVerticalLineInBlock(k.view, k.doc);
    return 1;
}

int PasteRowKey(KeyContext& k, UINT, UINT)
{
    k.coupler->PasteLine(k.view, k.doc);
    return 1;
}

int CopyRowKey(KeyContext& k, UINT, UINT)
{
    k.coupler->CopyLine(k.view, k.doc);
    return 1;
}

int CopyBlockKey(KeyContext& k, UINT, UINT)
{
    k.coupler->CopyLadderBlock(k.view, k.doc);
    return 1;
}

int LastColumnKey(KeyContext& k, UINT, UINT)
{
    k.view->m_CursorColumn = k.doc->GetColumns();
    k.view->Invalidate();
    return 1;
}

int ClearRowKey(KeyContext& k, UINT, UINT)
{
    CKRMXView* v = k.view;
    if (Locked(k) || v->GetLadderViewKind() == 1)
        return 1;
    if (v->m_CursorRow >= v->GetContactMemZoneSize() - 1) {
        kr::edit::ShowMessage(kr::edit::ids::kBadPosition, MB_ICONERROR);
        return 1;
    }
    v->m_CursorColumn = 1;
    k.coupler->DeleteFromCursor(v, k.doc);
    ++v->m_CursorRow;
    return 1;
}

// Ctrl with a letter (its control character); a letter no row takes does
// nothing. While monitoring the program is locked: only the keys that move
// or look are taken.
const std::array<LetterRow, 11> kCtrlLetters = {{
    {'B', Op(Op_::DeleteLeftElement, CtrlDeleteLeftKey), H},
    {'D', Op(Op_::DeleteRowUntilCursor, UntilCursorKey), H},
    {'G', Op(Op_::DeleteVerticalLinesBelow, VerticalLinesKey), H},
    {'H', Op(Op_::PasteRow, PasteRowKey), H},
    {'J', C(2089), C(2089)},
    {'K', Op(Op_::CursorToLastColumn, LastColumnKey), Op(Op_::CursorToLastColumn, LastColumnKey)},
    {'L', Op(Op_::CopyRow, CopyRowKey), H},
    {'Q', Op(Op_::DeleteElementOrSelection, CtrlDeleteKey), H},
    {'T', Op(Op_::CopyBlock, CopyBlockKey), H},
    {'U', Op(Op_::DeleteRowFromCursor, FromCursorKey), H},
    {'Y', Op(Op_::ClearRowAndGoDown, ClearRowKey), H},
}};

template <size_t Count>
const KeyAction* LetterAction(const std::array<LetterRow, Count>& rows, int letter, bool monitoring)
{
    for (const LetterRow& row : rows)
        if (row.letter == letter)
            return monitoring ? &row.monitoring : &row.editing;
    return nullptr;
}

bool IsLetter(UINT ch) { return ch <= 0x7F && std::isalpha(static_cast<int>(ch)); }

bool IsEntryCharacter(UINT ch)
{
    if (ch > 0x7F)
        return false;
    const int c = static_cast<int>(ch);
    return std::isalnum(c) || c == '+' || c == '-' || c == '*' || c == '/' || c == '=' || c == '<' || c == '>';
}

// The cell a typed character reaches, and whether it is one of the letter
// tables' (false: the character starts entry or does nothing).
const KeyAction* FindCharacter(UINT ch, int state, bool monitoring)
{
    static constexpr KeyAction kNothing = H;
    if ((state & KEY_SHIFT) && IsLetter(ch)) {
        const KeyAction* a = LetterAction(kShiftLetters, std::toupper(static_cast<int>(ch)), monitoring);
        if (a && a->effect.kind != KeyEffect::NotHandled)
            return a;
    }
    if ((state & KEY_CTRL) && ch >= 1 && ch <= 26) {
        const KeyAction* a = LetterAction(kCtrlLetters, static_cast<int>(ch) + 64, monitoring);
        return a ? a : &kNothing;
    }
    return nullptr;
}

} // namespace

std::vector<UINT> kr::edit::FunctionKeyCommands(bool monitoring)
{
    std::vector<UINT> ids;
    for (const KeyRow& row : monitoring ? kMonitorFunctionKeys : kEditFunctionKeys)
        for (const KeyAction& action : row)
            if (action.effect.kind == KeyEffect::Command)
                ids.push_back(action.effect.id);
    return ids;
}

KeyEffect kr::edit::KeyDownEffect(UINT key, int state, bool monitoring)
{
    const BoundKey bound = FindKey(key, state, monitoring);
    return bound.action ? bound.action->effect : KeyEffect{};
}

KeyEffect kr::edit::CharEffect(UINT ch, int state, bool monitoring)
{
    if (const KeyAction* action = FindCharacter(ch, state, monitoring))
        return action->effect;
    if (!monitoring && IsEntryCharacter(ch))
        return {KeyEffect::Entry, 0};
    return {KeyEffect::Nothing};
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
    const BoundKey bound = FindKey(key, k.state, view->GetViewMode() != 0);
    if (!bound.action || (bound.guard && bound.guard(k, key)))
        return 0;
    if (bound.action->atOnce)
        return 1;
    const int handled = RunAction(k, key, *bound.action);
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
    if (const KeyAction* action = FindCharacter(ch, k.state, !editing)) {
        RunAction(k, ch, *action);
        return;
    }
    if (IsLetter(ch) && doc->IsEditLocked() && (k.state & KEY_SHIFT))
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
