/*
 * Takes a table of device ranges from the typed cell to the saved project. Cells complete one
 * another, Check passes the table or names a refused cell, Apply writes the chosen memory block's
 * values to a binary file, and OK stores the ranges. The file, its entry in the project's file
 * list, the applied flag and the stored ranges have to agree, so the tests look at them together
 * after successes and refusals. Answers to message boxes are queued before the call that asks. The
 * last tests follow the file through saving, reopening and deleting.
 */
#include "KRP/ConfigModels/DeviceInitValEdit.h"
#include "KRP/Project/ProjectResource.h"

#include <algorithm>

#include "Common.h"
#include "FileLimit.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/PaneModels/ParameterViewTree.h"
#include "KRP/Project/DeviceInitValFile.h"
#include "PackedParts.h"
#include "ProjectHost.h"

namespace device_init_val_edit_test {

namespace {

// Four bytes, lowest first: 1000 becomes E8 03 00 00. The cast to unsigned keeps the shifts well
// defined for negative values.
std::string Le32(int v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
    return s;
}

// Two bytes for each value, lowest first: 0xBEEF becomes EF BE. Bits above the sixteenth are
// dropped.
std::string LeWords(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    }
    return s;
}

// A device name filled up with zero bytes to 10, so D98 gets seven of them. The text must not be
// longer than 10, because the subtraction is unsigned and would wrap round to a huge length.
std::string Field(const std::string& text) { return text + std::string(10 - text.size(), '\0'); }

// Each test gets a new project with one filled and one empty memory block and a named set of
// initial values without ranges. The helpers open a window on it, fill its table and build the
// file expected from it.
class DeviceInitValEditTest : public krtest::ProjectHostTest {
protected:
    void SetUp() override
    {
        NewProject("Demo");
        // Block 1 holds D100 to D104 as 1 to 5, D110 as 0xBEEF and W1E as 7. The gaps are
        // deliberate: a range that covers them must write zeros for the devices the block does not
        // hold.
        project.m_DeviceMemory[0] = {
            1,
            CString::FromUtf8("存储器1"),
            2,
            {{0, "D", 2, {{100, 5, {1, 2, 3, 4, 5}}, {110, 1, {0xBEEF}}}}, {1, "W", 1, {{0x1E, 1, {7}}}}}};
        // An empty block in a slot further on, so that the list of names has to step over the
        // unused slots between them.
        project.m_DeviceMemory[3] = {4, CString::FromUtf8("存储器4"), 0, {}};
        project.m_DeviceInitVal.InitValNo = 1;
        project.m_DeviceInitVal.InitValName = CString::FromUtf8("初始值1");
        // Forgets the boxes shown while the project was made, so that the tests count only their
        // own.
        m_box.Clear();
    }

