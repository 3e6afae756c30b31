// Which elements of a view are monitored, and how their operands become the
// entries of a monitor frame: bits share the entry of their 16-bit group,
// words take an entry each, the D form of a word its second word too, and
// indexed operands are never merged.
#include "KREditor/Model/ContactMemZone.h"
#include "Logger.h"
#include "OnlineInternal.h"
#include "Window.h"

namespace {

// Works between a ladder view and the list of operand texts that is read for it. SetMonitorDevices
// walks the statements in the scrolled window and collects their elements in the view's
// m_MonitorCells. AddMonitorOperand and AddMonitorOperand2 turn operands into list entries and
// return the index of the first one, asking IsSameArea beforehand whether entries already there
// will do. That index stays valid only while the list grows at its end. The remaining methods
// serve the entry list in m_Online.m_MonitorEntries, which belongs to the coupler and not to one
// view.
bool IsWordKind(int kind)
{
    // Timer and counter kinds are left out, so AddMonitorOperand answers -1 for them.
    return kind == MemKindWord || kind == MemKindDoubleWord || kind == 3 || kind == MemKindIndex;
}

// Whether a window at the point is another monitored ladder view.
bool OtherLadderView(CMultiMonitorManage& manager, HWND at, HWND own)
{
    return at && at != own && manager.IsExistMonitorView(at);
}

} // namespace

void CTCoupler::SetMonitorDevices(CScrollView* scrollView)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    auto* view = static_cast<CKRMXView*>(scrollView);
    // MonitorOn sets m_ViewMode before it calls here; a view still in mode 0 keeps its old list.
    if (!view || view->GetViewMode() == 0)
        return;
    CKRMXApp* app = GetKRMXApp();
    // Every element the list held belongs to a statement that may have gone
    // since; the list is made anew from the statements on screen.
    view->m_MonitorCells.RemoveAll();

    const int scrollX = view->GetScrollPos(SB_HORZ);
    const int scrollY = view->GetScrollPos(SB_VERT);
    CRect client;
    view->GetClientRect(&client);
    const unsigned bottom = static_cast<unsigned>(scrollY + client.Height());
    const int pitch = view->GetLineHeight(0);
    const bool lineComment = app && app->m_LineComment;
    // Without inline comments the lines are equally tall, so a scroll position of 250 with a pitch
    // of 100 starts at row 2. The test on pitch prevents a division by zero.
    const int first = lineComment ? view->GetTopStatement() : (pitch > 0 ? scrollY / pitch : 0);
    CContactMemZoneArray* rows = GetContactMemZoneArray(view->GetDocument(), view);
    CRect frame;
    const bool placed = GetWindowRect(view->m_hWnd, &frame) != 0;
    CMultiMonitorManage* manager = app ? &app->m_MultiMonitor : nullptr;

    // Like bottom, y counts from the top of the whole program, not of the window, so the loop ends
    // at the first statement that starts below the visible part.
    unsigned y = static_cast<unsigned>(view->GetStatementsHeight(first));
    for (int row = first; rows && row >= 0 && row < rows->GetSize() && y < bottom; ++row) {
        CContactMemZone* statement = rows->GetAt(row);
        CString boxName;
        for (int i = 0; statement && i < statement->GetSize(); ++i) {
            CContact* element = statement->GetAt(i);
            if (!element)
                continue;
            // Without a window rectangle or the application object nothing can be tested for
            // cover, and the elements are all considered.
            if (placed && manager) {
                // A cell whose two corners lie on another ladder view placed
                // over this one cannot be seen.
                CRect cell = element->GetMyRect();
                // WindowFromPoint expects screen coordinates: with a scroll of 100 and the
                // window's left edge at 50, a cell at 300 is looked up at 250.
                cell.OffsetRect(frame.left - scrollX, frame.top - scrollY);
                HWND topLeft = WindowFromPoint(cell.TopLeft());
                HWND bottomRight = WindowFromPoint(cell.BottomRight());
                if (OtherLadderView(*manager, topLeft, view->m_hWnd) &&
                    OtherLadderView(*manager, bottomRight, view->m_hWnd))
                    continue;
            }
            const LadderSymbol symbol = element->GetLadderSymbol();
            tagOPERAND_INFO info;
            switch (symbol) {
            // The box cell itself is not monitored; its name is kept for the operand cells that
            // follow in the same statement.
            case SymbolBox: boxName = element->GetOperand(); break;
            case SymbolCompare: boxName = "="; [[fallthrough]];
            case SymbolBoxMiddle:
            case SymbolBoxLast:
            case SymbolCompareMiddle:
            case SymbolCompareLast:
                // The result is empty for an operand that cannot be analysed or whose kind is not
                // monitored, and such a cell stays out of the list.
                if (!GetMonitorDevice(element->GetOperand(), &info).IsEmpty()) {
                    static const struct {
                        const char* name;
                        UINT info;
                    } kHints[] = {{"PLS", 5}, {"PLSN", 6}, {"SET", 3}, {"RST", 4}, {"SFT", 7}, {"MC", 2}};
                    UINT hint = 0;
                    for (const auto& h : kHints)
                        if (boxName == h.name)
                            hint = h.info;
                    // Written even when it is 0, so that a hint left from an earlier instruction
                    // does not survive.
                    element->SetAdditionalInfo(hint);
                    view->m_MonitorCells.Add(element);
                }
                break;
            case SymbolRowContinue:
                element->SetAdditionalInfo(1);
                view->m_MonitorCells.Add(element);
                break;
            default:
                // Contacts and coils enter the list without a check of their operand.
                if (IsContactSymbol(symbol) || IsCoilSymbol(symbol))
                    view->m_MonitorCells.Add(element);
                break;
            }
        }
        // With inline comments shown a statement is as tall as the view
        // lays it out; otherwise one line.
        y = lineComment ? static_cast<unsigned>(view->GetStatementsHeight(row + 1)) : y + static_cast<unsigned>(pitch);
    }
    // The elements have changed, so the view has to register its operands again on its next tick.
    view->SetMonitorEntryFlag(1);
    view->Invalidate(TRUE);
}

