// The high-speed I/O settings without their widgets: what each model offers
// and locks, the checks across the pages, and what OK, a refusal and Cancel
// leave in the record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Interface/PlcTypeData.h"
#include "KRPlugin/Settings/IoModuleSettings.h"
#include "KRPlugin/Settings/SettingsSupport.h"
#include "ScriptedMessageBox.h"

namespace io_module_settings_test {

namespace {

// Sets just the four counts the settings tests vary, in the order inputs, counters, axes, PWM
// outputs. Model(8, 4, 8, 2), for instance, gives output 5 an axis but no PWM.
PlcTypeData Model(int inputs, int counters, int axes, int pwm)
{
    PlcTypeData plc;
    plc.HInputNum = inputs;
    plc.HighSpeedCounterNum = counters;
    plc.LocalAxisNum = axes;
    plc.PwmNum = pwm;
    return plc;
}

// Drops the texts, so that a list can be compared by its values and their order alone. Texts are
// checked separately where they matter.
std::vector<int> Values(const CIoChoices& choices)
{
    std::vector<int> values;
    for (const CIoChoice& c : choices)
        values.push_back(c.value);
    return values;
}

CString Utf8(const char* text) { return CString::FromUtf8(text); }

// The fixture joins one record, one host and one settings object. A test fills the record first
// and then calls Open, because the pages take their values from the record at that point. Edits go
// to the page forms, and the record changes only when an OK is accepted. A test may call Open
// again to start from the record as it then stands, dropping edits not yet stored.
class IoModuleTest : public ::testing::Test {
protected:
    // A model with every input, counter and axis, 32 Y devices.
    void Open(PlcTypeData plc = Model(24, 12, 12, 12), int outputPoints = 32)
    {
        // The model is kept in the fixture, so it lives beyond this call together with the
        // settings built from it.
        m_plc = plc;
        m_settings = std::make_unique<CIoModuleSettings>(m_host, m_plc, outputPoints);
        // No window runs here, so the initialisation a dialog would receive on opening is called
        // by hand before a test touches the pages.
        m_settings->OnInitDialog();
    }
    CIoModuleSettings& S() { return *m_settings; }
    CIoInputForm& In() { return m_settings->Input(); }
    CIoOutputForm& Out() { return m_settings->Output(); }
    // Makes output k an axis output and shows its axis.
    void UseAxis(int k)
    {
        // The kind is set before the tab changes, so the axis is already editable when it is
        // shown. Changing tabs also takes in the axis shown until then and can be refused. The
        // fatal assertion ends only this helper, not the calling test.
        Out().OutputTypeSelChange(k, OutputAxis);
        CIoFocus focus;
        ASSERT_TRUE(Out().OnSelchangeTabOption(k, focus));
    }
    // OK answered with the scripted boxes; the ids shown.
    std::vector<UINT> Ok(bool expected)
    {
        // Boxes from earlier steps are dropped, so the ids returned belong to this OK alone.
        boxes.Clear();
        boxes.AllowUnscripted();
        CIoFocus focus;
        // A non-fatal check is needed: gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a vector. The ids are thus still collected when the
        // result is wrong.
        EXPECT_EQ(expected, S().Commit(focus));
        m_focus = focus;
        std::vector<UINT> ids;
        for (const auto& shown : boxes.All())
            ids.push_back(shown.stringId);
        return ids;
    }

