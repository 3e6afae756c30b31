/*
 * Converts between a program's record and the values the task property pages show as text and list
 * positions. Load fills only the page of the record's type. Take goes the other way: it checks
 * that page's values one by one, stops at the first refused one with a message, and leaves the
 * control concerned in m_Focus. It works on a copy, so the record changes only when every check
 * has passed. The device table is kept as a pointer and read at each bit check, so it must outlive
 * the object.
 */
#include "TaskPages.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Common.h"
#include "ConfigResource.h"
#include "Interface/DownloadInfo.h"
#include "Logger.h"
#include "MessageBox.h"

namespace {

constexpr const char* kTag = "KRP_TaskPages";

// The whole text must be one decimal integer once the blanks around it are gone: " 12 " gives 12,
// "12a" stops at the a and fails. value is written only on success.
bool ParseTaskInt(const CString& text, int& value)
{
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so a leftover
    // ERANGE would refuse a good number.
    errno = 0;
    // Parsing wider than int lets the range check see too large a number instead of a wrapped one:
    // 3000000000 parses, then fails against INT_MAX.
    const long long parsed = std::strtoll(trimmed.GetString(), &end, 10);
    if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Position i in the list stands for interrupt first + i. Load and Take convert with the same first
// values, so the two must change together.
std::vector<CString> Interrupts(int first, int count)
{
    std::vector<CString> names;
    for (int i = 0; i < count; ++i) {
        CString name;
        name.Format("I%d", first + i);
        names.push_back(name);
    }
    return names;
}

} // namespace

CTaskPages::CTaskPages(int inputCount, const tagMEMORY_TABLE* table, int tableRows)
        : m_InitPre(DecimalText(kDefaultDelay)), m_InitAft(DecimalText(kDefaultDelay)),
          m_ScanPre(DecimalText(kDefaultDelay)), m_ScanAft(DecimalText(kDefaultDelay)),
          m_CntCycle(DecimalText(kDefaultCycle)), m_EvtCycle(DecimalText(0)),
          m_InputCount(inputCount > 0 ? inputCount : 0), m_pTable(table), m_TableRows(table ? tableRows : 0)
{
    // A model without high-speed inputs offers no input to choose.
    if (m_InputCount == 0)
        m_EvtInput = -1;
}

std::vector<CString> CTaskPages::CycleInterruptNames() { return Interrupts(kFirstCycleInterrupt, kCycleInterrupts); }

std::vector<CString> CTaskPages::InputNames() const { return Interrupts(0, m_InputCount); }

std::vector<CString> CTaskPages::EventInterruptNames() { return Interrupts(kFirstEventInterrupt, kEventInterrupts); }

void CTaskPages::Load(const TaskInfo& task)
{
    // A stored value the page has no control state for leaves that control
    // without a choice: OK then asks for one rather than storing a guess.
    const auto index = [](int value, int first, int count) {
        // With first 28 and count 4, a stored 30 gives position 2, while 27 or 32 gives -1.
        return value >= first && value < first + count ? value - first : -1;
    };
    switch (task.ProgType) {
    case 0:
        m_InitPre = DecimalText(task.PreDelayTime);
        m_InitAft = DecimalText(task.AftDelayTime);
        break;
    case 1:
        m_ScanPre = DecimalText(task.PreDelayTime);
        m_ScanAft = DecimalText(task.AftDelayTime);
        break;
    case 2:
        m_CntMode = index(task.ExecuteMode, 0, kCntModes);
        m_CntCycle = DecimalText(task.CycTime);
        m_CntInterrupt = index(task.InterNum, kFirstCycleInterrupt, kCycleInterrupts);
        break;
    case 3:
        m_EvtKind = index(task.EventType, 0, kEventKinds);
        // Inputs and the other interrupts share InterNum, and the number alone decides which list
        // gets it: 0 to 15 goes to the inputs, 16 to 63 to the others, so 20 selects position 4.
        // The list not concerned keeps its choice. On a model with 8 inputs, 9 leaves the input
        // list without one.
        if (task.InterNum >= 0 && task.InterNum < kFirstEventInterrupt)
            m_EvtInput = index(task.InterNum, 0, m_InputCount);
        else if (task.InterNum >= kFirstEventInterrupt && task.InterNum < kFirstEventInterrupt + kEventInterrupts)
            m_EvtInterrupt = task.InterNum - kFirstEventInterrupt;
        m_EvtCycle = DecimalText(task.CycTime);
        m_EvtBitName = task.EvnBitName;
        break;
    default: break;
    }
}

// Fields other than these four count as open, the choice of kind among them, so the user can
// always switch to another kind.
bool CTaskPages::IsEventFieldEnabled(Field field, int kind)
{
    switch (field) {
    case EvtInput: return kind == EventInput;
    case EvtBitName: return kind == EventBit;
    case EvtCycle: return kind == EventCycle;
    case EvtInterrupt: return kind == EventInterrupt;
    default: return true;
    }
}

// The name is rewritten even when it is then refused, but number is set only for a valid name. "x
// 17" becomes "X17".
bool CTaskPages::checkBitName(CString& name, int* number)
{
    name.Remove(' ');
    name.MakeUpper();
    if (name.IsEmpty())
        return false;
    const char letter = name[0];
    if (letter != 'M' && letter != 'X' && letter != 'Y')
        return false;
    const bool octal = letter != 'M';
    long long value = 0;
    for (int i = 1; i < name.GetLength(); ++i) {
        const char c = name[i];
        if (c < '0' || c > '9' || (octal && c > '7'))
            return false;
        // The limit is tested after each digit, so value is at most INT_MAX before the
        // multiplication and cannot overflow a long long.
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return false;
    }
    if (number)
        *number = static_cast<int>(value);
    return true;
}

// Expects a name that checkBitName has accepted: the digits are converted here without being
// tested again.
bool CTaskPages::IsInDeviceTable(const CString& name) const
{
    if (!m_pTable)
        return true;
    if (name.IsEmpty())
        return false;
    const CString device = name.Left(1);
    for (int r = 0; r < m_TableRows; ++r) {
        const tagMEMORY_TABLE& row = m_pTable[r];
        // A row without a name ends the table, even before m_TableRows is reached.
        if (!row.OmName)
            break;
        if (std::strcmp(row.OmName, device.GetString()) != 0)
            continue;
        // The first row with the device's letter decides; later rows of the same name are not
        // looked at.
        if (row.Kind != MemKindBit || row.Count <= 0)
            return false;
        const int radix = row.Radix == RadixOctal ? 8 : 10;
        long long index = 0;
        for (int i = 1; i < name.GetLength(); ++i) {
            // Here the digits are read in the device's own radix, unlike the number checkBitName
            // returns: X17 in an octal row is index 15.
            index = index * radix + (name[i] - '0');
            if (index > INT_MAX)
                return false;
        }
        // The sum is made in long long so that a large Low and Count cannot overflow. With Low 0
        // and Count 16, octal X17 (15) is in and X20 (16) is out.
        return index >= row.Low && index < static_cast<long long>(row.Low) + row.Count;
    }
    return false;
}

// Take leaves InterNum as it was for bit and cycle events, so the event kind has to be tested
// before the number means a held interrupt.
int CTaskPages::InterruptOf(const TaskInfo& task)
{
    if (task.ProgType == 2)
        return task.InterNum;
    if (task.ProgType == 3 && (task.EventType == EventInput || task.EventType == EventInterrupt))
        return task.InterNum;
    return -1;
}

// The result is false in every case, so a check can refuse and leave in one return statement.
bool CTaskPages::Refuse(Field field, UINT message)
{
    m_Focus = field;
    AfxMessageBox(message, MB_ICONERROR);
    return false;
}

bool CTaskPages::RefuseRange(Field field, int low, int high)
{
    m_Focus = field;
    CString text;
    // The resource text is used as the format string and must take two integers, the low limit
    // first.
    text.Format(LoadResString(IDS_TASK_RANGE).GetString(), low, high);
    AfxMessageBox(text, MB_ICONERROR);
    return false;
}

bool CTaskPages::TakeInt(Field field, const CString& text, int low, int high, int& value)
{
    int parsed = 0;
    if (!ParseTaskInt(text, parsed))
        return Refuse(field, IDS_TASK_NOT_INTEGER);
    if (parsed < low || parsed > high)
        return RefuseRange(field, low, high);
    value = parsed;
    return true;
}

bool CTaskPages::Take(int type, TaskInfo& record)
{
    KR_TRACE(kTag);
    m_Focus = NoField;
    // If the first delay is good and the second refused, the first has reached only this copy and
    // the caller's record is untouched.
    TaskInfo taken = record;
    switch (type) {
    case 0:
    case 1: {
        // A negative delay means nothing to the controller; no upper limit
        // is known.
        const bool init = type == 0;
        // The || stops at the first refusal, so the user gets one message at a time and m_Focus
        // stays on the control it was about.
        if (!TakeInt(init ? InitPre : ScanPre, init ? m_InitPre : m_ScanPre, 0, INT_MAX, taken.PreDelayTime) ||
            !TakeInt(init ? InitAft : ScanAft, init ? m_InitAft : m_ScanAft, 0, INT_MAX, taken.AftDelayTime))
            return false;
        if (!init)
            taken.CntCycTime = taken.CycTime = 0;
        break;
    }
    case 2:
        if (m_CntMode < 0 || m_CntMode >= kCntModes)
            return Refuse(CntMode, IDS_TASK_NO_MODE);
        if (!TakeInt(CntCycle, m_CntCycle, kMinCycle, kMaxCycle, taken.CycTime))
            return false;
        if (m_CntInterrupt < 0 || m_CntInterrupt >= kCycleInterrupts)
            return Refuse(CntInterrupt, IDS_TASK_NO_INTERRUPT);
        taken.ExecuteMode = m_CntMode;
        // Position 2 is stored as interrupt 30; Load subtracts the same base.
        taken.InterNum = m_CntInterrupt + kFirstCycleInterrupt;
        break;
    case 3:
        // Only the chosen kind's control is open, and only its value is
        // stored: the closed ones are not checked.
        switch (m_EvtKind) {
        case EventInput:
            if (m_EvtInput < 0 || m_EvtInput >= m_InputCount)
                return Refuse(EvtInput, IDS_TASK_NO_INTERRUPT);
            taken.InterNum = m_EvtInput;
            break;
        case EventBit: {
            // The length is that of the text as typed, spaces included, since checkBitName removes
            // them only afterwards.
            if (m_EvtBitName.GetLength() > kMaxBitName) {
                m_Focus = EvtBitName;
                CString text;
                text.Format(LoadResString(IDS_TASK_BIT_NAME_LONG).GetString(), kMaxBitName);
                AfxMessageBox(text, MB_ICONERROR);
                return false;
            }
            int number = 0;
            // The order matters: checkBitName first brings the name into the form IsInDeviceTable
            // reads, and an ill-formed name never reaches the table.
            if (!checkBitName(m_EvtBitName, &number) || !IsInDeviceTable(m_EvtBitName)) {
                m_Focus = EvtBitName;
                AfxMessageBox(IDS_TASK_BAD_BIT_NAME, MB_ICONERROR);
                return false;
            }
            taken.EvnBitName = m_EvtBitName;
            taken.EvnBitNameObj = number;
            break;
        }
        case EventCycle:
            // Zero is accepted here, while a constant-cycle program needs at least kMinCycle.
            if (!TakeInt(EvtCycle, m_EvtCycle, 0, kMaxEventCycle, taken.CycTime))
                return false;
            break;
        case EventInterrupt:
            if (m_EvtInterrupt < 0 || m_EvtInterrupt >= kEventInterrupts)
                return Refuse(EvtInterrupt, IDS_TASK_NO_INTERRUPT);
            taken.InterNum = m_EvtInterrupt + kFirstEventInterrupt;
            break;
        default: return Refuse(EvtKind, IDS_TASK_NO_EVENT_KIND);
        }
        // Reached only for a known kind whose value passed, so the stored kind is 0 to 3.
        taken.EventType = m_EvtKind;
        break;
    default: break;
    }
    record = taken;
    return true;
}
