// The monitor cycle of a ladder view: each 300 ms tick serves the ladder or
// one of the view's batch monitors. A ladder turn registers the monitored
// elements with the controller when their set changed, reads the frames'
// values into the elements and the controller state, and repaints only the
// cells whose values changed. Nothing here writes an INFO line per tick.
#include <algorithm>
#include <cstring>
#include <memory>

#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "Logger.h"
#include "MessageBox.h"
#include "OnlineInternal.h"

namespace {

constexpr UINT kStatusIndicator = 59145;
// The largest index read below, for field 5 of the sixteenth alarm record, is 1 + 16 * 5 + 15 =
// 96, so 97 items are needed. kAlarmRecords must therefore not exceed 16.
constexpr int kErrorItems = 97;
constexpr int kDocMonFrameEntry = 6;
constexpr int kDocMonFrameRequest = 7;

bool IsTimerOrCounter(const tagOPERAND_INFO& info)
{
    return info.TableItem && (info.TableItem->Kind == MemKindTimer || info.TableItem->Kind == MemKindCounter);
}

// The bit of an entry's value that an operand stands for.
DWORD BitOf(DWORD w, const tagOPERAND_INFO& info)
{
    // The cases go by priority. An explicit bit number selects that bit of the word. An operand
    // with an index has its state in bit 0. Otherwise the entry is the 16-bit group around the
    // device, so number 37 is bit 37 % 16 = 5.
    if (info.BitNo >= 0)
        return (w >> info.BitNo) & 1;
    if (info.Index != -1)
        return w & 1;
    return (w >> (info.Number % 16)) & 1;
}

} // namespace

// Serves one turn of the view. The result is 0 when the tick went well or there was nothing to do,
// and otherwise the error, after MonitorAllOff has been called.
int CTCoupler::RunMonitor(CView* cview)
{
    using namespace kr::online;

    KR_TRACE_DETAIL(kOnlineTag);
    auto* view = static_cast<CKRMXView*>(cview);
    if (!view)
        return 0;
    CDllResourceGuard guard;
    CKRMXApp* app = GetKRMXApp();
    if (!app)
        return 0;
    CMultiMonitorManage& manager = app->m_MultiMonitor;
    CCustomDLL& binding = Binding();
    // A connection that is no longer valid is opened again within the tick; only when that fails
    // does monitoring end.
    if (!binding.IsValid(this)) {
        const int opened = binding.DeviceOpen(this);
        if (opened != 0) {
            MonitorAllOff(view);
            return GetCommOpenError(opened);
        }
    }
    view->ShowMonitorStatusPane(manager.GetMultiMonitorWorkingView() == view);

    // Turn 0 is the ladder and turn n is batch monitor n - 1. With two batch monitors the turns
    // run 0, 1, 2, 0, so the ladder is read on one tick in three.
    if (view->m_BatchTurn == 0) {
        if (view->GetMonitorEntryFlag()) {
            // Registration comes before the reading below, because the reply's values are matched
            // to the elements by the positions that are set here.
            const int result = MonitorDataTransmit();
            view->SetMonitorEntryFlag(0);
            if (result != 0) {
                MonitorAllOff(view);
                // A request that could not be built is reported as the
                // communication failure it ends in.
                return result == -10 ? static_cast<int>(kCommFailed) : result;
            }
        }
        if (manager.IsCanMonitor(view)) {
            const int result = RequestMonitorData();
            if (result != 0) {
                MonitorAllOff(view);
                return result;
            }
            view->SetMonitorEntryFlag(0);
            // The status bar belongs to the whole application, so just the active view writes the
            // controller state into it.
            if (app->GetActiveView() == view) {
                const WORD state = GetCurrentStatus();
                app->SetStatusBarText(kStatusIndicator,
                                      CString(state == 0       ? "STOP"
                                                  : state == 1 ? "RUN"
                                                               : "DEBUG-RUN"));
            }
            UpdateMonitorStatus(view);
            // The last drawn error step is remembered per view, so the column is repainted only
            // when the step has moved.
            if (GetPlcErrorStep() != view->m_ErrorStepDrawn) {
                // The step column of the whole program shows the error step.
                CKRMXDoc* doc = view->GetDocument();
                // A document without statements would give -1; the std::max below turns it into
                // statement 0.
                const int last = doc ? doc->GetContactMemZoneSize() - 1 : 0;
                view->InvalidateRect(CRect(0, 0, view->GetColumnWidth(),
                                           view->GetStatementsHeight(std::max(last, 0)) + view->GetLineHeight(0)),
                                     TRUE);
                view->m_ErrorStepDrawn = GetPlcErrorStep();
            }
        }
    } else if (view->m_BatchTurn <= view->m_BatchMonitors.GetSize()) {
        UpdateBatchMonitor(view, view->m_BatchTurn - 1);
    }
    // Also recovers when batch monitors were closed meanwhile: turn 3 with one monitor left
    // updates nothing and goes back to 0. The error returns above skip this line, so a failed
    // ladder turn stays a ladder turn.
    if (++view->m_BatchTurn > view->m_BatchMonitors.GetSize())
        view->m_BatchTurn = 0;
    return 0;
}

