/*
 * Drives the device memory window on block 1 of a fresh project and checks the grid it shows, the
 * jumps between device kinds, the value checks and what reaches the block and its file. A test
 * builds the editor, calls OnInitDialog to fill the grid, types or jumps through the fixture's
 * helpers, then ends with Commit or OnCancel. Edits stay in the editor until Commit, so tests
 * compare the project's block and the file's bytes before and after. Answers to message boxes are
 * queued with m_box.Expect before the step that raises them.
 */
#include "KRP/ConfigModels/DeviceMemoryEdit.h"
#include "KRP/Project/ProjectResource.h"

#include <algorithm>

#include "FileLimit.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/Project/DeviceInitValFile.h"
#include "ProjectHost.h"

namespace device_memory_edit_test {

namespace {

class DeviceMemoryEditTest : public krtest::ProjectHostTest {
protected:
    void SetUp() override
    {
        // The project comes first, since the block set up next is part of it; clearing the box
        // last lets each test count messages from zero.
        NewProject("Demo");
        Block() = {1, CString::FromUtf8("存储器1"), 0, {}};
        m_box.Clear();
    }

    // A reference into the project, so tests both seed the block and see what the editor stored.
    // Slot 0 holds the block numbered 1, the number given to the editor.
    DeviceMemoryInfo& Block() { return project.m_DeviceMemory[0]; }
    CString MemoryFile() { return project.GetDeviceMemoryFilePath(); }
    // Rows without a name are skipped, and -1 marks a kind the table lacks, so it can't pass for a
    // count of 0.
    int CountOf(const char* device)
    {
        for (const tagMEMORY_TABLE& row : project.m_SettingsBlock.MemTable)
            if (row.OmName && CString(row.OmName) == device)
                return row.Count;
        return -1;
    }
    bool Jump(CDeviceMemoryEdit& edit, const char* text)
    {
        edit.m_JumpText = text;
        return edit.OnDeviceJump();
    }
    // A value as a user leaves it: clicked, typed over, then Enter.
    static void Type(CDeviceMemoryEdit& edit, int number, const char* text)
    {
        CCellGrid& grid = edit.Grid();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(grid.OnClickGrid(edit.RowOf(number), edit.ColOf(number)));
        grid.OnUpdateEdit(text);
        grid.PreTranslateKey(CellKey::Enter);
    }
    static std::vector<std::string> RowLabels(CCellGrid& grid, int rows)
    {
        std::vector<std::string> labels;
        // Row 0 is the heading and column 0 holds the labels, so reading starts at row 1.
        for (int row = 1; row <= rows; ++row)
            labels.push_back(grid.GetTextMatrix(row, 0).ToUtf8());
        return labels;
    }
};

TEST_F(DeviceMemoryEditTest, OpensOnD0WithAsManyDevicesAsTheDeviceTableGives)
{
    CDeviceMemoryEdit edit(host, 1, Block().MemoryName);
    edit.OnInitDialog();
    CCellGrid& grid = edit.Grid();
    EXPECT_EQ(edit.GetShownDevice(), "D");
    // The project's D count, not a fixed one: every cell is a device a range can name.
    ASSERT_EQ(CountOf("D"), 8000);
    EXPECT_EQ(edit.GetDeviceCount(), 8000);
    // Ten devices to a row: 8000 / 10 = 800 rows plus the heading, and ten value columns plus the
    // label column.
    EXPECT_EQ(grid.GetRows(), 801);
    EXPECT_EQ(grid.GetCols(), 11);
    EXPECT_EQ(grid.GetTextMatrix(0, 1), "+0");
    EXPECT_EQ(grid.GetTextMatrix(0, 10), "+9");
    EXPECT_EQ(RowLabels(grid, 3), (std::vector<std::string>{"D0", "D10", "D20"}));
    // The last cell is D7999; a device with no stored value shows as 0, not blank.
    EXPECT_EQ(grid.GetTextMatrix(800, 10), "0");
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), 1);
    EXPECT_EQ(m_box.Count(), 0u);
}

