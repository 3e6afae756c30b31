// The CAN network list's rows and the axis and axis group windows' checks,
// without widgets, against the project's records and their CAN part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileSystem.h"
#include "HostFakes.h"
#include "KRP/ConfigModels/CanAxisEdit.h"
#include "KRP/ConfigModels/CanNetList.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "Resources.h"
#include "ScriptedMessageBox.h"
#include "TempDir.h"

namespace krtest::can_net_test {
namespace {

// Turns the texts into UTF-8 strings, so that a whole row can be compared with literals in one
// expectation.
std::vector<std::string> Utf8(const std::vector<CString>& texts)
{
    std::vector<std::string> out;
    for (const CString& t : texts)
        out.push_back(t.ToUtf8());
    return out;
}

// The type chooses the letter shown before the number: 0 gives K, 1 H, 2 D and 3 R. The number is
// text, since it can be negative or hexadecimal, as in K-5 and H1A.
AxisPosStatus_t Pos(WORD type, const char* no) { return {type, no, 0}; }
// The letter depends on the field as well as on the type: for Complete and Busy, 0 gives M and 1
// gives S, while for ErrCode 0 gives D and 1 gives R.
AxisRunStatus_t Status(WORD type, int no) { return {type, no, 0}; }

// A circular item with only its number, kind and group set. The tests pair mode 0 with Mccrt, 1
// with Mccca and 2 with Mccmt; everything else keeps its default.
AxisGroupMcc_t Circular(WORD no, BYTE mode)
{
    AxisGroupMcc_t item;
    item.No = no;
    item.CircMode = mode;
    item.GrpNo = 701;
    return item;
}

// The members' order matters: records and cfg are references into host, so host must be declared
// before them. They all name the same data, so a change made through cfg is what the lists and
// windows built on host see.
class CanNetTest : public ::testing::Test {
protected:
    // Refusals and reports end with OK.
    void SetUp() override
    {
        // Points the project at the temporary folder before a test can save, so that the CAN part
        // is written there.
        host.project.dataPath = m_dir.Path();
        boxes.AllowUnscripted();
    }

    TempDir m_dir;
    ScriptedMessageBox boxes;
    FakeConfigHost host;
    CProjectRecords& records = host.project;
    CanNetConfig& cfg = records.m_CanNet;

