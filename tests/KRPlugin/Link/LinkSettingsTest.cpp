// Transport selection and how long a link keeps it, addresses and the
// serial port.
#include "LinkFixture.h"

namespace link_settings_test {

using namespace linktest;

namespace {

// Checks how a link picks its transport, how long it keeps it, and what it makes of addresses,
// port numbers and USB settings. The SettingsTest cases write values with Set and then drive
// DeviceOpen, IsValid and DeviceClose on the same Root(), so the order of writes and calls is what
// is tested. Serial cases map a port number to one end of a PtyPair, let the link open it and look
// at the bytes at the other end. The plain TEST cases need no link and call the helper functions
// directly.
class SettingsTest : public LinkTest { };

TEST_F(SettingsTest, TransportKindComesFromTheSettingsEveryTime)
{
    EXPECT_EQ(getTransimitsType(), TransportUsb); // no key at all
    Set("CommType", "2");
    EXPECT_EQ(getTransimitsType(), TransportTcp);
    Set("CommType", "1");
    EXPECT_EQ(getTransimitsType(), TransportSerial);
    Set("CommType", "x");
    EXPECT_EQ(getTransimitsType(), TransportUsb);
    // A value of another kind is ignored.
    WriteRegDword(HKEY_CURRENT_USER, kCommKey, "CommType", 2);
    EXPECT_EQ(getTransimitsType(), TransportUsb);
}

TEST(AddressCheck, OnlyDottedIPv4AddressesPass)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Four parts from 0 to 255 pass: 255 is the top of the range and 256 is one past it.
    // 0001.2.3.4 fails although its first part is worth 1, so the number of digits counts as well
    // as the value.
    const Case cases[] = {
        {"10.0.0.1", true},
        {"192.168.188.200", true},
        {"255.255.255.255", true},
        {"1.2.3", false},
        {"1..2.3", false},
        {"1.2.3.", false},
        {".1.2.3", false},
        {"1.2.3.4.5", false},
        {"256.1.1.1", false},
        {"1.2.3.x", false},
        {"", false},
        {"1.2.3.4 ", false},
        {"0001.2.3.4", false},
        {"-1.2.3.4", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isIPAddressValid(c.text), c.valid) << c.text;
}

// Empty parts at the front and in the middle are kept, but a separator at the end adds none:
// "1..2.3" gives four parts and "1.2.3." gives three. By the same rule "1.2.3.4." would give four,
// so a count of parts alone does not show a trailing dot.
TEST(AddressCheck, StringSplitCutsAtEverySeparator)
{
    struct Case {
        const char* text;
        bool result;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"", false, {}},
        {"abc", true, {"abc"}},
        {"1..2.3", true, {"1", "", "2", "3"}},
        {"1.2.3.", true, {"1", "2", "3"}},
        {".a", true, {"", "a"}},
    };
    for (const Case& c : cases) {
        CStringArray parts;
        EXPECT_EQ(StringSplit(c.text, parts, '.'), c.result) << c.text;
        std::vector<std::string> got;
        for (const CString& p : parts)
            got.push_back(p.Std());
        EXPECT_EQ(got, c.parts) << c.text;
    }
}

TEST_F(SettingsTest, TcpLinkIsValidWithAnAddressAndAPort)
{
    struct Case {
        const char* address;
        const char* port;
        int open;
        int valid;
    };
    // Even the bad rows open with 0, so for a TCP link it is IsValid that judges the address and
    // the port. Ports 0 and 99999 lie outside 1 to 65535.
    const Case cases[] = {
        {"10.0.0.1", "8080", 0, 1},
        {"10.0.0.1", "0", 0, 0},
        {"1.2.3", "8080", 0, 0},
        {"10.0.0.1", "99999", 0, 0},
        {"1234567890123456", "8080", 0, 0}, // too long for the address buffer
    };
    Set("CommType", "2");
    for (const Case& c : cases) {
        Set("IPAddr", c.address);
        Set("IPPort", c.port);
        EXPECT_EQ(DeviceOpen(Root()), c.open) << c.address << ":" << c.port;
        EXPECT_EQ(IsValid(Root()), c.valid) << c.address << ":" << c.port;
    }
    // A missing port, unlike a bad one, makes the open itself fail.
    m_store.DeleteValue(HKEY_CURRENT_USER, kCommKey, "IPPort");
    EXPECT_EQ(DeviceOpen(Root()), -1);
    EXPECT_EQ(IsValid(Root()), 0);
    EXPECT_EQ(DeviceOpen(nullptr), -10);
}

// Port numbers count from 1 and ttyS devices from 0, so port 3 is ttyS2. An entry named after the
// number under kSerialDevicesKey takes the place of that rule.
TEST_F(SettingsTest, SerialPortNumbersMapToDevices)
{
    EXPECT_EQ(SerialDevicePath(3), "/dev/ttyS2");
    EXPECT_EQ(SerialDevicePath(0), "");
    WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "3", "/dev/ttyUSB0");
    EXPECT_EQ(SerialDevicePath(3), "/dev/ttyUSB0");
}

