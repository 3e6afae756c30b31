// The FUNC block form: the bytes it reads and writes, the rows it refuses and
// the function table it edits through a block.
#include <gtest/gtest.h>

#include <cstring>

#include "EditorUiDouble.h"
#include "HostDoubles.h"
#include "KRPlugin/Settings/FuncBlockForm.h"
#include "ScriptedMessageBox.h"

namespace func_block_form_test {

namespace {

// A block of the given size with empty records; every other byte is 0xA5,
// so that what the form writes and what it leaves stand apart.
CByteArray Block(int size)
{
    CByteArray block;
    block.SetSize(size);
    for (int i = 0; i < size; ++i)
        block[i] = 0xA5;
    if (size >= 792)
        std::memset(block.GetData() + 40, 0, 752);
    return block;
}

void PutText(CByteArray& block, int offset, const std::string& text, int width)
{
    std::memset(block.GetData() + offset, 0, static_cast<size_t>(width));
    std::memcpy(block.GetData() + offset, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(width)));
}

std::string Bytes(const CByteArray& block, int offset, int count)
{
    return std::string(reinterpret_cast<const char*>(block.GetData()) + offset, static_cast<size_t>(count));
}

class FuncBlockTest : public ::testing::Test {
protected:
    krtest::ScriptedMessageBox boxes;
    CFuncBlockForm form;
};

TEST_F(FuncBlockTest, RecordsAreReadUpToTheirFirstZeroAndWrittenPadded)
{
    CByteArray block = Block(1100);
    PutText(block, 40, "MOTOR_1", 15);
    PutText(block, 55, "abcdefghijklmnopqrstuvwxyz012345", 32); // 32 bytes, no terminator
    PutText(block, 40 + 47 * 15, "LAST", 15);
    ASSERT_TRUE(form.Load(&block));
    EXPECT_EQ("MOTOR_1", form.m_Name[0]);
    EXPECT_EQ("abcdefghijklmnopqrstuvwxyz012345", form.m_Comment[0]);
    EXPECT_EQ("LAST", form.m_Name[15]);
    EXPECT_FALSE(form.IsChanged());

    form.m_Name[3] = "ABCDEFGH";
    form.m_Comment[3] = CString::FromUtf8("阀门");
    form.m_Name[15] = "";
    int focus = 0;
    ASSERT_TRUE(form.Commit(focus));
    EXPECT_EQ(0u, boxes.Count());

    // The header and everything after the 16 records keep their bytes.
    EXPECT_EQ(std::string(40, '\xA5'), Bytes(block, 0, 40));
    EXPECT_EQ(std::string(1100 - 792, '\xA5'), Bytes(block, 792, 1100 - 792));
    // An 8-character name and its 7 zero bytes; the comment after it.
    EXPECT_EQ(std::string("ABCDEFGH") + std::string(7, '\0'), Bytes(block, 40 + 47 * 3, 15));
    EXPECT_EQ(CString::FromUtf8("阀门").Std() + std::string(28, '\0'), Bytes(block, 55 + 47 * 3, 32));
    EXPECT_EQ("abcdefghijklmnopqrstuvwxyz012345", Bytes(block, 55, 32));
    EXPECT_EQ(std::string(15, '\0'), Bytes(block, 40 + 47 * 15, 15));
}

// A comment is cut to its field before it is trimmed: a blank the cut
// leaves at the end goes at once, so a second OK over the stored record
// writes the same bytes.
TEST_F(FuncBlockTest, ACommentCutToItsFieldLosesTheBlankTheCutLeftAndOkTwiceChangesNothing)
{
    CByteArray block = Block(792);
    ASSERT_TRUE(form.Load(&block));
    form.m_Name[0] = "PUMP";
    form.m_Comment[0] = "abcdefghijklmnopqrstuvwxyz01234 XYZ"; // byte 32 is the blank before XYZ
    int focus = 0;
    ASSERT_TRUE(form.Commit(focus));
    EXPECT_EQ(std::string("abcdefghijklmnopqrstuvwxyz01234") + std::string(1, '\0'), Bytes(block, 55, 32));

    const CByteArray first = block;
    CFuncBlockForm again;
    ASSERT_TRUE(again.Load(&block));
    ASSERT_TRUE(again.Commit(focus));
    EXPECT_EQ(Bytes(first, 0, 792), Bytes(block, 0, 792));
    EXPECT_EQ(0u, boxes.Count());
}

TEST_F(FuncBlockTest, BlocksTooShortForTheRecordsAreRefused)
{
    for (int size : {0, 40, 791}) {
        CByteArray block = Block(size);
        boxes.Expect(IDOK);
        EXPECT_FALSE(form.Load(&block)) << size;
        EXPECT_EQ(kr::settings::IDS_SHORT_BLOCK, boxes.Last().stringId);
        EXPECT_EQ(static_cast<size_t>(size), static_cast<size_t>(block.GetSize()));
    }
    boxes.Expect(IDOK);
    EXPECT_FALSE(form.Load(nullptr));
    CByteArray exact = Block(792);
    EXPECT_TRUE(form.Load(&exact));
}

TEST_F(FuncBlockTest, RowsThatCannotBeRegisteredLeaveTheBlockAsItWas)
{
    struct {
        const char* name;
        int row;
        const char* funcName;
        const char* comment;
        UINT message;
    } const cases[] = {
        {"comment without a name", 7, "", "x", kr::settings::IDS_COMMENT_ONLY},
        {"a blank name", 0, "  ", "x", kr::settings::IDS_COMMENT_ONLY},
        {"a hyphen", 2, "AB-1", "", kr::settings::IDS_NAME_LETTERS},
        {"a double-byte character", 2, "马达", "", kr::settings::IDS_NAME_LETTERS},
        {"sixteen characters", 2, "ABCDEFGHIJKLMNOP", "", kr::settings::IDS_NAME_LETTERS},
        {"a name used twice", 9, "ADD1", "", kr::settings::IDS_FUNC_NAME_REPEATED},
    };
    for (const auto& c : cases) {
        CByteArray block = Block(800);
        CFuncBlockForm f;
        ASSERT_TRUE(f.Load(&block));
        f.m_Name[4] = "ADD1";
        f.m_Name[c.row] = CString::FromUtf8(c.funcName);
        f.m_Comment[c.row] = c.comment;
        const std::string before = Bytes(block, 0, 800);
        // Check and Commit refuse alike, and neither writes.
        for (const bool commit : {false, true}) {
            boxes.Expect(IDOK);
            int focus = 0;
            EXPECT_FALSE(commit ? f.Commit(focus) : f.Check(focus)) << c.name;
            EXPECT_EQ(c.message, boxes.Last().stringId) << c.name;
            EXPECT_EQ(CFuncBlockForm::IDC_FIRST_NAME + 2 * c.row, focus) << c.name;
            EXPECT_EQ(before, Bytes(block, 0, 800)) << c.name;
        }
    }
    // Names of letters, digits and "_" pass; blanks around them are dropped.
    // Fifteen characters fill the field, with no terminator and nothing of
    // the comment after it.
    CByteArray block = Block(800);
    ASSERT_TRUE(form.Load(&block));
    form.m_Name[0] = " AB_1 ";
    form.m_Name[1] = "abc9";
    form.m_Name[2] = "ABCDEFGHIJKLMNO";
    boxes.Clear();
    int focus = 0;
    EXPECT_TRUE(form.Commit(focus));
    EXPECT_EQ(0u, boxes.Count());
    EXPECT_EQ(std::string("AB_1") + std::string(11, '\0'), Bytes(block, 40, 15));
    EXPECT_EQ("ABCDEFGHIJKLMNO" + std::string(32, '\0'), Bytes(block, 40 + 47 * 2, 47));
    CFuncBlockForm reread;
    ASSERT_TRUE(reread.Load(&block));
    EXPECT_EQ("ABCDEFGHIJKLMNO", reread.m_Name[2]);
}

TEST_F(FuncBlockTest, CancelAsksOnlyAboutChanges)
{
    CByteArray block = Block(792);
    ASSERT_TRUE(form.Load(&block));
    EXPECT_TRUE(form.OnFuncCansel());
    EXPECT_EQ(0u, boxes.Count());
    form.m_Comment[0] = "x";
    boxes.Expect(IDCANCEL);
    EXPECT_FALSE(form.OnFuncCansel());
    EXPECT_EQ(kr::settings::IDS_DISCARD_CHANGES, boxes.Last().stringId);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION), boxes.Last().type);
    boxes.Expect(IDOK);
    EXPECT_TRUE(form.OnFuncCansel());
    EXPECT_EQ(Bytes(Block(792), 0, 792), Bytes(block, 0, 792));
}

