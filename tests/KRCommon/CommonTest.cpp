#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "Common.h"
#include "FileSystem.h"
#include "Resources.h"
#include "RoleProcess.h"
#include "TempDir.h"
#include "Window.h"

namespace common_test {

namespace {

TEST(Common, Htol)
{
    EXPECT_EQ(htol("1aZ"), 26);
    EXPECT_EQ(htol(""), 0);
    EXPECT_EQ(htol("G1"), 0);
    EXPECT_EQ(htol("123456789"), 0x23456789);
    EXPECT_EQ(htol("FFFFFFFF"), -1);
    EXPECT_EQ(htol("7f\xB0"), 0x7f);
    EXPECT_EQ(IsHexDigit('f'), 1);
    EXPECT_EQ(IsHexDigit('g'), 0);
}

TEST(Common, PathPieces)
{
    CString folder, name;
    SplitPath("/a/b.txt", folder, name);
    EXPECT_EQ(folder, "/a/");
    EXPECT_EQ(name, "b.txt");
    SplitPath("b.txt", folder, name);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "b.txt");
    EXPECT_EQ(ExtractFileName("/p/q/Main.tld"), "Main.tld");
    EXPECT_EQ(ExtractFileName("Main.tld"), "Main.tld");

    struct {
        const char* path;
        const char* ext;
        const char* out;
    } ext[] = {
        {"/p/Main.tld", "il", "/p/Main.il"},
        {"/p/Main.tld", ".il", "/p/Main.il"},
        {"/p/Main.tld", "", "/p/Main"},
        {"/p.d/Main", "tld", "/p.d/Main.tld"},
    };
    for (auto& c : ext)
        EXPECT_EQ(ExchangeExt(c.path, c.ext), c.out) << c.path;

    EXPECT_EQ(MakeTempFileName("/p/Main.tld"), "/p/Main.$ld");
    EXPECT_EQ(MakeTempFileName("/p/LdrCmt.tdb"), "/p/LdrCmt.$db");
    EXPECT_EQ(MakeTempFileName("/p.x/Main"), "/p.x/Main");
    EXPECT_EQ(MakeTempFileName("/p/Main."), "/p/Main.$");
}

std::vector<std::string> Csv(const std::string& line)
{
    CMemFile f(reinterpret_cast<const BYTE*>(line.data()), line.size());
    CArchive ar(&f, CArchive::load);
    CStringArray fields;
    EXPECT_EQ(ReadCsvRecord(fields, ar), 0);
    std::vector<std::string> out;
    for (const auto& s : fields)
        out.push_back(s.Std());
    return out;
}

TEST(Common, ReadCsvRecord)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Csv("a,\"b,c\",\\,d\n"), (V{"a", "b,c", ",d"}));
    EXPECT_EQ(Csv("x,\n"), (V{"x"}));
    EXPECT_EQ(Csv("\n"), V{});
    EXPECT_EQ(Csv("a,,b\r\n"), (V{"a", "", "b"}));
    // A GBK character whose trail byte is a backslash or a comma stays whole,
    // over the whole lead range 0x81-0xFE.
    EXPECT_EQ(Csv("\xB0\x5C"
                  "x,\xFE\x2C"
                  "y\n"),
              (V{"\xB0\x5C"
                 "x",
                 "\xFE\x2C"
                 "y"}));
    // An escape or a lead byte cut off by the end of the 255-byte line takes
    // nothing beyond it.
    EXPECT_EQ(Csv(std::string(254, 'a') + "\\\n"), (V{std::string(254, 'a')}));
    EXPECT_EQ(Csv(std::string(254, 'a') + "\xB0\x41\n"), (V{std::string(254, 'a') + "\xB0"}));
    // A line longer than the 255-byte buffer is read in pieces.
    std::string longLine(300, 'z');
    EXPECT_EQ(Csv(longLine + "\n"), (V{std::string(255, 'z')}));
}

TEST(Common, GetAndPutString)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        char text[] = "line1\nline2";
        EXPECT_EQ(PutString(text, ar), 11);
        ar.Close();
    }
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    char buf[16];
    GetString(buf, 1, ar);
    EXPECT_STREQ(buf, "");
    GetString(buf, sizeof buf, ar);
    EXPECT_STREQ(buf, "line1\n");
    GetString(buf, 4, ar);
    EXPECT_STREQ(buf, "lin");
    EXPECT_THROW(GetString(buf, sizeof buf, ar), CArchiveException);
}