    krtest::ScriptedMessageBox boxes;
    IOBasicInfo record;
    // Must stay declared after the record: members are initialised in declaration order, and this
    // one is bound to the record whose contents the tests compare.
    CIoModuleRecordRef m_host{record};
    CIoFocus m_focus;

private:
    PlcTypeData m_plc;
    // Declared last and so destroyed first, while the model and the host it was built from still
    // exist.
    std::unique_ptr<CIoModuleSettings> m_settings;
};

TEST_F(IoModuleTest, EachModelLocksWhatItLacks)
{
    struct {
        PlcTypeData plc;
        int inputs, counters, outputs, pwm;
    } const cases[] = {
        {Model(16, 8, 4, 2), 16, 8, 4, 2},
        // Outputs are locked by their index, not their label: Y10 and Y11
        // (indices 8 and 9) are axes 9 and 10 of a ten-axis model.
        {Model(8, 2, 10, 4), 8, 2, 10, 4},
        {Model(0, 0, 0, 0), 0, 0, 0, 0},
        // The catalogue may offer more than the record holds.
        {Model(40, 16, 20, 20), 24, 12, 12, 12},
    };
    for (const auto& c : cases) {
        Open(c.plc);
        // The loops run over the record's full 24 inputs and 12 counters and outputs, so both
        // sides of each limit are tested. With Model(8, 2, 10, 4), inputs 0 to 7 are open and 8 to
        // 23 locked.
        for (int k = 0; k < 24; ++k)
            EXPECT_EQ(k < c.inputs, In().InputEnabled(k)) << k;
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(k < c.counters, In().CounterEnabled(k)) << k;
            EXPECT_EQ(k < c.outputs, Out().OutputEnabled(k)) << k;
            // The PWM limit is separate from the axis limit. In the ten-axis model outputs 4 to 9
            // are enabled without offering value 2, and a locked output still lists 0 and 1.
            EXPECT_EQ(k < c.pwm ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{0, 1}),
                      Values(Out().OutputChoices(k)))
                << k;
        }
    }
}

TEST_F(IoModuleTest, ListsOfferWhatTheModelHasAndKeepAStoredValueBeyondIt)
{
    record.OutputTypeSel[5] = OutputPwm;      // PWM on an output without it
    // Direction terminals are stored one higher than the device index, with 0 for none: 41 is
    // index 40, which is 50 in octal.
    record.NewAxis[0].DirectionTerminal = 41; // Y50, past the 32 Y devices
    // Signal terminals are stored as the plain index, without a value for none: 9 is X11 in octal,
    // one past the last of the eight inputs, X7, and X10.
    record.NewAxis[0].DogSignSoftComponentsNum = 9;
    Open(Model(8, 4, 8, 2), 32);

    const CIoChoices kinds = Out().OutputChoices(5);
    ASSERT_EQ((std::vector<int>{0, 1, 2}), Values(kinds));
    EXPECT_EQ(Utf8("PWM输出"), kinds[2].text);

    const CIoChoices directions = Out().ListChoices(CIoOutputForm::DirectionTerminal);
    // One entry for none, 32 devices and the stored extra make 34. Entry 32 holds value 32, so
    // index 31, labelled 37 in octal.
    ASSERT_EQ(34u, directions.size()); // none, Y0..Y37, then the stored Y50
    EXPECT_EQ(Utf8("不使用"), directions[0].text);
    EXPECT_EQ("Y37", directions[32].text);
    EXPECT_EQ((CIoChoice{41, "Y50"}), directions[33]);
    const CIoChoices terminals = Out().ListChoices(CIoOutputForm::DogSignSoftComponentsNum);
    ASSERT_EQ(9u, terminals.size());
    EXPECT_EQ((CIoChoice{9, "X11"}), terminals[8]);

    // The stored values survive an OK that did not touch them.
    Out().OutputTypeSelChange(0, OutputAxis);
    // Output 0 is now an axis output, so the values of its axis go through the checks. A terminal
    // the model lacks is no reason to refuse OK as long as it was already stored.
    EXPECT_EQ(std::vector<UINT>{}, Ok(true));
    EXPECT_EQ(OutputPwm, record.OutputTypeSel[5]);
    EXPECT_EQ(41, record.NewAxis[0].DirectionTerminal);
    EXPECT_EQ(9, record.NewAxis[0].DogSignSoftComponentsNum);
}

