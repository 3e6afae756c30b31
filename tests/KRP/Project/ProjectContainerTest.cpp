#include "Common.h"
#include "ContainerFixture.h"
#include "DamagedProgram.h"
#include "FileLimit.h"
#include "KRP/Project/ProjectResource.h"
#include "KRP/Project/WorkFolderFiles.h"
#include "RoleProcess.h"
#include "ScriptedDialogs.h"
#include "ScriptedMessageBox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <minizip/zip.h>

namespace project_container_test {

namespace {

using krtest::ContainerTest;
using krtest::ReadFileBytes;
using krtest::Snapshot;
using krtest::TestContainer;
using krtest::WriteFileBytes;

const char* const kParts[] = {"Demo.KRProj",      "Demo/PLC.dev",       "Demo/VariMem.aoc", "Demo/Task.Info",
                              "Demo/Modbus.prot", "Demo/Security.Auth", "Demo/cannet.prot", "Demo/DeviceMemory.dm"};

TEST_F(ContainerTest, SaveThenOpenGivesTheSameProjectBack)
{
    TestContainer saved(coupler);
    BuildProject(saved);
    auto before = Snapshot(saved.GetWorkProjectPath());
    saved.DeleteWorkFolder();
    EXPECT_FALSE(kr::PathExists(m_tmp.File("P/~$Demo")));

    TestContainer opened(coupler);
    ASSERT_EQ(1, opened.OnFileOpenProject(Archive()));
    EXPECT_EQ(0u, m_boxes.Count());
    EXPECT_EQ(m_tmp.File("P/~$Demo/~$Demo/Demo").Std(), opened.GetProjectDataPath().Std());
    EXPECT_EQ(1, opened.m_ProjectOpen);

    // The records, part by part.
    EXPECT_EQ(saved.m_TaskList, opened.m_TaskList);
    EXPECT_EQ(saved.m_PlcDev.Ethernet, opened.m_PlcDev.Ethernet);
    EXPECT_EQ(saved.m_PlcDev.LinkObj, opened.m_PlcDev.LinkObj);
    EXPECT_EQ(saved.m_PlcDev.RtuBasic, opened.m_PlcDev.RtuBasic);
    for (int i = 0; i < kNewAxes; ++i)
        EXPECT_EQ(saved.m_PlcDev.IO.NewAxis[i], opened.m_PlcDev.IO.NewAxis[i]);
    // The layouts derived on reading are checked by writing again (below).
    EXPECT_EQ(saved.m_Interrupts, opened.m_Interrupts);
    EXPECT_EQ(saved.m_SerialMap, opened.m_SerialMap);
    EXPECT_EQ(saved.m_EthernetMap, opened.m_EthernetMap);
    EXPECT_EQ(saved.m_CanNet, opened.m_CanNet);
    for (int i = 0; i < kDeviceMemoryBlocks; ++i)
        EXPECT_EQ(saved.m_DeviceMemory[i], opened.m_DeviceMemory[i]);
    EXPECT_EQ(saved.m_ProjFiles, opened.m_ProjFiles);
    EXPECT_EQ(saved.m_ProjType1, opened.m_ProjType1);
    EXPECT_EQ("ID-42", opened.m_SettingsBlock.ProjectIdentity);
    EXPECT_EQ("Demo", opened.m_SettingsBlock.ProjectName);
    EXPECT_EQ(krtest::kSecretDigest, opened.m_PasswordMap["Secret"]);

    // The programs: every one opened, the protected one closed again.
    ASSERT_EQ(4u, opened.docs.size());
    EXPECT_EQ((std::vector<std::string>{"0Main", "2" + CString::FromUtf8("子程序").Std(), "2Timed", "0Secret"}),
              opened.nodes);
    EXPECT_EQ((std::vector<std::string>{"Secret"}), opened.closed);
    EXPECT_EQ(2, opened.m_ConstantCycleCount);
    // Each program's code as opened is in the block map, and its sum is what
    // a change while the controller runs is checked against.
    EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0, 0x0F, 0, 0, 0}), opened.programs["Main"].Std());
    EXPECT_EQ(1u + 0x0F, opened.docs[0]->GetLadderCheckSum());
    EXPECT_EQ(CString::FromUtf8("第2段"), opened.docs[1]->GetContactMemZone(0)->GetInlineComment());
    EXPECT_EQ("P3", opened.docs[2]->GetContactMemZone(0)->GetKeyString());

    // The comments.
    EXPECT_EQ(CString::FromUtf8("启动按钮"), coupler->GetComment("X0", 1));
    EXPECT_EQ(CString::FromUtf8("速度设定"), coupler->GetComment("D100", 1));
    EXPECT_EQ(CString::FromUtf8("循环开始"), coupler->GetComment("P1", 0));

    // The windows and the backup.
    EXPECT_EQ("QVD Forge2  Demo", opened.caption);
    EXPECT_EQ((std::vector<std::string>{"Demo" + CString::FromUtf8(" 工程已打开。").Std()}), opened.output);
    EXPECT_EQ(opened.GetProjectDataPath().Std(), opened.variableFolder);
    EXPECT_EQ(1, opened.paneInits);
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(opened.GetProjectDataPath(), "backup/Demo/PLC.dev")));
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(opened.GetProjectDataPath(), "backup/Demo.KRProj")));

    // Every part and program file came through the archive, and writing the
    // opened project again gives the same parts.
    auto after = Snapshot(opened.GetWorkProjectPath());
    for (const char* name : {"Demo/Main.tld", "Demo/Secret.tld", "Demo/Timed.tld"})
        EXPECT_EQ(before[name], after[name]) << name;
    ASSERT_EQ(1, opened.SaveProjXmlFile());
    after = Snapshot(opened.GetWorkProjectPath());
    for (const char* name : kParts)
        EXPECT_EQ(before[name], after[name]) << name;
}

TEST_F(ContainerTest, RenamedArchiveKeepsItsInnerName)
{
    SaveArchive();
    ASSERT_TRUE(kr::MoveFileReplace(Archive(), Archive("Other")));
    TestContainer c(coupler);
    ASSERT_EQ(1, c.OnFileOpenProject(Archive("Other")));
    EXPECT_EQ("Other", c.m_ProjTitle);
    EXPECT_EQ("Demo", c.GetArchiveName());
    EXPECT_EQ(m_tmp.File("P/~$Other/~$Demo/Demo").Std(), c.GetProjectDataPath().Std());
    ASSERT_EQ(1, c.SaveProjXmlFile());
    CString unpacked = m_tmp.File("check"), name;
    CZipImplement zip;
    CString other = Archive("Other");
    ASSERT_EQ(1, zip.Zip_UnPackFiles(other, unpacked, name));
    EXPECT_EQ("Demo", name);
    EXPECT_TRUE(kr::IsFile(unpacked + "/~$Demo/Demo.KRProj"));
}

TEST_F(ContainerTest, PathsOfTheWorkFolder)
{
    TestContainer c(coupler);
    for (const char* location : {"/P", "/P/"}) {
        c.SetProjLocation(location);
        c.SetProjName("Demo");
        EXPECT_EQ("/P", c.GetProjLocation());
        EXPECT_EQ("/P/~$Demo", c.GetProjectDir());
        EXPECT_EQ("/P/~$Demo/~$Demo", c.GetWorkProjectPath());
        EXPECT_EQ("/P/~$Demo/~$Demo/Demo", c.GetProjectDataPath());
        EXPECT_EQ("/P/Demo.qvdf2", c.GetArchivePath());
        EXPECT_EQ("/P/~$Demo/~$Demo/Demo/DeviceMemory.dm", c.GetDeviceMemoryFilePath());
        EXPECT_EQ("/P/~$Demo/~$Demo/Demo/DeviceInitVal.iv", c.GetDeviceInitValFilePath());
    }
    c.SetConfigFilePath();
    EXPECT_EQ("/P/~$Demo/~$Demo/Demo/cannet.prot", c.m_ConfigFilePath);
    EXPECT_EQ("/P/~$Demo/~$Demo/Demo.KRProj", c.m_ProjectFilePath);
    EXPECT_EQ("/P/~$Demo/~$Demo/Demo/Download/Task.Info", c.m_DownloadTaskInfoPath);
    // Saving without a title writes nothing.
    TestContainer empty(coupler);
    EXPECT_EQ(1, empty.SaveProjXmlFile());
}