// Rebuilds the frames from nothing: it collects the elements of the visible views and of the
// monitor pane, turns their operands into entries, and sends these frame by frame. While doing so
// it stores in each element the position its value will have in the reply.
int CTCoupler::MonitorDataTransmit()
{
    using namespace kr::online;

    KR_TRACE_DETAIL(kOnlineTag);
    CKRMXApp* app = GetKRMXApp();
    if (!app)
        return 0;
    CMultiMonitorManage& manager = app->m_MultiMonitor;
    CView* active = manager.GetMultiMonitorActiveView();
    manager.ResetMultiMonitorDataContact();
    for (int v = 0; v < manager.GetSizeMultiMonitorView(); ++v) {
        auto* view = static_cast<CKRMXView*>(manager.GetMultiMonitorView(v));
        if (!view)
            continue;
        // A zoomed active view covers the others, so it is monitored alone: what was collected
        // from earlier views is dropped and the loop ends after it. Otherwise the views that are
        // not minimised contribute their cells.
        const bool zoomed = view->IsFrameZoomed();
        if (zoomed && view == active)
            manager.ResetMultiMonitorDataContact();
        else if (view->IsFrameIconic())
            continue;
        for (CContact* cell : view->m_MonitorCells) {
            // The view is stored in the cell because the reading needs it later to repaint the
            // right window.
            cell->SetMonitorView(view);
            manager.AddMultiMonitorDataContact(cell);
        }
        if (zoomed && view == active)
            break;
    }
    // The pane's entries join after the ladder cells, so they are the first to fall beyond the
    // last frame when there are too many elements.
    manager.MonitorEntryOmToDataContact();
    manager.AllResetMultiMonitorFranmeCContact();

    CStringArray list;
    int frame = 0;
    const int limit = manager.m_operandsPerFrame;
    const int count = manager.GetSizeMultiMonitorDataContact();
    // Elements beyond the 32nd frame are not read: the controller has no
    // frame for them.
    for (int i = 0; i < count && frame < CMultiMonitorManage::kFrames; ++i) {
        CContact* c = manager.GetMultiMonitorDataContact(i);
        // Skipped elements never reach the sending test at the end of the loop body, which is why
        // a remainder is sent after the loop.
        if (!c || c->GetOperand().IsEmpty())
            continue;
        // The element joins the frame even when its operand gives no device. Its index then stays
        // -1, and the reading leaves its value alone.
        manager.AddMultiMonitorFranmeCContact(frame, c);
        c->SetMonitorIndex(0, -1);
        tagOPERAND_INFO info;
        const CString device = GetMonitorDevice(c->GetOperand(), &info);
        if (!device.IsEmpty()) {
            const LadderSymbol symbol = c->GetLadderSymbol();
            if (IsTimerOrCounter(info)) {
                // A timer or counter has several parts, told apart by a letter inserted after the
                // device name: a contact asks for S, a coil for C, and the rest for the current
                // value V.
                if (IsContactSymbol(symbol)) {
                    c->SetMonitorIndex(0, AddMonitorOperand(&list, InsertAfterDevice(device, info.Device, "S")));
                } else if (IsCoilSymbol(symbol)) {
                    int index = AddMonitorOperand(&list, InsertAfterDevice(device, info.Device, "C")) & 0xFFFF;
                    // A coil with a second operand needs two entries in one number: the coil's
                    // index in the low 16 bits, the current value's in the high 16. Indexes 5 and
                    // 6 give 0x00060005.
                    if (!c->GetSubString().IsEmpty())
                        index |= (AddMonitorOperand(&list, InsertAfterDevice(device, info.Device, "V")) & 0xFFFF) << 16;
                    c->SetMonitorIndex(0, index);
                } else {
                    c->SetMonitorIndex(0, AddMonitorOperand2(&list, InsertAfterDevice(device, info.Device, "V"), c));
                }
            } else {
                c->SetMonitorIndex(0, AddMonitorOperand2(&list, c->GetOperand(), c));
            }
        }
        // Tested after a whole element, so the entries belonging to one element stay in the same
        // frame.
        if (list.GetSize() >= limit || i == count - 1) {
            if (const int result = MonitorDataTransmitItem(list, frame))
                return result;
            ++frame;
            // Positions count from 0 again in the next frame, since each reply carries the values
            // of one frame.
            list.RemoveAll();
        }
    }
    // Sends what is left when the last elements were skipped and the loop ended without reaching
    // its own sending.
    if (list.GetSize() > 0 && frame < CMultiMonitorManage::kFrames) {
        if (const int result = MonitorDataTransmitItem(list, frame))
            return result;
        ++frame;
    }
    // Set only when the frames were all sent; RequestMonitorData reads as many frames as this
    // says.
    manager.SetMultiMonitorFrameNum(frame);
    return 0;
}

