/*
 * Checks CString as a string of GBK bytes, where a character may take two bytes and the second can
 * equal an ASCII letter, backslash or blank. Lengths and positions count bytes, yet case changes,
 * searches, trimming and reversal must treat such a pair as one unit. The other tests cover the
 * MFC-style operations and the conversion to and from UTF-8.
 */
#include <gtest/gtest.h>

#include "CString.h"
#include "Gbk.h"

namespace c_string_test {

namespace {

const CString kMixed = CString::FromUtf8("中文Ab");

TEST(CString, UpperAndLowerLeaveDoubleByteCharactersAlone)
{
    // 0xB0 0x61: the trail byte is the letter 'a'; 0x81 0x5C: a backslash.
    CString s("x\xB0\x61y\x81\x5Cz");
    CString up = s;
    up.MakeUpper();
    EXPECT_EQ(up.Std(), std::string("X\xB0\x61Y\x81\x5CZ"));
    CString low = CString("X\xB0\x41Y");
    low.MakeLower();
    EXPECT_EQ(low.Std(), std::string("x\xB0\x41y"));

    CString mixed = kMixed;
    mixed.MakeUpper();
    EXPECT_EQ(mixed.ToUtf8(), "中文AB");
}

TEST(CString, SearchesNeverMatchATrailByte)
{
    // The literal is split because a hex escape takes in as many hex digits as follow, and the 'a'
    // would become part of it. The bytes are 81 5C 61 5C 62, so the backslash that counts is at 3,
    // not the trail byte at 1.
    CString s("\x81\x5C"
              "a\\b");
    EXPECT_EQ(s.Find('\\'), 3);
    EXPECT_EQ(s.ReverseFind('\\'), 3);
    CString t("\xB0\x61"
              "a");
    EXPECT_EQ(t.Find('a'), 2);
    EXPECT_EQ(t.Find("a"), 2);
    CString r = t;
    EXPECT_EQ(r.Replace('a', 'b'), 1);
    EXPECT_EQ(r.Std(),
              std::string("\xB0\x61"
                          "b"));
    CString rr("\xB0\x61"
               "a");
    EXPECT_EQ(rr.Remove('a'), 1);
    EXPECT_EQ(rr.Std(), std::string("\xB0\x61"));
}

TEST(CString, MfcOperations)
{
    CString s("  Hello, World  ");
    s.Trim();
    EXPECT_EQ(s, "Hello, World");
    EXPECT_EQ(s.Left(5), "Hello");
    EXPECT_EQ(s.Right(5), "World");
    EXPECT_EQ(s.Mid(7), "World");
    EXPECT_EQ(s.Mid(7, 2), "Wo");
    EXPECT_EQ(s.Mid(100), "");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Find("World"), 7);
    EXPECT_EQ(s.Find("World", 8), -1);
    // The search starts at 5, past the 'o' at 4, but the result still counts from the start of the
    // text.
    EXPECT_EQ(s.Find('o', 5), 8);
    EXPECT_EQ(s.CompareNoCase("hello, world"), 0);
    EXPECT_LT(s.Compare("Z"), 0);
    CString copy = s;
    EXPECT_EQ(copy.Replace("o", "00"), 2);
    EXPECT_EQ(copy, "Hell00, W00rld");
    copy.Delete(0, 4);
    copy.Insert(0, "X");
    EXPECT_EQ(copy, "X00, W00rld");

    CString f;
    f.Format("%s-%04d-%X", "D", 12, 255);
    EXPECT_EQ(f, "D-0012-FF");
    f.AppendFormat("/%c", 'k');
    EXPECT_EQ(f, "D-0012-FF/k");
    CString big;
    big.Format("%0300d", 1);
    EXPECT_EQ(big.GetLength(), 300);

    CString t("a,,b;c");
    int pos = 0;
    std::vector<std::string> tokens;
    // The position turns -1 only on the call that finds no further token, so "c" is still
    // collected. The two commas together give no empty token.
    for (CString tok = t.Tokenize(",;", pos); pos != -1; tok = t.Tokenize(",;", pos))
        tokens.push_back(tok.Std());
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));

    CString tr("xxabcxx");
    tr.Trim('x');
    EXPECT_EQ(tr, "abc");
    CString tail("\xB0\x20 ");
    // The trail byte 0x20 of a double-byte character is not a blank.
    tail.TrimRight();
    EXPECT_EQ(tail.Std(), std::string("\xB0\x20"));
    EXPECT_EQ(CString("abc").GetAt(5), '\0');
    EXPECT_EQ(CString("abc").SpanIncluding("ab"), "ab");
    EXPECT_EQ(CString("abc").SpanExcluding("c"), "ab");
    CString rev = CString::FromUtf8("中a");
    // The bytes D6 D0 61 become 61 D6 D0: the pair keeps its inner order.
    rev.MakeReverse();
    EXPECT_EQ(rev.ToUtf8(), "a中");
}

TEST(Gbk, RoundTripsQuotedTexts)
{
    for (const char* utf8 : {"中文", "程序", "梯形图", "注释", "QVD", "设备注释:X000", "编辑器 LQ60 控制器"}) {
        CString g = CString::FromUtf8(utf8);
        EXPECT_EQ(g.ToUtf8(), utf8);
    }
    EXPECT_EQ(CString::FromUtf8("中").Std(), std::string("\xD6\xD0"));
    // Text that has no GBK form becomes '?', never an exception.
    EXPECT_EQ(CString::FromUtf8("\xF0\x9F\x98\x80").Std(), "?");
    // 0xFF cannot begin a GBK character.
    EXPECT_EQ(kr::GbkToUtf8(std::string("\xFF")), "?");
}

} // namespace

} // namespace c_string_test
