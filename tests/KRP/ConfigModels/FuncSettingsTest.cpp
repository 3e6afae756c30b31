/*
 * Drives the function table dialog through its grid and compares what the application and project
 * hold before and after OK or Cancel. One fixture runs the model on a host fake that counts saves,
 * the other on a started application with open programs and a project archive; both begin with the
 * same two named functions. A test calls OnInitDialog, types into cells, scripts the answers of
 * the message box and then calls Commit or OnCancel. Refusals are shown by a Snapshot taken
 * beforehand that must still match afterwards.
 */
#include "KRP/ConfigModels/FuncSettings.h"

#include <string>
#include <vector>

#include "HostFakes.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "ProjectFixture.h"
#include "Resources.h"
#include "ScriptedMessageBox.h"
#include "TempDir.h"

namespace func_settings_test {

namespace {

// Two functions named, one with a comment.
void Seed(CArray<tagFuncInfo>& table)
{
    // Entry n is shown in grid row n + 1, below the heading, so these two appear in rows 4 and 6.
    // The tests count on those positions.
    table[3] = tagFuncInfo{3, "ADD1", CString::FromUtf8("加一")};
    table[5] = tagFuncInfo{5, "SCALE", ""};
}

// The cell as a user leaves it: typed over, then Enter.
void Type(CCellGrid& grid, int row, int col, const char* text)
{
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(grid.OnClickGrid(row, col));
    grid.OnUpdateEdit(CString::FromUtf8(text));
    grid.PreTranslateKey(CellKey::Enter);
}

// Everything the dialog stores: the table and the library path.
struct Snapshot {
    // One "Name|Comment" string per entry. Number is not part of it, so the tests that care about
    // it check it separately.
    std::vector<std::string> texts;
    std::string path;
    bool operator==(const Snapshot&) const = default;
};

// Application and project are passed apart because the host fake holds two objects, while in the
// project fixture app plays both parts.
Snapshot Take(CKRMXApp& app, CProjectRecords& project)
{
    Snapshot s;
    for (int i = 0; i < app.m_FuncSettings.GetSize(); ++i)
        s.texts.push_back(app.m_FuncSettings[i].Name.ToUtf8() + "|" + app.m_FuncSettings[i].Comment.ToUtf8());
    s.path = project.m_FuncLibPath.ToUtf8();
    return s;
}

// The model on a host fake: the table is the application's, the path the
// project's, and a commit saves through the host.
class FuncSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Seed(host.app.m_FuncSettings); }

    tagFuncInfo& Func(int i) { return host.app.m_FuncSettings[i]; }
    // The qualified name is needed, as this member hides the free function of the same name.
    Snapshot Take() { return func_settings_test::Take(host.app, host.project); }

    krtest::TempDir m_tmp;
    // Initialised from m_tmp, so it has to stay declared after it.
    CString m_location = m_tmp.Path();
    krtest::ScriptedMessageBox m_box;
    kr::CResourceModuleGuard m_module{"KRP"};
    krtest::FakeConfigHost host;
};

// With the program started: open programs and the project's file.
class FuncSettingsProjectTest : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        NewProject("Demo", "LQ60E", {{"A", "1", 1}, {"B", "2", 1}});
        // Seeded after NewProject, because a new project starts with an empty table and would drop
        // these names.
        Seed(app.m_FuncSettings);
        app.m_FuncLibPath = "";
        // Forgets whatever making the project showed, so a test counts only its own boxes.
        m_box.Clear();
    }

    tagFuncInfo& Func(int i) { return app.m_FuncSettings[i]; }
    // Where a save puts the project made in SetUp. Whether it exists tells the rename test if a
    // save took place.
    CString Archive() const { return kr::JoinPath(m_location, "Demo.qvdf2"); }
    Snapshot Take() { return func_settings_test::Take(app, app); }
};

