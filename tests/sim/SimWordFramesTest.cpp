// The older word frames against the simulator's serial line: verify and
// download during RUN, the flash write, the debug table's halves and the
// older block download and upload.
#include "FakeClock.h"
#include "KRPlugin/Link/DebugTable.h"
#include "KRPlugin/Link/Transfers.h"
#include "KRPlugin/Link/WordFrames.h"
#include "ScriptedMessageBox.h"
#include "SimProjectFixture.h"

namespace sim_word_frames_test {

namespace {

using krsim::Fault;
using krsim::FaultKind;

// Adds the code up as little-endian 32-bit words, modulo 2^32: the bytes 01 00 00 00 02 00 00 00
// give 3. One to three bytes left over at the end do not count.
DWORD Sum(const std::vector<BYTE>& code)
{
    DWORD sum = 0;
    for (size_t i = 0; i + 4 <= code.size(); i += 4)
        sum += code[i] | code[i + 1] << 8 | code[i + 2] << 16 | static_cast<DWORD>(code[i + 3]) << 24;
    return sum;
}

// Order matters here: HoldProgram downloads over the network link of the set-up, so a test calls
// it before UseSerial swaps that link for the serial one. `program` keeps the downloaded code, so
// that a test can show later that the controller's copy has or has not changed.
class WordFrames : public ProjectTest {
protected:
    // The controller holds a downloaded program of `steps` steps; the link
    // then goes over the serial line.
    void HoldProgram(int steps)
    {
        program = Code(steps);
        AddProgram(1, program, {"i"});
        WriteProject();
        ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);
        ASSERT_EQ(sim.WordProgram(), program);
    }
    void UseSerial()
    {
        // The network link of the set-up is closed before the settings name
        // the serial line: an open link keeps its transport.
        DeviceClose(Root());
        UseSerialLine();
        ASSERT_EQ(CommOpen(Root()), 0);
        // Whatever the controller received so far is dropped, so that a test counts only the
        // frames of its own calls.
        sim.ClearRequests();
    }
    ~WordFrames() override { CommClose(Root()); }
    // The word frames the controller received, command first.
    std::vector<std::vector<WORD>> WordRequests()
    {
        std::vector<std::vector<WORD>> out;
        for (const CByteArray& r : sim.Requests()) {
            std::vector<WORD> words;
            // Words travel low byte first: the bytes 2B 00 become 43. A single byte left at the
            // end is dropped.
            for (int i = 0; i + 1 < r.GetSize(); i += 2)
                words.push_back(static_cast<WORD>(r[i] | r[i + 1] << 8));
            out.push_back(words);
        }
        return out;
    }
    static CByteArray Array(const std::vector<BYTE>& bytes)
    {
        CByteArray a;
        a.Std().assign(bytes.begin(), bytes.end());
        return a;
    }
    std::vector<BYTE> program;
};

TEST_F(WordFrames, VerifyComparesThePlainWordSum)
{
    HoldProgram(20);
    UseSerial();
    EXPECT_EQ(::Verify(Root(), Sum(program)), 0);
    // The sum follows the command as two words, low half first: 0x00012345 would travel as 43,
    // 0x2345, 1.
    EXPECT_EQ(WordRequests().back(),
              (std::vector<WORD>{43, static_cast<WORD>(Sum(program)), static_cast<WORD>(Sum(program) >> 16)}));
    // A sum that differs gives -10, which a caller can tell from the -1 of a line that does not
    // answer.
    EXPECT_EQ(::Verify(Root(), Sum(program) + 1), -10);
    krtest::FakeClock clock;
    Watch(clock);
    sim.StopSerial();
    EXPECT_EQ(::Verify(Root(), Sum(program)), -1);
}

TEST_F(WordFrames, DownloadDuringRunSplicesTheControllersProgram)
{
    struct Case {
        const char* what;
        // The steps from `first` up to but not including `endBefore` give way to `steps` new ones;
        // 5 and 8 replace steps 5, 6 and 7.
        int held, first, endBefore, steps;
        // After 38 and 0 come the first step, the number of new steps, the direction (0 same
        // length, 1 shorter, 2 longer) and the difference. Five steps in place of three give 5, 5,
        // 2, 2; none in place of three give 5, 0, 1, 3.
        std::vector<WORD> query;
        std::vector<std::pair<WORD, WORD>> chunks; // offset, count
    };
    // A chunk holds at most 61 steps, so 150 steps split into 61, 61 and 28, at offsets 0, 61 and
    // 122 counted from the start of the new code. Without new steps there is no chunk at all.
    const Case cases[] = {
        {"longer", 20, 5, 8, 5, {38, 0, 5, 5, 2, 2}, {{0, 5}}},
        {"shorter to nothing", 20, 5, 8, 0, {38, 0, 5, 0, 1, 3}, {}},
        {"same length", 20, 0, 4, 4, {38, 0, 0, 4, 0, 0}, {{0, 4}}},
        {"150 steps in three chunks", 200, 10, 160, 150, {38, 0, 10, 150, 0, 0}, {{0, 61}, {61, 61}, {122, 28}}},
    };
    // The program is loaded once and each case changes what the one before it left: 200 steps
    // become 202, then 199, and stay at 199. The last case replaces steps up to 160, so the
    // program has to be this long.
    HoldProgram(200);
    UseSerial();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read afresh for each case, as the splice expected below is built from the program held
        // just before the change.
        std::vector<BYTE> held = sim.WordProgram();
        std::vector<BYTE> changed = Code(c.steps, 0x40);
        CByteArray code = Array(changed);
        sim.ClearRequests();
        krtest::FakeClock clock;
        Watch(clock);
        ASSERT_EQ(DownloadDuringRun(Root(), &code, c.first, c.endBefore), 0);
        // The sequence waits six seconds or more in all; they pass on the fake clock, not in real
        // time.
        EXPECT_GE(clock.Slept(), 6000u);
        // A step is four bytes: with 5 and 8, bytes 0 to 19 stay, the new code follows, and the
        // old code goes on from byte 32.
        std::vector<BYTE> expected(held.begin(), held.begin() + 4 * c.first);
        expected.insert(expected.end(), changed.begin(), changed.end());
        expected.insert(expected.end(), held.begin() + 4 * c.endBefore, held.end());
        EXPECT_EQ(sim.WordProgram(), expected);

        const auto requests = WordRequests();
        // The two frames besides the chunks are the query at the front and the closing command 40
        // at the end.
        ASSERT_EQ(requests.size(), c.chunks.size() + 2);
        EXPECT_EQ(requests.front(), c.query);
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            const auto [offset, count] = c.chunks[i];
            const std::vector<WORD>& chunk = requests[i + 1];
            // Four words of head, then two words for each step: five steps make 14 words, a full
            // chunk of 61 makes 126.
            ASSERT_EQ(chunk.size(), 4u + 2u * count);
            EXPECT_EQ(chunk[2], offset);
            EXPECT_EQ(chunk[3], count);
            // Each chunk carries the code of its own offset.
            EXPECT_EQ(chunk[4], changed[4 * offset] | changed[4 * offset + 1] << 8);
        }
        EXPECT_EQ(requests.back(), (std::vector<WORD>{40}));
    }
    // Code that is not whole steps is not sent.
    CByteArray odd = Array({1, 2, 3});
    // Cleared so that the empty list below shows that the length is checked before even the query
    // goes out.
    sim.ClearRequests();
    EXPECT_EQ(DownloadDuringRun(Root(), &odd, 0, 1), -1);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(WordFrames, AnOnlineChangeTheControllerRefusesEndsTheSequence)
{
    HoldProgram(20);
    UseSerial();
    krtest::FakeClock clock;
    Watch(clock);
    CByteArray code = Array(Code(3));
    // Beyond the program the controller holds.
    EXPECT_EQ(DownloadDuringRun(Root(), &code, 19, 22), -1);
    // Only the query went out: once it is refused, no chunk and no closing command follow.
    EXPECT_EQ(WordRequests().size(), 1u);
    // The refusal now hits 39, the command between query and close; the silence further down hits
    // the closing 40. In both cases the controller must keep its old program, so the chunks alone
    // change nothing.
    sim.InjectFault({FaultKind::Refuse, 0, krsim::kWordFrameType, 39});
    EXPECT_EQ(DownloadDuringRun(Root(), &code, 1, 2), -1);
    sim.InjectFault({FaultKind::Silence, 0, krsim::kWordFrameType, 40});
    EXPECT_EQ(DownloadDuringRun(Root(), &code, 1, 2), -1);
    EXPECT_EQ(sim.WordProgram(), program);
}