TEST_F(SettingsTest, SerialPortOpensAsConfigured)
{
    PtyPair pty;
    Set("CommType", "1");
    // "Port" missing: port 0 has no device.
    EXPECT_EQ(DeviceOpen(Root()), -1);
    EXPECT_EQ(IsValid(Root()), 0);

    // Port 3 now leads to the pseudo terminal, so the open needs no real serial hardware.
    WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "3", pty.SlaveName().c_str());
    Set("Port", "3");
    ASSERT_EQ(DeviceOpen(Root()), 0);
    EXPECT_EQ(IsValid(Root()), 1);
    termios t{};
    // The attributes are read back from the descriptor the link holds, so the checks see what the
    // open really set.
    int fd = LinkWordsOf(Root()).Serial->Fd;
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), B115200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // Software flow control must be off: with it the line would take bytes 0x11 and 0x13 out of a
    // binary frame.
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(LinkWordsOf(Root()).Serial->Port, 3);

    // Opening again closes the port held before.
    EXPECT_EQ(CommOpen(Root()), 0);
    EXPECT_EQ(DeviceClose(Root()), 0);
    EXPECT_EQ(IsValid(Root()), 0);
    // Closing with no port open still succeeds; a null link gives -10.
    EXPECT_EQ(CommClose(Root()), 0);
    EXPECT_EQ(CommClose(nullptr), -10);
    EXPECT_EQ(CommOpen(nullptr), -10);
}

TEST_F(SettingsTest, AnOpenLinkKeepsItsTransportUntilItCloses)
{
    // Opened over the serial line; the settings name the network afterwards.
    PtyPair pty;
    WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "7", pty.SlaveName().c_str());
    Set("Port", "7");
    Set("CommType", "1");
    ASSERT_EQ(DeviceOpen(Root()), 0);
    RawPeer peer;
    // From here the settings say TCP while the serial port is still held.
    UseTcp(peer.Port());
    CByteArray bytes = Array("\x01\x02\x03");
    ASSERT_EQ(krSendPacket(Root(), &bytes), 0);
    // FF 00, the length 3 low byte first, the payload, then its sum 1+2+3 = 6, also low byte
    // first. The length is not part of the sum. The explicit 9 is needed because the text holds
    // zero bytes.
    EXPECT_EQ(pty.Read(9), std::string("\xFF\x00\x03\x00\x01\x02\x03\x06\x00", 9));
    pty.Write(Framed("\x09"));
    EXPECT_EQ(krRecvPacket(Root(), &bytes), 0);
    EXPECT_EQ(Bytes(bytes), "\x09");
    ClearRecvBuff(Root());
    EXPECT_EQ(IsValid(Root()), 1);

    // Closing closes the port that was opened, not what the settings name now.
    EXPECT_EQ(DeviceClose(Root()), 0);
    EXPECT_EQ(LinkWordsOf(Root()).Serial, nullptr);

    // Then the settings decide again; a link that does not open chooses nothing.
    Set("CommType", "1");
    Set("Port", "9");
    EXPECT_EQ(DeviceOpen(Root()), -1);
    // The failed serial open left no transport behind, so the send below follows the settings to
    // TCP without another DeviceOpen.
    UseTcp(peer.Port());
    peer.Serve("");
    bytes = Array("\x04");
    EXPECT_EQ(krSendPacket(Root(), &bytes), 0);
    EXPECT_EQ(peer.Received(), std::string("\xFF\x00\x01\x00\x04\x04\x00", 7));
    ClearRecvBuff(Root());
}

TEST(UsbIds, PairsAreSettingsWithDefaults)
{
    kr::CMemorySettingsStore store;
    // The former store is kept and put back at the end, because this one is a local that ends with
    // the test.
    kr::ISettingsStore* previous = kr::SetSettingsStore(&store);
    UsbIdPair defaults[2];
    GetUsbIdPairs(defaults);
    EXPECT_NE(defaults[0].VendorId, 0);
    WriteRegDword(HKEY_CURRENT_USER, kCommKey, "UsbVendorId1", 0xAAAA);
    // The suffix counts from 1, so UsbVendorId1 and UsbProductId1 fill pairs[0], while pairs[1]
    // keeps its default.
    WriteRegDword(HKEY_CURRENT_USER, kCommKey, "UsbProductId1", 0xBBBB);
    UsbIdPair pairs[2];
    GetUsbIdPairs(pairs);
    EXPECT_EQ(pairs[0].VendorId, 0xAAAA);
    EXPECT_EQ(pairs[0].ProductId, 0xBBBB);
    EXPECT_EQ(pairs[1].VendorId, defaults[1].VendorId);
    kr::SetSettingsStore(previous);
}

TEST(UsbIds, OutputReportLengthComesFromTheDescriptor)
{
    // Vendor page, one 64-byte input and one 64-byte output report.
    const std::vector<BYTE> plain = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                                     0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};
    // 64 data bytes and one for the report id, which is counted although this report has no
    // number.
    EXPECT_EQ(OutputReportLengthFromDescriptor(plain.data(), static_cast<int>(plain.size())), 65);
    // Two numbered output reports: the longer one counts.
    const std::vector<BYTE> numbered = {0x85, 0x01, 0x75, 0x08, 0x95, 0x10, 0x91,
                                        0x02, 0x85, 0x02, 0x95, 0x20, 0x91, 0x02};
    // The longer report has 32 data bytes, and the id makes 33; the lengths of the two reports are
    // not added up.
    EXPECT_EQ(OutputReportLengthFromDescriptor(numbered.data(), static_cast<int>(numbered.size())), 33);
    // No output report; a descriptor cut inside an item.
    const std::vector<BYTE> inputOnly = {0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x95};
    EXPECT_EQ(OutputReportLengthFromDescriptor(inputOnly.data(), static_cast<int>(inputOnly.size())), 0);
    EXPECT_EQ(OutputReportLengthFromDescriptor(nullptr, 0), 0);
}

} // namespace

} // namespace link_settings_test