TEST_F(IoModuleTest, FieldsAreTakenWithinTheirRanges)
{
    // The rows sit on both sides of each limit. Text is taken whole, so "1x" is refused, while
    // blanks around a number are allowed. The twenty-digit maximum exceeds even 64 bits and must
    // be refused, not wrapped into range.
    struct {
        const char* name;
        int page; // 0 input, 1 output
        int control;
        const char* text;
        bool taken;
    } const cases[] = {
        {"filter", 0, 1638, "65535", true},
        {"filter", 0, 1638, "65536", false},
        {"filter", 0, 1638, "-1", false},
        {"filter", 0, 1638, "1x", false},
        {"filter", 0, 1638, " 7 ", true},
        {"minimum", 0, 1712, "-2147483648", true},
        {"minimum", 0, 1712, "-2147483649", false},
        {"maximum", 0, 1713, "2147483647", true},
        {"maximum", 0, 1713, "99999999999999999999", false},
        {"base speed", 1, 1639, "0", true},
        {"max speed", 1, 1640, "0", false},
        {"speed-up time", 1, 1641, "32768", false},
        {"slow-down time", 1, 1642, "32767", true},
        {"origin offset", 1, 1736, "2147483648", false},
        {"origin offset", 1, 1736, "-2147483648", true},
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh record and newly opened pages, so a refused text cannot
        // affect the next row.
        record = IOBasicInfo();
        Open();
        if (c.page == 0) {
            if (c.control == 1638)
                In().m_FilterText[0] = c.text;
            else if (c.control == 1712)
                In().m_MinText[0] = c.text;
            else
                In().m_MaxText[0] = c.text;
        } else {
            // Axis fields are taken only while the output is an axis output. Without this step the
            // bad texts would be passed over and the refusals would not occur.
            UseAxis(0);
            // The form keeps its fields by index, while the table names controls by id; kFieldIds
            // translates between them.
            for (int f = 0; f < CIoOutputForm::kAxisFields; ++f)
                if (CIoOutputForm::kFieldIds[f] == c.control)
                    Out().m_Field[f] = c.text;
        }
        // The copy can be made after typing, because the typed text is still only in the form.
        const IOBasicInfo before = record;
        const std::vector<UINT> shown = Ok(c.taken);
        if (c.taken) {
            EXPECT_EQ(std::vector<UINT>{}, shown) << c.name << " " << c.text;
            continue;
        }
        // One bad field gives exactly one message: the checks across the pages add none of their
        // own for it.
        EXPECT_EQ(1u, shown.size()) << c.name << " " << c.text;
        EXPECT_EQ(c.page, m_focus.page) << c.name;
        EXPECT_EQ(c.control, m_focus.control) << c.name;
        EXPECT_TRUE(record == before) << c.name << " " << c.text;
    }
    // The field and its range are named in the message, a number or not.
    const struct {
        // The typing is held back as a function, because it must act on the pages that Open
        // creates for that row.
        std::function<void()> type;
        // A number outside the range and a text that is no whole number get different wordings;
        // "1.5" and an empty field count as the latter. Labels differ too: inputs are octal, so
        // index 8 is X10, while counters and axes count from one, so index 1 is counter 2.
        const char* message;
    } named[] = {
        {[&] { In().m_FilterText[3] = "70000"; }, "X3滤波(us)：请输入一个介于 0 和 65535 之间的整数。"},
        {[&] { In().m_FilterText[8] = "abc"; }, "X10滤波(us)：请输入一个整数（0～65535）。"},
        {[&] { In().m_MaxText[1] = "1.5"; }, "计数器[2]的最大值：请输入一个整数（-2147483648～2147483647）。"},
        {[&] {
             UseAxis(0);
             Out().m_Field[CIoOutputForm::SpeedUpTime] = "";
         },
         "轴1的加速时间：请输入一个整数（0～32767）。"},
    };
    for (const auto& c : named) {
        record = IOBasicInfo();
        Open();
        c.type();
        Ok(false);
        EXPECT_EQ(c.message, boxes.Last().text);
    }
}

