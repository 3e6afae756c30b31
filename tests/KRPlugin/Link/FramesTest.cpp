// Byte frames over TCP against a raw peer, and the word frames over a
// pseudo-terminal pair.
#include "FakeClock.h"
#include "LinkFixture.h"
#include "Ports.h"

namespace frames_test {

using namespace linktest;

namespace {

// Sends and receives both kinds of link frame and compares the exact bytes and result codes. A
// byte frame is FF 00, a 16-bit length, the payload and a 16-bit sum of the payload bytes, low
// byte first throughout. A word frame has the same header, then a word count, the words and a sum
// that takes in the count as well. FrameTest runs byte frames against a RawPeer on a local port,
// while WordFrameTest plays the controller on the master side of a pseudo-terminal. Word frames
// need CommOpen to have succeeded first.
class FrameTest : public LinkTest { };

TEST_F(FrameTest, PayloadsGoOutFramedWithTheirSum)
{
    struct Case {
        std::string payload;
        std::string wire;
    };
    // For the first payload the sum is 1 + 2 + 3 = 6, sent as 06 00; the length is not part of it.
    // 300 is 0x012C, so its length goes out as 2C 01.
    const Case cases[] = {
        {std::string("\x01\x02\x03", 3), std::string("\xFF\x00\x03\x00\x01\x02\x03\x06\x00", 9)},
        {std::string(), std::string("\xFF\x00\x00\x00\x00\x00", 6)},
        // 300 x 0xFF: 76500 mod 65536 = 0x2AD4.
        {std::string(300, '\xFF'), std::string("\xFF\x00\x2C\x01", 4) + std::string(300, '\xFF') + "\xD4\x2A"},
    };
    for (const Case& c : cases) {
        RawPeer peer;
        UseTcp(peer.Port());
        // With an empty reply the peer only records the frame and closes the connection.
        peer.Serve("");
        CByteArray payload = Array(c.payload);
        EXPECT_EQ(krSendPacket(Root(), &payload), 0);
        EXPECT_EQ(peer.Received(), c.wire);
        // The array is consumed by the send.
        EXPECT_TRUE(payload.IsEmpty());
        ClearRecvBuff(Root());
    }
}

TEST_F(FrameTest, ReceivedFramesAreCheckedBeforeUse)
{
    struct Case {
        const char* what;
        std::string reply;
        int result;
        std::string payload;
    };
    const std::string good = Framed("\x05\x06");
    std::string badSum = good;
    // The second byte from the end is the low byte of the sum. 5 + 6 = 0x0B becomes 0x0A, and
    // header, length and payload stay correct.
    badSum[badSum.size() - 2] ^= 1;
    // -2 covers a header or length that cannot be used, -3 a payload that ends early and -1 a
    // wrong sum. The short case keeps four header bytes and one of the two payload bytes.
    const Case cases[] = {
        {"good frame", good, 0, "\x05\x06"},
        {"header FF 01", std::string("\xFF\x01\x02\x00\x05\x06\x0B\x00", 8), -2, ""},
        {"header cut short", std::string("\xFF", 1), -2, ""},
        // The payload stays in the array for the caller to look at.
        {"checksum mismatch", badSum, -1, "\x05\x06"},
        {"payload cut short", good.substr(0, 5), -3, ""},
        {"length beyond what a receiver can count", std::string("\xFF\x00\xFE\xFF", 4) + std::string(64, 'x'), -2, ""},
        {"garbage", "hello world", -2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer peer;
        CByteArray bytes = SendTo(peer, c.reply);
        EXPECT_EQ(krRecvPacket(Root(), &bytes), c.result);
        // After -2 or -3 the content of the array is not checked, so the empty payloads in those
        // rows are placeholders.
        if (c.result == 0 || c.result == -1) {
            EXPECT_EQ(Bytes(bytes), c.payload);
        }
        ClearRecvBuff(Root());
        peer.Received();
    }
}

TEST_F(FrameTest, SilentPeerTimesOutOnTheClock)
{
    krtest::FakeClock clock;
    RawPeer peer;
    CByteArray bytes = SendTo(peer, "", true);
    // The header read times out: a read error for the frame.
    EXPECT_EQ(krRecvPacket(Root(), &bytes), -2);
    ClearRecvBuff(Root());
}

TEST_F(FrameTest, ConnectionFailuresAreSendFailures)
{
    // Nothing listens on this port, so the connection is refused at once, unlike the unanswered
    // one in the next test.
    UseTcp(krtest::UnusedPort());
    CByteArray bytes = Array("\x01");
    EXPECT_EQ(krSendPacket(Root(), &bytes), -1);
    ClearRecvBuff(Root());

    Set("IPAddr", "1..2.3");
    bytes = Array("\x01");
    EXPECT_EQ(krSendPacket(Root(), &bytes), -1);
    ClearRecvBuff(Root());

    // A null root has its own code, -10, distinct from the -1 and -2 of a failed transfer.
    EXPECT_EQ(krSendPacket(nullptr, &bytes), -10);
    EXPECT_EQ(krRecvPacket(nullptr, &bytes), -10);
}

TEST_F(FrameTest, UnansweredConnectIsRetriedFiveTimesThenFails)
{
    krtest::FakeClock clock;
    // A listener whose queue is full drops further connection attempts, so
    // they neither succeed nor fail: they time out.
    RawPeer listener(0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(listener.Port()));
    std::vector<int> fillers;
    // Four connections are more than a backlog of 0 takes, and nothing accepts them because Serve
    // is not called. The sockets are non-blocking so that connect returns even when it gets no
    // answer.
    for (int i = 0; i < 4; ++i) {
        int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // The sockets stay open until the send has failed; closing them earlier could free a place
        // in the queue.
        fillers.push_back(f);
    }
    UseTcp(listener.Port());
    CByteArray bytes = Array("\x01");
    EXPECT_EQ(krSendPacket(Root(), &bytes), -1);
    // Five pauses of 200 ms between six attempts.
    EXPECT_EQ(clock.Slept(), 5u * 200u);
    ClearRecvBuff(Root());
    for (int f : fillers)
        ::close(f);
}

TEST_F(FrameTest, OversizedPayloadIsNotSent)
{
    RawPeer peer;
    UseTcp(peer.Port());
    CByteArray bytes;
    // 0x10000 is one more than the 16-bit length field can express.
    bytes.SetSize(0x10000);
    EXPECT_EQ(krSendPacket(Root(), &bytes), -1);
    // A refused payload stays whole, whereas a successful send empties the array.
    EXPECT_EQ(bytes.GetSize(), 0x10000);
}

class WordFrameTest : public LinkTest {
protected:
    void OpenPty()
    {
        // Registers the slave side as serial device 7, which the Port setting then selects. Both
        // must be in place before CommOpen.
        WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "7", m_pty.SlaveName().c_str());
        Set("Port", "7");
        ASSERT_EQ(CommOpen(Root()), 0);
    }
    PtyPair m_pty;
};

TEST_F(WordFrameTest, CommandAndWordsGoOutWithCountAndSum)
{
    OpenPty();
    // The transport setting does not matter for word frames.
    Set("CommType", "2");
    // The sum is 3 + 0x2B + 0x1234 + 1 = 0x1263, where 3 is the word count. On the wire that makes
    // six words, or 12 bytes: header, count, three words and sum.
    CWordArray words;
    words.Add(43);
    words.Add(0x1234);
    words.Add(0x0001);
    ASSERT_EQ(SendPacket(Root(), &words), 0);
    EXPECT_EQ(m_pty.Read(12), std::string("\xFF\x00\x03\x00\x2B\x00\x34\x12\x01\x00\x63\x12", 12));
    // The caller's array keeps the count and the sum.
    ASSERT_EQ(words.GetSize(), 5);
    // The count is inserted at the front and the sum appended, so three words become five. An
    // array must be refilled before it is used for another command.
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[4], 0x1263);
}

TEST_F(WordFrameTest, RepliesAreCheckedAndAcknowledged)
{
    OpenPty();
    struct Case {
        const char* what;
        std::string wire;
        int packet;
        int ack;
    };
    // The first word decides the acknowledgement: 2 accepts and 3 refuses with -2. RecvAck returns
    // -3 for the broken frames and for silence alike, although RecvPacket tells a bad sum from a
    // bad header. The bad header comes with a correct sum, so only the header can cause the
    // refusal.
    const Case cases[] = {
        {"positive", std::string("\xFF\x00\x02\x00\x02\x00\x07\x00\x0B\x00", 10), 0, 0},
        {"negative", std::string("\xFF\x00\x01\x00\x03\x00\x04\x00", 8), 0, -2},
        {"bad sum", std::string("\xFF\x00\x01\x00\x02\x00\x09\x00", 8), -1, -3},
        {"bad header", std::string("\xFE\x00\x01\x00\x02\x00\x03\x00", 8), -2, -3},
        {"nothing", std::string(), -2, -3},
    };
    krtest::FakeClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWordArray words;
        m_pty.Write(c.wire);
        EXPECT_EQ(RecvPacket(Root(), &words), c.packet);
        if (c.packet == 0 && c.ack == 0) {
            // Count and sum are stripped from what the caller gets.
            EXPECT_EQ(words.Std(), (std::vector<WORD>{2, 7}));
        }
        CommOpen(Root()); // reopening drops what is left on the line
        // RecvPacket has already taken the first copy off the line, so the frame is written again
        // for RecvAck.
        m_pty.Write(c.wire);
        EXPECT_EQ(RecvAck(Root(), 5, 20, words), c.ack);
        CommOpen(Root());
    }
}

TEST_F(WordFrameTest, ByteFramesTravelOverTheSerialPortToo)
{
    OpenPty();
    // For byte frames, unlike word frames, this setting picks the transport: 1 is the serial port,
    // and UseTcp sets 2.
    Set("CommType", "1");
    CByteArray bytes = Array("\x01\x02\x03");
    ASSERT_EQ(krSendPacket(Root(), &bytes), 0);
    EXPECT_EQ(m_pty.Read(9), std::string("\xFF\x00\x03\x00\x01\x02\x03\x06\x00", 9));
    m_pty.Write(Framed("\x09"));
    EXPECT_EQ(krRecvPacket(Root(), &bytes), 0);
    EXPECT_EQ(Bytes(bytes), "\x09");
    ClearRecvBuff(Root());
}

TEST_F(WordFrameTest, WithoutAnOpenPortNothingIsSent)
{
    CWordArray words;
    words.Add(1);
    EXPECT_EQ(SendPacket(Root(), &words), -1);
    EXPECT_EQ(SendPacket(nullptr, &words), -10);
    EXPECT_EQ(RecvPacket(Root(), &words), -2);
}

} // namespace

} // namespace frames_test
