// The task dialog's checks across the programs of a project, and what its
// pages' values become in the project's task part.
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/PaneModels/ProgramViewTree.h"
#include "ProjectHost.h"

namespace task_edit_test {

namespace {

using Pages = std::function<void(CTaskPages&)>;

Pages Cycle(int interrupt, const char* time = "10")
{
    return [=](CTaskPages& p) {
        p.m_CntInterrupt = interrupt - CTaskPages::kFirstCycleInterrupt;
        p.m_CntCycle = time;
    };
}

// The input list starts at I0, so the number is used as the list position unchanged; -1 means that
// no input is chosen.
Pages Input(int input)
{
    return [=](CTaskPages& p) {
        p.m_EvtKind = CTaskPages::EventInput;
        p.m_EvtInput = input;
    };
}

// The list for this kind starts at I16, so OtherInterrupt(40) chooses entry 24. It also covers I28
// to I31, which lets a test ask for an interrupt that a cycle program holds.
Pages OtherInterrupt(int interrupt)
{
    return [=](CTaskPages& p) {
        p.m_EvtKind = CTaskPages::EventInterrupt;
        p.m_EvtInterrupt = interrupt - CTaskPages::kFirstEventInterrupt;
    };
}

Pages Bit(const char* name)
{
    return [=](CTaskPages& p) {
        p.m_EvtKind = CTaskPages::EventBit;
        p.m_EvtBitName = name;
    };
}

class TaskEditTest : public krtest::ProjectHostTest {
protected:
    void SetUp() override { NewProject("Demo", "LQ60E", {{"Main", "1", 1}}); }
    static void Select(CProgramListEdit& edit, const char* name)
    {
        CListCtrl& list = edit.GetListCtrl();
        // Each row's selected bit is written, not just the match, so a row selected earlier is
        // cleared. A name that is not listed leaves nothing selected.
        for (int r = 0; r < list.GetItemCount(); ++r)
            list.SetItemState(r, list.GetItemText(r, 2) == name ? UINT(LVIS_SELECTED) : 0u, LVIS_SELECTED);
    }
    // Searches the project's records, not the list being edited in the dialog, so changes made
    // there are not seen until the list is taken. The pointer goes into the vector and must not be
    // kept across a change to it.
    const TaskInfo* Task(const char* name)
    {
        for (const TaskInfo& task : project.m_TaskList)
            if (task.ProgName == name)
                return &task;
        return nullptr;
    }
    CString TaskPart() { return kr::JoinPath(host.GetProjectDataPath(), "Task.Info"); }
    // The message each answer's OK showed; 0 where it was taken.
    std::vector<UINT> AddAll(CProgramListEdit& edit, std::vector<krtest::TaskAnswer> answers)
    {
        std::vector<UINT> shown;
        for (auto& answer : answers) {
            // The count tells whether this answer brought a message; Last() alone could still be
            // the one shown for an earlier answer.
            const size_t before = m_box.Count();
            host.tasks.push_back(answer);
            edit.OnProgViewNew();
            shown.push_back(m_box.Count() > before ? m_box.Last().stringId : 0);
        }
        return shown;
    }
};

TEST_F(TaskEditTest, AnInterruptBelongsToOneProgramWhateverItsType)
{
    m_box.AllowUnscripted();
    host.programList = [&](CProgramListEdit& edit) {
        const std::vector<UINT> shown = AddAll(edit,
                                               {
                                                   {"Fast", "2", 2, Cycle(30)},
                                                   {"Other30", "3", 3, OtherInterrupt(30)},
                                                   {"Fast2", "4", 2, Cycle(30)},
                                                   {"In3", "5", 3, Input(3)},
                                                   {"In3b", "6", 3, Input(3)},
                                                   {"Bit1", "7", 3, Bit("M10")},
                                                   {"Bit2", "8", 3, Bit("m10")},
                                                   {"Other40", "9", 3, OtherInterrupt(40)},
                                               });
        const UINT used = IDS_TASK_INTERRUPT_USED;
        // Fast takes I30, so Other30 is refused although it is an event and not a cycle, and Fast2
        // as well. In3b meets In3 on I3. Bit1 and Bit2 are both taken, since naming the same bit
        // claims no interrupt.
        EXPECT_EQ(shown, (std::vector<UINT>{0, used, used, 0, used, 0, 0, 0}));

        // A program keeps its own interrupt when modified, and cannot take
        // another's.
        Select(edit, "Fast");
        // I30 is Fast's own, so the comparison has to leave out the record being modified; the new
        // time of 20 shows below that the change was stored.
        host.tasks.push_back({"Fast", "", 2, Cycle(30, "20")});
        edit.OnProgViewModi();
        Select(edit, "In3");
        // I40 belongs to Other40 by now. The refusal has to leave In3 on I3, which is checked once
        // the list has closed.
        host.tasks.push_back({"In3", "", 3, OtherInterrupt(40)});
        edit.OnProgViewModi();
        EXPECT_EQ(m_box.Last().stringId, used);
        return true;
    };
    // Runs the callback above as the user's work in the list: returning true stands for OK, and
    // false for Cancel in the tests below.
    host.RunProgramList();
    std::vector<std::string> names;
    for (const TaskInfo& task : project.m_TaskList)
        names.push_back(task.ProgName.ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"Main", "Fast", "In3", "Bit1", "Bit2", "Other40"}));
    EXPECT_EQ(Task("Fast")->CycTime, 20);
    EXPECT_EQ(Task("In3")->InterNum, 3);
    EXPECT_EQ(Task("Bit2")->EvnBitName, "M10");

