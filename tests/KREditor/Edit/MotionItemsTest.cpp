// Motion-control items: recognising the instruction keywords, the list of a
// kind's items and the operand text it builds, numbering and checking new
// items, and completing a typed line from the list.
#include <gtest/gtest.h>

#include "EditorUiDouble.h"
#include "Gbk.h"
#include "HostDoubles.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Edit/InstructionEntry.h"
#include "KREditor/Edit/MotionItems.h"
#include "ScriptedMessageBox.h"

namespace motion_items_test {

using namespace kr::motion;

namespace {

// Makes a position operand from a device type and its text. The rows expected further down show
// how the types print: 0 as K, 1 as H, 2 as D and 3 as R, so Pos(1, "1F") reads H1F.
AxisPosStatus_t Pos(WORD type, const char* no)
{
    AxisPosStatus_t p;
    p.Type = type;
    p.No = no;
    return p;
}

// Makes an output operand. The letter depends on the column as well as the type: type 0 prints as
// M for the complete and busy flags but as D for the error code, where type 1 prints as R.
AxisRunStatus_t Status(WORD type, int no)
{
    AxisRunStatus_t r;
    r.Type = type;
    r.No = no;
    return r;
}

// A linear item whose operands all differ, so that two swapped columns show up. The velocity of
// 70000 does not fit in 16 bits; a truncated one would read 4464.
AxisGroupMclin_t Linear(WORD no)
{
    AxisGroupMclin_t it;
    it.No = no;
    it.GrpNo = 701;
    it.GrpVelocity = 70000;
    it.GrpSetPosX = Pos(2, "100");
    it.GrpSetPosY = Pos(2, "102");
    it.Complete = Status(0, 10);
    it.Busy = Status(0, 11);
    it.ErrCode = Status(0, 200);
    return it;
}

// Fills the end point, centre, angle, middle point and radius whatever the mode, so one builder
// serves all three circular kinds and a test can see which of the positions a kind really uses.
// Busy is left unset and shows as M0.
AxisGroupMcc_t Circular(WORD no, BYTE mode)
{
    AxisGroupMcc_t it;
    it.No = no;
    it.GrpNo = 702;
    it.CircMode = mode;
    it.GrpSetPosX = Pos(0, "10");
    it.GrpSetPosY = Pos(3, "20");
    it.CirCenterX = Pos(0, "0");
    it.CirCenterY = Pos(0, "500");
    it.CirAngle = Pos(0, "90");
    it.MidPointX = Pos(1, "1F");
    it.MidPointY = Pos(2, "30");
    it.Radius = Pos(1, "1A");
    it.Complete = Status(0, 1);
    it.ErrCode = Status(1, 3);
    return it;
}

// Editor strings are GBK while the literals here and the failure output are UTF-8, so text has to
// pass through this before it is compared with Chinese or searched for a message part.
std::string Utf8(const CString& gbk) { return kr::GbkToUtf8(gbk.Std()); }

TEST(MotionKeywords, RecognisesTheKeywordAtTheStartOfTheTrimmedLine)
{
    // The keyword matches as a prefix in any letter case: "MCLINX" still counts as MCLIN, while
    // "MCLI" is too short and "LD MCLIN" does not start with it. The leading D belongs to the
    // keyword handed back.
    struct Case {
        const char* line;
        int kind;
        const char* keyword;
    };
    const Case cases[] = {
        {"mclin x", kLinear, "MCLIN"},
        {"DMCLIN", kLinear, "DMCLIN"},
        {"MCLINX", kLinear, "MCLIN"},
        {"DMCCRT K1", kByRadius, "DMCCRT"},
        {"mccca", kByCentre, "MCCCA"},
        {"  MCCMT", kByMiddle, "MCCMT"},
        {"dmccmt K2 ", kByMiddle, "DMCCMT"},
        {"mcclin", 0, ""},
        {"MCDRVA K1", 0, ""},
        {"MCLI", 0, ""},
        {"", 0, ""},
        {"LD MCLIN", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Created anew for each line, so a line without a keyword has to leave it empty and cannot
        // pass on the result of the case before.
        CString keyword;
        EXPECT_EQ(KindOfLine(c.line, &keyword), c.kind);
        EXPECT_EQ(keyword.Std(), c.keyword);
        EXPECT_EQ(CInstructionEntry::IsMcInstruction(c.line), c.kind != 0 ? 1 : 0);
    }
}

TEST(MotionNumbers, NewNumbersAreOnePastTheKindsHighestAndNeverRepeat)
{
    // Without items, each kind starts at its own base: 0, 10000, 20000 or 30000.
    CanNetConfig cfg;
    EXPECT_EQ(NextItemNumber(cfg, kLinear), 0);
    EXPECT_EQ(NextItemNumber(cfg, kByRadius), 10000);
    EXPECT_EQ(NextItemNumber(cfg, kByCentre), 20000);
    EXPECT_EQ(NextItemNumber(cfg, kByMiddle), 30000);
    EXPECT_EQ(NextItemNumber(cfg, 3), -1) << "no kind of item";

    // The gap between 0 and 7 is not filled: the highest number is 7, so the next one is 8.
    cfg.Mclin.Items = {Linear(0), Linear(7)};
    EXPECT_EQ(NextItemNumber(cfg, kLinear), 8);
    // Stored out of order: the last item's number + 1 would repeat 10005.
    cfg.Mccrt.Items = {Circular(10005, 0), Circular(10001, 0)};
    EXPECT_EQ(NextItemNumber(cfg, kByRadius), 10006);
    EXPECT_EQ(NextItemNumber(cfg, kByCentre), 20000) << "each kind numbers its own items";
    cfg.Mccmt.Items = {Circular(65535, 2)};
    EXPECT_EQ(NextItemNumber(cfg, kByMiddle), -1) << "65535 would wrap to 0";

    // With the numbers used up, CanCreate returns the id of the reason, and a form can still be
    // made, but Save has to refuse it. The configuration is copied after NewForm, so the
    // comparison covers Save alone.
    CMotionItemRule full(kByMiddle, cfg);
    EXPECT_EQ(full.CanCreate(), UINT(kNumbersUsedUp));
    krtest::ScriptedMessageBox box;
    box.AllowUnscripted();
    ItemForm form = full.NewForm();
    const CanNetConfig before = cfg;
    EXPECT_FALSE(full.Save(form));
    EXPECT_EQ(cfg, before);
}

// A configuration with items of all four kinds. Two centre items share the number 20000 and differ
// in their group, 702 and 708, which lets a test tell whether an item was taken by its row or
// looked up by its number.
class MotionListTest : public ::testing::Test {
protected:
    MotionListTest()
    {
        cfg.Mclin.Items = {Linear(3), Linear(4)};
        AxisGroupMcc_t ca = Circular(20000, 1);
        ca.CirCenterY = Pos(0, "500");
        ca.Complete = Status(0, 1);
        ca.ErrCode = Status(1, 3);
        cfg.Mccrt.Items = {Circular(10000, 0)};
        cfg.Mccca.Items = {ca, Circular(20001, 1), Circular(20000, 1)};
        cfg.Mccmt.Items = {Circular(30000, 2)};
        cfg.Mccca.Items[2].GrpNo = 708;
    }
    CanNetConfig cfg;
};

TEST_F(MotionListTest, RowsShowTheKindsItemsInStoredOrder)
{
    CMcInstructionList lin(kLinear, &cfg);
    ASSERT_EQ(lin.Headers().size(), 11u);
    ASSERT_EQ(lin.RowCount(), 2);
    const std::vector<CString> row = lin.Row(0);
    // The three zeros are fields that Linear leaves at their defaults. The velocity has to appear
    // as 70000, whole.
    const char* const linear[] = {"3", "701", "D100", "D102", "70000", "0", "0", "0", "M10", "M11", "D200"};
    ASSERT_EQ(row.size(), 11u);
    for (size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ(row[i].Std(), linear[i]) << "column " << i;

    CMcInstructionList rt(kByRadius, &cfg);
    ASSERT_EQ(rt.Headers().size(), 19u);
    EXPECT_EQ(rt.Headers()[14], 4164u) << "radius header";
    ASSERT_EQ(rt.RowCount(), 1) << "only the MCCRT items";
    const std::vector<CString> circ = rt.Row(0);
    // The null entry marks column 15, which holds Chinese text and is compared separately after
    // conversion. The remaining columns have to match exactly, including positions that a radius
    // item does not put in its instruction, such as the centre and the angle.
    const char* const circular[] = {"10000", "MCCRT", "702", "0",   "0",   "0",     "0",  "K10", "R20", "K0",
                                    "K500",  "H1F",   "D30", "K90", "H1A", nullptr, "M1", "M0",  "R3"};
    ASSERT_EQ(circ.size(), 19u);
    for (size_t i = 0; i < circ.size(); ++i)
        if (circular[i]) {
            EXPECT_EQ(circ[i].Std(), circular[i]) << "column " << i;
        }
    // The text for a minor arc, shown here because Circular leaves the arc setting at its default.
    EXPECT_EQ(Utf8(circ[15]), "劣弧");
    // Both items numbered 20000 are listed; rows are not merged by number.
    EXPECT_EQ(CMcInstructionList(kByCentre, &cfg).RowCount(), 3);
    // The only row is 0, so row 1 is past the end and gives no cells instead of failing.
    EXPECT_TRUE(rt.Row(1).empty());

    // Operand kinds no box offers show nothing rather than a wrong letter.
    EXPECT_EQ(PositionText(Pos(5, "50")).Std(), "");
    EXPECT_EQ(FlagText(Status(2, 1)).Std(), "");
    EXPECT_EQ(ErrorText(Status(1, 7)).Std(), "R7");
}

TEST_F(MotionListTest, TheChosenRowGivesTheOperandTextOfItsKind)
{
    // Each kind writes only its own positions: a linear item X and Y, a radius item X, Y and
    // radius, a centre item centre X, centre Y and angle, a middle item X, Y and the middle point.
    // The busy flag is left out, so M11 of the linear item does not appear. The leading blank lets
    // the text follow the keyword directly.
    struct Case {
        int kind;
        int row;
        const char* text;
    };
    const Case cases[] = {
        {kLinear, 0, " K3 K701 D100 D102 M10 D200"},
        {kByRadius, 0, " K10000 K702 K10 R20 H1A M1 R3"},
        {kByCentre, 0, " K20000 K702 K0 K500 K90 M1 R3"},
        {kByMiddle, 0, " K30000 K702 K10 R20 H1F D30 M1 R3"},
        // Two items numbered 20000: the first one stored is named.
        {kByCentre, 2, " K20000 K702 K0 K500 K90 M1 R3"},
        {kLinear, -1, ""},
        {kLinear, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " row " << c.row);
        EXPECT_EQ(CMcInstructionList(c.kind, &cfg).MakeInstruction(c.row).Std(), c.text);
    }
    // Without a configuration the list is simply empty.
    EXPECT_EQ(CMcInstructionList(kLinear, nullptr).RowCount(), 0);
}

// Fills the item window as a person would and presses OK (or Cancel).
class ItemWindow : public krtest::CCancelledUi {
public:
    // Stands in for the dialog and follows its path: make a rule, take a new form, fill the
    // positions this kind checks, then save. When ok is false, Save is not reached and the
    // configuration stays as it was. A refused save also counts as cancelled.
    int RunMotionItem(int kind, CanNetConfig& config) override
    {
        ++opened;
        CMotionItemRule rule(kind, config);
        ItemForm form = rule.NewForm();
        shownNumber = form.Number;
        for (Position p : rule.Checked())
            form.Pos[p].Text = "5";
        return ok && rule.Save(form) ? IDOK : IDCANCEL;
    }
    bool ok = true;
    int opened = 0;
    int shownNumber = -1;
};

// The highest centre number is 20001, but the item stored last has 20000. Counting on from the
// last item would give 20001 a second time; the right number is 20002. The new item is in the
// configuration as soon as OnNew returns, without the list being confirmed.
TEST_F(MotionListTest, NewAddsARowThatStaysWhateverTheListsEnd)
{
    ItemWindow window;
    CMcInstructionList ca(kByCentre, &cfg);
    ASSERT_TRUE(ca.OnNew());
    EXPECT_EQ(window.shownNumber, 20002);
    ASSERT_EQ(ca.RowCount(), 4);
    EXPECT_EQ(ca.Row(3)[0].Std(), "20002");
    // The fixture never sets Count, so 4 shows that it is taken from the items when one is
    // appended.
    EXPECT_EQ(cfg.Mccca.Count, 4);

    window.ok = false;
    EXPECT_FALSE(ca.OnNew());
    EXPECT_EQ(ca.RowCount(), 4);

    // In an empty configuration the first centre item gets the base number. The text also shows a
    // new form's defaults: group 701, K as the device of the positions, and M0 and D0 as outputs.
    CanNetConfig empty;
    window.ok = true;
    CMcInstructionList first(kByCentre, &empty);
    ASSERT_TRUE(first.OnNew());
    EXPECT_EQ(first.Row(0)[0].Std(), "20000");
    EXPECT_EQ(first.MakeInstruction(0).Std(), " K20000 K701 K5 K5 K5 M0 D0");
}

// Each case spoils a new form in one way and expects the message to contain both the field's name
// and the reason. Save must then refuse the same form with the same message, shown exactly once.
TEST(MotionItemChecks, RefusalsNameTheFieldAndTheReasonAndChangeNothing)
{
    struct Case {
        const char* what;
        int kind;
        // Changes a form fresh from NewForm; whatever it does not touch keeps its default.
        void (*fill)(ItemForm&);
        UINT field; // 0: a number field's message; passes when reason is 0 too
        UINT reason;
    };
    const Case cases[] = {
        {"MCCRT radius empty", kByRadius, [](ItemForm& f) { f.Pos[Radius].Text = "  "; }, 4164, kReasonEmpty},
        {"MCCRT radius 1A as K", kByRadius, [](ItemForm& f) { f.Pos[Radius].Text = "1A"; }, 4164, kReasonNotDecimal},
        {"MCCRT radius 1A as H", kByRadius,
         [](ItemForm& f) {
             // The same text 1A that fails as a K value passes here, because device 1 accepts
             // hexadecimal digits.
             f.Pos[Radius].Device = 1;
             f.Pos[Radius].Text = "1A";
         },
         0, 0},
        {"MCCRT radius before X", kByRadius,
         [](ItemForm& f) {
             // X and the radius are both wrong; the message has to name the radius.
             f.Pos[PosX].Text = "";
             f.Pos[Radius].Text = "x";
         },
         4164, kReasonNotDecimal},
        {"MCCMT middle Y", kByMiddle, [](ItemForm& f) { f.Pos[MiddleY].Text = "-3"; }, 4162, kReasonNotDecimal},
        {"MCCCA ignores the radius", kByCentre, [](ItemForm& f) { f.Pos[Radius].Text = ""; }, 0, 0},
        {"MCCCA angle", kByCentre, [](ItemForm& f) { f.Pos[Angle].Text = ""; }, 4163, kReasonEmpty},
        {"MCLIN both empty", kLinear, [](ItemForm&) {}, 4157, kReasonEmpty},
        {"MCLIN Y empty before X characters", kLinear,
         [](ItemForm& f) {
             // X has a bad character and Y is empty, yet Y is reported: both fields are tested for
             // being empty before the characters of either are looked at.
             f.Pos[PosX].Text = "1A";
             f.Pos[PosY].Text = "";
         },
         4158, kReasonEmpty},
        {"MCLIN X 1A as D", kLinear,
         [](ItemForm& f) {
             // A D operand takes a decimal number, so hexadecimal digits are refused just as they
             // are for K.
             f.Pos[PosX].Device = 2;
             f.Pos[PosX].Text = "1A";
             f.Pos[PosY].Text = "1";
         },
         4157, kReasonNotDecimal},
        {"MCLIN Y 12G as H", kLinear,
         [](ItemForm& f) {
             f.Pos[PosX].Text = "1";
             f.Pos[PosY].Device = 1;
             f.Pos[PosY].Text = "12G";
         },
         4158, kReasonNotHex},
        {"MCLIN ff as H, 25 with blanks", kLinear,
         [](ItemForm& f) {
             // Lower-case hexadecimal digits pass, and blanks around a number do not count as
             // characters of it.
             f.Pos[PosX].Device = 1;
             f.Pos[PosX].Text = "ff";
             f.Pos[PosY].Device = 2;
             f.Pos[PosY].Text = " 25 ";
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanNetConfig cfg;
        CMotionItemRule rule(c.kind, cfg);
        ItemForm form = rule.NewForm();
        c.fill(form);
        CString message;
        UINT icon = 0;
        const bool passed = rule.Check(form, message, icon);
        EXPECT_EQ(passed, c.reason == 0);
        if (c.reason == 0)
            continue;
        EXPECT_EQ(icon, UINT(MB_ICONQUESTION));
        const std::string text = Utf8(message);
        // Only the two parts are searched for, so the wording around them may change without
        // breaking this test.
        EXPECT_NE(text.find(Utf8(kr::EditorString(c.field))), std::string::npos) << text;
        EXPECT_NE(text.find(Utf8(kr::EditorString(c.reason))), std::string::npos) << text;
        // A refused OK appends nothing.
        krtest::ScriptedMessageBox box;
        box.Expect(IDOK);
        const CanNetConfig before = cfg;
        EXPECT_FALSE(rule.Save(form));
        EXPECT_EQ(cfg, before);
        ASSERT_EQ(box.Count(), 1u);
        EXPECT_EQ(box.Last().text, text);
    }
}

// The upper limit follows the width of the record's field: a linear velocity goes up to
// 2147483647, a circular one only to 65535. Velocity and deceleration time must be above 0, while
// the jerk time may be 0.
TEST(MotionItemChecks, NumberFieldsKeepToTheRangesTheirRecordsHold)
{
    struct Case {
        int kind;
        // A pointer to member lets each row of the table name the form field it fills.
        CString ItemForm::*field;
        const char* text;
        bool passes;
    };
    const Case cases[] = {
        {kLinear, &ItemForm::Velocity, "70000", true},
        {kLinear, &ItemForm::Velocity, "2147483647", true},
        {kLinear, &ItemForm::Velocity, "2147483648", false},
        {kLinear, &ItemForm::Velocity, "0", false},
        {kByRadius, &ItemForm::Velocity, "65535", true},
        {kByRadius, &ItemForm::Velocity, "70000", false}, // would be stored as 4464
        {kByCentre, &ItemForm::AccTime, "32768", false},
        {kByCentre, &ItemForm::DecTime, "0", false},
        {kLinear, &ItemForm::JerkTime, "0", true},
        {kLinear, &ItemForm::JerkTime, "-1", false},
        {kLinear, &ItemForm::AccTime, "12a", false},
        {kLinear, &ItemForm::AccTime, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.text);
        CanNetConfig cfg;
        CMotionItemRule rule(c.kind, cfg);
        ItemForm form = rule.NewForm();
        // The checked positions are made valid first, so a refusal can come only from the number
        // field under test.
        for (Position p : rule.Checked())
            form.Pos[p].Text = "1";
        form.*c.field = c.text;
        CString message;
        UINT icon = 0;
        EXPECT_EQ(rule.Check(form, message, icon), c.passes) << Utf8(message);
    }
    CanNetConfig cfg;
    CMotionItemRule rule(kByRadius, cfg);
    ItemForm form = rule.NewForm();
    // The positions stay as NewForm gives them, and the message still has to be about the
    // velocity.
    form.Velocity = "70000";
    CString message;
    UINT icon = 0;
    ASSERT_FALSE(rule.Check(form, message, icon));
    EXPECT_NE(Utf8(message).find("65535"), std::string::npos) << "the range is named";
}

TEST(MotionItemSave, AppendsTheItemAsTheFormHoldsIt)
{
    CanNetConfig cfg;
    cfg.Mclin.Items = {Linear(0), Linear(7)};
    cfg.Mclin.Count = 9; // a stale count is set right by the append
    CMotionItemRule lin(kLinear, cfg);
    ItemForm form = lin.NewForm();
    EXPECT_EQ(form.Number, 8);
    EXPECT_EQ(form.Velocity.Std(), "500");
    EXPECT_EQ(form.Pos[PosX].Text.Std(), "");
    // The form holds the group as an offset from 701, so 7 is stored as 708.
    form.Group = 7;
    form.Velocity = "70000";
    form.Pos[PosX] = {3, " 25 "};
    form.Pos[PosY] = {1, "ff"};
    form.Complete = {1, "12"};
    form.Busy = {0, "13"};
    form.Error = {1, "5"};
    ASSERT_TRUE(lin.Save(form));
    ASSERT_EQ(cfg.Mclin.Items.size(), 3u);
    EXPECT_EQ(cfg.Mclin.Count, 3);
    const AxisGroupMclin_t& it = cfg.Mclin.Items.back();
    EXPECT_EQ(it.No, 8);
    EXPECT_EQ(it.GrpNo, 708);
    EXPECT_EQ(it.GrpVelocity, 70000u);
    // Fields the form was not told to change are stored with their defaults, here 100 for the
    // acceleration time and 0 for the jerk time.
    EXPECT_EQ(it.GrpSetACCTime, 100);
    EXPECT_EQ(it.GrpSetJerkTime, 0);
    // Blanks around the text are dropped on saving, so " 25 " becomes "25", but hexadecimal digits
    // keep their case: "ff" stays "ff".
    EXPECT_EQ(it.GrpSetPosX, Pos(3, "25"));
    EXPECT_EQ(it.GrpSetPosY, Pos(1, "ff"));
    EXPECT_EQ(it.Complete, Status(1, 12));
    EXPECT_EQ(it.Busy, Status(0, 13));
    EXPECT_EQ(it.ErrCode, Status(1, 5));

    CMotionItemRule ca(kByCentre, cfg);
    ItemForm c = ca.NewForm();
    // The kind fixes the circle mode; nobody has to set it on the form.
    EXPECT_EQ(c.CircMode, 1);
    c.Pos[CentreY].Text = "500";
    c.Pos[Angle].Text = "90";
    c.Pos[Radius] = {2, "77"}; // a field the kind does not use
    c.Arc = 1;
    c.Error = {1, "200"};
    ASSERT_TRUE(ca.Save(c));
    const AxisGroupMcc_t& m = cfg.Mccca.Items.at(0);
    EXPECT_EQ(m.No, 20000);
    EXPECT_EQ(m.CircMode, 1);
    EXPECT_EQ(m.GrpVelocity, 500);
    EXPECT_EQ(m.CirCenterY, Pos(0, "500"));
    EXPECT_EQ(m.CirAngle, Pos(0, "90"));
    EXPECT_EQ(m.GrpSetPosX, Pos(0, "0"));
    EXPECT_EQ(m.Radius, Pos(0, "0")) << "unused positions are K0";
    EXPECT_EQ(m.ErrCode, Status(1, 200));
    EXPECT_EQ(cfg.Mccca.Count, 1);
    // The three circular kinds share a record type but not a list, so a centre item must not turn
    // up among the radius items.
    EXPECT_TRUE(cfg.Mccrt.Items.empty());
}

// The instruction entry completes a motion-control line from the list.
class MotionEntryTest : public ::testing::Test {
protected:
    // Hands out the project's configuration; null stands for no open project, and it stays null
    // until the test sets it.
    class App : public krtest::TestApp {
    public:
        CanNetConfig* GetCanNetConfig() override { return config; }
        CanNetConfig* config = nullptr;
    };
    // Returns a prepared answer in place of the list dialog and records the kind asked for, so the
    // test also sees which lines opened the list at all. Opening it without a configuration fails
    // the test.
    class List : public krtest::CCancelledUi {
    public:
        CString RunMotionList(int kind, CanNetConfig* config) override
        {
            kinds.push_back(kind);
            EXPECT_NE(config, nullptr);
            return answer;
        }
        CString answer;
        std::vector<int> kinds;
    };
    CanNetConfig cfg;
    App app;
    List list;
};

TEST_F(MotionEntryTest, TheLineBecomesTheKeywordAndTheListsTextOrStaysAsTyped)
{
    app.config = &cfg;
    // With an answer, the result is the keyword in upper case followed by the answer, and the
    // operands typed before are dropped: "DMCCRT K1" loses its K1. With an empty answer the line
    // comes back unchanged.
    struct Case {
        const char* line;
        const char* answer;
        const char* result;
    };
    const Case cases[] = {
        {"mclin x", " K3 K701 D100 D102 M10 D200", "MCLIN K3 K701 D100 D102 M10 D200"},
        {"DMCCRT K1", " K10000 K701 K0 K0 K5 M0 D0", "DMCCRT K10000 K701 K0 K0 K5 M0 D0"},
        {"  MCCMT", " K1", "MCCMT K1"},
        // Cancel in the list, or no item chosen: the typed operands are kept.
        {"MCLIN K3 K701 D100 D102 M10 D200", "", "MCLIN K3 K701 D100 D102 M10 D200"},
        {"mcclin", " K1", "mcclin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        list.answer = c.answer;
        EXPECT_EQ(CInstructionEntry::AnalyzeMcInstruction(c.line).Std(), c.result);
    }
    // Five lines give only four entries: "mcclin" is no motion keyword and must not open the list,
    // while the cancelled MCLIN line did open it.
    EXPECT_EQ(list.kinds, (std::vector<int>{kLinear, kByRadius, kByMiddle, kLinear}));

    app.config = nullptr;
    // A non-empty answer is prepared on purpose: if the list were opened after all, K1 would
    // appear in the result.
    list.answer = " K1";
    EXPECT_EQ(CInstructionEntry::AnalyzeMcInstruction("MCCCA").Std(), "MCCCA") << "no project, no list";
}

} // namespace

} // namespace motion_items_test
