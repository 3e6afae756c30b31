#include <unistd.h>

#include <map>
#include <string>

#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Project/ProjectResource.h"
#include "KRP/Project/WorkFolderLock.h"
#include "KRP/Resources/AppResource.h"
#include "ProjectFixture.h"

namespace new_project_test {

namespace {

class NewProjectTest : public krtest::ProjectTest {
protected:
    // Every file of the open project's work folder, by its path there.
    std::map<std::string, std::string> WorkFiles()
    {
        std::map<std::string, std::string> files;
        Collect(app.GetWorkProjectPath(), "", files);
        return files;
    }
    static void Collect(const CString& folder, const std::string& prefix, std::map<std::string, std::string>& files)
    {
        for (const kr::DirEntry& entry : kr::ListDirectory(folder)) {
            // The copy an open makes of the project is not the project.
            if (entry.isDirectory && entry.name == "backup")
                continue;
            const CString path = kr::JoinPath(folder, entry.name);
            if (entry.isDirectory)
                Collect(path, prefix + entry.name.ToUtf8() + "/", files);
            else
                files[prefix + entry.name.ToUtf8()] = krtest::ReadFileBytes(path);
        }
    }
    // The files that are not in both or differ.
    static std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                                const std::map<std::string, std::string>& b)
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : a)
            if (!b.count(name) || b.at(name) != bytes)
                names.push_back(name);
        for (const auto& [name, bytes] : b)
            if (!a.count(name))
                names.push_back(name);
        return names;
    }
    std::vector<UINT> Messages()
    {
        std::vector<UINT> ids;
        for (const auto& shown : m_box.All())
            ids.push_back(shown.stringId);
        return ids;
    }
};

TEST_F(NewProjectTest, EveryCatalogueModelMakesAProjectThatSavesAndReopensPartByPart)
{
    std::map<CString, std::map<std::string, std::string>> saved;
    for (const CString& model : CNewProjectForm::ModelNames()) {
        SCOPED_TRACE(model.ToUtf8());
        if (!app.IsKnownPlcModel(model))
            continue;
        const CString name = "P" + model;
        NewProject(name, model, {{"Main", "1", 1}, {"Cyc", "2", 2}});
        ASSERT_EQ(app.m_ProjTitle, name);
        EXPECT_EQ(app.m_PlcModelName, model);
        EXPECT_EQ(app.m_SettingsChanged[0], 1);
        // The frame shows the new project.
        EXPECT_EQ(app.GetMainFrame()->windowTitle().toStdString(), ("QVD Forge2  " + name).ToUtf8());
        EXPECT_EQ(app.GetProgramTree().GetCount(), 5u + 2 * 2);
        ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_SAVE));
        saved[name] = WorkFiles();
        EXPECT_TRUE(saved[name].count(name.ToUtf8() + "/Main.tld"));
    }
    ASSERT_FALSE(saved.empty());
    // Each is opened again while another project is open.
    for (const auto& [name, files] : saved) {
        SCOPED_TRACE(name.ToUtf8());
        m_pickers.Answer(kr::JoinPath(m_location, name + ".qvdf2"));
        ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_OPEN));
        EXPECT_EQ(app.m_ProjTitle, name);
        EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"Main", "Cyc"}));
        EXPECT_EQ(Differences(WorkFiles(), files), std::vector<std::string>{});
    }
}