    std::unique_ptr<CDeviceInitValEdit> Open()
    {
        // OnInitDialog loads the stored ranges and block choice, so a second window opened in the
        // same test starts from what the first one stored.
        auto edit = std::make_unique<CDeviceInitValEdit>(host, 1, project.m_DeviceInitVal.InitValName);
        edit->OnInitDialog();
        return edit;
    }
    // A cell as a user leaves it: clicked, typed over, then Enter.
    static void Type(CCellGrid& grid, int row, int col, const char* text)
    {
        // The completion of the other cells runs when a cell is left, so the Enter is part of the
        // entry. A failed assertion ends only this helper, not the test that called it.
        ASSERT_TRUE(grid.OnClickGrid(row, col));
        grid.OnUpdateEdit(CString::FromUtf8(text));
        grid.PreTranslateKey(CellKey::Enter);
    }
    // Writes the cells directly, so nothing is completed and nothing counts as a user's change.
    // That allows rows that typing would have corrected, such as a count that does not fit its
    // devices.
    static void Row(CCellGrid& grid, int row, const char* first, const char* last, const char* count,
                    const char* comment = "")
    {
        grid.SetTextMatrix(row, CDeviceInitValEdit::ColFirst, first);
        grid.SetTextMatrix(row, CDeviceInitValEdit::ColLast, last);
        grid.SetTextMatrix(row, CDeviceInitValEdit::ColCount, count);
        grid.SetTextMatrix(row, CDeviceInitValEdit::ColComment, CString::FromUtf8(comment));
    }
    CString InitValFile() { return project.GetDeviceInitValFilePath(); }
    long Listed() { return Listed(project); }
    // Counts the entries instead of looking for one, so that a file listed twice is noticed.
    static long Listed(const CProjectContainer& of)
    {
        return std::count(of.m_ProjFiles.begin(), of.m_ProjFiles.end(), kr::initval::kFileEntry);
    }
    // The two ranges over block 1, the first typed with a leading zero.
    void TwoRanges(CDeviceInitValEdit& edit)
    {
        // D98 to D112 are 112 - 98 + 1 = 15 devices; W is numbered in hexadecimal, so W10 to W1F
        // are 16. Row 2 stays blank, which shows how gaps in the table are treated.
        Row(edit.Grid(), 1, "D098", "D112", "15", "配方");
        Row(edit.Grid(), 3, "W10", "W1F", "16");
        // The block is chosen by its name, as in the window; Apply has to find it again in the
        // project.
        edit.m_MemoryText = project.m_DeviceMemory[0].MemoryName;
    }
    // What the file holds for TwoRanges, with D100 as given.
    static std::string TwoRangesFile(int d100 = 1)
    {
        // After the leading number comes the count of ranges, then for each range a device number
        // (0 for D, 1 for W), the first device in 10 bytes, the count, and one word per device.
        // D98 is written without its leading zero. D100 is the third word of the first range and
        // D110 the thirteenth; W1E is the fifteenth of the second.
        return Le32(1000) + Le32(2) +                                                                            //
            Le32(0) + Field("D98") + Le32(15) + LeWords({0, 0, d100, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0xBEEF, 0, 0}) + //
            Le32(1) + Field("W10") + Le32(16) + LeWords({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0});
    }
    // Queues the answers in the order the boxes appear: a first Apply needs only the OK of its
    // report, while one that replaces a file is asked for a Yes before it.
    bool Apply(CDeviceInitValEdit& edit, std::initializer_list<int> answers)
    {
        for (int answer : answers)
            m_box.Expect(answer);
        return edit.OnApply();
    }
};

// The last device is first + count - 1: D100 with 50 gives D149, and W10 with 16 gives W1f, since
// W counts in hexadecimal. With both devices given, the count follows instead, 149 - 100 + 1 = 50,
// and is emptied when the last lies below the first. Clearing only the first device changes
// nothing else; clearing the last as well empties the count.
TEST_F(DeviceInitValEditTest, RowsAreCompletedFromTheColumnJustLeft)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, const char*>> typed; // column, text
        const char* last;
        const char* count;
    } cases[] = {
        {"first and count", {{1, "D100"}, {3, "50"}}, "D149", "50"},
        {"hexadecimal numbering", {{1, "w10"}, {3, "16"}}, "W1f", "16"},
        {"count first, then W20", {{3, "16"}, {1, "W20"}}, "W2f", "16"},
        {"count first, then D20", {{3, "16"}, {1, "D20"}}, "D35", "16"},
        {"first and last", {{1, "D100"}, {2, "D149"}}, "D149", "50"},
        {"last below first", {{1, "D149"}, {2, "D100"}}, "D100", ""},
        {"a first that does not parse", {{3, "4"}, {1, "Q1"}}, "", "4"},
        {"both devices cleared", {{1, "D100"}, {3, "8"}, {1, ""}, {2, ""}}, "", ""},
        {"the first cleared", {{1, "D100"}, {3, "8"}, {1, ""}}, "D107", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto edit = Open();
        // The order of the entries is part of the case: the same cells filled the other way round
        // are completed by a different rule.
        for (const auto& [col, text] : c.typed)
            Type(edit->Grid(), 5, col, text);
        EXPECT_EQ(edit->Grid().GetTextMatrix(5, 2).ToUtf8(), c.last);
        EXPECT_EQ(edit->Grid().GetTextMatrix(5, 3).ToUtf8(), c.count);
    }
}

