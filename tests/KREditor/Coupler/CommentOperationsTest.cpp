/*
 * Checks how device and label comments are stored in, and read from, the database handed to the
 * coupler. Operands are reduced to a canonical spelling before they serve as keys, so different
 * ways of writing a device reach the same record. The last argument of the comment calls picks the
 * table: 1 for device comments in Cmt, 0 for label comments in LblCmt. Tests write through the
 * coupler and check the tables with plain SQL, or plant records with SQL and read them through the
 * coupler.
 */
#include <gtest/gtest.h>

#include "BoundEditor.h"
#include "FileSystem.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "TempDir.h"

namespace comment_operations_test {

namespace {

// The bound editor object with an open comment database.
class CommentOperations : public krtest::BoundEditor {
protected:
    void SetUp() override
    {
        // The file has to exist with its tables before it is opened, and it must be open before
        // the coupler gets it, since a closed database makes the comment calls do nothing.
        ASSERT_TRUE(CDaoDatabase::Create(m_path));
        ASSERT_TRUE(m_db.Open(m_path));
        coupler->SetDaoPointer(&m_db);
    }
    // m_db is destroyed before the base fixture's members, so the coupler must let go of it here
    // or it would be left with a dangling pointer.
    void TearDown() override { coupler->SetDaoPointer(nullptr); }

    // Reads exactly three text columns per record and joins them with bars, such as D|D10|text. A
    // query with only two columns of interest adds '' as the third.
    std::vector<std::string> Rows(const char* sql)
    {
        std::vector<std::string> rows;
        CDaoQuery q(&m_db, sql);
        while (q.Step())
            rows.push_back(q.GetText(0).Std() + "|" + q.GetText(1).Std() + "|" + q.GetText(2).Std());
        return rows;
    }

