// A program ended from outside while it waits for the controller: the
// request is taken within moments, wherever the wait is (the main thread's
// exchanges, a transfer's own thread), and the end is the one it has
// everywhere else: nothing asked, nothing of the project written, the
// placement kept. The test program starts itself again as the program,
// linked to the simulator of this process, whose faults make it silent or
// slow, and sends the request a second into the wait.
#include <sys/stat.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "../KRP/App/ProgramProcess.h"
#include "AppFixture.h"
#include "FileSystem.h"
#include "KREditor/Dialogs/DownloadDialog.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KRP/Frame/MainFrm.h"
#include "qt/QtModal.h"
#include "qt/QtPlatform.h"
#include "QtTestApp.h"
#include "ScriptedMessageBox.h"
#include "Simulator.h"
#include "SimulatorLink.h"

namespace stop_during_waits_test {

namespace {

// Set in the process that runs the program, with the simulator's port.
constexpr const char* kRole = "KR_STOP_DURING_WAITS";
// Written by that process as the wait begins: the archive's path.
constexpr const char* kReady = "ready";
// Written by it when it shows a message after that.
constexpr const char* kAsked = "asked";

constexpr UINT kStartMonitoring = 2051;
constexpr UINT kDownload = 2053;
constexpr UINT kFirmwareUpdate = 2994;

enum class Wait {
    MonitorStart,     // the check before monitoring, on the main thread
    DownloadTransfer, // the transfer on its own thread, its progress window up
    FirmwareUpdate,   // the controller set to STOP first, on the main thread
};

struct Case {
    Wait wait;
    const char* name;
    krsim::FaultKind fault;
    DWORD faultParam;
    int signal;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class StopDuringWaits : public krtest::AppTest, public ::testing::WithParamInterface<Case> {
protected:
    static bool InProgram() { return std::getenv(kRole) != nullptr; }
    void SetUp() override
    {
        krtest::EnsureQtApplication();
        if (InProgram())
            krtest::AppTest::SetUp();
    }
    void TearDown() override
    {
        if (InProgram())
            krtest::AppTest::TearDown();
    }

    // The project "Demo" with the converted programs "Main" and "Sub",
    // saved as the program leaves it.
    CString MakeProject()
    {
        CKRMXMainApp app(KR_BIN_DIR);
        EXPECT_TRUE(app.InitInstance({}));
        const CString data = StartProject(app);
        // Monitoring asks the controller for the project it holds by this.
        app.SetProjectId("KR_20240305090703");
        WriteProgram(app, data, "Main", {"[X0] [/X1] ~ (Y0)", "[M5] ~ (Y1)", "~ #{END}"});
        WriteProgram(app, data, "Sub", {"[X5] ~ (Y5)", "~ #{END}"});
        app.m_TaskList = MainAndSubTasks();
        app.ExitInstance();
        return Archive();
    }

    // The program's part: the project open with "Main" in its window, the
    // command given, and whatever it waits for ended only by a request.
    void RunProgram()
    {
        m_box.AllowUnscripted();
        const CString archive = MakeProject();
        // The program's own settings file, where the placement goes; its
        // questions are answered from the script.
        kr::InstallQtPlatform("KR", "KRP");
        kr::SetMessageBoxService(&m_box);
        krtest::LinkToSimulator(std::atoi(std::getenv(kRole)));
        CKRMXMainApp app(KR_BIN_DIR);
        app.EndOnStopRequests();
        ASSERT_TRUE(app.InitInstance({archive}));
        CMainFrame* frame = app.GetMainFrame();
        frame->show();
        CKRMXMainDoc* main = Document(app, "Main");
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(app.OpenDocumentFile(main->GetPathName()), main);

        const CString home = kr::FromOsPath(std::getenv("HOME"));
        const CString ready = kr::JoinPath(home, kReady);
        bool told = false;
        auto tellReady = [&] {
            krtest::WriteFileBytes(ready + ".new", archive.Std());
            ::rename(kr::ToOsPath(ready + ".new").c_str(), kr::ToOsPath(ready).c_str());
            told = true;
        };
        // The firmware update asks first and then waits. A message or
        // question from then on is one the request should have left unasked.
        m_box.onShow = [&](const kr::MessageBoxRequest& request) {
            if (told)
                krtest::WriteFileBytes(kr::JoinPath(home, kAsked), request.text.Std());
            else if (GetParam().wait == Wait::FirmwareUpdate)
                tellReady();
        };
        // Every program goes; the progress window runs its own loop.
        kr::SetModalRunner([&](QDialog& dialog) {
            if (auto* select = dynamic_cast<CDownloadSelProgDlg*>(&dialog)) {
                select->OnAllSel();
                select->OnOK();
                return dialog.result();
            }
            if (dynamic_cast<CTransferProgressDialog*>(&dialog))
                tellReady();
            return dialog.exec();
        });
        UINT command = kStartMonitoring;
        switch (GetParam().wait) {
        case Wait::MonitorStart: break;
        case Wait::DownloadTransfer: command = kDownload; break;
        case Wait::FirmwareUpdate:
            command = kFirmwareUpdate;
            m_box.Expect(IDYES);
            break;
        }
        if (GetParam().wait == Wait::MonitorStart)
            tellReady();
        frame->RouteCommand(command);
        QApplication::exec();
        // Only a request ends this process.
        std::fflush(stdout);
        ::_exit(3);
    }

    krtest::ScriptedMessageBox m_box;
};

TEST_P(StopDuringWaits, TheRequestIsTakenAtOnceAndTheArchiveStaysAsLastSaved)
{
    if (InProgram()) {
        RunProgram();
        return;
    }
    const Case c = GetParam();
    krsim::CControllerSim sim;
    const int port = sim.Start(0);
    ASSERT_GT(port, 0);
    sim.InjectFault({c.fault, c.faultParam}, -1);
    krtest::TempDir home;
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name();
    krtest::ProgramProcess program(home, {filter}, QCoreApplication::applicationFilePath().toStdString(),
                                   {std::string(kRole) + "=" + std::to_string(port)});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(krtest::WaitFor(home.File(kReady), std::chrono::seconds(120)));
    const CString archive = CString(krtest::ReadFileBytes(home.File(kReady)).c_str());
    const std::string saved = krtest::ReadFileBytes(archive);
    ASSERT_FALSE(saved.empty());
    auto inode = [&] {
        struct stat st { };
        return ::stat(kr::ToOsPath(archive).c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const ino_t savedInode = inode();

    // Well into the wait: the controller has had the request and keeps
    // silent, or answers late.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    program.Signal(c.signal);
    // The link would give up only after many seconds more.
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(5)), 0) << "not ended within a few seconds";
    EXPECT_TRUE(krtest::ReadFileBytes(archive) == saved) << "the archive was written";
    EXPECT_EQ(inode(), savedInode) << "the archive was replaced";
    const std::string settings = krtest::ReadFileBytes(home.File("config/KR/KRP.ini"));
    EXPECT_NE(settings.find("WinFrmLen=dword:44"), std::string::npos) << "the placement was not kept";
    EXPECT_FALSE(kr::PathExists(home.File(kAsked))) << "a message was shown";
    // The work folder held nothing the archive lacks.
    EXPECT_FALSE(kr::PathExists(kr::JoinPath(archive.Left(archive.ReverseFind('/')), "~$Demo")));
    EXPECT_TRUE(kr::ListDirectory(home.Path(), "KRP-*").empty()) << "the process's own folder stayed";
    sim.Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Waits, StopDuringWaits,
    ::testing::Values(Case{Wait::MonitorStart, "MonitorStartSilent", krsim::FaultKind::Silence, 0, SIGTERM},
                      Case{Wait::DownloadTransfer, "DownloadTransferSlow", krsim::FaultKind::Delay, 1500, SIGHUP},
                      Case{Wait::FirmwareUpdate, "FirmwareUpdateSilent", krsim::FaultKind::Silence, 0, SIGINT}),
    [](const ::testing::TestParamInfo<Case>& each) { return std::string(each.param.name); });

} // namespace

} // namespace stop_during_waits_test
