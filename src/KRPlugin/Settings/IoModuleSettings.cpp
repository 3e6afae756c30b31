/*
 * Edits an I/O module record on two pages: input filters, interrupts and counters on the first,
 * output kinds and axis parameters on the second. CIoLimits holds how much of each the PLC model
 * has, and bounds what is reset, checked and stored; the rest of the record keeps its values. The
 * pages hold numbers as typed text until Validate and saveAxleParameterData parse them, and the
 * checks across fields and the Store methods read only the parsed values. The output page has one
 * set of axis controls, so the shown axis must be saved before another is shown or the record is
 * checked. Commit runs all checks, fills a copy of the stored record and hands it to the host.
 */
#include "IoModuleSettings.h"

#include <algorithm>
#include <climits>

#include "Common.h"
#include "Interface/PlcTypeData.h"
#include "Logger.h"
#include "Resources.h"
#include "SettingsSupport.h"

namespace {

constexpr const char* kTag = "PLI_IoModule";

// The lower bound is fixed at 0, so high must not be negative: std::clamp requires ordered bounds.
int Clamp(int value, int high) { return std::clamp(value, 0, high); }

// A stored value the list does not offer is kept as an entry of its own.
void KeepValue(CIoChoices& choices, int value, const CString& text)
{
    // With the values 0 to 3 listed, a stored 7 is appended and a stored 2 adds nothing. An
    // appended entry's position need not equal its value, so a selection has to be read through
    // the entry's value.
    for (const CIoChoice& c : choices)
        if (c.value == value)
            return;
    choices.push_back({value, text});
}

// The position of a text is the value stored in the record, counted from 0. Reordering the texts
// or inserting one would change what existing records mean.
CIoChoices Numbered(std::initializer_list<const char*> texts)
{
    CIoChoices choices;
    int value = 0;
    for (const char* text : texts)
        choices.push_back({value++, CString::FromUtf8(text)});
    return choices;
}

// The text of a value outside a list: the list's own text where the value
// belongs to the full list, else the number.
CString TextOf(const CIoChoices& full, int value)
{
    for (const CIoChoice& c : full)
        if (c.value == value)
            return c.text;
    return DecimalText(value);
}

// The list is built on first use and shared by reference; callers copy it before KeepValue may
// append to it.
const CIoChoices& InterruptTypes()
{
    static const CIoChoices types = Numbered({"不使用", "上升沿", "下降沿", "上升下降沿"});
    return types;
}

const CIoChoices& CounterModes()
{
    static const CIoChoices modes =
        Numbered({"二相一倍频", "二相二倍频", "二相四倍频", "一相二输入", "一相一输入硬模式", "一相一输入软模式"});
    return modes;
}

// The PWM text has to stay last, because OutputChoices leaves it out by taking only the first two
// entries.
const CIoChoices& OutputKinds()
{
    static const CIoChoices kinds = Numbered({"普通输出", "轴定位输出", "PWM输出"});
    return kinds;
}

constexpr int kMinInt = INT_MIN;
constexpr int kMaxInt = INT_MAX;

// The axis lists' members of the record, in the order of CIoOutputForm::AxisList.
constexpr int AxisParam::*kListMembers[CIoOutputForm::kAxisLists] = {
    &AxisParam::DirectionTerminal,
    &AxisParam::SignalLogic,
    &AxisParam::StopSignalStartOrForbid,
    &AxisParam::StopSignalSoftComponentsNum,
    &AxisParam::StopSignalLogic,
    &AxisParam::IntFixedLengthStartOrForbid,
    &AxisParam::IntFixedLengthSoftComponentsNum,
    &AxisParam::IntFixedLengthLogic,
    &AxisParam::OriginReturnMode,
    &AxisParam::OriginReturnDirection,
    &AxisParam::DogSignStartOrForbid,
    &AxisParam::DogSignSoftComponentsNum,
    &AxisParam::DogSignLogic,
    &AxisParam::PgSignStartOrForbid,
    &AxisParam::PgSignSoftComponentsNum,
    &AxisParam::PgSignLogic,
};

// Both bounds are inclusive. They are long long so that typed values can be compared before being
// narrowed to int.
struct FieldRange {
    long long low;
    long long high;
};
// The rows are indexed by AxisField, so their order must follow that enum. saveAxleParameterData
// applies them to typed text and CheckSpeeds to the axis records.
constexpr FieldRange kFieldRanges[CIoOutputForm::kAxisFields] = {
    {0, kMaxInt}, {1, kMaxInt}, {0, 32767}, {0, 32767}, {kMinInt, kMaxInt},
};

// The default branch serves the origin offset, so an index outside the enum would read that field
// too; callers loop from 0 to kAxisFields - 1.
long long FieldValue(const AxisParam& axis, int field)
{
    switch (field) {
    case CIoOutputForm::BaseSpeed: return axis.BaseSpeed;
    case CIoOutputForm::MaxSpeed: return axis.MaxSpeed;
    case CIoOutputForm::SpeedUpTime: return axis.SpeedUpTime;
    case CIoOutputForm::SlowDownTime: return axis.SlowDownTime;
    default: return axis.OriginOffset;
    }
}

// The narrowing to int loses nothing for values that passed kFieldRanges or were read from another
// record by FieldValue.
void SetFieldValue(AxisParam& axis, int field, long long value)
{
    switch (field) {
    case CIoOutputForm::BaseSpeed: axis.BaseSpeed = static_cast<int>(value); break;
    case CIoOutputForm::MaxSpeed: axis.MaxSpeed = static_cast<int>(value); break;
    case CIoOutputForm::SpeedUpTime: axis.SpeedUpTime = static_cast<int>(value); break;
    case CIoOutputForm::SlowDownTime: axis.SlowDownTime = static_cast<int>(value); break;
    default: axis.OriginOffset = value; break;
    }
}

// The 21 fields the window edits, from one record into another; the others
// (stop mode, reserved words) stay as the target holds them.
void CopyAxisFields(const AxisParam& from, AxisParam& to)
{
    for (int AxisParam::*member : kListMembers)
        to.*member = from.*member;
    for (int f = 0; f < CIoOutputForm::kAxisFields; ++f)
        SetFieldValue(to, f, FieldValue(from, f));
}

// The defaults of axis a: the direction terminals Y4 to Y7 for the first
// four axes, none for the others.
AxisParam DefaultAxis(int a)
{
    AxisParam axis;
    // Only the edited members are given values here, so a default record should reach a stored one
    // through CopyAxisFields and not by plain assignment.
    for (int AxisParam::*member : kListMembers)
        axis.*member = 0;
    // A direction terminal is stored as the output index plus one, with 0 for none: axis 0 gets 5,
    // which is index 4 or Y4, and axis 3 gets 8, which is Y7.
    axis.DirectionTerminal = a >= 0 && a < 4 ? 5 + a : 0;
    axis.OriginReturnDirection = 1;
    axis.BaseSpeed = 1000;
    axis.MaxSpeed = 200000;
    axis.SpeedUpTime = 100;
    axis.SlowDownTime = 100;
    axis.OriginOffset = 0;
    return axis;
}

// A counter's field as its group box and label name it.
CString CounterField(int k, const char* label)
{
    // Counters are counted from 0 in the code and from 1 in the text, so k = 0 appears as 计数器[1].
    CString field;
    field.Format(CString::FromUtf8("计数器[%d]的%s").GetString(), k + 1, CString::FromUtf8(label).GetString());
    return field;
}

} // namespace