// Most refusals are set up so that only one thing is wrong: D7990 to D8000 has the right count of
// 11, so only the device past the table can be the reason. A range may hold 8000 devices, which
// SD0 to SD7999 reaches exactly. Overlaps are looked for within one kind of device and reported on
// the later row, whichever of the two ranges starts first.
TEST_F(DeviceInitValEditTest, TheTableIsCheckedRowByRow)
{
    struct Range {
        const char* first;
        const char* last;
        const char* count;
        const char* comment;
    };
    const struct {
        const char* what;
        std::vector<Range> rows;
        UINT message; // 0: passes
        int row;
        int col;
    } cases[] = {
        {"a comment only", {{"", "", "", "说明"}}, IDS_INITVAL_BAD_RANGE, 1, 1},
        {"no last device", {{"D0", "", "1", ""}}, IDS_INITVAL_BAD_RANGE, 1, 2},
        {"no count", {{"D0", "D0", "", ""}}, IDS_INITVAL_BAD_RANGE, 1, 3},
        {"a first that does not parse", {{"Q0", "D1", "2", ""}}, IDS_DEVICE_BAD, 1, 1},
        {"an indexed first", {{"D0Z1", "D1", "2", ""}}, IDS_DEVICE_BAD, 1, 1},
        {"past the device table", {{"D7990", "D8000", "11", ""}}, IDS_DEVICE_BAD, 1, 2},
        {"last below first", {{"D149", "D100", "50", ""}}, IDS_DEVICE_BAD, 1, 2},
        {"another device name", {{"D0", "R1", "2", ""}}, IDS_DEVICE_BAD, 1, 2},
        {"bit devices", {{"M10", "M10", "1", ""}}, IDS_DEVICE_BIT, 1, 1},
        {"double words", {{"LCV0", "LCV1", "2", ""}}, IDS_DEVICE_DWORD, 1, 1},
        {"32-bit counters", {{"LC0", "LC1", "2", ""}}, IDS_DEVICE_32BIT, 1, 1},
        {"index registers", {{"Z0", "Z1", "2", ""}}, IDS_DEVICE_BAD, 1, 1},
        {"a count with a letter", {{"D0", "D9", "1a", ""}}, IDS_INITVAL_BAD_RANGE, 1, 3},
        {"a count that differs", {{"D0", "D9", "9", ""}}, IDS_INITVAL_BAD_RANGE, 1, 3},
        {"8001 devices", {{"SD0", "SD8000", "8001", ""}}, IDS_INITVAL_TOO_MANY, 1, 3},
        {"8000 devices, timers, counters",
         {{"SD0", "SD7999", "8000", ""}, {"T0", "T9", "10", ""}, {"C0", "C0", "1", ""}},
         0,
         -1,
         -1},
        {"overlap", {{"D100", "D199", "100", ""}, {"D150", "D160", "11", ""}}, IDS_INITVAL_OVERLAP, 2, 1},
        {"overlap, the other way",
         {{"D150", "D160", "11", ""}, {"D100", "D199", "100", ""}},
         IDS_INITVAL_OVERLAP,
         2,
         1},
        {"the same numbers of two kinds", {{"D100", "D101", "2", ""}, {"R100", "R101", "2", ""}}, 0, -1, -1},
        // Ranges that share their end device overlap; ranges that meet do not.
        {"one device shared", {{"D100", "D199", "100", ""}, {"D199", "D210", "12", ""}}, IDS_INITVAL_OVERLAP, 2, 1},
        {"one device shared, the other way",
         {{"D199", "D210", "12", ""}, {"D100", "D199", "100", ""}},
         IDS_INITVAL_OVERLAP,
         2,
         1},
        {"adjacent", {{"D100", "D199", "100", ""}, {"D200", "D210", "11", ""}}, 0, -1, -1},
        {"adjacent, the other way", {{"D200", "D210", "11", ""}, {"D100", "D199", "100", ""}}, 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto edit = Open();
        // A blank row between them is passed over.
        for (size_t i = 0; i < c.rows.size(); ++i)
            Row(edit->Grid(), static_cast<int>(2 * i + 1), c.rows[i].first, c.rows[i].last, c.rows[i].count,
                c.rows[i].comment);
        // Check only returns its finding; Commit is what shows it to the user, as the next test
        // does.
        const CDeviceInitValEdit::Refusal refusal = edit->Check();
        EXPECT_EQ(refusal.message, c.message);
        if (c.message) {
            // Rows are numbered within the case, but stand on every second line of the grid: 1 is
            // grid row 1 and 2 is grid row 3. A passing table has no position to compare.
            EXPECT_EQ(refusal.row, 2 * c.row - 1);
            EXPECT_EQ(refusal.col, c.col);
        }
    }
}

TEST_F(DeviceInitValEditTest, ARefusedOkNamesAndShowsTheRow)
{
    auto edit = Open();
    Row(edit->Grid(), 1, "D0", "D7", "8");
    // A count and a comment without devices make the row used, so it is refused instead of being
    // passed over like the blank rows 2 to 39.
    Row(edit->Grid(), 40, "", "", "8", "配方");
    m_box.Expect(IDOK);
    EXPECT_FALSE(edit->Commit());
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_INITVAL_BAD_RANGE));
    EXPECT_EQ(m_box.Last().text, "第40行：软元件初始值范围输入不正确。");
    // The cursor moves to the missing first device, and the grid scrolls so that row 40 lies
    // between the top row and the last visible one.
    EXPECT_EQ(edit->Grid().GetRow(), 40);
    EXPECT_EQ(edit->Grid().GetCol(), CDeviceInitValEdit::ColFirst);
    EXPECT_LE(edit->Grid().GetTopRow(), 40);
    EXPECT_GT(edit->Grid().GetTopRow() + CDeviceInitValEdit::kVisibleRows, 40);
}