TEST_F(ContainerTest, OpenRefusalsChangeNothing)
{
    TestContainer c(coupler);
    BuildProject(c);
    // Other files under a project's extension: a text, and a part-like file
    // without the folder of its parts.
    WriteFileBytes(kr::JoinPath(m_location, "Notes.qvdf2"), "shopping list");
    WriteFileBytes(kr::JoinPath(m_location, "Notes.KRProj"), "shopping list");
    WriteFileBytes(kr::JoinPath(m_location, "Lonely.KRProj"), "<KRP></KRP>");
    kr::CreateDirectories(kr::JoinPath(m_location, "Notes"));
    auto folder = Snapshot(m_location);
    struct Case {
        CString path;
        UINT message;
    } const cases[] = {
        {kr::JoinPath(m_location, "Notes.qvdf2"), IDS_NOT_A_PROJECT},
        {kr::JoinPath(m_location, "Notes.KRProj"), IDS_NOT_A_PROJECT},
        {kr::JoinPath(m_location, "Lonely.KRProj"), IDS_NOT_A_PROJECT},
        {Archive(), IDS_PROJECT_IN_USE},                                    // the open project itself
        {kr::JoinPath(m_location, "Demo.zip"), IDS_PROJECT_IN_USE},         // folder and title decide
        {kr::JoinPath(m_location, "Other.QVDF2"), IDS_PROJECT_OPEN_FAILED}, // extension compared exactly
        {kr::JoinPath(m_location, "Other.krproj"), IDS_PROJECT_OPEN_FAILED},
        {m_tmp.File("missing.qvdf2"), IDS_PROJECT_OPEN_FAILED},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path.GetString());
        m_boxes.Expect(IDOK);
        EXPECT_EQ(0, c.OnFileOpenProject(k.path));
        EXPECT_EQ(k.message, m_boxes.Last().stringId);
        if (k.message == IDS_NOT_A_PROJECT) {
            EXPECT_NE(m_boxes.Last().text.find(k.path.ToUtf8()), std::string::npos) << m_boxes.Last().text;
        }
        EXPECT_EQ("Demo", c.m_ProjTitle);
        EXPECT_EQ(m_location, c.GetProjLocation());
    }
    EXPECT_EQ(folder, Snapshot(m_location));
    EXPECT_FALSE(kr::PathExists(m_tmp.File("~$missing")));
}

// An archive from anyone: entries leading out of the work folder. Nothing
// is written outside, the open project stays open.
TEST_F(ContainerTest, HostileArchiveIsRefusedBeforeTheOpenProjectChanges)
{
    TestContainer c(coupler);
    BuildProject(c);
    CString hostile = m_tmp.File("In/Evil.qvdf2");
    kr::CreateDirectories(m_tmp.File("In"));
    zipFile z = zipOpen64(kr::ToOsPath(hostile).c_str(), APPEND_STATUS_CREATE);
    for (const char* name : {"~$Evil/Evil.KRProj", "~$Evil/../../escaped.txt"}) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(z, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(z, "x", 1);
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
    auto before = Snapshot(m_tmp.Path());

    m_boxes.Expect(IDOK);
    EXPECT_EQ(0, c.OnFileOpenProject(hostile));
    EXPECT_EQ(IDS_PROJECT_OPEN_FAILED, m_boxes.Last().stringId);
    EXPECT_EQ(before, Snapshot(m_tmp.Path()));
    EXPECT_FALSE(kr::PathExists(m_tmp.File("escaped.txt")));
    EXPECT_EQ("Demo", c.m_ProjTitle);
    EXPECT_TRUE(c.m_DaoDatabase.IsOpen());
}

TEST_F(ContainerTest, ProgramNamesCannotLeadOutOfTheDataFolder)
{
    {
        TestContainer saved(coupler);
        BuildProject(saved);
        saved.m_TaskList.push_back(krtest::Task(5, "../../../Outside", 0));
        ASSERT_EQ(1, saved.SaveProjXmlFile());
        saved.DeleteWorkFolder();
    }
    krtest::WriteProgram(coupler, m_tmp.File("Outside.tld"), 9, "");
    TestContainer c(coupler);
    m_boxes.Expect(IDOK);
    EXPECT_EQ(0, c.OnFileOpenProject(Archive()));
    EXPECT_EQ(IDS_PROJECT_OPEN_FAILED, m_boxes.Last().stringId);
    for (const std::string& path : c.opened)
        EXPECT_EQ(std::string::npos, path.find("Outside")) << path;
    EXPECT_EQ(0, c.m_ProjectOpen);
    // The folder of the failed open is gone.
    EXPECT_FALSE(kr::PathExists(m_tmp.File("P/~$Demo")));
}

TEST_F(ContainerTest, AFailedSaveLeavesTheArchiveAndTheWorkFolder)
{
    TestContainer c(coupler);
    BuildProject(c);
    // A file that does not compress makes the archive larger than the limit
    // below, while every part stays within it.
    std::string noise(300000, '\0');
    unsigned x = 1;
    for (char& ch : noise)
        ch = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    WriteFileBytes(kr::JoinPath(c.GetProjectDataPath(), "noise.bin"), noise);
    ASSERT_EQ(1, c.SaveProjXmlFile());
    c.m_PlcDev.Ethernet.IpAddr = "10.0.0.1";
    std::string archive = ReadFileBytes(Archive());
    auto work = Snapshot(c.GetWorkRootPath());

    // The archive cannot be written whole.
    int result = krtest::RunWithFileSizeLimit(200000, [&] {
        krtest::ScriptedMessageBox boxes;
        boxes.AllowUnscripted();
        int saved = c.SaveProjXmlFile();
        return saved == 0 && boxes.Count() == 1 && boxes.Last().stringId == IDS_PROJECT_SAVE_FAILED ? 7 : 1;
    });
    EXPECT_EQ(7, result);
    EXPECT_EQ(archive, ReadFileBytes(Archive()));
    // The work folder holds the parts as they are now, consistent with their
    // integrity record; nothing else in it changed.
    auto now = Snapshot(c.GetWorkRootPath());
    for (const char* changed : {"~$Demo/Demo/PLC.dev", "~$Demo/Demo/Security.Auth"}) {
        EXPECT_NE(work[changed], now[changed]);
        work.erase(changed);
        now.erase(changed);
    }
    EXPECT_TRUE(work == now);
    CString data = c.GetProjectDataPath();
    EXPECT_EQ(c.CalcAuthString(data + ".KRProj", data), c.GetAuthString(data + "/Security.Auth"));
    EXPECT_EQ(2u, kr::ListDirectory(m_location).size()) << "nothing left beside the archive";

    // A part that cannot be written fails the save: its place is taken.
    CString taskInfo = kr::JoinPath(c.GetProjectDataPath(), "Task.Info");
    std::string plcDev = ReadFileBytes(kr::JoinPath(c.GetProjectDataPath(), "PLC.dev"));
    kr::RemoveFile(taskInfo);
    kr::CreateDirectories(taskInfo);
    m_boxes.Expect(IDOK);
    EXPECT_EQ(0, c.SaveProjXmlFile());
    EXPECT_EQ(IDS_PROJECT_SAVE_FAILED, m_boxes.Last().stringId);
    EXPECT_EQ(plcDev, ReadFileBytes(kr::JoinPath(c.GetProjectDataPath(), "PLC.dev")));
    EXPECT_EQ(archive, ReadFileBytes(Archive()));
}

TEST_F(ContainerTest, WorkFolderOfALiveInstanceIsNeverTouched)
{
    SaveArchive();
    CString workRoot = m_tmp.File("P/~$Demo");
    kr::CreateDirectories(workRoot);
    WriteFileBytes(workRoot + "/unsaved.txt", "work");
    {
        // Another instance holds it.
        CWorkFolderLock other;
        ASSERT_TRUE(other.Acquire(workRoot));
        TestContainer c(coupler);
        m_boxes.Expect(IDOK);
        EXPECT_EQ(0, c.OnFileOpenProject(Archive()));
        EXPECT_EQ(IDS_PROJECT_IN_USE, m_boxes.Last().stringId);
    }
    // A leftover of a crash: kept unless the user lets it go, and kept as it
    // was: a lock file the open made goes, one that was there keeps its
    // bytes. Nothing else in it changed either.
    TestContainer c(coupler);
    const CString lockFile = kr::JoinPath(workRoot, CWorkFolderLock::kFileName);
    WriteFileBytes(lockFile, "4321\n");
    const auto left = Snapshot(workRoot);
    m_boxes.Expect(IDNO);
    EXPECT_EQ(0, c.OnFileOpenProject(Archive()));
    EXPECT_NE(std::string::npos, m_boxes.Last().text.find("~$Demo"));
    EXPECT_TRUE(Snapshot(workRoot) == left) << "the kept folder changed";
    EXPECT_FALSE(CWorkFolderLock::IsInUse(workRoot));
    ASSERT_TRUE(kr::RemoveFile(lockFile));
    m_boxes.Expect(IDNO);
    EXPECT_EQ(0, c.OnFileOpenProject(Archive()));
    EXPECT_EQ("work", ReadFileBytes(workRoot + "/unsaved.txt"));
    EXPECT_FALSE(kr::PathExists(lockFile)) << "the kept folder got a lock file";
    m_boxes.Expect(IDYES);
    EXPECT_EQ(1, c.OnFileOpenProject(Archive()));
    EXPECT_FALSE(kr::PathExists(workRoot + "/unsaved.txt"));
    EXPECT_TRUE(CWorkFolderLock::IsInUse(workRoot));
}

TEST_F(ContainerTest, OpeningAnotherProjectDeletesThePreviousWorkFolderAtTheEnd)
{
    SaveArchive("Second");
    TestContainer c(coupler);
    BuildProject(c);
    ASSERT_TRUE(kr::PathExists(m_tmp.File("P/~$Demo")));
    ASSERT_EQ(1, c.OnFileOpenProject(Archive("Second")));
    EXPECT_FALSE(kr::PathExists(m_tmp.File("P/~$Demo")));
    EXPECT_TRUE(CWorkFolderLock::IsInUse(m_tmp.File("P/~$Second")));
    // A cancelled reset keeps the open project where it was.
    struct Refusing : TestContainer {
        using TestContainer::TestContainer;
        int ProjDataInit() override { return 0; }
    } refusing(coupler);
    refusing.SetProjLocation("/elsewhere");
    refusing.SetProjName("Kept");
    c.DeleteWorkFolder();
    EXPECT_EQ(0, refusing.OnFileOpenProject(Archive("Second")));
    EXPECT_EQ("/elsewhere", refusing.GetProjLocation());
    EXPECT_EQ("Kept", refusing.m_ProjTitle);
    EXPECT_FALSE(kr::PathExists(m_tmp.File("P/~$Second")));
}

// Changes one part inside the archive.
void ChangePart(const CString& archive, const char* part, const char* bytes)
{
    krtest::TempDir tmp;
    CZipImplement zip;
    CString a = archive, dest = tmp.File("x"), name;
    ASSERT_EQ(1, zip.Zip_UnPackFiles(a, dest, name));
    CString file = dest + "/~$" + name + "/" + name + "/" + part;
    WriteFileBytes(file, ReadFileBytes(file) + bytes);
    CString folder = dest + "/~$" + name;
    ASSERT_EQ(1, zip.Zip_PackFiles(folder, a));
}

TEST_F(ContainerTest, IntegrityModelAndCommentFileAtOpen)
{
    SaveArchive();
    std::string original = ReadFileBytes(Archive());
    // "Task.Info" is covered by the integrity record, "Modbus.prot" is not.
    ChangePart(Archive(), "Task.Info", "x");
    {
        TestContainer c(coupler);
        m_boxes.Expect(IDOK);
        m_boxes.Expect(IDOK);
        EXPECT_EQ(0, c.OnFileOpenProject(Archive()));
        ASSERT_EQ(2u, m_boxes.Count());
        EXPECT_EQ(IDS_PROJECT_DIGEST_DIFFERS, m_boxes.All()[0].stringId);
        EXPECT_EQ(IDS_PROJECT_OPEN_FAILED, m_boxes.All()[1].stringId);
        EXPECT_EQ("", c.m_ProjTitle);
        EXPECT_FALSE(kr::PathExists(m_tmp.File("P/~$Demo")));
    }
    m_boxes.Clear();
    WriteFileBytes(Archive(), original);
    ChangePart(Archive(), "Modbus.prot", "");
    {
        TestContainer c(coupler);
        c.knownModel = false;
        m_boxes.Expect(IDOK);
        m_boxes.Expect(IDOK);
        EXPECT_EQ(0, c.OnFileOpenProject(Archive()));
        EXPECT_EQ(IDS_MODEL_UNKNOWN, m_boxes.All()[0].stringId);
    }
    // Without a comment file the data folder's own stale ones go and a new
    // one is made; files beside the data folder are not the project's.
    WriteFileBytes(m_tmp.File("P/~$Demo/~$Demo/Demo.tdb"), "beside");
    {
        krtest::TempDir tmp;
        CZipImplement zip;
        CString a = Archive(), dest = tmp.File("x"), name;
        ASSERT_EQ(1, zip.Zip_UnPackFiles(a, dest, name));
        CString data = dest + "/~$Demo/Demo/";
        kr::RemoveFile(data + "LdrCmt.tdb");
        kr::RemoveFile(data + "LdrDb.~tmp");
        WriteFileBytes(data + "stale.tdb", "stale");
        WriteFileBytes(dest + "/~$Demo/Demo.tdb", "beside");
        CString folder = dest + "/~$Demo";
        ASSERT_EQ(1, zip.Zip_PackFiles(folder, a));
    }
    kr::RemoveFile(m_tmp.File("P/~$Demo/~$Demo/Demo.tdb"));
    DeleteExistProject(m_tmp.File("P/~$Demo"));
    TestContainer c(coupler);
    ASSERT_EQ(1, c.OnFileOpenProject(Archive()));
    EXPECT_EQ(1, c.m_NewCommentDb);
    EXPECT_FALSE(kr::PathExists(kr::JoinPath(c.GetProjectDataPath(), "stale.tdb")));
    EXPECT_EQ("beside", ReadFileBytes(kr::JoinPath(c.GetWorkProjectPath(), "Demo.tdb")));
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(c.GetProjectDataPath(), "LdrCmt.tdb")));
    EXPECT_EQ("", coupler->GetComment("X0", 1));
}

