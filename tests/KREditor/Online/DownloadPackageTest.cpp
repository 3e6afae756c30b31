// The download package the program selection writes: the task file of the
// chosen programs, their object code and comments, and the integrity record.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ByteBuilder.h"
#include "FileSystem.h"
#include "HostDoubles.h"
#include "Interface/TaskInfo.h"
#include "KREditor/Online/DownloadPackage.h"
#include "KREditor/Password/ProgramPassword.h"
#include "PackedParts.h"
#include "ScriptedMessageBox.h"
#include "TempDir.h"

namespace download_package_test {

namespace {

using krtest::ByteBuilder;
using krtest::ReadFileBytes;
using krtest::UnpackedText;
using krtest::WriteFileBytes;

std::string Fixture(const char* name) { return std::string(KR_SOURCE_DIR) + "/tests/fixtures/download/" + name; }

void ExpectGolden(const std::string& bytes, const char* golden)
{
    if (std::getenv("KR_WRITE_GOLDEN")) {
        WriteFileBytes(CString(Fixture(golden)), bytes);
        return;
    }
    EXPECT_EQ(bytes, ReadFileBytes(CString(Fixture(golden)))) << "golden file " << golden;
}

// An open project "Demo" with three programs, the second one open with
// comments on two of its statements.
class PackageApp : public krtest::TestApp {
public:
    CString GetProjectDataPath() override { return data; }
    CString GetProjFileTitle() override { return "Demo"; }
    int GetTaskFileVersion() override { return 2; }
    std::vector<tagProgPassword> GetProgramPasswords() override { return passwords; }
    int ProjectCheck() override { return checkFails; }
    int SaveProjXmlFile() override
    {
        ++saves;
        return 1;
    }
    CString data;
    std::vector<tagProgPassword> passwords;
    int checkFails = 0;
    int saves = 0;
};

class DownloadPackage : public ::testing::Test {
protected:
    DownloadPackage()
    {
        app.data = dir.File("Demo");
        kr::CreateDirectories(app.data);
        app.m_DownloadInfo.Tasks = &tasks;
        app.m_DownloadInfo.TaskNames = &chosen;
        for (int id : {1, 2, 3}) {
            TaskInfo task;
            task.ProgID = id;
            task.ProgName.Format("MAIN%d", id);
            task.ExecuteOrder = id;
            task.ProgType = id == 3 ? 4 : 1;
            task.CycTime = 10 * id;
            task.EvnBitName = "X0";
            // The first has its kinds already; the others are of an older task file.
            if (id == 1)
                task.Extend = {"i", "lcmt", "dat"};
            tasks.push_back(task);
            app.m_ProgramObjects[task.ProgName].Std().assign(4 * id, static_cast<BYTE>(0x10 + id));
        }
        // MAIN2 is open: an inline comment at statement 0, a note on the
        // output of statement 2 (step 7).
        program.m_ProgramName = "MAIN2";
        program.m_Columns = 3;
        program.AddStatements(4);
        for (int i = 0; i < 4; ++i)
            program.GetContactMemZone(i)->SetStep(i * 3 + 1);
        program.GetContactMemZone(0)->SetInlineComment("start");
        program.GetContactMemZone(2)->GetAt(2)->SetNote("\xC2\xED\xB4\xEF"); // GBK
        app.programDocuments = {&program};
        WriteFileBytes(app.data + ".KRProj", "project");
        WriteFileBytes(app.data + "/PLC.dev", "plc");
        WriteFileBytes(app.data + "/VariMem.aoc", "vari");
        WriteFileBytes(app.data + "/Modbus.prot", "modbus");
    }
    CString Download(const char* name) const { return app.data + "/Download/" + name; }

