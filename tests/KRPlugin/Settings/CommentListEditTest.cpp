// The bulk comment editor without its window, against a real comment
// database reached through the editor object: loading a kind, moving between
// kinds, pasting, the one write at OK, and what Cancel and a failed write
// leave.
#include <gtest/gtest.h>

#include "BoundEditor.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "KRPlugin/Settings/CommentListEdit.h"
#include "ScriptedMessageBox.h"
#include "TempDir.h"

namespace comment_list_edit_test {

namespace {

class CommentListTest : public krtest::BoundEditor {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CDaoDatabase::Create(m_path));
        ASSERT_TRUE(m_db.Open(m_path));
        coupler->SetDaoPointer(&m_db);
        // The plug-in code of this test program parses against the same table.
        UpdataMemTable(&settingsBlock.info);
    }
    void TearDown() override
    {
        coupler->SetDaoPointer(nullptr);
        SetOperandTable(nullptr);
    }

    void Store(const char* kind, const char* operand, const char* comment)
    {
        ASSERT_TRUE(m_db.Execute("INSERT INTO Cmt (Class, DevOM, Cmt) VALUES (?, ?, ?)",
                                 {kind, operand, CString::FromUtf8(comment)}));
    }
    // Every device comment, in storage order: "operand=comment".
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        CDaoQuery q(&m_db, "SELECT DevOM, Cmt FROM Cmt ORDER BY Class, rowid");
        while (q.Step())
            rows.push_back(q.GetText(0).Std() + "=" + q.GetText(1).ToUtf8());
        return rows;
    }
    // Types a text into a comment cell as the user does.
    void Type(CCommentListEdit& edit, int row, const char* text)
    {
        ASSERT_TRUE(edit.Grid().SetCurrentCell(row, CCommentListEdit::kCommentCol));
        edit.Grid().OnUpdateEdit(CString::FromUtf8(text));
    }
    CString Cell(CCommentListEdit& edit, int row)
    {
        return edit.Grid().GetTextMatrix(row, CCommentListEdit::kCommentCol);
    }
    bool Go(CCommentListEdit& edit, const char* operand)
    {
        edit.m_Operand = operand;
        return edit.OmInput();
    }

    krtest::TempDir m_tmp;
    CString m_path = m_tmp.File("LdrCmt.~tmp");
    CDaoDatabase m_db;
    CCouplerCommentStore store{coupler, &doc};
    krtest::ScriptedMessageBox boxes;
};

TEST_F(CommentListTest, AKindLoadsWithItsStoredCommentsInTheirRows)
{
    Store("X", "X0", "启动");
    Store("X", "X10", "eight");
    Store("X", "X10", "second record of X10"); // the first one stands for it
    Store("X", "X400", "beyond the 256 inputs");
    Store("X", "X1Z1", "indexed");
    Store("X", "nonsense", "unparsed");
    Store("Y", "Y0", "output");

    CCommentListEdit edit(store);
    edit.OnInitDialog();
    EXPECT_EQ("X", edit.ShownKind());
    EXPECT_EQ(257, edit.Grid().GetRows());
    EXPECT_EQ(1, edit.Grid().GetRow());
    EXPECT_EQ(CCommentListEdit::kCommentCol, edit.Grid().GetCol());
    EXPECT_EQ("X10", edit.Grid().GetTextMatrix(9, CCommentListEdit::kOperandCol));
    EXPECT_EQ("X377", edit.Grid().GetTextMatrix(256, CCommentListEdit::kOperandCol));
    EXPECT_EQ("启动", Cell(edit, 1).ToUtf8());
    EXPECT_EQ("eight", Cell(edit, 9));
    EXPECT_EQ("", Cell(edit, 2));
    EXPECT_FALSE(edit.HasPendingEdits());
    // The operand column is never edited.
    EXPECT_FALSE(edit.Grid().IsEditable(1, CCommentListEdit::kOperandCol));

    // Typed in lower case: the field shows the canonical text, the cursor
    // stands on device number 8.
    EXPECT_TRUE(Go(edit, "x010"));
    EXPECT_EQ("X10", edit.m_Operand);
    EXPECT_EQ(9, edit.Grid().GetRow());

    // OK without an edit writes nothing and leaves the program as it was.
    EXPECT_TRUE(edit.Commit());
    EXPECT_EQ(0, doc.modified);
    EXPECT_EQ(7u, Rows().size());
}