TEST_F(ContainerTest, LooseProjectBecomesAnArchive)
{
    {
        TestContainer saved(coupler);
        BuildProject(saved);
        // The loose form: the project file and its data folder side by side.
        CString loose = m_tmp.File("L");
        kr::CreateDirectories(loose + "/Demo");
        CProjectContainer::CopyFolder(saved.GetProjectDataPath(), loose + "/Demo");
        kr::CopyFileTo(saved.GetProjectDataPath() + ".KRProj", loose + "/Demo.KRProj");
        saved.DeleteWorkFolder();
    }
    TestContainer c(coupler);
    c.m_UploadedProject = 1;
    ASSERT_EQ(1, c.OnFileOpenProject(m_tmp.File("L/Demo.KRProj")));
    EXPECT_TRUE(kr::IsFile(m_tmp.File("L/Demo.qvdf2")));
    EXPECT_EQ(m_tmp.File("L/~$Demo/~$Demo/Demo").Std(), c.GetProjectDataPath().Std());
    EXPECT_EQ(4u, c.docs.size());
    // An uploaded project's loose files go once the archive holds them.
    EXPECT_FALSE(kr::PathExists(m_tmp.File("L/Demo.KRProj")));
    EXPECT_EQ(0, c.m_UploadedProject);
    c.DeleteWorkFolder();

    // With the archive there, the user is asked first.
    kr::CreateDirectories(m_tmp.File("L/Demo"));
    WriteFileBytes(m_tmp.File("L/Demo.KRProj"), "<KRP></KRP>");
    std::string archive = ReadFileBytes(m_tmp.File("L/Demo.qvdf2"));
    TestContainer d(coupler);
    m_boxes.Expect(IDCANCEL);
    EXPECT_EQ(0, d.OnFileOpenProject(m_tmp.File("L/Demo.KRProj")));
    EXPECT_NE(std::string::npos, m_boxes.Last().text.find("Demo.qvdf2"));
    EXPECT_EQ(archive, ReadFileBytes(m_tmp.File("L/Demo.qvdf2")));
}

