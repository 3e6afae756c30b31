/*
 * Saves the device memory blocks to DeviceMemory.dm, reads them back, and compares both the bytes
 * and the records. The file holds the number 1000, a block count and then the blocks, each with
 * its number, name and items, and each item with its runs of words. Le32 and Text build the same
 * layout by hand, for the expected output and for malformed input. Saving and reading return 0 on
 * success and -1 on failure, and a failure must leave the file, the file list and the blocks as
 * they were.
 */
#include "FileLimit.h"
#include "PartTestSupport.h"

namespace krtest::device_memory_file_test {
namespace {

class DeviceMemoryFileTest : public PartTest {
protected:
    CString Path() const { return File("DeviceMemory.dm"); }
    // Points into the array of `records`, so changes made through it are what the next save
    // writes. Block number n sits at index n - 1.
    DeviceMemoryInfo* blocks = records.m_DeviceMemory;
};

// Low byte first: 1000 is 0x3E8 and becomes E8 03 00 00. The cast to unsigned lets -1 come out as
// four FF bytes.
std::string Le32(int v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
    return s;
}

// One length byte and then the characters, so "M3" is 02 4D 33. This holds only for the short
// texts used here.
std::string Text(const std::string& t) { return std::string(1, static_cast<char>(t.size())) + t; }

TEST_F(DeviceMemoryFileTest, WritesTheBlocksInUse)
{
    blocks[2] = {3, "M3", 2, {{0, "D", 1, {{100, 2, {1, 0xFFFF}}}}, {1, "W", 0, {}}}};
    blocks[5] = {6, "", 0, {}}; // a block without a name is not written
    ASSERT_EQ(records.SaveMemoryToFile(), 0);
    // The block count is 1, although two blocks were filled, because the nameless one is left out.
    // The words are two bytes each, low byte first, so 1 and 0xFFFF become 01 00 FF FF.
    const std::string expected = Le32(1000) + Le32(1) + Le32(3) + Text("M3") + Le32(2) +          // block 3
        Le32(0) + Text("D") + Le32(1) +                                                           // item D, one run
        Le32(100) + Le32(2) + std::string("\x01\x00\xFF\xFF", 4) + Le32(1) + Text("W") + Le32(0); // item W, no runs
    EXPECT_EQ(ReadFileBytes(Path()), expected);
    EXPECT_EQ(records.m_ProjFiles.back(), (_projfile{"DeviceMemory", "dm", 1}));

    const size_t files = records.m_ProjFiles.size();
    ASSERT_EQ(records.SaveMemoryToFile(), 0);
    EXPECT_EQ(records.m_ProjFiles.size(), files) << "listed once, when the file is made";
}

// A write that fails leaves the file as it was and lists nothing for the
// download to send.
TEST_F(DeviceMemoryFileTest, AFailedWriteKeepsTheFileAndTheList)
{
    // The 64 words alone take 128 bytes, far beyond the limit of 16 set below, so the write cannot
    // complete.
    blocks[0] = {1, "M1", 1, {{0, "D", 1, {{0, 64, std::vector<WORD>(64, 5)}}}}};
    // Yields 7 only if the save returned -1 and the file list is unchanged, otherwise 1.
    const auto failed = [&] {
        return krtest::RunWithFileSizeLimit(16, [&] {
            const std::vector<_projfile> files = records.m_ProjFiles;
            return records.SaveMemoryToFile() == -1 && records.m_ProjFiles == files ? 7 : 1;
        });
    };
    EXPECT_EQ(failed(), 7);
    EXPECT_FALSE(kr::PathExists(Path()));
    ASSERT_EQ(records.SaveMemoryToFile(), 0);
    const std::string written = ReadFileBytes(Path());
    // Changes one word, so that a save that got through by mistake would show up as different
    // bytes.
    blocks[0].Items[0].Data[0].Values[0] = 6;
    EXPECT_EQ(failed(), 7);
    EXPECT_EQ(ReadFileBytes(Path()), written);
    // The trailing dot in the pattern lets DeviceMemory.dm itself pass and catches only names that
    // continue after it.
    for (const kr::DirEntry& e : kr::ListDirectory(m_dir.Path()))
        EXPECT_EQ(e.name.Find("DeviceMemory.dm."), -1) << "no temporary file left: " << e.name.ToUtf8();
}

TEST_F(DeviceMemoryFileTest, WhatIsWrittenIsReadBack)
{
    blocks[0] = {1, CString::FromUtf8("配方一"), 1, {{7, "D", 2, {{0, 1, {42}}, {50, 3, {1, 2, 3}}}}}};
    blocks[15] = {16, "last", 0, {}};
    ASSERT_EQ(records.SaveMemoryToFile(), 0);
    TestRecords fresh(m_dir.Path());
    // Index 4 is free in the file, so this block must be cleared by reading and not merely left
    // untouched.
    fresh.m_DeviceMemory[4] = {5, "stale", 0, {}};
    ASSERT_EQ(fresh.ReadDmFileToMemory(), 0);
    for (int i = 0; i < kDeviceMemoryBlocks; ++i)
        EXPECT_EQ(fresh.m_DeviceMemory[i], records.m_DeviceMemory[i]) << "block " << i;

    // Counts are written as the number of records that follow, so a count
    // that had drifted from its list comes back matching it.
    blocks[0].ItemCount = 5;
    // One item and two runs exist while the counts say 5 and 0; the file must get 1 and 2, or
    // reading would stop at the wrong place.
    blocks[0].Items[0].DataCount = 0;
    ASSERT_EQ(records.SaveMemoryToFile(), 0);
    ASSERT_EQ(fresh.ReadDmFileToMemory(), 0);
    EXPECT_EQ(fresh.m_DeviceMemory[0].ItemCount, 1);
    EXPECT_EQ(fresh.m_DeviceMemory[0].Items[0].Data.size(), 2u);

    // A project without blocks writes a file that reads back as all free.
    for (DeviceMemoryInfo& b : records.m_DeviceMemory)
        b = DeviceMemoryInfo();
    ASSERT_EQ(records.SaveMemoryToFile(), 0);
    EXPECT_EQ(ReadFileBytes(Path()), Le32(1000) + Le32(0));
    ASSERT_EQ(fresh.ReadDmFileToMemory(), 0);
    for (const DeviceMemoryInfo& b : fresh.m_DeviceMemory)
        EXPECT_EQ(b, DeviceMemoryInfo());
}

TEST_F(DeviceMemoryFileTest, BadFilesChangeNothing)
{
    // Ends just before the word count of its only run, so that a case can append a count of its
    // choice. Cut to 9 bytes, it has the number (4), the name (2) and three of the four bytes of
    // the item count.
    const std::string block = Le32(2) + Text("B") + Le32(1) + Le32(0) + Text("D") + Le32(1) + Le32(0);
    const std::string cases[] = {
        Le32(1000) + Le32(17),                                // more blocks than there are
        Le32(1000) + Le32(1) + Le32(0) + Text("B") + Le32(0), // block kind 0
        Le32(1000) + Le32(2) + Le32(3) + Text("A") + Le32(0) + Le32(3) + Text("A") + Le32(0), // a kind twice
        Le32(1000) + Le32(1) + block + Le32(100000000), // more words than the file holds
        Le32(1000) + Le32(1) + block + Le32(-1),
        Le32(1000) + Le32(1) + Le32(2) + Text("B") + Le32(2000000000), // more items than the file holds
        Le32(1000) + Le32(1) + block.substr(0, 9),                     // cut off
        Le32(1000),
    };
    // Has the same number as the block in several cases, so a reader that stored data before
    // checking the whole file would overwrite "keep". The repeated number 3 would land in index 2,
    // which must stay free.
    blocks[1] = {2, "keep", 0, {}};
    for (const std::string& bytes : cases) {
        WriteFileBytes(Path(), bytes);
        boxes.Clear();
        boxes.Expect(IDOK);
        EXPECT_EQ(records.ReadDmFileToMemory(), -1);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().stringId, 59800u);
        EXPECT_EQ(blocks[1].MemoryName, CString("keep"));
        EXPECT_EQ(blocks[2], DeviceMemoryInfo());
    }
    // A missing file gives the same -1 as a bad one, but without a message.
    kr::RemoveFile(Path());
    boxes.Clear();
    EXPECT_EQ(records.ReadDmFileToMemory(), -1);
    EXPECT_EQ(boxes.Count(), 0u) << "no file is no fault";
}

TEST_F(DeviceMemoryFileTest, ProjectResetFreesTheBlocksAndInitialValues)
{
    blocks[3] = {4, "x", 1, {{0, "D", 0, {}}}};
    records.m_InitValApply = 1;
    records.m_DeviceInitVal.InitValNo = 3;
    records.RemoteDevInitData();
    EXPECT_EQ(blocks[3], DeviceMemoryInfo());
    EXPECT_EQ(records.m_InitValApply, 0);
    EXPECT_EQ(records.m_DeviceInitVal, DeviceInitValInfo());
}

} // namespace
} // namespace krtest::device_memory_file_test
