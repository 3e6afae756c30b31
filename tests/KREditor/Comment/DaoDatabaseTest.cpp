/*
 * Tests the comment database classes on real SQLite files in a temporary directory. The fixture
 * creates a database and opens it, CDaoDatabase runs the changes and CDaoQuery steps through the
 * rows. Where the file itself matters, the tests close that connection and use the SQLite library
 * directly, either to inspect what was stored or to plant content that Open() has to refuse or
 * make harmless.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "FileSystem.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "TempDir.h"

namespace dao_database_test {

using krtest::TempDir;

namespace {

// Runs SQL on a file directly, as another tool would have written it.
void Raw(const CString& path, const char* sql)
{
    // A failed ASSERT leaves only this helper and not the calling test, which then goes on with
    // the file as it is.
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(kr::ToOsPath(path).c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

CString First(CDaoDatabase& db, const char* sql, std::initializer_list<CString> params)
{
    CDaoQuery q(&db, sql, params);
    return q.Step() ? q.GetText(0) : CString("<none>");
}

class DaoDatabaseTest : public ::testing::Test {
protected:
    // The work is done here and not in a constructor because ASSERT needs a function that returns
    // void.
    void SetUp() override
    {
        ASSERT_TRUE(CDaoDatabase::Create(m_path));
        ASSERT_TRUE(m_db.Open(m_path));
    }
    // Must stay the first member: the path below is built from it during initialization, and the
    // database, declared last, is destroyed first.
    TempDir m_tmp;
    CString m_path = m_tmp.File("LdrDb.~tmp");
    CDaoDatabase m_db;
};

// Keys are stored in upper case and looked up in lower case, so x0 has to find X0.
TEST_F(DaoDatabaseTest, TextsRoundTripAndKeysCompareWithoutCase)
{
    CString chinese = CString::FromUtf8("启动按钮");
    ASSERT_TRUE(m_db.Execute("INSERT INTO Cmt (Class, DevOM, Cmt) VALUES (?, ?, ?)", {"X", "X0", chinese}));
    ASSERT_TRUE(m_db.Execute("INSERT INTO LblCmt (Lbl, Cmt) VALUES (?, ?)", {"P10", "loop"}));
    EXPECT_EQ(chinese, First(m_db, "SELECT Cmt FROM Cmt WHERE DevOM = ?", {"x0"}));
    EXPECT_EQ("loop", First(m_db, "SELECT Cmt FROM LblCmt WHERE Lbl = ?", {"p10"}));
    // Stored as UTF-8, so other tools read the file as it is.
    m_db.Close();
    sqlite3* raw = nullptr;
    sqlite3_open(kr::ToOsPath(m_path).c_str(), &raw);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "SELECT Cmt FROM Cmt", -1, &stmt, nullptr);
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(stmt));
    // The text belongs to the statement and is valid only until it is stepped again or finalized,
    // so it is compared first.
    EXPECT_STREQ("启动按钮", reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    // The looked-up keys are indexed.
    sqlite3_prepare_v2(raw, "SELECT group_concat(name) FROM sqlite_master WHERE type = 'index'", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    // The query sets no order, so the expected text follows the order in which the indexes are
    // listed in the schema table.
    EXPECT_STREQ("CmtDevOM,CmtClass,LblCmtLbl", reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

// Checks that the text is stored whole: the full key finds its row, the part before the quote
// finds nothing, and the count of 1 shows that the table is still there.
TEST_F(DaoDatabaseTest, ParametersAreNeverPartOfTheQuery)
{
    CString hostile = "X0'; DROP TABLE Cmt; --";
    ASSERT_TRUE(m_db.Execute("INSERT INTO Cmt (Class, DevOM, Cmt) VALUES (?, ?, ?)", {"X", hostile, "c"}));
    EXPECT_EQ("c", First(m_db, "SELECT Cmt FROM Cmt WHERE DevOM = ?", {hostile}));
    EXPECT_EQ("<none>", First(m_db, "SELECT Cmt FROM Cmt WHERE DevOM = ?", {"X0"}));
    EXPECT_EQ("1", First(m_db, "SELECT count(*) FROM Cmt", {}));
}

// Each file fails for a different reason: absent, another format, other tables, a view in place of
// a table, damaged content, and an empty path.
TEST_F(DaoDatabaseTest, OpenRefusesFilesThatAreNoCommentDatabase)
{
    m_db.Close();
    CString notThere = m_tmp.File("none"), jet = m_tmp.File("jet"), noTables = m_tmp.File("plain"),
            damaged = m_tmp.File("damaged"), view = m_tmp.File("view");
    // Bytes of another database engine's file.
    krtest::WriteFileBytes(jet, std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) + std::string(4000, '\x7f'));
    Raw(noTables, "CREATE TABLE Other (a TEXT);");
    // Both expected names exist with the right columns, but Cmt is a view here, so checking names
    // alone would accept the file.
    Raw(view,
        "CREATE TABLE T (Class, DevOM, Cmt); CREATE VIEW Cmt AS SELECT * FROM T;"
        "CREATE TABLE LblCmt (Lbl, Cmt);");
    ASSERT_TRUE(CDaoDatabase::Create(damaged));
    {
        CDaoDatabase fill;
        ASSERT_TRUE(fill.Open(damaged));
        // One transaction for 2000 rows; otherwise SQLite would commit each insert on its own,
        // which is far slower.
        fill.BeginTrans();
        for (int i = 0; i < 2000; ++i)
            fill.Execute("INSERT INTO Cmt VALUES ('D', ?, 'some comment text')", {CString("D") + std::to_string(i)});
        fill.CommitTrans();
    }
    std::string bytes = krtest::ReadFileBytes(damaged);
    // The first 5000 bytes stay intact, so the file still starts like a valid database and the
    // damage lies further in. XOR with a value other than zero changes each byte it meets.
    for (size_t i = 5000; i < bytes.size(); i += 7)
        bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
    krtest::WriteFileBytes(damaged, bytes);

    for (const CString& path : {notThere, jet, noTables, view, damaged, CString()}) {
        SCOPED_TRACE(path.GetString());
        CDaoDatabase db;
        EXPECT_FALSE(db.Open(path));
        EXPECT_FALSE(db.IsOpen());
        // After a refused open the object must look as if it had never been opened, with no name
        // left over.
        EXPECT_EQ("", db.GetName());
    }
}

// The file is given a trigger that would add a row to LblCmt on each insert into Cmt. After such
// an insert LblCmt must still be empty.
TEST_F(DaoDatabaseTest, NothingStoredInTheFileRunsOnOurChanges)
{
    m_db.Close();
    Raw(m_path, "CREATE TRIGGER t AFTER INSERT ON Cmt BEGIN INSERT INTO LblCmt VALUES ('P0', 'planted'); END;");
    ASSERT_TRUE(m_db.Open(m_path));
    m_db.Execute("INSERT INTO Cmt VALUES ('X', 'X1', 'a')", {});
    EXPECT_EQ("0", First(m_db, "SELECT count(*) FROM LblCmt", {}));
}

TEST_F(DaoDatabaseTest, ClosedDatabaseAndNestedQueries)
{
    for (int i = 0; i < 3; ++i)
        m_db.Execute("INSERT INTO Cmt VALUES ('D', ?, ?)", {CString("D") + std::to_string(i), "c"});
    // The same query text inside another's rows.
    int rows = 0;
    CDaoQuery outer(&m_db, "SELECT DevOM FROM Cmt WHERE Class = ?", {"D"});
    while (outer.Step()) {
        // Has the same text and parameter as the outer query but must keep its own position. With
        // three rows each, that makes 3 x 3 = 9 steps; a shared statement would upset the outer
        // loop.
        CDaoQuery inner(&m_db, "SELECT DevOM FROM Cmt WHERE Class = ?", {"D"});
        while (inner.Step())
            ++rows;
    }
    EXPECT_EQ(9, rows);
    EXPECT_TRUE(outer.IsDone());

    m_db.Close();
    // A query can still be constructed on a closed database; it is just not valid and yields no
    // rows.
    CDaoQuery q(&m_db, "SELECT 1", {});
    EXPECT_FALSE(q.IsValid());
    EXPECT_FALSE(q.Step());
    EXPECT_FALSE(m_db.Execute("SELECT 1"));
    EXPECT_FALSE(m_db.BeginTrans());
}

} // namespace

} // namespace dao_database_test
