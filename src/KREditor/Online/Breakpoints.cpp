// Break points in the controller's debug table, single steps of debug run,
// and the edge trigger the monitor status pane shows.
#include <algorithm>

#include "Interface/DebugInfo.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "Logger.h"
#include "OnlineInternal.h"
#include "OnlineTextIds.h"
#include "Resources.h"

namespace {

// Bounds each use of the table's step list: counts are clamped to it, the list is full at it, and
// emptying zeroes this many slots.
constexpr int kMaxBreakSteps = 16;

// Messages whose texts name the product.
bool NamesTheProduct(int id)
{
    using namespace kr::online::ids;
    return id == 1210 || id == 1218 || id == 1219 || id == kBreakWhileRunning;
}

} // namespace

// Walks up from the cursor to the nearest row that carries a step, so a cursor on a row with step
// -1 picks the statement above it. With rows 5 to 7 at -1 and the cursor on 7, row 4 is returned
// if it has a step.
CContactMemZone* CTCoupler::GetContactMemZoneAtCursor(CKRMXView* view)
{
    CContactMemZoneArray* rows = view ? GetContactMemZoneArray(view->GetDocument(), view) : nullptr;
    if (!rows || rows->IsEmpty())
        return nullptr;
    // The cursor may stand below the last statement, hence the limit to the last index. The loop
    // ends before row 0, which is returned untested and so may be null or have step -1.
    for (int row = std::min(view->m_CursorRow, static_cast<int>(rows->GetSize()) - 1); row > 0; --row)
        if (rows->GetAt(row) && rows->GetAt(row)->GetStep() != -1)
            return rows->GetAt(row);
    return rows->GetAt(0);
}

int CTCoupler::SetBreakPoint(CKRMXView* view)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CDllResourceGuard guard;
    CContactMemZone* statement = GetContactMemZoneAtCursor(view);
    if (!statement)
        return 0;
    const int result = ChangeStepBreak(view, statement->GetStep());
    // Each failure says what went wrong: a full list is only one of them.
    if (result != 0)
        ShowMessage(static_cast<UINT>(result), MB_ICONSTOP, NamesTheProduct(result));
    return result;
}

// Toggles a break at the step: a listed step is removed, an unlisted one inserted. Two values are
// commands instead: -1 only rereads the table and redraws the marks, -2 empties the list. Returns
// 0 or the id of a message, which the caller has to show.
int CTCoupler::ChangeStepBreak(CKRMXView* view, long step)
{
    using namespace kr::online;
    using namespace kr::online::ids;

    KR_TRACE(kOnlineTag);
    CCustomDLL& binding = Binding();
    bool opened = false;
    // Only a link opened here is closed at the end; one that was already open, for instance for
    // monitoring, is left as it was found.
    if (!binding.IsValid(this)) {
        if (const int failed = binding.DeviceOpen(this))
            return GetCommOpenError(failed);
        opened = true;
    }
    // The work sits in a lambda so that each early return still passes the close of the link
    // below.
    auto change = [&]() -> int {
        // Rereading with -1 is allowed while the controller runs; changes to the list are not.
        if (step != -1 && GetPlcStatus() == 1)
            return kBreakWhileRunning;
        debug_information table;
        if (binding.krReadDebugInfo(this, Settings(), &table) != 0)
            return kCommFailed;
        if (step == -1) {
            SetBreakSteps(view, &table);
            return 0;
        }
        int32_t* steps = table.Steps;
        int& count = table.StepCount;
        // The count comes from the controller and is used as an index into Steps, so it is brought
        // into 0 to 16 before any pointer is formed from it.
        count = std::clamp(count, 0, kMaxBreakSteps);
        if (step == -2) {
            count = 0;
            std::fill(steps, steps + kMaxBreakSteps, 0);
        } else if (int32_t* held = std::find(steps, steps + count, step); held != steps + count) {
            // Closes the gap and zeroes the slot that falls free: removing 20 from 10, 20, 30
            // leaves 10, 30, 0 with a count of 2.
            std::copy(held + 1, steps + count, held);
            steps[--count] = 0;
        } else if (count == kMaxBreakSteps) {
            return kBreakListFull;
        } else {
            // Inserts before the first larger step, so the list stays ascending, which
            // SetBreakSteps depends on. Adding 15 to 10, 20, 30 gives 10, 15, 20, 30. The tail is
            // copied from its end because source and target overlap, and the full-list test above
            // guarantees the free slot.
            int32_t* at = std::find_if(steps, steps + count, [&](int32_t s) { return s > step; });
            std::copy_backward(at, steps + count, steps + count + 1);
            *at = static_cast<int32_t>(step);
            ++count;
        }
        // The marks are redrawn only after the write succeeded, so a failed write leaves the
        // view's earlier marks in place. A result of -1 is reported as a communication failure,
        // other codes as a failed break write.
        const int written = binding.krWriteDebugInfo(this, Settings(), &table);
        if (written != 0)
            return written == -1 ? static_cast<int>(kCommFailed) : static_cast<int>(kBreakWriteFailed);
        SetBreakSteps(view, &table);
        return 0;
    };
    const int result = change();
    if (opened)
        binding.DeviceClose(this);
    return result;
}

