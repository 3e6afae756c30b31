/*
 * Edits the program list of a project with the programs A, B and C, and checks what reaches the
 * task list, the files, the tree and the open documents. A test puts a script into
 * host.programList, which RunProgramList runs in place of the user; returning true stands for OK
 * and false for Cancel. Entries for the task dialog wait in host.tasks and have to be queued
 * before the button that opens it is pressed. Inode numbers noted at set-up tell a file that was
 * moved from one written anew under the same name.
 */
#include <sys/stat.h>

#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/PaneModels/ProgramViewTree.h"
#include "ProjectHost.h"

namespace program_list_test {

namespace {

class ProgramListTest : public krtest::ProjectHostTest {
protected:
    void SetUp() override
    {
        NewProject("Demo", "LQ60E", {{"A", "1", 1}, {"B", "2", 1}, {"C", "3", 1}});
        ASSERT_EQ(ProgramNames(), (std::vector<std::string>{"A", "B", "C"}));
        for (const char* name : {"A", "B", "C"})
            inode[name] = Inode(ProgramFile(name));
    }

    // A rename within one file system keeps the inode, so an equal number under a new name means
    // that the file itself moved. A file that cannot be found gives 0.
    static ino_t Inode(const CString& path)
    {
        struct stat st { };
        return ::stat(kr::ToOsPath(path).c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Column 2 holds the program name. The row is looked up afresh on each call because moves and
    // deletions shift the rows; -1 means that no row has the name.
    static int Row(CProgramListEdit& edit, const char* name)
    {
        CListCtrl& list = edit.GetListCtrl();
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.GetItemText(r, 2) == name)
                return r;
        return -1;
    }
    // Sets the state of every row, so that exactly one stays selected. With an unknown name Row
    // gives -1, which matches no row, and the selection ends up empty.
    static void Select(CProgramListEdit& edit, const char* name)
    {
        CListCtrl& list = edit.GetListCtrl();
        const int row = Row(edit, name);
        for (int r = 0; r < list.GetItemCount(); ++r)
            list.SetItemState(r, r == row ? UINT(LVIS_SELECTED) : 0u, LVIS_SELECTED);
    }
    // The entry for the task dialog is queued first, because OnProgViewModi works on the selected
    // row and finds the new name there.
    void Rename(CProgramListEdit& edit, const char* from, const char* to)
    {
        Select(edit, from);
        host.tasks.push_back({to, "", 1});
        edit.OnProgViewModi();
    }
    // Walks the tree kind by kind, so the names follow the order of the list only as long as the
    // programs are of one kind.
    std::vector<std::string> TreeNames()
    {
        std::vector<std::string> names;
        CProgramViewTree& tree = host.GetProgramTree();
        for (int kind = 0; kind < CProgramViewTree::kKinds; ++kind)
            for (HTREEITEM n = tree.GetChildItem(tree.GetRootNode(kind)); n; n = tree.GetNextSiblingItem(n))
                names.push_back(tree.GetItemText(n).ToUtf8());
        return names;
    }

    // A password as the program keeps it: in its file too.
    void Protect(const char* name)
    {
        CKRMXMainDoc* doc = host.FindProgramDocument(ProgramFile(name));
        ASSERT_NE(doc, nullptr);
        doc->SetPwdMd5("digest");
        ASSERT_EQ(doc->SaveProgramFile(), 1);
        // Noted again after the save, so that later comparisons start from the file as it now is.
        inode[name] = Inode(ProgramFile(name));
    }

    std::map<std::string, ino_t> inode;
};

TEST_F(ProgramListTest, RenameChainsAndSwapsMoveTheFilesThemselves)
{
    CKRMXMainDoc* docC = host.FindProgramDocument(ProgramFile("C"));
    ASSERT_NE(docC, nullptr);
    // A and B swap names by way of T, and C reaches E by way of D. T and D are names only within
    // the edit, and no file may be left under them.
    host.programList = [&](CProgramListEdit& edit) {
        Rename(edit, "A", "T");
        Rename(edit, "B", "A");
        Rename(edit, "T", "B");
        Rename(edit, "C", "D");
        Rename(edit, "D", "E");
        return true;
    };
    host.RunProgramList();
    // The rows keep their places and only the names change: the first program, once A, is now B.
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"B", "A", "E"}));
    EXPECT_EQ(TreeNames(), (std::vector<std::string>{"B", "A", "E"}));
    // The contents went along with the programs: the file now called B is the one that was A.
    EXPECT_EQ(Inode(ProgramFile("B")), inode["A"]);
    EXPECT_EQ(Inode(ProgramFile("A")), inode["B"]);
    EXPECT_EQ(Inode(ProgramFile("E")), inode["C"]);
    for (const char* gone : {"C", "D", "T"})
        EXPECT_FALSE(kr::PathExists(ProgramFile(gone))) << gone;
    // Renamed programs are open under their new names.
    EXPECT_NE(host.FindProgramDocument(ProgramFile("E")), nullptr);
    EXPECT_EQ(host.FindProgramDocument(ProgramFile("C")), nullptr);
    // No file is left over in the project's folder.
    int tld = 0;
    // Counts the program files, so a helper file with the same ending left behind by the swap
    // would make it more than three.
    for (const kr::DirEntry& e : kr::ListDirectory(host.GetProjectDataPath()))
        tld += e.name.Right(4) == ".tld" ? 1 : 0;
    EXPECT_EQ(tld, 3);
}

