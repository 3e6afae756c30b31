#include "CanAxisEdit.h"

#include "Common.h"
#include "ConfigHost.h"
#include "ConfigResource.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_CanAxis";
constexpr DWORD kHighestSigned = 2147483647;

void Show(UINT id, const CString& text, UINT type)
{
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text = text;
    request.type = type;
    kr::ShowMessageBoxOnUiThread(request);
}

// The one message of the input fields: which field, and why.
void AxisMessage(UINT reason)
{
    CString text;
    text.Format(ConfigText(IDS_CAN_REFUSED).GetString(), ConfigText(IDS_CAN_INPUT_FIELD).GetString(),
                ConfigText(reason).GetString());
    Show(reason, text, MB_OK | MB_ICONERROR);
}

// The entry a stored choice selects; -1 when the box has none for it.
int EntryOf(int value, size_t entries) { return value >= 0 && value < static_cast<int>(entries) ? value : -1; }

// The stored value of a choice: the entry chosen, or the value kept when
// the box showed none.
template <typename T> T ChosenOr(int entry, T stored) { return entry >= 0 ? static_cast<T>(entry) : stored; }

// A number field read as an unsigned 32-bit number within [low, high]: 0,
// or the message that refuses it. Blanks around the digits are allowed;
// signs and anything else are not.
UINT ReadNumber(const CString& typed, DWORD low, DWORD high, DWORD& value)
{
    CString text = typed;
    text.Trim();
    bool digits = !text.IsEmpty() && text.GetLength() <= CCanAxisEdit::kNumberLimit;
    unsigned long long n = 0;
    for (int i = 0; digits && i < text.GetLength(); ++i) {
        digits = text[i] >= '0' && text[i] <= '9';
        n = n * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (!digits || n > 0xFFFFFFFFull)
        return IDS_CAN_NOT_NUMBER;
    if (n < low || n > high)
        return IDS_CAN_RANGE;
    value = static_cast<DWORD>(n);
    return 0;
}

// An input number is written in octal digits; leading zeros name the same
// input ("010" is X10).
bool IsOctal(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '7')
            return false;
    return !text.IsEmpty();
}

int InputNumber(const CString& octal)
{
    int n = 0;
    for (int i = 0; i < octal.GetLength() && n <= CCanAxisEdit::kHighestInput; ++i)
        n = n * 10 + (octal[i] - '0');
    return n;
}

// Saves the CAN part after a window changed it; a failure is reported and
// the change stays in the project, which writes the part again when saved.
void SaveCanNetPart(CProjectRecords& records)
{
    if (records.SaveConfigXmlFile() == 0) {
        KR_LOG_INFO(kTag, "cannet.prot not saved");
        AfxMessageBox(IDS_CAN_SAVE_FAILED, MB_OK | MB_ICONERROR);
    }
}

struct AxisInputField {
    int id;
    CString text;
};

// The DOG and the two limit inputs of an axis in use: 0, or the reason
// that refuses them.
UINT CheckInputs(const AxisInputField (&inputs)[3], int& focus)
{
    for (const AxisInputField& f : inputs) {
        if (f.text.IsEmpty()) {
            focus = f.id;
            return IDS_CAN_REASON_EMPTY;
        }
    }
    for (const AxisInputField& f : inputs) {
        const int n = IsOctal(f.text) ? InputNumber(f.text) : -1;
        if (n < CCanAxisEdit::kLowestInput || n > CCanAxisEdit::kHighestInput) {
            focus = f.id;
            return IDS_CAN_REASON_INPUT;
        }
    }
    const int dog = InputNumber(inputs[0].text);
    const int forward = InputNumber(inputs[1].text);
    const int reverse = InputNumber(inputs[2].text);
    if (forward == dog || reverse == dog || reverse == forward) {
        focus = forward == dog ? CCanAxisEdit::IDC_FOR_LIMIT : CCanAxisEdit::IDC_REV_LIMIT;
        return IDS_CAN_REASON_SAME_INPUT;
    }
    return 0;
}

// An axis box's entry: 0 for "-" or anything no entry stands for.
int AxisEntry(int entry) { return entry > 0 && entry <= kCanAxes ? entry : 0; }

} // namespace

// ---- axis -------------------------------------------------------------------------

CCanAxisEdit::CCanAxisEdit(IConfigHost& host, int axis) : m_Host(host), m_Axis(axis) { }

CString CCanAxisEdit::AxisNumber() const { return DecimalText(101 + m_Axis); }

