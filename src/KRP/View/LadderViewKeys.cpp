// The ladder view's keyboard: keys and typed characters go to the editor,
// the view then moves its cursor and scrolls; F4 converts; the commands that
// stand for function keys; the conversion option commands.
#include <cctype>

#include "Common.h"
#include "Interface/KRMXApp.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Edit/UndoScope.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/ViewHost.h"
#include "LadderView.h"
#include "Logger.h"
#include "Registry.h"
#include "Resources.h"

namespace {

const char* const kTag = "KRMXView";

// The directions MoveCursor takes as its first argument.
enum : UINT {
    kMoveLeft = 0,
    kMoveRight = 1,
    kMoveUp = 2,
    kMoveDown = 3
};

bool IsLetterKey(UINT key) { return key >= 'A' && key <= 'Z'; }

// The view's own work on a key, after the editor's: in any modifier state,
// or only with none.
struct OwnKey {
    UINT key;
    bool anyState;
    KeyOperation op;
};

// Each key stands here once, and the search stops at the first match. Page Down and Insert work
// only without a modifier, so Shift+Insert, for example, does not toggle the input mode.
constexpr OwnKey kOwnKeys[] = {
    {VK_F4, true, KeyOperation::ConvertProgram},
    {VK_PRIOR, true, KeyOperation::PageUp},
    {VK_NEXT, false, KeyOperation::PageDown},
    {VK_END, true, KeyOperation::CursorToLastColumn},
    {VK_HOME, true, KeyOperation::CursorToFirstColumn},
    {VK_LEFT, true, KeyOperation::MoveCursor},
    {VK_UP, true, KeyOperation::MoveCursor},
    {VK_RIGHT, true, KeyOperation::MoveCursor},
    {VK_DOWN, true, KeyOperation::MoveCursor},
    {VK_INSERT, false, KeyOperation::ToggleInputMode},
};

} // namespace

// Depends on its arguments alone and changes nothing in the view. A key outside the table, or a
// plain-only key pressed with a modifier, gives a default effect.
KeyEffect CKRMXMainView::OwnKeyEffect(UINT key, int keyState)
{
    for (const OwnKey& own : kOwnKeys)
        if (own.key == key)
            return own.anyState || keyState == 0 ? KeyEffect::Of(own.op) : KeyEffect{};
    return {};
}

// The order matters: the editor sees the key first, then the modifier state is brought up to date,
// and the view's own operation comes last. When Shift itself is pressed, the editor is therefore
// called before m_KeyState shows it.
void CKRMXMainView::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    KR_TRACE(kTag);
    CEditorObject* coupler = Coupler();
    // Letters reach the editor as the characters they type.
    if (coupler && !IsLetterKey(key))
        coupler->OnKeyDown(this, key, repeat, flags);

    switch (key) {
    case VK_SHIFT: m_KeyState |= KEY_SHIFT; break;
    case VK_CONTROL: m_KeyState |= KEY_CTRL; break;
    case VK_MENU: m_KeyState |= KEY_ALT; break;
    default: break;
    }
    const KeyEffect own = OwnKeyEffect(key, m_KeyState);
    switch (own.kind == KeyEffect::Operation ? static_cast<KeyOperation>(own.id) : KeyOperation::None) {
    case KeyOperation::ConvertProgram:
        // A refused conversion ends the key here, without the status bar refresh.
        if (!ConvertPrograms())
            return;
        break;
    case KeyOperation::PageUp: PageUp(); break;
    case KeyOperation::PageDown: PageDown(); break;
    case KeyOperation::CursorToLastColumn:
        m_CursorColumn = m_pDoc ? m_pDoc->GetColumns() : m_CursorColumn;
        Invalidate();
        break;
    case KeyOperation::CursorToFirstColumn:
        // Column 1 is the first cell column; column 0 is the margin left of the rail.
        m_CursorColumn = 1;
        OnChangeWindowTop();
        Invalidate();
        break;
    case KeyOperation::MoveCursor:
        // The flag swallows one vertical move and is used up by it, so the next Up or Down moves
        // the cursor again. Left and Right neither look at it nor clear it.
        if ((key == VK_UP || key == VK_DOWN) && m_SkipVerticalMove == 1)
            m_SkipVerticalMove = 0;
        else
            MoveCursor(key == VK_LEFT        ? kMoveLeft
                           : key == VK_RIGHT ? kMoveRight
                           : key == VK_UP    ? kMoveUp
                                             : kMoveDown,
                       1);
        break;
    case KeyOperation::ToggleInputMode: ToggleInputMode(); break;
    default: break;
    }
    RefreshStatusBar();
}

