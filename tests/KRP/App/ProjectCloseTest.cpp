// A project given up or refused through the main window's commands: nothing
// of a project that is closed stays locked, and a refused open leaves the
// project that was open whole.
#include <map>

#include "../Project/DamagedProgram.h"
#include "KRP/Project/ProjectContainer.h"
#include "KRP/Project/ProjectResource.h"
#include "KRP/Project/WorkFolderLock.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/Zip/ZipImplement.h"
#include "ProjectFixture.h"

namespace project_close_test {

namespace {

using krtest::RaisedCount;

class ProjectCloseTest : public krtest::ProjectTest {
protected:
    bool Run(UINT id) { return app.GetMainFrame()->RouteCommand(id); }
    CString Archive(const char* name) { return kr::JoinPath(m_location, CString(name) + ".qvdf2"); }
    CString WorkRoot(const char* name) { return kr::JoinPath(m_location, CString("~$") + name); }
    // File > Open of a project in the projects' folder.
    void Open(const char* name)
    {
        m_pickers.Answer(Archive(name));
        EXPECT_TRUE(Run(ID_FILE_OPEN));
    }
    // The project is open, and this instance holds its work folder.
    void ExpectOpen(const char* name)
    {
        EXPECT_EQ(app.m_ProjTitle, name);
        EXPECT_EQ(app.m_ProjectOpen, 1);
        EXPECT_TRUE(CWorkFolderLock::IsInUse(WorkRoot(name)));
    }
    std::vector<UINT> Shown()
    {
        std::vector<UINT> ids;
        for (const auto& box : m_box.All())
            ids.push_back(box.stringId);
        return ids;
    }
    // Every file below a folder, by relative path.
    static std::map<std::string, std::string> Files(const CString& folder, const std::string& prefix = "")
    {
        std::map<std::string, std::string> files;
        for (const kr::DirEntry& e : kr::ListDirectory(folder)) {
            const CString full = kr::JoinPath(folder, e.name);
            if (e.isDirectory)
                files.merge(Files(full, prefix + e.name.Std() + "/"));
            else
                files[prefix + e.name.Std()] = krtest::ReadFileBytes(full);
        }
        return files;
    }
};

// File > New answered up to the save question and then cancelled gives the
// project up: it can be opened again at once.
TEST_F(ProjectCloseTest, ACancelledNewProjectLeavesNoLockOfTheClosedOne)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(1);
    m_box.Expect(IDYES);
    EXPECT_TRUE(Run(ID_FILE_NEW)); // the new-project dialog is cancelled
    ASSERT_EQ(m_box.Count(), 1u);  // the save question only
    EXPECT_NE(m_box.Last().text.find("Main"), std::string::npos);
    EXPECT_TRUE(app.m_ProjTitle.IsEmpty());
    EXPECT_FALSE(CWorkFolderLock::IsInUse(WorkRoot("Demo")));
    EXPECT_FALSE(kr::PathExists(WorkRoot("Demo")));

    m_box.Clear();
    Open("Demo");
    EXPECT_EQ(m_box.Count(), 0u);
    ExpectOpen("Demo");
}

// Save As cancelled at the picker, or refused because the user keeps what
// another session left under the new name, keeps the project open under its
// own lock; given up afterwards it leaves no lock either.
TEST_F(ProjectCloseTest, ASaveAsThatDoesNotHappenKeepsTheProjectAndItsLockOnly)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    EXPECT_TRUE(Run(ID_FILE_SAVE_AS)); // the picker is cancelled
    ExpectOpen("Demo");

    ASSERT_TRUE(kr::CreateDirectories(WorkRoot("Copy")));
    krtest::WriteFileBytes(kr::JoinPath(WorkRoot("Copy"), "unsaved.txt"), "work");
    m_pickers.Answer(Archive("Copy"));
    m_box.Expect(IDNO); // the leftover under the new name is kept
    EXPECT_TRUE(Run(ID_FILE_SAVE_AS));
    ExpectOpen("Demo");
    EXPECT_FALSE(CWorkFolderLock::IsInUse(WorkRoot("Copy")));
    EXPECT_EQ(krtest::ReadFileBytes(kr::JoinPath(WorkRoot("Copy"), "unsaved.txt")), "work");

    m_box.Clear();
    EXPECT_TRUE(Run(ID_FILE_NEW));
    EXPECT_FALSE(CWorkFolderLock::IsInUse(WorkRoot("Demo")));
    Open("Demo");
    EXPECT_EQ(m_box.Count(), 0u);
    ExpectOpen("Demo");
}

