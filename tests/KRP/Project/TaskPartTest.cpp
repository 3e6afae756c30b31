/*
 * Exercises the task list part of a project: SaveProg writes it, InitTaskInfo reads it back, and
 * the outcome shows in m_TaskList, m_UploadTaskList, m_MaxProgID and m_TaskInfoVer. A test either
 * saves records built by Task or hands XML to Read, which packs it into a file and loads it into
 * the fixture's shared records. Because a load appends to what those records hold, a test must set
 * or clear the lists it counts.
 */
#include "PartTestSupport.h"

namespace krtest::task_part_test {
namespace {

class TaskPartTest : public PartTest {
protected:
    // Derives several fields from id, so Task(3, ...) has ExecuteOrder 3 and ProgDataID 103, and
    // tasks with different ids cannot be mixed up unnoticed.
    static TaskInfo Task(int id, const char* name, std::vector<CString> extend)
    {
        TaskInfo t;
        t.ProgID = id;
        t.ProgName = name;
        t.ExecuteOrder = id;
        t.Priority = 2;
        t.ProgType = 3;
        t.CycTime = 10;
        t.Language = 1;
        t.ProgDataID = id + 100;
        t.PreDelayTime = 5;
        t.AftDelayTime = 6;
        t.CntCycTime = 7;
        t.ExecuteMode = 1;
        t.EventType = 0;
        t.InterNum = 12;
        t.EvnBitName = "X10";
        t.EvnBitNameObj = -1;
        t.Extend = std::move(extend);
        return t;
    }
    // A non-zero upload sends the tasks to m_UploadTaskList instead of m_TaskList; the result is 1
    // when the part was taken and 0 when it was not.
    int Read(const std::string& body, int upload = 0)
    {
        WritePackedPart(File("Task.Info"), body);
        return records.InitTaskInfo(File("Task.Info"), upload);
    }
};

TEST_F(TaskPartTest, WritesAndReadsTheTaskList)
{
    records.m_TaskInfoVer = 3;
    records.m_TaskList = {Task(3, "MAIN", {"i", "lcmt"}), Task(1, CString::FromUtf8("报警").GetString(), {"lcmt"})};
    const std::string text = RoundTrip(
        "Task.Info", [](CProjectRecords& r, CString p) { return r.SaveProg(p, 1); },
        [](CProjectRecords& r, CString p) { return r.InitTaskInfo(p, 0); });
    ExpectGolden(text, "parts/Task.Info.xml");

    TestRecords fresh(m_dir.Path());
    ASSERT_EQ(fresh.InitTaskInfo(File("Task.Info.1"), 0), 1);
    EXPECT_EQ(fresh.m_TaskList, records.m_TaskList) << "every field, in file order";
    // The version comes from the saved file, not from the 3 set on the saving side, so a list read
    // back counts as an older one at its next save.
    EXPECT_EQ(fresh.m_TaskInfoVer, 2);
    EXPECT_EQ(fresh.m_MaxProgID, 3);
}

TEST_F(TaskPartTest, OlderListsGetTheirExtensionKindsAtSave)
{
    // The border lies between 2 and 3: below 3, a save fills an empty Extend with the two kinds,
    // while a task with an entry of its own stays as it is.
    struct Case {
        int version;
        bool extended;
    } const cases[] = {{0, true}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        records.m_TaskInfoVer = c.version;
        // The save changes the tasks in memory as well as the file, so each version starts from
        // new ones.
        records.m_TaskList = {Task(1, "A", {}), Task(2, "B", {"x"})};
        ASSERT_EQ(records.SaveProg(File("Task.Info"), 1), 1);
        const std::vector<CString> none, added = {"i", "lcmt"}, kept = {"x"};
        EXPECT_EQ(records.m_TaskList[0].Extend, c.extended ? added : none) << "version " << c.version;
        EXPECT_EQ(records.m_TaskList[1].Extend, kept);
        EXPECT_EQ(UnpackedText(File("Task.Info")).find("<Type>i</Type>") != std::string::npos, c.extended);
    }
}

TEST_F(TaskPartTest, ReadingAppendsTasksAndRaisesTheHighestIdentifier)
{
    records.m_MaxProgID = 12;
    records.m_TaskList = {Task(1, "OLD", {})};
    ASSERT_EQ(
        Read("<KRP><FileVer>0003</FileVer><Program>"
             "<Task><ProgID>7</ProgID><ProgName>A</ProgName><Extend><Type>i</Type><Other>z</Other></Extend></Task>"
             "<Prog><ProgID>99</ProgID></Prog>"
             "<Task><ProgName>B</ProgName><Unknown>1</Unknown></Task>"
             "</Program></KRP>"),
        1);
    // One old task plus the two Task elements; the Prog element is skipped, and its 99 does not
    // reach m_MaxProgID either.
    ASSERT_EQ(records.m_TaskList.size(), 3u);
    EXPECT_EQ(records.m_TaskList[1].ProgName, CString("A"));
    EXPECT_EQ(records.m_TaskList[1].Extend, std::vector<CString>{"i"});
    EXPECT_EQ(records.m_TaskList[2].ProgID, 0) << "a missing field gives 0";
    EXPECT_EQ(records.m_MaxProgID, 12);
    EXPECT_EQ(records.m_TaskInfoVer, 3);

    ASSERT_EQ(Read("<KRP><Program><Task><ProgID>15</ProgID><ProgName>U</ProgName></Task></Program></KRP>", 1), 1);
    EXPECT_EQ(records.m_MaxProgID, 15);
    ASSERT_EQ(records.m_UploadTaskList.size(), 1u);
    EXPECT_EQ(records.m_TaskList.size(), 3u) << "an upload fills its own list";
    EXPECT_EQ(records.m_TaskInfoVer, 3) << "a file without FileVer keeps the version";
}

TEST_F(TaskPartTest, UploadedProgramNamesThatLeaveTheFolderMakeThePartUnusable)
{
    for (const char* name : {"../evil", "a/b", ".."}) {
        SCOPED_TRACE(name);
        records.m_UploadTaskList.clear();
        boxes.Expect(IDOK);
        EXPECT_EQ(Read("<KRP><Program><Task><ProgID>1</ProgID><ProgName>" + std::string(name) +
                           "</ProgName></Task></Program></KRP>",
                       1),
                  0);
        EXPECT_TRUE(records.m_UploadTaskList.empty());
    }
}

TEST_F(TaskPartTest, DamagedFileChangesNothing)
{
    // The first task in the damaged text is complete, with identifier 40, yet neither it nor the
    // version may reach the records.
    boxes.Expect(IDOK);
    DamagePart(File("Task.Info"),
               "<KRP><FileVer>0003</FileVer><Program><Task><ProgID>40</ProgID>"
               "<ProgName>A</ProgName></Task><Task><ProgID>41</ProgID></Task></Program></KRP>");
    EXPECT_EQ(records.InitTaskInfo(File("Task.Info"), 0), 0);
    EXPECT_EQ(boxes.Last().stringId, 59800u);
    EXPECT_TRUE(records.m_TaskList.empty());
    EXPECT_EQ(records.m_MaxProgID, 0);
    EXPECT_EQ(records.m_TaskInfoVer, 0);
    EXPECT_EQ(records.InitTaskInfo(File("missing"), 0), 0);
}

} // namespace
} // namespace krtest::task_part_test