TEST_F(IoModuleTest, FieldsTheModelLacksNeitherBlockNorChange)
{
    // A damaged filter time on X20 and a counter range the model has no
    // counter for.
    record.Smoothing[16] = 70000;
    // Minimum above maximum would be refused on a counter the model has. Counter index 9 lies past
    // its eight.
    record.NewCounter[9].MinValue = 5;
    record.NewCounter[9].MaxValue = 1;
    // A maximum speed of 0 is below the allowed range, but axis index 6 lies past the model's
    // four.
    record.NewAxis[6].MaxSpeed = 0;
    Open(Model(16, 8, 4, 2));
    // A valid edit within the model shows that OK really stored, and did not just leave the whole
    // record alone.
    In().m_FilterText[0] = "10";
    EXPECT_EQ(std::vector<UINT>{}, Ok(true));
    EXPECT_EQ(10, record.Smoothing[0]);
    EXPECT_EQ(70000, record.Smoothing[16]);
    EXPECT_EQ(5, record.NewCounter[9].MinValue);
    EXPECT_EQ(0, record.NewAxis[6].MaxSpeed);

    // Their defaults neither: the page restores what the model has.
    Open(Model(16, 8, 4, 2));
    // The second Open reads the record just stored; the scripted Yes answers the question asked
    // before defaults are restored.
    boxes.Expect(IDYES);
    S().RestoreDefaultValueBtnSlot();
    // Index 15 is the last of the 16 inputs and gets its default, while index 16 still shows the
    // damaged 70000. Counters 7 and 9 below show the same limit at eight.
    EXPECT_EQ("2", In().m_FilterText[15]);
    EXPECT_EQ("70000", In().m_FilterText[16]);
    EXPECT_EQ("-2147483648", In().m_MinText[7]);
    EXPECT_EQ("5", In().m_MinText[9]);
}

TEST_F(IoModuleTest, AxisSignalsConflictOnAnInputTerminal)
{
    // The values index the two member tables further down, so the order here and there must agree.
    enum Signal {
        Stop,
        Fixed,
        Dog,
        Pg
    };
    struct Use {
        int axis;
        Signal signal;
        int terminal;
    };
    // Stops may share a terminal with each other. A stop and a fixed length signal conflict on one
    // axis or on two, whichever comes first, and so do DOG and PG. The expected number is the
    // octal label: index 8 is reported as X10.
    struct {
        const char* name;
        std::vector<Use> uses;
        int conflict; // label number; -1 none
    } const cases[] = {
        {"two stops share X2", {{0, Stop, 2}, {1, Stop, 2}}, -1},
        {"stop and fixed length on one axis", {{0, Stop, 2}, {0, Fixed, 2}}, 2},
        {"stop, then fixed length of another axis", {{0, Stop, 2}, {1, Fixed, 2}}, 2},
        {"fixed length, then a stop of a later axis", {{0, Fixed, 2}, {1, Stop, 2}}, 2},
        {"DOG on index 8", {{0, Dog, 8}, {1, Pg, 8}}, 10},
        {"different terminals", {{0, Stop, 1}, {0, Fixed, 2}, {0, Dog, 3}, {0, Pg, 4}}, -1},
    };
    for (const auto& c : cases) {
        record = IOBasicInfo();
        // Both outputs are made axis outputs, since the signals of an axis not in use claim no
        // terminal.
        for (int a = 0; a < 2; ++a)
            record.OutputTypeSel[a] = OutputAxis;
        for (const Use& u : c.uses) {
            AxisParam& axis = record.NewAxis[u.axis];
            // Pointers to members let one row set any signal: entry Dog of the first table is its
            // enable flag and entry Dog of the second its terminal.
            int AxisParam::*enable[] = {&AxisParam::StopSignalStartOrForbid, &AxisParam::IntFixedLengthStartOrForbid,
                                        &AxisParam::DogSignStartOrForbid, &AxisParam::PgSignStartOrForbid};
            int AxisParam::*terminal[] = {&AxisParam::StopSignalSoftComponentsNum,
                                          &AxisParam::IntFixedLengthSoftComponentsNum,
                                          &AxisParam::DogSignSoftComponentsNum, &AxisParam::PgSignSoftComponentsNum};
            axis.*enable[u.signal] = 1;
            axis.*terminal[u.signal] = u.terminal;
        }
        Open();
        const std::vector<UINT> shown = Ok(c.conflict < 0);
        if (c.conflict < 0) {
            EXPECT_EQ(std::vector<UINT>{}, shown) << c.name;
            continue;
        }
        // The whole list is compared, so a terminal claimed twice must be reported once and not
        // once per axis.
        ASSERT_EQ(std::vector<UINT>{kr::settings::IDS_TERMINAL_CONFLICT}, shown) << c.name;
        EXPECT_NE(std::string::npos, boxes.Last().text.find("X" + std::to_string(c.conflict))) << c.name;
    }
    // A signal of an axis whose output is not an axis output takes no terminal.
    record = IOBasicInfo();
    record.OutputTypeSel[0] = OutputAxis;
    // Both signals stay on their default terminal and would conflict if axis 2 were in use.
    record.NewAxis[0].StopSignalStartOrForbid = 1;
    record.NewAxis[1].IntFixedLengthStartOrForbid = 1;
    Open();
    EXPECT_EQ(std::vector<UINT>{}, Ok(true));
}