TEST_F(FuncSettingsTest, OpensOnTheNameOfFunctionZero)
{
    CFuncSettings settings(host, nullptr);
    settings.OnInitDialog();
    CCellGrid& grid = settings.Grid();
    // One heading row and the functions 0 to 15.
    ASSERT_EQ(grid.GetRows(), 17);
    EXPECT_EQ(grid.GetTextMatrix(4, 1), "ADD1");
    EXPECT_EQ(grid.GetTextMatrix(4, 2), CString::FromUtf8("加一"));
    EXPECT_EQ(grid.GetTextMatrix(16, 0), "15");
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), 1);
    EXPECT_TRUE(grid.IsTyping());
    // Names: upper case, 15 letters at most; comments: 32 bytes, as typed.
    grid.OnUpdateEdit("abcdefghijklmnopq");
    // Seventeen letters were typed; the last two, p and q, are cut.
    EXPECT_EQ(grid.GetText(), "ABCDEFGHIJKLMNO");
    grid.PreTranslateKey(CellKey::Right);
    grid.PreTranslateKey(CellKey::Enter);
    // The limits differ by column, so the checks below mean something only if the cursor has
    // reached the comment.
    ASSERT_EQ(grid.GetCol(), 2);
    // Seventeen characters are typed and sixteen kept: each counts as two bytes, 16 x 2 = 32, not
    // as the three it takes in UTF-8.
    grid.OnUpdateEdit(CString::FromUtf8("中文注释中文注释中文注释中文注释多"));
    EXPECT_EQ(grid.GetText(), CString::FromUtf8("中文注释中文注释中文注释中文注释"));
    grid.OnUpdateEdit("lower case");
    EXPECT_EQ(grid.GetText(), "lower case");
}

TEST_F(FuncSettingsTest, RowsAreCheckedInOrderAndRefusedInPlace)
{
    // Row and col are grid positions. A duplicate is reported at the upper row of the pair: ADD1
    // typed in row 9 puts the cursor on row 4, where the seeded one stands, while typed in row 1
    // it is refused there.
    const struct {
        const char* what;
        int row;
        int col;
        const char* text;
        UINT message; // 0: stored
        int at;       // the row the cursor is put on
    } cases[] = {
        {"a comment without a name", 2, 2, "note", IDS_FUNC_COMMENT_WITHOUT_NAME, 2},
        {"a hyphen", 1, 1, "A-B", IDS_FUNC_BAD_NAME, 1},
        {"a name taken by a row below", 1, 1, "ADD1", IDS_FUNC_DUPLICATE_NAME, 1},
        {"a name taken by a row above", 9, 1, "ADD1", IDS_FUNC_DUPLICATE_NAME, 4},
        {"a double-byte name", 1, 1, "名称", IDS_FUNC_BAD_NAME, 1},
        {"blanks around a name", 1, 1, "  SUB_2 ", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Snapshot before = Take();
        CFuncSettings settings(host, nullptr);
        settings.OnInitDialog();
        Type(settings.Grid(), c.row, c.col, c.text);
        m_box.Clear();
        m_box.Expect(IDOK);
        // The counter runs on across the cases, so each looks at the difference.
        const int saves = host.saves;
        const bool stored = settings.Commit();
        EXPECT_EQ(stored, c.message == 0);
        EXPECT_EQ(host.saves - saves, stored ? 1 : 0);
        if (c.message) {
            ASSERT_EQ(m_box.Count(), 1u);
            EXPECT_EQ(m_box.Last().stringId, c.message);
            EXPECT_EQ(m_box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
            EXPECT_EQ(settings.Grid().GetRow(), c.at);
            // The name column, even for the comment typed in column 2, since it is the name that
            // is missing.
            EXPECT_EQ(settings.Grid().GetCol(), 1);
            EXPECT_TRUE(settings.Grid().IsTyping());
            EXPECT_EQ(Take(), before);
        } else {
            // The blanks around the name are gone from the record.
            EXPECT_EQ(Func(0).Name, "SUB_2");
            EXPECT_EQ(Func(0).Number, 0);
            EXPECT_EQ(Func(3).Name, "ADD1");
        }
    }
}

// A cell takes no line end as it is typed, but a part file may hold one.
// Only blanks and tabs at the ends are no part of a stored name or comment:
// with nothing typed the window shows the record as it is, so Cancel asks
// nothing and OK renames nothing and marks no program, but refuses the
// record until it is corrected.
TEST_F(FuncSettingsProjectTest, AStoredLineEndIsPartOfTheNameOrComment)
{
    app.OpenLadder(ProgramFile("A"));
    CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("A"));
    ASSERT_NE(doc, nullptr);
    // The line gives the document a contact zone whose modified flag can be watched.
    doc->InsertLine(0);
    const struct {
        const char* name;
        const char* comment;
        UINT message;
    } cases[] = {
        {"SUB_1\r", "", IDS_FUNC_BAD_NAME},
        {"\nFUNC1", "", IDS_FUNC_BAD_NAME},
        {"", "\r\n", IDS_FUNC_COMMENT_WITHOUT_NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.name) + "|" + c.comment));
        Func(1) = tagFuncInfo{1, c.name, c.comment};
        doc->GetContactMemZone(0)->SetModified(0);
        app.SetPlcModelChanged(0);
        const Snapshot before = Take();
        m_box.Clear();

        CFuncSettings settings(app, doc);
        settings.OnInitDialog();
        EXPECT_TRUE(settings.RenamedFunctions().empty());
        // OnCancel reports whether the dialog may close and leaves the model usable, so Commit can
        // follow on the same object.
        EXPECT_TRUE(settings.OnCancel());
        EXPECT_EQ(m_box.Count(), 0u);

        m_box.Expect(IDOK);
        EXPECT_FALSE(settings.Commit());
        EXPECT_EQ(m_box.Count(), 1u);
        // The count is tested again because a failed EXPECT does not stop the test, and Last needs
        // a box to return.
        EXPECT_TRUE(m_box.Count() && m_box.Last().stringId == c.message);
        EXPECT_EQ(settings.Grid().GetRow(), 2);
        EXPECT_EQ(Take(), before);
        EXPECT_EQ(doc->GetContactMemZone(0)->IsModified(), 0);
        EXPECT_EQ(app.IsPlcModelChanged(), 0);
    }
}