int CTCoupler::AddMonitorOperand(CStringArray* list, CString text)
{
    using namespace kr::online;

    KR_TRACE_DETAIL(kOnlineTag);
    tagOPERAND_INFO info;
    if (!list || Binding().AnalyseOperand(text, &info, CString()) != 0 || !info.TableItem)
        return -1;
    const int kind = info.TableItem->Kind;
    if (kind != MemKindBit && !IsWordKind(kind))
        return -1;
    // What an indexed operand reads depends on the index value at run time, so equal texts are not
    // looked for and it gets its own entry.
    if (info.Index == -1)
        for (int i = 0; i < list->GetSize(); ++i)
            if (IsSameArea(list, i, &info))
                return i;
    const int n = list->GetSize();
    if (kind == MemKindBit && info.Bits == 1) {
        // Bit 37 becomes 32, the start of its group; a later bit 40 then finds that entry through
        // IsSameArea.
        if (info.Index == -1)
            info.Number -= info.Number % 16;
        list->Add(Binding().GetOperandString(&info));
    } else if (kind == MemKindBit) {
        if (info.Index != -1) {
            list->Add(Binding().GetOperandString(&info));
            return n;
        }
        // The end is taken before the start is rounded down. 16 bits from 20 end at 36, giving the
        // entries 16 and 32; computed afterwards, the end would be 32 and the last four bits would
        // be lost.
        const int end = info.Number + info.Bits;
        info.Number -= info.Number % 16;
        info.Bits = 1;
        for (; info.Number < end; info.Number += 16)
            list->Add(Binding().GetOperandString(&info));
    } else {
        // For words Bits holds how many follow each other. It is saved first, because each entry
        // is written as a single word.
        const int count = info.Bits;
        info.Bits = 1;
        for (int k = 0; k < count; ++k, ++info.Number)
            list->Add(Binding().GetOperandString(&info));
    }
    return n;
}

int CTCoupler::AddMonitorOperand2(CStringArray* list, CString operand, CContact* element)
{
    using namespace kr::online;

    KR_TRACE_DETAIL(kOnlineTag);
    tagOPERAND_INFO info;
    if (!list || !element || Binding().AnalyseOperand(operand, &info, CString()) != 0 || !info.TableItem)
        return -1;
    const bool wide = element->GetDflag() != 0;
    // A D form skips this search because its first entry must carry the 32-bit mark, which an
    // existing plain entry may lack.
    if (!wide && info.Index == -1)
        for (int i = 0; i < list->GetSize(); ++i)
            if (IsSameArea(list, i, &info))
                return i;
    const int kind = info.TableItem->Kind;
    if (kind != MemKindWord && kind != MemKindIndex)
        return AddMonitorOperand(list, operand);
    const int n = list->GetSize();
    // LZ and LC take one entry even in the D form, still with the mark.
    const int words = wide && info.Device != "LZ" && info.Device != "LC" ? 2 : 1;
    info.Bits = 1;
    for (int k = 0; k < words; ++k, ++info.Number) {
        CString text = Binding().GetOperandString(&info);
        if (k == 0 && wide)
            text += ":32B";
        list->Add(text);
    }
    return n;
}