TEST_F(DeviceMemoryEditTest, JumpsSwitchTheKindAndRefusalsLeaveTheGrid)
{
    CDeviceMemoryEdit edit(host, 1, Block().MemoryName);
    edit.OnInitDialog();
    CCellGrid& grid = edit.Grid();

    // Hexadecimally numbered: eight to a row.
    ASSERT_TRUE(Jump(edit, "w100"));
    EXPECT_EQ(edit.GetShownDevice(), "W");
    EXPECT_EQ(grid.GetCols(), 9);
    EXPECT_EQ(grid.GetTextMatrix(0, 8), "+7");
    // Labels count in hexadecimal: the third row starts at device 16, hence W10 after W8.
    EXPECT_EQ(RowLabels(grid, 4), (std::vector<std::string>{"W0", "W8", "W10", "W18"}));
    // W100 is device 256, and 256 / 8 + 1 = 33 with the heading. The view scrolls so that 16 rows
    // stay above it: 33 - 16 = 17.
    EXPECT_EQ(grid.GetRow(), 33);
    EXPECT_EQ(grid.GetCol(), 1);
    EXPECT_EQ(grid.GetTopRow(), 17);

    // Twelve index registers: the cells after Z11 are grey, never current.
    ASSERT_TRUE(Jump(edit, "Z0"));
    // Z0 to Z9 fill row 1, Z10 and Z11 the first two cells of row 2; with the heading that makes
    // three rows.
    EXPECT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetTextMatrix(2, 2), "0");
    for (int col = 3; col <= 10; ++col) {
        EXPECT_EQ(grid.GetTextMatrix(2, col), "");
        EXPECT_EQ(grid.GetCellBackColor(2, col), CDeviceMemoryEdit::kPastCountColor);
        EXPECT_FALSE(grid.IsSelectable(2, col));
    }
    // This also leaves Z11 as the current cell, which each refused jump below must keep.
    ASSERT_TRUE(grid.OnClickGrid(2, 2));
    grid.PreTranslateKey(CellKey::Enter);
    EXPECT_EQ(grid.GetCol(), 2) << "Enter on Z11 stays";
    EXPECT_FALSE(grid.OnClickGrid(2, 5));

    // D8000 and Z12 are each one past the last device of their kind. Empty text is refused too,
    // but without a message.
    const struct {
        const char* text;
        UINT message; // 0: nothing said
    } refused[] = {
        {"X0", IDS_DEVICE_BIT},    {"M10", IDS_DEVICE_BIT},
        {"TP0", IDS_DEVICE_BAD},   {"LC0", IDS_DEVICE_32BIT},
        {"LZ0", IDS_DEVICE_32BIT}, {"D100Z1", IDS_DEVICE_BAD},
        {"D8000", IDS_DEVICE_BAD}, {"QQ", IDS_DEVICE_BAD},
        {"Z12", IDS_DEVICE_BAD},   {"", 0},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        // Cleared each round, so the count below is this jump's alone.
        m_box.Clear();
        if (r.message)
            m_box.Expect(IDOK);
        EXPECT_FALSE(Jump(edit, r.text));
        EXPECT_EQ(m_box.Count(), r.message ? 1u : 0u);
        if (r.message) {
            EXPECT_EQ(m_box.Last().stringId, r.message);
            EXPECT_EQ(m_box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        }
        EXPECT_EQ(edit.GetShownDevice(), "Z");
        EXPECT_EQ(grid.GetRows(), 3);
        EXPECT_EQ(grid.GetRow(), 2);
        EXPECT_EQ(grid.GetCol(), 2);
    }
    grid.PreTranslateKey(CellKey::Up);
    EXPECT_EQ(grid.GetRow(), 1) << "moves still work";

    // A device of the kind shown is a move to it, the values kept.
    ASSERT_TRUE(Jump(edit, "Z5"));
    // Z5 sits in column 5 % 10 + 1 = 6 of the first row.
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), 6);
    ASSERT_TRUE(Jump(edit, "D0"));
    Type(edit, 3, "42");
    ASSERT_TRUE(Jump(edit, "D500"));
    EXPECT_EQ(grid.GetRow(), edit.RowOf(500));
    EXPECT_EQ(grid.GetCol(), edit.ColOf(500));
    // D500 is in row 500 / 10 + 1 = 51, so the top row is 35.
    EXPECT_EQ(grid.GetTopRow(), edit.RowOf(500) - 16);
    EXPECT_EQ(grid.GetTextMatrix(edit.RowOf(3), edit.ColOf(3)), "42");
    ASSERT_TRUE(Jump(edit, "d7999"));
    EXPECT_EQ(grid.GetRow(), 800);
    EXPECT_EQ(grid.GetCol(), 10);
}