TEST_F(NewProjectTest, WrongEntriesAreRefusedBeforeAnythingIsMade)
{
    const CString file = kr::JoinPath(m_location, "plain-file");
    krtest::WriteFileBytes(file, "x");
    struct Case {
        CString name;
        CString folder;
        CString model;
        UINT message;
        // Where the check puts the focus; none for a folder found bad only
        // when it is made.
        CNewProjectForm::Field field;
    };
    using F = CNewProjectForm;
    const Case cases[] = {
        {"", m_location, "LQ60E", IDS_NEWPROJ_NO_NAME, F::NameField},
        {"My Project", m_location, "LQ60E", IDS_NEWPROJ_BAD_NAME, F::NameField},
        {"a|b", m_location, "LQ60E", IDS_NEWPROJ_BAD_NAME, F::NameField},
        {"..", m_location, "LQ60E", IDS_NEWPROJ_BAD_NAME, F::NameField},
        {CString('x', 65), m_location, "LQ60E", IDS_NEWPROJ_BAD_NAME, F::NameField},
        {"Demo", "", "LQ60E", IDS_NEWPROJ_NO_FOLDER, F::FolderField},
        {"Demo", file, "LQ60E", IDS_NEWPROJ_BAD_FOLDER, F::FolderField},
        {"Demo", kr::JoinPath(file, "below"), "LQ60E", IDS_NEWPROJ_BAD_FOLDER, F::NoField},
        // The catalogue is asked before any folder is made.
        {"Demo", m_location, "LQ99", IDS_MODEL_UNKNOWN, F::ModelField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.ToUtf8() + " in " + c.folder.ToUtf8());
        CNewProjectForm form(&app);
        form.m_ProjName = c.name;
        form.m_Folder = c.folder;
        form.m_Model = c.model;
        F::Field field = F::NameField;
        EXPECT_EQ(form.Check(&field), c.field == F::NoField ? 0 : c.message);
        EXPECT_EQ(field, c.field);
        m_box.Clear();
        m_box.AllowUnscripted();
        EXPECT_FALSE(form.Commit());
        EXPECT_EQ(Messages(), std::vector<UINT>{c.message});
        EXPECT_EQ(kr::ListDirectory(m_location).size(), 1u);
        EXPECT_EQ(app.programListsRun, 0);
    }
    m_box.AllowUnscripted(false);
    CNewProjectForm form(&app);
    form.m_ProjName = CString('x', 64);
    form.m_Folder = m_location + "/";
    EXPECT_EQ(form.Check(), 0u);
    EXPECT_TRUE(form.Commit());
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(m_location, CString('x', 64) + ".qvdf2")));
    EXPECT_EQ(app.GetProjLocation(), m_location);
}

// File > New as a new user meets it: the folder proposed lies in the
// documents folder and is made when the project is, and the next new
// project is proposed the folder the last one went to.
TEST_F(NewProjectTest, TheProposedFolderIsMadeAndRememberedForTheNextProject)
{
    const CString documents = m_tmp.File("Documents");
    ::setenv("XDG_DOCUMENTS_DIR", documents.ToUtf8().c_str(), 1);
    std::vector<CString> proposed;
    app.newProject = [&](CNewProjectForm& form) {
        proposed.push_back(form.m_Folder);
        form.m_ProjName = proposed.size() == 1 ? "First" : "Second";
    };
    app.programList = [](CProgramListEdit&) { return true; };
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_NEW));
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_NEW));
    ::unsetenv("XDG_DOCUMENTS_DIR");
    app.newProject = nullptr;
    app.programList = nullptr;

    const CString folder = kr::JoinPath(documents, "KRP");
    EXPECT_EQ(proposed, (std::vector<CString>{folder, folder}));
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(folder, "First.qvdf2")));
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(folder, "Second.qvdf2")));
    EXPECT_EQ(m_box.Count(), 0u);
    // Kept in the settings for the next run, which starts without a project.
    CNewProjectForm next(&app);
    app.SetProjLocation(CString());
    next.OnCreate();
    EXPECT_EQ(next.m_Folder, folder);
    // The open project goes on being saved where it is, not into the
    // folder the tests run from.
    app.SetProjLocation(folder);
}