TEST_F(DeviceInitValEditTest, ApplyWritesTheValuesOfTheBlock)
{
    auto edit = Open();
    EXPECT_EQ(edit->GetAppliedName(), CString::FromUtf8("未设置"));
    // Only the two blocks that exist are offered, including the empty one.
    EXPECT_EQ(edit->GetMemoryNames().GetSize(), 2);
    TwoRanges(*edit);
    // No file exists yet, so the only box is the report of success.
    ASSERT_TRUE(Apply(*edit, {IDOK}));
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_INITVAL_WRITTEN));
    EXPECT_EQ(m_box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(krtest::ReadFileBytes(InitValFile()), TwoRangesFile());
    EXPECT_EQ(Listed(), 1);
    EXPECT_EQ(project.m_InitValApply, 1);
    EXPECT_EQ(edit->GetAppliedName(), CString::FromUtf8("初始值1"));
    const DeviceInitValInfo& set = project.m_DeviceInitVal;
    EXPECT_EQ(set.CurSelMemoryNo, 1);
    ASSERT_EQ(set.Ranges.size(), 2u);
    EXPECT_EQ(set.RangeDataNum, 2);
    // The number kept with a range is its grid row less one, so row 3 gives 2. It records where
    // the range stood, so blank rows between ranges survive.
    EXPECT_EQ(set.Ranges[1], (DeviceData{2, "", "W10", "W1F", 16}));
    EXPECT_EQ(set.Ranges[0].RangeDataCmt, CString::FromUtf8("配方"));

    // Again, after the question: the file replaced, listed once.
    project.m_DeviceMemory[0].Items[0].Data[0].Values[0] = 9;
    m_box.Clear();
    ASSERT_TRUE(Apply(*edit, {IDYES, IDOK}));
    // Two boxes appear, the question and then the report, so the question is the first of them.
    EXPECT_EQ(m_box.All()[0].stringId, static_cast<UINT>(IDS_INITVAL_UPDATE_QUESTION));
    EXPECT_EQ(krtest::ReadFileBytes(InitValFile()), TwoRangesFile(9));
    EXPECT_EQ(Listed(), 1);
    // No to the question leaves the file.
    project.m_DeviceMemory[0].Items[0].Data[0].Values[0] = 1;
    EXPECT_FALSE(Apply(*edit, {IDNO}));
    EXPECT_EQ(krtest::ReadFileBytes(InitValFile()), TwoRangesFile(9));

    // Reset takes the file and its entry away.
    edit->OnReset();
    EXPECT_FALSE(kr::PathExists(InitValFile()));
    EXPECT_EQ(Listed(), 0);
    EXPECT_EQ(project.m_InitValApply, 0);
    EXPECT_EQ(edit->GetAppliedName(), CString::FromUtf8("未设置"));
}

