// Operations of the editor object on a program document or a ladder view:
// a new program, the conversion question before a save or another command
// that needs the program converted, stepping an operand, marking a block
// changed, cursor and scroll moves, the covered-window test and the
// working-content notice to the controller.
#include <cstdint>

#include "EditTextIds.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Edit/UndoScope.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"
#include "Window.h"

namespace {

constexpr const char* kTag = "EDR_TCoupler";

// Device kinds of the device table that the stepping treats apart.
constexpr int kBitDevice = 0;
constexpr int kWordDevice = 1;
constexpr int kPointer = 6;
constexpr int kConstant = 9;

void InvalidateMainWindow()
{
    CKRMXApp* app = GetKRMXApp();
    if (app && app->m_pMainWnd)
        app->m_pMainWnd->Invalidate();
}

// The two rectangles overlap or share an edge.
bool Touches(const CRect& a, const CRect& b)
{
    return a.right >= b.left && a.left <= b.right && a.bottom >= b.top && a.top <= b.bottom;
}

// Whether an element's operand belongs to a 32-bit instruction: the box or
// compare contact it is part of names a double-word form.
bool InDoubleWordInstruction(CCustomDLL& binding, CContactMemZone* statement, int column)
{
    if (!statement)
        return false;
    int first = column - 1;
    while (first > 0 && first < statement->GetSize() && statement->GetAt(first)->IsContinueToLeft())
        --first;
    if (first < 0 || first >= statement->GetSize())
        return false;
    const CContact* head = statement->GetAt(first);
    switch (head->GetLadderSymbol()) {
    case SymbolBox: return binding.IsDoubleWordInstruction(head->GetOperand()) != 0;
    case SymbolCompare:
        // The compare cell holds the operator; its 32-bit form reads "D=".
        return head->GetOperand().Left(1) == "D";
    default: return false;
    }
}

} // namespace

void CTCoupler::InitLadder(CKRMXDoc* doc, int)
{
    KR_TRACE(kTag);
    InitInsTable();
    if (!doc)
        return;
    const int columns = doc->GetColumns();
    for (int column = 1; column < columns; ++column) {
        CContact* cell = GetContact(doc, 0, column);
        if (!cell)
            return;
        cell->SetLadderSymbol(SymbolLine);
    }
    CContact* last = GetContact(doc, 0, columns);
    CContactMemZone* statement = GetContactMemZone(doc, 0);
    if (!last || !statement)
        return;
    last->SetLadderSymbol(SymbolOneCell);
    last->SetOperand("END");
    statement->SetModified(0);

    CStringArray words;
    words.Add("END");
    CByteArray code;
    CString text;
    ConvertInstruction(doc, &words, &code, &text);
    statement->GetCode()->Append(code);
    doc->m_StepCount = code.GetSize() / 4;
    statement->SetStep(0);

    const CString& path = doc->m_ProgramPath;
    doc->m_ProgramFileName = path.Left(path.GetLength() > 4 ? path.GetLength() - 4 : 0) + ".tld";
}

int CTCoupler::QuerySaveDocument(CKRMXDoc* doc) { return QueryConversion(doc, ConversionFor::Save); }

