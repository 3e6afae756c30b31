// Replies that hold more, less or other than asked: what a request takes of
// them is capped by what it asked for, and a reply without what it needs is
// refused.
#include "../PluginDeviceTable.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "KRPlugin/Link/Requests.h"
#include "LinkFixture.h"

namespace reply_limits_test {

using namespace linktest;

namespace {

class ReplyLimits : public LinkTest {
protected:
    ReplyLimits()
    {
        block.info.DocRegistry = docRegistryGet() ? docRegistryGet() : docRegistryInit();
        UpdataMemTable(&block.info);
    }
    // Lets the next request meet a peer that answers with reply.
    void Answer(RawPeer& peer, const std::string& reply)
    {
        UseTcp(peer.Port());
        peer.Serve(reply);
    }
    DefaultSettingsBlock block;
};

TEST_F(ReplyLimits, OperandReadTakesNoMoreThanItAskedFor)
{
    struct Case {
        const char* what;
        std::string reply;
        int result;
        size_t values;
    };
    const Case cases[] = {
        {"as many as asked", Accepted(20, "R_MR_DATA", 3), 0, 3},
        {"more than asked", Accepted(20, "R_MR_DATA", 5000), 0, 3},
        {"fewer than asked", Accepted(20, "R_MR_DATA", 2), -2, 0},
        {"no data", Accepted(20), -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer peer;
        Answer(peer, c.reply);
        CWordArray values;
        EXPECT_EQ(OperandRead(Root(), &block.info, "D0", 3, &values), c.result);
        ASSERT_EQ(values.GetSize(), static_cast<int>(c.values));
        if (c.values) {
            EXPECT_EQ(values[2], 2); // low 16 bits of each item
        }
    }
}

TEST_F(ReplyLimits, RandomReadValuesAreCappedByTheCountsAsked)
{
    CStringArray operands;
    operands.Add("D0");
    CWordArray counts;
    counts.Add(4);
    RawPeer peer;
    Answer(peer, Accepted(44, "R_MR_TCV_VAL", 1000));
    CWordArray values;
    EXPECT_EQ(OperandRandomRead(Root(), &block.info, &operands, &counts, &values), 0);
    EXPECT_EQ(values.GetSize(), 4);

    RawPeer silent;
    Answer(silent, Accepted(44));
    EXPECT_EQ(OperandRandomRead(Root(), &block.info, &operands, &counts, &values), -2);
}

TEST_F(ReplyLimits, AcceptedRepliesWithoutTheirFieldAreFailures)
{
    short mode = 5;
    RawPeer a;
    Answer(a, Accepted(15));
    EXPECT_EQ(GetStatus(Root(), &block.info, &mode), -1);
    EXPECT_EQ(mode, 5);

    unsigned record[7] = {1, 1, 1, 1, 1, 1, 1};
    RawPeer b;
    Answer(b, Accepted(71));
    EXPECT_EQ(GetPlcVersion(Root(), &block.info, record), -2);
    EXPECT_EQ(record[0], 1u);

    // A monitor reply that is not accepted.
    RawPeer c;
    document* refused = docCreate(8);
    kr::DocSetU32(refused, "COMM_COMMAND", 0x8003);
    Answer(c, FramedDoc(refused));
    CByteArray request = Array("\x07\x01\x30");
    document* reply = nullptr;
    EXPECT_EQ(SendMonitorRequest(Root(), &request, nullptr, &reply), -1);
    ASSERT_NE(reply, nullptr);
    docFree(reply);

    // The low 15 bits decide.
    RawPeer d;
    document* accepted = docCreate(8);
    kr::DocSetU32(accepted, "COMM_COMMAND", 0x8002);
    Answer(d, FramedDoc(accepted));
    request = Array("\x07\x01\x30");
    EXPECT_EQ(SendMonitorRequest(Root(), &request, nullptr, &reply), 0);
    docFree(reply);
}

} // namespace

} // namespace reply_limits_test