// Later loops run up to these limits and index fixed-size arrays without another test, so the
// clamping here keeps them in range. A negative count from the model data becomes 0, which
// switches that group off.
CIoLimits CIoLimits::Of(const PlcTypeData& plc, int outputPoints)
{
    CIoLimits limits;
    limits.inputs = Clamp(plc.HInputNum, kNewInputs);
    limits.counters = Clamp(plc.HighSpeedCounterNum, kNewCounters);
    limits.axes = Clamp(plc.LocalAxisNum, kNewAxes);
    limits.pwm = Clamp(plc.PwmNum, kNewOutputs);
    limits.outputPoints = Clamp(outputPoints, CIoOutputForm::kMaxDirectionOutputs);
    return limits;
}

// ---- input page ------------------------------------------------------------------------------

const int CIoInputForm::kFilterIds[kInputs] = {1638, 1640, 1641, 1653, 1654, 1655, 1656, 1657, 1658, 1659, 1660, 1661,
                                               1662, 1663, 1664, 1665, 1666, 1667, 1668, 1669, 1670, 1671, 1672, 1673};
const int CIoInputForm::kInterruptIds[kInputs] = {1684, 1685, 1686, 1687, 1688, 1689, 1690, 1691,
                                                  1692, 1693, 1694, 1695, 1696, 1697, 1698, 1699,
                                                  1700, 1701, 1702, 1703, 1704, 1705, 1706, 1707};
