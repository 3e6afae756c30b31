/*
 * Checks what a newly constructed application object holds and what its reset routines put back.
 * The tests build a CKRMXMainApp over an in-memory settings store that the fixture installs before
 * the test body and withdraws after it. Where a reset of the project records is checked in full,
 * the records are first overwritten through Disturb, then ProjDataInit runs and the result is
 * compared with literal values or default-constructed records. Without that first step a reset
 * that did nothing could pass many of the comparisons, because construction already sets up much
 * of the same state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "FileSystem.h"
#include "KREditor/LinkMessage/Document.h"
#include "KRP/App/MainApp.h"
#include "Registry.h"
#include "Settings.h"
#include "SettingsKey.h"
#include "TempDir.h"

namespace project_defaults_test {

namespace {

using krtest::kSettingsKey;

// gtest builds a new fixture object for each test, so a setting one test writes into m_store, such
// as DefaultIpAddr, does not reach the next.
class ProjectDefaultsTest : public ::testing::Test {
protected:
    // The call returns the store that was installed before. TearDown has to put it back, or the
    // global pointer would outlive m_store, which dies with the fixture.
    void SetUp() override { m_saved = kr::SetSettingsStore(&m_store); }
    void TearDown() override { kr::SetSettingsStore(m_saved); }

    // Changes every record a reset puts back.
    static void Disturb(CKRMXMainApp& app)
    {
        TaskInfo task;
        task.ProgName = "MAIN";
        app.m_TaskList.push_back(task);
        app.m_ProgramObjects["MAIN"].Add(1);
        app.m_TaskNameList.Add("MAIN");
        app.m_VariInfo["V"][0].VariLNAME = "x";
        app.m_AutoOmAllocation["MAIN"]["x"] = "M0";
        app.m_ProgramNameList.push_back("MAIN");
        // Emptied rather than extended, so the reset has to refill the list and cannot pass by
        // keeping what construction put there.
        app.m_ProjFiles.clear();
        app.m_PlcDev.Ethernet.IpAddr = "10.1.1.1";
        app.m_PlcDev.Ethernet.SubnetMask = "255.0.0.0";
        // Here and below, elements far into the arrays are changed (Obj[7], Row[3][15],
        // Priority[63], Port[4]), so a reset that handles just the first element is caught.
        app.m_PlcDev.LinkObj.Obj[7].LinkPort = "502";
        app.m_EthernetMap.Row[3][15].OM = "D0";
        app.m_SerialMap.Row[0][0].Points = "8";
        app.m_Interrupts.MultiInterruptSet = 1;
        app.m_Interrupts.Priority[63] = 0;
        app.m_PasswordMap["MAIN"] = "digest";
        app.m_ProjTitle = "old";
        // Shrinks the array from its 16 entries and marks the first one, so the reset must both
        // restore the size and blank the entries that survived.
        app.m_FuncSettings.SetSize(3);
        app.m_FuncSettings[0].Name = "F";
        app.m_PlcDev.RtuBasic.Port[4].BaudRate = 0;
        app.m_PlcDev.RtuInnate.Port[0].FrameTimeout = 99;
        app.m_PlcDev.Repeat[0].Flag[0][0] = 1;
        app.m_PlcDev.IO.WaveX[3] = 0;
        app.m_InitValApply = 1;
        app.m_UploadFileFlag = 1;
    }

    kr::CMemorySettingsStore m_store;
    kr::ISettingsStore* m_saved = nullptr;
};

TEST_F(ProjectDefaultsTest, ConstructionPointsTheSettingsBlockAtTheRecords)
{
    CKRMXMainApp app;
    const DownloadInfo& info = app.m_DownloadInfo;
    // Addresses are compared, not contents: the block refers to the application's own records, so
    // a later change to a record is seen through the block without copying.
    EXPECT_EQ(info.PasswordDigests, &app.m_PasswordMap);
    EXPECT_EQ(info.Tasks, &app.m_TaskList);
    EXPECT_EQ(info.TaskNames, &app.m_TaskNameList);
    EXPECT_EQ(info.ProjectMap, &app.m_ProgramObjects);
    EXPECT_EQ(info.FuncSettings, &app.m_FuncSettings);
    ASSERT_EQ(info.ParamTable, &app.m_ParamTable);
    EXPECT_EQ(app.m_ParamTable.ScanExecuteMode, 0);
    EXPECT_EQ(app.m_ParamTable.ScanCycTime, 200);
    EXPECT_EQ(app.m_ParamTable.Ethernet, &app.m_PlcDev.Ethernet);
    EXPECT_EQ(app.m_ParamTable.Interrupts, &app.m_Interrupts);
    EXPECT_NE(info.DocRegistry, nullptr);
    EXPECT_EQ(info.FirmwareFrameSize, 1024);
    EXPECT_EQ(info.FpgaFrameSize, 1024);
    EXPECT_EQ(info.FirmwarePath, app.GetTempFolder() + "firmware.bin");
    EXPECT_EQ(info.FpgaPath, app.GetTempFolder() + "firmware_fpga.bin");
    EXPECT_TRUE(kr::IsDirectory(app.GetTempFolder()));
    // "/ShareObject.out" is exactly 16 characters with its slash, so the check demands the whole
    // file name but leaves the folder in front of it open.
    EXPECT_EQ(info.ShareObjectPath.Right(16), "/ShareObject.out");
    EXPECT_EQ(info.Int1, 1024);
    EXPECT_EQ(info.DownloadOption, 0);
    EXPECT_EQ(info.App, &app);
    ASSERT_NE(info.MemTable[0].OmName, nullptr);
    EXPECT_STREQ(info.MemTable[0].OmName, "X");
    EXPECT_EQ(app.m_FuncSettings.GetSize(), 16);

    const ProjectNodeData& nodes = app.m_NodeData;
    EXPECT_EQ(nodes.SettingsChanged, app.m_SettingsChanged);
    EXPECT_EQ(nodes.Ethernet, &app.m_PlcDev.Ethernet);
    EXPECT_EQ(nodes.LinkObjects, &app.m_PlcDev.LinkObj);
    EXPECT_EQ(nodes.IOModule, &app.m_PlcDev.IO);
    EXPECT_EQ(nodes.RtuBasic, &app.m_PlcDev.RtuBasic);
    EXPECT_EQ(nodes.RtuInnate, &app.m_PlcDev.RtuInnate);
    EXPECT_EQ(nodes.RepeatFirst, &app.m_PlcDev.Repeat[0]);
    EXPECT_EQ(nodes.RepeatSecond, &app.m_PlcDev.Repeat[1]);
    EXPECT_EQ(nodes.SerialModbusMap, &app.m_SerialMap);
    EXPECT_EQ(nodes.EthernetModbusMap, &app.m_EthernetMap);
    EXPECT_EQ(nodes.Coupler, nullptr);
    // At construction no port carries a protocol role yet.
    EXPECT_EQ(app.m_PlcDev.Repeat[1], ProtocolRepeatInfo());
    // The third port (index 2) has its download role from construction on, while the matching mark
    // Flag[2][2] in Repeat[1] is there after ProjDataInit, as the reset test shows.
    EXPECT_EQ(app.m_PlcDev.RtuBasic.Port[2].CommType, RoleDownloadMonitor);
}

TEST_F(ProjectDefaultsTest, EveryApplicationSharesTheOneMessageDocumentRegistry)
{
    void* first = nullptr;
    {
        CKRMXMainApp app;
        first = app.m_DownloadInfo.DocRegistry;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, docRegistryGet());
        CKRMXMainApp beside;
        EXPECT_EQ(beside.m_DownloadInfo.DocRegistry, first);
    }
    // Both earlier applications are destroyed by now. The same address is expected because the
    // registry belongs to the process and not to the application that first asked for it.
    CKRMXMainApp later;
    EXPECT_EQ(later.m_DownloadInfo.DocRegistry, first);
}

TEST_F(ProjectDefaultsTest, ResetGivesANewProjectsRecords)
{
    CKRMXMainApp app;
    Disturb(app);
    ASSERT_EQ(app.ProjDataInit(), 1);

    EXPECT_TRUE(app.m_TaskList.empty());
    EXPECT_TRUE(app.m_ProgramObjects.empty());
    EXPECT_EQ(app.m_TaskNameList.GetSize(), 0);
    EXPECT_TRUE(app.m_VariInfo.empty());
    EXPECT_TRUE(app.m_AutoOmAllocation.empty());
    EXPECT_EQ(app.SearchOpenedFile("MAIN"), 0);
    std::vector<std::string> files;
    for (const _projfile& f : app.m_ProjFiles)
        files.push_back((f.Name + "." + f.TYPE).Std());
    // Comparing whole vectors fixes order and number as well as names. A part added to the reset's
    // list also changes the counts of 7 and 6 expected in the tests below.
    EXPECT_EQ(files,
              (std::vector<std::string>{"LdrCmt.tdb", "cannet.prot", "PLC.dev", "VariMem.aoc", "Task.Info",
                                        "Modbus.prot", "Security.Auth"}));
    // The store holds no address of the user's in this test, so the built-in constants must come
    // out.
    EXPECT_EQ(app.m_PlcDev.Ethernet.IpAddr, kDefaultControllerIp);
    EXPECT_EQ(app.m_PlcDev.Ethernet.DefaultGateway, kDefaultGateway);
    EXPECT_EQ(app.m_PlcDev.Ethernet.SubnetMask, "255.255.255.0");
    EXPECT_EQ(app.m_PlcDev.Ethernet.CommDataCode, 0);
    EXPECT_EQ(app.m_PlcDev.LinkObj, LinkObjInfo());
    EXPECT_EQ(app.m_EthernetMap, ModbusTcpMatchOM());
    EXPECT_EQ(app.m_SerialMap, ModbusTcpMatchOM());
    EXPECT_EQ(app.m_Interrupts.MultiInterruptSet, 0);
    for (int p : app.m_Interrupts.Priority)
        EXPECT_EQ(p, 3);
    EXPECT_TRUE(app.m_PasswordMap.empty());
    EXPECT_TRUE(app.m_ProjTitle.IsEmpty());
    // Asserted, because entry 15 is read below and a shorter array would be indexed past its end.
    ASSERT_EQ(app.m_FuncSettings.GetSize(), 16);
    EXPECT_TRUE(app.m_FuncSettings[0].Name.IsEmpty());
    EXPECT_EQ(app.m_FuncSettings[15].Number, 0);
    EXPECT_TRUE(app.m_FuncSettings[15].Name.IsEmpty());
    EXPECT_EQ(app.m_UploadFileFlag, 0);
    EXPECT_EQ(app.m_InitValApply, 0);

    // Serial ports: number i + 1, the third one the download port.
    for (int i = 0; i < kSerialPorts; ++i) {
        const SerialPortRecord& port = app.m_PlcDev.RtuBasic.Port[i];
        EXPECT_EQ(port.ComPortNumber, i + 1);
        // Index 2 must give 4 and the other ports 0; the remaining line settings are the same for
        // all ports.
        EXPECT_EQ(port.CommType, i == 2 ? 4 : 0);
        EXPECT_EQ(port.BaudRate, 4);
        EXPECT_EQ(port.DataBit, 1);
        EXPECT_EQ(port.StopBit, 0);
        EXPECT_EQ(port.OECheck, 0);
        const ProtocolPortRecord& protocol = app.m_PlcDev.RtuInnate.Port[i];
        EXPECT_EQ(protocol.LocNo, 1);
        EXPECT_EQ(protocol.CommunicationTimeOut, 3000);
        EXPECT_EQ(protocol.BrDelay, 400);
        EXPECT_EQ(protocol.FrameTimeout, 10);
        EXPECT_EQ(protocol.RetryTimes, 5);
    }
    EXPECT_EQ(app.m_PlcDev.RtuBasic.OECheck1, 1);
    EXPECT_EQ(app.m_PlcDev.RtuBasic.BaudRate1, 4);
    EXPECT_EQ(app.m_PlcDev.Repeat[0], ProtocolRepeatInfo());
    // Built from an empty record plus one mark, so the comparison also fails if the reset sets a
    // flag anywhere else.
    ProtocolRepeatInfo roles;
    roles.Flag[2][2] = 1;
    EXPECT_EQ(app.m_PlcDev.Repeat[1], roles);
    EXPECT_EQ(app.m_PlcDev.IO.WaveX[3], 2);
}

TEST_F(ProjectDefaultsTest, TwoResetsLeaveWhatOneLeaves)
{
    CKRMXMainApp app;
    Disturb(app);
    app.ProjDataInit();
    // A copy, not a reference: the second reset rewrites the records in place, and a reference
    // would be compared with itself.
    PlcDevRecords once = app.m_PlcDev;
    auto files = app.m_ProjFiles;
    app.ProjDataInit();
    EXPECT_EQ(app.m_PlcDev, once);
    EXPECT_EQ(app.m_ProjFiles, files);
    // Catches a reset that appends to the list without clearing it, which would leave 14 entries
    // after the second call.
    EXPECT_EQ(app.m_ProjFiles.size(), 7u);
    EXPECT_EQ(app.m_FuncSettings.GetSize(), 16);
}

TEST_F(ProjectDefaultsTest, NewProjectsAddressesAreTheUsersSettings)
{
    // Written before the application exists, so the value is there whenever the addresses are
    // read. The gateway is left out on purpose, to exercise the path for a missing setting.
    WriteRegString(HKEY_CURRENT_USER, kSettingsKey, "DefaultIpAddr", "10.0.0.5");
    CKRMXMainApp app;
    app.ProjDataInit();
    EXPECT_EQ(app.m_PlcDev.Ethernet.IpAddr, "10.0.0.5");
    EXPECT_EQ(app.m_PlcDev.Ethernet.DefaultGateway, kDefaultGateway);
    // The test never wrote a gateway, yet the store has one now: the default used for a missing
    // address is also stored.
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kSettingsKey, "DefaultGateway"), kDefaultGateway);
}

TEST_F(ProjectDefaultsTest, AxisKindsOfTheFirstFourAxesFollowTheModel)
{
    struct Case {
        const char* model;
        int kinds[4];
    };
    // The value 3 planted below tells "set to 0" from "left alone". LQ60E numbers the four axes 5
    // to 8, LQ60F clears them, and LQ40 or an empty model name leaves the 3 in place.
    for (const Case& c : {Case{"LQ60E", {5, 6, 7, 8}}, Case{"LQ60F", {0, 0, 0, 0}}, Case{"LQ40", {3, 3, 3, 3}},
                          Case{"", {3, 3, 3, 3}}}) {
        CKRMXMainApp app;
        for (AxisParam& axis : app.m_PlcDev.IO.NewAxis)
            axis.DirectionTerminal = 3;
        app.m_PlcDev.IO.Counter[1].MaxValue = 5;
        app.m_FpgaModelName = c.model;
        EXPECT_EQ(app.ProjFpgaDataInit(), 1);
        for (int a = 0; a < 4; ++a)
            EXPECT_EQ(app.m_PlcDev.IO.NewAxis[a].DirectionTerminal, c.kinds[a]) << c.model << " axis " << a;
        // From the fifth axis on the model makes no difference: the planted 3 becomes 0 in all
        // four cases.
        for (int a = 4; a < kNewAxes; ++a)
            EXPECT_EQ(app.m_PlcDev.IO.NewAxis[a].DirectionTerminal, 0) << c.model;
        // The largest signed 32-bit value, replacing the 5 planted above; this part of the reset
        // does not depend on the model either.
        EXPECT_EQ(app.m_PlcDev.IO.Counter[1].MaxValue, 2147483647LL);
        EXPECT_EQ(app.m_PlcDev.IO.Counter[1].Name, "K1");
        EXPECT_EQ(app.m_PlcDev.IO.Axle[0].MaxSpeed, 200000);
    }
}

TEST_F(ProjectDefaultsTest, SmallOperationsOfTheApplication)
{
    CKRMXMainApp app;
    // The name alone decides: type "x" still removes PLC.dev, leaving six of seven entries. The
    // next call, with the right type, therefore finds nothing and returns 0.
    EXPECT_EQ(app.DelFileVec({"PLC", "x", 1}), 1);
    EXPECT_EQ(app.m_ProjFiles.size(), 6u);
    EXPECT_EQ(app.DelFileVec({"PLC", "dev", 1}), 0);
    EXPECT_EQ(app.DelFileVec({"plc", "dev", 1}), 0);

    EXPECT_EQ(app.IncTaskDlgCount(), 1);
    EXPECT_EQ(app.IncTaskDlgCount(), 2);
    // Starts the count again, so the following increment gives 1 and not 3.
    app.InitCreateDocumentType();
    EXPECT_EQ(app.IncTaskDlgCount(), 1);

    krtest::TempDir dir;
    CString from = dir.File("a"), to = dir.File("b");
    ASSERT_TRUE(kr::CreateDirectories(from));
    EXPECT_EQ(app.ReNameFolder(from, to), 1);
    EXPECT_TRUE(kr::IsDirectory(to));
    // The first rename moved the folder away, so it is made again. This time the target exists,
    // and the rename must refuse with 0 instead of replacing or merging it.
    ASSERT_TRUE(kr::CreateDirectories(from));
    EXPECT_EQ(app.ReNameFolder(from, to), 0);
    EXPECT_EQ(app.ReNameFolder(dir.File("missing"), dir.File("c")), 0);
}

} // namespace

} // namespace project_defaults_test