TEST_F(ProgramListTest, OnlyTheDocumentsOfDeletedAndRenamedProgramsClose)
{
    CKRMXMainDoc* docA = host.FindProgramDocument(ProgramFile("A"));
    CKRMXMainDoc* docC = host.FindProgramDocument(ProgramFile("C"));
    ASSERT_NE(docA, nullptr);
    ASSERT_NE(docC, nullptr);
    host.programList = [&](CProgramListEdit& edit) {
        Select(edit, "B");
        edit.OnProgViewDel();
        Rename(edit, "C", "Z");
        return true;
    };
    host.RunProgramList();
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"A", "Z"}));
    // The very same document object, so A was neither closed nor opened again while its neighbours
    // were deleted and renamed.
    EXPECT_EQ(host.FindProgramDocument(ProgramFile("A")), docA);
    EXPECT_EQ(host.FindProgramDocument(ProgramFile("B")), nullptr);
    EXPECT_FALSE(kr::PathExists(ProgramFile("B")));
    EXPECT_EQ(Inode(ProgramFile("Z")), inode["C"]);
}

TEST_F(ProgramListTest, DeletedAndAddedAgainIsANewEmptyProgram)
{
    Protect("A");
    // Marks the password as already entered; without this the delete would ask for it, as the
    // password test below shows.
    project.m_PasswordPass["A"] = 1;
    // The id, not the name, tells the old program from the new one, as both are called A.
    const int oldId = project.m_TaskList[0].ProgID;
    host.programList = [&](CProgramListEdit& edit) {
        Select(edit, "A");
        edit.OnProgViewDel();
        host.tasks.push_back({"A", "9", 3});
        edit.OnProgViewNew();
        return true;
    };
    host.RunProgramList();
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_NE(project.m_TaskList[2].ProgID, oldId);
    EXPECT_EQ(project.m_TaskList[2].ProgType, 3);
    EXPECT_TRUE(kr::IsFile(ProgramFile("A")));
    // The new program has no password of the old one.
    EXPECT_TRUE(project.m_PasswordMap["A"].IsEmpty());
    EXPECT_EQ(project.m_PasswordPass.count("A"), 0u);
    // After the delete and the addition at the end, the execution order must again run 0, 1, 2
    // without a gap.
    for (size_t p = 0; p < project.m_TaskList.size(); ++p)
        EXPECT_EQ(project.m_TaskList[p].ExecuteOrder, static_cast<int>(p));
}