// The ids do not simply ascend: index 2 has 1711 and index 3 has 1710. The tables for minimum and
// maximum swap the same two counters, so none of them can be replaced by arithmetic on k.
const int CIoInputForm::kModeIds[kCounters] = {1708, 1709, 1711, 1710, 1720, 1723, 1726, 1729, 1732, 1735, 1738, 1741};
const int CIoInputForm::kMinIds[kCounters] = {1712, 1714, 1718, 1716, 1721, 1724, 1727, 1730, 1733, 1736, 1739, 1742};
const int CIoInputForm::kMaxIds[kCounters] = {1713, 1715, 1719, 1717, 1722, 1725, 1728, 1731, 1734, 1737, 1740, 1743};

CIoInputForm::CIoInputForm(const IOBasicInfo& record, const CIoLimits& limits) : m_Record(record), m_Limits(limits) { }

bool CIoInputForm::InitUiData()
{
    // All entries are loaded, beyond the model's limits too, so that fields the model lacks can
    // show what is stored for them.
    for (int k = 0; k < kInputs; ++k) {
        m_FilterText[k] = DecimalText(m_Record.Smoothing[k]);
        m_InterruptType[k] = m_Record.InterTypeI[k];
    }
    for (int k = 0; k < kCounters; ++k) {
        m_Mode[k] = m_Record.NewCounter[k].Mode;
        m_MinText[k] = DecimalText(m_Record.NewCounter[k].MinValue);
        m_MaxText[k] = DecimalText(m_Record.NewCounter[k].MaxValue);
    }
    return true;
}

bool CIoInputForm::RestoreDefaulUiData()
{
    // Fields the model lacks keep showing what is stored for them.
    for (int k = 0; k < m_Limits.inputs; ++k) {
        m_FilterText[k] = "2";
        m_InterruptType[k] = 0;
    }
    // The default span is the full 32-bit range. Only the texts change here; the parsed m_Min and
    // m_Max follow at the next Validate.
    for (int k = 0; k < m_Limits.counters; ++k) {
        m_Mode[k] = 0;
        m_MinText[k] = DecimalText(-2147483648LL);
        m_MaxText[k] = DecimalText(2147483647LL);
    }
    return true;
}

CIoChoices CIoInputForm::InterruptChoices(int k) const
{
    CIoChoices choices = InterruptTypes();
    // The value comes from the record and not from the current selection, so the user can go back
    // to an unlisted stored value after picking another one.
    if (k >= 0 && k < kInputs)
        KeepValue(choices, m_Record.InterTypeI[k], DecimalText(m_Record.InterTypeI[k]));
    return choices;
}

CIoChoices CIoInputForm::ModeChoices(int k) const
{
    CIoChoices choices = CounterModes();
    if (k >= 0 && k < kCounters)
        KeepValue(choices, m_Record.NewCounter[k].Mode, DecimalText(m_Record.NewCounter[k].Mode));
    return choices;
}

// Parses the filters, then all minimums, then all maximums, and stops at the first refusal with
// the focus on that field. Numbers parsed before the refusal are already replaced, so the parsed
// arrays belong together only after true. Whether a minimum lies below its maximum is left to
// CheckCounters.
bool CIoInputForm::Validate(CIoFocus& focus)
{
    for (int k = 0; k < m_Limits.inputs; ++k) {
        long long value = 0;
        if (!kr::plugin::TakeInteger(kr::plugin::TerminalLabel('X', k) + CString::FromUtf8("滤波(us)"), m_FilterText[k],
                                     0, 65535, value)) {
            focus = {0, kFilterIds[k], -1};
            return false;
        }
        m_Filter[k] = static_cast<int>(value);
    }
    for (int k = 0; k < m_Limits.counters; ++k) {
        if (!kr::plugin::TakeInteger(CounterField(k, "最小值"), m_MinText[k], kMinInt, kMaxInt, m_Min[k])) {
            focus = {0, kMinIds[k], -1};
            return false;
        }
    }
    for (int k = 0; k < m_Limits.counters; ++k) {
        if (!kr::plugin::TakeInteger(CounterField(k, "最大值"), m_MaxText[k], kMinInt, kMaxInt, m_Max[k])) {
            focus = {0, kMaxIds[k], -1};
            return false;
        }
    }
    return true;
}