    std::vector<std::string> Row(int kind, int row)
    {
        // The row is built straight from the records, without OnInitDialog, so each call shows
        // their state at that moment.
        CCanNetList list(host, kind);
        return Utf8(list.Row(row));
    }
    // The axis window opened on axis 0, in use, with its three inputs typed.
    CCanAxisEdit Axis(const char* dog, const char* forward, const char* reverse)
    {
        // OnInitDialog fills the fields from the record, so it has to run before the typed values
        // are put in; afterwards it would overwrite them.
        CCanAxisEdit edit(host, 0);
        edit.OnInitDialog();
        edit.m_Enable = 1;
        edit.m_Dog = dog;
        edit.m_ForLimit = forward;
        edit.m_RevLimit = reverse;
        return edit;
    }
    std::string PartBytes() { return ReadFileBytes(records.GetConfigFilePath()); }
};

TEST_F(CanNetTest, RowTextsOfEachKind)
{
    // 4000000000 is more than a signed 32-bit number holds; printed as signed it would read
    // -294967296. The row puts the unit before the two gear numbers and the stop mode before the
    // DOG input, so its columns do not follow the order of the record's members.
    cfg.Axis[1] = {102, 1, 3, 4000000000u, 1, 1, 500, 1, {"20", 0}, 1, {"21", 0}, {"317", 0}, 9000, 300};
    cfg.Axis[2].AxisEnable = 2; // only 1 is "in use"
    cfg.Group[0] = {701, 1, 101, 116, 1};
    AxisGroupMclin_t lin;
    lin.No = 3;
    lin.GrpNo = 702;
    // Also beyond the signed range, so the velocity has to be printed as unsigned.
    lin.GrpVelocity = 3000000000u;
    lin.GrpSetACCTime = 10;
    lin.GrpSetDCCTime = 20;
    lin.GrpSetJerkTime = 5;
    lin.GrpSetPosX = Pos(2, "100");
    lin.GrpSetPosY = Pos(4, "7"); // no device kind: empty
    lin.Complete = Status(0, 20);
    lin.Busy = Status(1, 21);
    lin.ErrCode = Status(1, 30);
    cfg.Mclin.Items = {lin};
    // The centre's Y and the middle point's X are left unset on purpose: a default position has
    // type 0 and no number, and shows as a bare K.
    AxisGroupMcc_t mcc = Circular(30000, 2);
    mcc.GrpVelocity = 65535;
    mcc.GrpSetPosX = Pos(0, "-5");
    mcc.GrpSetPosY = Pos(1, "1A");
    mcc.CirCenterX = Pos(3, "2");
    mcc.MidPointY = Pos(2, "40");
    mcc.CirAngle = Pos(0, "90");
    mcc.Radius = Pos(3, "8");
    mcc.CirDir = 1;
    mcc.Complete = Status(0, 1);
    mcc.Busy = Status(2, 1); // no flag device: empty
    mcc.ErrCode = Status(0, 9);
    cfg.Mccmt.Items = {mcc};

    using V = std::vector<std::string>;
    // An axis left at its defaults still fills its row: an input without a number shows as a bare
    // X, and the homing speeds are 10000 and 500.
    EXPECT_EQ(Row(CCanNetList::Axes, 0),
              (V{"101", "不使用", "脉冲", "0", "0", "梯形", "0", "负方向", "零点信号", "X", "X", "X", "10000", "500"}));
    EXPECT_EQ(Row(CCanNetList::Axes, 1),
              (V{"102", "使用", "电子齿轮", "3", "4000000000", "S形", "500", "负方向", "零点信号", "X20", "X21", "X317",
                 "9000", "300"}));
    EXPECT_EQ(Row(CCanNetList::Axes, 2)[1], "不使用");
    EXPECT_EQ(Row(CCanNetList::Groups, 0), (V{"701", "使用", "101", "116", "相对定位"}));
    // Group numbers count from 701, so row 7 is 708. An axis that was not chosen shows as 0 here,
    // not as the "-" of the group window.
    EXPECT_EQ(Row(CCanNetList::Groups, 7), (V{"708", "不使用", "0", "0", "绝对定位"}));
    EXPECT_EQ(Row(CCanNetList::LinearItems, 0),
              (V{"3", "702", "D100", "", "3000000000", "10", "20", "5", "M20", "S21", "R30"}));
    EXPECT_EQ(Row(CCanNetList::CircularItems, 0),
              (V{"30000", "MCCMT", "701", "65535", "0", "0", "0", "K-5", "H1A", "R2", "K", "K", "D40", "K90", "R8",
                 "优弧", "M1", "", "D9"}));
    // A stored kind or direction outside the known choices leaves its cell empty instead of
    // showing a wrong name or reading past a table.
    cfg.Mccmt.Items[0].CircMode = 7;
    cfg.Mccmt.Items[0].CirDir = 2;
    EXPECT_EQ(Row(CCanNetList::CircularItems, 0)[1], "");
    EXPECT_EQ(Row(CCanNetList::CircularItems, 0)[15], "");

    // The headers, "jerk" the one literal among them.
    const std::pair<int, size_t> widths[] = {{0, 14}, {1, 5}, {2, 11}, {3, 19}};
    for (const auto& [kind, columns] : widths)
        EXPECT_EQ(CCanNetList(host, kind).Headers().size(), columns) << kind;
    EXPECT_EQ(CCanNetList(host, 0).Headers()[6], CString("jerk"));
    EXPECT_EQ(Utf8(CCanNetList(host, 1).Headers()), (V{"轴组", "使用", "X轴", "Y轴", "插补方式"}));
}

TEST_F(CanNetTest, TheListHoldsEveryRowAndTheCircularKindsLastMadeKindFirst)
{
    // Two items of one kind show that the reversal concerns the kinds alone: 10000 still comes
    // before 10001.
    cfg.Mccrt.Items = {Circular(10000, 0), Circular(10001, 0)};
    cfg.Mccca.Items = {Circular(20000, 1)};
    cfg.Mccmt.Items = {Circular(30000, 2)};
    CCanNetList circular(host, CCanNetList::CircularItems);
    circular.OnInitDialog();
    std::vector<std::string> order;
    for (int row = 0; row < circular.List().GetItemCount(); ++row)
        order.push_back(circular.List().GetItemText(row, 0).ToUtf8());
    EXPECT_EQ(order, (std::vector<std::string>{"30000", "20000", "10000", "10001"}));
    // Items have no window of their own to open, so their list has no OK button, while the list of
    // axes has one.
    EXPECT_FALSE(circular.HasOkButton());

    // No items: the headers alone.
    CCanNetList linear(host, CCanNetList::LinearItems);
    linear.OnInitDialog();
    EXPECT_EQ(linear.List().GetItemCount(), 0);
    EXPECT_EQ(linear.List().GetColumnCount(), 11);
    CCanNetList axes(host, CCanNetList::Axes);
    axes.OnInitDialog();
    EXPECT_EQ(axes.List().GetItemCount(), kCanAxes);
    // Rows count from 0 and axes from 101, so row 15 is axis 116, the last.
    EXPECT_EQ(axes.List().GetItemText(15, 0), CString("116"));
    EXPECT_TRUE(axes.HasOkButton());

    // OK opens the selected row's window through the host, nothing without a
    // selection or for an item; the row then shows the record, whatever the
    // window answered.
    std::vector<std::string> opened;
    // Changes the record and still answers Cancel. If the list refreshed only after OK, the row
    // would keep its old unit text and the comparison below would fail.
    host.canAxis = [&](CCanAxisEdit& edit) {
        opened.push_back(edit.AxisNumber().ToUtf8());
        cfg.Axis[2].UnitType = 1;
        return IDCANCEL;
    };
    host.canGroup = [&](CCanGroupEdit& edit) {
        opened.push_back(edit.GroupNumber().ToUtf8());
        return IDOK;
    };
    // No row is selected yet, so this must open nothing. The circular list is then tried with a
    // selected row, which must not open a window either.
    axes.OpenChildWindow();
    circular.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    circular.OpenChildWindow();
    EXPECT_TRUE(opened.empty());
    // Taken before the window opens, to prove later that the row really changed.
    const std::vector<std::string> before = Row(CCanNetList::Axes, 2);
    axes.List().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    axes.OpenChildWindow();
    // Row 2 is axis 103, and the earlier calls left no entry.
    EXPECT_EQ(opened, (std::vector<std::string>{"103"}));
    std::vector<std::string> shown;
    for (int c = 0; c < axes.List().GetColumnCount(); ++c)
        shown.push_back(axes.List().GetItemText(2, c).ToUtf8());
    // Compares the cells held by the list with a row freshly built from the record. The check
    // against the earlier row is needed too, since without a change an unrefreshed list would also
    // pass.
    EXPECT_EQ(shown, Row(CCanNetList::Axes, 2));
    EXPECT_NE(shown, before);
}

// The bounds are octal: X10 is 8 and X317 is 207, so 7 and 320 are the nearest values outside.
// Inputs are compared by value, not by text, which is why 10 and 010 are the same. When two fields
// are at fault, the earlier one is named: an empty DOG comes before a reverse limit of 19.
TEST_F(CanNetTest, TheAxisInputsMustBeThreeDifferentOctalInputsFromX10ToX317)
{
    struct Case {
        const char *dog, *forward, *reverse;
        UINT refusal; // 0: stored
        int focus;
    };
    using E = CCanAxisEdit;
    const Case cases[] = {
        {"20", "21", "22", 0, 0},
        {"10", "317", " 77 ", 0, 0},
        {"010", "11", "12", 0, 0},
        {"20", "20", "22", IDS_CAN_REASON_SAME_INPUT, E::IDC_FOR_LIMIT},
        {"20", "21", "21", IDS_CAN_REASON_SAME_INPUT, E::IDC_REV_LIMIT},
        {"10", "010", "12", IDS_CAN_REASON_SAME_INPUT, E::IDC_FOR_LIMIT}, // one input, two ways of writing it
        {"7", "21", "22", IDS_CAN_REASON_INPUT, E::IDC_DOG},
        {"20", "320", "22", IDS_CAN_REASON_INPUT, E::IDC_FOR_LIMIT},
        {"20", "21", "19", IDS_CAN_REASON_INPUT, E::IDC_REV_LIMIT}, // 9 is no octal digit
        {"2A", "21", "22", IDS_CAN_REASON_INPUT, E::IDC_DOG},
        {"20", "21", "  ", IDS_CAN_REASON_EMPTY, E::IDC_REV_LIMIT},
        {"", "21", "19", IDS_CAN_REASON_EMPTY, E::IDC_DOG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dog) + "/" + c.forward + "/" + c.reverse);
        // Every case starts from initialised records and without a part file, so a file found
        // afterwards was written by this case's Commit.
        records.InitConfigXmlFile(1);
        kr::RemoveFile(records.GetConfigFilePath());
        const CanNetConfig before = cfg;
        boxes.Clear();
        CCanAxisEdit edit = Axis(c.dog, c.forward, c.reverse);
        // Starts at a value no case expects, so that Check has to write the result itself,
        // including the 0 of a passing window.
        int checked = -1;
        EXPECT_EQ(edit.Check(&checked), c.refusal);
        EXPECT_EQ(checked, c.focus);
        EXPECT_EQ(boxes.Count(), 0u);
        int focus = 0;
        if (c.refusal == 0) {
            EXPECT_TRUE(edit.Commit(focus));
            EXPECT_EQ(boxes.Count(), 0u);
            // The text is not normalised: 010 stays 010 in the record, although it counts as the
            // same input as 10.
            EXPECT_EQ(cfg.Axis[0].DOGPot.Name, CString(c.dog)) << "stored as typed";
            // Blanks around the number are the exception: " 77 " is stored as 77.
            CString reverse = c.reverse;
            EXPECT_EQ(cfg.Axis[0].RevLimit.Name, reverse.Trim());
            EXPECT_TRUE(kr::IsFile(records.GetConfigFilePath())) << "the part is saved at once";
            continue;
        }
        EXPECT_FALSE(edit.Commit(focus));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().stringId, c.refusal);
        EXPECT_EQ(boxes.Last().type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        CString reason;
        // The box carries the id of the reason, but its text is a fixed heading followed by the
        // reason's string, so the string is loaded here to build the expected text.
        kr::LoadModuleString("KRP", c.refusal, reason);
        EXPECT_EQ(boxes.Last().text, "DOG/限位输入错误：" + reason.ToUtf8());
        EXPECT_EQ(focus, c.focus);
        // A refusal must leave both the records and the disk untouched.
        EXPECT_EQ(cfg, before);
        EXPECT_FALSE(kr::PathExists(records.GetConfigFilePath()));
    }