TEST_F(DeviceInitValEditTest, ApplyThatCannotWriteChangesNothing)
{
    // Each of these is found before anything is written, so the file, the list, the flag and the
    // stored ranges must all stay as they were.
    const struct {
        const char* what;
        const char* memory;
        bool ranges;
        UINT message;
    } refused[] = {
        {"no memory block chosen", "", true, IDS_INITVAL_NO_MEMORY},
        {"a block that is gone", "存储器9", true, IDS_INITVAL_MEMORY_NOT_FOUND},
        {"no range", "存储器1", false, IDS_INITVAL_NO_RANGE},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        auto edit = Open();
        if (r.ranges)
            TwoRanges(*edit);
        edit->m_MemoryText = CString::FromUtf8(r.memory);
        m_box.Clear();
        // The queued OK answers the refusal itself.
        EXPECT_FALSE(Apply(*edit, {IDOK}));
        EXPECT_EQ(m_box.Last().stringId, r.message);
        EXPECT_EQ(m_box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        EXPECT_FALSE(kr::PathExists(InitValFile()));
        EXPECT_EQ(Listed(), 0);
        EXPECT_EQ(project.m_InitValApply, 0);
        EXPECT_TRUE(project.m_DeviceInitVal.Ranges.empty());
    }

    // A write that fails is never reported as applied, nor listed, and
    // leaves the records and the files as they were.
    auto edit = Open();
    TwoRanges(*edit);
    // Under a limit of 16 bytes the file, 106 bytes for the two ranges, cannot be completed. The
    // result is 7 only if Apply failed with the right message and left the set, the file list, the
    // flag and the shown name unchanged; any difference gives 1.
    const auto failedApply = [&](std::initializer_list<int> answers) {
        return krtest::RunWithFileSizeLimit(16, [&] {
            // Copies taken just before the attempt, since the same lambda runs once before and
            // once after a successful Apply.
            const DeviceInitValInfo set = project.m_DeviceInitVal;
            const std::vector<_projfile> files = project.m_ProjFiles;
            const int applied = project.m_InitValApply;
            const CString appliedName = edit->GetAppliedName();
            m_box.Clear();
            const bool ok = Apply(*edit, answers);
            return !ok && m_box.Last().stringId == IDS_INITVAL_FILE_FAILED && project.m_DeviceInitVal == set &&
                    project.m_ProjFiles == files && project.m_InitValApply == applied &&
                    edit->GetAppliedName() == appliedName
                ? 7
                : 1;
        });
    };
    EXPECT_EQ(failedApply({IDOK}), 7);
    EXPECT_FALSE(kr::PathExists(InitValFile()));

    // And after a good one, a failing one leaves its file.
    ASSERT_TRUE(Apply(*edit, {IDOK}));
    // A third range makes the new content differ from the file on disk, so a failed write that
    // still replaced it would show.
    Row(edit->Grid(), 5, "D0", "D9", "10");
    // A file exists now, so the question has to be answered before the write is tried.
    EXPECT_EQ(failedApply({IDYES, IDOK}), 7);
    EXPECT_EQ(krtest::ReadFileBytes(InitValFile()), TwoRangesFile());
    // The dot at the end of the name matters: it matches a file with a further suffix but not the
    // applied file itself, which must remain.
    for (const kr::DirEntry& e : kr::ListDirectory(host.GetProjectDataPath()))
        EXPECT_EQ(e.name.Find("DeviceInitVal.iv."), -1) << "no temporary file left: " << e.name.ToUtf8();
}

TEST_F(DeviceInitValEditTest, OkStoresTheTableAndCancelNothing)
{
    {
        // Not applied: OK asks, since the controller will not get the table.
        auto edit = Open();
        TwoRanges(*edit);
        // Typed rather than set, because only a user's entry counts as a change, and without one
        // Cancel would not ask. Completion fills in D501.
        Type(edit->Grid(), 5, 1, "D500");
        Type(edit->Grid(), 5, 3, "2");
        // No keeps the window open, so the same window can go on to the OK below with its table
        // intact.
        m_box.Expect(IDNO);
        EXPECT_FALSE(edit->OnCancel());
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_SETTINGS_CANCEL_QUESTION));
        EXPECT_TRUE(project.m_DeviceInitVal.Ranges.empty());
        m_box.Expect(IDNO);
        EXPECT_FALSE(edit->Commit());
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_INITVAL_CLOSE_QUESTION));
        EXPECT_TRUE(project.m_DeviceInitVal.Ranges.empty());
        m_box.Expect(IDYES);
        EXPECT_TRUE(edit->Commit());
        EXPECT_EQ(project.m_DeviceInitVal.Ranges.size(), 3u);
        // Grid row 5 is stored with the number 4, and the last device is the one that completion
        // wrote.
        EXPECT_EQ(project.m_DeviceInitVal.Ranges[2], (DeviceData{4, "", "D500", "D501", 2}));
        EXPECT_FALSE(kr::PathExists(InitValFile())) << "OK writes no file";
    }
    {
        // A refused row keeps the window open with the cursor on it.
        auto edit = Open();
        // Row 7 is free: the window was opened with the three ranges just stored in rows 1, 3 and
        // 5.
        Row(edit->Grid(), 7, "M0", "M0", "1");
        m_box.Clear();
        m_box.Expect(IDOK);
        EXPECT_FALSE(edit->Commit());
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_DEVICE_BIT));
        EXPECT_EQ(edit->Grid().GetRow(), 7);
        EXPECT_EQ(edit->Grid().GetCol(), 1);
        // The cell is already open for typing, so the user can correct it at once.
        EXPECT_TRUE(edit->Grid().IsTyping());
        // Cancel asks only when something changed; a program's text is no change.
        EXPECT_TRUE(edit->OnCancel());
    }
    {
        // Applied: the table must stay one the save can write.
        auto edit = Open();
        // Neither the table nor the block is filled in here: both come from the OK in the first
        // part. It wrote no file, so there is no question about replacing one.
        ASSERT_TRUE(Apply(*edit, {IDOK}));
        // Takes away what Apply relied on. OK must refuse this, or the next save would have no
        // block to read the values from.
        edit->m_MemoryText.Empty();
        m_box.Clear();
        m_box.Expect(IDOK);
        EXPECT_FALSE(edit->Commit());
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_INITVAL_NO_MEMORY));
    }
}

