#pragma once
#include <vector>

#include "CString.h"
#include "Interface/TaskInfo.h"
#include "Types.h"

struct tagMEMORY_TABLE;

// What the task dialog's four property pages hold, without their widgets:
// the values of the initial, scan, constant-cycle and event pages as their
// controls show them (integer edits as typed, lists and radio groups by
// index, -1 for none chosen), loaded from a program and taken back into it.
// Each page keeps its values while another type is shown; only the page of
// the type chosen at OK reaches the record.
class CTaskPages {
public:
    // Event kinds of the event page, in the order of its radios.
    enum EventKind : int {
        EventInput = 0,
        EventBit = 1,
        EventCycle = 2,
        EventInterrupt = 3,
        kEventKinds = 4
    };
    // The control a refused value stands in, where the focus goes.
    enum Field : int {
        NoField,
        InitPre,
        InitAft,
        ScanPre,
        ScanAft,
        CntMode,
        CntCycle,
        CntInterrupt,
        EvtKind,
        EvtInput,
        EvtBitName,
        EvtCycle,
        EvtInterrupt
    };

    static constexpr int kDefaultDelay = 5;
    static constexpr int kDefaultCycle = 5;
    static constexpr int kMinCycle = 1;
    static constexpr int kMaxCycle = 60000;
    static constexpr int kMaxEventCycle = 65535;
    static constexpr int kMaxBitName = 10;
    static constexpr int kCntModes = 2;
    // The constant-cycle programs' interrupts I28 to I31, one for each of the
    // four such programs a project may have; the event page's other
    // interrupts I16 to I63. Input interrupts start at I0.
    static constexpr int kFirstCycleInterrupt = 28;
    static constexpr int kCycleInterrupts = 4;
    static constexpr int kFirstEventInterrupt = 16;
    static constexpr int kEventInterrupts = 48;

    // The model's number of high-speed inputs (the input interrupts I0 up to
    // one below it) and its device table, by which an event bit is checked;
    // without a table only the bit name's form is.
    explicit CTaskPages(int inputCount = 0, const tagMEMORY_TABLE* table = nullptr, int tableRows = 0);

    // The page of the program's type gets the program's values; the other
    // pages keep theirs.
    void Load(const TaskInfo& task);
    // Checks the values of the type's page and puts them into the record;
    // false after the message that says what is wrong (GetFocus names the
    // control). Types without a page take nothing and pass.
    bool Take(int type, TaskInfo& record);

    // The entries of the lists: constant-cycle interrupt, event input and
    // the event page's other interrupts.
    static std::vector<CString> CycleInterruptNames();
    std::vector<CString> InputNames() const;
    static std::vector<CString> EventInterruptNames();
    int GetInputCount() const { return m_InputCount; }

    // Whether the event page's control of a field is open for the kind.
    static bool IsEventFieldEnabled(Field field, int kind);

    // An event bit as typed: the spaces go and the letters become capitals
    // (in place, as the page then shows it); valid is M, X or Y followed by
    // decimal digits, octal ones after X or Y. number gets the digits read
    // as a decimal number (X17 gives 17, M alone 0).
    static bool checkBitName(CString& name, int* number = nullptr);
    // Whether the model has the device a valid bit name names.
    bool IsInDeviceTable(const CString& name) const;

    // The interrupt a program holds: constant-cycle programs and events on
    // an input or another interrupt; -1 for any other program.
    static int InterruptOf(const TaskInfo& task);

    // The control of the value refused last; none after a refusal of
    // anything else.
    Field GetFocus() const { return m_Focus; }
    void ClearFocus() { m_Focus = NoField; }

    // The values, as the controls hold them.
    CString m_InitPre;
    CString m_InitAft;
    CString m_ScanPre;
    CString m_ScanAft;
    int m_CntMode = 0;
    CString m_CntCycle;
    int m_CntInterrupt = 0;
    int m_EvtKind = EventInput;
    int m_EvtInput = 0;
    CString m_EvtBitName;
    CString m_EvtCycle;
    int m_EvtInterrupt = 0;

private:
    bool Refuse(Field field, UINT message);
    bool RefuseRange(Field field, int low, int high);
    // The typed integer within its range into value; false after a message.
    bool TakeInt(Field field, const CString& text, int low, int high, int& value);

    int m_InputCount;
    const tagMEMORY_TABLE* m_pTable;
    int m_TableRows;
    Field m_Focus = NoField;
};
