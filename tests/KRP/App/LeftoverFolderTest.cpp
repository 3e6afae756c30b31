// A work folder left by a run whose save could not replace the archive and
// which was then stopped from outside: the next open of the archive offers
// to recover it, to delete it for the archive as last saved, or to leave
// both. The run is a program of its own (the test program started again),
// stopped by a real stop request; each answer is then walked through the
// program's main window, the archive's bytes and the folder's files read at
// each step.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QListWidget>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Interface/ModbusMap.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Project/ProjectResource.h"
#include "KRP/Project/WorkFolderLock.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/VariableView.h"
#include "KRP/Zip/ZipImplement.h"
#include "LadderText.h"
#include "ProjectFixture.h"
#include "qt/QtCellGrid.h"
#include "RoleProcess.h"

namespace leftover_folder_test {

namespace {

constexpr const char* kRole = "leftover";
// The run that loses a file of its archive instead.
constexpr const char* kLostRole = "leftover-lost";
// Where the run makes its project: the test's own projects' folder.
constexpr const char* kFolderVariable = "KR_LEFTOVER_FOLDER";

using Files = std::map<std::string, std::string>;

class LeftoverFolderTest : public krtest::ProjectTest {
protected:
    static bool InRun(const char* role = kRole) { return krtest::ProcessRole() == role; }

    CString Archive() const { return kr::JoinPath(m_location, "p1.qvdf2"); }
    CString WorkRoot() const { return kr::JoinPath(m_location, "~$p1"); }
    CString TablePath() { return kr::JoinPath(app.GetProjectDataPath(), CString("T1") + CVariableDoc::kExtension); }
    bool Run(UINT id) { return app.GetMainFrame()->RouteCommand(id); }
    void Open(const CString& path)
    {
        m_pickers.Answer(path);
        EXPECT_TRUE(Run(ID_FILE_OPEN));
    }
    std::vector<UINT> Shown() const
    {
        std::vector<UINT> ids;
        for (const auto& box : m_box.All())
            ids.push_back(box.stringId);
        return ids;
    }
    static bool Names(const krtest::ScriptedMessageBox::Shown& box, const CString& what)
    {
        return box.text.find(what.ToUtf8()) != std::string::npos;
    }
    // Every file below the folder by its path, but the lock file, which an
    // instance that takes the folder writes its process id into.
    static Files FolderFiles(const CString& folder, const std::string& prefix = "")
    {
        Files files;
        for (const kr::DirEntry& e : kr::ListDirectory(folder)) {
            const CString full = kr::JoinPath(folder, e.name);
            if (e.isDirectory)
                files.merge(FolderFiles(full, prefix + e.name.ToUtf8() + "/"));
            else if (!(prefix.empty() && e.name == CWorkFolderLock::kFileName))
                files[prefix + e.name.ToUtf8()] = krtest::ReadFileBytes(full);
        }
        return files;
    }
    // The main window closed, as Quit and its close button close it;
    // whether it closed.
    bool Quit()
    {
        app.GetMainFrame()->show();
        return app.GetMainFrame()->close();
    }
    // The caption and the Save button as the main window shows them.
    std::string Caption() { return app.GetMainFrame()->windowTitle().toStdString(); }
    std::string SaveButton()
    {
        app.GetMainFrame()->UpdateCommandUI();
        return app.GetMainFrame()->GetRibbonBar()->FindCommand(ID_FILE_SAVE)->text().toStdString();
    }
    // Whether the program of the open project starts with the rung the run
    // added.
    static bool HasTheRunsRung(CKRMXMainApp& owner)
    {
        CKRMXMainDoc* doc = owner.FindProgramDocument(kr::JoinPath(owner.GetProjectDataPath(), "Main.tld"));
        EXPECT_NE(doc, nullptr);
        if (!doc || doc->GetContactMemZoneSize() == 0)
            return false;
        const std::string rung = krtest::RowText(doc->GetContactMemZone(0));
        return rung.find("X7") != std::string::npos && rung.find("Y7") != std::string::npos;
    }

    static CString Comment(CKRMXMainApp& owner) { return AsEditorObject(owner.m_pCoupler)->GetComment("X7", 1); }