TEST_F(CommentListTest, EditsOfEveryKindVisitedAreWrittenAtOkOnly)
{
    Store("X", "X400", "kept");
    Store("D", "D7", "old");
    CCommentListEdit edit(store);
    edit.OnInitDialog();
    Type(edit, 1, "x zero");

    // Moving within the kind keeps the edit in the grid.
    EXPECT_TRUE(Go(edit, "X5"));
    EXPECT_EQ("x zero", Cell(edit, 1));
    EXPECT_EQ(6, edit.Grid().GetRow());

    // Another kind: the database is not touched yet.
    EXPECT_TRUE(Go(edit, "D7"));
    EXPECT_EQ("D", edit.ShownKind());
    EXPECT_EQ(8001, edit.Grid().GetRows());
    EXPECT_EQ("old", Cell(edit, 8));
    Type(edit, 8, "");
    Type(edit, 101, "d hundred");
    EXPECT_EQ((std::vector<std::string>{"D7=old", "X400=kept"}), Rows());

    // Back to X: its edits come back from memory, not from the database.
    EXPECT_TRUE(Go(edit, "X0"));
    EXPECT_EQ("x zero", Cell(edit, 1));
    EXPECT_TRUE(edit.HasPendingEdits());

    EXPECT_TRUE(edit.Commit());
    EXPECT_EQ(1, doc.modified);
    // The emptied comment is gone, a comment beyond the kind's count stays.
    EXPECT_EQ((std::vector<std::string>{"D100=d hundred", "X400=kept", "X0=x zero"}), Rows());
}

TEST_F(CommentListTest, CancelLeavesTheDatabaseAsItWas)
{
    Store("X", "X1", "one");
    CCommentListEdit edit(store);
    edit.OnInitDialog();
    EXPECT_TRUE(edit.OnCancel()); // nothing changed: no question
    EXPECT_EQ(0u, boxes.Count());

    Type(edit, 2, "changed");
    Go(edit, "Y0");
    Type(edit, 1, "y");
    boxes.Expect(IDNO);
    EXPECT_FALSE(edit.OnCancel());
    EXPECT_EQ(kr::settings::IDS_DISCARD_CHANGES, boxes.Last().stringId);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), boxes.Last().type);
    EXPECT_EQ("y", Cell(edit, 1));
    boxes.Expect(IDYES);
    EXPECT_TRUE(edit.OnCancel());
    EXPECT_EQ((std::vector<std::string>{"X1=one"}), Rows());
    EXPECT_EQ(0, doc.modified);
}

TEST_F(CommentListTest, OperandsThatNameNoCommentList)
{
    struct {
        const char* operand;
        UINT message;
    } const cases[] = {
        {"K10", kr::settings::IDS_BAD_DEVICE},
        {"K4X0", kr::settings::IDS_BAD_DEVICE},
        {"H1F", kr::settings::IDS_BAD_DEVICE},
        {"X8", kr::settings::IDS_BAD_DEVICE},
        {"X400", kr::settings::IDS_BAD_DEVICE},
        {"ZZ1", kr::settings::IDS_BAD_DEVICE},
        // Pointer and interrupt comments are label comments, kept elsewhere.
        {"P1", kr::settings::IDS_BAD_DEVICE},
        {"I0", kr::settings::IDS_BAD_DEVICE},
    };
    CCommentListEdit edit(store);
    edit.OnInitDialog();
    Type(edit, 3, "kept");
    for (const auto& c : cases) {
        boxes.Expect(IDOK);
        EXPECT_FALSE(Go(edit, c.operand)) << c.operand;
        EXPECT_EQ(c.message, boxes.Last().stringId) << c.operand;
        EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), boxes.Last().type) << c.operand;
        EXPECT_EQ("X", edit.ShownKind()) << c.operand;
    }
    EXPECT_EQ("kept", Cell(edit, 3));
    // An empty field does nothing.
    const size_t shown = boxes.Count();
    EXPECT_FALSE(Go(edit, ""));
    EXPECT_EQ(shown, boxes.Count());

    // A kind with no usable points.
    settingsBlock.SetCount(OmB, 0);
    UpdataMemTable(&settingsBlock.info);
    boxes.Expect(IDOK);
    EXPECT_FALSE(Go(edit, "B0"));
    EXPECT_EQ(kr::settings::IDS_NO_POINTS, boxes.Last().stringId);
}