// Validate must have returned true before this, since the parsed numbers are written and not the
// texts. Entries beyond the limits are left as the caller's record has them.
void CIoInputForm::Store(IOBasicInfo& record) const
{
    for (int k = 0; k < m_Limits.inputs; ++k) {
        record.Smoothing[k] = m_Filter[k];
        record.InterTypeI[k] = m_InterruptType[k];
    }
    for (int k = 0; k < m_Limits.counters; ++k) {
        record.NewCounter[k].Mode = m_Mode[k];
        record.NewCounter[k].MinValue = m_Min[k];
        record.NewCounter[k].MaxValue = m_Max[k];
    }
}

// ---- output page -----------------------------------------------------------------------------

const int CIoOutputForm::kOutputIds[kOutputs] = {1722, 1723, 1724, 1725, 1726, 1727,
                                                 1728, 1729, 1730, 1732, 1733, 1753};
const int CIoOutputForm::kListIds[kAxisLists] = {1748, 1731, 1742, 1743, 1744, 1745, 1746, 1747,
                                                 1734, 1735, 1737, 1738, 1754, 1739, 1740, 1741};
// Ids repeat between the pages: 1640 is a speed field here and a filter on the input page. A
// CIoFocus therefore carries the page first, 0 for input or 1 for output, then the control id,
// then the axis or -1.
const int CIoOutputForm::kFieldIds[kAxisFields] = {1639, 1640, 1641, 1642, 1736};

CIoOutputForm::CIoOutputForm(const IOBasicInfo& record, const CIoLimits& limits)
        : m_Record(record), m_Limits(limits) { }

const char* CIoOutputForm::FieldName(AxisField field)
{
    switch (field) {
    case BaseSpeed: return "基底速度:";
    case MaxSpeed: return "最高速度:";
    case SpeedUpTime: return "加速时间:";
    case SlowDownTime: return "减速时间:";
    default: return "原点偏移:";
    }
}

bool CIoOutputForm::InitUiData()
{
    for (int k = 0; k < kOutputs; ++k)
        m_OutputKind[k] = m_Record.OutputTypeSel[k];
    // Whole records are copied, including members the window does not edit. This has to come
    // before showCurSelectAxle, which fills the controls from m_Axis.
    for (int a = 0; a < kAxes; ++a)
        m_Axis[a] = m_Record.NewAxis[a];
    m_SelectedTab = 0;
    showCurSelectAxle(0);
    return true;
}

bool CIoOutputForm::RestoreDefaulUiData()
{
    for (int k = 0; k < m_Limits.axes; ++k)
        m_OutputKind[k] = OutputOrdinary;
    // The first call resets the controls of the shown axis, the second the records of all axes the
    // model has. Without the first, the old control values would be saved over the defaults once
    // that output is set to axis positioning again.
    RestoreDefaulAxleParameterUi();
    SaveDefaulAxleParameter();
    return true;
}

CIoChoices CIoOutputForm::OutputChoices(int k) const
{
    // An output at or above the PWM limit is offered two kinds. If its record still holds the
    // third, KeepValue adds it back under its proper text, which TextOf takes from the full list.
    CIoChoices choices(OutputKinds().begin(), OutputKinds().begin() + (k < m_Limits.pwm ? 3 : 2));
    if (k >= 0 && k < kOutputs) {
        KeepValue(choices, m_Record.OutputTypeSel[k], TextOf(OutputKinds(), m_Record.OutputTypeSel[k]));
        KeepValue(choices, m_OutputKind[k], TextOf(OutputKinds(), m_OutputKind[k]));
    }
    return choices;
}

