/*
 * Holds the working state of the device range dialog and checks it against the controller's
 * capacities. OnInitDialog copies the project's records into m_Om and m_Lock, derives the sliders
 * and keeps a backup; the other operations rely on those values, so it has to succeed first. Box
 * texts and slider moves change the copies, and OnCalcUsedSize recomputes the totals in m_Used
 * from them. Commit runs Check, builds records from the copies and hands them to the host in one
 * call.
 */
#include "KRPlugin/Parameter/ParamOmRange.h"

#include <algorithm>
#include <cstring>

#include "Interface/ProjectParams.h"
#include "Logger.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "PLI_ParamOmRange";

// A box's digits as a number, held at the largest count there is; false for
// an empty box or anything but digits.
bool ParseCount(const CString& text, DWORD& value)
{
    if (text.IsEmpty())
        return false;
    // The sum is kept in 64 bits and cut back after each digit, so no length of input can wrap it:
    // 4294967296 gives 4294967295, and further digits leave it there.
    unsigned long long n = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        n = std::min<unsigned long long>(n * 10 + (c - '0'), 0xFFFFFFFFull);
    }
    value = static_cast<DWORD>(n);
    return true;
}

CString Number(DWORD n)
{
    CString text;
    text.Format("%u", n);
    return text;
}

CString Kilowords(double words)
{
    CString text;
    text.Format("%.1f K", static_cast<double>(static_cast<float>(words) / 1024.0f));
    return text;
}

// Positions snap down to a multiple of a power-of-two step; other steps
// leave them as they are.
DWORD Snap(DWORD position, DWORD step)
{
    // Clearing the low bits rounds down: position 100 with step 16 gives 96. Step 1 falls to the
    // default and changes nothing.
    switch (step) {
    case 2:
    case 4:
    case 16:
    case 32:
    case 64: return position & ~(step - 1);
    default: return position;
    }
}

UINT EditId(int kind) { return CParamOmRange::IDC_OM_EDIT + static_cast<UINT>(kind); }
UINT LockEndId(int lock) { return CParamOmRange::IDC_LOCK_END + 3 * static_cast<UINT>(lock); }
UINT LockStartId(int lock) { return LockEndId(lock) + 1; }

} // namespace

// Check returns this value as its own result, where 0 means accepted, so each multiple that
// CheckMultiples or CheckLatch can report needs a case here. 16 answers with the general
// invalid-input message.
UINT CParamOmRange::MultipleMessage(DWORD multiple)
{
    using namespace kr::param;

    switch (multiple) {
    case 2: return IDS_MULTIPLE_2;
    case 4: return IDS_MULTIPLE_4;
    case 16: return IDS_INPUT_INVALID;
    case 32: return IDS_MULTIPLE_32;
    case 64: return IDS_MULTIPLE_64;
    default: return 0;
    }
}

