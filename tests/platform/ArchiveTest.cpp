/*
 * Checks the byte format CArchive writes and reads, against bytes spelled out by hand, and what it
 * does with truncated data. Store and Load take one text to bytes and back through a CMemFile;
 * longer streams are written and read within the tests themselves. A storing archive buffers what
 * it is given, so it is closed before its bytes are looked at. The stream carries no type tags, so
 * reads must repeat the types and order of the writes.
 */
#include <gtest/gtest.h>

#include "Archive.h"
#include "TempDir.h"

namespace archive_test {

namespace {

// Detach comes after the archive's scope has ended: bytes still in the archive's buffer would be
// missing from the result.
std::vector<BYTE> Store(const CString& s)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << s;
        ar.Close();
    }
    return f.Detach();
}

CString Load(std::vector<BYTE> bytes)
{
    CMemFile f(std::move(bytes));
    CArchive ar(&f, CArchive::load);
    CString s;
    ar >> s;
    return s;
}

struct PrefixCase {
    int length;
    std::vector<BYTE> prefix;
};

TEST(Archive, TextLengthPrefixes)
{
    // The length takes the shortest form that holds it: one byte up to 254, then 0xFF and a WORD,
    // then 0xFF, 0xFFFF and a DWORD. 65534 would fit a WORD, but 0xFFFE there marks wide text, so
    // it already takes the DWORD form. 70000 is 0x11170, stored low byte first as 70 11 01 00.
    const PrefixCase cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        CString text('q', c.length);
        std::vector<BYTE> bytes = Store(text);
        ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.length)) << c.length;
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix)
            << c.length;
        EXPECT_EQ(Load(bytes), text) << c.length;
    }
}

// A text read into a string that holds one replaces it: longer, shorter or
// empty, from the archive's buffer or (the long one) read past it.
TEST(Archive, ATextReadReplacesWhatTheStringHeld)
{
    // The lengths 5, 300, 2, 0, 70000 and 3 alternate between growing and shrinking, and use the
    // one-, three- and seven-byte prefixes. The same string takes each of them in turn.
    const CString texts[] = {CString("short"), CString('x', 300),   CString("ab"),
                             CString(),        CString('y', 70000), CString("end")};
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        for (const CString& text : texts)
            ar << text;
        ar.Close();
    }
    CMemFile in(f.Detach());
    CArchive ar(&in, CArchive::load);
    CString s("what the string held before");
    for (const CString& text : texts) {
        ar >> s;
        EXPECT_TRUE(s == text) << "a text of " << text.GetLength() << " bytes read as " << s.GetLength();
    }
}

TEST(Archive, ReadsWideTextMarker)
{
    // 0xFF 0xFFFE, then the length in characters, then UTF-16LE: "中A".
    std::vector<BYTE> bytes = {0xFF, 0xFE, 0xFF, 0x02, 0x2D, 0x4E, 0x41, 0x00};
    EXPECT_EQ(Load(bytes).ToUtf8(), "中A");
}

TEST(Archive, IntegersAreLittleEndianAndRoundTrip)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<DWORD>(0x789ABCDE) << -2
           << static_cast<ULONGLONG>(0x0102030405060708ULL) << 1.5f << 2.25;
        // 0x12345 does not fit in 16 bits, so the pair covers a small count and one that needs the
        // wider form.
        ar.WriteCount(3);
        ar.WriteCount(0x12345);
        ar.Close();
    }
    // The fixed-size integers take 1 + 2 + 4 + 4 + 8 = 19 bytes, -2 as FE FF FF FF. The
    // floating-point values and counts after them are checked only by reading them back.
    const std::vector<BYTE> expectHead = {0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE, 0xFF, 0xFF,
                                          0xFF, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    ASSERT_GE(f.Data().size(), expectHead.size());
    EXPECT_EQ(std::vector<BYTE>(f.Data().begin(), f.Data().begin() + static_cast<long>(expectHead.size())), expectHead);
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    BYTE b;
    WORD w;
    DWORD d;
    int i;
    ULONGLONG q;
    float fl;
    double db;
    ar >> b >> w >> d >> i >> q >> fl >> db;
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(d, 0x789ABCDEu);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(q, 0x0102030405060708ULL);
    EXPECT_EQ(fl, 1.5f);
    EXPECT_EQ(db, 2.25);
    EXPECT_EQ(ar.ReadCount(), 3u);
    EXPECT_EQ(ar.ReadCount(), 0x12345u);
}

TEST(Archive, ValuesAcrossReadBufferRefills)
{
    // Several read buffers' worth of odd-sized records, so that numbers and
    // texts straddle every refill boundary.
    constexpr int kRecords = 40000;
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        for (int i = 0; i < kRecords; ++i)
            ar << static_cast<BYTE>(i) << CString(std::to_string(i)) << static_cast<DWORD>(i * 7)
               << static_cast<WORD>(i);
        ar.Close();
    }
    const ULONGLONG total = f.GetLength();
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    ULONGLONG consumed = 0;
    for (int i = 0; i < kRecords; ++i) {
        BYTE b;
        CString s;
        DWORD d;
        WORD w;
        ar >> b >> s >> d >> w;
        // The second 1 is the text's length prefix: at most five digits, so one byte is enough.
        // Record 0 takes 9 bytes, record 39999 takes 13.
        consumed += 1 + 1 + static_cast<ULONGLONG>(s.GetLength()) + 4 + 2;
        ASSERT_EQ(b, static_cast<BYTE>(i));
        ASSERT_EQ(s, CString(std::to_string(i)));
        ASSERT_EQ(d, static_cast<DWORD>(i * 7));
        ASSERT_EQ(w, static_cast<WORD>(i));
        // Remaining has to count bytes already in the read buffer but not yet taken, or it would
        // drop by a whole buffer at each refill.
        ASSERT_EQ(ar.Remaining(), total - consumed);
    }
    BYTE past;
    EXPECT_THROW(ar >> past, CArchiveException);
}

TEST(Archive, DamagedInputThrowsInsteadOfReadingOn)
{
    // Truncated integer, truncated text, and a text length far beyond the data.
    EXPECT_THROW(
        {
            CMemFile f(std::vector<BYTE>{0x01, 0x02});
            CArchive ar(&f, CArchive::load);
            DWORD d;
            ar >> d;
        },
        CArchiveException);
    EXPECT_THROW(Load({0x05, 'a', 'b'}), CArchiveException);
    // The DWORD length is 0x7FFFFFF0, just under the largest int, with a single byte behind it.
    EXPECT_THROW(Load({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'x'}), CArchiveException);
    try {
        Load({0x03, 'a'});
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(Archive, FileRoundTripAndOpenFailure)
{
    krtest::TempDir dir;
    CString path = dir.File("a.bin");
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << CString::FromUtf8("中文") << static_cast<DWORD>(7);
        ar.Close();
    }
    CFile f(path, CFile::modeRead);
    // One prefix byte, four GBK bytes for the two characters and four for the DWORD.
    EXPECT_EQ(f.GetLength(), 9u);
    CArchive ar(&f, CArchive::load);
    CString s;
    DWORD d;
    ar >> s >> d;
    EXPECT_EQ(s.ToUtf8(), "中文");
    EXPECT_EQ(d, 7u);

    CFile missing;
    CFileException e;
    // Open reports a failure by its result and fills in the exception passed to it; the
    // constructor throws.
    EXPECT_FALSE(missing.Open(dir.File("none/x.bin"), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_THROW(CFile(dir.File("none.bin"), CFile::modeRead), CFileException);
}

} // namespace

} // namespace archive_test