// An open that fails after the project that was open was given up (the new
// one's comment database cannot be read) leaves neither project locked:
// both can be opened again.
TEST_F(ProjectCloseTest, AnOpenThatFailsLateLeavesNeitherProjectLocked)
{
    NewProject("Second", "LQ60E");
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    {
        krtest::TempDir tmp;
        CZipImplement zip;
        CString archive = Archive("Second"), unpacked = tmp.File("x"), name;
        ASSERT_EQ(zip.Zip_UnPackFiles(archive, unpacked, name), 1);
        krtest::WriteFileBytes(unpacked + "/~$Second/Second/" + CProjectContainer::kCommentFile, "not a database");
        CString folder = unpacked + "/~$Second";
        ASSERT_EQ(zip.Zip_PackFiles(folder, archive), 1);
    }
    m_box.AllowUnscripted();
    Open("Second");
    EXPECT_FALSE(m_box.All().empty());
    EXPECT_EQ(app.m_ProjectOpen, 0);
    EXPECT_FALSE(CWorkFolderLock::IsInUse(WorkRoot("Demo")));
    EXPECT_FALSE(CWorkFolderLock::IsInUse(WorkRoot("Second")));

    m_box.Clear();
    Open("Demo");
    EXPECT_EQ(m_box.Count(), 0u);
    ExpectOpen("Demo");
}

// Another project that cannot be opened is refused before anything of the
// open one changes: its model, or one of its program files.
TEST_F(ProjectCloseTest, ARefusedOpenLeavesTheOpenProjectAsItWas)
{
    NewProject("Unknown", "LQ60E");
    app.m_ProjType1 = "ZZ99"; // a model the catalogue does not have
    ASSERT_EQ(app.SaveProjXmlFile(), 1);
    NewProject("Second", "LQ60E", {{"Main", "1", 1}});
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    const std::string second = krtest::ReadFileBytes(Archive("Second"));
    auto withProgram = [&](const std::string& bytes) {
        krtest::WriteFileBytes(Archive("Second"), second);
        krtest::TempDir tmp;
        CZipImplement zip;
        CString archive = Archive("Second"), unpacked = tmp.File("x"), name;
        ASSERT_EQ(zip.Zip_UnPackFiles(archive, unpacked, name), 1);
        krtest::WriteFileBytes(unpacked + "/~$Second/Second/Main.tld", bytes);
        CString folder = unpacked + "/~$Second";
        ASSERT_EQ(zip.Zip_PackFiles(folder, archive), 1);
    };
    CTCoupler* coupler = app.m_pCoupler;
    const std::vector<UINT> programRefused = {IDS_PROGRAM_FILE_BAD, IDS_PROJECT_OPEN_FAILED};
    struct Case {
        const char* name;
        const char* project;
        std::string program; // Second's program file
        std::vector<UINT> messages;
    } const cases[] = {
        {"a model without a catalogue record", "Unknown", "", {IDS_MODEL_UNKNOWN, IDS_PROJECT_OPEN_FAILED}},
        {"a damaged program file", "Second", "garbage", programRefused},
        {"a statement count too large", "Second", krtest::ProgramWithRaisedCount(coupler, RaisedCount::Statements),
         programRefused},
        {"a code count too large", "Second", krtest::ProgramWithRaisedCount(coupler, RaisedCount::Code),
         programRefused},
        {"an element count too large", "Second", krtest::ProgramWithRaisedCount(coupler, RaisedCount::Elements),
         programRefused},
        {"a sound program file", "Second", krtest::ProgramWithRaisedCount(coupler, RaisedCount::None), {}},
    };
    const CString data = app.GetProjectDataPath();
    CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(doc, nullptr);
    const auto work = Files(WorkRoot("Demo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.program.empty())
            withProgram(c.program);
        m_box.Clear();
        m_box.AllowUnscripted();
        Open(c.project);
        EXPECT_EQ(Shown(), c.messages);
        if (c.messages.empty()) {
            ExpectOpen("Second");
            break;
        }
        ExpectOpen("Demo");
        EXPECT_EQ(app.GetProjectDataPath(), data);
        EXPECT_EQ(app.GetMainFrame()->windowTitle().toStdString(), "QVD Forge2  Demo");
        EXPECT_TRUE(app.m_DaoDatabase.IsOpen());
        EXPECT_EQ(app.FindProgramDocument(ProgramFile("Main")), doc);
        EXPECT_EQ(Files(WorkRoot("Demo")), work);
        EXPECT_FALSE(kr::PathExists(WorkRoot(c.project)));
    }
}

// A changed program the user chose not to save before another project
// would open stays changed when that open is refused: the project that was
// open is still his, and closing it still asks.
TEST_F(ProjectCloseTest, ARefusedOpenKeepsUnsavedChangesMarked)
{
    NewProject("Unknown", "LQ60E");
    app.m_ProjType1 = "ZZ99"; // a model the catalogue does not have
    ASSERT_EQ(app.SaveProjXmlFile(), 1);
    NewProject("Second", "LQ60E");
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(1);
    m_box.Expect(IDNO); // Main is not saved
    m_box.AllowUnscripted();
    Open("Unknown");
    EXPECT_EQ(Shown(), (std::vector<UINT>{0, IDS_MODEL_UNKNOWN, IDS_PROJECT_OPEN_FAILED}));
    EXPECT_NE(m_box.All()[0].text.find("Main"), std::string::npos);
    ExpectOpen("Demo");
    ASSERT_EQ(app.FindProgramDocument(ProgramFile("Main")), doc);
    EXPECT_TRUE(doc->IsModified());

    // Given up for a sound project, it is asked about once.
    m_box.Clear();
    m_box.Expect(IDNO);
    Open("Second");
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_NE(m_box.Last().text.find("Main"), std::string::npos);
    ExpectOpen("Second");
}

} // namespace

} // namespace project_close_test
