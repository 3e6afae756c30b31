// The simulated controller's devices as the link addresses them: monitor
// entries decoded whole, digit groups and runs of bits written, and the
// clears with their latched ranges.
#include "FakeClock.h"
#include "KRPlugin/KRPluginApi.h"
#include "KRPlugin/Link/Transfers.h"
#include "SimProjectFixture.h"

namespace sim_devices_test {

namespace {

// Tests here plant words straight into the simulator, go through the link once, and then check
// either the values that come back or the words left behind. Monitor and Clear build the encoded
// requests for that middle step. Their own checks are non-fatal, so a failed send is recorded and
// the test runs on to its own comparisons.
class Devices : public ProjectTest {
protected:
    // Registers the operands as monitor frame 0 and reads their values.
    std::vector<DWORD> Monitor(const std::vector<const char*>& operands)
    {
        // One address per operand, in the caller's order, because the values in the reply are
        // matched to the operands by position alone.
        std::vector<DWORD> entries;
        for (const char* operand : operands)
            entries.push_back(GetOperandAddress(operand));
        kr::DocPtr entry(docCreate(6));
        kr::DocSetU32(entry.get(), "COMM_COMMAND", 47);
        kr::DocSetU32(entry.get(), "R_MFE_FRAMNO", 0);
        kr::DocSetU32(entry.get(), "R_MFE_NUM", static_cast<DWORD>(entries.size()));
        // The field length is in bytes, four for each address, so eleven operands make 44 bytes.
        docSetField(entry.get(), "R_MFE_DATA", entries.data(), static_cast<uint32_t>(entries.size() * 4));
        CByteArray bytes;
        kr::DocEncode(entry.get(), bytes);
        EXPECT_EQ(SendMonitorEntry(Root(), &bytes), 0);
        // The second message names the same frame 0 that was just registered, so the registration
        // has to be sent first.
        kr::DocPtr ask(docCreate(7));
        kr::DocSetU32(ask.get(), "COMM_COMMAND", 48);
        kr::DocSetU32(ask.get(), "R_MFE_FRAMNO", 0);
        kr::DocEncode(ask.get(), bytes);
        document* reply = nullptr;
        EXPECT_EQ(SendMonitorRequest(Root(), &bytes, nullptr, &reply), 0);
        // The reply arrives as a raw pointer. Handing it to a DocPtr here ties its lifetime to
        // this function, and the array is copied out by the return before that ends.
        kr::DocPtr owned(reply);
        return kr::DocGetU32Array(reply, "R_MFE_OM");
    }
    // A device clear as the editor builds it: the controller's answer.
    DWORD Clear(DWORD command, DWORD mode)
    {
        kr::DocPtr request(docCreate(1));
        kr::DocSetU32(request.get(), "COMM_COMMAND", command);
        // Only command 10 carries a mode. For any other command the mode argument is ignored,
        // which is why the data memory case can pass 0.
        if (command == 10)
            kr::DocSetU32(request.get(), "R_REQ_MODE", mode);
        CByteArray bytes;
        kr::DocEncode(request.get(), bytes);
        EXPECT_EQ(krSendPacket(Root(), &bytes), 0);
        EXPECT_EQ(krRecvPacket(Root(), &bytes), 0);
        ClearRecvBuff(Root());
        // Starting from 0 keeps an answer that was not filled in apart from 2 and 5, the two
        // answers the tests look for.
        DWORD answer = 0;
        kr::DocGetU32(kr::DocDecode(bytes).get(), "COMM_COMMAND", answer);
        return answer;
    }
    DWORD Z(int n) { return WordAddress("Z", n); }
};

// The index registers are planted first, then the words they should lead to. Each target holds a
// different value, so a wrong offset shows up as a wrong number.
TEST_F(Devices, MonitorEntriesAreDecodedWhole)
{
    const DWORD d0 = WordAddress("D", 0);
    sim.SetWord(Z(1), 5);
    sim.SetWord(Z(2), 0xFFFF); // -1
    sim.SetWord(d0, 7);
    sim.SetWord(d0 + 1, 0xABCD);
    sim.SetWord(d0 + 4, 44);
    sim.SetWord(d0 + 5, 1234);
    sim.SetWord(d0 + 100, 0x100);
    // LZ0 follows the Z registers: 100.
    sim.SetWord(Z(12), 100);
    // LZ0 takes two words, Z12 as the low half and Z13 as the high half, so the high half must be
    // 0 for the index to be 100.
    sim.SetWord(Z(13), 0);
    // M0-M31: M8 to M23 hold 0x1234.
    const DWORD m = WordAddress("M", 0, true);
    // Together the two words read 0x00123400. Sixteen bits taken from M8 upward are therefore
    // 0x1234, and eight bits are 0x34.
    sim.SetWord(m, 0x3400);
    sim.SetWord(m + 1, 0x0012);
    // LCV1 starts two words after LCV0 and has its low word first, which gives 0x00015678.
    const DWORD lcv = WordAddress("LCV", 0);
    sim.SetWord(lcv + 2, 0x5678);
    sim.SetWord(lcv + 3, 0x0001);

    struct Case {
        const char* operand;
        DWORD value;
    };
    // D0Z1 is D5, and D5Z2 is D4 because Z2 is -1. M3Z1 is M8, a 0 bit, and M5Z1 is M10, a 1 bit.
    // Plain M8 without an index gives the whole word it lies in, 0x3400.
    const Case cases[] = {
        {"D0", 7},   {"D0Z1", 1234}, {"D5Z2", 44},       {"D0LZ0", 0x100}, {"D0:32", 0xABCD0007u}, {"M8", 0x3400},
        {"M3Z1", 0}, {"M5Z1", 1},    {"K4M3Z1", 0x1234}, {"K2M3Z1", 0x34}, {"LCV1", 0x00015678u},
    };
    std::vector<const char*> operands;
    for (const Case& c : cases)
        operands.push_back(c.operand);
    const std::vector<DWORD> values = Monitor(operands);
    // A reply of another length ends the test here, because the loop below uses the same index for
    // both lists.
    ASSERT_EQ(values.size(), std::size(cases));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], cases[i].value) << cases[i].operand;
}