TEST_F(NewProjectTest, AnExistingProjectIsReplacedOnlyByAWholeNewOne)
{
    NewProject("Demo", "LQ60E", {{"Old", "1", 1}});
    NewProject("Second");
    const CString archive = kr::JoinPath(m_location, "Demo.qvdf2");
    const std::string before = krtest::ReadFileBytes(archive);
    ASSERT_FALSE(before.empty());

    // No to the overwrite question: the project stays as it was.
    m_box.Expect(IDNO);
    NewProject("Demo");
    EXPECT_EQ(m_box.Last().stringId, IDS_NEWPROJ_OVERWRITE);
    EXPECT_EQ(krtest::ReadFileBytes(archive), before);

    // Yes, but the new project's folder cannot be made: the user is told,
    // and the old archive is still there.
    const CString blocker = kr::JoinPath(m_location, "~$Demo");
    ASSERT_FALSE(kr::PathExists(blocker));
    krtest::WriteFileBytes(blocker, "in the way");
    m_box.Clear();
    m_box.Expect(IDYES);
    m_box.AllowUnscripted();
    NewProject("Demo");
    EXPECT_EQ(krtest::ReadFileBytes(archive), before);
    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(m_box.All()[1].type & MB_ICONERROR, UINT(MB_ICONERROR));
    EXPECT_TRUE(app.m_ProjTitle.IsEmpty());
    EXPECT_EQ(app.programListsRun, 2);
    kr::RemoveFile(blocker);

    // Yes: the whole new project takes the old one's place, and the folder
    // with it, which an instance that ended left holding its lock file only.
    ASSERT_TRUE(kr::CreateDirectories(blocker));
    const CString lock = kr::JoinPath(blocker, CWorkFolderLock::kFileName);
    krtest::WriteFileBytes(lock, "4321\n");
    m_box.Clear();
    m_box.AllowUnscripted(false);
    m_box.Expect(IDYES);
    NewProject("Demo", "LQ60E", {{"New", "1", 1}});
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    EXPECT_NE(krtest::ReadFileBytes(archive), before);
    EXPECT_EQ(ProgramNames(), std::vector<std::string>{"New"});
    EXPECT_FALSE(kr::PathExists(ProgramFile("Old")));
    EXPECT_EQ(krtest::ReadFileBytes(lock), std::to_string(::getpid()) + "\n") << "the lock names its holder";
}

TEST_F(NewProjectTest, TheOpenProjectIsSavedOnlyAfterTheUsersAnswers)
{
    NewProject("First", "LQ60E", {{"Main", "1", 1}});
    CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(1);
    const CString archive = kr::JoinPath(m_location, "First.qvdf2");
    kr::RemoveFile(archive);

    // Cancel: nothing saved, nothing reset, no dialog.
    m_box.Expect(IDCANCEL);
    NewProject("Second");
    EXPECT_EQ(m_box.Last().type & 0xF, UINT(MB_YESNOCANCEL));
    EXPECT_NE(m_box.Last().text.find("Main"), std::string::npos);
    EXPECT_EQ(app.m_ProjTitle, "First");
    EXPECT_FALSE(kr::PathExists(archive));
    EXPECT_EQ(doc->IsModified(), 1);

    // Monitoring refuses the command before any question.
    CView* watched = reinterpret_cast<CView*>(doc);
    app.m_MultiMonitor.m_monitorViews.Add(watched);
    m_box.Clear();
    m_box.AllowUnscripted();
    NewProject("Second");
    EXPECT_EQ(Messages(), std::vector<UINT>{IDS_NEWPROJ_MONITORING});
    app.m_MultiMonitor.m_monitorViews.RemoveAll();
    m_box.AllowUnscripted(false);

    // No: the program's change is given up, the project saved, then made anew.
    m_box.Clear();
    m_box.Expect(IDNO);
    NewProject("Second");
    EXPECT_TRUE(kr::IsFile(archive));
    EXPECT_EQ(app.m_ProjTitle, "Second");
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(m_location, "Second.qvdf2")));
}

TEST_F(NewProjectTest, ASecondInstanceMarksTheCaptionAndSaysSo)
{
    app.m_FirstInstance = 0;
    m_box.Expect(IDOK);
    NewProject("Demo");
    EXPECT_EQ(m_box.Last().stringId, IDS_OTHER_INSTANCE);
    EXPECT_EQ(app.GetMainFrame()->windowTitle().toStdString(), "[#] QVD Forge2  Demo");
    EXPECT_NE(app.GetMainFrame()->GetOutputWnd()->GetList(0)->item(0)->text().toStdString().find("Demo"),
              std::string::npos);
}

TEST(NewProjectForm, TheProjectIdIsTheLocalTimeWithTheYearInFull)
{
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 9;
    local.tm_min = 7;
    local.tm_sec = 3;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    EXPECT_EQ(CNewProjectForm::MakeProjectId(when), "KR_20240305090703");
    EXPECT_NE(CNewProjectForm::MakeProjectId(when + 1), CNewProjectForm::MakeProjectId(when));
}

} // namespace

} // namespace new_project_test