// An uploaded project goes where the user chose, but never into a work
// folder, the open project's or another's: it would go with that folder.
// The loose project is left where the upload rebuilt it, and nothing is
// made inside the folder.
TEST_F(ContainerTest, AnUploadedProjectIsNotOpenedInsideAWorkFolder)
{
    SaveArchive();
    const CString loose = m_tmp.File("Upload/Demo.KRProj");
    {
        TestContainer saved(coupler);
        ASSERT_EQ(1, saved.OnFileOpenProject(Archive()));
        ASSERT_EQ(TRUE, CProjectContainer::CopyFolder(saved.GetProjectDataPath(), m_tmp.File("Upload/Demo")));
        ASSERT_TRUE(kr::CopyFileTo(saved.GetProjectDataPath() + ".KRProj", loose));
        saved.DeleteWorkFolder();
    }
    // "Q/~$p1" beside "Q/p1.qvdf2", "Q/~$p2" holding only its lock.
    const CString other = m_tmp.File("Q");
    ASSERT_TRUE(kr::CreateDirectories(other + "/~$p1/sub") && kr::CreateDirectories(other + "/~$p2"));
    WriteFileBytes(other + "/p1.qvdf2", "an archive");
    WriteFileBytes(kr::JoinPath(other + "/~$p2", CWorkFolderLock::kFileName), "4321\n");
    const auto before = Snapshot(other);
    const auto upload = Snapshot(m_tmp.File("Upload"));
    struct Case {
        CString location;
        CString folder; // the work folder named
    } const cases[] = {
        {other + "/~$p1", other + "/~$p1"},
        {other + "/~$p1/sub", other + "/~$p1"},
        {other + "/~$p2", other + "/~$p2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.Std());
        m_boxes.Clear();
        m_boxes.Expect(IDOK);
        TestContainer project(coupler);
        EXPECT_EQ(0, project.OpenUploadedProject(loose, c.location));
        ASSERT_EQ(1u, m_boxes.Count());
        EXPECT_EQ(IDS_PROJECT_IN_WORK_FOLDER, m_boxes.Last().stringId);
        EXPECT_NE(std::string::npos, m_boxes.Last().text.find("“" + c.folder.Std() + "”")) << m_boxes.Last().text;
        EXPECT_EQ(0, project.m_ProjectOpen);
        EXPECT_EQ(0, project.m_UploadedProject);
        EXPECT_TRUE(Snapshot(other) == before);
        EXPECT_TRUE(Snapshot(m_tmp.File("Upload")) == upload);
    }

    // Folders that only look like one take the project: "~$" names no
    // project, though it holds a lock file, and "zzp1" is not the folder of
    // the archive "p1.qvdf2" beside it.
    const auto looseFiles = krtest::Snapshot(m_tmp.File("Upload"));
    for (const CString& location : {other + "/~$", other + "/zzp1"}) {
        SCOPED_TRACE(location.Std());
        ASSERT_TRUE(kr::CreateDirectories(location));
        WriteFileBytes(kr::JoinPath(other + "/~$", CWorkFolderLock::kFileName), "4321\n");
        for (const auto& [file, bytes] : looseFiles) {
            const CString path = m_tmp.File(("Upload/" + file).c_str());
            ASSERT_TRUE(kr::CreateDirectories(path.Left(path.ReverseFind('/'))));
            WriteFileBytes(path, bytes);
        }
        m_boxes.Clear();
        TestContainer project(coupler);
        EXPECT_EQ(1, project.OpenUploadedProject(loose, location));
        EXPECT_EQ(0u, m_boxes.Count());
        EXPECT_TRUE(kr::IsFile(kr::JoinPath(location, "Demo.qvdf2")));
        project.DeleteWorkFolder();
    }
}

TEST_F(ContainerTest, NotFirstInstanceMarksTheCaption)
{
    SaveArchive();
    TestContainer c(coupler);
    c.firstInstance = 0;
    m_boxes.Expect(IDOK);
    ASSERT_EQ(1, c.OnFileOpenProject(Archive()));
    EXPECT_EQ(IDS_OTHER_INSTANCE, m_boxes.Last().stringId);
    EXPECT_EQ("[#] QVD Forge2  Demo", c.caption);
}

TEST_F(ContainerTest, SettingsCheckAndVersionCompatibility)
{
    TestContainer c(coupler);
    EXPECT_EQ(0, c.CheckProjectSettings());
    c.m_TaskList = {krtest::Task(1, "Ev", 3)};
    c.m_TaskList[0].InterNum = 16; // equal to HInputNum
    m_boxes.Expect(IDOK);
    EXPECT_EQ(-1, c.CheckProjectSettings());
    c.m_TaskList[0].InterNum = 15;
    struct {
        int AxisParam::*enabled;
        int AxisParam::*device;
        int result;
    } const inputs[] = {
        {&AxisParam::DogSignStartOrForbid, &AxisParam::DogSignSoftComponentsNum, -2},
        {&AxisParam::StopSignalStartOrForbid, &AxisParam::StopSignalSoftComponentsNum, -3},
        {&AxisParam::IntFixedLengthStartOrForbid, &AxisParam::IntFixedLengthSoftComponentsNum, -4},
        {&AxisParam::PgSignStartOrForbid, &AxisParam::PgSignSoftComponentsNum, -5},
    };
    for (const auto& s : inputs) {
        AxisParam& axis = c.m_PlcDev.IO.NewAxis[1];
        axis = AxisParam();
        axis.*s.enabled = 1;
        axis.*s.device = 16;
        m_boxes.Expect(IDOK);
        EXPECT_EQ(s.result, c.CheckProjectSettings());
        EXPECT_NE(std::string::npos, m_boxes.Last().text.find("轴2"));
        axis.*s.enabled = 0; // disabled signals are not checked
        EXPECT_EQ(0, c.CheckProjectSettings());
    }
    // Axes beyond the model's are not examined.
    c.m_PlcDev.IO.NewAxis[5].StopSignalStartOrForbid = 1;
    c.m_PlcDev.IO.NewAxis[5].StopSignalSoftComponentsNum = 99;
    EXPECT_EQ(0, c.CheckProjectSettings());

    c.m_ProjFileVer = 1001;
    c.m_TaskList = {krtest::Task(1, "Cyc", 2)};
    c.m_PlcDev.RtuBasic.CommType = 0;
    m_boxes.Expect(IDOK);
    EXPECT_EQ(0, c.VerCompatibility());
    EXPECT_NE(std::string::npos, m_boxes.Last().text.find("恒定周期"));
    EXPECT_EQ(1, c.m_PlcDev.RtuBasic.CommType);
    EXPECT_EQ(1002, c.m_ProjFileVer);
    EXPECT_EQ(2, c.m_PlcDevVer);
}

// The container with its own folder picker, which asks the dialog service.
class ServicePickingContainer : public TestContainer {
public:
    using TestContainer::TestContainer;
    CString PickFolder(const CString& title, const CString& start) override
    {
        return CProjectContainer::PickFolder(title, start);
    }
};

TEST_F(ContainerTest, FolderPickerGoesThroughTheDialogService)
{
    ServicePickingContainer c(coupler);
    krtest::ScriptedDialogs dialogs;
    dialogs.Answer(CString::FromUtf8("/工程/甲"));
    EXPECT_EQ(c.PickFolder("Title", "/start"), CString::FromUtf8("/工程/甲"));
    EXPECT_TRUE(c.PickFolder("Again", "/start").IsEmpty()) << "an unscripted picker is cancelled";
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].picker, "folder");
    EXPECT_EQ(dialogs.asked[0].title, "Title");
    EXPECT_EQ(dialogs.asked[0].start, "/start");
}

TEST_F(ContainerTest, ProjectFolderIsKeptForTheProcess)
{
    TestContainer c(coupler);
    char cwd[4096];
    ASSERT_NE(nullptr, ::getcwd(cwd, sizeof cwd));
    EXPECT_EQ(std::string(cwd) + "/ProjectData", c.BrowseProjectFolder().Std());
    EXPECT_EQ(std::string(cwd) + "/ProjectData", c.pickStart);
    EXPECT_EQ(CString::FromUtf8("选择工程文件夹").Std(), c.pickTitle);
    c.picked = "/chosen";
    EXPECT_EQ("/chosen", c.BrowseProjectFolder());
    TestContainer other(coupler);
    EXPECT_EQ("/chosen", other.BrowseProjectFolder());
    c.SetProjectId("ID-7");
    c.SetProjType2(3);
    EXPECT_EQ("ID-7", c.m_SettingsBlock.ProjectIdentity);
    EXPECT_EQ(3, c.m_ProjType2);
}

TEST(ContainerFolders, MakeCopyDelete)
{
    krtest::TempDir tmp;
    EXPECT_EQ(1, CProjectContainer::MakeFolderPath(tmp.File("A/B/C")));
    EXPECT_TRUE(kr::IsDirectory(tmp.File("A/B/C")));
    WriteFileBytes(tmp.File("A/a.txt"), "a");
    WriteFileBytes(tmp.File("A/LdrDb.~tmp"), "working copy");
    WriteFileBytes(tmp.File("A/LdrDb.ldb"), "lock");
    EXPECT_EQ(TRUE, CProjectContainer::CopyFolder(tmp.File("A"), tmp.File("Copy")));
    EXPECT_EQ((std::map<std::string, std::string>{{"a.txt", "a"}}), Snapshot(tmp.File("Copy")));
    EXPECT_EQ(FALSE, CProjectContainer::CopyFolder(tmp.File("A/B"), tmp.File("Copy2")));
    EXPECT_EQ(FALSE, CProjectContainer::CopyFolder(tmp.File("missing"), tmp.File("Copy3")));
    CString a = tmp.File("A");
    EXPECT_EQ(1, CProjectContainer::DeleteDir(a));
    EXPECT_FALSE(kr::PathExists(a));
}

// Only regular files are copied: a link is neither followed nor copied, a
// pipe is not read (it would be read for ever), and either fails the copy
// however many files were copied after it.
TEST(ContainerFolders, CopyRefusesLinksPipesAndDevices)
{
    krtest::TempDir tmp;
    WriteFileBytes(tmp.File("secret"), "outside the project");
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
    } const cases[] = {
        {"link to a file", [&](const std::string& p) { return ::symlink(tmp.Utf8("secret").c_str(), p.c_str()) == 0; }},
        {"dangling link", [](const std::string& p) { return ::symlink("/nonexistent", p.c_str()) == 0; }},
        {"pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"link to a device", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString from = tmp.File("From"), to = tmp.File("To");
        DeleteExistProject(from);
        DeleteExistProject(to);
        kr::CreateDirectories(from);
        WriteFileBytes(from + "/a.txt", "a");
        WriteFileBytes(from + "/z.txt", "z");
        ASSERT_TRUE(c.make(kr::ToOsPath(from + "/odd")));
        // A read that never ends ends the test program at the alarm.
        ::alarm(20);
        const BOOL copied = CProjectContainer::CopyFolder(from, to);
        ::alarm(0);
        EXPECT_EQ(FALSE, copied);
        EXPECT_FALSE(kr::PathExists(to + "/odd"));
        EXPECT_EQ("z", ReadFileBytes(to + "/z.txt"));
    }
}

