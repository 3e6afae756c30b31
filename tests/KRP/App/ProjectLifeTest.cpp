/*
 * Runs the application from start to exit on a real archive and checks what is left on disk. Each
 * test first makes the saved project in one application run, then opens it in another CKRMXMainApp
 * or in a separate process. Opening creates the work folder "~$Demo" beside the archive; a
 * successful ExitInstance saves the project and removes that folder. Inode numbers and file bytes
 * show whether the archive was replaced, and the scripted message box supplies answers and counts
 * what was shown.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QPixmap>

#include <cstdlib>

#include "AppFixture.h"
#include "FakeClock.h"
#include "FileSystem.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/App/MainApp.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Resources/AppResource.h"
#include "ProgramProcess.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "TempDir.h"

namespace project_life_test {

namespace {

// The program's life with a project: started with the project on its
// command line against the built libraries and data files, ended with the
// project saved.
class ProjectLifeTest : public krtest::AppTest {
protected:
    // A saved project "Demo" without programs, under <tmp>/P.
    CString MakeProject()
    {
        // This application is local, so it has ended and been destroyed before the caller opens
        // the archive with its own.
        CKRMXMainApp app(KR_BIN_DIR);
        EXPECT_TRUE(app.InitInstance({}));
        StartProject(app);
        app.ExitInstance();
        return Archive();
    }

    // A save that puts a new file in the archive's place changes the inode, while writing into the
    // existing file keeps it. A path that cannot be queried gives 0.
    static ino_t Inode(const CString& path)
    {
        struct stat st { };
        return ::stat(kr::ToOsPath(path).c_str(), &st) == 0 ? st.st_ino : 0;
    }

    krtest::FakeClock m_clock;
    krtest::ScriptedMessageBox m_box;
};

TEST_F(ProjectLifeTest, OpensTheProjectOfTheCommandLineAndSavesItAtTheEnd)
{
    CString archive = MakeProject();
    ASSERT_TRUE(kr::IsFile(archive));
    ino_t before = Inode(archive);
    CString workRoot = kr::JoinPath(m_location, "~$Demo");
    {
        CKRMXMainApp app(KR_BIN_DIR);
        // The unknown option stands before the archive, so start-up has to pass over it and still
        // find the project.
        ASSERT_TRUE(app.InitInstance({"--unknown-option", archive}));
        EXPECT_EQ(app.m_ProjectOpen, 1);
        EXPECT_TRUE(kr::IsDirectory(workRoot));
        // The catalogue gave the project's model its data, the version
        // record its texts, and the editor its object.
        EXPECT_EQ(app.m_PlcModelName, "LQ60E");
        EXPECT_NE(app.GetPlcTypeData(), nullptr);
        EXPECT_FALSE(app.m_LoadInfo.VersionHead.IsEmpty());
        EXPECT_NE(app.m_pCoupler, nullptr);
        CMainFrame* frame = app.GetMainFrame();
        EXPECT_EQ(frame->windowTitle().toStdString(), "QVD Forge2  Demo");
        EXPECT_EQ(frame->GetStatusBarText(ID_INDICATOR_MODEL).ToUtf8(), "PLC型号：LQ60E");
        // Asserted, because item(0) is dereferenced on the next line and would be null in an empty
        // list.
        ASSERT_EQ(frame->GetOutputWnd()->GetList(0)->count(), 1);
        EXPECT_NE(frame->GetOutputWnd()->GetList(0)->item(0)->text().toStdString().find("Demo"), std::string::npos);

        // A fixed size keeps the saved picture's dimensions independent of the placement the
        // window started with.
        frame->resize(1280, 800);
        CString folder = CString(KR_BIN_DIR) + "/../artifacts";
        ASSERT_TRUE(kr::CreateDirectories(folder));
        EXPECT_TRUE(frame->grab().save(
            QString::fromStdString(kr::ToOsPath(folder + "/KRP-main-window-empty-project.png")), "PNG"));

        // Changed in memory alone; reading it back in the third run proves that ExitInstance wrote
        // it.
        app.m_PlcDev.Ethernet.IpAddr = "192.168.7.7";
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    // Saved into a new archive in one step, the work folder gone.
    EXPECT_NE(Inode(archive), before);
    EXPECT_FALSE(kr::PathExists(workRoot));

    CKRMXMainApp again(KR_BIN_DIR);
    ASSERT_TRUE(again.InitInstance({archive}));
    EXPECT_EQ(again.m_PlcDev.Ethernet.IpAddr, "192.168.7.7");
    again.ExitInstance();
    // Covers all three runs, the one in MakeProject included, since they share the fixture's
    // message box.
    EXPECT_EQ(m_box.Count(), 0u);
}

TEST_F(ProjectLifeTest, TheFrameSavesAndChecksTheProjectWhenAsked)
{
    CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    // Taken after opening, so a different inode later can come only from the save request.
    ino_t before = Inode(archive);
    app.GetMainFrame()->OnSaveProjectRequest();
    EXPECT_NE(Inode(archive), before);

    app.GetMainFrame()->OnCheckProjectRequest();
    EXPECT_EQ(app.m_SettingsFault, 0);
    TaskInfo event;
    event.ProgType = 3;
    // Uses the model's own HInputNum, so the task is at fault whatever number the model has. The
    // check then shows one message and sets m_SettingsFault to 1.
    event.InterNum = app.GetPlcTypeData()->HInputNum;
    app.m_TaskList.push_back(event);
    m_box.Expect(IDOK);
    app.GetMainFrame()->OnCheckProjectRequest();
    EXPECT_EQ(app.m_SettingsFault, 1);
    // Takes the faulty task out again, so the save at exit runs without it.
    app.m_TaskList.clear();
    app.ExitInstance();
}

TEST_F(ProjectLifeTest, ARelativeProjectNameIsTakenFromTheStartFolder)
{
    MakeProject();
    char saved[4096];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    // The current folder belongs to the whole process, so it is put back at the end; otherwise
    // later tests would resolve relative paths from here.
    ASSERT_EQ(::chdir(kr::ToOsPath(m_location).c_str()), 0);
    {
        CKRMXMainApp app(KR_BIN_DIR);
        EXPECT_TRUE(app.InitInstance({"Demo.qvdf2"}));
        EXPECT_EQ(app.GetProjLocation(), m_location);
        EXPECT_EQ(app.m_ProjectOpen, 1);
        app.ExitInstance();
    }
    ASSERT_EQ(::chdir(saved), 0);
}

TEST_F(ProjectLifeTest, AFailedSaveAtTheEndKeepsTheWorkFolder)
{
    CString archive = MakeProject();
    std::string original = krtest::ReadFileBytes(archive);
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    // A part whose place is taken cannot be written.
    CString taskInfo = kr::JoinPath(app.GetProjectDataPath(), "Task.Info");
    // A folder under the file's name blocks the write even for the superuser, whom a read-only
    // file would not stop.
    kr::RemoveFile(taskInfo);
    ASSERT_TRUE(kr::CreateDirectories(taskInfo));
    m_box.Expect(IDOK);
    app.ExitInstance();
    EXPECT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(krtest::ReadFileBytes(archive), original);
    // The archive has not received the project's state, so the work folder must outlive the exit.
    EXPECT_TRUE(kr::IsDirectory(kr::JoinPath(m_location, "~$Demo")));
}

// Asked to stop from outside, the program writes nothing of the project:
// the archive stays the file it was, the work folder goes. The window's
// placement is kept.
TEST_F(ProjectLifeTest, TheProgramAsAProcessOpensTheProjectAndLeavesItAsSavedWhenAskedToStop)
{
    CString archive = MakeProject();
    ino_t before = Inode(archive);
    std::string saved = krtest::ReadFileBytes(archive);
    CString workRoot = kr::JoinPath(m_location, "~$Demo");
    // The process gets the fixture's home folder, which is why its settings file can be read from
    // there afterwards.
    krtest::ProgramProcess program(m_home, {archive.Std()});
    ASSERT_TRUE(program.Started());
    // The work folder appears once the project is open.
    ASSERT_TRUE(krtest::WaitFor(workRoot, std::chrono::seconds(60)));
    program.Stop();
    // Exit code 0 means the program shut down in order after the stop request; the 60 seconds are
    // an upper limit, not a fixed wait.
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(60)), 0);
    // Both checks are needed: the inode rules out a replacement with equal contents, the bytes
    // rule out a write into the same file.
    EXPECT_EQ(Inode(archive), before);
    EXPECT_TRUE(krtest::ReadFileBytes(archive) == saved);
    EXPECT_FALSE(kr::PathExists(workRoot));
    std::string settings = krtest::ReadFileBytes(m_home.File("config/KR/KRP.ini"));
    EXPECT_NE(settings.find("WinFrmLen=dword:44"), std::string::npos) << settings;
}

TEST_F(ProjectLifeTest, AFatalFaultBacksTheProjectUpBesideAndNotOverIt)
{
    CString archive = MakeProject();
    std::string original = krtest::ReadFileBytes(archive);
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    app.m_PlcDev.Ethernet.IpAddr = "192.168.8.8";
    CString backup = m_tmp.File("temp/backup-1");
    ASSERT_TRUE(kr::CreateDirectories(backup));
    // Returns 0 on success. The project is still open at this point, so its work folder must stay
    // and the changed address must not show in the original archive.
    EXPECT_EQ(app.BackupOpenProject(backup), 0);
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(backup, "Demo.qvdf2")));
    EXPECT_EQ(krtest::ReadFileBytes(archive), original);
    EXPECT_TRUE(kr::IsDirectory(kr::JoinPath(m_location, "~$Demo")));
}

} // namespace

} // namespace project_life_test
