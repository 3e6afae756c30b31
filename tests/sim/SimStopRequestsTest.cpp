// The link's waits that the clock does not make take a request to end the
// program within moments too: the wait for the link that another thread
// holds, a read of a USB report (hidapi waits in real time and watches
// nothing else), and the wait for a transfer's end while the transfer's
// thread waits for the controller. The test program starts itself again in
// a role that takes the requests as the program does, on its main thread,
// and waits there; the request is sent half a second into the wait.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "KREditor/Online/Transfer.h"
#include "qt/QtStopRequests.h"
#include "QtTestApp.h"
#include "RoleProcess.h"
#include "SimFixture.h"
#include "StopRequests.h"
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

} // namespace

} // namespace sim_stop_requests_test