// Carries out a request at once and by direct call. For the moves and the statement commands
// wParam is a count; only WM_USER + 5 gives a result of its own, the others return 0.
LRESULT CKRMXMainView::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = static_cast<int>(wParam);
    switch (message) {
    case WM_KEYDOWN:
        // The filter applies to keys sent this way. The function key commands call OnKeyDown
        // directly and pass it by.
        if (!IsKeyDropped(static_cast<UINT>(wParam), false))
            OnKeyDown(static_cast<UINT>(wParam), 1, 0);
        break;
    case WM_USER: AppendStatement(); break;
    case WM_USER + 1: MoveCursor(kMoveUp, count); break;
    case WM_USER + 2: MoveCursor(kMoveDown, count); break;
    case WM_USER + 3: MoveCursor(kMoveLeft, count); break;
    case WM_USER + 4: MoveCursor(kMoveRight, count); break;
    case WM_USER + 5: return ShowMessage(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
    case WM_USER + 6: InsertStatements(count); break;
    case WM_USER + 7: DeleteStatements(count); break;
    case WM_USER + 9:
        // lParam carries the address of a CString, so the sender has to keep the string alive
        // during the call.
        if (lParam)
            AddMonitorRow(*reinterpret_cast<const CString*>(lParam));
        break;
    case WM_USER + 10: ClearMonitorRows(); break;
    default: break;
    }
    return 0;
}

void CKRMXMainView::OnKeyUp(UINT key, UINT, UINT)
{
    switch (key) {
    case VK_SHIFT: m_KeyState &= ~KEY_SHIFT; break;
    case VK_CONTROL: m_KeyState &= ~KEY_CTRL; break;
    case VK_MENU:
        // An Alt released that the view never saw pressed ends a shortcut
        // whose keys were taken elsewhere: Shift and Ctrl go with it.
        if (m_KeyState & KEY_ALT)
            m_KeyState &= ~KEY_ALT;
        else
            m_KeyState &= ~(KEY_SHIFT | KEY_CTRL);
        break;
    default: break;
    }
}

void CKRMXMainView::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // The character the key typed counts, whatever the keyboard layout: digits
    // and operators come here as characters, not as key positions.
    const bool ascii = ch <= 0x7F;
    // The ASCII test stands before isalnum, which is defined only for values of an unsigned char.
    // The range 1 to 26 is what Ctrl with a letter types, so Ctrl+C arrives as 3. Other
    // characters, such as a space or a full stop, are dropped.
    const bool passed = (ascii && std::isalnum(static_cast<int>(ch))) || (ch >= 1 && ch <= 26) || ch == '<' ||
        ch == '=' || ch == '>' || ch == '+' || ch == '-' || ch == '*' || ch == '/';
    if (!passed)
        return;
    if (CEditorObject* coupler = Coupler())
        coupler->OnChar(this, ch, repeat, flags);
}

// m_StatusRefresh is a request that is used up here, so callers can call this after each key and
// the bar is only written when something asked for it.
void CKRMXMainView::RefreshStatusBar()
{
    if (m_StatusRefresh && m_pDoc) {
        m_pDoc->SetStatusBar(m_ViewMode);
        m_StatusRefresh = 0;
    }
}