TEST_F(FuncSettingsProjectTest, RenamesAreAskedOnceAndMarkEveryOpenProgram)
{
    app.OpenLadder(ProgramFile("A"));
    app.OpenLadder(ProgramFile("B"));
    CKRMXMainDoc* docs[] = {app.FindProgramDocument(ProgramFile("A")), app.FindProgramDocument(ProgramFile("B"))};
    for (CKRMXMainDoc* doc : docs) {
        ASSERT_NE(doc, nullptr);
        doc->InsertLine(0);
        // Cleared after the line is inserted, so that a 1 found later comes from the commit.
        doc->GetContactMemZone(0)->SetModified(0);
        doc->SetModifiedFlag(FALSE);
    }
    app.SetPlcModelChanged(0);
    // Passes if the archive was removed or was not there. From here on its existence means a save.
    ASSERT_TRUE(kr::RemoveFile(Archive()) || !kr::PathExists(Archive()));

    CFuncSettings settings(app, docs[0]);
    settings.OnInitDialog();
    // A changed comment above the rename does not hide it.
    Type(settings.Grid(), 4, 2, "new comment");
    Type(settings.Grid(), 6, 1, "SCALE2");
    Type(settings.Grid(), 7, 1, "NEWFUNC"); // a name for an empty entry asks nothing
    // These are table indices, not rows: row 6 is entry 5. Entry 3 is not listed because only its
    // comment changed, and entry 6 because it had no name to lose.
    EXPECT_EQ(settings.RenamedFunctions(), std::vector<int>{5});

    // No: nothing stored, marked or saved, the dialog stays.
    const Snapshot before = Take();
    m_box.Expect(IDNO);
    EXPECT_FALSE(settings.Commit());
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, IDS_FUNC_RENAMED);
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(docs[1]->GetContactMemZone(0)->IsModified(), 0);
    EXPECT_EQ(app.IsPlcModelChanged(), 0);
    EXPECT_FALSE(docs[0]->IsModified());
    EXPECT_FALSE(kr::PathExists(Archive()));

    m_box.Expect(IDYES);
    // Nothing is typed again: the edits have outlived the No.
    EXPECT_TRUE(settings.Commit());
    // The box was not cleared in between, so the 2 is one question from each Commit.
    EXPECT_EQ(m_box.Count(), 2u) << "one question for all renames";
    EXPECT_EQ(Func(5).Name, "SCALE2");
    EXPECT_EQ(Func(6).Name, "NEWFUNC");
    EXPECT_EQ(Func(3).Comment, "new comment");
    for (CKRMXMainDoc* doc : docs)
        EXPECT_EQ(doc->GetContactMemZone(0)->IsModified(), 1);
    EXPECT_EQ(app.IsPlcModelChanged(), 1) << "closed programs convert again with the project";
    EXPECT_TRUE(docs[0]->IsModified());
    EXPECT_TRUE(kr::IsFile(Archive())) << "the project is saved";
}