CIoChoices CIoOutputForm::ListChoices(AxisList list) const
{
    CIoChoices choices;
    // Adds the shown axis's stored value and the value now selected, each if the list lacks it. It
    // has to run after the list is filled, because KeepValue looks for duplicates and the
    // assignments below would discard earlier entries. The text argument turns an unlisted value
    // into its label.
    auto keep = [&](auto text) {
        const int stored =
            m_ShownAxis >= 0 && m_ShownAxis < kAxes ? m_Record.NewAxis[m_ShownAxis].*kListMembers[list] : m_List[list];
        KeepValue(choices, stored, text(stored));
        KeepValue(choices, m_List[list], text(m_List[list]));
    };
    switch (list) {
    case DirectionTerminal:
        choices.push_back({0, CString::FromUtf8("不使用")});
        // Entry n stands for output n - 1, because 0 is taken by the "not used" entry.
        for (int n = 1; n <= m_Limits.outputPoints; ++n)
            choices.push_back({n, kr::plugin::TerminalLabel('Y', n - 1)});
        keep([](int v) { return v >= 1 ? kr::plugin::TerminalLabel('Y', v - 1) : DecimalText(v); });
        return choices;
    case StopSignalSoftComponentsNum:
    case IntFixedLengthSoftComponentsNum:
    case DogSignSoftComponentsNum:
    case PgSignSoftComponentsNum:
        // Input terminals are stored from 0 with no entry for "not used"; whether the signal is
        // used at all is a separate list, the matching StartOrForbid one.
        for (int i = 0; i < m_Limits.inputs; ++i)
            choices.push_back({i, kr::plugin::TerminalLabel('X', i)});
        keep([](int v) { return v >= 0 ? kr::plugin::TerminalLabel('X', v) : DecimalText(v); });
        return choices;
    case SignalLogic: choices = Numbered({"正逻辑", "负逻辑"}); break;
    case StopSignalStartOrForbid:
    case IntFixedLengthStartOrForbid:
    case DogSignStartOrForbid:
    case PgSignStartOrForbid: choices = Numbered({"禁用", "启用"}); break;
    case OriginReturnMode: choices = Numbered({"模式一", "模式二", "模式三"}); break;
    case OriginReturnDirection: choices = Numbered({"正方向", "负方向"}); break;
    default: choices = Numbered({"常开", "常闭"}); break;
    }
    keep([](int v) { return DecimalText(v); });
    return choices;
}

// Mirrors the conditions under which saveAxleParameterData takes the controls over, so what cannot
// be edited is not saved either. The two have to be changed together.
bool CIoOutputForm::AxisEditable() const
{
    return m_SelectedTab == m_ShownAxis && m_ShownAxis >= 0 && m_ShownAxis < m_Limits.axes &&
        m_OutputKind[m_ShownAxis] == OutputAxis;
}

// Only the kind changes. The axis parameters stay in m_Axis, so switching an output away from axis
// positioning and back does not lose them.
void CIoOutputForm::OutputTypeSelChange(int k, int kind)
{
    if (k < 0 || k >= kOutputs || !OutputEnabled(k))
        return;
    m_OutputKind[k] = kind;
}

// Overwrites the controls without saving them, so edits to the axis shown before are lost unless
// saveAxleParameterData ran first. An index out of range leaves the controls alone.
void CIoOutputForm::showCurSelectAxle(int k)
{
    if (k < 0 || k >= kAxes)
        return;
    m_ShownAxis = k;
    const AxisParam& axis = m_Axis[k];
    for (int l = 0; l < kAxisLists; ++l)
        m_List[l] = axis.*kListMembers[l];
    for (int f = 0; f < kAxisFields; ++f)
        m_Field[f] = DecimalText(FieldValue(axis, f));
}

// Takes the controls into the record of axis k. True also covers the case of nothing to save, so
// that the caller can go on; k must be the shown axis because the controls belong to that one
// alone.
bool CIoOutputForm::saveAxleParameterData(int k, CIoFocus& focus)
{
    // What the user could not change is neither checked nor copied.
    if (k < 0 || k >= kAxes || k != m_ShownAxis || k >= m_Limits.axes || m_OutputKind[k] != OutputAxis)
        return true;
    // All fields are parsed into a local array first, so a refusal at the third one leaves the
    // axis record entirely unchanged.
    long long values[kAxisFields] = {};
    for (int f = 0; f < kAxisFields; ++f) {
        CString field;
        field.Format(CString::FromUtf8("轴%d的%s").GetString(), k + 1,
                     CString::FromUtf8(FieldName(static_cast<AxisField>(f))).GetString());
        // FieldName returns the text with a trailing colon, as a label has it, which does not
        // belong inside a message.
        field.TrimRight(':');
        if (!kr::plugin::TakeInteger(field, m_Field[f], kFieldRanges[f].low, kFieldRanges[f].high, values[f])) {
            focus = {1, kFieldIds[f], k};
            return false;
        }
    }
    AxisParam& axis = m_Axis[k];
    for (int l = 0; l < kAxisLists; ++l)
        axis.*kListMembers[l] = m_List[l];
    for (int f = 0; f < kAxisFields; ++f) {
        SetFieldValue(axis, f, values[f]);
        // The text is rewritten from the number, so the control shows exactly the value that was
        // taken.
        m_Field[f] = DecimalText(values[f]);
    }
    return true;
}