TEST_F(FuncBlockTest, TheFunctionTableGoesThroughABlockAndBack)
{
    CArray<tagFuncInfo> table;
    table.SetSize(16);
    for (int i = 0; i < 16; ++i)
        table[i].Number = i;
    table[2].Name = "PID";
    table[2].Comment = CString::FromUtf8("温度调节");
    // A comment cut inside a double-byte character loses the half.
    table[5].Name = "X";
    std::string wide;
    for (int i = 0; i < 16; ++i)
        wide += "字";
    table[5].Comment = CString("a") + CString::FromUtf8(wide);

    CByteArray block = ToFuncBlock(table);
    ASSERT_EQ(792, block.GetSize());
    EXPECT_EQ(std::string(40, '\0'), Bytes(block, 0, 40));
    EXPECT_EQ(std::string("PID") + std::string(12, '\0'), Bytes(block, 40 + 47 * 2, 15));
    EXPECT_EQ(31, static_cast<int>(std::strlen(Bytes(block, 55 + 47 * 5, 32).c_str())));

    CArray<tagFuncInfo> back;
    back.Copy(table);
    EXPECT_FALSE(FromFuncBlock(block, back));
    EXPECT_EQ("PID", back[2].Name);
    EXPECT_EQ(table[2].Comment, back[2].Comment);
    EXPECT_EQ(31, back[5].Comment.GetLength());

    // A renamed function is reported, a changed comment alone is not.
    PutText(block, 55 + 47 * 2, "new comment", 32);
    EXPECT_FALSE(FromFuncBlock(block, back));
    PutText(block, 40 + 47 * 2, "PID2", 15);
    EXPECT_TRUE(FromFuncBlock(block, back));
    EXPECT_EQ("PID2", back[2].Name);
    EXPECT_EQ(2, back[2].Number);
}

