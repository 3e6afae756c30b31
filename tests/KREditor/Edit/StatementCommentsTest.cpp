// Label comments and inline comments: what is stored, what is recorded for
// undo, and what is refused.
#include <gtest/gtest.h>

#include "EntryFixture.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Edit/StatementComments.h"
#include "TempDir.h"

namespace statement_comments_test {

namespace {

using krtest::EntryTest;

// The exports are plain functions, so the tests steer their answers through these globals. A limit
// of -1 means no limit.
BOOL g_accept = TRUE;
int g_lines = -1;
int g_blocks = -1;
BOOL Accept(void*) { return g_accept; }
void LineLimit(int* lines) { *lines = g_lines; }
void NumberLimit(int* a, int* b)
{
    *a = g_blocks;
    *b = -1;
}

class StatementComments : public EntryTest {
protected:
    StatementComments()
    {
        // Globals outlive a test, so they are put back here; a refusal or limit left by one test
        // would otherwise reach the next.
        g_accept = TRUE;
        g_lines = g_blocks = -1;
        CCustomDLL* binding = coupler->GetCustomDLL();
        binding->SetExport("CheckInputComment", reinterpret_cast<void*>(&Accept));
        binding->SetExport("GetCommentLineLimit", reinterpret_cast<void*>(&LineLimit));
        binding->SetExport("GetCommentNumLimit", reinterpret_cast<void*>(&NumberLimit));
        // The file has to exist before Open, and the coupler and the document are then given the
        // same database object.
        EXPECT_TRUE(CDaoDatabase::Create(tmp.File("LdrCmt.tdb")));
        EXPECT_TRUE(db.Open(tmp.File("LdrCmt.tdb")));
        coupler->SetDaoPointer(&db);
        doc.m_pCommentDb = &db;
        // Statement 0 carries the label P10 and statement 1 is [X1] (Y1); the cursor positions and
        // the GetContactMemZone indexes in the tests rely on this program.
        Load({"P10: [X0] (P10)", "[X1] (Y1)", "~ #{END}"});
    }
    // db is destroyed before the base fixture, so the coupler has to let go of the pointer first.
    ~StatementComments() override { coupler->SetDaoPointer(nullptr); }
    // Flattens the calls of all undo buffers into one list, in buffer order. The cast is
    // unchecked, so each buffer in the document must be a TestUndo.
    std::vector<std::string> UndoCalls() const
    {
        std::vector<std::string> calls;
        for (CUndoBuffer* u : doc.m_UndoBuffers)
            for (const std::string& c : static_cast<krtest::TestUndo*>(u)->calls)
                calls.push_back(c);
        return calls;
    }

    // Members are destroyed in reverse order, so db goes before the directory that holds its file;
    // keep tmp declared first.
    krtest::TempDir tmp;
    CDaoDatabase db;
};

TEST_F(StatementComments, LabelCommentIsItsOwnEntryAndRecordedOnlyWhenChanged)
{
    CLabelCommentEntry none;
    At(0, 1);
    EXPECT_FALSE(none.Prepare(&view));

    CLabelCommentEntry entry;
    At(0, 0);
    ASSERT_TRUE(entry.Prepare(&view));
    EXPECT_EQ(entry.m_strLabel, "P10");
    EXPECT_TRUE(entry.OnOK("start"));
    EXPECT_EQ(coupler->GetComment("P10", 0), "start");
    EXPECT_EQ(coupler->GetComment("P10", 1), "");
    EXPECT_EQ(UndoCalls(), std::vector<std::string>{"Comment"});
    EXPECT_EQ(doc.modified, 1);

    // Unchanged: stored again, nothing recorded.
    CLabelCommentEntry again;
    ASSERT_TRUE(again.Prepare(&view));
    // Only the modified count is reset. The undo buffer of the first OnOK stays, so a size of 1
    // below means that nothing was added.
    doc.modified = 0;
    EXPECT_TRUE(again.OnOK("start"));
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 1);
    EXPECT_EQ(doc.modified, 0);