TEST_F(ProgramListTest, PasswordsGuardModifyAndDeleteAndMoveWithARename)
{
    Protect("A");
    m_box.AllowUnscripted();
    // With the password not yet entered, Modify is refused outright, while Delete asks for it and
    // gives way to a cancel.
    host.programList = [&](CProgramListEdit& edit) {
        Select(edit, "A");
        edit.OnProgViewModi();
        EXPECT_EQ(m_box.Last().stringId, IDS_PROGLIST_PROTECTED);
        // Delete asks the password; a cancel keeps the program.
        edit.OnProgViewDel();
        EXPECT_EQ(host.passwordsAsked, std::vector<CString>{"digest"});
        EXPECT_EQ(Row(edit, "A"), 0);
        return false;
    };
    host.RunProgramList();
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"A", "B", "C"}));

    // With the password entered the rename takes the entry along.
    project.m_PasswordPass["A"] = 1;
    // The stored password and the note that it was entered must both move from A to Q, with
    // nothing left under A.
    host.programList = [&](CProgramListEdit& edit) {
        Rename(edit, "A", "Q");
        return true;
    };
    host.RunProgramList();
    EXPECT_EQ(project.m_PasswordMap.count("A"), 0u);
    EXPECT_EQ(project.m_PasswordMap["Q"], "digest");
    EXPECT_EQ(project.m_PasswordPass["Q"], 1);
}

TEST_F(ProgramListTest, TheTaskDialogRefusesNamesThatWouldNotNameAFileOfTheProject)
{
    // Apart from the fault under test, each row is valid. In the last one the number 9 is free, so
    // the clash comes from the name B, which is already in the list.
    const struct {
        const char* name;
        const char* number;
        int type;
        UINT message;
    } cases[] = {
        {"", "9", 1, IDS_TASK_NO_NAME},        {"../x", "9", 1, IDS_NEWPROJ_BAD_NAME},
        {"a/b", "9", 1, IDS_NEWPROJ_BAD_NAME}, {"..", "9", 1, IDS_NEWPROJ_BAD_NAME},
        {"a|b", "9", 1, IDS_NEWPROJ_BAD_NAME}, {"N", "x", 1, IDS_TASK_BAD_NUMBER},
        {"N", "9", -1, IDS_TASK_TYPE_MISSING}, {"B", "9", 1, IDS_TASK_CLASH_IN_LIST},
    };
    host.programList = [&](CProgramListEdit& edit) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A new dialog for each case, tied to the open list, so that the clash is judged
            // against the rows being edited.
            CTaskEdit task(&host, &edit);
            task.OnInitDialog();
            m_box.Expect(IDOK);
            EXPECT_FALSE(task.Commit(c.name, c.number, c.type));
            EXPECT_EQ(m_box.Last().stringId, c.message);
            // A refused entry must not add a row.
            EXPECT_EQ(edit.GetListCtrl().GetItemCount(), 3);
        }
        return true;
    };
    host.RunProgramList();
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(kr::ListDirectory(host.GetProjectDataPath(), "*.tld").size(), 3u);
}