    // The order matters: m_path is built from m_tmp, and destruction runs backwards, so the
    // database goes before its directory.
    krtest::TempDir m_tmp;
    CString m_path = m_tmp.File("LdrDb.~tmp");
    CDaoDatabase m_db;
};

TEST_F(CommentOperations, OperandsAreKeyedByTheirCanonicalText)
{
    // Case and leading zeros are evened out, and an index such as Z2 or a digit group such as K4
    // is dropped, but the bit in D100.5 stays. X is numbered in octal, so X8 is no device and
    // gives an empty string.
    struct {
        const char* operand;
        const char* canonical;
    } const cases[] = {
        {"D0010", "D10"}, {"d10", "D10"}, {"X000", "X0"},       {"x17", "X17"}, {"M0", "M0"},
        {"P010", "P10"},  {"", ""},       {"nonsense", ""},     {"D1'", ""},    {"MOV", ""},
        {"D10Z2", "D10"}, {"K4M0", "M0"}, {"D100.5", "D100.5"}, {"X8", ""},     {"K4X10Z1", "X10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.canonical, coupler->ExtractOM(c.operand)) << c.operand;

    CString text = CString::FromUtf8("启动按钮");
    coupler->SetComment("d0010", text, 1);
    EXPECT_EQ(text, coupler->GetComment("D10", 1));
    EXPECT_EQ(text, coupler->GetComment("D010", 1));
    // Indexed and digit-group uses of a device show the device's own comment; text that is no operand has none.
    EXPECT_EQ(text, coupler->GetComment("D10Z2", 1));
    coupler->SetComment("M8", "m8", 1);
    EXPECT_EQ("m8", coupler->GetComment("K2M8", 1));
    // Removes the M8 record again, so that the query below finds D10 alone.
    coupler->SetComment("M8", "", 1);
    EXPECT_EQ("", coupler->GetComment("nonsense", 1));
    EXPECT_EQ((std::vector<std::string>{"D|D10|" + text.Std()}), Rows("SELECT Class, DevOM, Cmt FROM Cmt"));
    // Storing again edits the record; an empty comment deletes it.
    coupler->SetComment("D10", "second", 1);
    EXPECT_EQ("second", coupler->GetComment("D10", 1));
    coupler->SetComment("D10", "", 1);
    EXPECT_EQ("", coupler->GetComment("D10", 1));
    // An empty comment for a device without a record must not create an empty one.
    coupler->SetComment("D11", "", 1);
    EXPECT_TRUE(Rows("SELECT Class, DevOM, Cmt FROM Cmt").empty());
}

TEST_F(CommentOperations, LabelCommentsOnlyForPointersAndInterrupts)
{
    // Planted past the coupler, because SetComment refuses a D device as a label. The record must
    // stay hidden from GetComment and survive the refused write.
    m_db.Execute("INSERT INTO LblCmt VALUES ('D100', 'planted')");
    EXPECT_EQ("", coupler->GetComment("D100", 0));
    coupler->SetComment("D100", "no", 0);
    coupler->SetComment("P10", "loop start", 0);
    coupler->SetComment("I0", CString::FromUtf8("中断"), 0);
    EXPECT_EQ("loop start", coupler->GetComment("p10", 0));
    EXPECT_EQ(CString::FromUtf8("中断"), coupler->GetComment("I0", 0));
    // A label comment is not a device comment.
    EXPECT_EQ("", coupler->GetComment("P10", 1));
    EXPECT_EQ(
        (std::vector<std::string>{"D100|planted|", "P10|loop start|", "I0|" + CString::FromUtf8("中断").Std() + "|"}),
        Rows("SELECT Lbl, Cmt, '' FROM LblCmt ORDER BY rowid"));
}

TEST_F(CommentOperations, FirstRecordStandsForTheOperandQuotesAreOrdinary)
{
    // The table accepts duplicates. Reading and editing both use the first record and leave the
    // second as it was.
    m_db.Execute("INSERT INTO Cmt VALUES ('D', 'D5', 'first'), ('D', 'D5', 'second')");
    EXPECT_EQ("first", coupler->GetComment("D5", 1));
    coupler->SetComment("D5", "changed", 1);
    EXPECT_EQ((std::vector<std::string>{"D5|changed|", "D5|second|"}), Rows("SELECT DevOM, Cmt, '' FROM Cmt"));
    CArray<tagOmComment> list;
    EXPECT_EQ(2, coupler->GetAllComment("d", &list));
    // The list is appended to, not emptied first.
    EXPECT_EQ(4, coupler->GetAllComment("D", &list));
    EXPECT_EQ("second", list[3].Cmt);

    // The doubled quote is SQL escaping, so the stored key is D1'. It has no canonical form, yet
    // the lookup still finds it by its raw text.
    m_db.Execute("INSERT INTO Cmt VALUES ('D', 'D1''', 'quoted')");
    EXPECT_EQ("quoted", coupler->GetComment("D1'", 1)); // looked up as it stands
    coupler->SetComment("D2'", "x", 1);                 // does not parse: nothing stored
    EXPECT_EQ(3u, Rows("SELECT DevOM, Cmt, '' FROM Cmt").size());
}

TEST_F(CommentOperations, BulkWriteOfAClassAndClearing)
{
    m_db.Execute("INSERT INTO Cmt VALUES ('X', 'X0', 'zero'), ('X', 'X2', 'two'), ('Y', 'Y0', 'y')");
    m_db.Execute("INSERT INTO LblCmt VALUES ('P1', 'label')");
    CStringArray entries;
    entries.Add("");
    entries.Add("one");
    entries.Add("");
    // The position in the array is the device number, so only X1 gets a record. The old X0 and X2
    // records disappear because their entries are empty, while class Y is left alone.
    EXPECT_EQ(1, coupler->SetAllComment("X", &entries));
    EXPECT_EQ((std::vector<std::string>{"Y|Y0|y", "X|X1|one"}), Rows("SELECT Class, DevOM, Cmt FROM Cmt"));
    // Octal numbering of X: index 8 is X10.
    CStringArray nine;
    nine.SetSize(9);
    nine[8] = "eight";
    coupler->SetAllComment("X", &nine);
    EXPECT_EQ("eight", coupler->GetComment("X10", 1));

    // Empties the device comments only; the label comment is still there.
    coupler->ClearComment();
    EXPECT_TRUE(Rows("SELECT Class, DevOM, Cmt FROM Cmt").empty());
    EXPECT_EQ("label", coupler->GetComment("P1", 0));
}

TEST_F(CommentOperations, WithoutAnOpenDatabaseNothingHappens)
{
    m_db.Execute("INSERT INTO Cmt VALUES ('D', 'D1', 'kept')");
    // The first pass has no database at all, the second a closed one. During the first pass m_db
    // is still open, so a write through a stale pointer would show up in the final query.
    for (CDaoDatabase* db : {static_cast<CDaoDatabase*>(nullptr), &m_db}) {
        if (db)
            m_db.Close();
        coupler->SetDaoPointer(db);
        CArray<tagOmComment> list;
        CStringArray entries;
        entries.Add("x");
        EXPECT_EQ("", coupler->GetComment("D1", 1));
        EXPECT_EQ(0, coupler->GetAllComment("D", &list));
        coupler->SetComment("D1", "changed", 1);
        EXPECT_EQ(0, coupler->SetAllComment("D", &entries));
        coupler->ClearComment();
    }
    ASSERT_TRUE(m_db.Open(m_path));
    EXPECT_EQ((std::vector<std::string>{"D|D1|kept"}), Rows("SELECT Class, DevOM, Cmt FROM Cmt"));
}

TEST_F(CommentOperations, NewCommentFileIsAPackedEmptyDatabase)
{
    CString file = m_tmp.File("LdrCmt.tdb");
    krtest::WriteFileBytes(file, "old");
    // Success is nonzero here but 0 for LzwFiletoXmlFile below. The old content of the file must
    // be replaced, not kept.
    ASSERT_NE(0, coupler->CreateCommentFile(file));
    CString plain = m_tmp.File("plain");
    ASSERT_EQ(0u, LzwFiletoXmlFile(file, plain));
    CDaoDatabase db;
    ASSERT_TRUE(db.Open(plain));
    // Adding both counts also proves that both tables exist, since the query would fail without
    // either.
    CDaoQuery q(&db, "SELECT (SELECT count(*) FROM Cmt) + (SELECT count(*) FROM LblCmt)");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(0, q.GetInt(0));
    EXPECT_EQ(0, coupler->CreateCommentFile(m_tmp.File("missing/LdrCmt.tdb")));
    EXPECT_EQ(0, coupler->CreateCommentFile(""));
}

} // namespace

} // namespace comment_operations_test