    // The run, in the program started for it: "p1" made through File > New,
    // then a program, a table and a parameter changed and saved while the
    // archive could not be replaced, a device comment entered after that,
    // and the program stopped from outside.
    void LeaveFolder()
    {
        const CString folder = CString::FromUtf8(std::getenv(kFolderVariable));
        krtest::NewProjectThroughTheMenu(app, folder, "p1", "LQ60E", {{"Main", "1", 1}});
        ASSERT_EQ(app.m_ProjectOpen, 1);
        ASSERT_TRUE(krtest::SendToStarter('a'));
        CKRMXMainDoc* main = app.FindProgramDocument(ProgramFile("Main"));
        ASSERT_NE(main, nullptr);
        main->InsertStatement(0, krtest::MakeRow("[X7] ~ (Y7)", main->GetColumns()));
        main->SetModifiedFlag(1);
        app.SetCurVariName("T1");
        app.OpenVariable(TablePath());
        CVariableDoc* table = app.GetVariableTemplate().FindDocument(TablePath());
        ASSERT_NE(table, nullptr);
        CCellGrid& grid = dynamic_cast<CVariableView*>(table->GetFirstView())->Grid();
        const std::pair<int, const char*> cells[] = {
            {CVariableView::ColClass, "VAR"}, {CVariableView::ColName, "SPEED"}, {CVariableView::ColType, "WORD"}};
        for (const auto& [column, text] : cells) {
            ASSERT_TRUE(grid.OnClickGrid(1, column));
            grid.OnUpdateEdit(text);
            grid.PreTranslateKey(CellKey::Enter);
        }
        app.m_PlcDev.Ethernet.IpAddr = "192.168.9.9";
        ASSERT_EQ(::chmod(kr::ToOsPath(app.GetArchivePath()).c_str(), 0444), 0);
        m_box.Expect(IDOK);
        ASSERT_TRUE(Run(ID_FILE_SAVE));
        ASSERT_EQ(Shown(), std::vector<UINT>{IDS_PROJECT_SAVE_FAILED});
        AsEditorObject(app.m_pCoupler)->SetComment("X7", "start", 1);
        // Stopped as a kill or the end of the session stops it.
        app.EndOnStopRequests();
        ::raise(SIGTERM);
        for (;;)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // The other run: "p1" made through File > New and saved with a Modbus
    // map of the user's, whose file someone then deletes from the work
    // folder, and the program stopped from outside.
    void LoseAFile()
    {
        const CString folder = CString::FromUtf8(std::getenv(kFolderVariable));
        krtest::NewProjectThroughTheMenu(app, folder, "p1", "LQ60E", {{"Main", "1", 1}});
        ASSERT_EQ(app.m_ProjectOpen, 1);
        app.m_EthernetMap.Row[MdbRegiHolding][4] = {"R0", "12288", "1024"};
        ASSERT_TRUE(Run(ID_FILE_SAVE));
        ASSERT_EQ(m_box.Count(), 0u);
        ASSERT_TRUE(kr::RemoveFile(kr::JoinPath(app.GetProjectDataPath(), "Modbus.prot")));
        app.EndOnStopRequests();
        ::raise(SIGTERM);
        for (;;)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // A file of an archive, by its path below the work root.
    static std::string Archived(const CString& archive, const char* relative)
    {
        krtest::TempDir unpacked;
        CZipImplement zip;
        CString from = archive, into = unpacked.File("x"), name;
        EXPECT_EQ(zip.Zip_UnPackFiles(from, into, name), 1);
        return krtest::ReadFileBytes(kr::JoinPath(into, relative));
    }

    // The lines of the output pane, each after its time.
    std::vector<std::string> Output()
    {
        std::vector<std::string> lines;
        QListWidget* list = app.GetMainFrame()->GetOutputWnd()->GetList(0);
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }

    // The folder the run left beside p1.qvdf2; the archive's bytes, which
    // the run's first save packed and its failed one left.
    std::string MakeLeftover()
    {
        krtest::RoleProcess run(kRole, {std::string(kFolderVariable) + "=" + m_location.ToUtf8()});
        EXPECT_TRUE(run.Started());
        EXPECT_EQ(run.Receive(), 'a');
        const std::string saved = krtest::ReadFileBytes(Archive());
        EXPECT_EQ(run.Wait(), 0);
        EXPECT_FALSE(saved.empty());
        EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved) << "the failed save replaced the archive";
        EXPECT_TRUE(kr::IsFile(kr::JoinPath(WorkRoot(), "~$p1/p1/T1.vri")));
        EXPECT_FALSE(CWorkFolderLock::IsInUse(WorkRoot()));
        // Whatever kept the archive from being replaced is gone now.
        EXPECT_EQ(::chmod(kr::ToOsPath(Archive()).c_str(), 0644), 0);
        return saved;
    }
};

// Yes: the project opens from the folder as the run left it and counts as
// modified; the archive is written by Save and by nothing before it, and
// a file someone else put into the folder is named before the folder goes.
TEST_F(LeftoverFolderTest, RecoveredTheProjectOpensAsTheFolderHoldsItAndReachesTheArchiveOnlyBySave)
{
    if (InRun()) {
        LeaveFolder();
        return;
    }
    const std::string saved = MakeLeftover();
    ASSERT_FALSE(HasFailure());
    const CString note = kr::JoinPath(WorkRoot(), "notes.txt");
    krtest::WriteFileBytes(note, "mine");
    const Files left = FolderFiles(WorkRoot());

    m_box.Expect(IDYES);
    Open(Archive());
    ASSERT_EQ(Shown(), std::vector<UINT>{IDS_LEFTOVER_RECOVER});
    const auto& question = m_box.Last();
    EXPECT_EQ(question.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(question.type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON3)) << "closed unanswered, both stay";
    EXPECT_TRUE(Names(question, WorkRoot()));
    EXPECT_TRUE(Names(question, "\nnotes.txt"));

    // As the folder holds it: the program, the table, the parameter and
    // the comment entered after the last save.
    ASSERT_EQ(app.m_ProjectOpen, 1);
    EXPECT_TRUE(HasTheRunsRung(app));
    EXPECT_EQ(Comment(app), "start");
    EXPECT_EQ(app.m_VariInfo["T1"][1].VariLNAME, "SPEED");
    EXPECT_EQ(app.m_PlcDev.Ethernet.IpAddr, "192.168.9.9");
    EXPECT_TRUE(app.IsProjectModified());
    EXPECT_EQ(Caption(), "QVD Forge2  p1 *");
    EXPECT_EQ(SaveButton(), "保存 *");
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);
    EXPECT_TRUE(FolderFiles(WorkRoot()) == left) << "the recovery changed the folder";
    // The folder is this instance's now: its lock file names this process.
    EXPECT_EQ(krtest::ReadFileBytes(kr::JoinPath(WorkRoot(), CWorkFolderLock::kFileName)),
              std::to_string(::getpid()) + "\n");