TEST(Common, DeleteFoldersAndProjects)
{
    krtest::TempDir dir;
    CString proj = kr::JoinPath(dir.Path(), "proj");
    ASSERT_TRUE(kr::CreateDirectories(kr::JoinPath(proj, "sub/deeper")));
    krtest::WriteFileBytes(kr::JoinPath(proj, "a.tld"), "x");
    krtest::WriteFileBytes(kr::JoinPath(proj, "sub/deeper/b"), "y");
    EXPECT_EQ(DeleteExistProject(proj), 1);
    EXPECT_FALSE(kr::PathExists(proj));
    EXPECT_EQ(DeleteExistProject(proj), 0);

    krtest::WriteFileBytes(dir.File("f.qvdf2"), "z");
    EXPECT_EQ(DeleteExistProject(dir.File("f.qvdf2")), 1);

    CString data = kr::JoinPath(dir.Path(), "data");
    ASSERT_TRUE(kr::CreateDirectories(data));
    krtest::WriteFileBytes(kr::JoinPath(data, "LdrCmt.tdb"), "1");
    krtest::WriteFileBytes(kr::JoinPath(data, "keep.txt"), "1");
    krtest::WriteFileBytes(dir.File("beside.tdb"), "1");
    // Only the folder's own matches go; the folder stays while it is not empty.
    EXPECT_EQ(DeleteFolderSKind("*.tdb", data), 0);
    EXPECT_FALSE(kr::PathExists(kr::JoinPath(data, "LdrCmt.tdb")));
    EXPECT_TRUE(kr::PathExists(kr::JoinPath(data, "keep.txt")));
    EXPECT_TRUE(kr::PathExists(dir.File("beside.tdb")));
    EXPECT_EQ(DeleteFolderSKind("*.txt", data), 1);
    EXPECT_FALSE(kr::PathExists(data));
}

// There are no separate administrator rights to ask for: asking neither ends
// the program nor starts it again, and the program counts as having them.
TEST(Common, AskingForAdministratorRightsNeitherEndsNorRestartsTheProgram)
{
    if (krtest::ProcessRole() == "admin") {
        SetAppRunningAsAdminMode();
        ASSERT_TRUE(krtest::SendToStarter(IsAppRunningAsAdminMode() == 1 ? 'y' : 'n'));
        return;
    }
    // What the started program starts becomes this process's child once the
    // started one ends, so a restart cannot slip away unseen.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    {
        krtest::RoleProcess asking("admin");
        EXPECT_EQ('y', asking.Receive());
        EXPECT_EQ(0, asking.Wait());
    }
    int status = 0;
    // No other child, running or ended.
    const pid_t other = waitpid(-1, &status, WNOHANG);
    const int error = errno;
    EXPECT_EQ(other, -1);
    EXPECT_EQ(error, ECHILD);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(Common, TheInputMethodIsTheWindowLayers)
{
    int window = 0;
    // Without a window layer there is none to switch.
    ImeOn(&window, 1);
    EXPECT_EQ(IsImeOn(&window), 0);
    static int open = 0;
    static const kr::InputMethodControl layer{[](HWND w, int o) { open = w ? o : -1; }, [](HWND) { return open; }};
    kr::SetInputMethodControl(&layer);
    ImeOn(&window, 1);
    EXPECT_EQ(IsImeOn(&window), 1);
    ImeOn(&window, 0);
    EXPECT_EQ(IsImeOn(&window), 0);
    ImeOn(nullptr, 1);
    EXPECT_EQ(open, 0) << "no window, nothing switched";
    kr::SetInputMethodControl(nullptr);
}

TEST(Common, LoadResStringFollowsTheResourceModule)
{
    kr::RegisterStringTable("KRP", {{7001, "主程序"}});
    kr::RegisterStringTable("KREditor", {{7001, "编辑器"}});
    EXPECT_EQ(LoadResString(7001).ToUtf8(), "主程序");
    {
        kr::CResourceModuleGuard g("KREditor");
        EXPECT_EQ(LoadResString(7001).ToUtf8(), "编辑器");
    }
    EXPECT_EQ(LoadResString(7999), "");
}

} // namespace

} // namespace common_test
