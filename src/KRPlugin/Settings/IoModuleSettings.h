#pragma once
#include <set>
#include <vector>

#include "CString.h"
#include "Interface/IOBasicInfo.h"
#include "KRPlugin/KRPluginExport.h"
#include "SettingsTextIds.h"

struct PlcTypeData;

// The high-speed I/O settings of the controller without their widgets: the
// input page (filter times, interrupt types, counters), the output page
// (output kinds and the positioning axes, one shown at a time) and the
// window that checks both and stores them. Everything works on copies of
// the record; the record changes only by a successful OK.
//
// A field the model lacks (an input, counter, output or axis beyond its
// counts) is shown disabled with its stored value: it is never checked and
// never stored, so a damaged value there neither blocks OK nor is changed.
// A list whose entries do not hold the stored value shows that value as an
// entry of its own and keeps it.

// One entry of a drop-down list: the value stored and the text shown.
struct CIoChoice {
    int value = 0;
    CString text;

    friend bool operator==(const CIoChoice&, const CIoChoice&) = default;
};
using CIoChoices = std::vector<CIoChoice>;

// Where a refused check leaves the user: the page, the control and, on the
// output page, the axis tab shown.
struct CIoFocus {
    int page = -1; // 0 the input page, 1 the output page
    int control = 0;
    int axis = -1;
};

// The numbers of the model as the pages use them, each within what the
// record holds.
struct CIoLimits {
    int inputs = 0;       // high-speed inputs with filter and interrupt
    int counters = 0;     // high-speed counters
    int axes = 0;         // positioning axes; output k drives axis k + 1
    int pwm = 0;          // outputs that offer PWM
    int outputPoints = 0; // outputs a direction terminal may name

    // outputPoints: the model's Y devices (the device table's count); the
    // direction list never goes beyond Y247.
    static CIoLimits Of(const PlcTypeData& plc, int outputPoints);
};

class KRPLUGIN_CPP_API CIoInputForm {
public:
    enum : int {
        kInputs = kNewInputs,
        kCounters = kNewCounters
    };
    static const int kFilterIds[kInputs];
    static const int kInterruptIds[kInputs];
    static const int kModeIds[kCounters];
    static const int kMinIds[kCounters];
    static const int kMaxIds[kCounters];

    CIoInputForm(const IOBasicInfo& record, const CIoLimits& limits);

    bool InitUiData();
    bool RestoreDefaulUiData();
    bool InputEnabled(int k) const { return k >= 0 && k < m_Limits.inputs; }
    bool CounterEnabled(int k) const { return k >= 0 && k < m_Limits.counters; }
    CIoChoices InterruptChoices(int k) const;
    CIoChoices ModeChoices(int k) const;

    // Takes over the enabled fields with their range checks; at the first
    // failure its message is shown, focus names the field and false is
    // returned.
    bool Validate(CIoFocus& focus);
    // The values after a successful Validate into the record: enabled fields only.
    void Store(IOBasicInfo& record) const;

    // What the fields show (texts as typed) and the lists' values.
    CString m_FilterText[kInputs];
    int m_InterruptType[kInputs] = {};
    int m_Mode[kCounters] = {};
    CString m_MinText[kCounters];
    CString m_MaxText[kCounters];

    // Taken over by Validate.
    int m_Filter[kInputs] = {};
    LONGLONG m_Min[kCounters] = {};
    LONGLONG m_Max[kCounters] = {};

private:
    const IOBasicInfo& m_Record;
    CIoLimits m_Limits;
};

class KRPLUGIN_CPP_API CIoOutputForm {
public:
    enum : int {
        kOutputs = kNewOutputs,
        kAxes = kNewAxes
    };
    // The axis lists, in the order of their controls.
    enum AxisList : int {
        DirectionTerminal,
        SignalLogic,
        StopSignalStartOrForbid,
        StopSignalSoftComponentsNum,
        StopSignalLogic,
        IntFixedLengthStartOrForbid,
        IntFixedLengthSoftComponentsNum,
        IntFixedLengthLogic,
        OriginReturnMode,
        OriginReturnDirection,
        DogSignStartOrForbid,
        DogSignSoftComponentsNum,
        DogSignLogic,
        PgSignStartOrForbid,
        PgSignSoftComponentsNum,
        PgSignLogic,
        kAxisLists
    };
    // The axis edit fields.
    enum AxisField : int {
        BaseSpeed,
        MaxSpeed,
        SpeedUpTime,
        SlowDownTime,
        OriginOffset,
        kAxisFields
    };
    static const int kOutputIds[kOutputs];
    static const int kListIds[kAxisLists];
    static const int kFieldIds[kAxisFields];
    static constexpr int kAxisTabs = 1671;
    // The direction list's outputs end at Y247.
    static constexpr int kMaxDirectionOutputs = 168;