TEST_F(Devices, DigitGroupsAndRunsOfBitsAreWrittenWhereTheyLie)
{
    const DWORD m = WordAddress("M", 0, true);
    CWordArray values;
    values.Add(0xFFFF);
    // K4 covers sixteen bits starting at M3, so 0xFFFF shifted up by three fills M3 to M15 and
    // spills into M16 to M18.
    ASSERT_EQ(OperandWrite(Root(), DI(), "K4M3", 1, &values), 0);
    EXPECT_EQ(sim.Word(m), 0xFFF8);
    EXPECT_EQ(sim.Word(m + 1), 0x0007);

    // Bit writes leave their neighbours alone, so what the digit group wrote has to be zeroed
    // first.
    sim.SetWord(m, 0);
    sim.SetWord(m + 1, 0);
    ASSERT_EQ(OperandBitWrite(Root(), DI(), "M0", 1, 10), 0);
    EXPECT_EQ(sim.Word(m), 0x03FF);
    // The run M14 to M17 crosses a word border: two bits land at the top of the first word and two
    // at the bottom of the next, while M0 to M9 stay set.
    ASSERT_EQ(OperandBitWrite(Root(), DI(), "M14", 1, 4), 0);
    EXPECT_EQ(sim.Word(m), 0xC3FF);
    EXPECT_EQ(sim.Word(m + 1), 0x0003);
    // Clearing thirteen bits from M2 reaches M14, so only M0, M1 and M15 remain, which is 0x8003.
    ASSERT_EQ(OperandBitWrite(Root(), DI(), "M2", 0, 13), 0);
    EXPECT_EQ(sim.Word(m), 0x8003);
}

TEST_F(Devices, ClearsKeepTheLatchedRangesAndWaitForStop)
{
    const DWORD x = WordAddress("X", 0, true);
    const DWORD m = WordAddress("M", 0, true);
    const DWORD d = WordAddress("D", 0);
    const DWORD r = WordAddress("R", 0);
    const DWORD sm = WordAddress("SM", 0, true);
    // The address order here, in the read-back loop and in the expected lists must stay the same,
    // as the results are compared by position. M512 is 32 words after M0, at sixteen bits a word.
    auto fill = [&] {
        for (DWORD a : {x, m, m + 32, d, d + 300, r, sm})
            sim.SetWord(a, 0x5555);
    };
    struct Case {
        const char* what;
        DWORD command, mode;
        std::vector<WORD> after; // X, M0, M512, D0, D300, R0, SM0
    };
    const Case cases[] = {
        {"devices without the latched ones", 10, 0, {0, 0, 0x5555, 0, 0x5555, 0, 0x5555}},
        {"devices with the latched ones", 10, 1, {0, 0, 0, 0, 0, 0, 0x5555}},
        {"the data memory", 18, 0, {0x5555, 0x5555, 0x5555, 0, 0, 0, 0x5555}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A clear from the previous case has zeroed some of these words, so each case starts by
        // filling them again.
        fill();
        sim.SetRunMode(1);
        // While the controller runs it answers 5 and M0 keeps its value. The same request after
        // the switch to stop is answered with 2 and takes effect.
        EXPECT_EQ(Clear(c.command, c.mode), 5u);
        EXPECT_EQ(sim.Word(m), 0x5555);
        sim.SetRunMode(0);
        EXPECT_EQ(Clear(c.command, c.mode), 2u);
        std::vector<WORD> after;
        for (DWORD a : {x, m, m + 32, d, d + 300, r, sm})
            after.push_back(sim.Word(a));
        EXPECT_EQ(after, c.after);
    }
}

// With M0 to M15 as the sole latched range, the outcome is the reverse of the test above: M0
// survives a mode 0 clear, while M512 and D300 are lost.
TEST_F(Devices, TheLatchedRangesAreTheDownloadedOnes)
{
    // M0 to M15 latched, nothing else.
    for (int i = 0; i < kLockCount; ++i) {
        block.params.LockOmNum->Num[i] = 0;
        block.params.LockOmStart->Start[i] = 0;
    }
    block.params.LockOmNum->Num[LockM] = 16;
    // The changed ranges reach the controller only by way of the project, so it must be written
    // before the download and downloaded before the clear.
    WriteProject();
    ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);
    const DWORD m = WordAddress("M", 0, true);
    sim.SetWord(m, 0x1111);
    sim.SetWord(m + 32, 0x2222);
    sim.SetWord(WordAddress("D", 300), 0x3333);
    EXPECT_EQ(Clear(10, 0), 2u);
    EXPECT_EQ(sim.Word(m), 0x1111);
    EXPECT_EQ(sim.Word(m + 32), 0);
    EXPECT_EQ(sim.Word(WordAddress("D", 300)), 0);
}

} // namespace

} // namespace sim_devices_test