    // A write of the project that is no Save (the libraries ask for one
    // before a download) keeps to the folder.
    app.GetMainFrame()->OnSaveProjectRequest();
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);
    EXPECT_TRUE(app.IsProjectModified());

    // Quitting asks; Cancel stays with the project.
    m_box.Clear();
    m_box.Expect(IDCANCEL);
    ASSERT_FALSE(Quit()) << "the window closed";
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_SAVE_RECOVERED_PROJECT});
    EXPECT_TRUE(Names(m_box.Last(), "p1"));
    EXPECT_EQ(app.m_ProjectOpen, 1);
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);

    // Save writes the archive; the project is no longer modified.
    m_box.Clear();
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(m_box.Count(), 0u);
    EXPECT_FALSE(krtest::ReadFileBytes(Archive()) == saved);
    EXPECT_FALSE(app.IsProjectModified());
    EXPECT_EQ(Caption(), "QVD Forge2  p1");
    EXPECT_EQ(SaveButton(), "保存");

    // Quitting asks nothing of the saved project; the note is named before
    // the folder would go, and kept it stays, with the folder.
    m_box.Expect(IDNO);
    EXPECT_TRUE(Quit());
    app.ExitInstance();
    m_programEnded = true;
    ASSERT_EQ(Shown(), std::vector<UINT>{IDS_WORK_FOLDER_FOREIGN_FILES});
    EXPECT_TRUE(Names(m_box.Last(), "\nnotes.txt"));
    EXPECT_EQ(krtest::ReadFileBytes(note), "mine");
    const std::string written = krtest::ReadFileBytes(Archive());

    // The archive holds what was recovered: another run opens it, the kept
    // folder deleted for it once the note was named.
    krtest::ScriptedApp again{KR_BIN_DIR};
    ASSERT_TRUE(again.InitInstance({}));
    m_box.Clear();
    m_box.Expect(IDNO);
    ASSERT_EQ(again.OpenProject(Archive()), 1);
    ASSERT_EQ(Shown(), std::vector<UINT>{IDS_LEFTOVER_RECOVER});
    EXPECT_TRUE(Names(m_box.Last(), "\nnotes.txt"));
    EXPECT_FALSE(kr::PathExists(note));
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == written);
    EXPECT_TRUE(HasTheRunsRung(again));
    EXPECT_EQ(Comment(again), "start");
    EXPECT_EQ(again.m_VariInfo["T1"][1].VariLNAME, "SPEED");
    EXPECT_EQ(again.m_PlcDev.Ethernet.IpAddr, "192.168.9.9");
    EXPECT_FALSE(again.IsProjectModified());
    again.ExitInstance();
}