    // An axis not in use reads no input: whatever they hold, its other
    // values are stored.
    for (const char* dog : {"", "7", "20"}) {
        SCOPED_TRACE(dog);
        boxes.Clear();
        // Each of these would be refused on an axis in use: an empty or too low DOG, an empty
        // forward limit, or, with 20, the same input as the reverse limit. The helper switches the
        // axis on, so it is switched off afterwards.
        CCanAxisEdit edit = Axis(dog, "", "20");
        edit.m_Enable = 0;
        edit.m_HomeSpeedH = "4321";
        int focus = 0;
        EXPECT_TRUE(edit.Commit(focus));
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(cfg.Axis[0].AxisEnable, 0);
        EXPECT_EQ(cfg.Axis[0].HomeSpeedH, 4321u);
        EXPECT_EQ(cfg.Axis[0].DOGPot.Name, CString(dog));
    }

    // As typed: every character no octal number holds is pointed out at once.
    const std::pair<const char*, int> typed[] = {{"17", 0}, {"19", 1}, {"8A9", 3}, {"-1", 0}};
    for (const auto& [text, faults] : typed) {
        boxes.Clear();
        // The result is the number of characters refused, with one box for each: 8A9 gives three.
        // The minus of -1 is not counted.
        EXPECT_EQ(CCanAxisEdit::OnInputEdited(text), faults) << text;
        EXPECT_EQ(boxes.Count(), static_cast<size_t>(faults)) << text;
        for (const auto& box : boxes.All())
            EXPECT_EQ(box.stringId, static_cast<UINT>(IDS_CAN_REASON_INPUT));
    }
}

// Den and the high homing speed run from 1 to 2147483647, the jerk time from 0 to 65535. A text
// that is empty, negative or too large to read, such as 9999999999, is "not a number" rather than
// out of range. Den's range is skipped for the pulse unit, but its text must still be readable, as
// -5 shows.
TEST_F(CanNetTest, TheAxisNumbersAreReadWithinTheirRangesAndTheRecordTakesThemAll)
{
    struct Case {
        int unit, curve;
        const char *den, *jerk, *speedH;
        UINT refusal;
        int focus;
    };
    using E = CCanAxisEdit;
    const Case cases[] = {
        {1, 1, "0", "0", "1", IDS_CAN_RANGE, E::IDC_DEN},
        {1, 1, "2147483648", "0", "1", IDS_CAN_RANGE, E::IDC_DEN},
        {0, 0, "0", "0", "1", 0, 0}, // the pulse unit leaves Den unchecked
        {1, 1, "5", "65536", "1", IDS_CAN_RANGE, E::IDC_JERK},
        {1, 0, "5", "70000", "1", IDS_CAN_RANGE, E::IDC_JERK}, // never cut to 16 bits
        {1, 1, "5", "65535", "2147483647", 0, 0},
        {0, 0, "5", "0", "0", IDS_CAN_RANGE, E::IDC_SPEED_H},
        {0, 0, "-5", "0", "1", IDS_CAN_NOT_NUMBER, E::IDC_DEN},
        {0, 0, "9999999999", "0", "1", IDS_CAN_NOT_NUMBER, E::IDC_DEN},
        {0, 1, "5", "", "1", IDS_CAN_NOT_NUMBER, E::IDC_JERK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.den) + " " + c.jerk + " " + c.speedH);
        records.InitConfigXmlFile(1);
        // The whole CAN part is kept, so that a refused Commit is caught even if it stored only
        // the fields checked before the bad one.
        const CanNetConfig before = cfg;
        boxes.Clear();
        CCanAxisEdit edit = Axis("20", "21", "22");
        edit.m_UnitType = c.unit;
        edit.m_CurveType = c.curve;
        edit.m_Den = c.den;
        edit.m_Num = "7";
        edit.m_JerkTime = c.jerk;
        edit.m_HomeSpeedH = c.speedH;
        // The second unit type opens the gear fields and the second curve type the jerk field.
        // Closing the jerk field does not lift its range: 70000 is refused with curve 0 as well,
        // where cutting it to 16 bits would store 4464.
        EXPECT_EQ(edit.IsGearEnabled(), c.unit != 0);
        EXPECT_EQ(edit.IsJerkEnabled(), c.curve != 0);
        int checked = -1;
        EXPECT_EQ(edit.Check(&checked), c.refusal);
        EXPECT_EQ(checked, c.focus);
        EXPECT_EQ(boxes.Count(), 0u);
        int focus = 0;
        EXPECT_EQ(edit.Commit(focus), c.refusal == 0);
        if (c.refusal == 0) {
            EXPECT_EQ(boxes.Count(), 0u);
            EXPECT_EQ(cfg.Axis[0].SetJerkTime, std::stoi(c.jerk));
            EXPECT_EQ(cfg.Axis[0].HomeSpeedH, std::stoul(c.speedH));
            continue;
        }
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().stringId, c.refusal);
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(cfg, before);
    }

    // Every field lands in the record; a stored choice no entry stands for
    // is kept, and counts as the second unit type.
    records.InitConfigXmlFile(1);
    // The window has no entry for unit type 2, so it shows as -1, meaning no choice. Commit must
    // then leave the stored 2 alone instead of writing the -1.
    cfg.Axis[4].UnitType = 2;
    // The window edits only the input's name; this value beside it must survive the change of name
    // to 30.
    cfg.Axis[4].DOGPot.Value = 77;
    CCanAxisEdit edit(host, 4);
    edit.OnInitDialog();
    EXPECT_EQ(edit.AxisNumber(), CString("105"));
    EXPECT_EQ(edit.m_UnitType, -1);
    EXPECT_TRUE(edit.IsGearEnabled());
    EXPECT_EQ(edit.m_HomeDir, 1);
    EXPECT_EQ(edit.m_HomeSpeedH, CString("10000"));
    edit.m_Enable = 1;
    edit.m_CurveType = 1;
    edit.m_HomeDir = 0;
    edit.m_HomeStopMode = 0;
    edit.m_Den = "3";
    edit.m_Num = " 4 ";
    edit.m_JerkTime = "100";
    edit.m_HomeSpeedL = "20";
    edit.m_Dog = "30";
    edit.m_ForLimit = "31";
    edit.m_RevLimit = "32";
    int focus = 0;
    ASSERT_TRUE(edit.Commit(focus));
    // The number 4 was typed with blanks around it, and the high speed was never edited, so it
    // keeps the 10000 read from the record.
    const AxisInfo want{105, 1, 3, 4, 2, 1, 100, 0, {"30", 77}, 0, {"31", 0}, {"32", 0}, 10000, 20};
    EXPECT_EQ(cfg.Axis[4], want);
}