// Copying a folder again (the backup an open makes) leaves a copy that holds
// its file's bytes already as it is, so that the archive's data for it still
// serves, and replaces one that differs, even at the same size.
TEST(ContainerFolders, CopyingAgainLeavesWhatIsTheSameAndReplacesWhatDiffers)
{
    krtest::TempDir tmp;
    CString from = tmp.File("From"), to = tmp.File("To");
    kr::CreateDirectories(from);
    WriteFileBytes(from + "/same.prg", "program one");
    WriteFileBytes(from + "/changed.prg", "program two");
    ASSERT_EQ(TRUE, CProjectContainer::CopyFolder(from, to));
    const kr::FileStamp same = kr::StampOf(to + "/same.prg");
    WriteFileBytes(from + "/changed.prg", "program 2!!");
    ASSERT_EQ(TRUE, CProjectContainer::CopyFolder(from, to));
    EXPECT_EQ(kr::StampOf(to + "/same.prg"), same);
    EXPECT_EQ("program 2!!", ReadFileBytes(to + "/changed.prg"));
}

} // namespace

namespace {

// Edits the data folder of a project inside its archive.
void EditArchive(const CString& archive, const std::function<void(const CString& data)>& edit)
{
    krtest::TempDir tmp;
    CZipImplement zip;
    CString a = archive, dest = tmp.File("x"), name;
    ASSERT_EQ(1, zip.Zip_UnPackFiles(a, dest, name));
    edit(dest + "/~$" + name + "/" + name);
    CString folder = dest + "/~$" + name;
    ASSERT_EQ(1, zip.Zip_PackFiles(folder, a));
}

// A work folder goes unasked only when it holds nothing the archive lacks
// and nothing someone else put there, read off the folder and the archive:
// every file the archive holds with the same bytes, every file of the
// archive still there. The program's own files that the archive lacks are
// named as not saved, anyone else's as not the program's; kept, either
// keeps the whole folder. Ended from outside, with nobody to ask, such a
// folder stays.
enum class Holds {
    Nothing, // nothing the archive lacks
    Unsaved, // a file of the program's own that the archive lacks
    Foreign, // a file the program did not put there
};

TEST_F(ContainerTest, AWorkFolderGoesUnaskedOnlyWhenTheArchiveHoldsWhatItHolds)
{
    SaveArchive();
    EditArchive(Archive(), [](const CString& data) {
        WriteFileBytes(data + "/Legacy.cfg", "stored earlier");
        ASSERT_TRUE(kr::CreateDirectories(data + "/Download"));
        WriteFileBytes(data + "/Download/Task.Info", "the last download's package");
    });
    const CString root = m_tmp.File("P/~$Demo");
    const std::string mainProgram = [&] {
        TestContainer project(coupler);
        EXPECT_EQ(1, project.OnFileOpenProject(Archive()));
        std::string bytes = ReadFileBytes(kr::JoinPath(project.GetProjectDataPath(), "Main.tld"));
        project.DeleteWorkFolder();
        return bytes;
    }();
    struct Case {
        const char* file;  // below the work root
        std::string bytes; // empty: the file is deleted
        Holds holds;
    } const cases[] = {
        {"~$Demo/Demo/Legacy.cfg", "stored earlier", Holds::Nothing},
        {"~$Demo/Demo/Main.tld", mainProgram, Holds::Nothing},
        {"~$Demo/Demo/Download/Task.Info", "a download's package", Holds::Nothing},
        {"~$Demo/Demo/Download/Task.Info", "", Holds::Nothing},
        {"~$Demo/Demo/Download/Main/Main.bin", "a download's package", Holds::Nothing},
        {"~$Demo/Demo/backup/Demo/Copy.tld", mainProgram, Holds::Nothing},
        {"~$Demo/Demo/Legacy.cfg", "changed since", Holds::Foreign},
        {"~$Demo/Demo/Main.tld", "a program of the project, changed", Holds::Unsaved},
        {"~$Demo/Demo/Main.tld", "", Holds::Unsaved},
        {"~$Demo/Demo/Var1.vri", "a new variable table", Holds::Unsaved},
        {"~$Demo/Demo/LdrMon.MON", "monitor entries", Holds::Unsaved},
        {"~$Demo/Demo/ILIST/Main.il", "LD X0", Holds::Unsaved},
        {"~$Demo/Demo/PLC.dev.bak", "left by a write", Holds::Unsaved},
        {"~$Demo/Demo/.Task.Info.x1Y2z3", "a write's temporary", Holds::Unsaved},
        {"~$Demo/Demo/backup/Demo/Main.tld", "a backup copy of no file of the archive", Holds::Unsaved},
        {"~$Demo/Demo/LdrDb.~tmp-journal", "the comment engine's", Holds::Unsaved},
        {".save1a2b3c/PLC.dev", "a save's stage", Holds::Unsaved},
        {".kept1a2b3c/Demo/Main.tld", "a Save As's copy", Holds::Unsaved},
        {"~$Demo/Demo/Main - copy.tld", "no program of the project", Holds::Foreign},
        // The archive's bytes count as held only in the backup folder of the
        // project's data folder, and only the project's download package is
        // the program's own to drop.
        {"~$Demo/Demo/mine/Main.tld", mainProgram, Holds::Foreign},
        {"~$Demo/Demo/backup", mainProgram, Holds::Foreign},
        {"~$Demo/Other/backup/Demo/Main.tld", mainProgram, Holds::Foreign},
        {"~$Demo/Demo/mine/Download/Task.Info", "someone's", Holds::Foreign},
        {"~$Demo/Other/Download/Task.Info", "someone's", Holds::Foreign},
        {"~$Demo/Demo/Download", "a file, no package", Holds::Foreign},
        {"Download/Task.Info", "someone's", Holds::Foreign},
        {"~$Demo/Demo.qvdf2", "an archive", Holds::Foreign},
        {"notes.txt", "someone's", Holds::Foreign},
        {"~$Demo/~$Demo/.KRP.lock", "a work folder inside", Holds::Foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.bytes.substr(0, 20));
        const CString path = kr::JoinPath(root, c.file);
        const auto plant = [&](TestContainer& project) {
            ASSERT_EQ(1, project.OnFileOpenProject(Archive()));
            if (c.bytes.empty()) {
                ASSERT_TRUE(kr::RemoveFile(path));
            } else {
                if (kr::IsDirectory(path)) {
                    ASSERT_TRUE(DeleteFolder(path));
                }
                ASSERT_TRUE(kr::CreateDirectories(path.Left(path.ReverseFind('/'))));
                WriteFileBytes(path, c.bytes);
            }
        };
        // Ended from outside, nobody is asked and the folder stays as it is.
        m_boxes.Clear();
        {
            TestContainer project(coupler);
            plant(project);
            const auto before = Snapshot(root);
            project.LeaveWorkFolderUnsaved();
            EXPECT_EQ(0u, m_boxes.Count());
            EXPECT_FALSE(project.m_DaoDatabase.IsOpen());
            EXPECT_EQ(kr::PathExists(root), c.holds != Holds::Nothing);
            if (c.holds != Holds::Nothing) {
                EXPECT_TRUE(before == Snapshot(root));
                EXPECT_FALSE(CWorkFolderLock::IsInUse(root));
                ASSERT_TRUE(DeleteFolder(root));
            }
        }
        // Closed, what is kept is named first.
        TestContainer project(coupler);
        plant(project);
        if (c.holds != Holds::Nothing)
            m_boxes.Expect(IDNO);
        project.DeleteWorkFolder();
        ASSERT_EQ(m_boxes.Count(), c.holds == Holds::Nothing ? 0u : 1u);
        if (c.holds == Holds::Nothing) {
            EXPECT_FALSE(kr::PathExists(root));
            continue;
        }
        EXPECT_EQ(c.holds == Holds::Unsaved ? IDS_WORK_FOLDER_UNSAVED : IDS_WORK_FOLDER_FOREIGN_FILES,
                  m_boxes.Last().stringId);
        const std::string named = c.bytes.empty() ? std::string(c.file) + "（已删除）" : std::string(c.file);
        EXPECT_NE(std::string::npos, m_boxes.Last().text.find(std::string("\n") + named + "\n")) << m_boxes.Last().text;
        if (!c.bytes.empty()) {
            EXPECT_EQ(c.bytes, ReadFileBytes(path));
        }
        EXPECT_TRUE(kr::IsFile(kr::JoinPath(root, "~$Demo/Demo/PLC.dev"))) << "the folder was kept whole";
        EXPECT_FALSE(CWorkFolderLock::IsInUse(root));
        ASSERT_TRUE(DeleteFolder(root));
    }

    // Answered Yes, the folder goes with both kinds of files, each named
    // under its own heading.
    TestContainer project(coupler);
    ASSERT_EQ(1, project.OnFileOpenProject(Archive()));
    WriteFileBytes(root + "/notes.txt", "someone's");
    WriteFileBytes(root + "/~$Demo/Demo/Main.tld", "changed");
    m_boxes.Clear();
    m_boxes.Expect(IDYES);
    project.DeleteWorkFolder();
    ASSERT_EQ(1u, m_boxes.Count());
    EXPECT_EQ(IDS_WORK_FOLDER_UNSAVED, m_boxes.Last().stringId);
    const std::string text = m_boxes.Last().text;
    EXPECT_LT(text.find("\n~$Demo/Demo/Main.tld\n"), text.find("\nnotes.txt"));
    EXPECT_NE(std::string::npos, text.find("不是本程序放入的文件")) << text;
    EXPECT_FALSE(kr::PathExists(root));

    // What the user gave up goes unasked; someone else's file is still named.
    TestContainer givenUp(coupler);
    ASSERT_EQ(1, givenUp.OnFileOpenProject(Archive()));
    WriteFileBytes(root + "/~$Demo/Demo/Main.tld", "changed");
    {
        CProjectContainer::CUnsavedGivenUp scope(givenUp, true);
        givenUp.DeleteWorkFolder();
    }
    EXPECT_EQ(1u, m_boxes.Count());
    EXPECT_FALSE(kr::PathExists(root));
    TestContainer givenUpToo(coupler);
    ASSERT_EQ(1, givenUpToo.OnFileOpenProject(Archive()));
    WriteFileBytes(root + "/~$Demo/Demo/Main.tld", "changed");
    WriteFileBytes(root + "/notes.txt", "someone's");
    m_boxes.Expect(IDNO);
    {
        CProjectContainer::CUnsavedGivenUp scope(givenUpToo, true);
        givenUpToo.DeleteWorkFolder();
    }
    ASSERT_EQ(2u, m_boxes.Count());
    EXPECT_EQ(IDS_WORK_FOLDER_FOREIGN_FILES, m_boxes.Last().stringId);
    EXPECT_EQ(std::string::npos, m_boxes.Last().text.find("Main.tld"));
    EXPECT_TRUE(kr::PathExists(root));
}

// The comment database's working copy is the comments as they stand: one
// the open unpacked holds nothing the archive lacks, also where the archive
// holds only the packed comment file (a loose project packed), and a
// comment changed since is not lost at an end from outside.
TEST_F(ContainerTest, ChangedCommentsKeepTheWorkFolder)
{
    SaveArchive();
    for (const bool packedOnly : {false, true}) {
        SCOPED_TRACE(packedOnly ? "archive without a working copy" : "archive as a save packs it");
        if (packedOnly)
            EditArchive(Archive(), [](const CString& data) {
                ASSERT_TRUE(kr::RemoveFile(kr::JoinPath(data, CProjectContainer::kWorkingCopy)));
            });
        const CString root = m_tmp.File("P/~$Demo");
        m_boxes.Clear();
        {
            TestContainer project(coupler);
            ASSERT_EQ(1, project.OnFileOpenProject(Archive()));
            project.LeaveWorkFolderUnsaved();
            EXPECT_EQ(0u, m_boxes.Count());
            EXPECT_FALSE(kr::PathExists(root));
        }
        {
            TestContainer project(coupler);
            ASSERT_EQ(1, project.OnFileOpenProject(Archive()));
            coupler->SetComment("X1", CString::FromUtf8("停止按钮"), 1);
            project.LeaveWorkFolderUnsaved();
            EXPECT_EQ(0u, m_boxes.Count());
            ASSERT_TRUE(kr::PathExists(root));
        }
        TestContainer project(coupler);
        m_boxes.Expect(IDYES);
        ASSERT_EQ(1, project.OnFileOpenProject(Archive()));
        EXPECT_EQ(CString::FromUtf8("停止按钮"), coupler->GetComment("X1", 1));
        m_boxes.Expect(IDYES);
        project.DeleteWorkFolder();
        EXPECT_EQ(IDS_WORK_FOLDER_UNSAVED, m_boxes.Last().stringId);
        EXPECT_NE(std::string::npos, m_boxes.Last().text.find(std::string("/") + CProjectContainer::kWorkingCopy));
        EXPECT_FALSE(kr::PathExists(root));
    }
}

// A question names ten files and counts them all.
TEST(WorkFolderFiles, AQuestionNamesTenFilesAndCountsThem)
{
    std::vector<CString> files;
    for (int n = 1; n <= 12; ++n) {
        CString name;
        name.Format("f%02d", n);
        files.push_back(name);
    }
    const auto lines = [](const std::vector<CString>& some) { return kr::workfolder::FileLines(some).Std(); };
    EXPECT_EQ(lines({"a", "b"}), "a\nb");
    const std::vector<CString> ten(files.begin(), files.begin() + 10);
    EXPECT_EQ(lines(ten), "f01\nf02\nf03\nf04\nf05\nf06\nf07\nf08\nf09\nf10");
    const std::vector<CString> eleven(files.begin(), files.begin() + 11);
    EXPECT_EQ(lines(eleven), lines(ten) + CString::FromUtf8("\n……共11个文件").Std());
    EXPECT_EQ(lines(files), lines(ten) + CString::FromUtf8("\n……共12个文件").Std());
}

// A leftover folder that lost files of its archive: the question names
// those its project would miss, and a recovery takes the archive's copy of
// each and says so. What the open makes afresh (one half of the comment
// database from the other) or what the project has given up (a program its
// task list no longer names) is neither named nor taken.
TEST_F(ContainerTest, ARecoveryTakesTheArchivesCopyOfEachFileTheProjectWouldMiss)
{
    SaveArchive();
    EditArchive(Archive(),
                [&](const CString& data) { krtest::WriteProgram(coupler, data + "/Old.tld", 9, CString()); });
    {
        // Saved after an open, the archive holds the open's backup copies too.
        TestContainer saved(coupler);
        ASSERT_EQ(1, saved.OnFileOpenProject(Archive()));
        ASSERT_EQ(1, saved.SaveProjXmlFile());
        saved.DeleteWorkFolder();
    }
    krtest::TempDir unpacked;
    {
        CZipImplement zip;
        CString archive = Archive(), into = unpacked.File("x"), name;
        ASSERT_EQ(1, zip.Zip_UnPackFiles(archive, into, name));
    }
    const CString root = m_tmp.File("P/~$Demo");
    const std::string data = "~$Demo/Demo/";
    const char* const comment = CProjectContainer::kCommentFile;
    const char* const working = CProjectContainer::kWorkingCopy;
    struct Case {
        std::vector<std::string> deleted; // below the data folder
        std::vector<std::string> taken;   // what the recovery takes from the archive, in order
    } const cases[] = {
        {{"Modbus.prot", "Main.tld", "DeviceMemory.dm"}, {"DeviceMemory.dm", "Main.tld", "Modbus.prot"}},
        {{"Old.tld", "backup/Demo/Main.tld"}, {}},
        {{working}, {}},
        {{comment}, {}},
        {{comment, working}, {comment, working}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted.front());
        {
            TestContainer left(coupler);
            ASSERT_EQ(1, left.OnFileOpenProject(Archive()));
            left.CloseDaoDatabase();
            for (const std::string& file : c.deleted)
                ASSERT_TRUE(kr::RemoveFile(kr::JoinPath(root, CString((data + file).c_str()))));
            left.LeaveWorkFolderUnsaved();
            ASSERT_TRUE(kr::PathExists(root));
        }
        m_boxes.Clear();
        m_boxes.Expect(IDYES);
        TestContainer recovered(coupler);
        ASSERT_EQ(1, recovered.OnFileOpenProject(Archive()));
        ASSERT_EQ(1u, m_boxes.Count());
        const std::string question = m_boxes.Last().text;
        EXPECT_EQ(question.find("恢复时将从工程文件中取回") != std::string::npos, !c.taken.empty()) << question;
        std::vector<std::string> told;
        for (const std::string& line : recovered.output)
            if (CString(line.c_str()).ToUtf8().find("已从工程文件中取回") != std::string::npos)
                told.push_back(CString(line.c_str()).ToUtf8());
        std::vector<std::string> expected;
        for (const std::string& file : c.taken)
            expected.push_back("工作文件夹中缺少的“" + data + file + "”已从工程文件中取回。");
        EXPECT_EQ(told, expected);
        for (const std::string& file : c.deleted) {
            const bool taken = std::find(c.taken.begin(), c.taken.end(), file) != c.taken.end();
            EXPECT_EQ(question.find("\n" + data + file) != std::string::npos, taken) << file << "\n" << question;
            const CString path = kr::JoinPath(root, CString((data + file).c_str()));
            if (taken) {
                EXPECT_EQ(ReadFileBytes(unpacked.File(("x/" + data + file).c_str())), ReadFileBytes(path)) << file;
            } else if (file != working) {
                EXPECT_FALSE(kr::PathExists(path)) << file;
            }
        }
        EXPECT_TRUE(recovered.IsProjectModified());
        EXPECT_EQ(CString::FromUtf8("启动按钮"), coupler->GetComment("X0", 1));
        EXPECT_EQ("M0", recovered.m_SerialMap.Row[0][0].OM) << "the project's Modbus map";
        CProjectContainer::CUnsavedGivenUp givenUp(recovered, true);
        recovered.DeleteWorkFolder();
        ASSERT_FALSE(kr::PathExists(root));
    }

    // An archive that cannot give its copy back (replaced while the question
    // was shown): the recovery fails and says so, the folder as it was.
    {
        TestContainer left(coupler);
        ASSERT_EQ(1, left.OnFileOpenProject(Archive()));
        ASSERT_TRUE(kr::RemoveFile(root + "/~$Demo/Demo/Modbus.prot"));
        left.LeaveWorkFolderUnsaved();
    }
    const auto folder = Snapshot(root);
    m_boxes.Clear();
    m_boxes.onShow = [&](const kr::MessageBoxRequest& request) {
        if (request.stringId == IDS_LEFTOVER_RECOVER)
            WriteFileBytes(Archive(), "no archive");
    };
    m_boxes.Expect(IDYES);
    m_boxes.Expect(IDOK);
    TestContainer failed(coupler);
    EXPECT_EQ(0, failed.OnFileOpenProject(Archive()));
    m_boxes.onShow = nullptr;
    ASSERT_EQ(2u, m_boxes.Count());
    EXPECT_EQ(IDS_RECOVERY_FAILED, m_boxes.Last().stringId);
    EXPECT_EQ(0, failed.m_ProjectOpen);
    EXPECT_TRUE(Snapshot(root) == folder);
    EXPECT_FALSE(CWorkFolderLock::IsInUse(root));
}

// A leftover whose project fails its check is not recovered: the check's
// message and the recovery's say so, and the folder stays as it was, free
// for the next open, which can still delete it for the archive. The file
// the recovery took from the archive for it goes again, and the lock file
// keeps its bytes and times.
TEST_F(ContainerTest, ARecoveryThatFailsLeavesTheFolderAsItWas)
{
    std::string archive;
    {
        // A save the archive could not take, and the end from outside.
        TestContainer left(coupler);
        BuildProject(left);
        archive = ReadFileBytes(Archive());
        ASSERT_EQ(0, ::chmod(kr::ToOsPath(Archive()).c_str(), 0444));
        left.m_PlcDev.Ethernet.IpAddr = "10.0.0.2";
        m_boxes.Expect(IDOK);
        ASSERT_EQ(0, left.SaveProjXmlFile());
        left.LeaveWorkFolderUnsaved();
        ASSERT_EQ(0, ::chmod(kr::ToOsPath(Archive()).c_str(), 0644));
    }
    const CString root = m_tmp.File("P/~$Demo");
    WriteFileBytes(root + "/~$Demo/Demo/PLC.dev", "changed outside the program");
    ASSERT_TRUE(kr::RemoveFile(root + "/~$Demo/Demo/Modbus.prot"));
    // As another process left it.
    const CString lockFile = kr::JoinPath(root, CWorkFolderLock::kFileName);
    WriteFileBytes(lockFile, "4321\n");
    const kr::FileStamp lock = kr::StampOf(lockFile);
    const auto folder = Snapshot(root);

    m_boxes.Clear();
    m_boxes.Expect(IDYES);
    m_boxes.Expect(IDOK);
    m_boxes.Expect(IDOK);
    TestContainer c(coupler);
    EXPECT_EQ(0, c.OnFileOpenProject(Archive()));
    EXPECT_EQ((std::vector<UINT>{IDS_LEFTOVER_RECOVER, IDS_PROJECT_DIGEST_DIFFERS, IDS_RECOVERY_FAILED}), [&] {
        std::vector<UINT> ids;
        for (const auto& box : m_boxes.All())
            ids.push_back(box.stringId);
        return ids;
    }());
    EXPECT_NE(std::string::npos, m_boxes.All()[0].text.find("\n~$Demo/Demo/Modbus.prot")) << m_boxes.All()[0].text;
    EXPECT_EQ(0, c.m_ProjectOpen);
    EXPECT_TRUE(Snapshot(root) == folder) << "the lock file too is as it was";
    EXPECT_EQ(kr::StampOf(lockFile), lock);
    EXPECT_FALSE(CWorkFolderLock::IsInUse(root));
    EXPECT_EQ(archive, ReadFileBytes(Archive()));

    m_boxes.Clear();
    m_boxes.Expect(IDNO);
    ASSERT_EQ(1, c.OnFileOpenProject(Archive()));
    EXPECT_EQ("192.168.3.9", c.m_PlcDev.Ethernet.IpAddr);
    EXPECT_FALSE(c.IsProjectModified());
}

} // namespace