    // Straight into the project the project's programs are compared.
    CProgramViewTree& tree = host.GetProgramTree();
    tree.OnContextMenu(tree.GetRootNode(3), false);
    host.tasks.push_back({"In3c", "20", 3, Input(3)});
    tree.OnCommand(ID_PROG_NEW);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_TASK_INTERRUPT_USED));
    EXPECT_EQ(Task("In3c"), nullptr);
    // The refusal has to come before anything is created, or a program file would be left behind
    // with no record for it.
    EXPECT_FALSE(kr::PathExists(ProgramFile("In3c")));
    host.tasks.push_back({"In4", "20", 3, Input(4)});
    tree.OnCommand(ID_PROG_NEW);
    ASSERT_NE(Task("In4"), nullptr);
    EXPECT_EQ(Task("In4")->InterNum, 4);
    EXPECT_EQ(Task("In4")->EventType, 0);
}

TEST_F(TaskEditTest, TheValuesReachTheTaskPartAndARefusalOrCancelLeavesItAlone)
{
    m_box.AllowUnscripted();
    host.programList = [&](CProgramListEdit& edit) {
        AddAll(edit,
               {{"Init", "2", 0,
                 [](CTaskPages& p) {
                     p.m_InitPre = "11";
                     p.m_InitAft = "12";
                 }},
                {"Fast", "3", 2,
                 [](CTaskPages& p) {
                     p.m_CntMode = 1;
                     p.m_CntCycle = "250";
                     p.m_CntInterrupt = 3;
                 }},
                {"Alarm", "4", 3, Bit("x 17")}});
        return true;
    };
    ASSERT_EQ(host.RunProgramList(), IDOK);
    ASSERT_TRUE(kr::IsFile(TaskPart()));

    // Read back as an upload reads it: the part holds what the pages held.
    ASSERT_EQ(project.InitTaskInfo(TaskPart(), 1), 1);
    // Main stands first and the three added programs follow in order, so the fixed positions below
    // depend on this size.
    ASSERT_EQ(project.m_UploadTaskList.size(), 4u);
    const TaskInfo& init = project.m_UploadTaskList[1];
    EXPECT_EQ(init.PreDelayTime, 11);
    EXPECT_EQ(init.AftDelayTime, 12);
    const TaskInfo& fast = project.m_UploadTaskList[2];
    EXPECT_EQ(fast.ExecuteMode, 1);
    EXPECT_EQ(fast.CycTime, 250);
    // Entry 3 of a list starting at I28 is I31.
    EXPECT_EQ(fast.InterNum, 31);
    const TaskInfo& alarm = project.m_UploadTaskList[3];
    EXPECT_EQ(alarm.EventType, 1);
    EXPECT_EQ(alarm.EvnBitName, "X17");
    // The number keeps the digits as written: 17, not 15, which is what octal 17 amounts to.
    EXPECT_EQ(alarm.EvnBitNameObj, 17);
    EXPECT_EQ(alarm.Extend, (std::vector<CString>{"i", "lcmt"}));
    project.m_UploadTaskList.clear();

    // Refused page values and a cancelled list leave every record and the
    // part as they were.
    const std::vector<TaskInfo> tasks = project.m_TaskList;
    const std::string part = krtest::ReadFileBytes(TaskPart());
    host.programList = [&](CProgramListEdit& edit) {
        const std::vector<TaskInfo> listed = edit.GetProgramList();
        // A device that is no bit, two bit numbers this model does not take, no input chosen, and
        // I31, which Fast already holds. Each round has to leave the whole list unchanged, not
        // just Alarm.
        for (const Pages& bad : {Bit("D100"), Bit("X400"), Bit("M7680"), Input(-1), OtherInterrupt(31)}) {
            Select(edit, "Alarm");
            host.tasks.push_back({"Alarm", "", 3, bad});
            edit.OnProgViewModi();
            EXPECT_EQ(edit.GetProgramList(), listed);
        }
        Select(edit, "Fast");
        // I29 is free, so the cycle time is the one thing wrong: 60001 is one above the limit that
        // the message has to name.
        host.tasks.push_back({"Fast", "", 2, Cycle(29, "60001")});
        edit.OnProgViewModi();
        EXPECT_NE(m_box.Last().text.find("60000"), std::string::npos) << m_box.Last().text;
        EXPECT_EQ(edit.GetProgramList(), listed);
        // Taken in the list, then the list is cancelled.
        Select(edit, "Init");
        host.tasks.push_back({"Init", "", 0, [](CTaskPages& p) { p.m_InitPre = "99"; }});
        edit.OnProgViewModi();
        // The change is in the edit's own list at this point, which proves that the cancel below
        // really has something to drop.
        EXPECT_EQ(edit.GetProgramList()[1].PreDelayTime, 99);
        return false;
    };
    EXPECT_EQ(host.RunProgramList(), IDCANCEL);
    EXPECT_EQ(project.m_TaskList, tasks);
    // Saving again after the cancel would write the 99 into the part if it had leaked into the
    // project's records.
    host.SaveProjXmlFile();
    EXPECT_EQ(krtest::ReadFileBytes(TaskPart()), part);
}