bool CParamOmRange::OnInitDialog(UINT& message)
{
    using namespace kr::devcap;
    using namespace kr::param;

    KR_TRACE(kTag);
    message = IDS_INPUT_INVALID;
    const DownloadInfo* info = m_pHost ? m_pHost->GetDownloadInfo() : nullptr;
    if (!info || !m_pHost->GetOmNum())
        return false;

    // The rows follow the Group enum, which indexes m_Used. In the last two rows the maximum has
    // the higher of the two ids.
    static constexpr struct {
        DWORD max;
        UINT maxId, usedId;
    } kGroups[GroupCount] = {
        {kLatchMax, 8062, 8063}, {kHighSpeedMax, 8054, 8055}, {kStandardMax, 8056, 8057}, {kIndexMax, 8059, 8058},
        {0, 8061, 8060},
    };
    for (int g = 0; g < GroupCount; ++g)
        m_Used[g] = UsedInfo{kGroups[g].max, 0, CString(), CString(), kGroups[g].maxId, kGroups[g].usedId};

    // Every kind needs its row: zeros for a missing one would take its
    // devices away from the project on OK.
    for (int kind = 0; kind < kKindCount; ++kind) {
        // The table ends at the first row without a name. The pointer leads into the host's table;
        // nothing is copied.
        m_pRows[kind] = nullptr;
        for (const tagMEMORY_TABLE& row : info->MemTable) {
            if (!row.OmName)
                break;
            if (std::strcmp(row.OmName, kKinds[kind].name) == 0) {
                m_pRows[kind] = &row;
                break;
            }
        }
        if (!m_pRows[kind]) {
            KR_LOG_INFO(kTag, "the device table has no row " << kKinds[kind].name);
            return false;
        }
    }

    // RestParamOmNumInfo: the project's records, which the rows
    // follow; from the rows only where each kind's numbers begin.
    const ParamOmNumInfo& num = *m_pHost->GetOmNum();
    const ParamLockOmNumInfo* lockNum = m_pHost->GetLockOmNum();
    const ParamLockOmStartInfo* lockStart = m_pHost->GetLockOmStart();
    for (int kind = 0; kind < kKindCount; ++kind)
        m_Om[kind] = OmEntry{num.Num[kind], false};
    for (int lock = 0; lock < kLockCount; ++lock) {
        m_Lock[lock] = LockEntry{};
        m_Lock[lock].start = lockStart ? lockStart->Start[lock] : 0;
        m_Lock[lock].count = lockNum ? lockNum->Num[lock] : 0;
    }
    RestSliderInfo();
    message = OnCalcUsedSize() == 0 ? 0u : static_cast<UINT>(IDS_INPUT_INVALID);
    // The records hold start and count, the boxes show start and end: start 100 with count 50
    // gives end 149. The sum is formed in Words and held at 0xFFFFFFFF so that it fits a DWORD.
    for (LockEntry& l : m_Lock) {
        if (l.count < 1)
            l.start = l.end = 0;
        else
            l.end = static_cast<DWORD>(std::min<Words>(Words(l.start) + l.count - 1, 0xFFFFFFFFu));
    }
    SetOmRangeUser();
    // OnEnKillfocusOmEdit goes back to this snapshot, so it has to be taken before any edit.
    BackupOmInfo();
    return true;
}

void CParamOmRange::RestSliderInfo()
{
    using namespace kr::devcap;

    for (int kind = 0; kind < kKindCount; ++kind) {
        const tagMEMORY_TABLE& row = *m_pRows[kind];
        SliderItem& s = m_Slider[kind];
        s.low = static_cast<DWORD>(std::max(row.Low, 0));
        // A project that already allocates more than the slider's usual maximum widens the slider;
        // otherwise leaving the box would cut the stored count.
        s.high = std::max(kKinds[kind].sliderMax, m_Om[kind].num);
        s.pos = s.last = m_Om[kind].num;
        s.step = kKinds[kind].step;
    }
}

void CParamOmRange::BackupOmInfo()
{
    std::copy(std::begin(m_Om), std::end(m_Om), m_BackupOm);
    std::copy(std::begin(m_Lock), std::end(m_Lock), m_BackupLock);
}

// Stores the totals and texts even when they do not fit, so a caller that then puts a value back
// has to call it again. An emptied box counts as 0.
int CParamOmRange::OnCalcUsedSize()
{
    using namespace kr::devcap;

    DWORD num[kOmNumCount] = {};
    DWORD lockNum[::kLockCount] = {};
    for (int kind = 0; kind < kKindCount; ++kind)
        num[kind] = m_Om[kind].num;
    for (int lock = 0; lock < kLockCount; ++lock)
        lockNum[lock] = m_Lock[lock].count;
    const Totals t = CountWords(num, lockNum);
    m_Used[GroupLatch].used = t.latch;
    m_Used[GroupHighSpeed].used = t.highSpeed;
    m_Used[GroupStandard].used = t.standard;
    m_Used[GroupIndex].used = t.index;
    SetOmRangeUser();
    return Fits(t) ? 0 : -1;
}

void CParamOmRange::SetOmRangeUser()
{
    for (int g : {GroupLatch, GroupHighSpeed, GroupStandard}) {
        m_Used[g].maxText = Kilowords(m_Used[g].max);
        m_Used[g].usedText = Kilowords(static_cast<double>(m_Used[g].used));
    }
    m_Used[GroupIndex].maxText.Format("%u", m_Used[GroupIndex].max);
    m_Used[GroupIndex].usedText.Format("%llu", static_cast<unsigned long long>(m_Used[GroupIndex].used));
    // SM and SD are the controller's own: a fixed share, shown as such.
    m_Used[GroupSystem].maxText = m_Used[GroupSystem].usedText = Kilowords(12.75 * 1024);
}

