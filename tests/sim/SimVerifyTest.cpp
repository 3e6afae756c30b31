// Verify against what the simulated controller holds.
#include "FakeClock.h"
#include "Interface/TaskInfo.h"
#include "SimFixture.h"

namespace {

class Verify : public SimTest {
protected:
    Verify()
    {
        TaskInfo task;
        task.ProgID = 4;
        task.ProgName = "MAIN";
        task.ExecuteOrder = 1;
        task.Priority = 2;
        task.ProgType = 3;
        task.CycTime = 40;
        task.ProgDataID = 5;
        task.PreDelayTime = 6;
        task.AftDelayTime = 7;
        task.InterNum = 8;
        task.ExecuteMode = 9;
        task.EventType = 10;
        task.EvnBitName = "X0";
        tasks.push_back(task);
        block.info.Tasks = &tasks;
        block.info.ProjectIdentity = "P20260101A";

        held.ProgId = 4;
        held.Checksum = 0xCAFEF00D;
        held.ProjectId = "P20260101A";
        held.Task = {1, 2, 3, 40, 5, 6, 7, 8, 9, 10};
        held.EvnBitName = "X0";
        ParamOmTop top;
        getOmTopInfo(&top, block.params.OmTop);
        std::copy(std::begin(top.Top), std::end(top.Top), held.OmTop.begin());
    }
    std::vector<TaskInfo> tasks;
    krsim::SimProgram held;
};

TEST_F(Verify, TheControllerConfirmsOnlyTheProgramItHolds)
{
    sim.AddProgram(held);
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00D), 0);
    kr::DocPtr request = LastRequest();
    EXPECT_EQ(U32(request.get(), "COMM_COMMAND"), 43u);
    EXPECT_EQ(U32(request.get(), "COMM_DLDATA_ID"), 4u);
    EXPECT_STREQ(static_cast<const char*>(docGetField(request.get(), "COMM_PROJECT_ID")), "P20260101A");
    EXPECT_EQ(docGetFieldCount(request.get(), "R_DP_SYS_OM_TOP"), 1);

    // Each item that differs makes the program differ.
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00E), -10);
    tasks[0].CycTime = 41;
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00D), -10);
    tasks[0].CycTime = 40;
    block.info.ProjectIdentity = "P20260101B";
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00D), -10);
    block.info.ProjectIdentity = "P20260101A";
    block.params.OmTop->Top[13] += 1; // D's area moved
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00D), -10);
}

TEST_F(Verify, TheLastTaskWithTheIdIsSentAndAnUnknownIdSendsNothing)
{
    sim.AddProgram(held);
    TaskInfo other = tasks[0];
    other.Priority = 99;
    tasks.insert(tasks.begin(), other);
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00D), 0);
    EXPECT_EQ(U32(LastRequest().get(), "R_DP_PRIORITY"), 2u);

    sim.ClearRequests();
    EXPECT_EQ(krVerify(Root(), DI(), 77, 0xCAFEF00D), -1);
    block.info.Tasks = nullptr;
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00D), -1);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(Verify, AnIdentityTooLongToSendIsNotCut)
{
    sim.AddProgram(held);
    block.info.ProjectIdentity = "P20260101A-TOO-LONG-";
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00D), -10);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(Verify, ARefusalMeansTheProgramDiffers)
{
    sim.AddProgram(held);
    sim.InjectFault({krsim::FaultKind::Refuse, 3});
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00D), -10);
}

TEST_F(Verify, NoAnswerIsALinkFailure)
{
    krtest::FakeClock clock;
    sim.AddProgram(held);
    sim.InjectFault({krsim::FaultKind::Silence, 0});
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00D), -1);
    sim.Stop();
    EXPECT_EQ(krVerify(Root(), DI(), 4, 0xCAFEF00D), -1);
}

TEST(OmTop, DeviceAreasInTheControllersOrder)
{
    ParamOmTopInfo info;
    for (DWORD i = 0; i < kOmTopCount; ++i)
        info.Top[i] = i;
    ParamOmTop top;
    getOmTopInfo(&top, &info);
    std::vector<DWORD> expected;
    for (DWORD i = 0; i <= 8; ++i)
        expected.push_back(i);
    for (DWORD i = 20; i <= 35; ++i)
        expected.push_back(i);
    for (DWORD i = 13; i <= 19; ++i)
        expected.push_back(i);
    for (DWORD i = 37; i <= 40; ++i)
        expected.push_back(i);
    EXPECT_EQ(std::vector<DWORD>(std::begin(top.Top), std::end(top.Top)), expected);
}

} // namespace
