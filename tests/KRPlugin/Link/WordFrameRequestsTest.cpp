// The word-frame requests as they go out on the line, the replies whose
// counts do not fit, and the function library and function-name blocks.
#include "FakeClock.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRPlugin/Link/WordFrames.h"
#include "LinkFixture.h"

namespace word_frame_requests_test {

using namespace linktest;

namespace {

// A word frame as the controller sends it.
std::string WordReply(std::vector<WORD> words)
{
    std::string f("\xFF\x00", 2);
    // The sum starts with the word count, unlike the payload frames, and wraps at 16 bits.
    // WordReply({2}) has count 1 and sum 1 + 2 = 3: FF 00 01 00 02 00 03 00.
    WORD sum = static_cast<WORD>(words.size());
    f += static_cast<char>(words.size() & 0xFF);
    f += static_cast<char>(words.size() >> 8);
    for (WORD w : words) {
        sum = static_cast<WORD>(sum + w);
        f += static_cast<char>(w & 0xFF);
        f += static_cast<char>(w >> 8);
    }
    f += static_cast<char>(sum & 0xFF);
    f += static_cast<char>(sum >> 8);
    return f;
}

// Opens the serial link over a pseudo terminal, whose other end plays the controller. A test
// queues the replies with m_pty.Write before it makes the request, since the request sends and
// waits within one call, and afterwards reads what went out with Sent.
class WordRequests : public LinkTest {
protected:
    WordRequests()
    {
        WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "7", m_pty.SlaveName().c_str());
        Set("Port", "7");
        Set("CommType", "1");
        EXPECT_EQ(CommOpen(Root()), 0);
    }
    // The next word frame the link wrote, command first.
    std::vector<WORD> Sent()
    {
        std::string header = m_pty.Read(4);
        if (header.size() != 4)
            return {};
        size_t count = static_cast<unsigned char>(header[2]) | static_cast<unsigned char>(header[3]) << 8;
        // The count is in words, and the two extra bytes are the sum. They are read to clear the
        // line for the next frame, but the loop leaves them out of the result.
        std::string body = m_pty.Read(2 * count + 2);
        std::vector<WORD> words;
        for (size_t i = 0; i + 1 < 2 * count && i + 1 < body.size(); i += 2)
            words.push_back(
                static_cast<WORD>(static_cast<unsigned char>(body[i]) | static_cast<unsigned char>(body[i + 1]) << 8));
        return words;
    }
    // One step is four bytes of code, so n steps give 4 * n bytes.
    static CByteArray Steps(int n)
    {
        CByteArray code;
        for (int i = 0; i < 4 * n; ++i)
            code.Add(static_cast<BYTE>(i));
        return code;
    }
    PtyPair m_pty;
};

TEST_F(WordRequests, TheQueryOfAnOnlineChangeSaysHowTheLengthChanges)
{
    struct Case {
        int steps, first, endBefore;
        std::vector<WORD> words;
    };
    // After the 38 come the address, high word first, the new step count, the kind of change and
    // its size. 100 to 106 held 6 steps: 10 new ones are 4 more (kind 2), none is 6 fewer (kind
    // 1), and 6 is no change. 0x12345 is split into 1 and 0x2345.
    const Case cases[] = {
        {10, 100, 106, {38, 0, 100, 10, 2, 4}},
        {0, 100, 106, {38, 0, 100, 0, 1, 6}},
        {6, 0x12345, 0x1234B, {38, 1, 0x2345, 6, 0, 0}},
    };
    for (const Case& c : cases) {
        m_pty.Write(WordReply({2}));
        EXPECT_EQ(RunwQuery(Root(), Steps(c.steps), c.first, c.endBefore), 0);
        EXPECT_EQ(Sent(), c.words);
    }
    m_pty.Write(WordReply({3}));
    EXPECT_EQ(RunwQuery(Root(), Steps(1), 0, 1), -1);
    Sent();
}

TEST_F(WordRequests, OlderBlocksGoIn106ByteChunks)
{
    struct Case {
        int bytes;
        std::vector<std::pair<WORD, WORD>> chunks; // frame number, bytes
    };
    // The last chunk carries frame number 0xFFFF in place of its index, and 213 bytes leave a
    // single byte for it.
    const Case cases[] = {
        {212, {{0, 106}, {0xFFFF, 106}}},
        {213, {{0, 106}, {1, 106}, {0xFFFF, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        CByteArray data;
        for (int i = 0; i < c.bytes; ++i)
            data.Add(static_cast<BYTE>(i));
        // Each chunk waits for its own accepting reply, so as many replies as chunks are queued.
        for (size_t i = 0; i < c.chunks.size(); ++i)
            m_pty.Write(WordReply({2}));
        ASSERT_EQ(DownloadOneFile(Root(), 0x100, data, 1, nullptr), 0);
        DWORD offset = 0;
        for (const auto& [frame, bytes] : c.chunks) {
            std::vector<WORD> w = Sent();
            // Eight header words, then the bytes packed two to a word and rounded up: 106 bytes
            // take 53 words, one byte takes one.
            ASSERT_EQ(w.size(), 8u + (bytes + 1) / 2u);
            // The address moves on by bytes: the second chunk goes to 0x100 + 106 = 0x16A.
            const DWORD address = 0x100 + offset;
            EXPECT_EQ(std::vector<WORD>(w.begin(), w.begin() + 8),
                      (std::vector<WORD>{31, 1, static_cast<WORD>(c.bytes / 2), 0, frame, static_cast<WORD>(address), 0,
                                         bytes}));
            // Bytes low first; an odd last byte has a high byte of 0.
            const WORD first = bytes == 1 ? static_cast<WORD>(offset & 0xFF)
                                          : static_cast<WORD>((offset & 0xFF) | ((offset + 1) & 0xFF) << 8);
            EXPECT_EQ(w[8], first);
            offset += bytes;
        }
    }
}

TEST_F(WordRequests, UploadedBlocksMustCarryWhatTheySay)
{
    struct Case {
        const char* what;
        std::vector<std::vector<WORD>> replies;
        int result;
        size_t bytes;
    };
    // The first reply holds 2, a 0, the words in the whole file, the words in this reply and then
    // the data; later replies hold 2, their own word count and data. In the first row 3 words are
    // announced, 2 come at once and 1 follows, which makes 6 bytes.
    const Case cases[] = {
        {"in two replies", {{2, 0, 3, 2, 0x0201, 0x0403}, {2, 1, 0x0605}}, 0, 6},
        {"an empty file", {{2, 0, 0, 0}}, 0, 0},
        {"more words said than sent", {{2, 0, 3, 3, 0x0201}}, -5, 0},
        {"more words said than the file holds", {{2, 0, 1, 2, 1, 2}}, -5, 0},
        {"no words while some are left", {{2, 0, 3, 0}}, -5, 0},
        {"a later reply with nothing", {{2, 0, 3, 2, 1, 2}, {2, 0}}, -5, 4},
        {"a later reply beyond the rest", {{2, 0, 3, 2, 1, 2}, {2, 2, 3, 4}}, -5, 4},
        {"a first reply that refuses", {{5}}, -1, 0},
    };
    krtest::FakeClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& reply : c.replies)
            m_pty.Write(WordReply(reply));
        CByteArray out;
        EXPECT_EQ(UploadOneFile(Root(), out, nullptr), c.result);
        // Words from a good first reply stay in out when a later one fails, so the result and not
        // the size tells whether the file is whole.
        EXPECT_EQ(out.GetSize(), static_cast<int>(c.bytes));
        CommOpen(Root()); // reopening drops what is left on the line
    }
}

TEST(FuncLibrary, RecordsAreCountedByTheirArea)
{
    // An S1 record of n data bytes at an address, as a line.
    auto s1 = [](unsigned address, int data) {
        char line[32];
        // The count byte of an S1 record covers two address bytes, the data and the checksum,
        // hence data + 3.
        std::snprintf(line, sizeof line, "S1%02X%04X", data + 3, address);
        std::string text = line;
        text.append(static_cast<size_t>(2 * data), '0');
        return text + "FF\r\n";
    };
    auto file = [](const std::string& text) {
        CByteArray bytes;
        for (char ch : text)
            bytes.Add(static_cast<BYTE>(ch));
        return bytes;
    };
    std::string fits;
    // 510 * 64 = 32640 data bytes are the most that pass; one byte more is refused. The records
    // share one address, so the data bytes are added up and not the places they cover.
    for (int i = 0; i < 510; ++i)
        fits += s1(0x1000, 64); // 32640 bytes below 0xC0000
    EXPECT_EQ(FuncDataChek(file("S0030000FC\r\n" + fits)), 0);
    EXPECT_EQ(FuncDataChek(file(fits + s1(0x2000, 1))), -1); // 32641
    EXPECT_EQ(FuncDataChek(file("X1030000FC\r\n")), -1);
    EXPECT_EQ(FuncDataChek(file(std::string("S1") + std::string(300, '0') + "\r\n")), -1);
    EXPECT_EQ(FuncDataChek(file("S9030000FC\r\n")), 0);
    EXPECT_EQ(EvalHexB('1', 'F'), 0x1F);
    EXPECT_EQ(EvalHexB('a', '0'), 0xA0);
}

TEST(FuncNames, TheBlockHoldsSixteenSlotsOfFifteenBytes)
{
    CTCoupler coupler;
    CArray<tagFuncInfo>& list = coupler.GetFuncInfoList();
    list.RemoveAll();
    tagFuncInfo a;
    a.Name = "ALPHA";
    list.Add(a);
    tagFuncInfo b;
    b.Name = "A-NAME-LONGER-THAN-15";
    list.Add(b);
    CByteArray names;
    SetFuncSettingsToParameter(&coupler, names);
    ASSERT_EQ(names.GetSize(), kFuncNamesBytes);
    // ALPHA is filled up with ten blanks to 15 bytes, and the longer name is cut at 15.
    EXPECT_EQ(std::string(names.begin(), names.begin() + 30), "ALPHA          A-NAME-LONGER-T");

    // Back from a parameter block: 14 bytes, the names, the rest.
    CByteArray block;
    block.SetSize(14);
    for (BYTE n : names)
        block.Add(n);
    block.Add(0xEE);
    list.RemoveAll();
    ASSERT_EQ(GetFuncSettingsFromParameter(&coupler, block), 0);
    // All slots come back, not just the two in use: the blanks are trimmed, so an unused slot
    // becomes an entry with an empty name.
    ASSERT_EQ(list.GetSize(), kFuncNameSlots);
    EXPECT_EQ(list[0].Name, "ALPHA");
    EXPECT_EQ(list[1].Name, "A-NAME-LONGER-T");
    EXPECT_EQ(list[2].Name, "");
    // The names are cut out of the block, which leaves the 14 bytes in front and the 0xEE behind
    // them.
    EXPECT_EQ(block.GetSize(), 15);

    // A block too short to hold the names is refused and left whole.
    CByteArray shortBlock;
    // One byte less than the smallest block that can hold all the names.
    shortBlock.SetSize(kFuncNamesOffset + kFuncNamesBytes - 1);
    EXPECT_EQ(GetFuncSettingsFromParameter(&coupler, shortBlock), -1);
    EXPECT_EQ(shortBlock.GetSize(), kFuncNamesOffset + kFuncNamesBytes - 1);
}

} // namespace

} // namespace word_frame_requests_test