void CParamOmRange::SetOmText(int kind, const CString& text)
{
    if (kind < 0 || kind >= kKindCount || IsFixed(kind))
        return;
    OmEntry& e = m_Om[kind];
    DWORD value = 0;
    // Text that is not a number is treated like an empty box. The totals stay as they were until
    // OnCalcUsedSize runs.
    e.blank = !ParseCount(text, value);
    e.num = e.blank ? 0 : value;
}

void CParamOmRange::SetLockTexts(int lock, const CString& start, const CString& end)
{
    if (lock < 0 || lock >= kLockCount)
        return;
    LockEntry& l = m_Lock[lock];
    DWORD s = 0, e = 0;
    const bool hasStart = ParseCount(start, s);
    const bool hasEnd = ParseCount(end, e);
    l.blank = !hasStart || !hasEnd;
    l.start = hasStart ? s : 0;
    l.end = hasEnd ? e : 0;
}

CString CParamOmRange::OmText(int kind) const { return m_Om[kind].blank ? CString() : Number(m_Om[kind].num); }

CString CParamOmRange::LockStartText(int lock) const { return Number(m_Lock[lock].start); }

CString CParamOmRange::LockEndText(int lock) const { return Number(m_Lock[lock].end); }

CString CParamOmRange::LockCountText(int lock) const { return Number(m_Lock[lock].count); }

void CParamOmRange::MoveSlider(int kind, DWORD value)
{
    SliderItem& s = m_Slider[kind];
    // Only the position is clamped. The last value keeps the count itself, since
    // LbuttonMoveProcessing writes it back to m_Om when a move does not fit.
    s.pos = std::clamp(value, s.low, s.high);
    s.last = value;
}

UINT CParamOmRange::OnEnKillfocusOmEdit(int kind)
{
    using namespace kr::param;

    KR_TRACE(kTag);
    // The range test comes first because IsFixed and m_Om index by kind. An emptied box is refused
    // in Check, not here.
    if (kind < 0 || kind >= kKindCount || IsFixed(kind) || m_Om[kind].blank) {
        OnCalcUsedSize();
        return 0;
    }
    OmEntry& e = m_Om[kind];
    // Cut to the slider's top before the capacities are tried, so a count above it is lowered
    // without a message if the result fits.
    e.num = std::min(e.num, m_Slider[kind].high);
    if (OnCalcUsedSize() != 0) {
        // The value the dialog opened with, not the last one typed: that one
        // may no longer fit either.
        e = m_BackupOm[kind];
        MoveSlider(kind, e.num);
        OnCalcUsedSize();
        return IDS_DATA_RESTORED;
    }
    MoveSlider(kind, e.num);
    return 0;
}

CString CParamOmRange::RestoredText(int kind)
{
    using namespace kr::devcap;
    using namespace kr::param;

    CString text;
    CString format;
    kr::LoadModuleString("KRPlugin", IDS_DATA_RESTORED, text);
    kr::LoadModuleString("KRPlugin", IDS_TYPED_RANGE, format);
    if (kind < 0 || kind >= kKindCount || IsFixed(kind))
        return text;
    // The highest count in the slider's steps that the capacities take with
    // every other kind as it stands.
    const OmEntry kept = m_Om[kind];
    const SliderItem& s = m_Slider[kind];
    DWORD highest = s.low;
    // Tries counts from the top down and stops at the first that fits. The last step is shortened
    // to land exactly on low, so the unsigned n cannot wrap: from 100 with step 16 and low 10 it
    // tries 96, 80 and so on to 16, then ends at 10. A step of 0 counts as 1, or the loop would
    // not end.
    for (DWORD n = Snap(s.high, s.step); n > s.low; n -= std::min(n - s.low, std::max<DWORD>(s.step, 1))) {
        m_Om[kind] = OmEntry{n, false};
        if (OnCalcUsedSize() == 0) {
            highest = n;
            break;
        }
    }
    // The trial counts went through m_Om and the totals, so both are put back.
    m_Om[kind] = kept;
    OnCalcUsedSize();
    CString range;
    range.Format(format.GetString(), kKinds[kind].name, s.low, highest);
    return text + "\n" + range;
}

void CParamOmRange::UpdateLockCount(int lock)
{
    LockEntry& l = m_Lock[lock];
    if (l.blank)
        return;
    // An end of 0 means nothing is latched; otherwise both ends count, so 100 to 149 gives 50.
    if (l.end == 0)
        l.count = 0;
    else if (l.end >= l.start)
        l.count = l.end - l.start + 1;
    // An end below the start keeps the count; OK refuses the pair.
}

