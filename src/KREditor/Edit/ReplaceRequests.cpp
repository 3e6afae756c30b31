// The checks of the replace dialogs, made before the question and the run.
#include "ReplaceRequests.h"

#include <algorithm>

#include "Interface/DownloadInfo.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "ReplaceRun.h"

namespace kr::replace {

namespace {

// More digits than any step field holds: such a number is past every capacity.
constexpr int kLongestNumber = 9;
// Digits without the sign. 99999 is too large for a 16-bit register and fits a 32-bit one, so the
// range check must still follow the length check.
constexpr int kLongestValue = 5;

// Accepts digits alone: a sign, a blank or an empty text makes it false.
bool IsDecimalNumber(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return !text.IsEmpty();
}

long long StepNumber(const CString& text)
{
    // Nine digits cannot overflow the conversion. A longer text becomes 1 << 40, above any int
    // capacity, so a ten-digit last step after first step 5 passes the order check and ends as
    // kPastCapacity.
    return text.GetLength() > kLongestNumber ? (1LL << 40) : std::strtoll(text.GetString(), nullptr, 10);
}

bool ParseDevice(CCustomDLL& binding, const CString& text, tagOPERAND_INFO& info)
{
    // AnalyseOperand answers 0 for a text it can read. The TableItem test lets the callers of this
    // helper read the table entry without a null check of their own.
    return !text.IsEmpty() && binding.AnalyseOperand(text, &info, CString()) == 0 && info.TableItem;
}

// A plain device: no index register, no digit group, no bit of a word.
bool IsPlainDevice(CCustomDLL& binding, const CString& text, tagOPERAND_INFO& info)
{
    return ParseDevice(binding, text, info) && info.Index == -1 && info.Bits == 1 && info.BitNo == -1;
}

bool IsLabelOrConstant(int kind)
{
    return kind == MemKindPointer || kind == MemKindNesting || kind == MemKindConstant || kind == MemKindInterrupt;
}

// The device kinds a destination may have for a source.
bool Pairs(int source, int destination)
{
    // A bit source may also become a timer or counter. A timer or counter source takes any
    // destination kind, and the remaining kinds take anything but a bit.
    if (source == MemKindBit)
        return destination == MemKindBit || destination == MemKindTimer || destination == MemKindCounter;
    if (source == MemKindTimer || source == MemKindCounter)
        return true;
    return destination != MemKindBit;
}

// Works on its own copy of the text, so the caller's field keeps what was typed.
CString Canonical(CCustomDLL& binding, CString text)
{
    text.MakeUpper();
    return binding.GetCanonicalForm(text);
}

} // namespace

// Refusals come in a fixed order: bad digits, backwards steps, past the capacity, past the
// program. The rows are written only once nothing can refuse any more.
UINT CheckStepRange(CKRMXView* view, bool allSteps, const CString& firstStep, const CString& lastStep, RowRange& rows)
{
    CKRMXDoc* doc = view->GetDocument();
    CTCoupler* coupler = doc->GetCoupler();
    const int count = doc->GetContactMemZoneSize();
    if (allSteps) {
        // A program without rows gives 0 to -1, a range that holds no row.
        rows = {0, count - 1};
        return 0;
    }
    if (!IsDecimalNumber(firstStep) || !IsDecimalNumber(lastStep))
        return kBadStep;
    const long long first = StepNumber(firstStep);
    const long long last = StepNumber(lastStep);
    if (last < first)
        return kStepsBackwards;
    const long long capacity = coupler->GetCustomDLL()->GetProgramCapacity();
    if (first > capacity || last > capacity)
        return kPastCapacity;
    if (first > doc->m_StepCount || last > doc->m_StepCount)
        return kPastSteps;
    // A step without a row gives a negative number, which is raised to the first row.
    rows.first = std::max(0, coupler->GetRowFromStep(static_cast<int>(first), view));
    int top = coupler->GetRowFromStep(static_cast<int>(last), view);
    int bottom = top;
    // The analysis widens top and bottom to the block around the last step. When it fails, the
    // range ends at the row in top; a negative top leaves an empty range.
    if (top >= 0 && coupler->AnalyzeLadderBlock(doc, top, bottom, 1) == 0)
        rows.last = bottom;
    else
        rows.last = top;
    // Keeps the end of the range inside the row array.
    rows.last = std::min(rows.last, count - 1);
    return 0;
}

// The plan is filled only after the last check, so a refused request leaves it as it was. Device
// errors are reported before step errors.
UINT CheckOmReplace(CKRMXView* view, const OmReplaceFields& fields, OmReplacePlan& plan)
{
    CTCoupler* coupler = view->GetDocument()->GetCoupler();
    CCustomDLL& binding = *coupler->GetCustomDLL();
    if (fields.sourceStart.IsEmpty() || fields.sourceEnd.IsEmpty() || fields.destination.IsEmpty())
        return kNoEntry;
    const CString start = Canonical(binding, fields.sourceStart);
    const CString end = Canonical(binding, fields.sourceEnd);
    const CString destination = Canonical(binding, fields.destination);
    tagOPERAND_INFO s;
    tagOPERAND_INFO e;
    tagOPERAND_INFO d;
    // A bit of a word names a bit, not a device of a run.
    if (!IsPlainDevice(binding, start, s) || !IsPlainDevice(binding, end, e) || !IsPlainDevice(binding, destination, d))
        return kDeviceRefused;
    // Both ends must point to the same device table entry; the same kind is not enough.
    if (s.TableItem != e.TableItem)
        return kDeviceRefused;
    if ((s.TableItem->KindBit & 1) != (d.TableItem->KindBit & 1))
        return kDeviceRefused;
    if (IsLabelOrConstant(KindOf(s)) || IsLabelOrConstant(KindOf(d)))
        return kDeviceRefused;
    if (!Pairs(KindOf(s), KindOf(d)))
        return kDeviceRefused;
    if (coupler->ExtractOM(destination) == coupler->ExtractOM(start))
        return kSameDevice;
    // Equal numbers are allowed and make a run of one device.
    if (s.Number > e.Number)
        return kStartAfterEnd;
    RowRange rows;
    if (const UINT refused = CheckStepRange(view, fields.allSteps, fields.firstStep, fields.lastStep, rows))
        return refused;
    const int count = e.Number - s.Number + 1;
    // Both ends count, so source 10 to 19 gives count 10, and destination 100 then ends at 109,
    // which must not pass MaxNumber. The sum is made in 64 bits, since two large ints could
    // overflow.
    if (static_cast<unsigned long long>(static_cast<long long>(d.Number) + count - 1) > d.MaxNumber)
        return kPastDevice;
    plan.source = s;
    plan.destination = d;
    plan.count = count;
    // Negative when the destination lies below the source: 50 onto 20 gives -30.
    plan.offset = d.Number - s.Number;
    plan.rows = rows;
    return 0;
}

std::vector<IndexRegisterValue> IndexRegisters(CCustomDLL& binding)
{
    std::vector<IndexRegisterValue> table;
    tagOPERAND_INFO info;
    if (ParseDevice(binding, "IX0", info)) {
        // The n >= 0 test comes before the cast, because a negative number turned into a DWORD
        // would look huge.
        for (int n = info.TableItem->Low; n >= 0 && static_cast<DWORD>(n) <= info.MaxNumber; ++n) {
            CString name;
            name.Format("IX%d", n);
            table.push_back({n, name, CString(), info.IsDouble ? 32 : 16});
        }
        // A controller with IX registers gets those alone; Z and LZ are not looked up.
        return table;
    }
    // An indexed operand numbers the Z registers from 0 and gives LZ
    // register k the number (count of Z registers) + 2k.
    int zCount = 0;
    if (ParseDevice(binding, "Z0", info)) {
        // Stays 0 when the plug-in does not know Z0, and the LZ numbers then start at 0.
        zCount = info.TableItem->Count;
        for (int n = 0; n < zCount; ++n) {
            CString name;
            name.Format("Z%d", n);
            table.push_back({n, name, CString(), 16});
        }
    }
    if (ParseDevice(binding, "LZ0", info))
        for (int k = 0; k < info.TableItem->Count; ++k) {
            CString name;
            name.Format("LZ%d", k);
            // With 20 Z registers, LZ0 gets 20, LZ1 gets 22 and LZ3 gets 26.
            table.push_back({zCount + 2 * k, name, CString(), 32});
        }
    return table;
}

// The result points into the table, so it holds only as long as the table is not changed.
const IndexRegisterValue* ValueOfRegister(const std::vector<IndexRegisterValue>& table, int number)
{
    for (const IndexRegisterValue& entry : table)
        if (entry.number == number)
            return entry.value.IsEmpty() ? nullptr : &entry;
    return nullptr;
}

// The form of all values is checked before the range of any, so a badly typed value is reported
// ahead of one that is too large. The outside pointer is written only for kValueOutOfRange.
UINT CheckIndexValues(const std::vector<IndexRegisterValue>& table, const IndexRegisterValue** outside)
{
    bool any = false;
    for (const IndexRegisterValue& entry : table) {
        if (entry.value.IsEmpty())
            continue;
        const CString& v = entry.value;
        // Takes off one minus sign: "-12" leaves "12", while "--5" leaves "-5", which is refused.
        // Empty values were skipped above, so v[0] exists.
        const CString digits = v[0] == '-' ? v.Mid(1) : v;
        // "-" alone or a sign inside the number would read as another value.
        if (!IsDecimalNumber(digits) || digits.GetLength() > kLongestValue)
            return kBadValue;
        any = true;
    }
    if (!any)
        return kNoValue;
    // A value the register cannot hold addresses a device the controller
    // would never reach through it.
    for (const IndexRegisterValue& entry : table) {
        if (entry.value.IsEmpty())
            continue;
        const long long value = std::strtoll(entry.value.GetString(), nullptr, 10);
        // A 16-bit register takes -32768 to 32767, so "40000" is refused there and accepted for a
        // 32-bit one.
        if (value < IndexRegisterLowest(entry) || value > IndexRegisterHighest(entry)) {
            if (outside)
                *outside = &entry;
            return kValueOutOfRange;
        }
    }
    return 0;
}

UINT CheckContactDevice(CCustomDLL& binding, CString& device)
{
    if (device.IsEmpty())
        return kNoEntry;
    // The caller's text is replaced here, before the checks, so it is in canonical form even when
    // the device is then refused.
    device = Canonical(binding, device);
    tagOPERAND_INFO info;
    if (!ParseDevice(binding, device, info) || info.Index != -1 || info.Bits != 1 || info.BitNo != -1)
        return kDeviceRefused;
    // The contacts and coils of the timer and counter areas are not the
    // timer or counter whose contacts the user means.
    if (device.GetLength() >= 2 && (device[0] == 'T' || device[0] == 'C') && (device[1] == 'C' || device[1] == 'S'))
        return kDeviceRefused;
    const int kind = KindOf(info);
    if (kind != MemKindBit && kind != MemKindTimer && kind != MemKindCounter)
        return kDeviceRefused;
    return 0;
}

} // namespace kr::replace