TEST_F(WordFrames, FlashWritePollsUntilDoneAndGivesUpInTime)
{
    UseSerial();
    struct Case {
        const char* what;
        krsim::FlashBehaviour behaviour;
        Fault fault;
        int result;
        // The number of polls the simulator must have counted, or -1 where the number is not
        // checked.
        int polls;
    };
    // The result is 0 when the write is done, -1 when it never ends or the polls stay unanswered,
    // and -2 when the controller refuses the start or a poll. Three polls that find it still
    // writing and one that finds it done make 4.
    const Case cases[] = {
        {"done after three writing polls", krsim::FlashBehaviour::Finish, {}, 0, 4},
        {"never done", krsim::FlashBehaviour::NeverDone, {}, -1, -1},
        {"refused at once", krsim::FlashBehaviour::Refuse, {}, -2, 0},
        {"a poll refused", krsim::FlashBehaviour::Finish, {FaultKind::Refuse, 0, krsim::kWordFrameType, 42, 1}, -2, 1},
        {"polls unanswered", krsim::FlashBehaviour::Finish, {FaultKind::Silence, 0, krsim::kWordFrameType, 42}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        krtest::FakeClock clock;
        Watch(clock);
        const std::uint64_t start = clock.TickCount();
        sim.SetFlashWrite(c.behaviour, 3);
        sim.ClearFaults();
        if (c.fault.Kind != FaultKind::None)
            sim.InjectFault(c.fault, 10);
        // The simulator counts polls across all cases, so each case looks at the difference.
        const int before = sim.FlashPolls();
        EXPECT_EQ(FlashWriteProc(Root()), c.result);
        if (c.polls >= 0) {
            EXPECT_EQ(sim.FlashPolls() - before, c.polls);
        }
        // Never longer than the flash write's limit and one round of polls.
        EXPECT_LE(clock.TickCount() - start, kFlashWriteLimitMs + 10000u);
        // The port it opened is closed again.
        EXPECT_EQ(IsValid(Root()), 0);
    }
}

TEST_F(WordFrames, TheFlashWriteTakesTheSerialPortWhicheverLinkIsChosen)
{
    // The network link of the set-up stays open and chosen; the serial line
    // is only the port the settings name.
    UseSerialLine();
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "2");
    krtest::FakeClock clock;
    Watch(clock);
    sim.SetFlashWrite(krsim::FlashBehaviour::Finish, 1);
    const int polls = sim.FlashPolls();
    // Starts as true, so that the check for false proves that the call has set it.
    bool portFailed = true;
    EXPECT_EQ(FlashWriteOverSerial(Root(), portFailed), 0);
    EXPECT_FALSE(portFailed);
    // One poll that finds the write still going and one that finds it done.
    EXPECT_EQ(sim.FlashPolls() - polls, 2);
    // The port is closed again, and the next request goes over the network.
    EXPECT_EQ(SerialOf(Root()), nullptr);
    // With the serial line stopped, a status answer can only have come over the network.
    sim.StopSerial();
    short mode = -1;
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), 0);

    // A port that does not open is told apart, and the network link stays.
    WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "7", dir.File("ttyUSB0"));
    sim.ClearRequests();
    EXPECT_EQ(FlashWriteOverSerial(Root(), portFailed), -1);
    EXPECT_TRUE(portFailed);
    // The failed write did not fall back to the network link, although that was open.
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), 0);
}