    // Refused by the plug-in: the comment before stays, nothing recorded.
    g_accept = FALSE;
    EXPECT_FALSE(again.OnOK("other"));
    EXPECT_EQ(coupler->GetComment("P10", 0), "start");
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 1);
    EXPECT_EQ(Messages(), std::vector<UINT>{59498});
}

TEST_F(StatementComments, InlineCommentChecks)
{
    CInlineCommentEntry onEnd;
    At(1, 2);
    EXPECT_FALSE(onEnd.Prepare(&view));

    CInlineCommentEntry entry;
    At(3, 1);
    ASSERT_TRUE(entry.Prepare(&view));
    EXPECT_EQ(entry.m_nStatement, 1);
    EXPECT_EQ(entry.m_strStep, "?????");

    // The length limit holds per line: two lines of 64 pass although the text has 130 characters,
    // while 65 in either the first or the last line gives 1027.
    const std::string line64(64, 'a');
    const struct {
        int lines;
        int blocks;
        BOOL accept;
        std::string text;
        std::vector<UINT> messages;
    } cases[] = {
        {5, -1, TRUE, "1\r\n2\r\n3\r\n4\r\n5", {}},
        // The line limit is shown as a text formatted with the limit.
        {5, -1, TRUE, "1\r\n2\r\n3\r\n4\r\n5\r\n6", {0}},
        {-1, -1, TRUE, line64 + "\r\n" + line64, {}},
        {-1, -1, TRUE, line64 + "a\r\nb", {1027}},
        {-1, -1, TRUE, "b\r\n" + line64 + "a", {1027}},
        {-1, 1, TRUE, "new", {59494}},
        {-1, 2, TRUE, "new", {}},
        {-1, -1, FALSE, "new", {59498}},
    };
    // This comment on statement 0 counts towards the block limit: a limit of 1 is already used up
    // by it, so a new comment on statement 1 is refused, while a limit of 2 leaves room.
    doc.GetContactMemZone(0)->SetInlineComment("kept");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        g_lines = c.lines;
        g_blocks = c.blocks;
        g_accept = c.accept;
        boxes.Clear();
        boxes.AllowUnscripted();
        EXPECT_EQ(entry.Check(c.text.c_str()), c.messages.empty());
        EXPECT_EQ(Messages(), c.messages);
        if (c.messages == std::vector<UINT>{0}) {
            EXPECT_NE(boxes.Last().text.find('5'), std::string::npos);
        }
        // Check only judges the text: even an accepted one is not stored on the statement.
        EXPECT_EQ(doc.GetContactMemZone(1)->GetInlineComment(), "");
    }
}

TEST_F(StatementComments, InlineCommentStoresDeletesAndRecordsTheBlock)
{
    At(2, 1);
    CInlineCommentEntry entry;
    ASSERT_TRUE(entry.Prepare(&view));
    entry.Finish(IDCANCEL, "x");
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 0);

    entry.Finish(IDOK, "motor\r\nstart");
    EXPECT_EQ(doc.GetContactMemZone(1)->GetInlineComment(), "motor\r\nstart");
    EXPECT_EQ(UndoCalls(), std::vector<std::string>{"ElementChange"});
    EXPECT_EQ(doc.modified, 1);

    boxes.Expect(IDNO);
    EXPECT_FALSE(entry.ConfirmDelete());
    boxes.Expect(IDYES);
    EXPECT_TRUE(entry.ConfirmDelete());
    // The text handed over with kDelete is not stored, and the deletion adds an undo buffer of its
    // own, the second.
    entry.Finish(CInlineCommentEntry::kDelete, "ignored");
    EXPECT_EQ(doc.GetContactMemZone(1)->GetInlineComment(), "");
    EXPECT_EQ(doc.m_UndoBuffers.GetSize(), 2);

    // A protected program opens no dialog.
    doc.m_EditProtect = 1;
    // The cursor still stands where Prepare succeeded above, so the refusal comes from the
    // protection alone.
    CInlineCommentEntry locked;
    EXPECT_FALSE(locked.Prepare(&view));
}

} // namespace

} // namespace statement_comments_test
