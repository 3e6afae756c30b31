// The USB link's framing, driven through a fake HID device.
#include <cstdint>
#include <deque>

#include "Clock.h"
#include "FakeClock.h"
#include "LinkFixture.h"
#include "WaitCursor.h"

namespace transport_usb_test {

using namespace linktest;
using namespace std::string_literals;

namespace {

// Runs the USB transport against devices that exist only in memory. AddDevice lists a device in
// the FakeBackend and hands out its FakeDeviceState; when the link opens that path it gets a
// FakeHidDevice working on the same state. A test scripts the reads there and afterwards checks
// the written reports, the waits and whether the device was closed, even when the device object is
// gone. UsbTest installs the backend for its lifetime and has to disconnect the link before it
// gives the backend up.
struct FakeDeviceState {
    int reportLength = 65;
    std::vector<std::string> written;
    std::deque<int> readResults; // scripted: >0 a report from reports, 0 empty, -1 error, -2 time-out
    std::deque<std::string> reports;
    std::vector<DWORD> waits;       // how long each read was given
    bool timeOutOnTheClock = false; // a read that times out takes its time on the clock
    bool closed = false;
};

class FakeHidDevice : public IHidDevice {
public:
    // The device does not own the state, which must outlive it: the destructor still writes to it.
    explicit FakeHidDevice(FakeDeviceState* s) : m_s(s) { }
    ~FakeHidDevice() override { m_s->closed = true; }
    int OutputReportLength() override { return m_s->reportLength; }
    int WriteReport(const BYTE* data, int length) override
    {
        m_s->written.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
        return length;
    }
    int ReadReport(BYTE* data, int length, DWORD timeoutMs) override
    {
        // Noted before the outcome is chosen, so reads that time out are recorded too.
        m_s->waits.push_back(timeoutMs);
        // With nothing scripted and nothing queued, a read times out.
        if (m_s->reports.empty() && m_s->readResults.empty())
            return TimedOut(timeoutMs);
        // The script goes first. Of a positive result only the sign matters: it lets the next
        // queued report through, so a report must be queued for it. Once the script is used up,
        // the remaining reports come in order.
        if (!m_s->readResults.empty()) {
            int r = m_s->readResults.front();
            m_s->readResults.pop_front();
            if (r == -2)
                return TimedOut(timeoutMs);
            if (r <= 0)
                return r;
        }
        std::string report = m_s->reports.front();
        m_s->reports.pop_front();
        // The report is padded with zeros, or cut, to the length asked for, so a short text still
        // arrives as a full report.
        report.resize(static_cast<size_t>(length), '\0');
        std::copy(report.begin(), report.end(), data);
        return length;
    }

private:
    int TimedOut(DWORD timeoutMs)
    {
        // Sleeping on the installed clock lets code that measures the wait see the time pass.
        if (m_s->timeOutOnTheClock)
            kr::GetClock().Sleep(timeoutMs);
        return -2;
    }
    FakeDeviceState* m_s;
};

class FakeBackend : public IHidBackend {
public:
    bool Enumerate(std::vector<HidDeviceInfo>& devices) override
    {
        if (!listable)
            return false;
        devices = list;
        return true;
    }
    std::unique_ptr<IHidDevice> Open(const CString& path) override
    {
        // Noted before the lookup, so failed attempts show up in opened as well.
        opened.push_back(path.Std());
        auto it = states.find(path.Std());
        if (it == states.end())
            return nullptr;
        return std::make_unique<FakeHidDevice>(&it->second);
    }
    bool listable = true;
    std::vector<HidDeviceInfo> list;
    // A map keeps its elements in place when others are added, so the references from AddDevice
    // and the pointers in open devices stay good.
    std::map<std::string, FakeDeviceState> states;
    std::vector<std::string> opened;
};

// A report as the device sends it: id 0, then the bytes.
std::string Report(const std::string& bytes) { return std::string(1, '\0') + bytes; }

class UsbTest : public LinkTest {
protected:
    UsbTest() : m_previousBackend(SetHidBackend(&m_backend))
    {
        Set("CommType", "0");
        // The ids come from the pairs the link itself looks for, so the tests hold whatever the
        // defaults are.
        UsbIdPair pairs[2];
        GetUsbIdPairs(pairs);
        m_vendor = pairs[0].VendorId;
        m_product = pairs[0].ProductId;
    }
    ~UsbTest() override
    {
        // The link must let go of its device first: closing it writes into a state inside
        // m_backend, and the members are destroyed before the LinkTest base.
        CommUsbDisconnect(Root());
        SetHidBackend(m_previousBackend);
    }
    // With opens false the device is listed but gets no state, so Open returns null for its path.
    // The caller then gets m_unopened, just to have something to refer to.
    FakeDeviceState& AddDevice(const std::string& path, WORD vendor, WORD product, bool opens = true)
    {
        m_backend.list.push_back({CString(path), vendor, product});
        if (!opens)
            return m_unopened;
        return m_backend.states[path];
    }
    // Repeated calls list the same path again and return the same state, so what an earlier case
    // left in it is still there.
    FakeDeviceState& Controller()
    {
        FakeDeviceState& s = AddDevice("/dev/hidraw-controller", m_vendor, m_product);
        EXPECT_EQ(DeviceOpen(Root()), 0);
        return s;
    }