// The registration window edits the project's function table through a
// block: only a registered window changes the table, and only a rename
// makes the programs convert again.
class RegisteringUi : public krtest::CCancelledUi {
public:
    int RunFuncRegistration(CByteArray* block) override
    {
        ++runs;
        if (!rename.empty())
            PutText(*block, 40 + 47 * 2, rename, 15);
        PutText(*block, 55 + 47 * 2, "after", 32);
        return answer;
    }
    int runs = 0;
    int answer = IDOK;
    std::string rename;
};

class ConversionDoc : public krtest::TestDoc {
public:
    void SetIOModuleFlag(int flag) override { convert = flag; }
    int convert = 0;
};

TEST_F(FuncBlockTest, RegisteringEditsTheFunctionTable)
{
    CArray<tagFuncInfo> table;
    table.SetSize(16);
    for (int i = 0; i < 16; ++i)
        table[i].Number = i;
    table[2].Name = "PID";
    table[2].Comment = "before";
    RegisteringUi ui;
    ConversionDoc doc;

    ui.answer = IDCANCEL;
    EXPECT_EQ(IDCANCEL, RegisterFunctionTable(table, &doc));
    EXPECT_EQ("before", table[2].Comment);
    EXPECT_EQ(0, doc.modified);

    ui.answer = IDOK;
    EXPECT_EQ(IDOK, RegisterFunctionTable(table, &doc));
    EXPECT_EQ("after", table[2].Comment);
    EXPECT_EQ(1, doc.modified);
    EXPECT_EQ(0, doc.convert);

    ui.rename = "PID2";
    EXPECT_EQ(IDOK, RegisterFunctionTable(table, &doc));
    EXPECT_EQ("PID2", table[2].Name);
    EXPECT_EQ(1, doc.convert);
    EXPECT_EQ(3, ui.runs);
}

} // namespace

} // namespace func_block_form_test