// The controller gets the values the project shows: the file follows the
// set and its memory block at every save, and goes with the set.
TEST_F(DeviceInitValEditTest, TheSaveWritesTheFileAgainFromTheSetAndItsBlock)
{
    auto edit = Open();
    TwoRanges(*edit);
    ASSERT_TRUE(Apply(*edit, {IDOK}));
    ASSERT_TRUE(edit->Commit());

    // A value of the block and a range change after Apply.
    project.m_DeviceMemory[0].Items[0].Data[0].Values[0] = 0x1234;
    // Changed in the project itself, with no window involved, so the new file can only come from
    // the save. W1E to W1F now begins at the one W value the block holds and gives 7 and 0.
    project.m_DeviceInitVal.Ranges[1] = {2, "", "W1E", "W1F", 2};
    ASSERT_EQ(host.SaveProjXmlFile(), 1);
    EXPECT_EQ(krtest::ReadFileBytes(InitValFile()),
              Le32(1000) + Le32(2) + Le32(0) + Field("D98") + Le32(15) +
                  LeWords({0, 0, 0x1234, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0xBEEF, 0, 0}) + Le32(1) + Field("W1E") + Le32(2) +
                  LeWords({7, 0}));
    EXPECT_EQ(Listed(), 1);
    // Saving a second time must find the existing entry and not add another.
    ASSERT_EQ(host.SaveProjXmlFile(), 1);
    EXPECT_EQ(Listed(), 1);
    // The download takes its list from the saved project file: one entry.
    const std::string projectFile =
        krtest::UnpackedText(host.GetProjectDataPath() + CProjectContainer::kProjectExtension);
    size_t entries = 0;
    for (size_t at = projectFile.find("<Name>DeviceInitVal</Name>"); at != std::string::npos;
         at = projectFile.find("<Name>DeviceInitVal</Name>", at + 1))
        ++entries;
    EXPECT_EQ(entries, 1u);

    // Opened again by a program started anew, once this one closed the
    // project: still applied, listed once, the same file written.
    ASSERT_EQ(project.SaveMemoryToFile(), 0);
    ASSERT_EQ(host.SaveProjXmlFile(), 1);
    const std::string written = krtest::ReadFileBytes(InitValFile());
    const CString archive = kr::JoinPath(m_location, "Demo.qvdf2");
    project.DeleteWorkFolder();
    krtest::FakeProjectHost again;
    CProjectContainer& reopened = again.project;
    // A new host starts as not applied, so the 1 after opening must come from the archive.
    EXPECT_EQ(reopened.m_InitValApply, 0);
    ASSERT_EQ(reopened.OnFileOpenProject(archive), 1);
    EXPECT_EQ(reopened.m_InitValApply, 1);
    EXPECT_EQ(Listed(reopened), 1);
    ASSERT_EQ(again.SaveProjXmlFile(), 1);
    EXPECT_EQ(krtest::ReadFileBytes(reopened.GetDeviceInitValFilePath()), written);

    // The block gone: the set cannot be written, so nothing is sent.
    reopened.m_DeviceMemory[0] = DeviceMemoryInfo();
    m_box.Expect(IDOK);
    // The save itself succeeds; it only withdraws the initial values, removing the flag, the entry
    // and the file together so that no outdated values stay behind.
    ASSERT_EQ(again.SaveProjXmlFile(), 1);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_INITVAL_WITHDRAWN));
    EXPECT_EQ(reopened.m_InitValApply, 0);
    EXPECT_EQ(Listed(reopened), 0);
    EXPECT_FALSE(kr::PathExists(reopened.GetDeviceInitValFilePath()));
}