// No: the folder goes, after the question named what the program did not
// put there (a copy of the archive, a copy of a program), and the project
// opens as the archive holds it.
TEST_F(LeftoverFolderTest, DeletedTheFolderGoesAfterNamingWhatIsNotTheProgramsAndTheArchiveOpensAsSaved)
{
    if (InRun()) {
        LeaveFolder();
        return;
    }
    const std::string saved = MakeLeftover();
    ASSERT_FALSE(HasFailure());
    const CString rescued = kr::JoinPath(WorkRoot(), "~$p1/p1.qvdf2");
    const CString copy = kr::JoinPath(WorkRoot(), CString::FromUtf8("~$p1/p1/Main - 副本.tld"));
    krtest::WriteFileBytes(rescued, saved);
    krtest::WriteFileBytes(copy, krtest::ReadFileBytes(kr::JoinPath(WorkRoot(), "~$p1/p1/Main.tld")));

    m_box.Expect(IDNO);
    Open(Archive());
    ASSERT_EQ(Shown(), std::vector<UINT>{IDS_LEFTOVER_RECOVER});
    EXPECT_TRUE(Names(m_box.Last(), "\n~$p1/p1.qvdf2"));
    EXPECT_TRUE(Names(m_box.Last(), CString::FromUtf8("\n~$p1/p1/Main - 副本.tld")));
    EXPECT_FALSE(Names(m_box.Last(), "p1/Main.tld")) << "a program of the project is the program's own";

    ASSERT_EQ(app.m_ProjectOpen, 1);
    EXPECT_FALSE(HasTheRunsRung(app));
    EXPECT_EQ(Comment(app), "");
    EXPECT_EQ(app.m_VariInfo.count("T1"), 0u);
    EXPECT_NE(app.m_PlcDev.Ethernet.IpAddr, "192.168.9.9");
    EXPECT_FALSE(app.IsProjectModified());
    EXPECT_EQ(Caption(), "QVD Forge2  p1");
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);
    EXPECT_FALSE(kr::PathExists(rescued));
    EXPECT_FALSE(kr::PathExists(copy));
    EXPECT_FALSE(kr::PathExists(kr::JoinPath(WorkRoot(), "~$p1/p1/T1.vri")));
    EXPECT_EQ(krtest::ReadFileBytes(kr::JoinPath(WorkRoot(), CWorkFolderLock::kFileName)),
              std::to_string(::getpid()) + "\n");

    // Given up, it asks nothing more: the folder holds only the program's.
    m_box.Clear();
    EXPECT_TRUE(Quit());
    app.ExitInstance();
    m_programEnded = true;
    EXPECT_EQ(m_box.Count(), 0u);
    EXPECT_FALSE(kr::PathExists(WorkRoot()));
}