// Registers one frame of entries with the controller. The result -10 means that the request could
// not be built, kCommFailed that it could not be sent.
int CTCoupler::MonitorDataTransmitItem(CStringArray& list, int frame)
{
    using namespace kr::online;

    KR_TRACE_DETAIL(kOnlineTag);
    CByteArray block;
    for (const CString& entry : list) {
        const DWORD address = Binding().GetOperandAddress(entry);
        // An address is stored as four bytes, lowest first: 0x12345678 becomes 78 56 34 12.
        for (int b = 0; b < 4; ++b)
            block.Add(static_cast<BYTE>(address >> (8 * b)));
    }
    DownloadInfo* settings = Settings();
    if (!settings)
        return -10;
    // The registry has to be in place before docCreate, which makes the request from it.
    docRegistrySet(static_cast<doc_registry*>(settings->DocRegistry));
    kr::DocPtr request(docCreate(kDocMonFrameEntry));
    if (!request || !kr::DocSetU32(request.get(), "COMM_COMMAND", 47) ||
        !kr::DocSetU32(request.get(), "R_MFE_FRAMNO", static_cast<DWORD>(frame)) ||
        !kr::DocSetU32(request.get(), "R_MFE_NUM", static_cast<DWORD>(list.GetSize())) ||
        docSetField(request.get(), "R_MFE_DATA", block.GetData(), static_cast<uint32_t>(block.GetSize())) != 1)
        return -10;
    CByteArray bytes;
    if (!kr::DocEncode(request.get(), bytes))
        return -10;
    if (Binding().SendMonitorEntry(this, &bytes) != 0)
        return kCommFailed;
    // Remembered only after the send succeeded. RequestMonitorDataItem compares this number with
    // the count of values in a reply.
    if (frame >= 0 && frame < CMultiMonitorManage::kFrames)
        m_Online.m_FrameEntries[frame] = list.GetSize();
    return 0;
}