TEST_F(DeviceInitValEditTest, DeletingTheSetTakesItsFileAway)
{
    auto edit = Open();
    TwoRanges(*edit);
    ASSERT_TRUE(Apply(*edit, {IDOK}));
    ASSERT_TRUE(edit->Commit());
    CParameterViewTree& tree = host.parameterTree;
    tree.InitParameterView();
    HTREEITEM node = tree.FindNode(LoadResString(IDS_PARA_INITVAL_LIST), project.m_DeviceInitVal.InitValName);
    ASSERT_NE(node, nullptr);
    // The delete command works on the selected node, so the set has to be selected first.
    tree.SelectItem(node);
    m_box.Expect(IDYES);
    ASSERT_TRUE(tree.OnCommand(ID_PARA_INITVAL_DELETE));
    EXPECT_EQ(project.m_InitValApply, 0);
    EXPECT_EQ(Listed(), 0);
    EXPECT_FALSE(kr::PathExists(InitValFile()));
    // The set is back to its default as a whole, name and number included, not just without its
    // ranges.
    EXPECT_EQ(project.m_DeviceInitVal, DeviceInitValInfo());
    ASSERT_EQ(host.SaveProjXmlFile(), 1);
    // The two boxes are the report of Apply and the question before deleting; the save adds none.
    EXPECT_EQ(m_box.Count(), 2u) << "nothing left for the save to withdraw";
}

} // namespace

} // namespace device_init_val_edit_test