// Cancel: nothing opens and nothing changes. Recovered afterwards and given
// up at the end, the project leaves its archive as last saved.
TEST_F(LeftoverFolderTest, LeftBothStayAndARecoveredProjectGivenUpAtTheEndLeavesTheArchive)
{
    if (InRun()) {
        LeaveFolder();
        return;
    }
    const std::string saved = MakeLeftover();
    ASSERT_FALSE(HasFailure());
    const Files left = FolderFiles(WorkRoot());
    const CString lockFile = kr::JoinPath(WorkRoot(), CWorkFolderLock::kFileName);
    const std::string lockBytes = krtest::ReadFileBytes(lockFile);
    const kr::FileStamp lock = kr::StampOf(lockFile);

    m_box.Expect(IDCANCEL);
    Open(Archive());
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_LEFTOVER_RECOVER});
    EXPECT_EQ(app.m_ProjectOpen, 0);
    EXPECT_TRUE(app.m_ProjTitle.IsEmpty());
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);
    EXPECT_TRUE(FolderFiles(WorkRoot()) == left);
    // The lock file is not written at all: its bytes, inode and times stay.
    EXPECT_EQ(krtest::ReadFileBytes(lockFile), lockBytes);
    EXPECT_EQ(kr::StampOf(lockFile), lock);
    EXPECT_FALSE(CWorkFolderLock::IsInUse(WorkRoot()));

    m_box.Clear();
    m_box.Expect(IDYES);
    Open(Archive());
    ASSERT_TRUE(app.IsProjectModified());
    m_box.Expect(IDNO);
    EXPECT_TRUE(Quit());
    app.ExitInstance();
    m_programEnded = true;
    EXPECT_EQ(Shown(), (std::vector<UINT>{IDS_LEFTOVER_RECOVER, IDS_SAVE_RECOVERED_PROJECT}));
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);
    EXPECT_FALSE(kr::PathExists(WorkRoot()));
}

// A recovered project that the end of the program never asked about (the
// main window's close asks; an end that skips it does not) is no project
// saved: its folder stays as it was, for the next open to offer again.
TEST_F(LeftoverFolderTest, ARecoveredProjectNeverAskedAboutStaysAtTheEnd)
{
    if (InRun()) {
        LeaveFolder();
        return;
    }
    const std::string saved = MakeLeftover();
    ASSERT_FALSE(HasFailure());
    m_box.Expect(IDYES);
    Open(Archive());
    ASSERT_TRUE(app.IsProjectModified());
    const Files recovered = FolderFiles(WorkRoot());
    m_box.Clear();
    app.ExitInstance();
    m_programEnded = true;
    EXPECT_EQ(m_box.Count(), 0u);
    EXPECT_FALSE(app.m_DaoDatabase.IsOpen()) << "the comment database was left open";
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);
    EXPECT_TRUE(FolderFiles(WorkRoot()) == recovered);
    EXPECT_FALSE(CWorkFolderLock::IsInUse(WorkRoot()));
}

// A folder that lost a file of its archive is kept at a stop request; the
// next open's question names the file, and the recovery takes the archive's
// copy of it, says so, and the next save packs the user's file, never one
// made from defaults.
TEST_F(LeftoverFolderTest, ALostFileIsNamedAndTheRecoveryTakesTheArchivesCopy)
{
    if (InRun(kLostRole)) {
        LoseAFile();
        return;
    }
    {
        krtest::RoleProcess run(kLostRole, {std::string(kFolderVariable) + "=" + m_location.ToUtf8()});
        ASSERT_TRUE(run.Started());
        ASSERT_EQ(run.Wait(), 0);
    }
    const char* const relative = "~$p1/p1/Modbus.prot";
    const CString lost = kr::JoinPath(WorkRoot(), relative);
    ASSERT_TRUE(kr::IsDirectory(WorkRoot())) << "the folder went with a file of its archive lost";
    EXPECT_FALSE(kr::PathExists(lost));
    EXPECT_FALSE(CWorkFolderLock::IsInUse(WorkRoot()));
    const std::string saved = krtest::ReadFileBytes(Archive());
    const std::string map = Archived(Archive(), relative);
    ASSERT_FALSE(map.empty());

    m_box.Expect(IDYES);
    Open(Archive());
    ASSERT_EQ(Shown(), std::vector<UINT>{IDS_LEFTOVER_RECOVER});
    EXPECT_TRUE(Names(m_box.Last(), CString("\n") + relative)) << m_box.Last().text;
    EXPECT_TRUE(Names(m_box.Last(), CString::FromUtf8("恢复时将从工程文件中取回")));
    ASSERT_EQ(app.m_ProjectOpen, 1);
    EXPECT_TRUE(app.IsProjectModified());
    EXPECT_EQ(app.m_EthernetMap.Row[MdbRegiHolding][4].OM, "R0");
    EXPECT_TRUE(krtest::ReadFileBytes(lost) == map);
    const std::vector<std::string> output = Output();
    EXPECT_EQ(std::count_if(output.begin(), output.end(),
                            [](const std::string& line) {
                                return line.find("工作文件夹中缺少的“~$p1/p1/Modbus.prot”已从工程文件中取回。") !=
                                    std::string::npos;
                            }),
              1);
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);

    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_FALSE(app.IsProjectModified());
    EXPECT_TRUE(Archived(Archive(), relative) == map);
}

