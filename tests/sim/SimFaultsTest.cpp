// Each misbehaviour of the controller gives the link's documented result,
// within the time-out; the clock is the fake one, so waits pass at once.
#include "FakeClock.h"
#include "SimFixture.h"

namespace sim_faults_test {

namespace {

using krsim::Fault;
using krsim::FaultKind;

class Faults : public SimTest {
protected:
    Faults() { Watch(clock); }

    krtest::FakeClock clock;

    // Sends a run-mode request as a raw frame.
    CByteArray SendCheckStat()
    {
        kr::DocPtr request(docCreate(14));
        kr::DocSetU32(request.get(), "COMM_COMMAND", 6);
        CByteArray bytes;
        kr::DocEncode(request.get(), bytes);
        EXPECT_EQ(krSendPacket(Root(), &bytes), 0);
        return bytes;
    }
    // One raw exchange: the frame layer's own result.
    int RawExchange()
    {
        CByteArray bytes = SendCheckStat();
        int r = krRecvPacket(Root(), &bytes);
        ClearRecvBuff(Root());
        return r;
    }
    int Ack()
    {
        CByteArray bytes = SendCheckStat();
        return krRecvAck(Root(), 5, 20, bytes);
    }
};

TEST_F(Faults, EveryFaultHasItsResult)
{
    struct Case {
        const char* what;
        Fault fault;
        int frame;   // krRecvPacket
        int step;    // GoOneStep passes krRecvAck's code on
        int status;  // GetStatus: any failure -1
        int read;    // OperandRead: ack failure -2
        int version; // GetPlcVersion: ack failure -2
    };
    const Case cases[] = {
        {"silence", {FaultKind::Silence, 0}, -2, -3, -1, -2, -2},
        {"delay beyond the time-out", {FaultKind::Delay, 8000}, -2, -3, -1, -2, -2},
        {"bad header", {FaultKind::BadHeader, 0}, -2, -3, -1, -2, -2},
        {"bad sum", {FaultKind::BadSum, 0}, -1, -3, -1, -2, -2},
        {"refusal", {FaultKind::Refuse, 12}, 0, 12, -1, -2, -2},
        {"short data", {FaultKind::ShortData, 0}, -3, -3, -1, -2, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Waits on a silent controller pass on the clock after a short grace.
        const bool silent = c.fault.Kind == FaultKind::Silence || c.fault.Kind == FaultKind::Delay;
        clock.SetRealGrace(silent ? krtest::FakeClock::kDefaultRealGraceMs : kSimAnswerGraceMs);
        sim.InjectFault(c.fault, 5);
        EXPECT_EQ(RawExchange(), c.frame);
        EXPECT_EQ(GoOneStep(Root(), DI()), c.step);
        short mode = 9;
        EXPECT_EQ(GetStatus(Root(), DI(), &mode), c.status);
        EXPECT_EQ(mode, 9);
        CWordArray values;
        EXPECT_EQ(OperandRead(Root(), DI(), "D0", 2, &values), c.read);
        EXPECT_TRUE(values.IsEmpty());
        unsigned record[7] = {};
        EXPECT_EQ(GetPlcVersion(Root(), DI(), record), c.version);
        sim.ClearFaults();
        clock.SetRealGrace(kSimAnswerGraceMs);
        // The link is usable again at once.
        EXPECT_EQ(GoOneStep(Root(), DI()), 0);
    }
}

TEST_F(Faults, ARefusalIsNeverASuccess)
{
    // Refusals keep their own code only where the request passes it on;
    // the others report their failure code.
    sim.InjectFault({FaultKind::Refuse, 9}, 7);
    EXPECT_EQ(GoOneStep(Root(), DI()), 9);
    EXPECT_EQ(GoStepTo(Root(), 5, DI()), 9);
    EXPECT_EQ(Reset(Root(), DI()), -1);
    EXPECT_EQ(DelAlarmInfo(Root(), DI(), 0, 1), -3);
    EXPECT_EQ(krDownloadTimeData(Root(), DI()), -2);
    CWordArray values;
    values.Add(1);
    EXPECT_EQ(OperandWrite(Root(), DI(), "D0", 1, &values), -3);
    EXPECT_EQ(OperandBitWrite(Root(), DI(), "M0", 1, 1), -3);
    EXPECT_EQ(sim.Resets(), 0);

    // A refusal whose code says 0 is a refusal all the same.
    sim.InjectFault({FaultKind::Refuse, 0}, 2);
    EXPECT_EQ(GoOneStep(Root(), DI()), -2);
    EXPECT_EQ(Ack(), -2);
}

TEST_F(Faults, AControllerThatIsNotThereIsASendFailure)
{
    sim.Stop();
    EXPECT_EQ(GoOneStep(Root(), DI()), -1);
    EXPECT_EQ(OperandBitWrite(Root(), DI(), "M0", 1, 1), -2);
    short mode = 0;
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), -1);
    EXPECT_EQ(SetStatus(Root(), DI(), 1), -1);
}

} // namespace

} // namespace sim_faults_test