void CKRMXMainView::PageDown()
{
    CRect client;
    GetClientRect(&client);
    const int pos = GetScrollPos(SB_VERT);
    const int h = client.Height();
    const int total = m_TotalSize.cy;
    const int lh = GetLineHeight(0);
    // The line height is a divisor below.
    if (lh <= 0)
        return;
    // The last page is already shown, so only the cursor moves, down to the last statement.
    if (pos >= total - h) {
        const int last = GetContactMemZoneSize() - 1;
        if (m_CursorRow < last)
            MoveCursor(kMoveDown, last - m_CursorRow);
        return;
    }
    // Less than a full page may be left. With a total of 1000, a window of 300 and lines of 50,
    // position 200 moves 6 rows, but position 500 only (1000 - 300 - 500) / 50 = 4.
    MoveCursor(kMoveDown, pos > total - 2 * h ? (total - h - pos) / lh : h / lh);
    // The scroll target is computed from the cursor row, so the cursor has to be moved first.
    ScrollPage(SB_PAGEDOWN, GetStatementsHeight(m_CursorRow));
}

void CKRMXMainView::PageUp()
{
    CRect client;
    GetClientRect(&client);
    const int pos = GetScrollPos(SB_VERT);
    const int h = client.Height();
    const int lh = GetLineHeight(0);
    if (lh <= 0)
        return;
    // The mirror of PageDown: at the top only the cursor moves, to row 0.
    if (pos == 0) {
        if (m_CursorRow > 0)
            MoveCursor(kMoveUp, m_CursorRow);
        return;
    }
    if (pos < h) {
        // Less than a page lies above. At position 120 with lines of 50 the cursor goes up 2 rows
        // and the view scrolls to 0.
        MoveCursor(kMoveUp, pos / lh);
        ScrollPage(SB_PAGEUP, 0);
        return;
    }
    MoveCursor(kMoveUp, h / lh);
    ScrollPage(SB_PAGEUP, GetStatementsHeight(m_CursorRow));
}

void CKRMXMainView::ScrollPage(UINT code, int target)
{
    CKRMXApp* app = App();
    // With statement comments shown, rows differ in height and the scroll handler finds the
    // position; target is ignored then. Otherwise target is set directly and code isn't used.
    if (app && app->m_LineComment == 1) {
        OnVScroll(code, 0);
        OnVScroll(SB_ENDSCROLL, 0);
        return;
    }
    SetScrollPos(SB_VERT, target);
    OnChangeWindowTop();
    Invalidate();
}

void CKRMXMainView::ConvertProgram()
{
    if (ConvertPrograms())
        RefreshStatusBar();
}

// Returns false only when the high-speed counter check objects, in which case nothing is
// converted. Having nothing to convert, or a locked program, still counts as success.
bool CKRMXMainView::ConvertPrograms()
{
    CEditorObject* coupler = Coupler();
    CKRMXApp* app = App();
    IViewHost* host = Host();
    if (!coupler || !m_pDoc)
        return true;
    if (host) {
        // The allocation runs before the check, so the check sees its outcome.
        host->AutoOMAllocation();
        if (host->CheckHighSpeedCounter() != 0)
            return false;
    }
    const int all = coupler->QueryEditAllLdrConv();
    // Two things make F4 convert each open program instead of this one: the answer to the query
    // and a pending change of the PLC model.
    const int pending = coupler->m_ModelConvertRequest;
    if ((all == 1 || pending == 1) && app) {
        CArray<CKRMXDoc*, CKRMXDoc*> documents;
        app->GetProgramDocuments(documents);
        // Conversion needs a view, so the document's first one stands in for it. In the loop over
        // the statements, i + 1 leaves the last one, the program's end, unmarked.
        for (CKRMXDoc* doc : documents) {
            CView* first = doc->GetFirstView();
            // A protected or monitored program keeps its code as it is.
            if (!first || doc->IsEditLocked())
                continue;
            // Code made for the previous model is of no use to the new one.
            if (all == 1 || pending == 1)
                for (int i = 0; i + 1 < doc->GetContactMemZoneSize(); ++i)
                    doc->GetContactMemZone(i)->SetModified(1);
            {
                // The old ladder is recorded before it is replaced. The commit happens only if the
                // record could be filled, and the braces end the scope before ConvertLadder runs.
                CUndoScope undo(doc, coupler);
                if (undo && undo->SetReplacingLadder(first))
                    undo.Commit();
            }
            coupler->ConvertLadder(first);
        }
        if (pending == 1) {
            CString line;
            line.Format(LoadResString(kModelConvertedLine).GetString(),
                        CKRMXApp::GetPlcModelName(coupler->m_OldModel).GetString(),
                        CKRMXApp::GetPlcModelName(coupler->m_NewModel).GetString());
            if (host)
                host->AppendProjectLine(line);
        }
        // Cleared once the programs have been gone through, so that the next F4 doesn't convert
        // them for the model change again.
        coupler->m_ModelConvertRequest = 0;
    } else if (!m_pDoc->IsEditLocked()) {
        // The ordinary case: only the program in this view.
        coupler->ConvertLadder(this);
    }
    // The project is saved even if the program was locked and nothing was converted.
    if (m_SaveAfterConversion == 1 && app)
        app->SaveProjXmlFile();
    return true;
}