// The lock decides alone: an open that does not get it leaves the folder as
// it is, and an open that gets it asks about a leftover only while holding it.
TEST_F(ContainerTest, TheWorkFolderLockIsTheOnlyArbiter)
{
    SaveArchive();
    CString workRoot = m_tmp.File("P/~$Demo");
    {
        // Another instance has just taken the fresh folder: this open and
        // the next find it in use and leave its lock file where it is.
        kr::CreateDirectories(workRoot);
        CWorkFolderLock winner;
        ASSERT_TRUE(winner.Acquire(workRoot));
        for (int open = 0; open < 2; ++open) {
            TestContainer loser(coupler);
            m_boxes.Expect(IDOK);
            EXPECT_EQ(0, loser.OnFileOpenProject(Archive()));
            EXPECT_EQ(IDS_PROJECT_IN_USE, m_boxes.Last().stringId);
            EXPECT_TRUE(kr::IsFile(kr::JoinPath(workRoot, CWorkFolderLock::kFileName)));
            EXPECT_TRUE(CWorkFolderLock::IsInUse(workRoot));
        }
    }
    // The winner ended before it put anything there: nothing to ask about.
    WriteFileBytes(kr::JoinPath(workRoot, CWorkFolderLock::kFileName), "4321\n");
    m_boxes.Clear();
    {
        TestContainer c(coupler);
        ASSERT_EQ(1, c.OnFileOpenProject(Archive()));
        EXPECT_EQ(0u, m_boxes.Count());
        // Its lock file names the holder now.
        EXPECT_EQ(std::to_string(::getpid()) + "\n", ReadFileBytes(kr::JoinPath(workRoot, CWorkFolderLock::kFileName)));
        c.DeleteWorkFolder();
        EXPECT_FALSE(kr::PathExists(workRoot));
    }
    // A leftover: while the user is asked, no other instance can take it.
    kr::CreateDirectories(workRoot);
    WriteFileBytes(workRoot + "/unsaved.txt", "work");
    CWorkFolderLock other;
    CWorkFolderLock::Result otherGot = CWorkFolderLock::Result::Taken;
    TestContainer c(coupler);
    {
        // Another instance tries while the user looks at the question.
        krtest::ScriptedMessageBox boxes;
        boxes.answer = [&](const kr::MessageBoxRequest& request) {
            EXPECT_GE(request.text.Find("~$Demo"), 0);
            otherGot = other.TryAcquire(workRoot);
            return IDYES;
        };
        ASSERT_EQ(1, c.OnFileOpenProject(Archive()));
    }
    EXPECT_EQ(CWorkFolderLock::Result::Held, otherGot);
    EXPECT_FALSE(other.IsHeld());
    EXPECT_FALSE(kr::PathExists(workRoot + "/unsaved.txt"));
    EXPECT_TRUE(CWorkFolderLock::IsInUse(workRoot));
    EXPECT_EQ(CWorkFolderLock::Result::Held, other.TryAcquire(workRoot));
}

