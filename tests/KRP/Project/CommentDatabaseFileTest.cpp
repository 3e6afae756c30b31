/*
 * Opens, saves and refuses packed comment databases through a project container, and looks at what
 * each call leaves on disk. WriteCommentFile builds a plain database and packs it into `file`;
 * OpenDaoDatabase unpacks that into `working`, where the editor object then reads and writes its
 * comments. UpdateDaoDatabase packs the working copy and keeps it open, while SaveDaoDatabase
 * packs it, closes it and removes it. These three calls return 1 on success and 0 on failure.
 */
#include "ContainerFixture.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "KRP/Project/ProjectResource.h"
#include "LzwStreams.h"

namespace comment_database_file_test {

namespace {

using krtest::ContainerTest;
using krtest::ReadFileBytes;
using krtest::TestContainer;
using krtest::WriteFileBytes;

using Rows = std::vector<std::string>;

// Reading by rowid makes the expected lists cover the order of the rows as well as their content.
// Rows come back in the same "class device comment" form that WriteCommentFile takes.
Rows DeviceRows(CDaoDatabase& db)
{
    Rows rows;
    CDaoQuery q(&db, "SELECT Class, DevOM, Cmt FROM Cmt ORDER BY rowid");
    while (q.Step())
        rows.push_back(q.GetText(0).Std() + " " + q.GetText(1).Std() + " " + q.GetText(2).Std());
    return rows;
}

class CommentDatabaseFile : public ContainerTest {
protected:
    void SetUp() override
    {
        // The location and the name have to be set before the data path is asked for, since both
        // file paths below are built on it.
        c.SetProjLocation(m_location);
        c.SetProjName("Demo");
        data = c.GetProjectDataPath();
        ASSERT_TRUE(kr::CreateDirectories(data));
        file = kr::JoinPath(data, "LdrCmt.tdb");
        working = kr::JoinPath(data, "LdrDb.~tmp");
    }
    // A packed comment file holding the given device rows.
    void WriteCommentFile(std::initializer_list<const char*> rows)
    {
        CString plain = m_tmp.File("plain.db");
        ASSERT_TRUE(CDaoDatabase::Create(plain));
        CDaoDatabase db;
        ASSERT_TRUE(db.Open(plain));
        for (const char* r : rows) {
            CString row(r);
            // Only the first two spaces split a row, so the comment itself may contain spaces. "D
            // D0012 a" gives a = 1 and b = 7, hence "D", the five characters "D0012" and "a".
            int a = row.Find(' '), b = row.Find(' ', a + 1);
            db.Execute("INSERT INTO Cmt VALUES (?, ?, ?)", {row.Left(a), row.Mid(a + 1, b - a - 1), row.Mid(b + 1)});
        }
        // The database is closed before packing, so that the packer reads a finished file.
        db.Close();
        ASSERT_EQ(0u, XmlFiletoLzwFile(plain, file));
    }