TEST_F(DeviceMemoryEditTest, OkStoresRunsOfNonZeroValuesAndWritesTheFile)
{
    // One stored run: starting at W3, one value, 77. It shows in row 1, column 4.
    Block().Items = {{0, "W", 1, {{3, 1, {77}}}}};
    Block().ItemCount = 1;
    CDeviceMemoryEdit edit(host, 1, Block().MemoryName);
    edit.OnInitDialog();
    Type(edit, 10, "5");
    Type(edit, 11, "+7");
    Type(edit, 20, "9");
    Type(edit, 30, "-1");
    // The zero at D31 splits the values around it into two runs, while D10 and D11 join into one.
    Type(edit, 31, "0");
    Type(edit, 32, "-32768");
    ASSERT_TRUE(Jump(edit, "W0"));
    EXPECT_EQ(edit.Grid().GetTextMatrix(1, 4), "77");
    // W4 directly follows the stored W3, so the two become one run of two values.
    Type(edit, 4, "12");
    ASSERT_TRUE(edit.Commit());
    EXPECT_EQ(m_box.Count(), 0u);

    // Negative values are stored as 16-bit words: -1 becomes 0xFFFF and -32768 becomes 0x8000. D
    // comes before W although W was in the block first.
    const std::vector<DeviceMemoryItem> expected = {
        {1, "D", 4, {{10, 2, {5, 7}}, {20, 1, {9}}, {30, 1, {0xFFFF}}, {32, 1, {0x8000}}}},
        {0, "W", 1, {{3, 2, {77, 12}}}},
    };
    EXPECT_EQ(Block().Items.size(), 2u);
    EXPECT_EQ(Block().ItemCount, 2);
    EXPECT_EQ(Block().Items[1], expected[1]);
    EXPECT_EQ(Block().Items[0].Device, "D");
    EXPECT_EQ(Block().Items[0].Data, expected[0].Data);

    // What was written is what the project opens with.
    const DeviceMemoryInfo stored = Block();
    // Emptied so that the match below can come only from the file.
    Block() = DeviceMemoryInfo();
    ASSERT_EQ(project.ReadDmFileToMemory(), 0);
    EXPECT_EQ(Block(), stored);
    // The file is listed in the project once, not again for each save.
    EXPECT_EQ(std::count(project.m_ProjFiles.begin(), project.m_ProjFiles.end(), kr::initval::kMemoryFileEntry), 1);

    CDeviceMemoryEdit again(host, 1, Block().MemoryName);
    again.OnInitDialog();
    // Row 4 starts at D30, so columns 1 and 3 are D30 and D32, read back as signed numbers. D12,
    // between the runs, reads 0.
    EXPECT_EQ(again.Grid().GetTextMatrix(4, 1), "-1");
    EXPECT_EQ(again.Grid().GetTextMatrix(4, 3), "-32768");
    EXPECT_EQ(again.Grid().GetTextMatrix(2, 2), "7");
    EXPECT_EQ(again.Grid().GetTextMatrix(2, 3), "0");
}

TEST_F(DeviceMemoryEditTest, ValuesAreCheckedAtEveryMoveAndAtOk)
{
    // The range is that of a signed 16-bit word. A sign needs digits after it; empty text, a plus
    // sign and leading zeros are accepted.
    for (const char* bad : {"70000", "32768", "-32769", "1a", "--1", "-", "1234567"})
        EXPECT_FALSE(CDeviceMemoryEdit::IsValidValue(bad)) << bad;
    for (const char* good : {"", "0", "32767", "-32768", "+12", "007"})
        EXPECT_TRUE(CDeviceMemoryEdit::IsValidValue(good)) << good;

    // Saved first, so there are file bytes to compare with at the end.
    ASSERT_EQ(project.SaveMemoryToFile(), 0);
    const std::string file = krtest::ReadFileBytes(MemoryFile());
    const DeviceMemoryInfo before = Block();
    CDeviceMemoryEdit edit(host, 1, Block().MemoryName);
    edit.OnInitDialog();
    CCellGrid& grid = edit.Grid();
    ASSERT_TRUE(grid.OnClickGrid(2, 3));
    grid.OnUpdateEdit("70000");
    m_box.Expect(IDOK);
    grid.PreTranslateKey(CellKey::Enter);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_DEVMEM_BAD_VALUE));
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(grid.GetCol(), 3);
    // The refused text stays in the open cell, so Commit and the jump below meet it again; with
    // Enter that makes three messages.
    EXPECT_TRUE(grid.IsTyping());

    // Neither OK nor a jump takes the value in.
    m_box.Expect(IDOK);
    EXPECT_FALSE(edit.Commit());
    m_box.Expect(IDOK);
    EXPECT_FALSE(Jump(edit, "W0"));
    EXPECT_EQ(m_box.Count(), 3u);
    EXPECT_EQ(edit.GetShownDevice(), "D");
    EXPECT_EQ(Block(), before);
    EXPECT_EQ(krtest::ReadFileBytes(MemoryFile()), file);
}