// Instances that open one project at the same moment: the work folder's
// lock gives it to exactly one of them, every time. Each instance is a
// program of its own, as instances are; in every round they try together
// and keep what they got until every one has tried.
TEST_F(ContainerTest, OfInstancesOpeningOneProjectAtOnceExactlyOneHasIt)
{
    constexpr const char* kArchiveVariable = "KR_TEST_ARCHIVE";
    if (krtest::ProcessRole() == "instance") {
        // Ready; opens when told, says whether it got the project, and gives
        // it up when told.
        m_boxes.AllowUnscripted();
        const CString archive = CString::FromUtf8(std::getenv(kArchiveVariable));
        ASSERT_TRUE(krtest::SendToStarter('r'));
        while (krtest::ReceiveFromStarter() == 'g') {
            TestContainer instance(coupler);
            const bool opened = instance.OnFileOpenProject(archive) == 1;
            ASSERT_TRUE(krtest::SendToStarter(opened ? 'y' : 'n'));
            ASSERT_EQ('f', krtest::ReceiveFromStarter());
            if (opened)
                instance.DeleteWorkFolder();
            ASSERT_TRUE(krtest::SendToStarter('r'));
        }
        return;
    }
    SaveArchive();
    constexpr int kRounds = 25;
    constexpr int kInstances = 3;
    std::vector<std::unique_ptr<krtest::RoleProcess>> instances;
    for (int i = 0; i < kInstances; ++i) {
        instances.push_back(std::make_unique<krtest::RoleProcess>(
            "instance", std::vector<std::string>{std::string(kArchiveVariable) + "=" + Archive().ToUtf8()}));
        ASSERT_TRUE(instances.back()->Started());
    }
    for (auto& instance : instances)
        ASSERT_EQ('r', instance->Receive());
    for (int round = 0; round < kRounds; ++round) {
        for (auto& instance : instances)
            ASSERT_TRUE(instance->Send('g'));
        int winners = 0;
        for (auto& instance : instances) {
            const int opened = instance->Receive();
            ASSERT_TRUE(opened == 'y' || opened == 'n') << "round " << round;
            winners += opened == 'y' ? 1 : 0;
        }
        EXPECT_EQ(1, winners) << "round " << round;
        for (auto& instance : instances) {
            ASSERT_TRUE(instance->Send('f'));
            ASSERT_EQ('r', instance->Receive()) << "round " << round;
        }
        ASSERT_FALSE(kr::PathExists(m_tmp.File("P/~$Demo"))) << "round " << round;
    }
    for (auto& instance : instances)
        EXPECT_EQ(0, instance->Wait());
}

