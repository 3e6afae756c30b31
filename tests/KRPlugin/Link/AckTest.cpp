// The acknowledgement rule: 2 accepts, 5 refuses with the controller's code,
// anything else is an unexpected reply.
#include "FakeClock.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "LinkFixture.h"

namespace ack_test {

using namespace linktest;

namespace {

// A reply document: type 47 with the command and, when given, the code.
std::string Reply(long command, long code)
{
    kr::DocPtr doc(docCreate(47));
    if (command >= 0)
        kr::DocSetU32(doc.get(), "COMM_COMMAND", static_cast<DWORD>(command));
    if (code >= 0)
        kr::DocSetU32(doc.get(), "RESPONSE_INFO", static_cast<DWORD>(code));
    CByteArray bytes;
    kr::DocEncode(doc.get(), bytes);
    return Framed(Bytes(bytes));
}

class AckTest : public LinkTest {
protected:
    AckTest()
    {
        if (!docRegistryGet())
            docRegistryInit();
    }
};

TEST_F(AckTest, RepliesMapToResults)
{
    struct Case {
        const char* what;
        std::string reply;
        int result;
    };
    const Case cases[] = {
        {"accepted", Reply(2, -1), 0},
        {"refused with code 12", Reply(5, 12), 12},
        {"refused with code 0", Reply(5, 0), -2},
        {"refused without a code", Reply(5, -1), -2},
        {"refused with a code beyond the positive range", Reply(5, 0x80000000L), -2},
        {"another command", Reply(7, 12), -2},
        {"no command", Reply(-1, 12), -2},
        {"payload that is no document", Framed("\x1D\x01"), -2},
        {"empty payload", Framed(""), -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer peer;
        CByteArray bytes = SendTo(peer, c.reply);
        EXPECT_EQ(krRecvAck(Root(), 5, 20, bytes), c.result);
        // The reply's payload stays for the caller.
        EXPECT_EQ(Framed(Bytes(bytes)), c.reply);
        peer.Received();
    }
}

TEST_F(AckTest, NoReplyWithinTheTriesIsATimeOut)
{
    krtest::FakeClock clock;
    RawPeer peer;
    CByteArray bytes = SendTo(peer, "", true);
    EXPECT_EQ(krRecvAck(Root(), 5, 20, bytes), -3);
    // Five pauses of 20 ms between the tries, on the clock.
    EXPECT_EQ(clock.Slept(), 5u * 20u);
}

} // namespace

} // namespace ack_test
