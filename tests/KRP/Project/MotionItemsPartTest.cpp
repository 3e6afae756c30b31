// Interpolation items made by the editor's item windows reach the project's
// CAN part and come back from it unchanged, numbering going on from them.
#include "KREditor/Edit/MotionItems.h"
#include "PartTestSupport.h"

namespace krtest::motion_items_part_test {
namespace {

using namespace kr::motion;

class MotionItemsPartTest : public PartTest {
protected:
    // Saves one item through the same rule and form calls each time, so every item gets its number
    // from the list as the earlier saves left it. The checked positions get "7" first, so that a
    // test has to set just the fields it is about.
    void Add(int kind, void (*fill)(ItemForm&))
    {
        CMotionItemRule rule(kind, records.m_CanNet);
        ItemForm form = rule.NewForm();
        for (Position p : rule.Checked())
            form.Pos[p].Text = "7";
        // Runs after the defaults, so what it sets replaces the "7".
        fill(form);
        ASSERT_TRUE(rule.Save(form));
    }
};

TEST_F(MotionItemsPartTest, ItemsSurviveSaveAndReopen)
{
    Add(kLinear, [](ItemForm& f) {
        f.Velocity = "2147483647";
        f.Pos[PosX] = {3, "100"};
        f.Pos[PosY] = {1, "ffff"};
        f.Complete = {1, "12"};
        f.Error = {1, "5"};
    });
    Add(kLinear, [](ItemForm& f) { f.Group = 7; });
    Add(kByRadius, [](ItemForm& f) {
        f.Velocity = "65535";
        f.Arc = 1;
        f.Pos[Radius] = {1, "1A"};
    });
    Add(kByCentre, [](ItemForm& f) { f.Pos[Angle] = {2, "90"}; });
    Add(kByMiddle, [](ItemForm& f) { f.JerkTime = "32767"; });
    // A copy taken before saving, so that the comparison below would also show a save that altered
    // the records.
    const CanNetConfig made = records.m_CanNet;
    ASSERT_EQ(records.SaveConfigXmlFile(), 1);

    TestRecords fresh(m_dir.Path());
    ASSERT_EQ(fresh.InitConfigXmlFile(0), 1);
    const CanNetConfig& got = fresh.m_CanNet;
    EXPECT_EQ(got.Mclin, made.Mclin);
    EXPECT_EQ(got.Mccrt, made.Mccrt);
    EXPECT_EQ(got.Mccca, made.Mccca);
    EXPECT_EQ(got.Mccmt, made.Mccmt);
    EXPECT_EQ(got.Mclin.Items.at(0).GrpVelocity, 2147483647u);
    EXPECT_EQ(got.Mccrt.Items.at(0).GrpVelocity, 65535);
    EXPECT_EQ(NextItemNumber(got, kLinear), 2);
    EXPECT_EQ(NextItemNumber(got, kByRadius), 10001);
    // Traced from the first item: {3, "100"} gives R100 and {1, "ffff"} gives Hffff, yet kind 1
    // gives S12 for Complete and R5 for Error, so the prefix depends on the field as well as the
    // kind.
    EXPECT_EQ(CMcInstructionList(kLinear, &fresh.m_CanNet).MakeInstruction(0).Std(), " K0 K701 R100 Hffff S12 R5");
}

} // namespace
} // namespace krtest::motion_items_part_test
