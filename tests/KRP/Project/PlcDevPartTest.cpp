/*
 * Checks how the controller's device settings are turned into stored codes, written to the packed
 * "PLC.dev" part and read back. The first tests exercise the code tables alone; the fixture tests
 * then save records or feed hand-written XML to the reader and look at the result in place. Two
 * layouts run through all of it: a save mirrors the new serial and I/O records into the old ones,
 * and reading a version-2 file fills the new records from the old elements. Reads go into records
 * that keep their earlier values, so a field the file doesn't supply shows what was there before.
 */
#include "KRP/Project/PlcDevCodes.h"
#include "PartTestSupport.h"

namespace krtest::plc_dev_part_test {
namespace {

using namespace kr::plcdev;

class PlcDevPartTest : public PartTest {
protected:
    // Packs the XML body as a part and reads it into the fixture's records. These are not reset in
    // between, so a second call in one test starts from what the first one left.
    int Read(const std::string& body)
    {
        WritePackedPart(File("PLC.dev"), body);
        return records.InitPlcDevInfo(File("PLC.dev"));
    }
    // References into the base class's records, which are constructed before them: a change made
    // through either is what the next save writes, and a read shows up here at once.
    PlcDevRecords& dev = records.m_PlcDev;
    IOBasicInfo& io = records.m_PlcDev.IO;
};

TEST(PlcDevCodes, LinkTextsAndTheirCodes)
{
    // Each text goes through all three lookups, and 0 means the table doesn't hold it. The match
    // takes the whole text and its case: "MODBUS/TCP" is no device type although "MODBUS/TCP DEV"
    // is, and "tcp" is no protocol.
    struct Case {
        const char* text;
        int devType, commType, protocol;
    } const cases[] = {
        {"MODBUS/TCP DEV", 1, 0, 0},
        {"ACTIVE DEV", 2, 0, 0},
        {"MODBUS/TCP", 0, 1, 0},
        {"Socket Link", 0, 2, 0},
        {"TCP", 0, 0, 1},
        {"", 0, 0, 0},
        {"tcp", 0, 0, 0},
        {" ", 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkDevTypeToCode(c.text), c.devType) << c.text;
        EXPECT_EQ(LinkCommTypeToCode(c.text), c.commType) << c.text;
        EXPECT_EQ(LinkProtocolToCode(c.text), c.protocol) << c.text;
    }
    EXPECT_EQ(CodeToLinkDevType(1), CString("MODBUS/TCP DEV"));
    EXPECT_EQ(CodeToLinkDevType(2), CString("ACTIVE DEV"));
    EXPECT_EQ(CodeToLinkCommType(1), CString("MODBUS/TCP"));
    EXPECT_EQ(CodeToLinkCommType(2), CString("Socket Link"));
    EXPECT_EQ(CodeToLinkProtocol(1), CString("TCP"));
    for (int code : {0, 3, -1})
        EXPECT_TRUE(CodeToLinkDevType(code).IsEmpty() && CodeToLinkCommType(code).IsEmpty() &&
                    CodeToLinkProtocol(code).IsEmpty());
}

TEST(PlcDevCodes, SerialCodesAndOutputKinds)
{
    // A -1 marks a code without a file value. The tables are not the identity: data bit code 0 is
    // stored as 1 and code 1 as 0, and parity code 1 is stored as 3.
    struct Case {
        int code, baud, dataBit, parity;
    } const cases[] = {
        {0, 9600, 1, 0},     {1, 19200, 0, 3},    {2, 38400, -1, 2}, {3, 57600, -1, -1},
        {4, 115200, -1, -1}, {5, 256000, -1, -1}, {6, -1, -1, -1},   {-1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BaudCodeToRate(c.code), c.baud) << c.code;
        EXPECT_EQ(DataBitCodeToFile(c.code), c.dataBit) << c.code;
        EXPECT_EQ(ParityCodeToFile(c.code), c.parity) << c.code;
        // The way back is checked just for codes that have a file value, since -1 stands for
        // several codes and can't lead back to one.
        if (c.baud >= 0) {
            EXPECT_EQ(RateToBaudCode(c.baud), c.code);
        }
        if (c.dataBit >= 0) {
            EXPECT_EQ(FileToDataBitCode(c.dataBit), c.code);
        }
        if (c.parity >= 0) {
            EXPECT_EQ(FileToParityCode(c.parity), c.code);
        }
    }
    EXPECT_EQ(RateToBaudCode(4800), -1);
    EXPECT_EQ(FileToDataBitCode(2), -1);
    EXPECT_EQ(FileToParityCode(1), -1);

    // An unknown kind is written as code 0, so 3 and -1 come back as kind 0 and not as themselves.
    struct Kind {
        int kind;
        int code;
        int back;
    } const kinds[] = {{0, 0, 0}, {1, 9, 1}, {2, 10, 2}, {3, 0, 0}, {-1, 0, 0}};
    for (const Kind& k : kinds) {
        EXPECT_EQ(YTypeToCode(k.kind), k.code) << k.kind;
        EXPECT_EQ(CodeToYType(k.code), k.back);
    }
    // Unlike an unknown kind on writing, an unknown stored code gives -1. 265 is 256 + 9, so a
    // lookup that looked at the low byte alone would take it for code 9 and answer 1.
    for (int stored : {1, 5, 11, 265})
        EXPECT_EQ(CodeToYType(stored), -1) << stored;
}

// Fills the records with values that differ from field to field, so that swapped or dropped
// elements show up after a round trip. Port[i] holds port number i + 1, and the counter limits and
// the first origin offset need more than 32 bits.
void FillSettings(PlcDevRecords& dev)
{
    dev.Ethernet = {"10.0.0.5", "255.255.0.0", "10.0.0.1", 2};
    dev.LinkObj.Obj[0] = {"MODBUS/TCP DEV", "Socket Link", "TCP", "502", "10.0.0.9", "503"};
    dev.LinkObj.Obj[7] = {"ACTIVE DEV", "MODBUS/TCP", "", "1", "", "2"};
    dev.RtuBasic.Port[0] = {1, 0, RoleRtuSlave, 0, 0, 1, 2};
    dev.RtuBasic.Port[1] = {2, 0, RoleRtuMaster, 5, 1, 0, 1};
    dev.RtuBasic.Port[4] = {5, 1, RoleRtuMaster, 3, 1, 0, 0};
    dev.RtuInnate.Port[0].LocNo = 7;
    dev.RtuInnate.Port[1].BrDelay = 900;
    dev.RtuInnate.Port[3] = {4, 2, 100, 200, 3, 4, 15, 1, 1, 2, 3, 1};
    IOBasicInfo& io = dev.IO;
    for (int k = 0; k < kNewInputs; ++k) {
        io.Smoothing[k] = k + 1;
        io.InterTypeI[k] = k % 4;
    }
    for (int k = 0; k < kNewOutputs; ++k)
        io.OutputTypeSel[k] = k % 3;
    io.NewCounter[0] = {2, 0, -5000000000LL, 5000000000LL, "", 0, 0, 0};
    io.NewCounter[11].Mode = 5;
    io.NewAxis[0].OriginOffset = 5000000000LL; // beyond 32 bits
    io.NewAxis[1].OriginOffset = -1;
    io.NewAxis[2].DirectionTerminal = 7;
    io.NewAxis[11].PgSignLogic = 1;
}

TEST_F(PlcDevPartTest, WritesAndReadsTheSettings)
{
    FillSettings(dev);
    // The file is written, read into fresh records and written again with equal bytes. That alone
    // would miss a field lost in both directions, which the golden text and the field checks below
    // cover.
    const std::string text = RoundTrip(
        "PLC.dev", [](CProjectRecords& r, CString p) { return r.SavePlcDev(p, 1); },
        [](CProjectRecords& r, CString p) { return r.InitPlcDevInfo(p); });
    ExpectGolden(text, "parts/PLC.dev.xml");
    EXPECT_EQ(records.m_PlcDevVer, 4);

    TestRecords fresh(m_dir.Path());
    // RoundTrip leaves its first file under the name with ".1" added, and this reads that file
    // once more.
    ASSERT_EQ(fresh.InitPlcDevInfo(File("PLC.dev.1")), 1);
    const PlcDevRecords& got = fresh.m_PlcDev;
    EXPECT_EQ(got.Ethernet.IpAddr, CString("10.0.0.5"));
    EXPECT_EQ(got.Ethernet, dev.Ethernet) << "the data code comes back with the addresses";
    EXPECT_EQ(got.LinkObj, dev.LinkObj);
    EXPECT_EQ(got.RtuBasic.Port[0], dev.RtuBasic.Port[0]);
    EXPECT_EQ(got.RtuBasic.Port[1], dev.RtuBasic.Port[1]);
    EXPECT_EQ(got.RtuBasic.Port[4], dev.RtuBasic.Port[4]);
    EXPECT_EQ(got.RtuInnate.Port[3], dev.RtuInnate.Port[3]);
    EXPECT_EQ(got.IO.NewAxis[0].OriginOffset, 5000000000LL) << "64-bit offsets are written whole";
    EXPECT_EQ(got.IO.NewAxis[1].OriginOffset, -1);
    EXPECT_EQ(got.IO.NewCounter[0].MinValue, -5000000000LL);
    EXPECT_EQ(got.IO.NewCounter[0].MaxValue, 5000000000LL);
    for (int a = 0; a < kNewAxes; ++a)
        EXPECT_EQ(got.IO.NewAxis[a].OriginOffset, dev.IO.NewAxis[a].OriginOffset);
    EXPECT_EQ(std::vector<int>(got.IO.Smoothing, got.IO.Smoothing + kNewInputs),
              std::vector<int>(dev.IO.Smoothing, dev.IO.Smoothing + kNewInputs));
    EXPECT_EQ(std::vector<int>(got.IO.OutputTypeSel, got.IO.OutputTypeSel + kNewOutputs),
              std::vector<int>(dev.IO.OutputTypeSel, dev.IO.OutputTypeSel + kNewOutputs));
    // Role flags of the ports read: slave on 1, master on 2, master on 5 with hardware 1.
    for (const ProtocolRepeatInfo& r : got.Repeat) {
        // The first index is the port number less one, the second the role.
        EXPECT_EQ(r.Flag[0][RepeatSlave], 1);
        EXPECT_EQ(r.Flag[1][RepeatMaster], 1);
        EXPECT_EQ(r.Flag[4][RepeatMaster], 1);
        // Port 3 was given no role in FillSettings and still has its download flag set.
        EXPECT_EQ(r.Flag[2][RepeatDownload], 1);
    }
}

TEST_F(PlcDevPartTest, SavingLeavesTheCounterNamesAsTheyWere)
{
    io.Counter[1].Name = CString::FromUtf8("计数K1K");
    // A copy, since the save works on the records themselves and updates parts of them.
    const IOBasicInfo before = io;
    ASSERT_EQ(records.SavePlcDev(File("PLC.dev"), 1), 1);
    // The second save would show a K stripped from the record and not just from the text: the name
    // would then lose its other K too, and the file would hold "计数1".
    ASSERT_EQ(records.SavePlcDev(File("PLC.dev"), 1), 1);
    EXPECT_EQ(io.Counter[1].Name, CString::FromUtf8("计数K1K"));
    EXPECT_EQ(io.Counter[0].Name, before.Counter[0].Name);
    const std::string text = UnpackedText(File("PLC.dev"));
    EXPECT_NE(text.find("<CounterBName>计数1K</CounterBName>"), std::string::npos)
        << "the file holds it without its first K";
    EXPECT_NE(text.find("<CounterAName>0</CounterAName>"), std::string::npos);
}

TEST_F(PlcDevPartTest, SavingMirrorsTheNewLayoutIntoTheOld)
{
    // The old layout can express one pairing only, slave on port 1 with master on port 2. This is
    // the reverse, and CommType starts at 1 to show that the save clears it.
    dev.RtuBasic.Port[0].CommType = RoleRtuMaster;
    dev.RtuBasic.Port[1].CommType = RoleRtuSlave;
    dev.RtuBasic.CommType = 1;
    // Old counter modes are one higher than the new: 0 is mirrored as 1 and 3 as 4. Reading an old
    // file shifts them down again.
    io.NewCounter[0].Mode = 0;
    io.NewCounter[1].Mode = 3;
    // A kind of -1 has no code and is written as 0, as the text below shows.
    io.OutputTypeSel[3] = -1;
    io.NewAxis[0].StopMode = 1;
    io.NewAxis[0].PgSignCountStart = 9;
    ASSERT_EQ(records.SavePlcDev(File("PLC.dev"), 1), 1);
    EXPECT_EQ(dev.RtuBasic.CommType, 0) << "master on port 1 and slave on port 2 is not the old pairing";
    EXPECT_EQ(io.Counter[0].Mode, 1);
    EXPECT_EQ(io.Counter[1].Mode, 4);
    EXPECT_EQ(io.Axle[0].StopMode, 1);
    EXPECT_EQ(io.Axle[0].PgSignCountStart, 1) << "not mirrored";
    const std::string text = UnpackedText(File("PLC.dev"));
    EXPECT_NE(text.find("<OutputTypeSelY3>0</OutputTypeSelY3>"), std::string::npos);

    // The old pairing: slave on port 1, master on port 2.
    dev.RtuBasic.Port[0] = {1, 0, RoleRtuSlave, 2, 0, 1, 1};
    dev.RtuBasic.Port[1] = {2, 0, RoleRtuMaster, 3, 1, 0, 2};
    dev.RtuInnate.Port[0].LocNo = 9;
    dev.RtuInnate.Port[1].RetryTimes = 8;
    ASSERT_EQ(records.SavePlcDev(File("PLC.dev"), 1), 1);
    const ModbusRtuBasicInfo& b = dev.RtuBasic;
    EXPECT_EQ(b.CommType, 1);
    // The port's last four values 2, 0, 1, 1 arrive as the same numbers in the old fields. Those
    // ending in 1 take port 1, those ending in 3 take port 2.
    EXPECT_EQ((std::vector<int>{b.OECheck1, b.StopBit1, b.BaudRate1, b.DataBit1}), (std::vector<int>{1, 1, 2, 0}));
    EXPECT_EQ((std::vector<int>{b.OECheck3, b.StopBit3, b.BaudRate3, b.DataBit3}), (std::vector<int>{2, 0, 3, 1}));
    EXPECT_EQ(dev.RtuInnate.LocNo, 9);
    EXPECT_EQ(dev.RtuInnate.RetryTimes, 8);
}

TEST_F(PlcDevPartTest, ValuesOutsideTheTablesOnWritingAndReading)
{
    // One past the end of each table: codes 6, 2 and 3 have no file value, so the save leaves
    // their elements out instead of writing -1.
    dev.RtuBasic.Port[2].BaudRate = 6;
    dev.RtuBasic.Port[2].DataBit = 2;
    dev.RtuBasic.Port[2].OECheck = 3;
    ASSERT_EQ(records.SavePlcDev(File("PLC.dev"), 1), 1);
    const std::string text = UnpackedText(File("PLC.dev"));
    // The other ports do write these elements, so the search is limited to the text from port 3's
    // number to the end of its own element.
    const size_t port3 = text.find("<ComPortNumber>3</ComPortNumber>");
    const std::string element = text.substr(port3, text.find("</NewBasicInfo>", port3) - port3);
    EXPECT_EQ(element.find("BaudRate"), std::string::npos) << element;
    EXPECT_EQ(element.find("DataBit"), std::string::npos);
    EXPECT_EQ(element.find("OECheck"), std::string::npos);

    // Assigns through the reference, which puts the fixture's records back to their defaults
    // before the read.
    dev = PlcDevRecords();
    ASSERT_EQ(
        Read("<KRP><FileVer>4</FileVer><PLC><Serial><NewBasicInfo><ComPortNumber>1</ComPortNumber>"
             "<BaudRate>4800</BaudRate><DataBit>1</DataBit><OECheck>7</OECheck></NewBasicInfo></Serial>"
             "<Ethernet><LinkInfo><DevType><DevType>5</DevType><CommType>2</CommType></DevType></LinkInfo></Ethernet>"
             "</PLC></KRP>"),
        1);
    EXPECT_EQ(dev.RtuBasic.Port[0].BaudRate, 4) << "an unknown rate leaves the code";
    // The file's 1 is code 0, the swap of the data bit table.
    EXPECT_EQ(dev.RtuBasic.Port[0].DataBit, 0);
    EXPECT_EQ(dev.RtuBasic.Port[0].OECheck, 7) << "an unknown parity is stored as read";
    // The file stores link types as numbers. 5 has no text and gives an empty one, while 2 in the
    // same entry is still turned into its text.
    EXPECT_TRUE(dev.LinkObj.Obj[0].DevType.IsEmpty());
    EXPECT_EQ(dev.LinkObj.Obj[0].CommType, CString("Socket Link"));
}

TEST_F(PlcDevPartTest, ReadsAVersionTwoFileIntoTheNewLayout)
{
    ASSERT_EQ(Read(ReadFixture("legacy/PLC.dev.v2.xml")), 1);
    EXPECT_EQ(records.m_PlcDevVer, 2);
    const SerialPortRecord& p1 = dev.RtuBasic.Port[0];
    const SerialPortRecord& p2 = dev.RtuBasic.Port[1];
    EXPECT_EQ(p1.CommType, RoleRtuSlave);
    EXPECT_EQ(p1.DataBit, 1) << "old code 0 (eight bits)";
    EXPECT_EQ(p1.BaudRate, 3);
    EXPECT_EQ(p1.OECheck, 2);
    EXPECT_EQ(p2.CommType, RoleRtuMaster);
    EXPECT_EQ(p2.DataBit, 0) << "old code 1 (seven bits) stays inside the table";
    EXPECT_EQ(p2.StopBit, 1);
    EXPECT_EQ(dev.RtuInnate.Port[0].LocNo, 4);
    EXPECT_EQ(dev.RtuInnate.Port[1].BrDelay, 250);
    EXPECT_EQ(dev.RtuInnate.Port[1].RetryTimes, 2);

    // I/O: filters and interrupt kinds carried over; counter modes shifted down.
    EXPECT_EQ(io.Smoothing[3], 10);
    EXPECT_EQ(io.Smoothing[8], 2) << "the new inputs keep their defaults";
    EXPECT_EQ(io.InterTypeI[1], 2);
    EXPECT_EQ(io.NewCounter[0].Mode, 2);
    EXPECT_EQ(io.NewCounter[1].Mode, 0);
    EXPECT_EQ(io.NewCounter[2].Mode, 0);
    EXPECT_EQ(io.NewCounter[0].MinValue, -100);
    // Above 2147483647, the largest signed 32-bit value, so a counter limit from an old file is
    // not narrowed, unlike the origin offset further down.
    EXPECT_EQ(io.NewCounter[0].MaxValue, 4000000000LL);
    // Axis 3 in use with its direction output Y6 on.
    EXPECT_EQ(io.OutputTypeSel[2], 1);
    EXPECT_EQ(io.OutputTypeSel[6], 0);
    EXPECT_EQ(io.NewAxis[2].DirectionTerminal, 7);
    EXPECT_EQ(io.YType[5], -1) << "an unknown stored kind";
    // Old axes: the first four children by position.
    EXPECT_EQ(io.NewAxis[0].BaseSpeed, 1500);
    EXPECT_EQ(io.NewAxis[0].OriginOffset, -1) << "read back sign-extended";
    EXPECT_EQ(io.NewAxis[0].StopMode, 0) << "the stop mode is not carried over";
    EXPECT_EQ(io.Axle[0].StopMode, 1);
    EXPECT_EQ(io.NewAxis[1].BaseSpeed, 1000) << "a child of another tag uses up its position";
    EXPECT_EQ(io.NewAxis[2].BaseSpeed, 3000);
    EXPECT_EQ(io.Axle[3].BaseSpeed, 1000) << "the fifth child is past the four";
    EXPECT_EQ(io.Counter[0].Name, CString("0"));
    // An old version is converted without a message to the user.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(PlcDevPartTest, TheDataCodeIsReadOnlyWhenTheListHasIt)
{
    const struct {
        const char* stored; // the element, or none
        int read;
    } cases[] = {{"", 0},
                 {"<CommDataCode>1</CommDataCode>", 1},
                 {"<CommDataCode>3</CommDataCode>", 0},
                 {"<CommDataCode>-1</CommDataCode>", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // A refused code leaves the field alone, so the value taken in an earlier round would
        // otherwise still be there and pass for one just read.
        dev.Ethernet.CommDataCode = 0;
        ASSERT_EQ(Read(std::string("<KRP><FileVer>4</FileVer><PLC><Ethernet><BasicInfo><IpAddr>10.0.0.5</IpAddr>") +
                       c.stored + "</BasicInfo></Ethernet></PLC></KRP>"),
                  1);
        EXPECT_EQ(dev.Ethernet.CommDataCode, c.read);
        // A code outside the list costs that element only; the address beside it is still read.
        EXPECT_EQ(dev.Ethernet.IpAddr, CString("10.0.0.5"));
    }
}

TEST_F(PlcDevPartTest, OldLayoutIsNotTakenFromCurrentFilesOrWithoutTheOldPairing)
{
    dev.RtuBasic.Port[0].DataBit = 0;
    ASSERT_EQ(Read("<KRP><FileVer>2</FileVer><PLC><Serial><BasicInfo><CommType>1</CommType><Port>1</Port>"
                   "<CommType>0</CommType><DataBit>1</DataBit></BasicInfo></Serial></PLC></KRP>"),
              1);
    EXPECT_EQ(dev.RtuBasic.Port[0].CommType, 0) << "common role 0 converts nothing";
    EXPECT_EQ(dev.RtuBasic.Port[0].DataBit, 0);

    ASSERT_EQ(Read("<KRP><FileVer>3</FileVer><PLC><Serial><BasicInfo><Port>1</Port><CommType>1</CommType>"
                   "</BasicInfo></Serial><SIO><BasicInfo><WaveX0>9</WaveX0><NewProperty><SmoothingX27>6</SmoothingX27>"
                   "<OutputTypeSelY13>10</OutputTypeSelY13><Counter12Mode>4</Counter12Mode></NewProperty></BasicInfo>"
                   "</SIO></PLC></KRP>"),
              1);
    EXPECT_EQ(dev.RtuBasic.Port[0].CommType, 0) << "version 3 carries the new serial layout";
    EXPECT_EQ(io.WaveX[0], 2) << "old elements of a version-3 file are passed over";
    // The numbers in the input and output names are octal: X27 is 2 * 8 + 7 = 23 and Y13 is 8 + 3
    // = 11. Counter12 counts in decimal from 1 and is index 11 as well.
    EXPECT_EQ(io.Smoothing[23], 6);
    // Stored code 10 is kind 2.
    EXPECT_EQ(io.OutputTypeSel[11], 2);
    EXPECT_EQ(io.NewCounter[11].Mode, 4);

    // A file without "FileVer" is read with the version held before.
    records.m_PlcDevVer = 2;
    // The previous read left version 3, under which WaveX1 would be passed over. With 2 held it is
    // taken and carried into the new filter field.
    ASSERT_EQ(Read("<KRP><PLC><SIO><BasicInfo><WaveX1>33</WaveX1></BasicInfo></SIO></PLC></KRP>"), 1);
    EXPECT_EQ(io.Smoothing[1], 33);
}

TEST_F(PlcDevPartTest, TakesTwelveAxesEightLinksAndFivePorts)
{
    std::string axes, links, ports;
    // The file offers 14 axes, 9 links and 6 ports, more than the arrays hold, so the reader has
    // to drop the surplus and not write past their ends.
    for (int a = 1; a <= 14; ++a)
        axes += "<NewProperty><TabID>" + std::to_string(a) + "</TabID><BaseSpeed>" + std::to_string(a * 100) +
            "</BaseSpeed></NewProperty>";
    for (int i = 1; i <= 9; ++i)
        links += "<DevType><LocalPort>" + std::to_string(i) + "</LocalPort></DevType>";
    for (int i = 1; i <= 6; ++i)
        ports += "<NewBasicInfo><ComPortNumber>" + std::to_string(i) +
            "</ComPortNumber><HardwareType>1</HardwareType><CommType>2</CommType></NewBasicInfo>";
    ASSERT_EQ(Read("<KRP><FileVer>4</FileVer><PLC><Ethernet><LinkInfo>" + links + "</LinkInfo></Ethernet><Serial>" +
                   ports + "</Serial><SIO><AxleList><Axle><AxleID>1</AxleID></Axle>" + axes +
                   "</AxleList><Counter><NewProperty><Counter2MaxValue>-7</Counter2MaxValue>"
                   "<Counter2MinValue>x</Counter2MinValue></NewProperty></Counter></SIO></PLC></KRP>"),
              1);
    // The old Axle element ahead of the new ones takes no place in the new list: the first
    // NewProperty is still axis 1.
    EXPECT_EQ(io.NewAxis[0].BaseSpeed, 100);
    EXPECT_EQ(io.NewAxis[11].BaseSpeed, 1200);
    EXPECT_EQ(dev.LinkObj.Obj[7].LocalPort, CString("8"));
    EXPECT_EQ(dev.RtuBasic.Port[4].ComPortNumber, 5);
    EXPECT_EQ(dev.Repeat[0].Flag[4][RepeatMaster], 1) << "port 5 with hardware 1 and role 2";
    EXPECT_EQ(dev.Repeat[1].Flag[4][RepeatMaster], 1);
    // Each port in the file has hardware 1 and role 2, but that makes a master of port 5 and not
    // of port 3.
    EXPECT_EQ(dev.Repeat[0].Flag[2][RepeatMaster], 0) << "role 2 on port 3 is no master role";
    EXPECT_EQ(io.NewCounter[1].MaxValue, -7);
    EXPECT_EQ(io.NewCounter[1].MinValue, -2147483648LL) << "a value that is no number leaves the field";
}

TEST_F(PlcDevPartTest, DamagedFileChangesNothing)
{
    // Settings unlike the defaults, so that a reader that cleared or partly filled the records
    // before failing would be noticed.
    FillSettings(dev);
    const PlcDevRecords before = dev;
    boxes.Expect(IDOK);
    DamagePart(File("PLC.dev"), ReadFixture("legacy/PLC.dev.v2.xml"));
    EXPECT_EQ(records.InitPlcDevInfo(File("PLC.dev")), 0);
    EXPECT_EQ(boxes.Last().stringId, 59800u);
    EXPECT_EQ(dev, before);
    // The damaged file was made from a version-2 text, and its version isn't taken over either.
    EXPECT_EQ(records.m_PlcDevVer, 4);
    EXPECT_EQ(records.InitPlcDevInfo(File("missing.dev")), 0);
}

} // namespace
} // namespace krtest::plc_dev_part_test