TEST_F(CommentListTest, PastedRowsFillTheCommentsDownwardsWithinTheLimit)
{
    CCommentListEdit edit(store);
    edit.OnInitDialog();
    Go(edit, "D7990");
    // Twenty lines from D7990: the last ten fall past D7999 and are dropped.
    CString block;
    for (int i = 0; i < 20; ++i)
        block += CString::FromUtf8(("第" + std::to_string(i) + "行\r\n").c_str());
    EXPECT_EQ(10, edit.Paste(block));
    EXPECT_EQ("第0行", Cell(edit, 7991).ToUtf8());
    EXPECT_EQ("第9行", Cell(edit, 8000).ToUtf8());

    EXPECT_EQ(0u, boxes.Count()) << "nothing was cut";

    // Tab-separated lines give their last field; long texts are cut to 64
    // GBK bytes before a double-byte character that would not fit whole,
    // and the user is told how many and where the first one is.
    std::string wide;
    for (int i = 0; i < 40; ++i)
        wide += "注";
    Go(edit, "D0");
    boxes.Expect(IDOK);
    EXPECT_EQ(3, edit.Paste(CString::FromUtf8("D0\tmotor\n" + wide + "\na" + wide)));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ(kr::settings::IDS_PASTE_CUT, boxes.Last().stringId);
    EXPECT_NE(std::string::npos, boxes.Last().text.find("有2条")) << boxes.Last().text;
    EXPECT_NE(std::string::npos, boxes.Last().text.find("D1"));
    EXPECT_EQ("motor", Cell(edit, 1));
    EXPECT_EQ(64, Cell(edit, 2).GetLength());
    EXPECT_EQ(63, Cell(edit, 3).GetLength());
    EXPECT_EQ(CString::FromUtf8("a" + wide.substr(0, 31 * 3)), Cell(edit, 3));

    // Typing is held to the same limit.
    Type(edit, 4, ("x" + wide).c_str());
    EXPECT_EQ(63, Cell(edit, 4).GetLength());

    EXPECT_TRUE(edit.Commit());
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(14u, rows.size());
    EXPECT_EQ("D0=motor", rows[0]);
    EXPECT_EQ("D7999=第9行", rows.back());
}

TEST_F(CommentListTest, AFailedWriteKeepsTheEditsForAnotherTry)
{
    CCommentListEdit edit(store);
    edit.OnInitDialog();
    Type(edit, 1, "first");
    m_db.Close();
    boxes.Expect(IDOK);
    EXPECT_FALSE(edit.Commit());
    EXPECT_EQ(kr::settings::IDS_SAVE_FAILED, boxes.Last().stringId);
    EXPECT_NE(std::string::npos, boxes.Last().text.find("X"));
    EXPECT_EQ(0, doc.modified);
    EXPECT_TRUE(edit.HasPendingEdits());

    ASSERT_TRUE(m_db.Open(m_path));
    EXPECT_TRUE(edit.Commit());
    EXPECT_EQ((std::vector<std::string>{"X0=first"}), Rows());
    EXPECT_EQ(1, doc.modified);
}

} // namespace

} // namespace comment_list_edit_test
