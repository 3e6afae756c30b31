// A program's comment block as the controller sends it, restored into the
// comment database and the program's statements.
#include <gtest/gtest.h>

#include <string>

#include "../Convert/ConvertFixture.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Online/Upload.h"
#include "TempDir.h"

namespace upload_comment_test {

namespace {

using kr::CommentLayout;

// Records of a comment block, field by field, little-endian.
class Block {
public:
    explicit Block(const CommentLayout& layout) : m_layout(layout) { }
    Block& Count(int n) { return Number(n, 2); }
    Block& Number(unsigned long long v, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes.push_back(static_cast<BYTE>(i < 8 ? (v >> (8 * i)) & 0xFF : 0));
        return *this;
    }
    Block& Name(const std::string& name, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes.push_back(i < static_cast<int>(name.size()) ? static_cast<BYTE>(name[i]) : 0);
        return *this;
    }
    // A text field of `limit` characters, UTF-16 units.
    Block& Text(const std::u16string& text, int limit)
    {
        for (int i = 0; i < limit; ++i)
            Number(i < static_cast<int>(text.size()) ? text[i] : 0, m_layout.CharSize);
        return *this;
    }
    CByteArray Bytes() const
    {
        CByteArray a;
        a.Std().assign(m_bytes.begin(), m_bytes.end());
        return a;
    }

private:
    CommentLayout m_layout;
    std::vector<BYTE> m_bytes;
};

// Device names of 4 bytes with 2-byte numbers, label names of 2 bytes with
// 1-byte numbers, 32-bit steps and row offsets; texts of 4 UTF-16 units.
CommentLayout WideLayout()
{
    CommentLayout layout;
    layout.CharSize = 2;
    for (int& limit : layout.Limit)
        limit = 4;
    const int heads[7] = {4, 2, 2, 1, 4, 4, 4};
    std::copy(std::begin(heads), std::end(heads), layout.Head);
    layout.WideStep = true;
    return layout;
}

class UploadComment : public krtest::ConvertTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CDaoDatabase::Create(m_path));
        ASSERT_TRUE(m_db.Open(m_path));
        coupler->SetDaoPointer(&m_db);
        // Statements at steps 0 and 4, END at 8.
        SetProgram({"[X0] ~ (Y0)", "[X1] ~ (Y1)"});
    }
    void TearDown() override { coupler->SetDaoPointer(nullptr); }

    krtest::TempDir m_tmp;
    CString m_path = m_tmp.File("LdrDb.~tmp");
    CDaoDatabase m_db;
};

TEST_F(UploadComment, EveryKindOfCommentFindsItsPlace)
{
    const CommentLayout layout = WideLayout();
    Block block(layout);
    // Device comments: D0 and D5, then M10. A CJK text of exactly four
    // units without terminator is taken whole.
    block.Count(3);
    block.Name("D", 4).Number(0, 2).Text(u"启动按钮", 4);
    block.Name("D", 4).Number(5, 2).Text(u"stop", 4);
    block.Name("M", 4).Number(10, 2).Text(u"m10", 4);
    // Labels: an empty name is the pointer device.
    block.Count(2);
    block.Name("", 2).Number(12, 1).Text(u"loop", 4);
    block.Name("P", 2).Number(3, 1).Text(u"p3", 4);
    // Inline comments: step 4 is the second statement; step 9999 lies outside the program.
    block.Count(2);
    block.Number(4, 4).Text(u"rung 2", 4);
    block.Number(9999, 4).Text(u"lost", 4);
    // A coil note at step 0, row offset 0.
    block.Count(1);
    block.Number(0, 4).Number(0, 4).Text(u"note", 4);
    CByteArray bytes = block.Bytes();

    ASSERT_EQ(kr::LoadCommentBlock(&bytes, &doc, layout), 1);
    EXPECT_EQ(bytes.GetSize(), 0);
    EXPECT_EQ(coupler->GetComment("D0", 1), CString::FromUtf8("启动按钮"));
    EXPECT_EQ(coupler->GetComment("D5", 1), CString("stop"));
    EXPECT_EQ(coupler->GetComment("D1", 1), CString());
    EXPECT_EQ(coupler->GetComment("M10", 1), CString("m10"));
    EXPECT_EQ(coupler->GetComment("P12", 0), CString("loop"));
    EXPECT_EQ(coupler->GetComment("P3", 0), CString("p3"));
    EXPECT_EQ(Statement(1)->GetInlineComment(), CString("rung"));
    EXPECT_EQ(Statement(0)->GetInlineComment(), CString());
    EXPECT_EQ(doc.GetContact(doc.GetColumns(), 0)->GetNote(), CString("note"));
}

TEST_F(UploadComment, SectionsAreCutByTheirCountsAndLayout)
{
    CommentLayout layout = WideLayout();
    layout.WideStep = false;
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        int kind;
        int result;
        int taken;
    };
    // A device record is 4 + 2 + 8 bytes.
    const Case cases[] = {
        {"count 0 takes the count alone", {0, 0, 9}, 1, 1, 2},
        {"a count the block cannot hold", {2, 0, 'D', 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0}, 1, 0, 0},
        {"no count at all", {1}, 1, 0, 0},
        {"a kind outside the four", {0, 0}, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CByteArray block, section;
        block.Std().assign(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(kr::ExtractCommentData(&block, &section, c.kind, layout), c.result);
        EXPECT_EQ(block.GetSize(), static_cast<int>(c.bytes.size()) - c.taken);
    }
    // Sections without a head take nothing; a head with a text limit below 1
    // (the plug-in's "no limit" for device comments) is no layout.
    CommentLayout none;
    CByteArray block, section;
    block.Add(7);
    EXPECT_EQ(kr::ExtractCommentData(&block, &section, 1, none), 1);
    EXPECT_EQ(block.GetSize(), 1);
    layout.Limit[0] = -1;
    EXPECT_EQ(kr::ExtractCommentData(&block, &section, 1, layout), 0);

    // A 16-bit step: bytes 10 27 address step 10000, outside this program.
    ASSERT_EQ(Convert(), 0);
    EXPECT_EQ(kr::RowOfStep(&doc, 4), 1);
    EXPECT_EQ(kr::RowOfStep(&doc, 5), 1);
    EXPECT_EQ(kr::RowOfStep(&doc, 10000), -1);
}

TEST_F(UploadComment, DevicesAreToldApartByTheirWholeName)
{
    // "LC" and "LCX" share their first two bytes; only LC is a device.
    CommentLayout layout = WideLayout();
    Block block(layout);
    block.Name("LC", 4).Number(1, 2).Text(u"lc1", 4);
    block.Name("LCX", 4).Number(2, 2).Text(u"bad", 4);
    CByteArray section = block.Bytes();
    EXPECT_EQ(kr::UploadOmComment(&section, coupler, layout), 0);
    EXPECT_EQ(coupler->GetComment("LC1", 1), CString("lc1"));
    EXPECT_EQ(coupler->GetComment("LC2", 1), CString());
}

} // namespace

} // namespace upload_comment_test