TEST_F(IoModuleTest, CounterRangesAndDirectionTerminalsAreChecked)
{
    // Each case changes one thing and lists the messages expected; an empty list means OK is
    // accepted. Numbers in the messages count from one for counters and axes and are octal for
    // terminals.
    struct {
        const char* name;
        std::function<void(IOBasicInfo&)> set;
        std::vector<UINT> shown;
        const char* number; // in the message
    } const cases[] = {
        {"counter 3 minimum above maximum",
         [](IOBasicInfo& r) {
             r.NewCounter[2].MinValue = 100;
             r.NewCounter[2].MaxValue = 99;
         },
         {kr::settings::IDS_COUNTER_RANGE},
         "[3]"},
        {"equal limits",
         [](IOBasicInfo& r) {
             r.NewCounter[2].MinValue = 99;
             r.NewCounter[2].MaxValue = 99;
         },
         {},
         ""},
        {"the axis's own pulse output",
         [](IOBasicInfo& r) {
             r.OutputTypeSel[0] = OutputAxis;
             // Value 1 is index 0, the very output that carries the pulses of this axis.
             r.NewAxis[0].DirectionTerminal = 1; // Y0
         },
         {kr::settings::IDS_DIRECTION_ON_PULSE},
         "Y0"},
        {"a PWM output",
         [](IOBasicInfo& r) {
             r.OutputTypeSel[0] = OutputAxis;
             r.OutputTypeSel[9] = OutputPwm;
             // Value 10 is index 9, labelled Y11. The terminal is refused because output 9 is set
             // to PWM; the next case uses the same terminal with that output left ordinary and
             // passes.
             r.NewAxis[0].DirectionTerminal = 10; // Y11
         },
         {kr::settings::IDS_DIRECTION_ON_PULSE},
         "Y11"},
        {"an ordinary output",
         [](IOBasicInfo& r) {
             r.OutputTypeSel[0] = OutputAxis;
             r.NewAxis[0].DirectionTerminal = 10;
         },
         {},
         ""},
        {"two axes on one direction terminal",
         [](IOBasicInfo& r) {
             r.OutputTypeSel[0] = r.OutputTypeSel[3] = OutputAxis;
             // Value 13 is index 12, just past the 12 outputs that can carry pulses or PWM, so
             // sharing is the only rule it can break.
             r.NewAxis[0].DirectionTerminal = r.NewAxis[3].DirectionTerminal = 13; // Y14
         },
         {kr::settings::IDS_DIRECTION_SHARED},
         "Y14"},
        {"the same terminal on an axis not in use",
         [](IOBasicInfo& r) {
             r.OutputTypeSel[0] = OutputAxis;
             r.NewAxis[0].DirectionTerminal = r.NewAxis[3].DirectionTerminal = 13;
         },
         {},
         ""},
        {"base speed above maximum speed",
         [](IOBasicInfo& r) {
             r.OutputTypeSel[7] = OutputAxis;
             r.NewAxis[7].DirectionTerminal = 0;
             r.NewAxis[7].BaseSpeed = 5000;
             r.NewAxis[7].MaxSpeed = 4999;
         },
         {kr::settings::IDS_BASE_ABOVE_MAX},
         "8"},
        {"a stored speed out of range on an axis not shown",
         [](IOBasicInfo& r) {
             // Axis 8 is in use while the tab of axis 1 is shown. The check must therefore read
             // the stored 40000 and not only the fields in sight.
             r.OutputTypeSel[7] = OutputAxis;
             r.NewAxis[7].DirectionTerminal = 0;
             r.NewAxis[7].SpeedUpTime = 40000;
         },
         {kr::settings::IDS_FIELD_OUT_OF_RANGE},
         "32767"},
    };
    for (const auto& c : cases) {
        record = IOBasicInfo();
        // With 0, for no direction terminal, an axis cannot clash through a default, and each case
        // meets only the terminals it sets.
        for (AxisParam& a : record.NewAxis)
            a.DirectionTerminal = 0;
        c.set(record);
        const IOBasicInfo before = record;
        Open();
        EXPECT_EQ(c.shown, Ok(c.shown.empty())) << c.name;
        if (c.shown.empty())
            continue;
        EXPECT_NE(std::string::npos, boxes.Last().text.find(c.number)) << c.name << ": " << boxes.Last().text;
        EXPECT_TRUE(record == before) << c.name;
    }
}