    // Built before SetUp runs, so `coupler` must already be set when the base fixture has been
    // constructed.
    TestContainer c{coupler};
    CString data, file, working;
};

TEST_F(CommentDatabaseFile, DeviceNamesLoseTheirLeadingZerosOnce)
{
    // The row that opening adds once the names are normalised. A file that already has it is left
    // alone, which is why D0010 survives in the last case.
    const std::string marker = "SIGN SIGN0 DB_INIT";
    // If the shortened name is already taken, the row that had it stays and the padded one goes:
    // D0010 "long" gives way to D10 "short". D000 keeps one zero, and letters after the digits are
    // kept, so M01x becomes M1x.
    struct Case {
        std::initializer_list<const char*> before;
        Rows after;
    } const cases[] = {
        {{"D D0010 long", "D D10 short"}, {"D D10 short", marker}},
        {{"D D0012 a"}, {"D D12 a", marker}},
        {{"D D7 a", "X X010 b"}, {"D D7 a", "X X10 b", marker}},
        {{"SM SM0010 a", "SD SD007 b"}, {"SM SM0010 a", "SD SD007 b", marker}},
        {{"D D000 zero", "D D0 x"}, {"D D0 x", marker}},
        {{"D D000 zero"}, {"D D0 zero", marker}},
        {{"M M0 a", "M M01x b"}, {"M M0 a", "M M1x b", marker}},
        // Normalised already: not touched again.
        {{"D D0010 a", "SIGN SIGN0 DB_INIT"}, {"D D0010 a", marker}},
    };
    for (const Case& k : cases) {
        WriteCommentFile(k.before);
        ASSERT_EQ(1, c.OpenDaoDatabase(file));
        EXPECT_EQ(k.after, DeviceRows(c.m_DaoDatabase)) << *k.before.begin();
        // Opening returns 0 while a database is open, so each case has to close its own.
        c.CloseDaoDatabase();
    }
}

TEST_F(CommentDatabaseFile, OpenPreparesTheWorkingCopyAndHandsItToTheEditor)
{
    WriteCommentFile({"X X0 start"});
    WriteFileBytes(kr::JoinPath(data, "LdrDb.ldb"), "lock of another engine");
    // These bytes are no database, so "start" can be read below only if opening replaces them with
    // the unpacked file.
    WriteFileBytes(working, "stale working copy");
    ASSERT_EQ(1, c.OpenDaoDatabase(file));
    EXPECT_FALSE(kr::PathExists(kr::JoinPath(data, "LdrDb.ldb")));
    EXPECT_EQ(working, c.m_DaoDatabase.GetName());
    EXPECT_EQ("start", coupler->GetComment("X0", 1));
    EXPECT_EQ(0, c.OpenDaoDatabase(file)); // already open

    // Every save packs the working copy and goes on with it.
    coupler->SetComment("X1", "stop", 1);
    ASSERT_EQ(1, c.UpdateDaoDatabase());
    EXPECT_TRUE(c.m_DaoDatabase.IsOpen());
    coupler->SetComment("X2", "after the save", 1);
    EXPECT_EQ("after the save", coupler->GetComment("X2", 1));
    CString unpacked = m_tmp.File("check.db");
    ASSERT_EQ(0u, LzwFiletoXmlFile(file, unpacked));
    CDaoDatabase saved;
    ASSERT_TRUE(saved.Open(unpacked));
    // The marker stands before X1 because opening added it before the editor wrote. X2 is missing
    // because it was set after the packing and so exists in the working copy only.
    EXPECT_EQ((Rows{"X X0 start", "SIGN SIGN0 DB_INIT", "X X1 stop"}), DeviceRows(saved));

    // Save As: packed, the working copy gone, closed.
    ASSERT_EQ(1, c.SaveDaoDatabase());
    EXPECT_FALSE(c.m_DaoDatabase.IsOpen());
    EXPECT_FALSE(kr::PathExists(working));
    EXPECT_EQ(1, c.SaveDaoDatabase()); // nothing to do
}

TEST_F(CommentDatabaseFile, FailedPackingKeepsTheWorkingCopy)
{
    WriteCommentFile({"X X0 start"});
    ASSERT_EQ(1, c.OpenDaoDatabase(file));
    // The packed file cannot be replaced: a folder has taken its place.
    CString blocked = file;
    // With a folder of the same name in its place, the packed file cannot be written, whatever the
    // working copy holds.
    kr::RemoveFile(blocked);
    kr::CreateDirectories(blocked);
    EXPECT_EQ(0, c.UpdateDaoDatabase());
    EXPECT_TRUE(c.m_DaoDatabase.IsOpen());
    // Unlike a successful save, the failed one must not remove the working copy, which is now the
    // only place the comments are left.
    EXPECT_EQ(0, c.SaveDaoDatabase());
    EXPECT_TRUE(kr::IsFile(working));
}

TEST_F(CommentDatabaseFile, RefusedFilesAndVersions)
{
    // Not a comment database (such as a file of another database engine).
    WriteFileBytes(m_tmp.File("jet"), std::string("\x00\x01\x00\x00Standard Jet DB", 19));
    // Packing succeeds for any bytes, so the refusal comes from the unpacked content. The length
    // of 19 given above keeps the leading zero byte from ending the string at once.
    ASSERT_EQ(0u, XmlFiletoLzwFile(m_tmp.File("jet"), file));
    m_boxes.Expect(IDOK);
    EXPECT_EQ(0, c.OpenDaoDatabase(file));
    EXPECT_EQ(IDS_COMMENT_DB_OPEN_FAILED, m_boxes.Last().stringId);
    // Versions 1 to 1000 prepare no working copy.
    WriteCommentFile({});
    // The upper end of the refused range. The file just written is a valid empty database, so the
    // version alone causes the refusal.
    c.m_ProjFileVer = 1000;
    m_boxes.Expect(IDOK);
    EXPECT_EQ(0, c.OpenDaoDatabase(file));
    EXPECT_EQ(IDS_COMMENT_DB_OPEN_FAILED, m_boxes.Last().stringId);
    // A legacy file is the database itself: it becomes the working copy, and
    // the next save writes the packed form.
    c.m_ProjFileVer = 0;
    CDaoDatabase::Create(file);
    ASSERT_EQ(1, c.OpenDaoDatabase(file));
    EXPECT_FALSE(kr::PathExists(file));
    ASSERT_EQ(1, c.UpdateDaoDatabase());
    CString unpacked = m_tmp.File("check.db");
    // Unpacking succeeds only on the packed form, which shows that the update did not write the
    // plain database back.
    EXPECT_EQ(0u, LzwFiletoXmlFile(file, unpacked));
}

// A comment file that is damaged, or would unpack to far more than any
// comment database, is named to the engineer and leaves no working copy.
TEST_F(CommentDatabaseFile, DamagedOrExpandingFilesAreRefusedBeforeTheyAreWritten)
{
    WriteCommentFile({"X X0 start"});
    const std::string good = ReadFileBytes(file);
    const std::vector<BYTE> expanding = krtest::LzwExpandingStream("", 20000, "");
    const std::string cases[] = {
        good.substr(0, good.size() / 2),
        std::string(expanding.begin(), expanding.end()),
    };
    // Both inputs must fail before anything reaches the disk: no working copy appears, and the
    // refused file keeps its bytes.
    for (const std::string& bytes : cases) {
        WriteFileBytes(file, bytes);
        m_boxes.Expect(IDOK);
        EXPECT_EQ(0, c.OpenDaoDatabase(file));
        EXPECT_EQ(59800u, m_boxes.Last().stringId);
        EXPECT_NE(std::string::npos, m_boxes.Last().text.find("LdrCmt.tdb"));
        EXPECT_FALSE(kr::PathExists(working));
        EXPECT_EQ(bytes, ReadFileBytes(file));
        EXPECT_FALSE(c.m_DaoDatabase.IsOpen());
    }
}

TEST_F(CommentDatabaseFile, RowCountOfAQuery)
{
    // A count of -1 means the query could not be run: here the database is not open yet, below it
    // is null or the SQL is malformed. An empty result is 0 instead.
    EXPECT_EQ(-1, c.IsExistenceRecordset(&c.m_DaoDatabase, "SELECT 1 FROM Cmt"));
    WriteCommentFile({"D D1 a", "D D2 b"});
    ASSERT_EQ(1, c.OpenDaoDatabase(file));
    EXPECT_EQ(-1, c.IsExistenceRecordset(nullptr, "SELECT 1 FROM Cmt"));
    EXPECT_EQ(-1, c.IsExistenceRecordset(&c.m_DaoDatabase, "SEL"));
    // The lower-case "d" finds both "D" rows, so classes compare without regard to case.
    EXPECT_EQ(2, c.IsExistenceRecordset(&c.m_DaoDatabase, "SELECT 1 FROM Cmt WHERE Class = ?", {"d"}));
    // The value is bound as a parameter, so its quote and OR stay plain text that matches no
    // device.
    EXPECT_EQ(0, c.IsExistenceRecordset(&c.m_DaoDatabase, "SELECT 1 FROM Cmt WHERE DevOM = ?", {"D1' OR 1=1 --"}));
}

} // namespace

} // namespace comment_database_file_test