bool CIoOutputForm::OnSelchangeTabOption(int tab, CIoFocus& focus)
{
    if (tab < 0 || tab >= kAxes)
        return false;
    // Saving must come before the switch, because showCurSelectAxle replaces the contents of the
    // only set of controls. After a refusal the old axis stays selected and focus names the field.
    if (!saveAxleParameterData(m_ShownAxis, focus))
        return false;
    m_SelectedTab = tab;
    showCurSelectAxle(tab);
    return true;
}

void CIoOutputForm::RestoreDefaulAxleParameterUi()
{
    // A disabled axis keeps showing what is stored for it.
    if (m_ShownAxis >= m_Limits.axes)
        return;
    const AxisParam defaults = DefaultAxis(m_SelectedTab);
    for (int l = 0; l < kAxisLists; ++l)
        m_List[l] = defaults.*kListMembers[l];
    for (int f = 0; f < kAxisFields; ++f)
        m_Field[f] = DecimalText(FieldValue(defaults, f));
}

void CIoOutputForm::SaveDefaulAxleParameter()
{
    // Copying field by field keeps the members the window does not show, which a plain assignment
    // would replace.
    for (int a = 0; a < m_Limits.axes; ++a)
        CopyAxisFields(DefaultAxis(a), m_Axis[a]);
}

// Reads m_Axis and not the controls, so the shown axis has to be saved beforehand. Output kinds
// are written only for outputs that have an axis in this model.
void CIoOutputForm::Store(IOBasicInfo& record) const
{
    for (int a = 0; a < m_Limits.axes; ++a) {
        record.OutputTypeSel[a] = m_OutputKind[a];
        CopyAxisFields(m_Axis[a], record.NewAxis[a]);
    }
}

// ---- the window ------------------------------------------------------------------------------

CIoModuleSettings::CIoModuleSettings(IIoModuleRecord& host, const PlcTypeData& plc, int outputPoints)
        : m_Host(host), m_Stored(host.Stored()), m_Limits(CIoLimits::Of(plc, outputPoints)),
          m_Input(m_Stored, m_Limits), m_Output(m_Stored, m_Limits)
{ }

void CIoModuleSettings::OnInitDialog()
{
    KR_TRACE(kTag);
    m_Tab = 0;
    m_Input.InitUiData();
    m_Output.InitUiData();
}

bool CIoModuleSettings::OnSelchangeTabOption(int tab)
{
    // Choosing the current page again succeeds without any work; an unknown page fails. The input
    // page needs no step on leaving, since its texts stay in their arrays until Validate.
    if (tab == m_Tab || tab < 0 || tab > 1)
        return tab == m_Tab;
    // Leaving the output page takes its shown axis over; a refused field
    // keeps the page so the user sees what to correct.
    CIoFocus focus;
    if (m_Tab == 1 && !m_Output.saveAxleParameterData(m_Output.m_SelectedTab, focus))
        return false;
    m_Tab = tab;
    return true;
}

// This is what counts as an axis in use: the model has it and its output is set to axis
// positioning. The terminal and speed checks skip other axes.
bool CIoModuleSettings::AxisOutput(int k) const
{
    return k >= 0 && k < m_Limits.axes && m_Output.m_OutputKind[k] == OutputAxis;
}