int CTCoupler::RequestMonitorData()
{
    using namespace kr::online;

    KR_TRACE_DETAIL(kOnlineTag);
    CKRMXApp* app = GetKRMXApp();
    const int frames = app ? app->m_MultiMonitor.GetMultiMonitorFrameNum() : 0;
    // With no frame registered, frame 0 is asked for all the same, because the controller state,
    // the scan value and the alarms come in the same reply.
    if (frames < 1)
        return RequestMonitorDataItem(0);
    // Every frame that holds elements is read in the tick, in order; the
    // first that fails ends the tick.
    for (int frame = 0; frame < frames && frame < CMultiMonitorManage::kFrames; ++frame) {
        // A frame without elements has nothing to update and is passed over without a request.
        if (app->m_MultiMonitor.GetSizeMultiMonitorFranmeCContact(frame) < 1)
            continue;
        if (const int result = RequestMonitorDataItem(frame))
            return result;
    }
    return 0;
}

// Reads one frame and spreads its values over the elements. A reply that cannot be used is counted
// and gives 0, so monitoring goes on with the old values; a failed transfer gives kCommFailed,
// which ends it.
int CTCoupler::RequestMonitorDataItem(int frame)
{
    using namespace kr::online;

    KR_TRACE_DETAIL(kOnlineTag);
    DownloadInfo* settings = Settings();
    CKRMXApp* app = GetKRMXApp();
    if (!settings || !app)
        return kCommFailed;
    docRegistrySet(static_cast<doc_registry*>(settings->DocRegistry));
    kr::DocPtr request(docCreate(kDocMonFrameRequest));
    CByteArray bytes;
    if (!request || !kr::DocSetU32(request.get(), "COMM_COMMAND", 48) ||
        !kr::DocSetU32(request.get(), "R_MFE_FRAMNO", static_cast<DWORD>(frame)) ||
        !kr::DocSetU32(request.get(), "COMM_DLDATA_ID", 0) || !kr::DocEncode(request.get(), bytes))
        return kCommFailed;
    CByteArray second;
    document* raw = nullptr;
    const int sent = Binding().SendMonitorRequest(this, &bytes, &second, &raw);
    // The raw reply is handed to the pointer object before the first return, so that it is
    // released on each way out.
    kr::DocPtr reply(raw);
    if (sent == kMonitorReplyDamaged) {
        ++m_Online.m_DroppedReplies;
        return 0;
    }
    if (sent < 0 || !reply)
        return kCommFailed;

    // A reply that lacks a part, or answers other entries than this frame
    // was registered with, is no reading of these elements: it is dropped
    // and counted, and the frames are registered again on the next tick.
    DWORD status = 0, scan = 0;
    const std::vector<DWORD> errors = kr::DocGetU32Array(reply.get(), "R_MFE_ERR_INFO");
    const std::vector<DWORD> values = kr::DocGetU32Array(reply.get(), "R_MFE_OM");
    CMultiMonitorManage& manager = app->m_MultiMonitor;
    const int registered = frame >= 0 && frame < CMultiMonitorManage::kFrames ? m_Online.m_FrameEntries[frame] : 0;
    // A frame that has elements must bring as many values as were registered. One value too few or
    // too many could shift the positions and show values at the wrong elements.
    const bool framed =
        manager.GetSizeMultiMonitorFranmeCContact(frame) == 0 || static_cast<int>(values.size()) == registered;
    // The value field may be missing only when the frame has no registered entries.
    if (!kr::DocGetU32(reply.get(), "COMM_STATUS", status) || !kr::DocGetU32(reply.get(), "R_MFE_NOW_SCAN", scan) ||
        errors.size() < kErrorItems || (!docGetField(reply.get(), "R_MFE_OM") && registered > 0) || !framed) {
        ++m_Online.m_DroppedReplies;
        for (int v = 0; v < manager.GetSizeMultiMonitorView(); ++v)
            if (auto* monitored = static_cast<CKRMXView*>(manager.GetMultiMonitorView(v)))
                monitored->SetMonitorEntryFlag(1);
        return 0;
    }

    const BOOL wideStep = Binding().GetMonitorFlag(0);
    m_Online.m_CurrentStatus = static_cast<WORD>(status);
    m_Online.m_PlcScan = scan;
    m_Online.m_AlarmCount = static_cast<WORD>(errors[0]);
    // The alarms lie field by field, sixteen records to a field, after the count in item 0. Field
    // 3 of record 2 is item 1 + 16 * 3 + 2 = 51.
    for (int k = 0; k < m_Online.m_AlarmCount && k < kAlarmRecords; ++k)
        for (int f = 0; f < 6; ++f)
            m_Online.m_Alarms[k].Words[f] = errors[static_cast<size_t>(1 + 16 * f + k)];
    m_Online.m_PlcErrorCode = static_cast<WORD>(errors[1]);
    // Items 1 and 49 are fields 0 and 3 of the first alarm record. Unless the flag says that steps
    // are wide, only the low 16 bits of the step count.
    m_Online.m_PlcErrorStep = wideStep ? static_cast<int>(errors[49]) : static_cast<int>(errors[49] & 0xFFFF);

    const size_t count = values.size();
    // Refuses positions outside the reply, including the -1 of an element without an entry, and
    // leaves the variable as it was. The element then keeps its last value.
    auto at = [&](int i, DWORD& v) {
        if (i < 0 || static_cast<size_t>(i) >= count)
            return false;
        v = values[static_cast<size_t>(i)];
        return true;
    };
    bool paneChanged = false;
    for (int i = 0; i < manager.GetSizeMultiMonitorFranmeCContact(frame); ++i) {
        CContact* c = manager.GetMultiMonitorFranmeCContact(frame, i);
        if (!c)
            continue;
        tagOPERAND_INFO info;
        const CString device = GetMonitorDevice(c->GetOperand(), &info);
        // Kept before the new value is stored, since the comparison further down decides by it
        // whether to repaint. An element without a reading compares equal.
        c->SetMonitorOldValue(c->GetMonitorValue());
        auto* view = static_cast<CKRMXView*>(c->GetMonitorView());
        int idx = c->GetMonitorIndex(0);
        const LadderSymbol symbol = c->GetLadderSymbol();
        DWORD w = 0;
        if (!device.IsEmpty()) {
            if (IsContactSymbol(symbol)) {
                if (at(idx, w))
                    c->SetMonitorValue(BitOf(w, info));
            } else if (IsCoilSymbol(symbol)) {
                // The index is unpacked the way MonitorDataTransmit packed it, with the coil's own
                // entry in the low half.
                if (at(idx & 0xFFFF, w))
                    c->SetMonitorValue(BitOf(w, info));
                if (!c->GetSubString().IsEmpty() && at((idx >> 16) & 0xFFFF, w)) {
                    // The old count is kept so that the test for a changed count below can see the
                    // difference, even when the coil bit stays the same.
                    c->SetOldMonitorCount(c->GetMonitorCount());
                    c->SetMonitorCount(w);
                }
            } else if (info.TableItem) {
                const int kind = info.TableItem->Kind;
                if (kind == MemKindBit && info.Bits > 1) {
                    // With an index register the entry already holds the wanted value, so nothing
                    // has to be shifted together.
                    if (info.Index != -1) {
                        if (at(idx, w))
                            c->SetMonitorValue(w);
                    } else {
                        // A digit group from the 16-bit groups it touches.
                        DWORD acc = 0;
                        bool complete = true;
                        // Starts at the 16-bit boundary at or below the first bit. For 16 bits
                        // from number 10, group 0 is shifted right by 10 and supplies bits 0 to 5,
                        // and group 16 is shifted left by 6 and supplies the rest.
                        for (int s = info.Number - info.Number % 16; s < info.Number + info.Bits; s += 16, ++idx) {
                            if (!at(idx, w)) {
                                complete = false;
                                break;
                            }
                            w &= 0xFFFF;
                            acc |= s > info.Number ? w << (s - info.Number) : w >> (info.Number - s);
                        }
                        // A group with a missing part is not shown at all, rather than as a wrong
                        // number. The width of 32 is handled apart because shifting a 32-bit one
                        // by 32 is undefined.
                        if (complete)
                            c->SetMonitorValue(info.Bits == 32 ? acc : acc & ((1u << info.Bits) - 1));
                    }
                } else if (kind == MemKindBit) {
                    if (at(idx, w))
                        c->SetMonitorValue(info.Index != -1 ? w & 1 : (w >> (info.Number % 16)) & 1);
                } else if (info.IsDouble) {
                    if (at(idx, w))
                        c->SetMonitorValue(w);
                } else if ((kind == MemKindWord || kind == MemKindTimer || kind == MemKindCounter ||
                            kind == MemKindIndex) &&
                           c->GetDflag()) {
                    DWORD high = 0;
                    // The double word comes as two entries, the low word first: 0x5678 and 0x1234
                    // give 0x12345678. If the second is missing the value becomes 0; if the first
                    // is missing it stays.
                    if (at(idx, w))
                        c->SetMonitorValue(at(idx + 1, high) ? (w & 0xFFFF) | (high & 0xFFFF) << 16 : 0);
                } else if (at(idx, w)) {
                    c->SetMonitorValue(w);
                }
            }
        }
        // Only what changed is drawn again, each cell by its own rectangle.
        if (c->GetMonitorValue() != c->GetMonitorOldValue()) {
            // Elements without a view or a ladder symbol have no cell to repaint. They are only
            // noted here, and the pane is refreshed once after the loop.
            if (!view || symbol == SymbolNone) {
                paneChanged = true;
            } else {
                CRect rect = c->GetMyRect();
                // The cell's rectangle does not follow scrolling, while InvalidateRect expects
                // window coordinates, so the scroll position is taken off.
                rect.OffsetRect(-view->GetScrollPos(SB_HORZ), -view->GetScrollPos(SB_VERT));
                const int width = view->GetColumnWidth();
                CKRMXDoc* doc = view->GetDocument();
                const int columns = doc ? doc->GetColumns() : 0;
                // A box reaches from its own cell to the right edge of the ladder; its middle
                // rows, below, are repainted across the full width.
                if (symbol == SymbolBox)
                    rect.right = width * columns;
                if (symbol == SymbolBoxMiddle) {
                    rect.left = 0;
                    rect.right = width * columns;
                }
                const UINT hint = c->GetAdditionalInfo();
                if (hint >= 3 && hint <= 7)
                    rect.left -= width;
                // The middle and last cells of a compare contact repaint the
                // cells of the contact before them.
                if (symbol == SymbolCompareMiddle)
                    rect.left -= width;
                // The last cell has two cells of its contact to the left, so the rectangle grows
                // by two widths where the middle one grows by one.
                if (symbol == SymbolCompareLast)
                    rect.left -= 2 * width;
                view->InvalidateRect(rect, FALSE);
            }
        } else if (view) {
            // Two kinds of cell are repainted although the value is the same: edge symbols on each
            // reading, and coils whose current count has moved on.
            const bool edge = symbol == SymbolRising || symbol == SymbolRisingNot || symbol == SymbolFalling ||
                symbol == SymbolFallingNot || symbol == SymbolMep || symbol == SymbolMef;
            const bool counting =
                IsCoilSymbol(symbol) && !c->GetSubString().IsEmpty() && c->GetMonitorCount() != c->GetOldMonitorCount();
            if (edge || counting) {
                CRect rect = c->GetMyRect();
                rect.OffsetRect(-view->GetScrollPos(SB_HORZ), -view->GetScrollPos(SB_VERT));
                view->InvalidateRect(rect, FALSE);
            }
        }
    }
    if (paneChanged)
        InvalidateAllEntryMultiMonitor();
    return 0;
}