    // Must stay declared above m_previousBackend, whose initializer passes the address of this
    // member to SetHidBackend.
    FakeBackend m_backend;
    IHidBackend* m_previousBackend;
    FakeDeviceState m_unopened;
    WORD m_vendor = 0;
    WORD m_product = 0;
};

TEST_F(UsbTest, TheFirstMatchingDeviceThatOpensIsTheController)
{
    AddDevice("/dev/hidraw-mouse", 0x046D, 0xC077);
    AddDevice("/dev/hidraw-busy", m_vendor, m_product, false);
    AddDevice("/dev/hidraw-plc", m_vendor, m_product);
    EXPECT_EQ(IsValid(Root()), 0);
    EXPECT_EQ(DeviceOpen(Root()), 0);
    EXPECT_EQ(IsValid(Root()), 1);
    // The mouse has other ids and is not even tried; the busy device matches but does not open, so
    // the search goes on to the next match.
    EXPECT_EQ(m_backend.opened, (std::vector<std::string>{"/dev/hidraw-busy", "/dev/hidraw-plc"}));
}

TEST_F(UsbTest, ConfiguredIdPairsChooseTheDevice)
{
    WriteRegDword(HKEY_CURRENT_USER, kCommKey, "UsbVendorId2", 0x1234);
    WriteRegDword(HKEY_CURRENT_USER, kCommKey, "UsbProductId2", 0x5678);
    AddDevice("/dev/hidraw-other", 0x1234, 0x5678);
    EXPECT_EQ(CommUsbConnection(Root()), 0);
}

TEST_F(UsbTest, NoMatchKeepsTheHeldDeviceAndASecondMatchReplacesIt)
{
    FakeDeviceState& first = Controller();
    // An empty list gives -1, but the held device is neither closed nor replaced.
    m_backend.list.clear();
    EXPECT_EQ(CommUsbConnection(Root()), -1);
    EXPECT_EQ(IsValid(Root()), 1);
    EXPECT_FALSE(first.closed);

    AddDevice("/dev/hidraw-second", m_vendor, m_product);
    EXPECT_EQ(CommUsbConnection(Root()), 0);
    EXPECT_TRUE(first.closed);

    m_backend.listable = false;
    EXPECT_EQ(CommUsbConnection(Root()), -1);
    EXPECT_EQ(CommUsbConnection(nullptr), -10);
}

TEST_F(UsbTest, DisconnectWithoutADeviceIsFine)
{
    EXPECT_EQ(CommUsbDisconnect(Root()), 0);
    EXPECT_EQ(DeviceClose(Root()), 0);
    EXPECT_EQ(CommUsbDisconnect(nullptr), -10);
}

TEST_F(UsbTest, FramesGoOutInPaddedReportsLedByTheirId)
{
    FakeDeviceState& s = Controller();
    CByteArray bytes = Array("0123456789"); // a frame of 10 bytes
    ASSERT_EQ(sendPacketUsb(Root(), bytes), 0);
    ASSERT_EQ(s.written.size(), 1u);
    // One id byte, 10 frame bytes and 54 zeros make the full 65.
    EXPECT_EQ(s.written[0], std::string(1, '\0') + "0123456789" + std::string(54, '\0'));

    // 150 frame bytes need three reports of 64.
    s.written.clear();
    std::string frame(150, 'a');
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>('a' + i % 26);
    // The letters run in a cycle of 26, which does not divide 64, so reports sent in the wrong
    // order would show.
    bytes = Array(frame);
    ASSERT_EQ(sendPacketUsb(Root(), bytes), 0);
    ASSERT_EQ(s.written.size(), 3u);
    std::string joined;
    for (const std::string& r : s.written) {
        EXPECT_EQ(r.size(), 65u);
        EXPECT_EQ(r[0], '\0');
        joined += r.substr(1);
    }
    EXPECT_EQ(joined.substr(0, 150), frame);
    // Three reports carry 192 bytes; 150 = 64 + 64 + 22, so the last one ends in 42 zeros.
    EXPECT_EQ(joined.substr(150), std::string(192 - 150, '\0'));
}

TEST_F(UsbTest, ReadsAreServedFromTheStagingBuffer)
{
    FakeDeviceState& s = Controller();
    s.reports.push_back(Report("ABCDEFGH"));
    BYTE b[8];
    ASSERT_EQ(krRecvDataUsb(Root(), b, 2), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 2), "AB");
    ASSERT_EQ(krRecvDataUsb(Root(), b, 2), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 2), "CD");
    ASSERT_EQ(krRecvDataUsb(Root(), b, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 4), "EFGH");
    // The three reads together used just the one report; the bytes left over from the first read
    // served the later ones.
    EXPECT_TRUE(s.reports.empty());
}