TEST_F(TaskEditTest, AModifiedProgramShowsItsStoredValuesAndAnInterruptOutsideTheListMustBeChosen)
{
    // An event on an input the model lacks (from another model's project).
    TaskInfo stray = project.m_TaskList[0];
    stray.ProgName = "Stray";
    stray.ProgID = 9;
    stray.ProgType = 3;
    stray.EventType = 0;
    stray.InterNum = 9;
    stray.CycTime = 77;
    // Put straight into the project, because the dialog offers I0 to I7 here and could not produce
    // an event on 9. The record starts as a copy of Main's, so the fields not set above keep
    // ordinary values.
    project.m_TaskList.push_back(stray);

    m_box.AllowUnscripted();
    host.programList = [&](CProgramListEdit& edit) {
        Select(edit, "Stray");
        bool seen = false;
        // This answer changes nothing on the page, so OK meets the stored values as loaded. The
        // flag proves that the page was reached; otherwise the checks inside could be skipped
        // without a failure.
        host.tasks.push_back({"Stray", "", 3, [&](CTaskPages& p) {
                                  seen = true;
                                  EXPECT_EQ(p.GetInputCount(), 8);
                                  // No choice rather than the first entry, or a plain OK would
                                  // move the program to I0 unnoticed.
                                  EXPECT_EQ(p.m_EvtInput, -1);
                                  EXPECT_EQ(p.m_EvtCycle, "77");
                              }});
        edit.OnProgViewModi();
        EXPECT_TRUE(seen);
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_TASK_NO_INTERRUPT));
        EXPECT_EQ(edit.GetProgramList()[1].InterNum, 9);
        host.tasks.push_back({"Stray", "", 3, Input(7)});
        edit.OnProgViewModi();
        EXPECT_EQ(edit.GetProgramList()[1].InterNum, 7);
        return false;
    };
    host.RunProgramList();
}

} // namespace

} // namespace task_edit_test