// A recovered project given up for another (File > Open, File > New) goes
// with its folder once its question was answered No: nothing more is asked,
// and its archive stays as last saved.
TEST_F(LeftoverFolderTest, ARecoveredProjectGivenUpForAnotherGoesUnasked)
{
    if (InRun()) {
        LeaveFolder();
        return;
    }
    const std::string saved = MakeLeftover();
    ASSERT_FALSE(HasFailure());
    NewProject("q");
    const CString other = kr::JoinPath(m_location, "q.qvdf2");
    for (const UINT command : {static_cast<UINT>(ID_FILE_OPEN), static_cast<UINT>(ID_FILE_NEW)}) {
        SCOPED_TRACE(command);
        if (command == ID_FILE_NEW) {
            // A folder to recover again, as the run left it.
            ASSERT_TRUE(krtest::CopyTree(m_tmp.File("kept"), WorkRoot()));
        } else {
            ASSERT_TRUE(krtest::CopyTree(WorkRoot(), m_tmp.File("kept")));
        }
        m_box.Clear();
        m_box.Expect(IDYES);
        Open(Archive());
        ASSERT_TRUE(app.IsProjectModified());
        m_box.Expect(IDNO);
        if (command == ID_FILE_OPEN)
            Open(other);
        else
            NewProject("r");
        EXPECT_EQ(Shown(), (std::vector<UINT>{IDS_LEFTOVER_RECOVER, IDS_SAVE_RECOVERED_PROJECT}));
        EXPECT_FALSE(kr::PathExists(WorkRoot()));
        EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);
    }
}

// The loose project inside the folder is refused with a message that says
// where its work is: nothing is packed or made inside the folder, and the
// recent list does not take it.
TEST_F(LeftoverFolderTest, ALooseProjectInsideTheFolderIsRefusedAndPointsToItsArchive)
{
    if (InRun()) {
        LeaveFolder();
        return;
    }
    const std::string saved = MakeLeftover();
    ASSERT_FALSE(HasFailure());
    const Files left = FolderFiles(WorkRoot());
    const std::string lock = krtest::ReadFileBytes(kr::JoinPath(WorkRoot(), CWorkFolderLock::kFileName));

    m_box.Expect(IDOK);
    Open(kr::JoinPath(WorkRoot(), "~$p1/p1.KRProj"));
    ASSERT_EQ(Shown(), std::vector<UINT>{IDS_PROJECT_IN_WORK_FOLDER});
    EXPECT_NE(m_box.Last().text.find("“" + WorkRoot().ToUtf8() + "”"), std::string::npos);
    EXPECT_TRUE(Names(m_box.Last(), Archive()));
    EXPECT_EQ(app.m_ProjectOpen, 0);
    EXPECT_TRUE(FolderFiles(WorkRoot()) == left);
    EXPECT_EQ(krtest::ReadFileBytes(kr::JoinPath(WorkRoot(), CWorkFolderLock::kFileName)), lock);
    EXPECT_TRUE(krtest::ReadFileBytes(Archive()) == saved);
    EXPECT_TRUE(app.GetRecentFileList().empty());

    // Its archive offers what the folder holds.
    m_box.Clear();
    m_box.Expect(IDYES);
    Open(Archive());
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_LEFTOVER_RECOVER});
    EXPECT_EQ(app.m_VariInfo["T1"][1].VariLNAME, "SPEED");
}

} // namespace

} // namespace leftover_folder_test