// Reads the devices of one batch monitor and passes them to its dialog. A position outside the
// list or a record with no words is ignored.
void CTCoupler::UpdateBatchMonitor(CKRMXView* view, int k)
{
    using namespace kr::online;

    KR_TRACE_DETAIL(kOnlineTag);
    if (!view || k < 0 || k >= view->m_BatchMonitors.GetSize())
        return;
    tagBATCH_MONITOR_OM* record = view->m_BatchMonitors[k];
    if (!record || record->WordCount <= 0)
        return;
    const CString first = record->FirstOm;
    // Matches a device name only when a digit follows directly, so "ST5" belongs to "ST" and not
    // to "T", and "TV5" belongs to none of the series.
    auto series = [&](const char* name) {
        const int n = static_cast<int>(std::strlen(name));
        return first.Left(n) == name && first.GetLength() > n && first[n] >= '0' && first[n] <= '9';
    };
    CWordArray values, presets;
    int result = 0;
    if (series("T") || series("C") || series("ST") || series("LC")) {
        // The current values and the presets of the series, in one request.
        const int n = series("ST") || series("LC") ? 2 : 1;
        // The letters V and P go between name and number: "ST5" is asked for as "STV5" and "STP5".
        CStringArray devices;
        devices.Add(first.Left(n) + "V" + first.Mid(n));
        devices.Add(first.Left(n) + "P" + first.Mid(n));
        CWordArray counts;
        counts.Add(static_cast<WORD>(record->WordCount));
        counts.Add(static_cast<WORD>(record->WordCount));
        CWordArray both;
        result = Binding().OperandRandomRead(this, Settings(), &devices, &counts, &both);
        // Both blocks must have come in full; otherwise the split below would take current values
        // for presets.
        if (result == 0 && both.GetSize() != 2 * record->WordCount)
            result = -2;
        // The first half holds the current values, the second the presets. With a WordCount of 4,
        // words 0 to 3 are values and 4 to 7 presets.
        for (int i = 0; result == 0 && i < both.GetSize(); ++i)
            (i < record->WordCount ? values : presets).Add(both[i]);
    } else {
        // Other devices have no presets, so that array reaches the dialog empty.
        result = Binding().OperandRead(this, Settings(), first, record->WordCount, &values);
    }
    // The failure ends the monitor of this view and is reported here, because RunMonitor gets no
    // result from this method.
    if (result != 0) {
        MonitorOff(view, 0);
        ShowMessage(kCommFailed, MB_ICONSTOP, true);
        return;
    }
    // A record may be without a dialog; its values are then read but not shown.
    if (record->Dialog)
        record->Dialog->Update(values, presets);
}