int CTCoupler::QueryConversion(CKRMXDoc* doc, ConversionFor purpose)
{
    using namespace kr::edit::ids;

    CDllResourceGuard guard;
    KR_TRACE(kTag);
    if (!doc)
        return 1;
    bool modified = false;
    for (int row = 0; row < GetContactMemZoneSize(doc) && !modified; ++row) {
        CContactMemZone* statement = GetContactMemZone(doc, row);
        modified = statement && statement->IsModified();
    }
    if (!modified)
        return 1;
    // Every command shows the two messages of the save, worded for what it
    // goes on to do: before monitoring, protecting or printing, Yes only
    // converts and No stops more than a save.
    struct Texts {
        UINT question;
        UINT note;
    };
    static constexpr Texts kTexts[] = {{kConvertBeforeSaving, kNotSaved},
                                       {kConvertBeforeMonitoring, kNotMonitored},
                                       {kConvertBeforeProtecting, kNotProtected},
                                       {kConvertBeforePrinting, kNotPrinted}};
    const Texts& texts = kTexts[static_cast<int>(purpose)];
    auto show = [](UINT id, UINT text, UINT type) {
        kr::MessageBoxRequest request;
        request.stringId = id;
        request.text = kr::EditorString(text);
        request.caption = kr::GetAppName();
        request.type = type;
        return kr::ShowMessageBoxOnUiThread(request);
    };
    if (show(kConvertBeforeSaving, texts.question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        show(kNotSaved, texts.note, MB_ICONINFORMATION);
        return 0;
    }
    CView* view = doc->GetFirstView();
    CUndoScope undo(doc, this);
    if (undo && undo->SetReplacingLadder(view))
        undo.Commit();
    // A conversion that changes nothing takes the record back itself.
    return ConvertLadder(view) != 0 ? 0 : 1;
}

void CTCoupler::IncrementAndDecrementOM(CKRMXView* view, int up)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    if (!view)
        return;
    CKRMXDoc* doc = view->GetDocument();
    if (!doc || doc->IsEditLocked())
        return;
    CUndoScope undo(doc, this);
    if (undo)
        undo->SetReplacingLadder(view);
    auto refuse = [&](bool tell) {
        if (tell) {
            CDllResourceGuard guard;
            AfxMessageBox(kBadPosition, MB_ICONSTOP);
        }
    };

    CCustomDLL& binding = Binding();
    const int row = view->m_CursorRow;
    CContactMemZone* statement = GetContactMemZone(view, row);
    tagOPERAND_INFO info;
    // Limits in 64 bits: a device count near the top of its range must not
    // wrap into a limit that lets every number pass.
    if (view->m_CursorColumn == 0) {
        CString label = statement ? statement->GetKeyString() : CString();
        if (label.IsEmpty() || binding.AnalyseOperand(label, &info, CString()) != 0 || !info.TableItem) {
            refuse(true);
            return;
        }
        const std::int64_t n = info.Number;
        const std::int64_t c = info.TableItem->Count;
        const std::int64_t l = info.TableItem->Low;
        int step = 0;
        if (up)
            step = n < (info.TableItem->Kind == kPointer ? c - 1 : c) ? 1 : 0;
        else
            step = n > l ? -1 : 0;
        if (step == 0) {
            refuse(false);
            return;
        }
        statement->SetKeyString(binding.AddOperNum(label, step));
    } else {
        CContact* cell = GetContact(view, row, view->m_CursorColumn);
        if (!cell)
            return;
        CString operand = cell->GetOperand();
        if (operand.IsEmpty() || binding.AnalyseOperand(operand, &info, CString()) != 0 || !info.TableItem) {
            refuse(true);
            return;
        }
        const int kind = info.TableItem->Kind;
        if (kind == kConstant) {
            refuse(false);
            return;
        }
        // A 32-bit operand of a word device is a pair of devices; stepping
        // moves it to the next pair, so that D0 of DMOV becomes D2. A bit
        // operand covers its digit group; other devices are one each.
        const bool dword = info.IsDouble || InDoubleWordInstruction(binding, statement, view->m_CursorColumn);
        const std::int64_t w = dword ? 2 : 1;
        const std::int64_t s = kind == kBitDevice || kind == kWordDevice ? w : 1;
        const std::int64_t span = kind == kBitDevice ? info.Bits : (kind == kWordDevice ? w : 1);
        const std::int64_t n = info.Number;
        const std::int64_t c = info.TableItem->Count;
        const std::int64_t l = info.TableItem->Low;
        int step = 0;
        if (up)
            step = n + s + span - 1 < c ? static_cast<int>(s) : 0;
        else
            step = n - s >= l ? -static_cast<int>(s) : 0;
        if (step == 0) {
            refuse(false);
            return;
        }
        CString stepped = binding.AddOperNum(operand, step);
        if (CheckInstructionPropriety(view, stepped) != 1) {
            refuse(false);
            return;
        }
        cell->SetOperand(stepped);
    }

    undo.Commit();
    DrawSearchOrder(view, 0);
    SearchResultClear(doc, view);
    SetModifiedLadderBlock(doc, row);
    doc->SetModifiedFlag(1);
}

