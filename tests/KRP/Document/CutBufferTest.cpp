/*
 * Fills a cut buffer with a statement, an element, comment data and header values, then checks
 * what RemoveAll deletes, resets and leaves alone.
 */
#include <gtest/gtest.h>

#include "Interface/CutBuffer.h"
#include "KREditor/Model/ContactMemZone.h"

namespace cut_buffer_test {

namespace {

int g_deleted = 0;

// A statement that counts its deletion.
class CountedStatement : public CContactMemZone {
public:
    // Also runs when the object is deleted through a CContactMemZone pointer, since the base
    // destructor is virtual.
    ~CountedStatement() override { ++g_deleted; }
};

TEST(CutBuffer, EmptyingDeletesWhatItHoldsAndKeepsTheBlockHeader)
{
    g_deleted = 0;
    CCutBuffer buffer;
    buffer.RemoveAll();
    EXPECT_EQ(buffer.m_Empty, 1);
    EXPECT_EQ(g_deleted, 0);

    buffer.m_WholeStatements = 1;
    buffer.m_Width = 12;
    buffer.m_Height = 2;
    buffer.m_HasOutput = 1;
    buffer.m_HasContinuation = 1;
    // The buffer takes over the statement: RemoveAll deletes it, which the counter shows.
    buffer.AddContactMemZone(new CountedStatement);
    EXPECT_EQ(buffer.m_Empty, 0);
    buffer.AddContact(new CContact);
    EXPECT_EQ(buffer.AddCommentDevice("X0"), 1);
    // A device already held is refused with 0.
    EXPECT_EQ(buffer.AddCommentDevice("X0"), 0);
    buffer.AddCommentText("start");
    buffer.SetCommentFlag(1);
    CDocument owner;
    buffer.SetCommentDoc(&owner);
    EXPECT_TRUE(buffer.IsCommentSource(&owner));

    buffer.RemoveAll();
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(buffer.m_Statements.GetSize(), 0);
    EXPECT_EQ(buffer.m_Elements.GetSize(), 0);
    EXPECT_EQ(buffer.m_Empty, 1);
    EXPECT_EQ(buffer.GetCommentFlag(), 0);
    EXPECT_EQ(buffer.GetCommentDoc(), nullptr);
    EXPECT_FALSE(buffer.IsCommentSource(&owner));
    EXPECT_EQ(buffer.GetCommentCount(), 0);
    // Index 0 is past the end by now and gives an empty text.
    EXPECT_EQ(buffer.GetCommentText(0), "");
    // The header outlives the contents, so m_Empty, not a zero width or height, tells that the
    // buffer is empty.
    EXPECT_EQ(buffer.m_WholeStatements, 1);
    EXPECT_EQ(buffer.m_Width, 12);
    EXPECT_EQ(buffer.m_Height, 2);
    EXPECT_EQ(buffer.m_HasOutput, 1);
    EXPECT_EQ(buffer.m_HasContinuation, 1);
}

} // namespace

} // namespace cut_buffer_test