TEST_F(IoModuleTest, AllChecksRunAndTheParameterCheckStoresNothing)
{
    // One error on the output page and one on the input page, to show that the first failure does
    // not end the checks.
    record.OutputTypeSel[0] = record.OutputTypeSel[1] = OutputAxis;
    record.NewAxis[0].StopSignalStartOrForbid = 1;
    record.NewAxis[1].PgSignStartOrForbid = 1; // both on X0
    record.NewCounter[0].MinValue = 2;
    record.NewCounter[0].MaxValue = 1;
    const IOBasicInfo before = record;
    Open();
    // The check is called directly and not through Ok, so the boxes must be prepared here.
    boxes.AllowUnscripted();
    CIoFocus focus;
    EXPECT_FALSE(S().ParameterCheckBtnSlot(focus));
    ASSERT_EQ(2u, boxes.Count());
    // The order is fixed: terminals before counters. It also decides the focus, which follows the
    // first failure and not the last.
    EXPECT_EQ(kr::settings::IDS_TERMINAL_CONFLICT, boxes.All()[0].stringId);
    EXPECT_EQ(kr::settings::IDS_COUNTER_RANGE, boxes.All()[1].stringId);
    EXPECT_EQ(1, S().m_TerminalConflictError);
    EXPECT_EQ(1, S().m_CounterRangeError);
    // The first failure is where the user is taken.
    EXPECT_EQ(1, focus.page);
    // Of the two axes claiming the terminal, the focus goes to the later one, index 1.
    EXPECT_EQ(1, focus.axis);
    EXPECT_TRUE(record == before);

    // Corrected, the check shows nothing and OK stores at once.
    Out().OutputTypeSelChange(1, OutputOrdinary);
    // The minimum is 2, so equal limits pass. The other conflict went when output 1 stopped being
    // an axis output, although its PG signal is still enabled.
    In().m_MaxText[0] = "2";
    boxes.Clear();
    EXPECT_TRUE(S().ParameterCheckBtnSlot(focus));
    EXPECT_EQ(0u, boxes.Count());
    EXPECT_EQ(std::vector<UINT>{}, Ok(true));
    EXPECT_EQ(2, record.NewCounter[0].MaxValue);
    EXPECT_EQ(OutputOrdinary, record.OutputTypeSel[1]);
}