BOOL CTCoupler::IsSameArea(CStringArray* list, int index, tagOPERAND_INFO* info)
{
    if (!list || !info || !info->TableItem || index < 0 || index >= list->GetSize())
        return FALSE;
    // The text from the colon on, such as ":32B", is cut off before the analysis, so a marked
    // entry compares like a plain one.
    auto parse = [&](int i, tagOPERAND_INFO& e) {
        CString text = list->GetAt(i);
        const int colon = text.Find(':');
        if (colon >= 0)
            text = text.Left(colon);
        return Binding().AnalyseOperand(text, &e, CString()) == 0 && e.TableItem;
    };
    tagOPERAND_INFO e;
    if (!parse(index, e) || e.Device != info->Device)
        return FALSE;
    const int kind = info->TableItem->Kind;
    // An entry at 32 covers the bits 32 to 47.
    if (kind == MemKindBit && info->Bits == 1)
        return e.Number <= info->Number && info->Number < e.Number + 16 && e.Index == info->Index && e.Bits == 1;
    if (kind == MemKindBit) {
        if (e.Index != info->Index || e.Bits != info->Bits || info->Number >= e.Number + 16)
            return FALSE;
        int at = index;
        for (int k = 0; k < info->Bits; ++k) {
            const int bit = info->Number + k;
            if (bit >= e.Number + 16) {
                if (at + 1 >= list->GetSize() || !parse(++at, e) || e.Device != info->Device)
                    return FALSE;
            }
            if (bit < e.Number || bit >= e.Number + 16)
                return FALSE;
        }
        return TRUE;
    }
    if (!IsWordKind(kind))
        return FALSE;
    if (info->Bits == 1)
        return e.Number == info->Number && e.Index == info->Index;
    // A run matches only if its words stand in consecutive entries: three words from 100 need 100,
    // 101 and 102 in that order, starting at index.
    if (e.Index != info->Index)
        return FALSE;
    int at = index;
    for (int k = 0; k < info->Bits; ++k) {
        if (e.Device != info->Device || e.Number != info->Number + k)
            return FALSE;
        if (k + 1 < info->Bits) {
            if (at + 1 >= list->GetSize() || !parse(++at, e))
                return FALSE;
        }
    }
    return TRUE;
}

int CTCoupler::GetMonitorType(const tagINSTRUCTION_TABLE* row, DWORD operandBit)
{
    if (!row)
        return 0;
    // The float mask is tested first and wins if both masks hold the bit.
    if (row->FloatMask & operandBit)
        return 1;
    if (row->AltDisplayMask & operandBit)
        return 2;
    return 0;
}

int CTCoupler::AddMonitor(CView* view, CString operand)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (!view)
        return -1;
    return AddMonEntry(static_cast<CKRMXView*>(view), operand);
}

void CTCoupler::DeleteMonitor(CView* view, int index)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (view)
        RemoveMonEntry(static_cast<CKRMXView*>(view), index);
}

int CTCoupler::DblClickList(CView* view, int index)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (index < 0 || index >= m_Online.m_MonitorEntries.GetSize())
        return 0;
    const CString operand = m_Online.m_MonitorEntries[index]->GetOperand();
    tagOPERAND_INFO info;
    if (operand.IsEmpty() || Binding().AnalyseOperand(operand, &info, CString()) != 0 || !info.TableItem)
        return 0;
    // These devices open no dialog.
    if (info.Device == "TP" || info.Device == "CP" || info.Device == "STP" || info.Device == "LCP")
        return 0;
    auto* ladder = static_cast<CKRMXView*>(view);
    const int kind = info.TableItem->Kind;
    // A bit within a word is switched like a single bit; a group of bits is changed as a value.
    if (info.BitNo >= 0 || (kind == MemKindBit && info.Bits == 1))
        SetReset(ladder, operand);
    else if (kind == MemKindBit || kind == MemKindWord || kind == MemKindTimer || kind == MemKindCounter ||
             kind == MemKindIndex)
        ChangeValue(ladder, operand);
    return 0;
}

void CTCoupler::SetMonEntry(CKRMXView*)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (CKRMXApp* app = GetKRMXApp())
        app->m_MultiMonitor.SetMonitorEntryOmGrid(m_Online.m_MonitorEntries);
}