TEST_F(ProgramListTest, AtMostFourCycleProgramsAndCancelChangesNothing)
{
    // Four constant-cycle programs take the four cycle interrupts; a fifth
    // finds none free.
    m_box.AllowUnscripted();
    // K0 to K3 take the interrupts 0 to 3. K4 asks for 4 % 4 = 0 again and is refused, which
    // leaves 3 + 4 = 7 rows.
    host.programList = [&](CProgramListEdit& edit) {
        for (int i = 0; i < 5; ++i) {
            const CString name = "K" + std::to_string(i);
            // The lambda copies i, as it runs only when the task dialog takes this entry.
            host.tasks.push_back(
                {name, std::to_string(10 + i).c_str(), 2, [i](CTaskPages& pages) { pages.m_CntInterrupt = i % 4; }});
            edit.OnProgViewNew();
        }
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_TASK_INTERRUPT_USED));
        EXPECT_EQ(edit.GetListCtrl().GetItemCount(), 7);
        return true;
    };
    host.RunProgramList();
    EXPECT_EQ(project.m_ConstantCycleCount, 4);
    EXPECT_TRUE(kr::IsFile(ProgramFile("K3")));
    EXPECT_FALSE(kr::PathExists(ProgramFile("K4")));

    // A project that came with five is refused at OK until one goes.
    TaskInfo fifth = project.m_TaskList.back();
    fifth.ProgName = "K4";
    fifth.ProgID = 99;
    fifth.InterNum = 0;
    project.m_TaskList.push_back(fifth);
    m_box.Clear();
    m_box.AllowUnscripted();
    // Presses OK without an edit, so the refusal can only come from the count of five.
    host.programList = [&](CProgramListEdit&) { return true; };
    EXPECT_EQ(host.RunProgramList(), IDCANCEL);
    EXPECT_EQ(m_box.Last().stringId, IDS_PROGLIST_TOO_MANY_CYCLE);
    // Back to four, so that the cancel test below starts from a project the list accepts.
    project.m_TaskList.pop_back();
    host.programList = nullptr;

    // Cancel after every kind of edit leaves files, documents and tree.
    host.programList = [&](CProgramListEdit& edit) {
        // A delete, a rename, an addition and a move all wait in the list when it is cancelled;
        // none of them may have touched the project.
        Select(edit, "A");
        edit.OnProgViewDel();
        Rename(edit, "B", "X");
        host.tasks.push_back({"N", "77", 1});
        edit.OnProgViewNew();
        Select(edit, "C");
        edit.OnProgViewUp();
        return false;
    };
    // Taken after K0 to K3 were added, so the comparison covers them as well as A, B and C.
    const auto names = ProgramNames();
    const auto tree = TreeNames();
    host.RunProgramList();
    EXPECT_EQ(ProgramNames(), names);
    EXPECT_EQ(TreeNames(), tree);
    // Unchanged inodes show that the files were not even moved away and back or written again.
    for (const char* name : {"A", "B", "C"})
        EXPECT_EQ(Inode(ProgramFile(name)), inode[name]) << name;
    EXPECT_FALSE(kr::PathExists(ProgramFile("N")));
    EXPECT_FALSE(kr::PathExists(ProgramFile("X")));
    EXPECT_NE(host.FindProgramDocument(ProgramFile("A")), nullptr);
}

TEST_F(ProgramListTest, MovesKeepTheirEditsAndStopAtTheEnds)
{
    // Up on the first row and Down on the last do nothing. Moving M up twice turns A, B, M into A,
    // M, B and then M, A, B; the selection follows it and column 0 is numbered again from 0.
    host.programList = [&](CProgramListEdit& edit) {
        CListCtrl& list = edit.GetListCtrl();
        Select(edit, "A");
        edit.OnProgViewUp();
        EXPECT_EQ(list.GetFirstSelectedItem(), 0);
        EXPECT_EQ(list.GetItemText(0, 2), "A");
        Rename(edit, "C", "M");
        Select(edit, "M");
        edit.OnProgViewDown();
        EXPECT_EQ(list.GetFirstSelectedItem(), 2);
        edit.OnProgViewUp();
        edit.OnProgViewUp();
        EXPECT_EQ(list.GetItemText(0, 2), "M");
        EXPECT_EQ(list.GetItemText(0, 0), "0");
        EXPECT_EQ(list.GetItemText(2, 0), "2");
        EXPECT_EQ(list.GetFirstSelectedItem(), 0);
        return true;
    };
    host.RunProgramList();
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"M", "A", "B"}));
    EXPECT_EQ(Inode(ProgramFile("M")), inode["C"]);
}