TEST_F(UsbTest, FramesAreReceivedAcrossReports)
{
    krtest::FakeClock clock;
    FakeDeviceState& s = Controller();
    s.reportLength = 5; // id and four frame bytes per report
    // FF 00 03 00 | 01 02 03 06 | 00
    s.reports = {Report("\xFF\x00\x03\x00"s), Report("\x01\x02\x03\x06"), Report(std::string(1, '\0'))};
    // The 9 frame bytes need three reports at four bytes each. The 0 is an empty read, which is
    // tried again and takes nothing from the queue.
    s.readResults = {1, 0, 1, 1}; // one empty report among them
    CByteArray bytes;
    EXPECT_EQ(krRecvPacket(Root(), &bytes), 0);
    EXPECT_EQ(Bytes(bytes), "\x01\x02\x03");
    // The staging buffer is gone after a whole packet, so the padding behind the last frame byte
    // cannot be taken for the start of the next frame.
    EXPECT_EQ(LinkWordsOf(Root()).Staging, nullptr);
}

TEST_F(UsbTest, ReadFailuresAreALostDevice)
{
    krtest::FakeClock clock;
    struct Case {
        const char* what;
        std::deque<int> results;
    };
    // A single empty read is put up with in the test above; four in a row count as a lost device,
    // like a time-out or an error.
    const Case cases[] = {
        {"time-out", {-2}},
        {"read error", {-1}},
        {"four empty reads", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDeviceState& s = Controller();
        s.readResults = c.results;
        CByteArray bytes;
        EXPECT_EQ(krRecvPacket(Root(), &bytes), -10);
    }
    CommUsbDisconnect(Root());
    BYTE b[2];
    EXPECT_EQ(krRecvDataUsb(Root(), b, 2), -10);
}

// A wait of the thread that comes due 300 ms on the clock after it began.
class DueCursor : public kr::IWaitCursorService {
public:
    void Begin(kr::WaitShow) override { }
    void End() override { }
    DWORD StillWaiting() override
    {
        const std::uint64_t waited = kr::GetClock().TickCount() - m_start;
        return waited >= 300 ? kr::kNoWaitDue : static_cast<DWORD>(300 - waited);
    }

private:
    // Taken when the cursor is built, so the fake clock must be installed before it.
    std::uint64_t m_start = kr::GetClock().TickCount();
};

// hidapi waits in real time, off the clock: the wait for a report is cut
// where the wait cursor comes due, and is the same whole wait all the same.
TEST_F(UsbTest, AWaitForAReportIsCutWhereTheWaitCursorComesDue)
{
    struct Case {
        const char* what;
        std::deque<int> results;
        int received;
    };
    const Case cases[] = {
        {"a report after the cut", {-2, 1}, 0},
        {"no report", {-2, -2}, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDeviceState& s = Controller();
        s.reports = {Report("\xFF\x00\x01\x00\x07\x07\x00"s)};
        s.readResults = c.results;
        // Both cases share one state, so the waits of the first must not count for the second.
        s.waits.clear();
        s.timeOutOnTheClock = true;
        krtest::FakeClock clock;
        DueCursor cursor;
        kr::IWaitCursorService* previous = kr::SetWaitCursorService(&cursor);
        CByteArray bytes;
        EXPECT_EQ(krRecvPacket(Root(), &bytes), c.received);
        // Put back while the cursor still exists, since it is local to this round of the loop.
        kr::SetWaitCursorService(previous);
        // The first read is cut at 300 ms, when the cursor comes due. The second gets the rest of
        // the 6000 ms, 5700, whether or not a report arrives in it.
        EXPECT_EQ(s.waits, (std::vector<DWORD>{300, 5700}));
    }
}

TEST_F(UsbTest, FrameLargerThanTheStagingBufferIsRefused)
{
    FakeDeviceState& s = Controller();
    // Announces 3000 payload bytes: more than the staging buffer holds.
    s.reports.push_back(Report("\xFF\x00\xB8\x0B"s + std::string(60, 'x')));
    // With the first report these make 61 * 64 = 3904 bytes, more than the 3006 of the whole
    // frame, so -2 comes from the size and not from a lack of data.
    for (int i = 0; i < 60; ++i)
        s.reports.push_back(Report(std::string(64, 'x')));
    CByteArray bytes;
    EXPECT_EQ(krRecvPacket(Root(), &bytes), -2);
}

} // namespace

} // namespace transport_usb_test
