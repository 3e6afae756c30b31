/*
 * Pins the values that settings records hold right after construction, so that a changed default
 * shows up as a failed comparison. The tests share no state: each builds its own records and
 * compares fields, or whole records, with literals. One test also changes an IO record and resets
 * it for several model names to see which fields the reset touches.
 */
#include <gtest/gtest.h>

#include "Interface/CanNetConfig.h"
#include "Interface/EthernetInfo.h"
#include "Interface/IOBasicInfo.h"
#include "Interface/SerialInfo.h"
#include "KRP/Project/ProjectFiles.h"

namespace settings_records_test {

namespace {

TEST(SettingsRecords, SerialDefaultsOfANewProject)
{
    const ModbusRtuBasicInfo basic;
    // Related fields are gathered into one vector so that a single failure prints them together;
    // the expected list must keep the same field order.
    EXPECT_EQ((std::vector<int>{basic.CommType, basic.OECheck1, basic.StopBit1, basic.BaudRate1, basic.DataBit1,
                                basic.OECheck3, basic.StopBit3, basic.BaudRate3, basic.DataBit3}),
              (std::vector<int>{0, 1, 0, 4, 0, 1, 0, 4, 0}));
    for (int i = 0; i < kSerialPorts; ++i) {
        // Port numbers count from 1 while the array counts from 0, and the third port (i == 2)
        // alone starts with RoleDownloadMonitor.
        const SerialPortRecord expected{i + 1, 0, i == 2 ? RoleDownloadMonitor : RoleNone, 4, 1, 0, 0};
        EXPECT_EQ(basic.Port[i], expected) << "port " << i + 1;
    }
    const ModbusRtuInnateInfo innate;
    EXPECT_EQ((std::vector<int>{innate.LocNo, innate.SlaveTimeOut, innate.BrDelay, innate.ReqDelay, innate.RetryTimes}),
              (std::vector<int>{1, 3000, 400, 1, 5}));
    EXPECT_EQ(innate.Port[4], (ProtocolPortRecord{0, 1, 3000, 400, 1, 5, 10, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ProtocolRepeatInfo{}.Flag[2][RepeatDownload], 0);
    const EthernetBasicInfo eth;
    EXPECT_EQ(eth.SubnetMask, CString("255.255.255.0"));
    EXPECT_FALSE(eth.IpAddr.IsEmpty());
    EXPECT_EQ(LinkObjInfo{}.Obj[7], LinkObject{});
}

TEST(SettingsRecords, IoDefaultsAndTheModelsAxisTerminals)
{
    IOBasicInfo io;
    EXPECT_EQ(io.WaveX[7], 2);
    EXPECT_EQ(io.Smoothing[23], 2);
    EXPECT_EQ(io.InterTypeI[0], 0);
    EXPECT_EQ(io.Counter[3].Name, CString("K3"));
    // The counter limits span the signed 32-bit range; the LL suffix keeps the literals 64-bit.
    EXPECT_EQ(io.Counter[0].MinValue, -2147483648LL);
    EXPECT_EQ(io.NewCounter[11].MaxValue, 2147483647LL);
    EXPECT_TRUE(io.NewCounter[0].Name.IsEmpty());
    EXPECT_EQ(io.Axle[1].PgSignCountStart, 1);
    EXPECT_EQ(io.NewAxis[1].PgSignCountStart, 0);
    EXPECT_EQ((std::vector<int>{io.NewAxis[9].BaseSpeed, io.NewAxis[9].MaxSpeed, io.NewAxis[9].SpeedUpTime,
                                io.NewAxis[9].SlowDownTime, io.NewAxis[9].OriginReturnDirection}),
              (std::vector<int>{1000, 200000, 100, 100, 1}));

    struct Case {
        const char* model;
        int terminals[4];
    } const cases[] = {{"LQ60E", {5, 6, 7, 8}}, {"LQ60F", {0, 0, 0, 0}}, {"LQ30", {9, 9, 9, 9}}};
    for (const Case& c : cases) {
        // The 9 is a marker that shows what ResetForModel writes. For LQ30 the first four axes
        // still hold 9 afterwards, for LQ60F they become 0, and axis 4 is cleared for every model
        // listed.
        for (AxisParam& a : io.NewAxis)
            a.DirectionTerminal = 9;
        // Moved off its default of 2, since otherwise the check below would pass without any
        // reset.
        io.Smoothing[0] = 50;
        io.ResetForModel(c.model);
        for (int a = 0; a < 4; ++a)
            EXPECT_EQ(io.NewAxis[a].DirectionTerminal, c.terminals[a]) << c.model << " axis " << a;
        EXPECT_EQ(io.NewAxis[4].DirectionTerminal, 0) << c.model;
        EXPECT_EQ(io.Smoothing[0], 2) << c.model;
    }
}

TEST(SettingsRecords, ProjectAndMotionDefaults)
{
    const std::vector<_projfile> files = DefaultProjFiles();
    // Stops the test here if the size differs, because files[6] below needs seven entries.
    ASSERT_EQ(files.size(), 7u);
    EXPECT_EQ(files[0], (_projfile{"LdrCmt", "tdb", 1}));
    EXPECT_EQ(files[6], (_projfile{"Security", "Auth", 1}));
    const InterruptParameter interrupts;
    EXPECT_EQ(interrupts.MultiInterruptSet, 0);
    for (int p : interrupts.Priority)
        EXPECT_EQ(p, 3);
    const CanNetConfig cfg;
    EXPECT_EQ(cfg.Axis[0].AxisNo, 101);
    EXPECT_EQ(cfg.Group[7].GrpNo, 708);
    EXPECT_EQ(cfg.Mclin.Count, 0);
}

} // namespace

} // namespace settings_records_test