    CIoOutputForm(const IOBasicInfo& record, const CIoLimits& limits);

    bool InitUiData();
    bool RestoreDefaulUiData();
    bool OutputEnabled(int k) const { return k >= 0 && k < m_Limits.axes; }
    CIoChoices OutputChoices(int k) const;
    CIoChoices ListChoices(AxisList list) const;
    static const char* FieldName(AxisField field);

    // The user's choice of an output kind; the axis controls follow when
    // the axis of that output is the one shown.
    void OutputTypeSelChange(int k, int kind);
    // The shown axis may be edited: it exists on the model and its output
    // is an axis positioning output.
    bool AxisEditable() const;
    // The axis tab chosen: the shown axis is taken over first; when that is
    // refused the tab stays where it was and false is returned.
    bool OnSelchangeTabOption(int tab, CIoFocus& focus);
    // The shown values into record k, after their range checks; nothing for
    // an axis outside 0..11 or one whose controls are disabled.
    bool saveAxleParameterData(int k, CIoFocus& focus);
    void showCurSelectAxle(int k);
    void RestoreDefaulAxleParameterUi();
    void SaveDefaulAxleParameter();

    // The values after a successful save of the shown axis into the record:
    // kinds and axes of the outputs the model has.
    void Store(IOBasicInfo& record) const;

    int m_OutputKind[kOutputs] = {};
    AxisParam m_Axis[kAxes];
    int m_SelectedTab = 0;
    int m_ShownAxis = 0;
    // The shown axis.
    int m_List[kAxisLists] = {};
    CString m_Field[kAxisFields];

private:
    const IOBasicInfo& m_Record;
    CIoLimits m_Limits;
};

// Where the I/O settings come from and go: the project's record.
class KRPLUGIN_CPP_API IIoModuleRecord {
public:
    virtual ~IIoModuleRecord() = default;
    virtual const IOBasicInfo& Stored() = 0;
    virtual void Commit(const IOBasicInfo& record) = 0;
};

// The record the application hands to the window.
class KRPLUGIN_CPP_API CIoModuleRecordRef final : public IIoModuleRecord {
public:
    explicit CIoModuleRecordRef(IOBasicInfo& record) : m_Record(record) { }
    const IOBasicInfo& Stored() override { return m_Record; }
    void Commit(const IOBasicInfo& record) override { m_Record = record; }

private:
    IOBasicInfo& m_Record;
};

// The window: both pages, the checks across them and the one store.
class KRPLUGIN_CPP_API CIoModuleSettings {
public:
    // outputPoints: the model's Y devices, see CIoLimits.
    // Takes a copy of the host's record.
    CIoModuleSettings(IIoModuleRecord& host, const PlcTypeData& plc, int outputPoints);

    CIoInputForm& Input() { return m_Input; }
    CIoOutputForm& Output() { return m_Output; }
    const CIoLimits& Limits() const { return m_Limits; }

    void OnInitDialog();
    int SelectedTab() const { return m_Tab; }
    // The page tab chosen; leaving the output page takes its shown axis
    // over, and a refusal there keeps the output page (false).
    bool OnSelchangeTabOption(int tab);
    // The parameter check button: every check runs, each refusal shows its
    // message; true when none failed. focus: where the first failure is.
    bool ParameterCheckBtnSlot(CIoFocus& focus);
    // The conflicts of axis signals on input terminals: emergency stops may
    // share a terminal, nothing else may.
    bool setSoftParameterAndCheck(CIoFocus& focus);
    // Asks first; the page on the selected tab shows its defaults.
    void RestoreDefaultValueBtnSlot();
    // Both pages taken over and every check run: true to go on; false with
    // focus where the first failure is.
    bool Check(CIoFocus& focus);
    // Checks, then hands both pages to the host in one step; false
    // keeps the window open with everything as the user left it.
    bool Commit(CIoFocus& focus);

    // The input terminals of the last terminal check.
    const std::set<int>& StopSet() const { return m_StopSet; }
    const std::set<int>& UsedSet() const { return m_UsedSet; }
    BYTE m_CounterRangeError = 0;
    BYTE m_TerminalConflictError = 0;
    BYTE m_DirectionTerminalError = 0;

private:
    bool CheckCounters(CIoFocus& focus);
    bool CheckDirections(CIoFocus& focus);
    bool CheckSpeeds(CIoFocus& focus);
    bool AxisOutput(int k) const;

    IIoModuleRecord& m_Host;
    // The record as stored, which the pages show and start from.
    IOBasicInfo m_Stored;
    CIoLimits m_Limits;
    CIoInputForm m_Input;
    CIoOutputForm m_Output;
    int m_Tab = 0;
    std::set<int> m_StopSet;
    std::set<int> m_UsedSet;
};