// Makes the view's marks match the table: clears them all, then walks statements and listed steps
// side by side in one pass. Both must be in ascending step order, or marks are missed.
void CTCoupler::SetBreakSteps(CKRMXView* view, debug_information* table)
{
    CContactMemZoneArray* rows = view ? view->GetContactMemZoneArray(0) : nullptr;
    if (!rows || !table)
        return;
    // Clamped here as well, since a reread with -1 hands over the table just as it was received.
    const int count = std::clamp(table->StepCount, 0, kMaxBreakSteps);
    for (CContactMemZone* s : *rows)
        if (s)
            s->SetBreakPoint(0);
    // A listed step that no statement holds is passed over, so that the
    // steps after it are still marked.
    int next = 0;
    for (CContactMemZone* s : *rows) {
        if (next == count)
            break;
        if (!s || s->GetStep() < 0)
            continue;
        // With 10, 15, 20 listed and statements at 10 and 20, the entry 15 is skipped when the
        // statement at 20 is reached, and 20 is still marked.
        while (next < count && table->Steps[next] < s->GetStep())
            ++next;
        if (next < count && table->Steps[next] == s->GetStep()) {
            s->SetBreakPoint(1);
            ++next;
        }
    }
    view->Invalidate(TRUE);
}

// Gives the step at which the controller stopped, or -1. Only error codes 1000 to 1002 count, and
// only in a view whose mode is not 0.
int CTCoupler::GetBreakStep(CView* cview)
{
    auto* view = static_cast<CKRMXView*>(cview);
    const WORD code = GetPlcErrorCode();
    if (!view || view->GetViewMode() == 0 || code < 1000 || code > 1002)
        return -1;
    CKRMXDoc* doc = view->GetDocument();
    // The search returns an unsigned row, so its not-found value is -1 converted to unsigned long.
    const unsigned long row = SearchStepNo(doc, static_cast<unsigned long>(GetPlcErrorStep()));
    if (row == static_cast<unsigned long>(-1) || !doc)
        return -1;
    CContactMemZone* statement = doc->GetContactMemZone(static_cast<int>(row));
    return statement ? statement->GetStep() : -1;
}

int CTCoupler::StepRun(CKRMXView*)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    const int result = Binding().GoOneStep(this, Settings());
    if (result != 0)
        ShowMessage(kCommFailed, MB_ICONSTOP, true);
    return result;
}

// Finds the step that starts the block after the given one. 0 means there is none: the step is
// unknown, it lies on the last row, or the row found has no step.
unsigned long CTCoupler::GetNextStep(CKRMXView* view, unsigned long step)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    const unsigned long row = SearchStepNo(doc, step);
    const int count = doc ? doc->GetContactMemZoneSize() : 0;
    // The not-found value is tested first, because as an int it would be -1 and pass the
    // comparison with the last row.
    if (row == static_cast<unsigned long>(-1) || static_cast<int>(row) >= count - 1)
        return 0;
    const int next = GetNextBlockRow(static_cast<int>(row), view);
    if (next < 0 || next >= count)
        return 0;
    const int found = doc->GetContactMemZone(next)->GetStep();
    return found < 0 ? 0 : static_cast<unsigned long>(found);
}

namespace {

// Takes the operand under the cursor as trigger device if it is a bit device. Returns 0 or
// kBadPosition, the latter also when the message shown is kNotABitDevice; without a view it
// returns without a message.
int EdgeTrigger(CTCoupler* coupler, CCustomDLL& binding, CKRMXView* view, int kind)
{
    using namespace kr::online;
    using namespace kr::online::ids;

    if (!view)
        return kBadPosition;
    // The operand lookup wants a pixel position, so the cursor's cell is scaled: column 3 at a
    // width of 80 gives x = 240.
    const CPoint point(view->m_CursorColumn * view->GetColumnWidth(), view->m_CursorRow * view->GetLineHeight(0));
    const CString operand = coupler->GetCurrentMonitorOperand(view, point);
    if (operand.IsEmpty()) {
        ShowMessage(kBadPosition, MB_ICONSTOP);
        return kBadPosition;
    }
    const CString canonical = coupler->ExtractOM(operand);
    tagOPERAND_INFO info;
    if (binding.AnalyseOperand(canonical, &info, CString()) != 0 || !info.TableItem ||
        info.TableItem->Kind != MemKindBit) {
        ShowMessage(kNotABitDevice, MB_ICONSTOP);
        return kBadPosition;
    }
    coupler->SetTrigger(view, kind, canonical);
    return 0;
}

} // namespace

int CTCoupler::RisingTrigger(CKRMXView* view)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    return EdgeTrigger(this, Binding(), view, 1);
}

int CTCoupler::FallingTrigger(CKRMXView* view)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    return EdgeTrigger(this, Binding(), view, 2);
}

// Stores the trigger kind and its device, which EdgeTrigger passes as 1 for rising and 2 for
// falling.
void CTCoupler::SetTrigger(CKRMXView* view, int kind, CString operand)
{
    // Must come before the assignment below, which would make the two kinds equal. A new device
    // with the same kind does not raise the flag.
    if (kind != m_Online.m_Trigger && view)
        view->SetMonitorEntryFlag(1);
    m_Online.m_Trigger = kind;
    tagOPERAND_INFO info;
    // An empty or unparsable operand clears the device, while the kind set above stays. Otherwise
    // the plug-in's own spelling is stored.
    if (operand.IsEmpty() || Binding().AnalyseOperand(operand, &info, CString()) != 0)
        m_Online.m_TriggerDevice.Empty();
    else
        m_Online.m_TriggerDevice = Binding().GetOperandString(&info);
}
