/*
 * Exercises the interrupt priority model through its grid on a host fake. The fixture opens the
 * model on the fake's record before each test; a choice is a click on a priority cell followed by
 * the text of an entry. Choices and the multi-interrupt switch stay in the model until Commit
 * writes them to the record. Stored levels that the list does not offer have to come through
 * unchanged.
 */
#include <gtest/gtest.h>

#include "HostFakes.h"
#include "KRP/ConfigModels/InterruptSettings.h"

namespace interrupt_settings_test {

namespace {

class InterruptSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { settings.OnInitDialog(); }
    // What a user choosing an entry does: a click on the cell, the entry.
    void Choose(int interrupt, const char* entry)
    {
        ASSERT_TRUE(grid.OnClickGrid(CInterruptSettings::RowOf(interrupt), CInterruptSettings::ColPriority));
        grid.OnUpdateEdit(entry);
    }

    krtest::FakeConfigHost host;
    // A reference into host, so it shows stored values at once. It, settings and grid each depend
    // on a member above them, which fixes the order of declaration.
    InterruptParameter& record = host.project.m_Interrupts;
    CInterruptSettings settings{host};
    CCellGrid& grid = settings.Grid();
};

TEST_F(InterruptSettingsTest, ANewProjectShowsEveryInterruptAtLevelThree)
{
    // One heading row and 64 interrupts, so interrupt i stands in row i + 1.
    ASSERT_EQ(grid.GetRows(), 65);
    ASSERT_EQ(grid.GetCols(), 3);
    for (int i = 0; i < kInterruptCount; ++i) {
        CString number, name;
        number.Format("%d", i);
        name.Format("I%d", i);
        EXPECT_EQ(grid.GetTextMatrix(i + 1, 0), number);
        EXPECT_EQ(grid.GetTextMatrix(i + 1, 1), name);
        EXPECT_EQ(grid.GetTextMatrix(i + 1, 2), "3");
    }
    EXPECT_FALSE(settings.m_MultiInterrupt);
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), 2);
    EXPECT_FALSE(grid.IsEditorShown()) << "no drop-down before the first click";
    EXPECT_FALSE(grid.IsEditable(1, 1)) << "the names are not chosen";
    const CCellEditor& levels = grid.GetColEditor(2);
    EXPECT_EQ(levels.kind, CellEditorKind::List);
    ASSERT_EQ(levels.entries.GetSize(), CInterruptSettings::kLevels);
    EXPECT_EQ(levels.entries[0], "1");
}

TEST_F(InterruptSettingsTest, OkStoresTheChosenPrioritiesAndTheSwitchTogether)
{
    Choose(5, "1");
    // Down leaves the first cell, while the choice for 63 is still in its editor when Commit runs.
    // Both have to be stored.
    ASSERT_TRUE(grid.PreTranslateKey(CellKey::Down));
    Choose(63, "8");
    // Nothing reaches the record before OK.
    EXPECT_EQ(record, InterruptParameter());

    settings.m_MultiInterrupt = true;
    ASSERT_TRUE(settings.Commit());
    // Starts from the defaults, level 3 throughout, so the comparison also covers the 62
    // interrupts that were not touched.
    InterruptParameter expected;
    expected.Priority[5] = 1;
    expected.Priority[63] = 8;
    expected.MultiInterruptSet = 1;
    EXPECT_EQ(record, expected);
}

TEST_F(InterruptSettingsTest, TheSwitchAloneIsStoredWithoutAnyGridEdit)
{
    settings.m_MultiInterrupt = true;
    ASSERT_TRUE(settings.Commit());
    EXPECT_EQ(record.MultiInterruptSet, 1);
    EXPECT_EQ(record.Priority[0], 3);
}

TEST_F(InterruptSettingsTest, MovesStopAtTheLastInterrupt)
{
    ASSERT_TRUE(grid.OnClickGrid(64, 2));
    grid.PreTranslateKey(CellKey::Enter);
    EXPECT_EQ(grid.GetRow(), 64) << "Enter on I63 stays";
    // Four rows are left below row 60, and PageDown stops on the last of them.
    ASSERT_TRUE(grid.OnClickGrid(60, 2));
    grid.PreTranslateKey(CellKey::PageDown);
    EXPECT_EQ(grid.GetRow(), 64);
    EXPECT_EQ(grid.GetCol(), 2);
    ASSERT_TRUE(grid.OnClickGrid(3, 2));
    grid.PreTranslateKey(CellKey::Enter);
    EXPECT_EQ(grid.GetRow(), 4) << "Enter goes down the priorities";
    EXPECT_EQ(grid.GetCol(), 2);
}

// A level the drop-down does not offer (a project from another version)
// stays as it is through moves, a refused choice and OK.
TEST_F(InterruptSettingsTest, AStoredLevelOutsideTheListSurvives)
{
    record.Priority[2] = 9;
    record.Priority[3] = -1;
    // The fixture's model was opened before these levels were written, so a second one is opened
    // to read them.
    CInterruptSettings other(host);
    other.OnInitDialog();
    CCellGrid& g = other.Grid();
    EXPECT_EQ(g.GetTextMatrix(3, 2), "9");
    ASSERT_TRUE(g.OnClickGrid(3, 2));
    // Neither the empty text nor 12 is an offered level, so both are refused and the cell keeps
    // its 9.
    g.OnUpdateEdit("");
    g.OnUpdateEdit("12");
    g.PreTranslateKey(CellKey::Down);
    // The first Down reaches row 4, which holds the -1, and this one leaves it again, so that
    // level is moved through as well.
    g.PreTranslateKey(CellKey::Down);
    EXPECT_EQ(g.GetTextMatrix(3, 2), "9");
    ASSERT_TRUE(other.Commit());
    EXPECT_EQ(record.Priority[2], 9);
    EXPECT_EQ(record.Priority[3], -1) << "a text that reads as no number keeps its stored value";

    // Escape after a choice puts the shown level back.
    ASSERT_TRUE(g.OnClickGrid(3, 2));
    g.OnUpdateEdit("2");
    g.PreTranslateKey(CellKey::Escape);
    ASSERT_TRUE(other.Commit());
    EXPECT_EQ(record.Priority[2], 9);
}

} // namespace

} // namespace interrupt_settings_test