// The choices x and y are positions in the axis boxes: 0 is "-" and n is axis 100 + n, so 16 is
// axis 116. A group not in use is stored without these checks. When both boxes hold the same axis
// or the units differ, the cursor goes to the Y box; a missing axis is pointed out in its own box.
TEST_F(CanNetTest, AGroupInUseNeedsTwoDifferentAxesOfOneUnit)
{
    struct Case {
        int inUse, x, y;
        UINT refusal; // 0: stored
        int focus;
    };
    using E = CCanGroupEdit;
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {1, 1, 1, IDS_CAN_GROUP_SAME_AXIS, E::IDC_AXIS_Y},
        {1, 1, 0, IDS_CAN_GROUP_NO_AXIS, E::IDC_AXIS_Y},
        {1, 0, 2, IDS_CAN_GROUP_NO_AXIS, E::IDC_AXIS_X},
        {1, 1, 2, IDS_CAN_GROUP_UNITS_DIFFER, E::IDC_AXIS_Y},
        {1, 1, 3, 0, 0},
        {1, 3, 16, 0, 0}, // the last axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inUse) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
        records.InitConfigXmlFile(1);
        // Set again in each round, because the records have just been initialised. It makes axis
        // 102 differ in unit from 101, while 103 and 116 keep the default.
        cfg.Axis[1].UnitType = 1; // axis 102
        // The stored number 105 must come back as box position 5.
        cfg.Group[3].AxisX = 105;
        const CanNetConfig before = cfg;
        boxes.Clear();
        CCanGroupEdit edit(host, 3);
        edit.OnInitDialog();
        EXPECT_EQ(edit.m_AxisX, 5);
        edit.m_InUse = c.inUse;
        edit.m_AxisX = c.x;
        edit.m_AxisY = c.y;
        edit.m_InterpMode = 1;
        // The check alone shows nothing and changes nothing.
        int checked = -1;
        EXPECT_EQ(edit.Check(&checked), c.refusal);
        EXPECT_EQ(checked, c.focus);
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(cfg, before);
        int focus = 0;
        EXPECT_EQ(edit.Commit(focus), c.refusal == 0);
        if (c.refusal == 0) {
            // Positions turn back into axis numbers: 3 becomes 103 and 16 becomes 116, but 0 stays
            // 0 and must not become 100. Group index 3 carries the number 704.
            const AxisGroupInfo want{704, static_cast<WORD>(c.inUse), static_cast<WORD>(c.x ? 100 + c.x : 0),
                                     static_cast<WORD>(c.y ? 100 + c.y : 0), 1};
            EXPECT_EQ(cfg.Group[3], want);
            continue;
        }
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().stringId, c.refusal);
        if (c.refusal == IDS_CAN_GROUP_UNITS_DIFFER) {
            EXPECT_EQ(boxes.Last().text, "X轴Y轴单位不一样");
        }
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(cfg, before);
    }

    // Once axis 102 takes the unit of 101, the pair is accepted.
    cfg.Axis[1].UnitType = 0;
    CCanGroupEdit edit(host, 0);
    edit.OnInitDialog();
    edit.m_InUse = 1;
    edit.m_AxisX = 1;
    edit.m_AxisY = 2;
    int focus = 0;
    EXPECT_TRUE(edit.Commit(focus));
    EXPECT_EQ(cfg.Group[0].AxisY, 102);

    // The boxes: "-" then the 16 axes; an axis outside them shows as "-".
    const std::vector<CString> entries = CCanGroupEdit::AxisEntries();
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_EQ(entries[0], CString("-"));
    EXPECT_EQ(entries[16], CString("116"));
    // 117 is one past the last axis and falls back to position 0, while 116 still finds position
    // 16.
    cfg.Group[1].AxisX = 117;
    cfg.Group[1].AxisY = 116;
    CCanGroupEdit second(host, 1);
    second.OnInitDialog();
    EXPECT_EQ(second.GroupNumber(), CString("702"));
    EXPECT_EQ(second.m_AxisX, 0);
    EXPECT_EQ(second.m_AxisY, 16);
}

TEST_F(CanNetTest, AFailedSaveIsReportedAndTheChangeStaysForTheProjectSave)
{
    // The data folder is gone: the part cannot be written.
    host.project.dataPath = m_dir.File("gone/data");
    CProjectRecords& lost = host.project;
    CCanAxisEdit edit(host, 0);
    edit.OnInitDialog();
    edit.m_Dog = "20";
    edit.m_ForLimit = "21";
    edit.m_RevLimit = "22";
    int focus = 0;
    // Commit succeeds although the file could not be written: the values are already in the
    // record, so the user gets a report instead of being held in the window.
    EXPECT_TRUE(edit.Commit(focus));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, static_cast<UINT>(IDS_CAN_SAVE_FAILED));
    EXPECT_EQ(lost.m_CanNet.Axis[0].DOGPot.Name, CString("20"));

    CCanGroupEdit group(host, 0);
    group.OnInitDialog();
    // The group is not in use, so no check can refuse it and the one new box is the report of the
    // failed save. The boxes are not cleared in between, hence a count of 2.
    EXPECT_TRUE(group.Commit(focus));
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().stringId, static_cast<UINT>(IDS_CAN_SAVE_FAILED));
}

} // namespace
} // namespace krtest::can_net_test
