/*
 * Exercises CXmlReader on hand-written documents: moving through the levels, decoding texts,
 * refusing malformed input, and loading large, small, leftover and packed files. Load makes the
 * root the current element; IntoElem opens a level, NextElem moves along its siblings, and
 * OntoElem returns to the parent. Reading is lazy, so many faults do not show in Load but as a 0
 * from a later NextElem. The fixture writes the documents to a temporary folder, and the packed
 * ones are made with the LZW helpers.
 */
#include <malloc.h>

#include <random>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "LzwStreams.h"
#include "XmlFixture.h"

namespace xml_reader_test {

namespace {

class XmlReaderTest : public XmlFixture { };

// The blanks between the tags matter: the text "\r\n\t" ahead of the first Line is Memo's own data
// text.
const std::string kMemo =
    std::string(XmlFixture::kHeader) + "<Memo>\r\n\t<Line>one</Line>\r\n\t<Line>two</Line>\r\n</Memo>";

TEST_F(XmlReaderTest, WalksChildrenAndLeaves)
{
    CXmlReader reader;
    ASSERT_EQ(LoadText(reader, kMemo, "Memo"), 1);
    // Names are compared with regard to case, so "memo" does not match.
    EXPECT_EQ(reader.TagEuqal("Memo"), 1);
    EXPECT_EQ(reader.TagEuqal("memo"), 0);
    // The root is already current after Load, but its level is not open, so there are no siblings
    // to step along.
    EXPECT_EQ(reader.NextElem(), 0) << "no element entered";
    ASSERT_EQ(reader.IntoElem(), 1);
    ASSERT_EQ(reader.NextElem(), 1);
    EXPECT_STREQ(reader.GetDataTxt(), "one");
    ASSERT_EQ(reader.NextElem(), 1);
    EXPECT_STREQ(reader.GetTagName(), "Line");
    EXPECT_STREQ(reader.GetDataTxt(), "two");
    EXPECT_EQ(reader.NextElem(), 0);
    EXPECT_STREQ(reader.GetDataTxt(), "two") << "a failed NextElem leaves the current element";
    EXPECT_EQ(reader.OntoElem(), 1);
    // One IntoElem allows one OntoElem; with no level left open the answer is 0.
    EXPECT_EQ(reader.OntoElem(), 0);

    CXmlReader other;
    // Load checks the root's name when one is given, so a well-formed document with another root
    // is refused.
    EXPECT_EQ(LoadText(other, kMemo, "Other"), 0);
}

TEST_F(XmlReaderTest, NamedSearchSkipsSiblingsWithTheirChildrenAndComments)
{
    const std::string doc = "<KRP>\r\n"
                            "<Skip><Inner><Deep>1</Deep><!-- a comment --></Inner></Skip>\r\n"
                            "<!-- between -->\r\n"
                            "<Want>yes</Want>\r\n"
                            "<Next>2<!-- inside --><Child>c</Child></Next>\r\n"
                            "<Last>3</Last>\r\n"
                            "</KRP>";
    CXmlReader reader;
    ASSERT_EQ(LoadText(reader, doc, "KRP"), 1);
    ASSERT_EQ(reader.IntoElem(), 1);
    // Skip has to be passed with its whole subtree, and the comments inside and behind it must not
    // be taken for elements.
    ASSERT_EQ(reader.NextElem("Want"), 1);
    EXPECT_STREQ(reader.GetDataTxt(), "yes");
    ASSERT_EQ(reader.NextElem("Last"), 1);
    EXPECT_EQ(reader.GetDataInt(), 3);
    // The search runs forward from the current element. Want lies before Last, so it is not found
    // a second time.
    EXPECT_EQ(reader.NextElem("Want"), 0);
}

TEST_F(XmlReaderTest, LeavingAnElementGoesOnWithItsNextSibling)
{
    const std::string doc = "<KRP><Outer>\r\n<Inner>1</Inner><Inner>2</Inner></Outer><After>3</After></KRP>";
    CXmlReader reader;
    ASSERT_EQ(LoadText(reader, doc), 1);
    ASSERT_EQ(reader.IntoElem(), 1);
    // With a name, IntoElem first searches the siblings for it and then opens that element, so no
    // NextElem is needed before it.
    ASSERT_EQ(reader.IntoElem("Outer"), 1);
    ASSERT_EQ(reader.NextElem(), 1);
    // Called while the second Inner is still unread. The reader has to remember that Outer's
    // remainder must be passed before the next sibling is given.
    EXPECT_EQ(reader.OntoElem(), 1);
    ASSERT_EQ(reader.NextElem(), 1) << "the rest of Inner and of Outer is skipped";
    EXPECT_STREQ(reader.GetTagName(), "After");
    EXPECT_EQ(reader.NextElem(), 0);
    EXPECT_EQ(reader.OntoElem(), 1);
    // The level of KRP's children was left by the OntoElem above, so this step looks beside the
    // root.
    EXPECT_EQ(reader.NextElem(), 0) << "KRP has no sibling";
}

TEST_F(XmlReaderTest, DataTextOfAParentIsWhatPrecedesItsFirstChild)
{
    CXmlReader reader;
    ASSERT_EQ(LoadText(reader, kMemo), 1);
    EXPECT_STREQ(reader.GetDataTxt(), "\r\n\t");
}

TEST_F(XmlReaderTest, Entities)
{
    // A numeric entity yields one byte, the low eight bits of its number: 321 is 0x141, which
    // leaves 0x41, "A", and 0x1B0 leaves 0xB0. An unknown name, a missing semicolon, missing
    // digits or a bare & make the element unreadable.
    const struct {
        const char* data;
        const char* text; // nullptr: the element cannot be read
    } cases[] = {
        {"A&#66;C", "ABC"},       {"A&#x42;C", "ABC"}, {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#x0D;&#x0A;", "\r\n"}, {"&#321;", "A"},                          // the low eight bits
        {"&#xB0;", "\xB0"},       {"&#200;", "\xC8"},  {"&#x1B0;", "\xB0"}, // bytes from 0x80 up
        {"&foo;", nullptr},       {"&#65", nullptr},   {"&#x;", nullptr},
        {"a & b", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        CXmlReader reader;
        // Load answers 1 even for the bad entities, because it has not yet read the child that
        // holds them.
        ASSERT_EQ(LoadText(reader, std::string("<KRP><Text>") + c.data + "</Text></KRP>"), 1);
        ASSERT_EQ(reader.IntoElem(), 1);
        if (!c.text) {
            EXPECT_EQ(reader.NextElem(), 0);
            continue;
        }
        ASSERT_EQ(reader.NextElem(), 1);
        EXPECT_STREQ(reader.GetDataTxt(), c.text);
    }
}

TEST_F(XmlReaderTest, MalformedDocuments)
{
    // A row with loaded 1 and children 0 has a usable root whose first child is refused. Under
    // "wrong end tag", ab is visited and counted; passing over its content then meets </xy> where
    // </cd> is due, so the walk ends at 1 and ef is not reached.
    const struct {
        const char* name;
        std::string doc;
        int loaded;
        int children; // what NextElem visits before it answers 0
    } cases[] = {
        {"well formed", "<Root><ab>1</ab><cd x='1' y=\"2\">2</cd></Root>", 1, 2},
        {"one-letter name with attribute", "<Root><a x='1'>1</a></Root>", 1, 1},
        {"empty-element tag", "<Root><ab>1</ab><cd/></Root>", 1, 1},
        {"empty-element root", "<Root/>", 0, 0},
        {"one-letter name", "<Root><a>1</a></Root>", 1, 0},
        {"forbidden name byte", "<Root><a_b>1</a_b></Root>", 1, 0},
        {"unterminated element", "<Root><ab>1</ab><cd>text", 1, 1},
        {"unterminated label", "<Root><ab>1</ab><cd", 1, 1},
        {"second < in a label", "<Root><ab <cd>1</ab></Root>", 1, 0},
        {"missing quote", "<Root><ab x='1>1</ab></Root>", 1, 0},
        {"unquoted value", "<Root><ab x=1>1</ab></Root>", 1, 0},
        {"attribute without value", "<Root><ab x>1</ab></Root>", 1, 0},
        {"wrong end tag", "<Root><ab><cd>1</xy></ab><ef>2</ef></Root>", 1, 1},
        {"blank before an end tag's >", "<Root><ab>1</ab ><ef>2</ef></Root>", 1, 2},
        {"character data", "<Root><![CDATA[x]]><ab>1</ab></Root>", 1, 0},
        {"document type", "<!DOCTYPE x><Root></Root>", 0, 0},
        {"> before <", "a > b <Root></Root>", 0, 0},
        {"too short", "<a", 0, 0},
        {"no element", "just text", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlReader reader;
        ASSERT_EQ(LoadText(reader, c.doc), c.loaded);
        // A refused document has no root to enter, so the children value of those rows is not
        // used.
        if (c.loaded) {
            EXPECT_EQ(CountChildren(reader), c.children);
        }
    }
}

TEST_F(XmlReaderTest, DeepNestingIsSkippedWithoutRecursion)
{
    // With one call per level, even 50 bytes of stack each would come to 10 MB, more than the
    // usual 8 MB on Linux. The reader must therefore pass over Deep in a loop.
    constexpr int kDepth = 200000;
    std::string doc = "<Root><Deep>";
    for (int i = 0; i < kDepth; ++i)
        doc += "<ab>";
    for (int i = 0; i < kDepth; ++i)
        doc += "</ab>";
    doc += "</Deep><After>1</After></Root>";
    CXmlReader reader;
    ASSERT_EQ(LoadText(reader, doc), 1);
    ASSERT_EQ(reader.IntoElem(), 1);
    ASSERT_EQ(reader.NextElem("After"), 1);
}

TEST_F(XmlReaderTest, PlainFileLargerThanTheBuffer)
{
    // A data text that spans the end of the first 1 MiB block, and a label
    // that does, both come through whole.
    const std::string longText(1500000, 'x');
    std::string doc = std::string(kHeader) + "<KRP>";
    // The blanks bring the text to 1048573 bytes, so "<La" fills the last three bytes of the first
    // 1 MiB and "bel Name=" begins the next. The 1500000 bytes of data that follow are longer than
    // a block, so the reader cannot hold them in one of that size.
    doc += std::string(1048576 - doc.size() - 3, ' ') + "<Label Name=\"abc\">" + longText + "</Label>";
    for (int i = 0; i < 20000; ++i)
        doc += "<Item>" + std::to_string(i) + "</Item>";
    doc += "</KRP>";
    CXmlReader reader;
    ASSERT_EQ(LoadText(reader, doc, "KRP"), 1);
    ASSERT_EQ(reader.IntoElem(), 1);
    ASSERT_EQ(reader.NextElem(), 1);
    EXPECT_STREQ(reader.GetAttribTxt("Name"), "abc");
    EXPECT_EQ(std::string(reader.GetDataTxt()), longText);
    int n = 0;
    // The numbers must come in step with n, which would reveal an Item lost or read twice where
    // one block gives way to the next.
    while (reader.NextElem("Item")) {
        ASSERT_EQ(reader.GetDataInt(), n);
        ++n;
    }
    EXPECT_EQ(n, 20000);
}

// Bytes held by the allocator, mapped blocks included.
size_t HeldBytes()
{
    // Large allocations are mapped separately by glibc and counted in hblkhd, not in uordblks.
    // Without the second figure a buffer of 1 MiB could go unnoticed.
    struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Most files read are a few hundred bytes: a load holds about their size, not
// a whole block of the largest reads.
TEST_F(XmlReaderTest, ASmallFileTakesLittleMemory)
{
    krtest::WriteFileBytes(Path("doc.xml"), kMemo);
    CXmlReader reader;
    // The first load of a process also sets up its logger.
    ASSERT_EQ(reader.Load(Path("doc.xml"), "Memo", 0), 1);
    reader.Close();
    const size_t before = HeldBytes();
    ASSERT_EQ(reader.Load(Path("doc.xml"), "Memo", 0), 1);
    // Measured while the reader is still open, so its buffers count. The limit of 64 KiB lies far
    // below one 1 MiB block. The difference is unsigned: a fall in held memory would wrap to a
    // huge value and fail the check.
    EXPECT_LT(HeldBytes() - before, 64u * 1024);
    // The small buffer must still serve the reading, not just the load.
    ASSERT_EQ(reader.IntoElem(), 1);
    ASSERT_EQ(reader.NextElem("Line"), 1);
    EXPECT_STREQ(reader.GetDataTxt(), "one");
}

TEST_F(XmlReaderTest, LeftoverBackupTakesTheMissingFilesPlace)
{
    // Only the backup exists at first; part.xml itself is missing.
    krtest::WriteFileBytes(Path("part.xml.bak"), kMemo);
    CXmlReader reader;
    ASSERT_EQ(reader.Load(Path(), "Memo"), 1);
    EXPECT_TRUE(kr::PathExists(Path()));
    // The backup is moved rather than copied, so its name is free again afterwards.
    EXPECT_FALSE(kr::PathExists(Path("part.xml.bak")));
}

TEST_F(XmlReaderTest, SecondLoadFailsAndCloses)
{
    CXmlReader reader;
    ASSERT_EQ(LoadText(reader, kMemo), 1);
    ASSERT_EQ(reader.IntoElem(), 1);
    // Loading into an open reader is refused and also closes it, dropping the first document and
    // its open level.
    EXPECT_EQ(reader.Load(Path("doc.xml")), 0);
    EXPECT_EQ(reader.NextElem(), 0);
    // Leaving a level on the closed reader must do no harm; its answer is not checked.
    reader.OntoElem();
    // Succeeds because the refused load above left the reader closed.
    EXPECT_EQ(reader.Load(Path("doc.xml")), 1);
    EXPECT_EQ(reader.Load(Path("missing.xml")), 0);
}

TEST_F(XmlReaderTest, DamagedPackedFilesAreRefused)
{
    std::vector<BYTE> packed;
    kr::LzwPack(reinterpret_cast<const BYTE*>(kMemo.data()), kMemo.size(), kr::LzwEnding::Memory, packed);
    const std::string good(packed.begin(), packed.end());
    // The fixed seed gives the same garbled bytes on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::string garbled(400, '\0');
    for (auto& ch : garbled)
        ch = static_cast<char>(rng());
    // Some 40 MB of text in 14 KB of codes, well-formed from end to end: a
    // part may come to that and more (the unpacked size's bound is the LZW
    // file unpacking's, tested with it).
    auto expanding = [](size_t repeats) {
        // The repeated part stands between <Memo> and </Memo>, so the unpacked text has the root
        // that Load is asked for below.
        const std::vector<BYTE> stream =
            krtest::LzwExpandingStream(std::string(kHeader) + "<Memo>", repeats, "</Memo>");
        return std::string(stream.begin(), stream.end());
    };
    const struct {
        const char* name;
        std::string bytes;
        int loaded;
    } cases[] = {
        {"intact", good, 1},
        {"truncated", good.substr(0, good.size() / 2), 0},
        {"garbled", garbled, 0},
        {"plain text", kMemo, 0},
        {"empty", "", 0},
        {"expands within bounds", expanding(100), 1},
        {"expands to tens of megabytes", expanding(9000), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        krtest::WriteFileBytes(Path(), c.bytes);
        CXmlReader reader;
        // The last argument 1 declares the file packed. That is why kMemo is refused here as plain
        // text, though it is well formed and loads elsewhere with 0.
        EXPECT_EQ(reader.Load(Path(), "Memo", 1), c.loaded);
    }
}

} // namespace

} // namespace xml_reader_test