TEST_F(DeviceMemoryEditTest, OkThatCannotWriteKeepsTheBlockAndTheWindow)
{
    ASSERT_EQ(project.SaveMemoryToFile(), 0);
    const std::string file = krtest::ReadFileBytes(MemoryFile());
    const DeviceMemoryInfo before = Block();
    CDeviceMemoryEdit edit(host, 1, Block().MemoryName);
    edit.OnInitDialog();
    Type(edit, 5, "1");
    // The limit of 16 bytes makes the save fail. The lambda folds its checks into one number: 7 if
    // Commit refused, gave the save message and left the block alone, 1 otherwise.
    const int result = krtest::RunWithFileSizeLimit(16, [&] {
        m_box.Clear();
        m_box.Expect(IDOK);
        return !edit.Commit() && m_box.Last().stringId == IDS_MEMORY_SAVE_FAILED && Block() == before ? 7 : 1;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(krtest::ReadFileBytes(MemoryFile()), file);
}

TEST_F(DeviceMemoryEditTest, RunsThatDoNotFitTheKindAreShownAsDamaged)
{
    // D has 8000 devices here, so two values from D7999 would need a D8000. The overlapping case
    // gives D11 twice, first within D10 to D12.
    const struct {
        const char* what;
        std::vector<DeviceMemoryData> runs;
    } cases[] = {
        {"out of order", {{20, 2, {1, 2}}, {10, 1, {3}}}}, {"overlapping", {{10, 3, {1, 2, 3}}, {11, 1, {4}}}},
        {"past the last device", {{7999, 2, {1, 2}}}},     {"fewer values than its count", {{5, 3, {1, 2}}}},
        {"before the first device", {{-1, 1, {1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Block().Items = {{0, "D", static_cast<int>(c.runs.size()), c.runs}};
        Block().ItemCount = 1;
        const DeviceMemoryInfo before = Block();
        m_box.Clear();
        // Queued before the editor opens, because OnInitDialog itself reports the damage.
        m_box.Expect(IDOK);
        CDeviceMemoryEdit edit(host, 1, Block().MemoryName);
        edit.OnInitDialog();
        ASSERT_EQ(m_box.Count(), 1u);
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_DEVMEM_DAMAGED));
        // Row 2 is D10 to D19, where the first two cases have values: zeros show that the runs
        // were not filled in even in part.
        for (int col = 1; col <= 10; ++col)
            EXPECT_EQ(edit.Grid().GetTextMatrix(2, col), "0");
        EXPECT_EQ(Block(), before) << "the block changes only when the grid is stored";
        // Leaving would store the zeros shown: that is asked.
        m_box.Expect(IDYES);
        EXPECT_TRUE(edit.OnCancel());
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_SETTINGS_CANCEL_QUESTION));
        EXPECT_EQ(Block(), before);
    }
}

TEST_F(DeviceMemoryEditTest, CancelLeavesTheBlockAndAsksOnlyAfterChanges)
{
    Block().Items = {{0, "D", 1, {{0, 1, {4}}}}};
    Block().ItemCount = 1;
    ASSERT_EQ(project.SaveMemoryToFile(), 0);
    const std::string file = krtest::ReadFileBytes(MemoryFile());
    const DeviceMemoryInfo before = Block();
    {
        // Looking around changes nothing: no question.
        CDeviceMemoryEdit edit(host, 1, Block().MemoryName);
        edit.OnInitDialog();
        // Each jump leaves a kind behind, including D with its stored value, and must not count as
        // a change.
        ASSERT_TRUE(Jump(edit, "R0"));
        ASSERT_TRUE(Jump(edit, "W0"));
        EXPECT_FALSE(edit.IsChanged());
        EXPECT_TRUE(edit.OnCancel());
        EXPECT_EQ(m_box.Count(), 0u);
    }
    CDeviceMemoryEdit edit(host, 1, Block().MemoryName);
    edit.OnInitDialog();
    Type(edit, 3, "8");
    ASSERT_TRUE(Jump(edit, "R0"));
    Type(edit, 1, "9");
    // Both edited kinds have been left by now, so the change must be remembered across jumps, not
    // just for the kind shown.
    ASSERT_TRUE(Jump(edit, "W10"));
    EXPECT_TRUE(edit.IsChanged());
    // No keeps the window open, so OnCancel returns false and can be asked again; Yes lets it
    // close and drops the edits.
    m_box.Expect(IDNO);
    EXPECT_FALSE(edit.OnCancel());
    m_box.Expect(IDYES);
    EXPECT_TRUE(edit.OnCancel());
    EXPECT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(Block(), before);
    EXPECT_EQ(krtest::ReadFileBytes(MemoryFile()), file);
}

} // namespace

} // namespace device_memory_edit_test