    krtest::TempDir dir;
    krtest::ScriptedMessageBox boxes;
    PackageApp app;
    std::vector<TaskInfo> tasks;
    CStringArray chosen;
    krtest::TestDoc program;
    CDownloadPackage package{&app};
};

TEST_F(DownloadPackage, ListsEveryTaskWithItsKind)
{
    const std::vector<CDownloadPackage::Row> rows = package.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Order, CString("001"));
    EXPECT_EQ(rows[2].Id, CString("3"));
    EXPECT_EQ(rows[1].Name, CString("MAIN2"));
    EXPECT_EQ(rows[1].Type, CDownloadPackage::ProgramTypeName(1));
    EXPECT_EQ(rows[2].Type, CDownloadPackage::ProgramTypeName(4));
    EXPECT_FALSE(CDownloadPackage::ProgramTypeName(4).IsEmpty());
    EXPECT_TRUE(CDownloadPackage::ProgramTypeName(5).IsEmpty());
    EXPECT_TRUE(CDownloadPackage::ProgramTypeName(-1).IsEmpty());
}

TEST_F(DownloadPackage, TheChosenProgramsGoOutWithTheirCommentsAndTheIntegrityRecord)
{
    app.passwords = {{"MAIN1", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\xFF", 1},
                     {"MAIN2", "\x81\x82\x83\x84\x85", 0}};
    // A comment file of an earlier download of MAIN2 goes; the project's own
    // comment file of a closed program comes along.
    kr::CreateDirectories(app.data + "/Download");
    WriteFileBytes(Download("2.lcmt"), "stale");
    WriteFileBytes(app.data + "/3.lcmt", "project's own");
    chosen.Add("MAIN2");
    ASSERT_TRUE(package.SaveDlProg(1, {1}));
    ASSERT_TRUE(package.SaveDlSecurity(1));
    EXPECT_EQ(boxes.Count(), 0u);

    ExpectGolden(UnpackedText(Download("Task.Info")), "Task.Info.xml");
    EXPECT_EQ(ReadFileBytes(Download("2.i")), std::string(8, '\x12'));
    EXPECT_FALSE(kr::PathExists(Download("1.i")));
    EXPECT_FALSE(kr::PathExists(Download("3.i")));
    const std::string comments = ByteBuilder()
                                     .I32(1000)
                                     .I32(2)
                                     .Text("MAIN2")
                                     .I32(2)
                                     .I32(0)
                                     .I32(1)
                                     .Text("start")
                                     .Text("")
                                     .I32(2)
                                     .I32(7)
                                     .Text("")
                                     .Text("\xC2\xED\xB4\xEF")
                                     .Str();
    EXPECT_EQ(ReadFileBytes(Download("2.lcmt")), comments);
    ExpectGolden(ReadFileBytes(Download("2.lcmt")), "2.lcmt");
    EXPECT_EQ(ReadFileBytes(Download("3.lcmt")), "project's own");
    // MAIN2 is the chosen program with a password: its digest text as four
    // little-endian words, the bytes past its end zero.
    const std::string security = UnpackedText(Download("Security.Auth"));
    EXPECT_NE(security.find("<SECU0>-2071756159</SECU0>"), std::string::npos) << security;
    EXPECT_NE(security.find("<SECU1>133</SECU1>"), std::string::npos);
    EXPECT_EQ(security.find("MAIN1"), std::string::npos);
    ExpectGolden(security, "Security.Auth.xml");
    // The older task kept its new kinds in the project's list.
    EXPECT_EQ(tasks[1].Extend, (std::vector<CString>{"i", "lcmt"}));
    EXPECT_TRUE(tasks[2].Extend.empty());
}

TEST_F(DownloadPackage, TheIntegrityTextChainsTheDownloadsTaskFile)
{
    // The project's parts with the download's task file, each digest after
    // the first from the zeroed context: only Task.Info of the Download
    // folder counts, the project's own does not.
    chosen.Add("MAIN1");
    ASSERT_TRUE(package.SaveDlProg(1, {0}));
    const CString first = package.MakeSecurAuth(app.data + "/", Download("Task.Info"), app.data + ".KRProj");
    WriteFileBytes(app.data + "/Task.Info", "the project's own");
    EXPECT_EQ(package.MakeSecurAuth(app.data + "/", Download("Task.Info"), app.data + ".KRProj"), first);
    WriteFileBytes(app.data + "/Modbus.prot", "changed");
    EXPECT_EQ(package.MakeSecurAuth(app.data + "/", Download("Task.Info"), app.data + ".KRProj"), first);
    ASSERT_TRUE(package.SaveDlProg(1, {0, 1}));
    EXPECT_NE(package.MakeSecurAuth(app.data + "/", Download("Task.Info"), app.data + ".KRProj"), first);
    // md5("project") in its text form leads.
    EXPECT_EQ(first.Left(8), CString("46f86faa"));
}

TEST_F(DownloadPackage, OkRefusesBeforeTheControllerIsTouched)
{
    struct Case {
        const char* what;
        std::vector<int> rows;
        int checkFails;
        bool emptyCode;
        UINT message;
    };
    const Case cases[] = {
        {"nothing checked", {}, 0, false, kr::online::package::IDS_NOTHING_CHOSEN},
        {"rows beyond the list", {7, -1}, 0, false, kr::online::package::IDS_NOTHING_CHOSEN},
        {"a program without object code", {0, 1}, 0, true, 4330},
        {"the project check failed", {0}, 1, false, 0},
    };
    boxes.AllowUnscripted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        app.checkFails = c.checkFails;
        app.m_ProgramObjects["MAIN2"].Std().assign(c.emptyCode ? 0 : 8, 0x12);
        EXPECT_FALSE(package.OnOK(c.rows, 1));
        ASSERT_EQ(boxes.Count(), c.message ? 1u : 0u);
        if (c.message && c.message != 4330) {
            EXPECT_EQ(boxes.Last().stringId, c.message);
        }
        if (c.message == 4330) {
            EXPECT_NE(boxes.Last().text.find("MAIN2"), std::string::npos);
        }
        EXPECT_FALSE(kr::PathExists(app.data + "/Download"));
    }
}

} // namespace

} // namespace download_package_test