TEST_F(IoModuleTest, OkStoresWhatTheModelHasAndCancelNothing)
{
    // Counter index 5 and axis index 6 lie beyond the model of four opened below, so OK has to
    // leave them alone.
    record.NewCounter[5].MinValue = 7;
    record.OutputTypeSel[6] = OutputAxis;
    record.NewAxis[6].BaseSpeed = 3;
    const IOBasicInfo stored = record;

    // Cancel: the window goes without OK.
    Open(Model(24, 4, 4, 4));
    In().m_FilterText[0] = "40";
    In().m_InterruptType[1] = 2;
    UseAxis(2);
    Out().m_Field[CIoOutputForm::BaseSpeed] = "1500";
    CIoFocus focus;
    // The tab change takes in the typed 1500, but only into the working values of the settings;
    // the record is still equal afterwards.
    ASSERT_TRUE(Out().OnSelchangeTabOption(0, focus));
    EXPECT_TRUE(record == stored);

    // Opening again discards the cancelled edits, so the same entries are made anew, this time
    // with an OK.
    Open(Model(24, 4, 4, 4));
    In().m_FilterText[0] = "40";
    In().m_InterruptType[1] = 2;
    In().m_Mode[3] = 5;
    In().m_MinText[3] = "-10";
    UseAxis(2);
    Out().m_Field[CIoOutputForm::BaseSpeed] = "1500";
    Out().m_List[CIoOutputForm::OriginReturnMode] = 2;
    ASSERT_TRUE(Out().OnSelchangeTabOption(3, focus));  // the shown axis goes to its record first
    Out().m_Field[CIoOutputForm::OriginOffset] = "-77"; // axis 4 is shown but not an axis output
    EXPECT_EQ(std::vector<UINT>{}, Ok(true));

    // Built from the earlier record plus the accepted edits. Comparing whole records also proves
    // that nothing else moved and that the -77 typed for an axis not in use was dropped.
    IOBasicInfo expected = stored;
    expected.Smoothing[0] = 40;
    expected.InterTypeI[1] = 2;
    expected.NewCounter[3].Mode = 5;
    expected.NewCounter[3].MinValue = -10;
    expected.OutputTypeSel[2] = OutputAxis;
    expected.NewAxis[2].BaseSpeed = 1500;
    expected.NewAxis[2].OriginReturnMode = 2;
    EXPECT_TRUE(record == expected);
    // Counter 6 and axis 7 lie beyond the model: as they were.
    EXPECT_EQ(7, record.NewCounter[5].MinValue);
    EXPECT_EQ(3, record.NewAxis[6].BaseSpeed);
}

TEST_F(IoModuleTest, ARefusedAxisFieldKeepsItsTab)
{
    Open();
    UseAxis(4);
    // Maximum speed starts at 1, so 0 is the nearest refused value.
    Out().m_Field[CIoOutputForm::MaxSpeed] = "0";
    boxes.AllowUnscripted();
    CIoFocus focus;
    EXPECT_FALSE(Out().OnSelchangeTabOption(5, focus));
    // Both the selected tab and the shown axis must stay at 4. If they parted, the refused text
    // would appear under another axis.
    EXPECT_EQ(4, Out().m_SelectedTab);
    EXPECT_EQ(4, Out().m_ShownAxis);
    EXPECT_EQ("0", Out().m_Field[CIoOutputForm::MaxSpeed]);
    EXPECT_EQ(1640, focus.control);
    EXPECT_EQ(4, focus.axis);
    // Leaving the page is refused as well, so the field stays in sight.
    S().OnSelchangeTabOption(1);
    EXPECT_FALSE(S().OnSelchangeTabOption(0));
    EXPECT_EQ(1, S().SelectedTab());
}