TEST_F(FuncSettingsTest, TheLibraryPathIsAskedAboutBeforeAnythingIsStored)
{
    const CString existing = m_location; // a folder counts as found
    // Only the missing file raises a question, and Yes stores it all the same. The single letter,
    // the existing folder and the empty path are stored without one.
    const struct {
        CString path;
        int answer; // 0: no question
        bool stored;
    } cases[] = {
        {m_tmp.File("missing.lib"), IDNO, false},
        {m_tmp.File("missing.lib"), IDYES, true},
        {"C", 0, true},
        {existing, 0, true},
        {"", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.ToUtf8());
        const Snapshot before = Take();
        CFuncSettings settings(host, nullptr);
        settings.OnInitDialog();
        // A name goes in along with the path, so that a No is seen to hold back both. Entry 1
        // starts without a name, hence no rename question gets in the way.
        Type(settings.Grid(), 2, 1, "F1");
        settings.m_LibPath = c.path;
        m_box.Clear();
        if (c.answer)
            m_box.Expect(c.answer);
        EXPECT_EQ(settings.Commit(), c.stored);
        EXPECT_EQ(m_box.Count(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(m_box.Last().stringId, IDS_FUNC_LIB_MISSING);
        }
        if (!c.stored) {
            EXPECT_EQ(Take(), before);
            continue;
        }
        EXPECT_EQ(host.project.m_FuncLibPath, c.path);
        EXPECT_EQ(Func(1).Name, "F1");
    }
}

TEST_F(FuncSettingsTest, CancelAsksOnlyForChangedNamesOrComments)
{
    {
        CFuncSettings settings(host, nullptr);
        settings.OnInitDialog();
        // The dialog works on its own copy of the path: changing it asks nothing on Cancel and
        // does not reach the project.
        settings.m_LibPath = "/elsewhere.lib";
        EXPECT_TRUE(settings.OnCancel());
        EXPECT_EQ(m_box.Count(), 0u);
        EXPECT_TRUE(host.project.m_FuncLibPath.IsEmpty());
    }
    CFuncSettings settings(host, nullptr);
    settings.OnInitDialog();
    Type(settings.Grid(), 6, 2, "changed");
    m_box.Expect(IDNO);
    // False keeps the dialog open with the edit still in it, so the next Cancel asks again.
    EXPECT_FALSE(settings.OnCancel());
    m_box.Expect(IDYES);
    EXPECT_TRUE(settings.OnCancel());
    EXPECT_EQ(m_box.Last().stringId, IDS_SETTINGS_CANCEL_QUESTION);
    EXPECT_TRUE(Func(5).Comment.IsEmpty());
}

TEST_F(FuncSettingsProjectTest, TheTableAndPathComeBackWithTheProject)
{
    CFuncSettings settings(app, nullptr);
    settings.OnInitDialog();
    // Row 16 is entry 15, the last one, so the end of the table is seen to be saved too.
    Type(settings.Grid(), 16, 1, "LAST");
    Type(settings.Grid(), 16, 2, "x");
    // A single letter raises no question about a missing library, so Commit needs no scripted
    // answer.
    settings.m_LibPath = "L";
    ASSERT_TRUE(settings.Commit());
    const Snapshot saved = Take();

    // Another project in between starts with an empty table.
    NewProject("Other");
    // The table and path must be empty here, or values left in memory could pass for ones read
    // from the archive.
    EXPECT_TRUE(Func(15).Name.IsEmpty());
    EXPECT_TRUE(app.m_FuncLibPath.IsEmpty());
    ASSERT_EQ(app.OpenProject(Archive()), 1);
    EXPECT_EQ(Take(), saved);
    EXPECT_EQ(Func(15).Name, "LAST");
    // Checked by itself because the snapshot leaves the number out.
    EXPECT_EQ(Func(15).Number, 15);
}

} // namespace

} // namespace func_settings_test
