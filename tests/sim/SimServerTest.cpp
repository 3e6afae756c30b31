// The simulator's server: answers that cannot fit a frame, its request log,
// peers that send half a frame or a frame whose length lies, faults aimed at
// one request, and the serial line under a test clock on a busy machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "FakeClock.h"
#include "SimFixture.h"

namespace sim_server_test {

namespace {

using krsim::Fault;
using krsim::FaultKind;

class Server : public SimTest {
protected:
    // A raw connection to the simulator; -1 when it cannot be made.
    int Connect()
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(sim.Port()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // What arrives within the wait: bounded, so a peer that never answers
    // fails the test instead of holding it.
    static std::string ReadFor(int fd, int waitMs)
    {
        std::string got;
        char b[256];
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, waitMs) > 0) {
            ssize_t r = ::recv(fd, b, sizeof b, 0);
            if (r <= 0)
                break;
            got.append(b, static_cast<size_t>(r));
        }
        return got;
    }
    // The link goes over the simulator's serial line instead of the network.
    void UseSerialLine()
    {
        DeviceClose(Root());
        const std::string line = sim.StartSerial();
        ASSERT_FALSE(line.empty());
        WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "7", line.c_str());
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "Port", "7");
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "1");
        ASSERT_EQ(DeviceOpen(Root()), 0);
    }
};

TEST_F(Server, AnAnswerTooLargeForOneFrameIsRefused)
{
    // 30000 words of 0xFFFF take three bytes each as varints.
    const DWORD d0 = WordAddress("D", 0);
    for (DWORD i = 0; i < 30000; ++i)
        sim.SetWord(d0 + i, 0xFFFF);
    kr::DocPtr request(docCreate(19));
    kr::DocSetU32(request.get(), "COMM_COMMAND", 1);
    kr::DocSetU32(request.get(), "R_MR_DW_OFFSET", d0);
    kr::DocSetU32(request.get(), "R_MR_POINTS", 30000);
    CByteArray bytes;
    kr::DocEncode(request.get(), bytes);
    ASSERT_EQ(krSendPacket(Root(), &bytes), 0);
    EXPECT_EQ(krRecvAck(Root(), 5, 20, bytes), static_cast<int>(krsim::kRefuseAnswerTooLarge));
    // A smaller read of the same words fits.
    CWordArray values;
    EXPECT_EQ(OperandRead(Root(), DI(), "D0", 1000, &values), 0);
    EXPECT_EQ(values.GetSize(), 1000);
}

TEST_F(Server, TheRequestLogKeepsTheNewestOnly)
{
    for (size_t i = 0; i < krsim::kRequestLogLimit + 10; ++i)
        ASSERT_EQ(GoStepTo(Root(), static_cast<int>(i), DI()), 0);
    const std::vector<CByteArray> log = sim.Requests();
    ASSERT_EQ(log.size(), krsim::kRequestLogLimit);
    EXPECT_EQ(U32(kr::DocDecode(log.back()).get(), "R_BS_NSTEP"), krsim::kRequestLogLimit + 9);
    EXPECT_EQ(U32(kr::DocDecode(log.front()).get(), "R_BS_NSTEP"), 10u);
}

TEST_F(Server, TheRequestLogIsBoundedInBytesToo)
{
    // Words of 0xFFFF take three bytes each: about 20 kB a request.
    const std::vector<DWORD> words(7000, 0xFFFF);
    kr::DocPtr request(docCreate(12));
    kr::DocSetU32(request.get(), "COMM_COMMAND", 2);
    kr::DocSetU32(request.get(), "R_MW_OFFSET", WordAddress("D", 0));
    kr::DocSetU32(request.get(), "R_MW_LEN", static_cast<DWORD>(words.size()));
    kr::DocSetU32Array(request.get(), "R_MW_DATA", words);
    CByteArray bytes;
    ASSERT_TRUE(kr::DocEncode(request.get(), bytes));
    ASSERT_GT(bytes.GetSize(), 20000);
    for (int i = 0; i < 600; ++i) {
        CByteArray payload = bytes;
        ASSERT_EQ(krSendPacket(Root(), &payload), 0);
        ASSERT_EQ(krRecvAck(Root(), 5, 20, payload), 0);
    }
    size_t logged = 0;
    for (const CByteArray& r : sim.Requests())
        logged += static_cast<size_t>(r.GetSize());
    EXPECT_LE(logged, krsim::kRequestLogBytes);
    EXPECT_GT(logged, krsim::kRequestLogBytes / 2);
    EXPECT_EQ(sim.Requests().back(), bytes);
}

