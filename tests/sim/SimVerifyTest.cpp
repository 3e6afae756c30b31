// Verify against what the simulated controller learnt from a download.
#include "FakeClock.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRPlugin/Link/Transfers.h"
#include "ScriptedMessageBox.h"
#include "SimProjectFixture.h"

namespace sim_verify_test {

namespace {

// Each test starts with program 4 already downloaded and an empty request log, then changes the
// editor's side or the controller's and looks at what krVerify returns. In these tests 0 means the
// same program, -10 a different one, and -1 that the task is unknown or the link failed.
// EditorChecksum supplies the checksum argument from the same code bytes the download carried.
class Verify : public ProjectTest {
protected:
    Verify()
    {
        AddProgram(4, code);
        WriteProject();
        // EXPECT, because gtest's ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(krDownload(Root(), DI(), nullptr), 0);
        sim.ClearRequests();
    }
    // The checksum the editor computes for the program block.
    DWORD EditorChecksum()
    {
        CTCoupler coupler;
        BlockMap blocks;
        CByteArray bytes;
        bytes.Std().assign(code.begin(), code.end());
        blocks["4"] = bytes;
        // The map is a local, so the old pointer must be back before the return or DI() would keep
        // a dangling one.
        BlockMap* previous = DI()->ProjectMap;
        DI()->ProjectMap = &blocks;
        DWORD checksum = coupler.krCalcLadderCheckSum(DI(), "4");
        DI()->ProjectMap = previous;
        return checksum;
    }
    std::vector<BYTE> code = Code(12);
};

TEST_F(Verify, TheControllerConfirmsOnlyTheProgramItReceived)
{
    const DWORD checksum = EditorChecksum();
    EXPECT_EQ(krVerify(Root(), DI(), 4, checksum), 0);
    kr::DocPtr request = LastRequest();
    EXPECT_EQ(U32(request.get(), "COMM_COMMAND"), 43u);
    EXPECT_EQ(U32(request.get(), "COMM_DLDATA_ID"), 4u);
    EXPECT_STREQ(static_cast<const char*>(docGetField(request.get(), "COMM_PROJECT_ID")), "KR_260101120000");
    EXPECT_EQ(docGetFieldCount(request.get(), "R_DP_SYS_OM_TOP"), 1);

    // Each item that differs from the downloaded files makes the program
    // differ.
    EXPECT_EQ(krVerify(Root(), DI(), 4, checksum + 1), -10);
    // Each change is undone before the next, so every -10 has a single cause; the final 0 shows
    // that all of them were undone.
    tasks[0].CycTime = 41;
    EXPECT_EQ(krVerify(Root(), DI(), 4, checksum), -10);
    tasks[0].CycTime = 40;
    tasks[0].EvnBitName = "X1";
    EXPECT_EQ(krVerify(Root(), DI(), 4, checksum), -10);
    tasks[0].EvnBitName = "X0";
    block.info.ProjectIdentity = "KR_260101120001";
    EXPECT_EQ(krVerify(Root(), DI(), 4, checksum), -10);
    block.info.ProjectIdentity = "KR_260101120000";
    block.params.OmTop->Top[13] += 1; // D's area moved
    EXPECT_EQ(krVerify(Root(), DI(), 4, checksum), -10);
    block.params.OmTop->Top[13] -= 1;
    EXPECT_EQ(krVerify(Root(), DI(), 4, checksum), 0);
}

TEST_F(Verify, AProgramTheDownloadDidNotCarryIsNotHeld)
{
    TaskInfo other = tasks[0];
    // The task list knows 9, so the result is -10 and not the -1 of an unknown id.
    other.ProgID = 9;
    tasks.push_back(other);
    EXPECT_EQ(krVerify(Root(), DI(), 9, EditorChecksum()), -10);
}

TEST_F(Verify, TheLastTaskWithTheIdIsSentAndAnUnknownIdSendsNothing)
{
    TaskInfo other = tasks[0];
    other.Priority = 99;
    // The copy with priority 99 goes in front, so the priority 2 seen in the request can only come
    // from the later entry.
    tasks.insert(tasks.begin(), other);
    EXPECT_EQ(krVerify(Root(), DI(), 4, EditorChecksum()), 0);
    EXPECT_EQ(U32(LastRequest().get(), "R_DP_PRIORITY"), 2u);

    // The successful verify above logged a request, which would spoil the check for an empty log.
    sim.ClearRequests();
    EXPECT_EQ(krVerify(Root(), DI(), 77, EditorChecksum()), -1);
    block.info.Tasks = nullptr;
    EXPECT_EQ(krVerify(Root(), DI(), 4, EditorChecksum()), -1);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(Verify, AnIdentityTooLongToSendIsNotCut)
{
    // Twenty characters, against fifteen in the fixture's identity. The result is -10 as for a
    // differing program, but no request goes out.
    block.info.ProjectIdentity = "P20260101A-TOO-LONG-";
    EXPECT_EQ(krVerify(Root(), DI(), 4, EditorChecksum()), -10);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(Verify, ARefusalMeansTheProgramDiffers)
{
    sim.InjectFault({krsim::FaultKind::Refuse, 3});
    // The program and checksum match here, so the refusal alone causes the -10.
    EXPECT_EQ(krVerify(Root(), DI(), 4, EditorChecksum()), -10);
}

TEST_F(Verify, NoAnswerIsALinkFailure)
{
    const DWORD checksum = EditorChecksum();
    krtest::FakeClock clock;
    Watch(clock);
    sim.InjectFault({krsim::FaultKind::Silence, 0});
    EXPECT_EQ(krVerify(Root(), DI(), 4, checksum), -1);
    // First a controller that stays silent, now none at all: both give -1, so neither is mistaken
    // for a differing program.
    sim.Stop();
    EXPECT_EQ(krVerify(Root(), DI(), 4, checksum), -1);
}

TEST(OmTop, DeviceAreasInTheControllersOrder)
{
    // Every entry holds its own index, so the output shows where each value came from. Entry 13,
    // for example, lands at position 25, after the 9 of 0 to 8 and the 16 of 20 to 35. Entries 9
    // to 12 and 36 are not sent, which leaves 36 values.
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

} // namespace sim_verify_test
