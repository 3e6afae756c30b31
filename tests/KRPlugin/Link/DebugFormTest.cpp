// The break conditions between the dialog and the controller's table: what
// is shown, and what is refused before anything is written.
#include "KRPlugin/Link/DebugForm.h"
#include "../PluginDeviceTable.h"
#include "KRPlugin/Link/DebugTable.h"

namespace debug_form_test {

namespace {

// Converts break conditions between their typed form, CDebugForm, and the controller's
// debug_information table, and checks both directions. Bit and Word build a form with a single
// condition switched on, so a refusal can come from that condition alone. ToTable either fills the
// table and returns 0, or returns a message number and names the field to focus; FromTable turns a
// table back into text. The fixture derives from DefaultTableTest because device names and ranges
// are looked up in a device table.
class DebugForm : public DefaultTableTest {
protected:
    static CDebugForm Bit(const char* device)
    {
        CDebugForm f;
        f.BitOn = true;
        f.BitDevice = device;
        return f;
    }
    static CDebugForm Word(const char* device, const char* compare)
    {
        CDebugForm f;
        f.WordOn = true;
        f.WordDevice = device;
        f.Compare = compare;
        return f;
    }
};

TEST_F(DebugForm, EntriesAreRefusedWithTheirMessageAndField)
{
    struct Case {
        const char* name;
        CDebugForm form;
        int message;
        int focus;
    };
    // Message 4001 stands for a device left empty, blanks included, and 4002 for an entry that is
    // there but unusable. 40000 is refused although it would fit an unsigned 16-bit word, while -5
    // is accepted in the round trip below.
    const Case cases[] = {
        {"an empty bit device", Bit("  "), 4001, CDebugForm::kBitField},
        {"an empty word device", Word("", "1"), 4001, CDebugForm::kWordField},
        {"a word device as bit", Bit("D0"), 4002, CDebugForm::kBitField},
        {"a bit with Z0", Bit("M0Z0"), 4002, CDebugForm::kBitField},
        {"a bit with Z3", Bit("M0Z3"), 4002, CDebugForm::kBitField},
        {"a word with Z2", Word("D0Z2", "1"), 4002, CDebugForm::kWordField},
        {"a digit group", Bit("K4M0"), 4002, CDebugForm::kBitField},
        {"a 32-bit word text", Word("D100L", "1"), 4002, CDebugForm::kWordField},
        {"a bit device as word", Word("M0", "1"), 4002, CDebugForm::kWordField},
        {"40000", Word("D0", "40000"), 4002, CDebugForm::kCompareField},
        {"a minus inside", Word("D0", "5-"), 4002, CDebugForm::kCompareField},
        {"a minus alone", Word("D0", "-"), 4002, CDebugForm::kCompareField},
        {"no value", Word("D0", ""), 4002, CDebugForm::kCompareField},
        {"digits beyond a long", Word("D0", "99999999999999999999"), 4002, CDebugForm::kCompareField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debug_information table;
        // A marker value: a refused form must leave it at 7, which shows that the checks come
        // before the first write to the table.
        table.StepCount = 7;
        int focus = 0;
        EXPECT_EQ(c.form.ToTable(table, focus), c.message);
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(table.StepCount, 7) << "a refusal builds nothing";
    }
}

TEST_F(DebugForm, ATableRoundTripsThroughTheForm)
{
    // The device is typed in lower case on purpose; the table stores type and number, so it comes
    // back as D10.
    CDebugForm form = Word("d10", "-5");
    form.WordCondition = 3;
    form.BitOn = true;
    form.BitDevice = "M3000";
    form.BitCondition = 1;
    form.StepsOn = true;
    form.Steps = {"4", "12"};
    debug_information table;
    int focus = 0;
    ASSERT_EQ(form.ToTable(table, focus), 0);
    EXPECT_EQ(table.BitMemType, MemM);
    EXPECT_EQ(table.BitNo, 3000);
    // 3000 = 187 * 16 + 8, so the mask is 1 << 8 = 0x100.
    EXPECT_EQ(table.BitMask, 1 << 8); // M3000 is bit 8 of its word
    EXPECT_EQ(table.WordMemType, MemD);
    EXPECT_EQ(table.WordVal, -5);
    EXPECT_EQ(table.WordCondition, 3);
    EXPECT_EQ(table.StepCount, 2);
    EXPECT_EQ(table.Steps[1], 12);

    // M3000 is shown because 3000 is an M, whatever 3000 / 16 is.
    const CDebugForm back = CDebugForm::FromTable(table);
    EXPECT_TRUE(back.BitOn);
    EXPECT_EQ(back.BitDevice, "M3000");
    EXPECT_EQ(back.BitCondition, 1);
    EXPECT_EQ(back.WordDevice, "D10");
    EXPECT_EQ(back.Compare, "-5");
    EXPECT_EQ(back.Steps, (std::vector<CString>{"4", "12"}));

    // Nothing chosen: both conditions off, no steps.
    ASSERT_EQ(CDebugForm().ToTable(table, focus), 0);
    // The table still holds M3000 and D10 from the first conversion, so these checks also show
    // that a condition switched off is reset. A memory type of -1 marks it as off.
    EXPECT_EQ(table.BitMemType, -1);
    EXPECT_EQ(table.WordMemType, -1);
    EXPECT_EQ(table.StepCount, 0);
    const CDebugForm none = CDebugForm::FromTable(table);
    EXPECT_FALSE(none.BitOn || none.WordOn || none.StepsOn);
    EXPECT_TRUE(none.BitDevice.IsEmpty());
}

TEST_F(DebugForm, ShowableConditionsNeedADeviceOfTheTable)
{
    debug_information t;
    t.BitMemType = MemM;
    t.BitNo = 100;
    t.BitCondition = 2;
    t.WordMemType = -1;
    EXPECT_TRUE(CheckDebugInfomationBitType(t));
    t.BitNo = 8000000;
    EXPECT_FALSE(CheckDebugInfomationBitType(t));
    // The number goes back to a small one, so the next refusal is due to condition 3 alone. For a
    // word condition 3 is a valid choice, as the round trip shows.
    t.BitNo = 0;
    t.BitCondition = 3;
    EXPECT_FALSE(CheckDebugInfomationBitType(t));
    // A count of 20 is more than the form takes over from a table: it stops at 16 steps.
    t.StepCount = 20;
    EXPECT_EQ(CDebugForm::FromTable(t).Steps.size(), 16u);
    EXPECT_EQ(GetDeviceName(7, true), "TV");
    EXPECT_EQ(GetDeviceName(7, false), "T");
    EXPECT_EQ(GetDeviceName(30, false), "LC");
    EXPECT_EQ(GetDeviceName(33, true), "");
}

} // namespace

} // namespace debug_form_test
