// The link's waits that the clock does not make take a request to end the
// program within moments too: the wait for the link that another thread
// holds, a read of a USB report (hidapi waits in real time and watches
// nothing else), the wait for a transfer's end while the transfer's thread
// waits for the controller, and the fetch of a firmware image from a server
// that never answers. The test program starts itself again in a role that
// takes the requests as the program does, on its main thread, and waits
// there; the request is sent into the wait.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "Common.h"
#include "FileSystem.h"
#include "Interface/LoadInfo.h"
#include "KREditor/Online/Transfer.h"
#include "KRPlugin/Link/Transfers.h"
#include "qt/QtStopRequests.h"
#include "QtTestApp.h"
#include "RoleProcess.h"
#include "ScriptedMessageBox.h"
#include "SimFixture.h"
#include "StopRequests.h"
#include "TempDir.h"
#include "UiThread.h"

namespace sim_stop_requests_test {

namespace {

enum class Wait {
    LinkHeldElsewhere, // another thread holds the link in an exchange a silent controller leaves open
    UsbReport,         // a USB controller that takes the request and sends no report
    TransferEnd,       // a transfer's thread waits for a silent controller, no window watches it
};

struct Case {
    Wait wait;
    const char* name;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A USB controller that takes every report and never sends one: a read
// waits its whole time in real time, as hidapi's does.
class SilentDevice : public IHidDevice {
public:
    int OutputReportLength() override { return 65; }
    int WriteReport(const BYTE*, int length) override { return length; }
    int ReadReport(BYTE*, int, DWORD timeoutMs) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return -2;
    }
};

class SilentUsb : public IHidBackend {
public:
    bool Enumerate(std::vector<HidDeviceInfo>& devices) override
    {
        UsbIdPair pairs[2];
        GetUsbIdPairs(pairs);
        devices = {{CString("/dev/hidraw-controller"), pairs[0].VendorId, pairs[0].ProductId}};
        return true;
    }
    std::unique_ptr<IHidDevice> Open(const CString&) override { return std::make_unique<SilentDevice>(); }
};

class StopInLinkWaits : public SimTest, public ::testing::WithParamInterface<Case> {
protected:
    // The role's part: the requests taken, the wait begun on the main
    // thread; it tells the test which thread the end ran on.
    void RunRole()
    {
        const std::thread::id main = std::this_thread::get_id();
        auto end = [main] {
            krtest::SendToStarter(std::this_thread::get_id() == main ? 'm' : 'o');
            ::_exit(0);
        };
        if (GetParam().wait == Wait::TransferEnd) {
            // The program's platform: what a thread posts to the main thread
            // waits in Qt's event queue, which only an event loop runs.
            krtest::EnsureQtApplication();
            kr::InstallQtPlatform("KR", "KRPTest");
            kr::SetSettingsStore(&m_store);
            ASSERT_TRUE(kr::TakeStopRequestsInEventLoops(end));
        } else {
            kr::SetUiThread();
            ASSERT_TRUE(kr::TakeStopRequests(end));
        }
        sim.InjectFault({krsim::FaultKind::Silence}, -1);
        std::atomic<bool> holding{false};
        SilentUsb usb;
        switch (GetParam().wait) {
        case Wait::LinkHeldElsewhere:
            std::thread([&] {
                CLinkLock lock;
                holding = true;
                CWordArray values;
                OperandRead(Root(), DI(), "D0", 1, &values);
            }).detach();
            while (!holding)
                std::this_thread::yield();
            break;
        case Wait::UsbReport:
            SetHidBackend(&usb);
            WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "0");
            DeviceClose(Root());
            ASSERT_EQ(DeviceOpen(Root()), 0);
            break;
        case Wait::TransferEnd: {
            // With no progress window up, the main thread waits for the end
            // of the transfer in the transfer itself.
            CTransfer transfer([this](CProgressSink*) {
                CWordArray values;
                return OperandRead(Root(), DI(), "M0", 1, &values);
            });
            transfer.Start();
            krtest::SendToStarter('r');
            transfer.Finish();
            ::_exit(3);
        }
        }
        krtest::SendToStarter('r');
        CWordArray values;
        OperandRead(Root(), DI(), "M0", 1, &values);
        // Only a request ends this process.
        ::_exit(3);
    }
};

TEST_P(StopInLinkWaits, TheMainThreadTakesTheRequestAtOnce)
{
    if (krtest::ProcessRole() == "waits") {
        RunRole();
        return;
    }
    krtest::RoleProcess program("waits");
    ASSERT_TRUE(program.Started());
    ASSERT_EQ(program.Receive(), 'r');
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(program.Signal(SIGTERM));
    // The link would wait for many seconds more; the end runs on the thread
    // the windows belong to, whichever thread saw the request first.
    EXPECT_EQ(program.Receive(std::chrono::seconds(3)), 'm');
    EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, StopInLinkWaits,
                         ::testing::Values(Case{Wait::LinkHeldElsewhere, "LinkHeldElsewhere"},
                                           Case{Wait::UsbReport, "UsbReport"}, Case{Wait::TransferEnd, "TransferEnd"}),
                         [](const ::testing::TestParamInfo<Case>& each) { return std::string(each.param.name); });

// A firmware update ended from outside: during the fetch of the images from
// an update server that takes the connection and never answers (libcurl's
// own wait), and while the fetched images go to a slow controller. The
// request ends it as promptly as any wait, and the folder the images were
// fetched into goes with the temporary folder the program names in the
// settings block and deletes as it ends.
enum class Step {
    Fetch,
    Transfer
};

struct UpdateCase {
    Step step;
    const char* name;
};

void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kServerPort = "KR_TEST_SERVER_PORT";
constexpr const char* kImageFolder = "KR_TEST_IMAGE_FOLDER";

// The update server's images, fetched at once.
class ImageServer : public IFirmwareServer {
public:
    ImageServer() : m_previous(SetFirmwareServer(this)) { }
    ~ImageServer() override { SetFirmwareServer(m_previous); }
    Result Fetch(const CString&, const CString& name, const CString& localPath, CString&) override
    {
        std::string bytes;
        if (name == kFpgaImageName) {
            // The header that fits the simulated controller (model 103), then the body.
            bytes = std::string("\x4F\x3F\x2F\x1F\x11\x28\xAA\x00\x02", 9);
            bytes.resize(30, '\0');
        }
        bytes.resize(bytes.size() + 60000, '\x5A');
        krtest::WriteFileBytes(localPath, bytes);
        return Done;
    }

private:
    IFirmwareServer* m_previous;
};

class StopInFirmwareUpdate : public SimTest, public ::testing::WithParamInterface<UpdateCase> {
protected:
    void RunRole()
    {
        // The program's temporary folder, as it names it to the plug-in.
        const CString temp = kr::CreateUniqueFolder(kr::GetTempFolder(), "KRP-");
        ASSERT_FALSE(temp.IsEmpty());
        DI()->FirmwarePath = temp + "/firmware.bin";
        DI()->FpgaPath = temp + "/firmware_fpga.bin";
        kr::SetUiThread();
        ASSERT_TRUE(kr::TakeStopRequests([temp] {
            DeleteFolder(temp);
            krtest::SendToStarter('e');
            ::_exit(0);
        }));
        krtest::ScriptedMessageBox boxes;
        boxes.AllowUnscripted();
        LoadInfo load;
        load.VersionNum = "V2.1.5";
        load.UpgradeMode = 3;
        InitLibrary(DI(), nullptr, &load);
        SetFirmwareImageFolder(kr::FromOsPath(std::getenv(kImageFolder)));
        std::optional<ImageServer> images;
        std::thread watch;
        if (GetParam().step == Step::Fetch) {
            WriteRegString(HKEY_CURRENT_USER, kFirmwareServerKey, "ServerAddress", "127.0.0.1");
            WriteRegString(HKEY_CURRENT_USER, kFirmwareServerKey, "User", "update");
            WriteRegString(HKEY_CURRENT_USER, kFirmwareServerKey, "Password", "secret");
            SetFirmwareServerPort(std::atoi(std::getenv(kServerPort)));
            krtest::SendToStarter('r');
        } else {
            // Every answer comes late; the images are on their way once the
            // version was read twice and the boot state told.
            images.emplace();
            sim.ClearRequests();
            sim.InjectFault({krsim::FaultKind::Delay, 300}, -1);
            watch = std::thread([this] {
                while (sim.Requests().size() < 4)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                krtest::SendToStarter('r');
            });
        }
        krDownloadFirmware(Root(), DI(), nullptr);
        // Only a request ends this process.
        ::_exit(3);
    }
};

TEST_P(StopInFirmwareUpdate, TheRequestEndsItAndNoFolderOfItStays)
{
    if (krtest::ProcessRole() == "update") {
        RunRole();
        return;
    }
    // A server that takes the connection (the kernel does it for the
    // listener) and never says a word.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    krtest::TempDir dir;
    const CString temp = dir.File("tmp");
    const CString images = dir.File("images");
    ASSERT_TRUE(kr::CreateDirectories(temp) && kr::CreateDirectories(images));
    krtest::RoleProcess program("update",
                                {"TMPDIR=" + temp.Std(), std::string(kImageFolder) + "=" + images.Std(),
                                 std::string(kServerPort) + "=" + std::to_string(ntohs(address.sin_port))});
    ASSERT_TRUE(program.Started());
    ASSERT_EQ(program.Receive(), 'r');
    // Well into the wait: libcurl has connected, or a frame went.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(program.Signal(SIGINT));
    // libcurl looks in about once a second; the server would be given up
    // on only after eight.
    EXPECT_EQ(program.Receive(std::chrono::seconds(4)), 'e');
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(2500));
    EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
    EXPECT_EQ(kr::ListDirectory(temp, "*").size(), 0u) << "something stayed in the temporary folder";
    ::close(server);
}

INSTANTIATE_TEST_SUITE_P(Steps, StopInFirmwareUpdate,
                         ::testing::Values(UpdateCase{Step::Fetch, "Fetch"}, UpdateCase{Step::Transfer, "Transfer"}),
                         [](const ::testing::TestParamInfo<UpdateCase>& each) { return std::string(each.param.name); });

} // namespace

} // namespace sim_stop_requests_test