std::vector<CString> CCanAxisEdit::Entries(int box)
{
    switch (box) {
    case IDC_ENABLE: return {ConfigText(IDS_CAN_DISABLED), ConfigText(IDS_CAN_ENABLED)};
    case IDC_UNIT: return {ConfigText(IDS_CAN_UNIT_PULSE), ConfigText(IDS_CAN_UNIT_GEAR)};
    case IDC_CURVE: return {ConfigText(IDS_CAN_CURVE_TRAPEZOID), ConfigText(IDS_CAN_CURVE_S)};
    case IDC_HOME_DIR: return {ConfigText(IDS_CAN_HOME_FORWARD), ConfigText(IDS_CAN_HOME_REVERSE)};
    case IDC_STOP_MODE: return {ConfigText(IDS_CAN_STOP_DOG), ConfigText(IDS_CAN_STOP_ZERO)};
    default: return {};
    }
}

void CCanAxisEdit::OnInitDialog()
{
    KR_TRACE(kTag);
    const AxisInfo& a = m_Host.GetProject().m_CanNet.Axis[m_Axis];
    m_Enable = EntryOf(a.AxisEnable, Entries(IDC_ENABLE).size());
    m_UnitType = EntryOf(a.UnitType, Entries(IDC_UNIT).size());
    m_CurveType = EntryOf(a.CurveType, Entries(IDC_CURVE).size());
    m_HomeDir = EntryOf(a.HomeDir, Entries(IDC_HOME_DIR).size());
    m_HomeStopMode = EntryOf(a.HomeStopMode, Entries(IDC_STOP_MODE).size());
    m_Den = DecimalText(a.Den);
    m_Num = DecimalText(a.Num);
    m_JerkTime = DecimalText(a.SetJerkTime);
    m_HomeSpeedH = DecimalText(a.HomeSpeedH);
    m_HomeSpeedL = DecimalText(a.HomeSpeedL);
    m_Dog = a.DOGPot.Name;
    m_ForLimit = a.ForLimit.Name;
    m_RevLimit = a.RevLimit.Name;
}

int CCanAxisEdit::OnInputEdited(const CString& text)
{
    int faults = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x80 && text[i] > '7') {
            ++faults;
            AxisMessage(IDS_CAN_REASON_INPUT);
        }
    }
    return faults;
}

std::vector<CCanAxisEdit::NumberField> CCanAxisEdit::NumberFields() const
{
    // Den and Num count only with the gear unit; they are read either way,
    // as the window shows them. The jerk time is stored in 16 bits whatever
    // the curve type: a larger number is refused rather than cut.
    const DWORD gearLow = IsGearEnabled() ? 1 : 0;
    const DWORD gearHigh = IsGearEnabled() ? kHighestSigned : 0xFFFFFFFF;
    return {
        {IDC_DEN, m_Den, gearLow, gearHigh},
        {IDC_NUM, m_Num, gearLow, gearHigh},
        {IDC_JERK, m_JerkTime, 0, 0xFFFF},
        {IDC_SPEED_H, m_HomeSpeedH, 1, kHighestSigned},
        {IDC_SPEED_L, m_HomeSpeedL, 1, kHighestSigned},
    };
}

UINT CCanAxisEdit::Check(int* focus) const
{
    int field = 0;
    UINT refusal = 0;
    for (const NumberField& f : NumberFields()) {
        DWORD value = 0;
        refusal = ReadNumber(f.text, f.low, f.high, value);
        if (refusal != 0) {
            field = f.id;
            break;
        }
    }
    // The three inputs: there, octal, within X10..X317, and three different
    // ones. An axis not in use reads none of them, so they may stay as they
    // are, even empty, until it is taken into use.
    const AxisInputField inputs[] = {
        {IDC_DOG, Trimmed(m_Dog)}, {IDC_FOR_LIMIT, Trimmed(m_ForLimit)}, {IDC_REV_LIMIT, Trimmed(m_RevLimit)}};
    const int enable = ChosenOr(m_Enable, m_Host.GetProject().m_CanNet.Axis[m_Axis].AxisEnable);
    if (refusal == 0 && enable != 0)
        refusal = CheckInputs(inputs, field);
    if (focus)
        *focus = field;
    return refusal;
}

