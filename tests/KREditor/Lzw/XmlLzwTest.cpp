/*
 * Checks the LZW packer and unpacker through kr::LzwPack and kr::LzwUnpack on vectors, the memory
 * functions on areas sized by the caller, and the file functions. A second, slow packer written
 * here supplies the expected code sequence, which a layout helper turns into bytes, so the packer
 * is not measured against itself. Streams are 12-bit codes opened by CLEAR and closed by END. File
 * tests work in a temporary directory of their own and also check what a failed call leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "LzwStreams.h"
#include "TempDir.h"

namespace xml_lzw_test {

namespace {

using Bytes = std::vector<BYTE>;
// The file functions return 0 for success and this value for failure. The memory functions return
// a byte count instead, with 0 for failure.
constexpr unsigned kFailed = static_cast<unsigned>(-1);
// Codes 0 to 255 stand for single bytes, so with these two taken the first dictionary entry is
// 258.
constexpr unsigned kClear = 256, kEndCode = 257;

Bytes B(std::initializer_list<int> v)
{
    Bytes b;
    for (int x : v)
        b.push_back(static_cast<BYTE>(x));
    return b;
}

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string S(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Accepts code lists the packer does not produce, such as one without CLEAR or END, which the
// damage tests need.
Bytes Layout(const std::vector<unsigned>& codes, kr::LzwEnding ending) { return krtest::LzwLayout(codes, ending); }

// The packing algorithm as plainly as it can be put: linear dictionary search.
std::vector<unsigned> ReferenceCodes(const Bytes& in)
{
    struct Entry {
        bool used;
        unsigned prefix;
        BYTE byte;
    };
    std::vector<Entry> dict(4096);
    unsigned nextFree = 0;
    auto init = [&] {
        // The prefix 0xFFFF lies above the highest code, so neither the single-byte entries nor
        // the free ones can match a search for an extension of cur.
        for (unsigned i = 0; i < 4096; ++i)
            dict[i] = {i < 258, 0xFFFF, static_cast<BYTE>(i)};
        nextFree = 258;
    };
    std::vector<unsigned> codes{kClear};
    init();
    // 4096 - 258 = 3838 entries fit. One is added with each code written inside the loop, so the
    // count reaches 0 just as slot 4095 is filled.
    unsigned budget = 3838;
    if (!in.empty()) {
        unsigned cur = in[0];
        for (size_t i = 1; i < in.size(); ++i) {
            BYTE c = in[i];
            unsigned found = 0;
            // An entry is added after the one it extends, so its number is higher than its prefix
            // and the search may begin at cur + 1. That also leaves 0 free to mean "not found".
            for (unsigned k = cur + 1; k < nextFree; ++k)
                if (dict[k].used && dict[k].prefix == cur && dict[k].byte == c) {
                    found = k;
                    break;
                }
            if (found) {
                cur = found;
                continue;
            }
            codes.push_back(cur);
            if (nextFree < 4096 && cur != 4095)
                dict[nextFree++] = {true, cur, c};
            // CLEAR goes out after the code that belongs to the old dictionary and before the one
            // for c, which cur carries over. The unpacker has to forget its entries at the same
            // point.
            if (--budget == 0) {
                init();
                codes.push_back(kClear);
                budget = 3838;
            }
            cur = c;
        }
        // The match still open when the input ends has to be written too. Empty input has none and
        // gives just CLEAR and END.
        codes.push_back(cur);
    }
    codes.push_back(kEndCode);
    return codes;
}

// Codes read back from a stream, for looking at what the packer chose.
std::vector<unsigned> CodesOf(const Bytes& stream)
{
    std::vector<unsigned> codes;
    // Two codes share three bytes: the first has its low 8 bits in byte 0 and its high 4 in the
    // upper half of byte 1; the second has its low 4 bits in the lower half of byte 1 and the rest
    // in byte 2. So 00 11 06 gives 0x100 (CLEAR) and 0x61 ('a'). A single byte left over cannot
    // hold a code and is skipped.
    for (size_t i = 0; i + 1 < stream.size(); i += 3) {
        codes.push_back(stream[i] | ((stream[i + 1] & 0xF0u) << 4));
        if (i + 2 < stream.size())
            codes.push_back((stream[i + 1] & 0x0Fu) | (static_cast<unsigned>(stream[i + 2]) << 4));
    }
    return codes;
}

Bytes PackMem(const Bytes& in)
{
    // A code takes one and a half bytes and stands for at least one input byte, so twice the input
    // plus 16 leaves room for the CLEAR and END codes as well.
    Bytes out(in.size() * 2 + 16);
    unsigned n =
        XmlMemtoLzwMem(in.data(), static_cast<unsigned>(in.size()), out.data(), static_cast<unsigned>(out.size()));
    out.resize(n);
    return out;
}

// Unpacks into an area of the given size followed by guard bytes; fails the
// test when a guard byte changed.
unsigned UnpackMem(const Bytes& in, Bytes& out, size_t area)
{
    // The function is told of area bytes only, so a changed 0xCD behind them shows an overrun. A
    // failed call returns 0 and so leaves out empty.
    Bytes buffer(area + 16, 0xCD);
    unsigned n =
        LzwMemtoXmlMem(in.data(), static_cast<unsigned>(in.size()), buffer.data(), static_cast<unsigned>(area));
    for (size_t i = area; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xCD) << "written past the area at " << i;
    out.assign(buffer.begin(), buffer.begin() + n);
    return n;
}

Bytes SampleXml(size_t size)
{
    // The seed is fixed, yet the order in which the rng() calls of one expression run is left to
    // the compiler, so tests may rely on the size but not on the exact text.
    std::mt19937 rng(7);
    std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KRP>";
    for (int i = 0; text.size() < size; ++i)
        text += "\r\n\t<Device Id=\"" + std::to_string(rng() % 5000) + "\"><Name>D" + std::to_string(rng() % 8000) +
            "</Name><Comment>" + std::string(1 + rng() % 20, static_cast<char>('a' + rng() % 26)) +
            "</Comment></Device>";
    // The loop has reached at least this size, so this cuts and does not pad. It may cut inside an
    // element; to the packer the text is just bytes.
    text.resize(size);
    return B(text);
}

// A small alphabet makes matches long; with 256 values they stay short and the dictionary fills
// after far fewer bytes.
Bytes RandomBytes(size_t size, unsigned alphabet, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(size);
    for (auto& x : b)
        x = static_cast<BYTE>(rng() % alphabet);
    return b;
}

TEST(Lzw, ByteExamples)
{
    // The endings depend on the number of codes. "abc" makes five (CLEAR, a, b, c, END), or 7.5
    // bytes: the file form rounds up to eight and the memory form stops at seven. "ab" makes four,
    // exactly 6 bytes, and there the memory form has one byte more.
    const struct {
        const char* text;
        Bytes file;
        Bytes memory;
    } cases[] = {
        {"abc", B({0x00, 0x11, 0x06, 0x62, 0x03, 0x06, 0x01, 0x10}), B({0x00, 0x11, 0x06, 0x62, 0x03, 0x06, 0x01})},
        {"ab", B({0x00, 0x11, 0x06, 0x62, 0x01, 0x10}), B({0x00, 0x11, 0x06, 0x62, 0x01, 0x10, 0x00})},
        {"", B({0x00, 0x11, 0x10}), B({0x00, 0x11, 0x10, 0x10})},
    };
    krtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes text = B(c.text);
        Bytes packed;
        kr::LzwPack(text.data(), text.size(), kr::LzwEnding::File, packed);
        EXPECT_EQ(packed, c.file);
        EXPECT_EQ(PackMem(text), c.memory);

        krtest::WriteFileBytes(dir.File("plain"), c.text);
        ASSERT_EQ(XmlFiletoLzwFile(dir.File("plain"), dir.File("packed")), 0u);
        EXPECT_EQ(B(krtest::ReadFileBytes(dir.File("packed"))), c.file);

        // Either ending unpacks, with nothing added for END, through both the
        // memory and the file functions.
        for (const Bytes* stream : {&c.file, &c.memory}) {
            Bytes out;
            // In the seven-byte form of "abc" just the low 8 bits of END are present, and that
            // still has to count as the end.
            EXPECT_EQ(UnpackMem(*stream, out, 64), text.size());
            EXPECT_EQ(out, text);
            krtest::WriteFileBytes(dir.File("in"), S(*stream));
            ASSERT_EQ(LzwFiletoXmlFile(dir.File("in"), dir.File("out")), 0u);
            EXPECT_EQ(krtest::ReadFileBytes(dir.File("out")), c.text);
        }
    }
}

TEST(Lzw, OutputEqualsThePlainAlgorithm)
{
    // The repeats need 141 data codes, as the k-th covers k bytes and 140 of them make 9870, so
    // that case ends long before the dictionary is full.
    const struct {
        const char* name;
        Bytes input;
    } cases[] = {
        {"one byte", B("x")},
        {"10000 repeats", Bytes(10000, 'a')},
        {"few symbols", RandomBytes(30000, 3, 1)},
        {"all bytes", RandomBytes(30000, 256, 2)},
        {"xml", SampleXml(300000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned> codes = ReferenceCodes(c.input);
        for (kr::LzwEnding ending : {kr::LzwEnding::File, kr::LzwEnding::Memory}) {
            Bytes packed;
            kr::LzwPack(c.input.data(), c.input.size(), ending, packed);
            EXPECT_EQ(packed, Layout(codes, ending));
            Bytes out;
            // The limit equals the exact output size, so filling it completely must still count as
            // Done.
            ASSERT_EQ(kr::LzwUnpack(packed.data(), packed.size(), out, c.input.size()), kr::LzwResult::Done);
            EXPECT_EQ(out, c.input);
        }
    }
}

TEST(Lzw, RepeatsUseTheNextCodeBeforeItIsDefined)
{
    // The packer defines 258 as "aa" while writing the first 'a' and uses it at once. The unpacker
    // cannot look it up yet and has to build it from the previous string plus that string's first
    // byte.
    const Bytes input(10000, 'a');
    const Bytes packed = PackMem(input);
    const std::vector<unsigned> codes = CodesOf(packed);
    ASSERT_GE(codes.size(), 4u);
    // 'a', then 258 ("aa") while the unpacker has just 258 as its next free code.
    EXPECT_EQ(codes[0], kClear);
    EXPECT_EQ(codes[1], 'a');
    EXPECT_EQ(codes[2], 258u);
    EXPECT_EQ(codes[3], 259u);
    Bytes out;
    EXPECT_EQ(UnpackMem(packed, out, input.size()), input.size());
    EXPECT_EQ(out, input);
}

TEST(Lzw, FullDictionaryStartsAgainAfterClear)
{
    const Bytes input = RandomBytes(20000, 256, 3);
    Bytes packed;
    kr::LzwPack(input.data(), input.size(), kr::LzwEnding::File, packed);
    const std::vector<unsigned> codes = CodesOf(packed);
    // Every code written after the first CLEAR adds an entry; the 3838th fills it.
    ASSERT_GT(codes.size(), 3840u);
    // Index 0 holds the first CLEAR, so the 3838 data codes sit at 1 to 3838 and the next CLEAR at
    // 3839.
    for (size_t i = 1; i < 3839; ++i)
        ASSERT_NE(codes[i], kClear) << i;
    EXPECT_EQ(codes[3839], kClear);
    Bytes out;
    ASSERT_EQ(kr::LzwUnpack(packed.data(), packed.size(), out, input.size()), kr::LzwResult::Done);
    EXPECT_EQ(out, input);
}

TEST(Lzw, WhatFollowsEndIsIgnored)
{
    // The codes are CLEAR, a, b, c, 258 ("ab"), 260 ("ca"), 259 ("bc") and END. The area of 64 has
    // room for more, so the count of 9 shows that END stops the reading.
    Bytes stream = PackMem(B("abcabcabc"));
    for (int x : {0x00, 0x01, 0xFF, 0x12, 0x34})
        stream.push_back(static_cast<BYTE>(x));
    Bytes out;
    EXPECT_EQ(UnpackMem(stream, out, 64), 9u);
    EXPECT_EQ(S(out), "abcabcabc");
}

TEST(Lzw, DamagedStreamsFail)
{
    // The first seven bytes of this hold four whole codes and only 8 bits of the fifth.
    const Bytes good = Layout(ReferenceCodes(B("abcabcabcabc")), kr::LzwEnding::File);
    // After 'a' and 'b' just 258 is defined and 259 comes next, so 300 is out of reach. Straight
    // after CLEAR even 258 is refused, because there is no previous string to build it from.
    const struct {
        const char* name;
        Bytes stream;
        kr::LzwResult result;
    } cases[] = {
        {"empty", Bytes(), kr::LzwResult::NoClear},
        {"no CLEAR", Layout({'a', 'b', kEndCode}, kr::LzwEnding::File), kr::LzwResult::NoClear},
        {"code beyond the next free code", Layout({kClear, 'a', 'b', 300, kEndCode}, kr::LzwEnding::File),
         kr::LzwResult::BadCode},
        {"undefined code first", Layout({kClear, 258, kEndCode}, kr::LzwEnding::File), kr::LzwResult::BadCode},
        {"truncated", Bytes(good.begin(), good.begin() + 7), kr::LzwResult::Truncated},
        {"no END", Layout({kClear, 'a', 'b'}, kr::LzwEnding::File), kr::LzwResult::Truncated},
        {"only CLEAR", Layout({kClear}, kr::LzwEnding::File), kr::LzwResult::Truncated},
    };
    krtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        // The limit of 1 MB is far above what these streams yield, so the result comes from the
        // damage and not from the bound.
        EXPECT_EQ(kr::LzwUnpack(c.stream.data(), c.stream.size(), out, 1 << 20), c.result);
        if (!c.stream.empty()) {
            EXPECT_EQ(UnpackMem(c.stream, out, 1024), 0u);
        }
        // The file function reports the failure and leaves the destination.
        krtest::WriteFileBytes(dir.File("in"), S(c.stream));
        krtest::WriteFileBytes(dir.File("out"), "previous");
        EXPECT_EQ(LzwFiletoXmlFile(dir.File("in"), dir.File("out")), kFailed);
        EXPECT_EQ(krtest::ReadFileBytes(dir.File("out")), "previous");
    }
    EXPECT_EQ(kr::ListDirectory(dir.Path()).size(), 2u) << "a temporary file was left behind";
}

// A few kilobytes of codes can stand for gigabytes: unpacking a file stops
// at its bound before it has written that much, and keeps what was there.
TEST(Lzw, FileUnpackingStopsAtItsBound)
{
    krtest::TempDir dir;
    const Bytes text = SampleXml(5000);
    krtest::WriteFileBytes(dir.File("in"), S(PackMem(text)));
    krtest::WriteFileBytes(dir.File("out"), "previous");
    // The bound is inclusive: 4999 refuses the 5000-byte text and 5000 lets it through.
    EXPECT_EQ(LzwFiletoXmlFile(dir.File("in"), dir.File("out"), text.size() - 1), kFailed);
    EXPECT_EQ(krtest::ReadFileBytes(dir.File("out")), "previous");
    ASSERT_EQ(LzwFiletoXmlFile(dir.File("in"), dir.File("out"), text.size()), 0u);
    EXPECT_EQ(B(krtest::ReadFileBytes(dir.File("out"))), text);

    // About 36 KB of codes that stand for some 84 MB.
    const Bytes bomb = krtest::LzwExpandingStream("", 20000, "");
    ASSERT_LT(bomb.size(), 40000u);
    // If the stream did not exceed this limit, the refusal below would say nothing about the bound
    // used when none is passed.
    ASSERT_GT(krtest::LzwExpandedSize("", 20000, ""), kr::kLzwMaxFileOutput);
    krtest::WriteFileBytes(dir.File("in"), S(bomb));
    krtest::WriteFileBytes(dir.File("out"), "previous");
    EXPECT_EQ(LzwFiletoXmlFile(dir.File("in"), dir.File("out")), kFailed);
    EXPECT_EQ(krtest::ReadFileBytes(dir.File("out")), "previous");
    EXPECT_EQ(kr::ListDirectory(dir.Path()).size(), 2u) << "a temporary file was left behind";
    // Within its bound the same kind of stream unpacks whole.
    krtest::WriteFileBytes(dir.File("in"), S(krtest::LzwExpandingStream("<", 10, ">")));
    ASSERT_EQ(LzwFiletoXmlFile(dir.File("in"), dir.File("out")), 0u);
    const std::string out = krtest::ReadFileBytes(dir.File("out"));
    EXPECT_EQ(out.size(), krtest::LzwExpandedSize("<", 10, ">"));
    EXPECT_EQ(out.front(), '<');
    EXPECT_EQ(out.back(), '>');
}

TEST(Lzw, MemoryFunctionsStayInsideTheirArea)
{
    const Bytes text = SampleXml(5000);
    const Bytes packed = PackMem(text);
    ASSERT_GT(packed.size(), 0u);

    // The exact size has to suffice and one byte less has to give 0. The 0xCD behind it is checked
    // after both calls.
    Bytes area(packed.size() + 8, 0xCD);
    EXPECT_EQ(XmlMemtoLzwMem(text.data(), static_cast<unsigned>(text.size()), area.data(),
                             static_cast<unsigned>(packed.size())),
              packed.size());
    EXPECT_EQ(XmlMemtoLzwMem(text.data(), static_cast<unsigned>(text.size()), area.data(),
                             static_cast<unsigned>(packed.size() - 1)),
              0u);
    EXPECT_EQ(area[packed.size()], 0xCD);

    Bytes out;
    EXPECT_EQ(UnpackMem(packed, out, text.size()), text.size());
    EXPECT_EQ(UnpackMem(packed, out, text.size() - 1), 0u);
    EXPECT_EQ(UnpackMem(packed, out, 0), 0u);
}

TEST(Lzw, FilesRoundTripAndFailuresAreReported)
{
    krtest::TempDir dir;
    const Bytes text = SampleXml(700000); // several 128000-byte blocks
    krtest::WriteFileBytes(dir.File("db"), S(text));
    ASSERT_EQ(XmlFiletoLzwFile(dir.File("db"), dir.File("db.lzw")), 0u);
    // The input is five whole blocks and 60000 bytes. The file must equal the packing done in one
    // piece, so the dictionary may not restart at a block edge.
    Bytes expected;
    kr::LzwPack(text.data(), text.size(), kr::LzwEnding::File, expected);
    EXPECT_EQ(B(krtest::ReadFileBytes(dir.File("db.lzw"))), expected);
    ASSERT_EQ(LzwFiletoXmlFile(dir.File("db.lzw"), dir.File("db.out")), 0u);
    EXPECT_EQ(B(krtest::ReadFileBytes(dir.File("db.out"))), text);

    // An existing destination must survive a source that cannot be opened.
    krtest::WriteFileBytes(dir.File("kept"), "kept");
    EXPECT_EQ(XmlFiletoLzwFile(dir.File("missing"), dir.File("kept")), kFailed);
    EXPECT_EQ(LzwFiletoXmlFile(dir.File("missing"), dir.File("kept")), kFailed);
    EXPECT_EQ(krtest::ReadFileBytes(dir.File("kept")), "kept");
    EXPECT_EQ(XmlFiletoLzwFile(dir.File("db"), dir.File("no/such/folder/x")), kFailed);
    EXPECT_EQ(LzwFiletoXmlFile(dir.File("db.lzw"), dir.File("no/such/folder/x")), kFailed);
}

} // namespace

} // namespace xml_lzw_test