TEST_F(Server, APeerThatSendsHalfAFrameHoldsUpNobodyElse)
{
    int idle = Connect();
    ASSERT_GE(idle, 0);
    ASSERT_EQ(::send(idle, "\xFF\x00\x10\x00\x01", 5, 0), 5);
    krtest::FakeClock clock;
    Watch(clock);
    EXPECT_EQ(GoOneStep(Root(), DI()), 0);
    short mode = -1;
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), 0);
    ::close(idle);
}

TEST_F(Server, AFrameWithItsLengthBytesSwappedIsNotAnswered)
{
    kr::DocPtr request(docCreate(14));
    kr::DocSetU32(request.get(), "COMM_COMMAND", 6);
    CByteArray payload;
    kr::DocEncode(request.get(), payload);
    ASSERT_LT(payload.GetSize(), 256);
    std::string frame("\xFF\x00", 2);
    frame += '\0'; // the length's bytes the wrong way round
    frame += static_cast<char>(payload.GetSize());
    frame.append(payload.begin(), payload.end());
    DWORD sum = 0;
    for (BYTE b : payload)
        sum += b;
    frame += static_cast<char>(sum & 0xFF);
    frame += static_cast<char>(sum >> 8);
    int fd = Connect();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
    EXPECT_EQ(ReadFor(fd, 300), "");
    ::close(fd);
    // The controller serves the next peer as before.
    EXPECT_EQ(GoOneStep(Root(), DI()), 0);
}

TEST_F(Server, AFaultCanAimAtOneRequestOfAType)
{
    // The third run-mode read is refused; other requests pass by.
    sim.InjectFault({FaultKind::Refuse, 7, 14, krsim::kAny, 2});
    short mode = 0;
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), 0);
    EXPECT_EQ(GoOneStep(Root(), DI()), 0);
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), 0);
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), -1);
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), 0);
    // A fault aimed at a command of the type.
    sim.InjectFault({FaultKind::Refuse, 8, 16, 14});
    EXPECT_EQ(SetStatus(Root(), DI(), 1), -3);
    EXPECT_EQ(SetStatus(Root(), DI(), 1), 0);
}

TEST_F(Server, ARequestOnItsWayOverTheSerialLineKeepsItBusyUntilAnswered)
{
    // What the link writes on a pseudo-terminal reaches the simulator's side
    // only when the kernel's worker moves it there, a moment later and much
    // later on a busy machine; no byte count shows it before. Were the
    // simulator quiet meanwhile, a test clock would run a serial wait out
    // while the request is still on its way.
    ASSERT_NO_FATAL_FAILURE(UseSerialLine());
    krtest::FakeClock clock;
    Watch(clock);
    // Right after each request is written the simulator is busy, or its
    // answer already waits at the link's end of the line.
    int unseen = 0;
    for (int i = 0; i < 20; ++i) {
        kr::DocPtr request = NewRequest(DI(), 70, 4); // the version
        CByteArray payload;
        ASSERT_TRUE(request && kr::DocEncode(request.get(), payload));
        ASSERT_EQ(krSendPacket(Root(), &payload), 0);
        const bool quiet = sim.Quiet();
        pollfd answer{SerialOf(Root())->Fd, POLLIN, 0};
        if (quiet && ::poll(&answer, 1, 0) <= 0)
            ++unseen;
        EXPECT_EQ(krRecvPacket(Root(), &payload), 0);
        ClearRecvBuff(Root());
    }
    EXPECT_EQ(unseen, 0);
    EXPECT_EQ(sim.Requests().size(), 20u);
}

TEST_F(Server, ASlowAnswerOnTheSerialLineStillComesInTime)
{
    // The link waits for a serial answer in pauses of 100 ms. A simulator
    // that a busy machine holds back for longer than all of them together
    // in real time (a download's commit took 700 ms so) still answers
    // within the wait on the test's clock, as it does over the network.
    ASSERT_NO_FATAL_FAILURE(UseSerialLine());
    krtest::FakeClock clock;
    Watch(clock);
    sim.InjectFault({FaultKind::Delay, 1000});
    kr::DocPtr request(docCreate(14));
    kr::DocSetU32(request.get(), "COMM_COMMAND", 6);
    CByteArray payload;
    ASSERT_TRUE(kr::DocEncode(request.get(), payload));
    ASSERT_EQ(krSendPacket(Root(), &payload), 0);
    EXPECT_EQ(krRecvPacket(Root(), &payload), 0); // one frame, no second try
    ClearRecvBuff(Root());
    kr::DocPtr reply = kr::DocDecode(payload);
    ASSERT_TRUE(reply);
    EXPECT_EQ(U32(reply.get(), "COMM_COMMAND"), 2u);
}

} // namespace

} // namespace sim_server_test