bool CCanAxisEdit::Commit(int& focus)
{
    KR_TRACE(kTag);
    if (const UINT refusal = Check(&focus)) {
        if (refusal == IDS_CAN_NOT_NUMBER) {
            Show(refusal, ConfigText(refusal), MB_OK | MB_ICONERROR);
        } else if (refusal == IDS_CAN_RANGE) {
            for (const NumberField& f : NumberFields()) {
                if (f.id != focus)
                    continue;
                CString message;
                message.Format(ConfigText(IDS_CAN_RANGE).GetString(), static_cast<unsigned>(f.low),
                               static_cast<unsigned>(f.high));
                Show(IDS_CAN_RANGE, message, MB_OK | MB_ICONERROR);
            }
        } else {
            AxisMessage(refusal);
        }
        return false;
    }
    AxisInfo next = m_Host.GetProject().m_CanNet.Axis[m_Axis];
    DWORD jerk = 0;
    DWORD* const values[] = {&next.Den, &next.Num, &jerk, &next.HomeSpeedH, &next.HomeSpeedL};
    const std::vector<NumberField> numbers = NumberFields();
    for (size_t i = 0; i < numbers.size(); ++i)
        ReadNumber(numbers[i].text, numbers[i].low, numbers[i].high, *values[i]);
    next.SetJerkTime = static_cast<WORD>(jerk);
    next.AxisEnable = ChosenOr(m_Enable, next.AxisEnable);
    next.UnitType = ChosenOr(m_UnitType, next.UnitType);
    next.CurveType = ChosenOr(m_CurveType, next.CurveType);
    next.HomeDir = ChosenOr(m_HomeDir, next.HomeDir);
    next.HomeStopMode = ChosenOr(m_HomeStopMode, next.HomeStopMode);
    next.DOGPot.Name = Trimmed(m_Dog);
    next.ForLimit.Name = Trimmed(m_ForLimit);
    next.RevLimit.Name = Trimmed(m_RevLimit);
    m_Host.GetProject().m_CanNet.Axis[m_Axis] = next;
    KR_LOG_INFO(kTag, "axis " << (101 + m_Axis) << " stored");
    SaveCanNetPart(m_Host.GetProject());
    return true;
}

// ---- axis group -------------------------------------------------------------------

CCanGroupEdit::CCanGroupEdit(IConfigHost& host, int group) : m_Host(host), m_Group(group) { }

CString CCanGroupEdit::GroupNumber() const { return DecimalText(701 + m_Group); }

std::vector<CString> CCanGroupEdit::AxisEntries()
{
    std::vector<CString> entries{"-"};
    for (int axis = 0; axis < kCanAxes; ++axis)
        entries.push_back(DecimalText(101 + axis));
    return entries;
}

std::vector<CString> CCanGroupEdit::InUseEntries()
{
    return {ConfigText(IDS_CAN_DISABLED), ConfigText(IDS_CAN_ENABLED)};
}

std::vector<CString> CCanGroupEdit::ModeEntries()
{
    return {CString::FromUtf8("绝对定位"), CString::FromUtf8("相对定位")};
}

void CCanGroupEdit::OnInitDialog()
{
    KR_TRACE(kTag);
    const AxisGroupInfo& g = m_Host.GetProject().m_CanNet.Group[m_Group];
    m_InUse = EntryOf(g.AxisGropEnable, InUseEntries().size());
    m_InterpMode = EntryOf(g.InterpMode, ModeEntries().size());
    // An axis outside 101..116 (or none) shows as "-".
    const auto entryOf = [](int axis) { return axis >= 101 && axis < 101 + kCanAxes ? axis - 100 : 0; };
    m_AxisX = entryOf(g.AxisX);
    m_AxisY = entryOf(g.AxisY);
}

UINT CCanGroupEdit::Check(int* focus) const
{
    const AxisGroupInfo& stored = m_Host.GetProject().m_CanNet.Group[m_Group];
    const int x = AxisEntry(m_AxisX);
    const int y = AxisEntry(m_AxisY);
    int field = 0;
    UINT refusal = 0;
    if (ChosenOr(m_InUse, stored.AxisGropEnable) != 0) {
        if (x == 0 || y == 0) {
            field = x == 0 ? IDC_AXIS_X : IDC_AXIS_Y;
            refusal = IDS_CAN_GROUP_NO_AXIS;
        } else if (x == y) {
            field = IDC_AXIS_Y;
            refusal = IDS_CAN_GROUP_SAME_AXIS;
        } else if (m_Host.GetProject().m_CanNet.Axis[x - 1].UnitType !=
                   m_Host.GetProject().m_CanNet.Axis[y - 1].UnitType) {
            field = IDC_AXIS_Y;
            refusal = IDS_CAN_GROUP_UNITS_DIFFER;
        }
    }
    if (focus)
        *focus = field;
    return refusal;
}

bool CCanGroupEdit::Commit(int& focus)
{
    KR_TRACE(kTag);
    if (const UINT refusal = Check(&focus)) {
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    AxisGroupInfo next = m_Host.GetProject().m_CanNet.Group[m_Group];
    const int x = AxisEntry(m_AxisX);
    const int y = AxisEntry(m_AxisY);
    next.AxisGropEnable = ChosenOr(m_InUse, next.AxisGropEnable);
    next.AxisX = static_cast<WORD>(x == 0 ? 0 : 100 + x);
    next.AxisY = static_cast<WORD>(y == 0 ? 0 : 100 + y);
    next.InterpMode = ChosenOr(m_InterpMode, next.InterpMode);
    m_Host.GetProject().m_CanNet.Group[m_Group] = next;
    KR_LOG_INFO(kTag, "group " << (701 + m_Group) << " stored");
    SaveCanNetPart(m_Host.GetProject());
    return true;
}