int CTCoupler::SetModifiedLadderBlock(CKRMXDoc* doc, int row)
{
    // A replace run marks the block of every element it changes.
    KR_TRACE_DETAIL(kTag);
    int first = row;
    int last = row;
    if (AnalyzeLadderBlock(doc, first, last, 0) != 0)
        return 0;
    for (int r = first; r <= last; ++r)
        if (CContactMemZone* statement = GetContactMemZone(doc, r))
            statement->SetModified(1);
    return 0;
}

int CTCoupler::NotifyWorkingContent(BYTE content)
{
    KR_TRACE(kTag);
    CCustomDLL& binding = Binding();
    CKRMXApp* app = GetKRMXApp();
    bool opened = false;
    if (!binding.IsValid(this)) {
        int result = binding.DeviceOpen(this);
        if (result != 0) {
            AfxMessageBox(kr::FormatEditorMessage(static_cast<UINT>(GetCommOpenError(result)), app), MB_ICONSTOP);
            return result;
        }
        opened = true;
    }
    int result = binding.krNotifyWorkingContent(this, app ? &app->m_DownloadInfo : nullptr, content);
    if (result == 0)
        InvalidateMainWindow();
    if (opened)
        binding.DeviceClose(this);
    return result;
}

void CTCoupler::MoveCursorToOrigin(CKRMXView* view)
{
    KR_TRACE(kTag);
    if (!view)
        return;
    view->m_CursorColumn = 1;
    view->m_CursorRow = 0;
    view->m_DragAnchorRow = 0;
    view->SetScrollPos(SB_VERT, 0, TRUE);
    view->Invalidate();
}

void CTCoupler::MoveCursorToEnd(CKRMXView* view)
{
    KR_TRACE(kTag);
    if (!view)
        return;
    CRect client;
    view->GetClientRect(&client);
    const int position = view->GetScrollPos(SB_VERT);
    const int d = view->GetTotalSize().cy - client.Height() - position;
    const int pitch = view->GetLineHeight(0);
    view->MoveCursor(3, pitch > 0 ? d / pitch : 0);
    view->SetScrollPos(SB_VERT, position + d, TRUE);
    view->Invalidate();
    view->m_CursorRow = GetContactMemZoneSize(static_cast<CView*>(view)) - 1;
    view->m_DragAnchorRow = view->m_CursorRow;
    CKRMXDoc* doc = view->GetDocument();
    view->m_CursorColumn = doc ? doc->GetColumns() : view->m_CursorColumn;
}

void CTCoupler::MoveScrollbarWithCursor(CKRMXView* view)
{
    KR_TRACE(kTag);
    if (!view)
        return;
    view->m_DragAnchorRow = view->m_CursorRow;
    view->SetVScrollToStatement(view->m_CursorRow);
    view->Invalidate();
}

int CTCoupler::IsCoveredByOtherWindow(HWND window)
{
    if (!window)
        return 0;
    CRect area;
    if (!GetWindowRect(window, &area))
        return 0;
    HWND current = window;
    if (window == GetDesktopWindow())
        current = GetWindow(GetTopWindow(window), GW_HWNDLAST);
    bool child = (static_cast<DWORD>(GetWindowLong(current, GWL_STYLE)) & WS_CHILD) != 0;
    while (current) {
        HWND parent = GetParent(current);
        for (HWND above = GetWindow(current, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
            if (GetParent(above) != parent)
                return 0;
            CRect rect;
            if (IsWindowVisible(above) && GetWindowRect(above, &rect) && Touches(rect, area))
                return 1;
        }
        if (!child)
            return 0;
        current = parent;
        child = (static_cast<DWORD>(GetWindowLong(current, GWL_STYLE)) & WS_CHILD) != 0;
    }
    return 0;
}

int CTCoupler::IsDevice(CString& text)
{
    if (!text.IsEmpty())
        text.MakeUpper();
    return 0;
}

void CTCoupler::SearchResultClear(CKRMXDoc*, CKRMXView* view)
{
    if (!view || view->GetLadderViewKind() == 1)
        return;
    // The search order lists the document's own statements.
    if (CContactMemZoneArray* own = view->GetLadderViewZoneArray())
        own->RemoveAll();
}