// Flips the flag and stores it as one bit of a registry value that several options can share. The
// value is read first so the other bits survive: with 12 stored, switching off bit 8 writes 4.
void CKRMXMainView::ToggleOption(int& flag, const char* value, DWORD bit)
{
    flag = flag == 0 ? 1 : 0;
    kr::CResourceModuleGuard guard(TextModule());
    const CString key = LoadResString(IDS_REGISTRY_KEY) + LoadResString(kOptionsSubKey);
    DWORD v = ReadRegDword(HKEY_CURRENT_USER, key, value);
    v = flag ? (v | bit) : (v & ~bit);
    WriteRegDword(HKEY_CURRENT_USER, key, value, v);
}

void CKRMXMainView::BuildKeyCommands()
{
    struct FunctionKeyCommand {
        UINT id;
        UINT key;
        UINT scan;
    };
    // Several commands may stand for the same key, as 32784 and 32788 do for F10. The scan code
    // goes to OnKeyDown in place of the flags.
    static constexpr FunctionKeyCommand kKeys[] = {
        {32784, VK_F10, 0x44}, {32785, VK_F6, 0x40}, {32786, VK_F6, 0x40}, {32788, VK_F10, 0x44},
        {32789, VK_F7, 0x41},  {32790, VK_F8, 0x42}, {32791, VK_F9, 0x43}, {32792, VK_F9, 0x43},
    };
    // k is captured by value because the handler outlives the loop. These keys have no entry in
    // kOwnKeys, so their work is done by the editor.
    for (const FunctionKeyCommand& k : kKeys)
        m_commands.On(k.id, [this, k] { OnKeyDown(k.key, 1, k.scan); });

    // The flag is captured by reference so that the check mark follows its current value. Only
    // members of the view may be passed, since the handler is called long after this method has
    // returned.
    auto optionUpdate = [this](int& flag) {
        return [this, &flag](CCmdUI& ui) {
            ui.Enable(IsFrameVisible() && m_ViewMode == 0 && m_pDoc && !m_pDoc->m_Monitoring);
            ui.SetCheck(flag ? 1 : 0);
        };
    };
    m_commands.On(
        kSaveAfterConversionCommand, [this] { ToggleOption(m_SaveAfterConversion, "Conversion", 8); },
        optionUpdate(m_SaveAfterConversion));
    // Shares its registry value with the download option below; the bits 8 and 4 keep the two
    // apart.
    m_commands.On(
        kConvertAllCommand, [this] { ToggleOption(m_ConvertAll, "AllLdrOptParameter", 8); },
        optionUpdate(m_ConvertAll));
    m_commands.On(
        kDownloadAfterConversionCommand, [this] { ToggleOption(m_DownloadAfterConversion, "AllLdrOptParameter", 4); },
        optionUpdate(m_DownloadAfterConversion));
}