// Refuses an input terminal claimed twice by the signals of the axes in use, except that several
// axes may share one stop terminal. m_UsedSet holds every claimed terminal and m_StopSet those
// claimed as stop signals.
bool CIoModuleSettings::setSoftParameterAndCheck(CIoFocus& focus)
{
    using namespace kr::settings;

    // The sets are members and outlive the call; terminals left from an earlier check would show
    // up as conflicts.
    m_StopSet.clear();
    m_UsedSet.clear();
    struct Signal {
        int AxisParam::*enable;
        int AxisParam::*terminal;
        int list;
    };
    static constexpr Signal kShared[] = {
        {&AxisParam::IntFixedLengthStartOrForbid, &AxisParam::IntFixedLengthSoftComponentsNum,
         CIoOutputForm::IntFixedLengthSoftComponentsNum},
        {&AxisParam::DogSignStartOrForbid, &AxisParam::DogSignSoftComponentsNum,
         CIoOutputForm::DogSignSoftComponentsNum},
        {&AxisParam::PgSignStartOrForbid, &AxisParam::PgSignSoftComponentsNum, CIoOutputForm::PgSignSoftComponentsNum},
    };
    int conflict = -1;
    // The break inside the loop over kShared leaves only that loop, so the condition on conflict
    // is what ends the search through the axes.
    for (int a = 0; a < m_Limits.axes && conflict < 0; ++a) {
        if (!AxisOutput(a))
            continue;
        const AxisParam& axis = m_Output.m_Axis[a];
        if (axis.StopSignalStartOrForbid == 1) {
            const int t = axis.StopSignalSoftComponentsNum;
            // Stop on X0 for two axes passes, since the terminal is in both sets. If an earlier
            // axis uses X3 for its DOG signal, a stop signal on X3 finds it in m_UsedSet only and
            // is refused.
            if (m_UsedSet.count(t) && !m_StopSet.count(t)) {
                conflict = t;
                focus = {1, CIoOutputForm::kListIds[CIoOutputForm::StopSignalSoftComponentsNum], a};
                break;
            }
            m_StopSet.insert(t);
            m_UsedSet.insert(t);
        }
        for (const Signal& s : kShared) {
            // A disabled signal still has a terminal number in the record, but does not claim it.
            if (axis.*s.enable != 1)
                continue;
            const int t = axis.*s.terminal;
            if (m_UsedSet.count(t)) {
                conflict = t;
                focus = {1, CIoOutputForm::kListIds[s.list], a};
                break;
            }
            m_UsedSet.insert(t);
        }
    }
    if (conflict < 0)
        return true;
    kr::plugin::SettingsBox(IDS_TERMINAL_CONFLICT, MB_OK | MB_ICONEXCLAMATION,
                            {DecimalText(kr::plugin::OctalLabelNumber(conflict))});
    return false;
}

// Compares the numbers Validate parsed, so that must have succeeded first. Equal bounds pass, and
// the counter's mode plays no part.
bool CIoModuleSettings::CheckCounters(CIoFocus& focus)
{
    using namespace kr::settings;

    for (int k = 0; k < m_Limits.counters; ++k) {
        if (m_Input.m_Min[k] > m_Input.m_Max[k]) {
            kr::plugin::SettingsBox(IDS_COUNTER_RANGE, MB_OK | MB_ICONEXCLAMATION, {DecimalText(k + 1)});
            focus = {0, CIoInputForm::kMinIds[k], -1};
            return false;
        }
    }
    return true;
}

// Looks for direction terminals that collide with a pulse output or with each other. Terminal d
// means output d - 1: if axis 0 has d = 5, output 4 may be neither an axis nor a PWM output, as it
// would carry pulses itself. The first test includes i == j, so an axis cannot use its own pulse
// output for direction either.
bool CIoModuleSettings::CheckDirections(CIoFocus& focus)
{
    using namespace kr::settings;

    const int* kinds = m_Output.m_OutputKind;
    for (int j = 0; j < m_Limits.axes; ++j) {
        for (int i = 0; i < m_Limits.axes; ++i) {
            const int d = m_Output.m_Axis[i].DirectionTerminal;
            if (d == 0 || kinds[i] != OutputAxis)
                continue;
            const int label = kr::plugin::OctalLabelNumber(d - 1);
            // The focus is set before the tests, so after a successful run it still names the last
            // axis examined; it means something only when the result is false.
            focus = {1, CIoOutputForm::kListIds[CIoOutputForm::DirectionTerminal], i};
            if ((kinds[j] == OutputAxis || kinds[j] == OutputPwm) && d - 1 == j) {
                kr::plugin::SettingsBox(IDS_DIRECTION_ON_PULSE, MB_OK | MB_ICONEXCLAMATION,
                                        {DecimalText(kr::plugin::OctalLabelNumber(j)), DecimalText(label)});
                return false;
            }
            // Without i != j each axis would be found sharing its terminal with itself.
            if (kinds[j] == OutputAxis && i != j && m_Output.m_Axis[j].DirectionTerminal == d) {
                kr::plugin::SettingsBox(IDS_DIRECTION_SHARED, MB_OK | MB_ICONEXCLAMATION,
                                        {DecimalText(label), DecimalText(label)});
                return false;
            }
        }
    }
    return true;
}