void CParamOmRange::OnEnKillfocusLockEdit(int lock)
{
    KR_TRACE(kTag);
    if (lock < 0 || lock >= kLockCount)
        return;
    UpdateLockCount(lock);
    OnCalcUsedSize();
}

void CParamOmRange::LbuttonMoveProcessing(int kind, int position)
{
    if (kind < 0 || kind >= kKindCount || IsFixed(kind))
        return;
    SliderItem& s = m_Slider[kind];
    const DWORD clamped = std::clamp(static_cast<DWORD>(std::max(position, 0)), s.low, s.high);
    OmEntry& e = m_Om[kind];
    e = OmEntry{Snap(clamped, s.step), false};
    if (OnCalcUsedSize() != 0) {
        // The move does not fit, so box and slider go back to the last count taken.
        e.num = s.last;
        OnCalcUsedSize();
    }
    s.pos = s.last = e.num;
}

void CParamOmRange::GetParamOmNumInfo(ParamOmNumInfo& num, ParamLockOmNumInfo& lockNum,
                                      ParamLockOmStartInfo& lockStart) const
{
    using namespace kr::devcap;

    num = *m_pHost->GetOmNum();
    for (int kind = 0; kind < kKindCount; ++kind)
        SetAllocation(num, kind, m_Om[kind].num);
    // Set after the loop, so it is 16 whatever the project's record or the loop put there.
    num.Num[OmHC] = 16;
    for (int lock = 0; lock < kLockCount; ++lock) {
        lockNum.Num[lock] = m_Lock[lock].count;
        lockStart.Start[lock] = m_Lock[lock].start;
    }
}

UINT CParamOmRange::Check(UINT* focus)
{
    using namespace kr::devcap;
    using namespace kr::param;

    KR_TRACE(kTag);
    const auto refuse = [focus](UINT message, UINT id) {
        if (focus)
            *focus = id;
        return message;
    };
    if (focus)
        *focus = 0;
    if (!m_pHost || !m_pHost->GetOmNum())
        return IDS_INPUT_INVALID;
    // An emptied box is refused rather than read as 0, which would take all
    // devices of its kind away.
    for (int kind = 0; kind < kKindCount; ++kind)
        if (m_Om[kind].blank)
            return refuse(IDS_INPUT_INVALID, EditId(kind));
    // Blank pairs are refused before UpdateLockCount, which would keep an old count for them. The
    // focus goes to the start box whichever half is empty.
    for (int lock = 0; lock < kLockCount; ++lock) {
        if (m_Lock[lock].blank)
            return refuse(IDS_INPUT_INVALID, LockStartId(lock));
        UpdateLockCount(lock);
    }

    ParamOmNumInfo num;
    ParamLockOmNumInfo lockNum;
    ParamLockOmStartInfo lockStart;
    GetParamOmNumInfo(num, lockNum, lockStart);

    if (Breach b = CheckMultiples(num.Num))
        return refuse(MultipleMessage(b.multiple), EditId(b.kind));
    for (int lock = 0; lock < kLockCount; ++lock) {
        const LockEntry& l = m_Lock[lock];
        // Has to come before CheckLatch: with the end below the start, UpdateLockCount may have
        // kept an earlier count that does not belong to this pair.
        if (l.start > l.end)
            return refuse(IDS_INPUT_INVALID, LockStartId(lock));
        const Breach b = CheckLatch(lock, num.Num[kLockKinds[lock]], l.start, l.count);
        if (b.what == Breach::LatchEnd)
            return refuse(IDS_LATCH_OVER, LockEndId(lock));
        if (b.what == Breach::LatchMultiple)
            return refuse(MultipleMessage(b.multiple), LockStartId(lock));
    }
    if (OnCalcUsedSize() != 0)
        return IDS_LATCH_OVER;
    return 0;
}

UINT CParamOmRange::Commit(UINT* focus)
{
    KR_TRACE(kTag);
    // Check also proves the host and its records present, which GetParamOmNumInfo uses untested,
    // and brings the latched counts up to date before the records are built.
    if (const UINT refused = Check(focus))
        return refused;
    ParamOmNumInfo num;
    ParamLockOmNumInfo lockNum;
    ParamLockOmStartInfo lockStart;
    GetParamOmNumInfo(num, lockNum, lockStart);
    m_pHost->SetDeviceRanges(num, lockNum, lockStart);
    return 0;
}
