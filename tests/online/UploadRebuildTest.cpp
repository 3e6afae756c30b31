// The upload command around the transfer: what each outcome tells the user,
// the open project kept until the controller's files are in hand, and the
// controller's names and records checked before they touch a path.
#include <sys/stat.h>

#include "KRP/Project/WorkFolderLock.h"
#include "KRP/Resources/AppResource.h"
#include "OnlineFixture.h"

namespace krtest::upload_rebuild_test {
namespace {

class UploadRebuild : public OnlineTest {
protected:
    // An open, saved project "Demo" with one program.
    void OpenDemo()
    {
        const CString data = OpenEmptyProject();
        ASSERT_NE(AddProgram(data, "MAIN1", {"[X0] ~ (Y0)"}), nullptr);
        ASSERT_EQ(m_app->SaveProjXmlFile(), 1);
    }
    // The transfer answers with the result after putting the files in the record.
    void Transfer(int result, std::vector<UploadFileInfo> files = {})
    {
        App().upload = [result, files](UploadData* record) {
            record->Files = files;
            return result;
        };
    }
    static UploadFileInfo File(const char* name, const std::string& bytes)
    {
        UploadFileInfo file;
        file.Name = name;
        file.Data.assign(bytes.begin(), bytes.end());
        file.Size = static_cast<DWORD>(bytes.size());
        return file;
    }
    // A task file of the given programs, as the controller holds it.
    std::string TaskFile(std::vector<std::pair<int, const char*>> programs)
    {
        const std::vector<TaskInfo> kept = m_app->m_TaskList;
        m_app->m_TaskList.clear();
        for (auto [id, name] : programs) {
            TaskInfo task;
            task.ProgID = id;
            task.ProgName = name;
            m_app->m_TaskList.push_back(task);
        }
        const CString path = m_tmp.File("Task.Info");
        EXPECT_EQ(m_app->SaveProg(path, 1), 1);
        m_app->m_TaskList = kept;
        return ReadFileBytes(path);
    }
};

TEST_F(UploadRebuild, AFailedTransferKeepsTheOpenProject)
{
    OpenDemo();
    struct Case {
        int result;
        UINT message;
    };
    const Case cases[] = {{10, 0},
                          {-1, 0},
                          {20, IDS_UPLOAD_NO_PROJECT},
                          {40, IDS_UPLOAD_NO_PROJECT},
                          {30, IDS_UPLOAD_FAILED},
                          {7, IDS_UPLOAD_FAILED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        m_boxes.Clear();
        m_boxes.Expect(IDYES);
        if (c.message)
            m_boxes.Expect(IDOK);
        Transfer(c.result, {File("PROJECT.KRProj", "x")});
        App().OnOnlineUpload();
        ASSERT_EQ(m_boxes.Count(), c.message ? 2u : 1u);
        EXPECT_NE(m_boxes.All()[0].text.find("“Demo”"), std::string::npos) << m_boxes.All()[0].text;
        if (c.message) {
            EXPECT_EQ(m_boxes.Last().stringId, c.message);
        }
        EXPECT_EQ(m_app->GetProjFileTitle(), CString("Demo"));
        EXPECT_EQ(Programs().GetDocuments().size(), 1u);
        EXPECT_TRUE(m_app->m_UploadData.Files.empty());
    }
    // Declining the save question starts nothing, as the question says.
    m_boxes.Clear();
    m_boxes.Expect(IDNO);
    App().upload = [](UploadData*) {
        ADD_FAILURE() << "the transfer ran";
        return -1;
    };
    App().OnOnlineUpload();
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_NE(m_boxes.Last().text.find("否：停止读取"), std::string::npos) << m_boxes.Last().text;
}

// Files from the controller that cannot be made a project: the project
// given up for them comes back, its work folder not left locked by the
// failed attempt.
TEST_F(UploadRebuild, AFailedRebuildOpensTheProjectItGaveUpAgain)
{
    OpenDemo();
    const CString workRoot = m_app->GetWorkRootPath();
    m_boxes.Expect(IDYES);
    m_boxes.Expect(IDOK);
    Transfer(0, {File("PROJECT.KRProj", "p"), File("../../x", "evil")});
    App().OnOnlineUpload();
    ASSERT_EQ(m_boxes.Count(), 2u) << m_boxes.Last().text;
    EXPECT_EQ(m_boxes.Last().stringId, IDS_UPLOAD_FAILED);
    EXPECT_EQ(m_app->GetProjFileTitle(), CString("Demo"));
    EXPECT_EQ(m_app->m_ProjectOpen, 1);
    EXPECT_EQ(m_app->GetWorkRootPath(), workRoot);
}

// A new project inside a work folder, the open project's or another's,
// would go with that folder: the upload refuses the place it was given
// once the controller's files are in hand, before the open project is given
// up, and says whose folder it is. Nothing is written there, and the open
// project stays open, its folder locked.
TEST_F(UploadRebuild, AnUploadIntoAWorkFolderIsRefusedBeforeTheOpenProjectIsGivenUp)
{
    OpenDemo();
    const CString workRoot = m_app->GetWorkRootPath();
    const CString archive = m_app->GetArchivePath();
    // "Q/~$p1" beside "Q/p1.qvdf2", "Q/~$p2" holding only its lock.
    const CString other = m_tmp.File("Q");
    ASSERT_TRUE(kr::CreateDirectories(other + "/~$p1/sub") && kr::CreateDirectories(other + "/~$p2"));
    WriteFileBytes(other + "/p1.qvdf2", "an archive");
    WriteFileBytes(kr::JoinPath(other + "/~$p2", CWorkFolderLock::kFileName), "4321\n");
    const auto others = Snapshot(other);
    struct Case {
        CString location;
        CString folder; // the work folder it lies in
        CString archive;
    } const cases[] = {
        {workRoot, workRoot, archive},
        {other + "/~$p1/sub", other + "/~$p1", other + "/p1.qvdf2"},
        {other + "/~$p2", other + "/~$p2", other + "/p2.qvdf2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.Std());
        m_boxes.Clear();
        m_boxes.Expect(IDYES);
        m_boxes.Expect(IDOK);
        App().upload = [&](UploadData* record) {
            record->ProjName = "Back";
            record->UploadFolder = c.location;
            record->Files = {File("PROJECT.KRProj", "p")};
            return 0;
        };
        App().OnOnlineUpload();
        ASSERT_EQ(m_boxes.Count(), 2u);
        EXPECT_EQ(m_boxes.Last().stringId, static_cast<UINT>(IDS_UPLOAD_IN_WORK_FOLDER));
        for (const CString& named : {kr::JoinPath(c.location, "Back.qvdf2"), c.folder, c.archive})
            EXPECT_NE(m_boxes.Last().text.find("“" + named.Std() + "”"), std::string::npos) << m_boxes.Last().text;
        EXPECT_EQ(m_app->GetProjFileTitle(), CString("Demo"));
        EXPECT_EQ(m_app->GetWorkRootPath(), workRoot);
        EXPECT_TRUE(CWorkFolderLock::IsInUse(workRoot));
        EXPECT_EQ(Programs().GetDocuments().size(), 1u);
        EXPECT_TRUE(m_app->m_UploadData.Files.empty());
        EXPECT_FALSE(kr::PathExists(kr::JoinPath(c.location, "Back.qvdf2")));
        EXPECT_FALSE(kr::PathExists(kr::JoinPath(c.location, "~$Back")));
        EXPECT_TRUE(Snapshot(other) == others);
    }
}

// Programs open without a project are given up for the files read, as a
// project's are: once the files are in hand each changed one is asked
// about, and Cancel keeps it, changed, with nothing of the files taken in.
TEST_F(UploadRebuild, ChangedProgramsOpenWithoutAProjectAreAskedAbout)
{
    CKRMXMainDoc* doc = NewProgram(2);
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(1);
    ASSERT_TRUE(m_app->GetProjFileTitle().IsEmpty());
    m_boxes.Expect(IDCANCEL);
    Transfer(0, {File("PROJECT.KRProj", "p")});
    App().OnOnlineUpload();
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().type & 0x0F, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_NE(m_boxes.Last().text.find("是否保存"), std::string::npos) << m_boxes.Last().text;
    ASSERT_EQ(Programs().GetDocuments().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(m_app->m_UploadData.Files.empty());
}

TEST_F(UploadRebuild, NamesFromTheControllerNeverLeaveTheUploadFolder)
{
    const CString outside = kr::JoinPath(m_tmp.Path(), "x");
    struct Case {
        const char* what;
        std::vector<UploadFileInfo> files;
        int result;
    };
    const Case cases[] = {
        {"a file name that climbs out", {File("PROJECT.KRProj", "p"), File("../../../x", "evil")}, -3},
        {"a file name with a separator", {File("PROJECT.KRProj", "p"), File("a/b", "evil")}, -3},
        {"a control byte", {File("PROJECT.KRProj", "p"), File("a\nb", "evil")}, -3},
        {"a program name that climbs out",
         {File("PROJECT.KRProj", "p"), File("Task.Info", TaskFile({{1, "../../x"}})), File("1.i", "code")},
         -2},
        {"a comment file whose count its size cannot hold",
         {File("PROJECT.KRProj", "p"), File("Task.Info", TaskFile({{1, "MAIN1"}})),
          File("1.lcmt", std::string("\xE8\x03\0\0\x01\0\0\0\x05MAIN1\xFF\xFF\xFF\x7F", 17))},
         -2},
    };
    // A damaged task file is named to the user as it is read.
    m_boxes.AllowUnscripted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m_app->CreateDirectoryUploadData(), 0);
        m_app->m_UploadData.Files = c.files;
        EXPECT_EQ(m_app->AnalysisUploadData(), c.result);
        EXPECT_FALSE(kr::PathExists(outside));
        EXPECT_TRUE(m_app->m_UploadData.Files.empty());
        EXPECT_TRUE(m_app->m_UploadPrograms.empty());
    }
}

TEST_F(UploadRebuild, TheUploadFolderIsPrivateAndEmptiedFirst)
{
    ASSERT_EQ(m_app->CreateDirectoryUploadData(), 0);
    const CString folder = kr::JoinPath(kr::GetUserDataFolder(), "UploadData");
    WriteFileBytes(kr::JoinPath(folder, "left.over"), "old");
    ASSERT_TRUE(kr::CreateDirectories(kr::JoinPath(folder, "PROJECT")));
    ASSERT_EQ(m_app->CreateDirectoryUploadData(), 0);
    EXPECT_TRUE(kr::ListDirectory(folder).empty());
    struct stat st { };
    ASSERT_EQ(::stat(kr::ToOsPath(folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(m_app->m_UploadData.ProjName, CString("PROJECT"));
}

} // namespace
} // namespace krtest::upload_rebuild_test