bool CIoModuleSettings::CheckSpeeds(CIoFocus& focus)
{
    using namespace kr::settings;

    // Every axis in use, not only the one shown: a stored record the user
    // never opened must not reach the controller with settings it cannot run.
    for (int a = 0; a < m_Limits.axes; ++a) {
        if (!AxisOutput(a))
            continue;
        const AxisParam& axis = m_Output.m_Axis[a];
        for (int f = 0; f < CIoOutputForm::kAxisFields; ++f) {
            const long long value = FieldValue(axis, f);
            if (value < kFieldRanges[f].low || value > kFieldRanges[f].high) {
                kr::plugin::SettingsBox(kr::settings::IDS_FIELD_OUT_OF_RANGE, MB_OK | MB_ICONEXCLAMATION,
                                        {DecimalText(kFieldRanges[f].low), DecimalText(kFieldRanges[f].high)});
                focus = {1, CIoOutputForm::kFieldIds[f], a};
                return false;
            }
        }
        // Equal speeds pass; a base of 1000 with a maximum of 800 is refused. Each value has
        // already passed its own range here.
        if (axis.BaseSpeed > axis.MaxSpeed) {
            kr::plugin::SettingsBox(IDS_BASE_ABOVE_MAX, MB_OK | MB_ICONEXCLAMATION, {DecimalText(a + 1)});
            focus = {1, CIoOutputForm::kFieldIds[CIoOutputForm::BaseSpeed], a};
            return false;
        }
    }
    return true;
}

// Checks everything and leaves the outcome in three flags. The fields are parsed first because the
// later checks read only parsed values. A terminal conflict does not stop the counter check, so
// one call can bring up two messages, while directions and speeds are looked at only when the
// counters pass.
bool CIoModuleSettings::ParameterCheckBtnSlot(CIoFocus& focus)
{
    KR_TRACE(kTag);
    m_CounterRangeError = 0;
    m_TerminalConflictError = 0;
    m_DirectionTerminalError = 0;
    if (!m_Input.Validate(focus) || !m_Output.saveAxleParameterData(m_Output.m_SelectedTab, focus))
        return false;
    CIoFocus first;
    if (!setSoftParameterAndCheck(first))
        m_TerminalConflictError = 1;
    CIoFocus next;
    if (!CheckCounters(next))
        m_CounterRangeError = 1;
    else if (!CheckDirections(next) || !CheckSpeeds(next))
        m_DirectionTerminalError = 1;
    // Each group of checks fills its own focus, so a later failure cannot overwrite the terminal
    // conflict, which was reported first.
    focus = m_TerminalConflictError ? first : next;
    return !m_TerminalConflictError && !m_CounterRangeError && !m_DirectionTerminalError;
}

void CIoModuleSettings::RestoreDefaultValueBtnSlot()
{
    using namespace kr::settings;

    if (kr::plugin::SettingsBox(IDS_RESTORE_DEFAULTS, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Only the page in front is reset, and only in the form; the stored record stays as it is
    // until Commit.
    if (m_Tab == 0)
        m_Input.RestoreDefaulUiData();
    else
        m_Output.RestoreDefaulUiData();
}

bool CIoModuleSettings::Check(CIoFocus& focus)
{
    KR_TRACE(kTag);
    if (!m_Input.Validate(focus) || !m_Output.saveAxleParameterData(m_Output.m_SelectedTab, focus))
        return false;
    if (!ParameterCheckBtnSlot(focus)) {
        // The flags are cleared again after a failure found on this path, so they stay set only
        // when ParameterCheckBtnSlot is called directly.
        m_CounterRangeError = 0;
        m_TerminalConflictError = 0;
        m_DirectionTerminalError = 0;
        return false;
    }
    return true;
}

bool CIoModuleSettings::Commit(CIoFocus& focus)
{
    KR_TRACE(kTag);
    if (!Check(focus))
        return false;
    // Starting from the stored record preserves the members neither page writes, such as entries
    // beyond the model's limits.
    IOBasicInfo record = m_Stored;
    // Both Store calls rely on the Check above, which parsed the input texts and saved the shown
    // axis.
    m_Input.Store(record);
    m_Output.Store(record);
    // The pages go on from what is now stored, as a window opened anew would.
    m_Stored = record;
    m_Host.Commit(record);
    KR_LOG_INFO(kTag, "I/O module settings stored");
    return true;
}