void CTCoupler::UpdateMonitorStatus(CView* cview)
{
    auto* view = static_cast<CKRMXView*>(cview);
    if (view && view->m_pMonitorStatus)
        view->m_pMonitorStatus->UpdateMonitorStatus(this);
}

void CTCoupler::InvalidateAllEntryMultiMonitor()
{
    if (CKRMXApp* app = GetKRMXApp())
        app->UpdateMonitorGrid();
}

void CTCoupler::InvalidateAllEntryMonitor(CKRMXDoc* doc)
{
    CKRMXApp* app = GetKRMXApp();
    if (!app || !doc)
        return;
    for (int v = 0; v < app->m_MultiMonitor.GetSizeMultiMonitorView(); ++v) {
        auto* view = static_cast<CKRMXView*>(app->m_MultiMonitor.GetMultiMonitorView(v));
        // A view counts only when it shows this document and its mode is not 0. The grid belongs
        // to the application, so it is refreshed whole, once per matching view.
        if (view && view->GetDocument() == doc && view->GetViewMode() != 0)
            app->UpdateMonitorGrid();
    }
}

// The rectangle goes unchanged to each matching view, so it has to be in window coordinates, with
// scrolling already taken off.
void CTCoupler::InvalidateAllMonitoringRect(CKRMXDoc* doc, CRect rect)
{
    CKRMXApp* app = GetKRMXApp();
    if (!app || !doc)
        return;
    for (int v = 0; v < app->m_MultiMonitor.GetSizeMultiMonitorView(); ++v) {
        auto* view = static_cast<CKRMXView*>(app->m_MultiMonitor.GetMultiMonitorView(v));
        if (view && view->GetDocument() == doc && view->GetViewMode() != 0)
            view->InvalidateRect(rect, FALSE);
    }
}
