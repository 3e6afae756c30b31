// Every single request of the plug-in against the simulator over TCP.
#include <ctime>

#include "FakeClock.h"
#include "SimFixture.h"

namespace sim_requests_test {

namespace {

using Requests = SimTest;

TEST_F(Requests, OperandReadTakesWordsFromTheDeviceAddress)
{
    DWORD d100 = WordAddress("D", 100);
    // The three words differ (0x1111, 0x2222, 0x3333), so a wrong order or a shifted address would
    // show in the result.
    for (WORD i = 0; i < 3; ++i)
        sim.SetWord(d100 + i, static_cast<WORD>(0x1111 * (i + 1)));
    CWordArray values;
    values.Add(0xEEEE); // the values are appended
    ASSERT_EQ(OperandRead(Root(), DI(), "D100", 3, &values), 0);
    EXPECT_EQ(values.Std(), (std::vector<WORD>{0xEEEE, 0x1111, 0x2222, 0x3333}));
    kr::DocPtr request = LastRequest();
    EXPECT_EQ(U32(request.get(), "COMM_COMMAND"), 1u);
    EXPECT_EQ(U32(request.get(), "R_MR_DW_OFFSET"), d100);
    EXPECT_EQ(U32(request.get(), "R_MR_TMP_KEYNAME"), 0u);
    EXPECT_EQ(U32(request.get(), "R_MR_POINTS"), 3u);

    // A bit device is read by the word that holds it.
    sim.SetWord(WordAddress("M", 20, true), 0xABCD);
    // OperandRead appends, so the four values from the first read have to go before the next
    // comparison.
    values.RemoveAll();
    ASSERT_EQ(OperandRead(Root(), DI(), "M20", 1, &values), 0);
    // The whole word comes back, not the state of M20: that device is bit 4 of the word starting
    // at M16, and bit 4 of 0xABCD is 0.
    EXPECT_EQ(values.Std(), (std::vector<WORD>{0xABCD}));
    EXPECT_EQ(U32(LastRequest().get(), "R_MR_DW_OFFSET"), WordAddress("M", 20, true));
}

TEST_F(Requests, OperandWriteWidensValuesAndChoosesTheAccess)
{
    CWordArray values;
    values.Add(0xFFFF);
    values.Add(0x0005);
    ASSERT_EQ(OperandWrite(Root(), DI(), "D10", 2, &values), 0);
    EXPECT_EQ(sim.Word(WordAddress("D", 10)), 0xFFFF);
    EXPECT_EQ(sim.Word(WordAddress("D", 11)), 0x0005);
    kr::DocPtr request = LastRequest();
    EXPECT_EQ(U32(request.get(), "COMM_COMMAND"), 2u);
    EXPECT_EQ(U32(request.get(), "R_MW_OFFSET"), WordAddress("D", 10));
    EXPECT_EQ(U32(request.get(), "R_MW_LEN"), 2u);
    // Widening keeps the sign: 0xFFFF is -1 as a 16-bit value and travels as 0xFFFFFFFF, while 5
    // stays 5. The controller's word still ends up as 0xFFFF.
    EXPECT_EQ(kr::DocGetU32Array(request.get(), "R_MW_DATA"), (std::vector<DWORD>{0xFFFFFFFF, 5}));

    // A single bit of a bit device: the mask rides in the upper half.
    CWordArray one;
    one.Add(1);
    ASSERT_EQ(OperandWrite(Root(), DI(), "X3", 1, &one), 0);
    // X3 is bit 3 of its word, so the mask is 1 << 3 = 0x0008, placed above the 16-bit word
    // address.
    EXPECT_EQ(U32(LastRequest().get(), "R_MW_OFFSET"), (0x0008u << 16) | WordAddress("X", 3, true));
    EXPECT_EQ(sim.Word(WordAddress("X", 3, true)) & 0x0008, 0x0008);

    // A digit group of bit devices goes as words, with its digit count.
    ASSERT_EQ(OperandWrite(Root(), DI(), "K4X0", 1, &one), 0);
    // The upper half is no mask here: the digit count sits in its bits 4-7, so K4 gives 4 << 4 =
    // 0x0040, and the start bit of X0 adds 0. Four digits of four bits fill the one word that is
    // sent.
    EXPECT_EQ(U32(LastRequest().get(), "R_MW_OFFSET"), (0x0040u << 16) | WordAddress("X", 0, true));
}

TEST_F(Requests, OperandBitWriteSendsOneRecord)
{
    DWORD m = WordAddress("M", 21, true);
    ASSERT_EQ(OperandBitWrite(Root(), DI(), "M21", 1, 1), 0);
    // M21 lies in the word that starts at M16, so its bit is 21 - 16 = 5 and its mask 0x20.
    EXPECT_EQ(sim.Word(m), 1 << 5);
    kr::DocPtr request = LastRequest();
    EXPECT_EQ(U32(request.get(), "COMM_COMMAND"), 3u);
    EXPECT_EQ(U32(request.get(), "R_MBW_NUM"), 1u);
    ASSERT_EQ(docGetFieldCount(request.get(), "R_MBW_DATA"), 1);
    // The field count asserted just before guards this pointer: without a record there would be
    // nothing to read eight bytes from.
    const BYTE* record = static_cast<const BYTE*>(docGetField(request.get(), "R_MBW_DATA"));
    // The mask 0x20 is in bytes 2 and 3 and the low half of the word address in bytes 4 and 5, low
    // byte first in both.
    const BYTE expected[8] = {1, 0, 0x20, 0, LOBYTE(static_cast<WORD>(m)), HIBYTE(static_cast<WORD>(m)), 0, 0};
    EXPECT_EQ(std::vector<BYTE>(record, record + 8), std::vector<BYTE>(expected, expected + 8));

    ASSERT_EQ(OperandBitWrite(Root(), DI(), "M21", 0, 1), 0);
    EXPECT_EQ(sim.Word(m), 0);
}

TEST_F(Requests, OperandRandomReadReadsTwoDevicesInOneRequest)
{
    sim.SetWord(WordAddress("TV", 5), 120);
    sim.SetWord(WordAddress("TP", 5), 300);
    CStringArray operands;
    operands.Add("TV5");
    operands.Add("TP5");
    // The counts run parallel to the operands, one entry for each device, and the values come back
    // in the same order.
    CWordArray counts;
    counts.Add(1);
    counts.Add(1);
    CWordArray values;
    ASSERT_EQ(OperandRandomRead(Root(), DI(), &operands, &counts, &values), 0);
    EXPECT_EQ(values.Std(), (std::vector<WORD>{120, 300}));
    kr::DocPtr request = LastRequest();
    EXPECT_EQ(U32(request.get(), "COMM_COMMAND"), 8u);
    EXPECT_EQ(U32(request.get(), "R_MR_TCV_DATA_NUM"), 2u);
    EXPECT_EQ(docGetFieldCount(request.get(), "R_MR_TCV_DATA"), 2);

    // A bit operand's item becomes 0 or 1 by its mask.
    sim.SetWord(WordAddress("X", 0, true), 0x0008);
    operands.RemoveAll();
    operands.Add("X3");
    operands.Add("X4");
    ASSERT_EQ(OperandRandomRead(Root(), DI(), &operands, &counts, &values), 0);
    // The result replaces what the array held: the 120 and 300 of the first call are gone, unlike
    // with OperandRead, which appends. In 0x0008 the mask of X3 (0x0008) finds its bit set, and
    // that of X4 (0x0010) does not.
    EXPECT_EQ(values.Std(), (std::vector<WORD>{1, 0}));

    // More than two devices do not fit the request.
    operands.Add("X5");
    // The counts grow along with the operands, so the call fails over the number of devices and
    // not over arrays of unequal length.
    counts.Add(1);
    int before = static_cast<int>(sim.Requests().size());
    EXPECT_EQ(OperandRandomRead(Root(), DI(), &operands, &counts, &values), -1);
    EXPECT_EQ(static_cast<int>(sim.Requests().size()), before);
}

TEST_F(Requests, OperandsThatDoNotParseSendNothing)
{
    CWordArray values;
    values.Add(1);
    EXPECT_EQ(OperandRead(Root(), DI(), "Q1", 1, &values), -1);
    // The device letter alone is not enough: D100 is accepted elsewhere, but D99999 is turned down
    // before anything is sent.
    EXPECT_EQ(OperandRead(Root(), DI(), "D99999", 1, &values), -1);
    EXPECT_EQ(OperandRead(Root(), DI(), "D1", 0, &values), -1);
    EXPECT_EQ(OperandWrite(Root(), DI(), "", 1, &values), -1);
    // A word device has no bit access without a bit number.
    EXPECT_EQ(OperandBitWrite(Root(), DI(), "D10", 1, 1), -1);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(Requests, RunModeIsReadAndChangedOnlyWhenItDiffers)
{
    sim.SetRunMode(1);
    short mode = -1;
    ASSERT_EQ(GetStatus(Root(), DI(), &mode), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(U32(LastRequest().get(), "COMM_COMMAND"), 6u);

    // Empties the log so that the size below counts the requests of SetStatus alone.
    sim.ClearRequests();
    EXPECT_EQ(SetStatus(Root(), DI(), 1), 0);
    // SetStatus asks for the current mode first and stops there when it already equals the wanted
    // one, which still counts as success.
    EXPECT_EQ(sim.Requests().size(), 1u); // the mode read only

    EXPECT_EQ(SetStatus(Root(), DI(), 0), 0);
    EXPECT_EQ(sim.RunMode(), 0u);
    kr::DocPtr request = LastRequest();
    EXPECT_EQ(U32(request.get(), "COMM_COMMAND"), 14u);
    // Changing to mode 0 carries no program id; the field is left out rather than sent as zero.
    EXPECT_EQ(docGetField(request.get(), "COMM_DLDATA_ID"), nullptr);

    // The program to run is taken from the device information, not from an argument, so it has to
    // be set before the mode change.
    DI()->RunProgramId = 7;
    EXPECT_EQ(SetStatus(Root(), DI(), 3), 0);
    EXPECT_EQ(sim.RunProgramId(), 7u);
}

// Each command is checked twice: by its effect in the simulator and by the command number of the
// request that caused it.
TEST_F(Requests, ResetAndSteps)
{
    sim.SetRunMode(1);
    EXPECT_EQ(Reset(Root(), DI()), 0);
    EXPECT_EQ(sim.Resets(), 1);
    EXPECT_EQ(U32(LastRequest().get(), "COMM_COMMAND"), 34u);

    EXPECT_EQ(GoOneStep(Root(), DI()), 0);
    EXPECT_EQ(sim.Steps(), 1);
    EXPECT_EQ(U32(LastRequest().get(), "COMM_COMMAND"), 35u);

    EXPECT_EQ(GoStepTo(Root(), 120, DI()), 0);
    EXPECT_EQ(sim.BreakStep(), 120u);
    EXPECT_EQ(U32(LastRequest().get(), "COMM_COMMAND"), 49u);
}

TEST_F(Requests, VersionRecordByItemCount)
{
    struct Case {
        std::vector<DWORD> items;
        int result;
        std::vector<unsigned> record;
    };
    // The record is filled with 9 before each call, so any entry the call leaves alone can be
    // recognised.
    const std::vector<unsigned> before = {9, 9, 9, 9, 9, 9, 9};
    // Seven items are copied whole and five are copied as they are, leaving the last two entries
    // untouched. With 4, 6 or 8 items only the first four are taken and the rest becomes 103,
    // 0x1128AA00, 2, so the 101 of the six-item case is lost. Fewer than four give -2 and change
    // nothing.
    const Case cases[] = {
        {{1, 2, 3, 4, 100, 0x22, 3}, 1, {1, 2, 3, 4, 100, 0x22, 3}},
        {{1, 2, 3, 4, 101}, 1, {1, 2, 3, 4, 101, 9, 9}},
        {{1, 2, 3, 4, 101, 5}, 1, {1, 2, 3, 4, 103, 0x1128AA00, 2}},
        {{1, 2, 3, 4}, 1, {1, 2, 3, 4, 103, 0x1128AA00, 2}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 1, {1, 2, 3, 4, 103, 0x1128AA00, 2}},
        {{1, 2, 3}, -2, before},
        {{}, -2, before},
    };
    for (const Case& c : cases) {
        sim.SetVersion(c.items);
        std::vector<unsigned> record = before;
        EXPECT_EQ(GetPlcVersion(Root(), DI(), record.data()), c.result) << c.items.size() << " items";
        EXPECT_EQ(record, c.record) << c.items.size() << " items";
    }
    EXPECT_EQ(U32(LastRequest().get(), "COMM_COMMAND"), 4u);
}

TEST_F(Requests, ClockIsTheComputersLocalTime)
{
    krtest::FakeClock clock;
    Watch(clock);
    clock.SetWallClock(1767225600); // 2026-01-01 00:00:00 UTC
    // Success is 1 here, unlike the 0 of most requests in these tests.
    ASSERT_EQ(krDownloadTimeData(Root(), DI()), 1);
    std::time_t now = clock.Now();
    std::tm local{};
    // The expected value goes through the same local conversion, so the test holds in any time
    // zone; west of UTC the date is still 31 December 2025.
    localtime_r(&now, &local);
    // The C library counts years from 1900, months from 0 and weekdays from Sunday = 0, while the
    // controller gets full years, months from 1 and Sunday = 1. In UTC the list is 2026, 1, 1, 0,
    // 0, 0, 5, a Thursday.
    EXPECT_EQ(sim.Clock(),
              (std::vector<int32_t>{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                    local.tm_sec, local.tm_wday + 1}));
    EXPECT_EQ(U32(LastRequest().get(), "COMM_COMMAND"), 68u);
}

TEST_F(Requests, AlarmsAreDeletedOneOrAll)
{
    sim.AddAlarm({11, 1, 0, 5, 0, 0});
    sim.AddAlarm({12, 2, 0, 6, 0, 0});
    sim.AddAlarm({13, 3, 0, 7, 0, 0});
    // With a last argument of 0 the alarm is picked by its code; with 1, as below, all of them go
    // and the code passed is 0.
    ASSERT_EQ(DelAlarmInfo(Root(), DI(), 12, 0), 0);
    ASSERT_EQ(sim.Alarms().size(), 2u);
    // Code 13 has moved up into the second place, so it was the middle alarm that was removed.
    EXPECT_EQ(sim.Alarms()[1].Code, 13u);
    EXPECT_EQ(U32(LastRequest().get(), "COMM_COMMAND"), 17u);
    ASSERT_EQ(DelAlarmInfo(Root(), DI(), 0, 1), 0);
    EXPECT_TRUE(sim.Alarms().empty());
}

TEST_F(Requests, MonitorDocumentsPassThroughTheLink)
{
    // The editor builds these documents; the plug-in only exchanges them.
    DWORD d0 = WordAddress("D", 0);
    sim.SetWord(d0, 42);
    sim.SetWord(d0 + 1, 43);
    sim.SetRunMode(1);
    sim.SetScan(250);
    sim.AddAlarm({7, 1, 3, 77, 0x07EA0101, 0x0A0B0C});
    kr::DocPtr entry(docCreate(6));
    kr::DocSetU32(entry.get(), "COMM_COMMAND", 47);
    kr::DocSetU32(entry.get(), "R_MFE_FRAMNO", 0);
    kr::DocSetU32(entry.get(), "R_MFE_NUM", 2);
    const DWORD addresses[2] = {d0, d0 + 1};
    // The addresses go in as raw bytes, so the length is that of the whole array, 8 bytes for two
    // addresses, and not the number of entries.
    docSetField(entry.get(), "R_MFE_DATA", addresses, sizeof addresses);
    CByteArray bytes;
    ASSERT_TRUE(kr::DocEncode(entry.get(), bytes));
    ASSERT_EQ(SendMonitorEntry(Root(), &bytes), 0);
    EXPECT_EQ(sim.MonitorFrame(0), (std::vector<DWORD>{d0, d0 + 1}));

    kr::DocPtr ask(docCreate(7));
    kr::DocSetU32(ask.get(), "COMM_COMMAND", 48);
    kr::DocSetU32(ask.get(), "R_MFE_FRAMNO", 0);
    kr::DocSetU32(ask.get(), "COMM_DLDATA_ID", 0);
    ASSERT_TRUE(kr::DocEncode(ask.get(), bytes));
    CByteArray second;
    document* reply = nullptr;
    ASSERT_EQ(SendMonitorRequest(Root(), &bytes, &second, &reply), 0);
    // The caller owns the reply. This pointer frees the first one, while the plain pointer is
    // reused for the later calls.
    kr::DocPtr owned(reply);
    EXPECT_EQ(second.Std(), (std::vector<BYTE>{0}));
    EXPECT_EQ(U32(reply, "COMM_STATUS"), 1u);
    EXPECT_EQ(U32(reply, "R_MFE_NOW_SCAN"), 250u);
    EXPECT_EQ(kr::DocGetU32Array(reply, "R_MFE_OM"), (std::vector<DWORD>{42, 43}));
    std::vector<DWORD> errors = kr::DocGetU32Array(reply, "R_MFE_ERR_INFO");
    // The 97 entries fit a count followed by two columns of 48. With one alarm, entry 0 is 1, its
    // code 7 is at 1, and its fourth value, 77, is at 1 + 48 = 49.
    ASSERT_EQ(errors.size(), 97u);
    EXPECT_EQ(errors[0], 1u);
    EXPECT_EQ(errors[1], 7u);
    EXPECT_EQ(errors[49], 77u);

    // A refused monitor request still hands its reply over.
    sim.InjectFault({krsim::FaultKind::Refuse, 4});
    // The buffer is encoded afresh before each send, so the test does not depend on the previous
    // call having left it unchanged.
    ASSERT_TRUE(kr::DocEncode(ask.get(), bytes));
    EXPECT_EQ(SendMonitorRequest(Root(), &bytes, &second, &reply), -1);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(U32(reply, "COMM_COMMAND"), 5u);
    // The reply of a failed call has to be freed as well; the owning pointer above still holds the
    // first one.
    docFree(reply);

    // A reply damaged on the way is told apart from silence and refusal.
    sim.InjectFault({krsim::FaultKind::BadSum});
    ASSERT_TRUE(kr::DocEncode(ask.get(), bytes));
    // A caller can tell the two failures apart: a refusal gives -1 with a reply to free, a damaged
    // reply gives its own code and a null pointer.
    EXPECT_EQ(SendMonitorRequest(Root(), &bytes, &second, &reply), kMonitorReplyDamaged);
    EXPECT_EQ(reply, nullptr);

    sim.InjectFault({krsim::FaultKind::Refuse, 4});
    ASSERT_TRUE(kr::DocEncode(entry.get(), bytes));
    EXPECT_EQ(SendMonitorEntry(Root(), &bytes), -1);
}

TEST_F(Requests, BitOperandsAreTheBitDevicesOfTheTable)
{
    EXPECT_EQ(IsBitOperand("X"), 1);
    // The whole name is matched, with its case: TS is a bit device although T is not, and a
    // lower-case x is not found.
    EXPECT_EQ(IsBitOperand("TS"), 1);
    EXPECT_EQ(IsBitOperand("D"), 0);
    EXPECT_EQ(IsBitOperand("T"), 0);
    EXPECT_EQ(IsBitOperand("x"), 0);
    EXPECT_EQ(IsBitOperand(""), 0);
}

TEST_F(Requests, NotifyingWorkingContentSendsNothing)
{
    EXPECT_EQ(krNotifyWorkingContent(Root(), DI(), 3), 0);
    EXPECT_TRUE(sim.Requests().empty());
}

} // namespace

namespace {

// Raw documents the plug-in's own requests do not send.
class Simulator : public SimTest {
protected:
    // Takes over the request and frees it once it is encoded, so a caller passes a fresh document
    // and must not use it afterwards. Returns the result of the acknowledgement, 0 or the refusal
    // code, and decodes the reply in both cases.
    int Exchange(document* request, kr::DocPtr& reply)
    {
        CByteArray bytes;
        kr::DocEncode(request, bytes);
        docFree(request);
        // An ASSERT cannot stand here, since it returns without a value and this function returns
        // an int.
        EXPECT_EQ(krSendPacket(Root(), &bytes), 0);
        int r = krRecvAck(Root(), 5, 20, bytes);
        reply = kr::DocDecode(bytes);
        return r;
    }
};

TEST_F(Simulator, KeepsTheDebugTable)
{
    document* write = docCreate(11);
    kr::DocSetU32(write, "COMM_COMMAND", 16);
    kr::DocSetU32(write, "S_DEBUG_BITNO", 12);
    kr::DocSetU32(write, "S_DEBUG_STEPCNT", 2);
    // The entries after the first two are zero, but all sixteen are sent: the step count tells how
    // many are in use, and the field keeps its full length when read back.
    const int32_t steps[16] = {10, 20};
    docSetField(write, "S_DEBUG_STEPBUF", steps, sizeof steps);
    float f = 1.5f;
    docSetField(write, "S_DEBUG_FLOAVAL", &f, 4);
    kr::DocPtr reply;
    ASSERT_EQ(Exchange(write, reply), 0);
    EXPECT_EQ(sim.DebugTable().Fields[1], 12);
    // An exact comparison works because 1.5 has an exact binary form and its four bytes are
    // carried unchanged.
    EXPECT_EQ(sim.DebugTable().FloatValue, 1.5f);

    document* read = docCreate(9);
    kr::DocSetU32(read, "COMM_COMMAND", 15);
    ASSERT_EQ(Exchange(read, reply), 0);
    EXPECT_EQ(U32(reply.get(), "S_DEBUG_BITNO"), 12u);
    EXPECT_EQ(U32(reply.get(), "S_DEBUG_STEPCNT"), 2u);
    EXPECT_EQ(docGetFieldCount(reply.get(), "S_DEBUG_STEPBUF"), 16);
}

// A digit group names K1 to K8 of a bit device; a write to a wider one,
// which no encoding of ours makes but a client can send, is refused and
// leaves the devices alone.
TEST_F(Simulator, WritesADigitGroupOfUpTo32Bits)
{
    // Groups from M33: the start bit 1 in bits 8-11, the digits in bits 4-7.
    auto write = [&](DWORD digits, DWORD value) {
        document* request = docCreate(12);
        kr::DocSetU32(request, "COMM_COMMAND", 2);
        // For eight digits the upper half is 0x100 | 8 << 4 = 0x180: the shift binds tighter than
        // the OR, so the start bit and the digit count land in separate fields.
        kr::DocSetU32(request, "R_MW_OFFSET", (0x100 | digits << 4) << 16 | WordAddress("M", 33, true));
        kr::DocSetU32(request, "R_MW_LEN", 2);
        // A 32-bit value goes as two words, the low one first.
        kr::DocSetU32Array(request, "R_MW_DATA", {value & 0xFFFF, value >> 16});
        kr::DocPtr reply;
        return Exchange(request, reply);
    };
    EXPECT_EQ(write(8, 0xFFFFFFFF), 0);
    // 32 bits from M33 reach M64 and touch three words: bits 1-15 of the first (0xFFFE), all 16 of
    // the second, and bit 0 of the third, 15 + 16 + 1 = 32.
    EXPECT_EQ(sim.Word(WordAddress("M", 32, true)), 0xFFFE);
    EXPECT_EQ(sim.Word(WordAddress("M", 48, true)), 0xFFFF);
    EXPECT_EQ(sim.Word(WordAddress("M", 64, true)), 0x0001);
    // 9 is the first count above the limit and 15 the largest that four bits can hold.
    for (DWORD digits : {9u, 12u, 15u}) {
        SCOPED_TRACE(digits);
        // Zeros are written over bits that are now set, so even a partly executed write would show
        // in the words checked next.
        EXPECT_EQ(write(digits, 0), static_cast<int>(krsim::kRefuseBadField));
        EXPECT_EQ(sim.Word(WordAddress("M", 32, true)), 0xFFFE);
        EXPECT_EQ(sim.Word(WordAddress("M", 64, true)), 0x0001);
    }
}

TEST_F(Simulator, RefusesWhatItDoesNotUnderstand)
{
    kr::DocPtr reply;
    document* unknown = docCreate(60); // a file-data request of another protocol
    kr::DocSetU32(unknown, "COMM_COMMAND", 0);
    EXPECT_EQ(Exchange(unknown, reply), static_cast<int>(krsim::kRefuseUnknownRequest));
    // Type 14 is one the simulator knows, so this refusal concerns the command number and differs
    // from the one for an unknown type.
    document* wrong = docCreate(14);
    kr::DocSetU32(wrong, "COMM_COMMAND", 7);
    EXPECT_EQ(Exchange(wrong, reply), static_cast<int>(krsim::kRefuseWrongCommand));
    document* frame = docCreate(6);
    kr::DocSetU32(frame, "COMM_COMMAND", 47);
    kr::DocSetU32(frame, "R_MFE_FRAMNO", 32);
    EXPECT_EQ(Exchange(frame, reply), static_cast<int>(krsim::kRefuseBadField));
}

} // namespace

} // namespace sim_requests_test