TEST_F(ProgramListTest, ANewProgramIsOfferedTheLowestFreeNumber)
{
    project.m_TaskList[1].ProgID = 7; // 1, 7, 3: 2 is free
    // Both ways of making a program must offer the same number, whether the used ones are read
    // from the project or from the open list.
    CTaskEdit inProject(&host, CTaskEdit::NewInProject, 1);
    EXPECT_EQ(inProject.GetTask().ProgID, 2);
    CProgramListEdit list(&host);
    list.OnInitDialog();
    CTaskEdit inList(&host, &list);
    EXPECT_EQ(inList.GetTask().ProgID, 2);

    // Taken by the new program, the next one is offered the next free number.
    host.tasks.push_back({"D", "2", 1});
    ASSERT_EQ(host.RunNewTask(1), IDOK);
    // With 1, 2, 3 and 7 taken, the lowest free number is 4.
    EXPECT_EQ(CTaskEdit(&host, CTaskEdit::NewInProject, 1).GetTask().ProgID, 4);
}

TEST_F(ProgramListTest, ANewProgramIsRefusedWithAWordWhileMonitoring)
{
    // An entry in m_monitorViews is what counts as monitoring. The host's address only fills the
    // place of a view and is not one, so it must never be used as a view and is removed before the
    // test ends.
    host.app.m_MultiMonitor.m_monitorViews.Add(reinterpret_cast<CView*>(&host));
    m_box.AllowUnscripted();
    host.tasks.push_back({"D", "4", 1});
    EXPECT_EQ(host.RunNewTask(1), IDCANCEL);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_PROGLIST_NEW_MONITORING));
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"A", "B", "C"}));
    host.app.m_MultiMonitor.m_monitorViews.RemoveAll();
}

TEST_F(ProgramListTest, EveryButtonButOkIsRefusedWhileMonitoring)
{
    host.app.m_MultiMonitor.m_monitorViews.Add(reinterpret_cast<CView*>(&host));
    m_box.AllowUnscripted();
    host.programList = [&](CProgramListEdit& edit) {
        Select(edit, "B");
        // Pairs a button's handler with the message it must give, so that one loop can press all
        // five.
        struct Case {
            void (CProgramListEdit::*button)();
            UINT message;
        };
        for (const Case& c : {Case{&CProgramListEdit::OnProgViewNew, IDS_PROGLIST_NEW_MONITORING},
                              Case{&CProgramListEdit::OnProgViewDel, IDS_PROGLIST_DELETE_MONITORING},
                              Case{&CProgramListEdit::OnProgViewModi, IDS_PROGLIST_CHANGE_MONITORING},
                              Case{&CProgramListEdit::OnProgViewUp, IDS_PROGLIST_CHANGE_MONITORING},
                              Case{&CProgramListEdit::OnProgViewDown, IDS_PROGLIST_CHANGE_MONITORING}}) {
            // Queued so that New and Modify would have an entry to work with if they got past the
            // refusal; cleared again after each button.
            host.tasks.push_back({"N", "50", 1});
            (edit.*c.button)();
            EXPECT_EQ(m_box.Last().stringId, c.message);
            host.tasks.clear();
        }
        EXPECT_EQ(edit.GetEntries().size(), 3u);
        // B still stands in the middle, so neither Up nor Down has moved it.
        EXPECT_EQ(Row(edit, "B"), 1);
        return false;
    };
    host.RunProgramList();
    host.app.m_MultiMonitor.m_monitorViews.RemoveAll();
}

TEST_F(ProgramListTest, AnEmptyListEmptiesTheProjectsPrograms)
{
    host.programList = [&](CProgramListEdit& edit) {
        // Each round selects by name, as the rows move up after every delete.
        for (const char* name : {"A", "B", "C"}) {
            Select(edit, name);
            edit.OnProgViewDel();
        }
        return true;
    };
    host.RunProgramList();
    EXPECT_TRUE(project.m_TaskList.empty());
    EXPECT_TRUE(TreeNames().empty());
    // The five nodes still counted belong to the tree itself, since no program is left under them.
    EXPECT_EQ(host.GetProgramTree().GetCount(), 5u);
    for (const char* name : {"A", "B", "C"})
        EXPECT_FALSE(kr::PathExists(ProgramFile(name)));
}

} // namespace

} // namespace program_list_test