TEST_F(WordFrames, TheDebugTableTravelsAsHalves)
{
    UseSerial();
    // The values show up a lost or swapped half: 0x12345678 has two different ones, -3 needs its
    // sign carried in the upper one, and 70000 is 1 * 65536 + 4464. Step 15 is filled although
    // StepCount is 2, so the table has to travel beyond the counted steps.
    debug_information table;
    table.BitMemType = 2;
    table.BitNo = -3;
    table.WordVal = 0x12345678;
    table.FloatVal = -2.5f;
    table.StepCount = 2;
    table.Steps[0] = 100;
    table.Steps[15] = 70000;
    ASSERT_EQ(WriteDebugInfo(Root(), &table), 0);
    EXPECT_EQ(sim.DebugTable().Fields[1], -3);
    EXPECT_EQ(sim.DebugTable().Steps[15], 70000);
    debug_information back;
    ASSERT_EQ(ReadDebugInfo(Root(), &back), 0);
    EXPECT_EQ(back, table);

    // In this run mode the controller refuses the table, and the write reports -2.
    sim.SetRunMode(1);
    EXPECT_EQ(WriteDebugInfo(Root(), &table), -2);
}

TEST_F(WordFrames, TheOlderDownloadAndUploadCarryTheBlocksWhole)
{
    UseSerial();
    struct Case {
        size_t bytes;
        std::vector<WORD> frames; // frame numbers of the program's blocks
    };
    // A block holds 106 bytes. Blocks count from 0, but the last one carries 0xFFFF instead of its
    // number; 212 bytes fill two blocks with no empty one after them, and 214 leave 2 bytes for a
    // third.
    const Case cases[] = {{106, {0xFFFF}}, {212, {0, 0xFFFF}}, {214, {0, 1, 0xFFFF}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::vector<BYTE> code = Code(static_cast<int>(c.bytes / 4));
        // Code gives whole steps only: 106 / 4 is 26 steps or 104 bytes, and two bytes of 0x77
        // fill up the rest.
        code.resize(c.bytes, 0x77);
        std::vector<BYTE> params = Code(30, 9);
        CByteArray programArray = Array(code);
        CByteArray paramArray = Array(params);
        int result = -1;
        sim.ClearRequests();
        ASSERT_EQ(Download(Root(), &programArray, &paramArray, nullptr, &result, "", nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(result, 0);
        // Word 1 of a command 31 frame tells which block the data belongs to, 0 being the program;
        // word 4 is the frame number.
        std::vector<WORD> frames;
        for (const auto& w : WordRequests())
            if (w[0] == 31 && w[1] == 0)
                frames.push_back(w[4]);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(sim.OlderBlock(0), code);
        EXPECT_EQ(sim.OlderBlock(1), params);
        EXPECT_EQ(sim.OlderBlock(2), std::vector<BYTE>(240, ' '));

        CByteArray programBack, paramsBack;
        ASSERT_EQ(::Upload(Root(), &programBack, &paramsBack, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(programBack.Std(), code);
        // The upload returns the third block, 240 spaces, behind the parameters in the same array:
        // 120 + 240 bytes.
        std::vector<BYTE> expected = params;
        expected.insert(expected.end(), 240, ' ');
        EXPECT_EQ(paramsBack.Std(), expected);
    }
}

TEST_F(WordFrames, ARandomWriteSetsTheWord)
{
    UseSerial();
    CStringArray operands;
    operands.Add("D10");
    CWordArray values;
    values.Add(0x1234);
    ASSERT_EQ(OperandRandomWrite(Root(), &operands, &values), 0);
    EXPECT_EQ(sim.Word(WordAddress("D", 10)), 0x1234);
    // D10 was taken a moment ago, so the failure of the longer list comes from Q1.
    operands.Add("Q1");
    values.Add(1);
    EXPECT_EQ(OperandRandomWrite(Root(), &operands, &values), -1);
}

TEST_F(WordFrames, SetValueBlocksAreAcknowledged)
{
    // One byte more than the 92 a block holds, so the data needs a second block, which as the last
    // one carries 0xFFFF. This test stays on the network link of the set-up.
    std::vector<BYTE> data(93);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i);
    ASSERT_EQ(DownloadTcFile(Root(), 0, Array(data), 5), 0);
    std::vector<std::pair<DWORD, DWORD>> blocks; // frame, size
    for (const CByteArray& r : sim.Requests()) {
        kr::DocPtr doc = Decoded(r);
        if (TypeOf(doc.get()) == 3)
            blocks.emplace_back(U32(doc.get(), "R_DD_FRMNO"), U32(doc.get(), "R_DD_WRITESIZE"));
    }
    EXPECT_EQ(blocks, (std::vector<std::pair<DWORD, DWORD>>{{0, 92}, {0xFFFF, 1}}));
    EXPECT_EQ(sim.OlderBlock(5), data);
    // A block the controller does not take is no success.
    sim.InjectFault({FaultKind::Refuse, 4, 3, krsim::kAny, 1});
    EXPECT_EQ(DownloadTcFile(Root(), 0, Array(data), 5), -2);
}

} // namespace

} // namespace sim_word_frames_test