TEST_F(IoModuleTest, TheAxisControlsFollowTheOutputOfTheShownAxis)
{
    // The axis controls need two things at once: an axis the model has, and its output set to
    // axis. The steps change one of them at a time.
    Open(Model(8, 4, 4, 4));
    EXPECT_FALSE(Out().AxisEditable());
    Out().OutputTypeSelChange(3, OutputAxis); // another tab is shown
    EXPECT_FALSE(Out().AxisEditable());
    CIoFocus focus;
    // Output 3 became an axis output while another tab was shown, so its controls open only now
    // that its tab is selected.
    ASSERT_TRUE(Out().OnSelchangeTabOption(3, focus));
    EXPECT_TRUE(Out().AxisEditable());
    Out().OutputTypeSelChange(3, OutputPwm);
    EXPECT_FALSE(Out().AxisEditable());
    // Axes the model lacks stay locked whatever their output says.
    Out().OutputTypeSelChange(5, OutputAxis);
    ASSERT_TRUE(Out().OnSelchangeTabOption(5, focus));
    EXPECT_FALSE(Out().AxisEditable());
}

TEST_F(IoModuleTest, ModelWithoutAxesStoresNoOutputs)
{
    record.OutputTypeSel[0] = OutputAxis;
    // Value 1 is Y0, the axis's own pulse output. With no axes in the model, OK neither checks the
    // outputs nor writes them.
    record.NewAxis[0].DirectionTerminal = 1; // would conflict on a model with axes
    Open(Model(8, 2, 0, 0));
    EXPECT_EQ(std::vector<UINT>{}, Ok(true));
    EXPECT_EQ(OutputAxis, record.OutputTypeSel[0]);
    EXPECT_EQ(1, record.NewAxis[0].DirectionTerminal);
}

TEST_F(IoModuleTest, DefaultsOfEachPage)
{
    // Values unlike the defaults, so that a restored axis and an untouched one can be told apart
    // afterwards.
    for (AxisParam& a : record.NewAxis) {
        a.DirectionTerminal = 20;
        a.BaseSpeed = 9;
        a.OriginReturnDirection = 0;
    }
    record.OutputTypeSel[1] = OutputPwm;
    record.Smoothing[4] = 99;
    Open(Model(24, 12, 6, 2));

    // No keeps the page as it is.
    S().OnSelchangeTabOption(1);
    boxes.Expect(IDNO);
    S().RestoreDefaultValueBtnSlot();
    EXPECT_EQ(OutputPwm, Out().m_OutputKind[1]);
    EXPECT_EQ(kr::settings::IDS_RESTORE_DEFAULTS, boxes.Last().stringId);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), boxes.Last().type);

    boxes.Expect(IDYES);
    S().RestoreDefaultValueBtnSlot();
    EXPECT_EQ("1000", Out().m_Field[CIoOutputForm::BaseSpeed]);
    // The shown axis is index 0, and its default direction value 5 stands for Y4.
    EXPECT_EQ(5, Out().m_List[CIoOutputForm::DirectionTerminal]);
    // Only the output page: the input page keeps its values.
    EXPECT_EQ("99", In().m_FilterText[4]);
    // After the restore no output is an axis output, yet the defaults of the model's six axes must
    // still reach the record.
    EXPECT_EQ(std::vector<UINT>{}, Ok(true));
    for (int a = 0; a < 12; ++a) {
        // Axes 0 to 3 get 5 to 8, which are Y4 to Y7; axes 4 and 5 get 0 for none; axes 6 to 11
        // lie beyond the model and keep 20.
        const int direction = a < 4 ? 5 + a : (a < 6 ? 0 : 20);
        EXPECT_EQ(direction, record.NewAxis[a].DirectionTerminal) << a;
        EXPECT_EQ(a < 6 ? 1000 : 9, record.NewAxis[a].BaseSpeed) << a;
        EXPECT_EQ(a < 6 ? 1 : 0, record.NewAxis[a].OriginReturnDirection) << a;
        EXPECT_EQ(OutputOrdinary, record.OutputTypeSel[a]) << a;
    }
}

} // namespace

} // namespace io_module_settings_test