// Opening another project that turns out broken leaves the open one as it
// was: still open, its folder locked, nothing of the broken one behind.
TEST_F(ContainerTest, AFailedOpenLeavesTheOpenProjectAsItWas)
{
    SaveArchive("Second");
    const std::string good = ReadFileBytes(Archive("Second"));
    const std::vector<UINT> programRefused = {IDS_PROGRAM_FILE_BAD, IDS_PROJECT_OPEN_FAILED};
    auto timed = [this](krtest::RaisedCount raised) {
        return [this, raised](const CString& data) {
            WriteFileBytes(data + "/Timed.tld", krtest::ProgramWithRaisedCount(coupler, raised));
        };
    };
    struct Case {
        const char* name;
        std::function<void(const CString&)> damage;
        std::vector<UINT> messages;
        bool unknownModel = false;
    } const cases[] = {
        {"integrity record differs",
         [](const CString& data) { WriteFileBytes(data + "/Task.Info", ReadFileBytes(data + "/Task.Info") + "x"); },
         {IDS_PROJECT_DIGEST_DIFFERS, IDS_PROJECT_OPEN_FAILED}},
        {"model without a catalogue record", [](const CString&) {}, {IDS_MODEL_UNKNOWN, IDS_PROJECT_OPEN_FAILED}, true},
        {"program file missing", [](const CString& data) { kr::RemoveFile(data + "/Timed.tld"); }, programRefused},
        {"program file is a folder",
         [](const CString& data) {
             kr::RemoveFile(data + "/Main.tld");
             kr::CreateDirectories(data + "/Main.tld");
         },
         programRefused},
        {"program file damaged", [](const CString& data) { WriteFileBytes(data + "/Timed.tld", "garbage"); },
         programRefused},
        {"statement count too large", timed(krtest::RaisedCount::Statements), programRefused},
        {"code count too large", timed(krtest::RaisedCount::Code), programRefused},
        {"element count too large", timed(krtest::RaisedCount::Elements), programRefused},
    };
    TestContainer c(coupler);
    BuildProject(c);
    // The file the counts are raised in is itself sound.
    WriteFileBytes(m_tmp.File("sound.tld"), krtest::ProgramWithRaisedCount(coupler, krtest::RaisedCount::None));
    ASSERT_TRUE(c.ReadsAsProgram(m_tmp.File("sound.tld")));
    const auto tasks = c.m_TaskList;
    const auto work = Snapshot(c.GetWorkRootPath());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteFileBytes(Archive("Second"), good);
        EditArchive(Archive("Second"), k.damage);
        c.knownModel = !k.unknownModel;
        m_boxes.Clear();
        for (size_t i = 0; i < k.messages.size(); ++i)
            m_boxes.Expect(IDOK);
        EXPECT_EQ(0, c.OnFileOpenProject(Archive("Second")));
        c.knownModel = true;
        ASSERT_EQ(k.messages.size(), m_boxes.Count());
        for (size_t i = 0; i < k.messages.size(); ++i)
            EXPECT_EQ(k.messages[i], m_boxes.All()[i].stringId);
        EXPECT_EQ("Demo", c.m_ProjTitle);
        EXPECT_EQ(m_location, c.GetProjLocation());
        EXPECT_EQ(tasks, c.m_TaskList);
        EXPECT_TRUE(c.m_DaoDatabase.IsOpen());
        EXPECT_TRUE(CWorkFolderLock::IsInUse(c.GetWorkRootPath()));
        EXPECT_EQ(work, Snapshot(c.GetWorkRootPath()));
        EXPECT_FALSE(kr::PathExists(m_tmp.File("P/~$Second")));
    }
    m_boxes.Clear();
    EXPECT_EQ(1, c.SaveProjXmlFile());
}

// A program file that cannot be read is named, and nothing of the project
// is left behind: it opens once it is mended.
TEST_F(ContainerTest, ADamagedProgramFileIsNamed)
{
    SaveArchive("Second");
    const std::string good = ReadFileBytes(Archive("Second"));
    EditArchive(Archive("Second"), [](const CString& data) { WriteFileBytes(data + "/Timed.tld", "garbage"); });
    TestContainer fresh(coupler);
    m_boxes.Expect(IDOK);
    m_boxes.Expect(IDOK);
    EXPECT_EQ(0, fresh.OnFileOpenProject(Archive("Second")));
    EXPECT_EQ(IDS_PROGRAM_FILE_BAD, m_boxes.All()[0].stringId);
    EXPECT_NE(std::string::npos, m_boxes.All()[0].text.find("Timed.tld"));
    EXPECT_EQ(0, fresh.m_ProjectOpen);
    EXPECT_FALSE(kr::PathExists(m_tmp.File("P/~$Second")));
    m_boxes.Clear();
    WriteFileBytes(Archive("Second"), good);
    ASSERT_EQ(1, fresh.OnFileOpenProject(Archive("Second")));
    EXPECT_EQ(0u, m_boxes.Count());
}

// A loose project whose data folder holds a link or a pipe is not turned
// into an archive: the archive there stays as it was, and nothing hangs.
TEST_F(ContainerTest, LooseProjectWithLinksOrPipesIsRefused)
{
    CString loose = m_tmp.File("L");
    {
        TestContainer saved(coupler);
        BuildProject(saved);
        kr::CreateDirectories(loose + "/Demo");
        CProjectContainer::CopyFolder(saved.GetProjectDataPath(), loose + "/Demo");
        kr::CopyFileTo(saved.GetProjectDataPath() + ".KRProj", loose + "/Demo.KRProj");
        saved.DeleteWorkFolder();
    }
    WriteFileBytes(loose + "/Demo.qvdf2", "previous archive");
    WriteFileBytes(m_tmp.File("secret"), "outside the project");
    const std::function<bool(const std::string&)> odd[] = {
        [&](const std::string& p) { return ::symlink(m_tmp.Utf8("secret").c_str(), p.c_str()) == 0; },
        [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
    };
    for (const auto& make : odd) {
        CString path = loose + "/Demo/odd.bin";
        kr::RemoveFile(path);
        ASSERT_TRUE(make(kr::ToOsPath(path)));
        {
            // A read that never ends ends the test program at the alarm.
            ::alarm(20);
            krtest::ScriptedMessageBox boxes;
            boxes.Expect(IDOK);
            boxes.Expect(IDOK);
            TestContainer c(coupler);
            EXPECT_EQ(0, c.OnFileOpenProject(m_tmp.File("L/Demo.KRProj")));
            ::alarm(0);
            EXPECT_EQ(2u, boxes.Count());
            EXPECT_EQ(IDS_PROJECT_COPY_FAILED, boxes.Last().stringId);
        }
        EXPECT_EQ("previous archive", ReadFileBytes(loose + "/Demo.qvdf2"));
        EXPECT_FALSE(kr::PathExists(loose + "/~$Demo"));
    }
}

// A save does not replace a write-protected archive: it reports the failure
// and leaves the file as it was.
TEST_F(ContainerTest, ASaveDoesNotReplaceAWriteProtectedArchive)
{
    TestContainer c(coupler);
    BuildProject(c);
    const std::string archive = ReadFileBytes(Archive());
    ASSERT_EQ(0, ::chmod(kr::ToOsPath(Archive()).c_str(), 0444));
    c.m_PlcDev.Ethernet.IpAddr = "10.0.0.1";
    m_boxes.Expect(IDOK);
    EXPECT_EQ(0, c.SaveProjXmlFile());
    EXPECT_EQ(IDS_PROJECT_SAVE_FAILED, m_boxes.Last().stringId);
    EXPECT_EQ(archive, ReadFileBytes(Archive()));
    ASSERT_EQ(0, ::chmod(kr::ToOsPath(Archive()).c_str(), 0600));
    EXPECT_EQ(1, c.SaveProjXmlFile());
    struct stat st { };
    ASSERT_EQ(0, ::stat(kr::ToOsPath(Archive()).c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_NE(archive, ReadFileBytes(Archive()));
}

} // namespace project_container_test
