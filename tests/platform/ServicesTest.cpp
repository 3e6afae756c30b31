/*
 * Exercises the program's basic services without Qt: message boxes, settings, time, posted work,
 * files, libraries, collections and file names. Where a service would wait or ask the user, a test
 * constructs a double on its stack, and the free functions such as AfxMessageBox, Sleep and
 * GetTickCount then reach it. Scripted answers have to be queued before the call that uses them,
 * and posted work and timers run only when the test drives them.
 */
#include <gtest/gtest.h>

#include "Collections.h"
#include "FakeClock.h"
#include "FileSystem.h"
#include "Library.h"
#include "MessageBox.h"
#include "Resources.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "TempDir.h"
#include "UiThread.h"

namespace services_test {

namespace {

TEST(MessageBoxService, ScriptedAnswersAndStringIds)
{
    // Id 59149 stands in both tables with different texts, so the text shown tells which table was
    // searched first; 1210 stands in the second alone.
    kr::RegisterStringTable("KRP", {{59149, "需要管理员权限"}});
    kr::RegisterStringTable("KREditor", {{1210, "通信错误"}, {59149, "编辑器"}});
    krtest::ScriptedMessageBox box;
    box.Expect(IDNO);
    EXPECT_EQ(AfxMessageBox(CString::FromUtf8("继续?"), MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(box.Last().text, "继续?");
    EXPECT_EQ(box.Last().caption, "QVD");
    EXPECT_EQ(box.Last().type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

    box.Expect(IDOK);
    {
        // While the guard lives, KREditor's table comes first, so 59149 reads "编辑器"; after the
        // block the same id gives KRP's text again.
        kr::CResourceModuleGuard guard("KREditor");
        AfxMessageBox(1210, MB_ICONSTOP);
        EXPECT_EQ(box.Last().text, "通信错误");
        box.Expect(IDOK);
        AfxMessageBox(59149, MB_ICONINFORMATION);
        EXPECT_EQ(box.Last().text, "编辑器");
    }
    box.Expect(IDOK);
    AfxMessageBox(59149, MB_ICONINFORMATION);
    EXPECT_EQ(box.Last().text, "需要管理员权限");
    // The chain reaches the other libraries' tables too.
    box.Expect(IDOK);
    AfxMessageBox(1210, MB_ICONSTOP);
    EXPECT_EQ(box.Last().text, "通信错误");
    // True only when no queued answer is left over, so a box that failed to appear is noticed.
    EXPECT_TRUE(box.ScriptDone());
}

TEST(MessageBoxService, DefaultAnswersFollowTheDefaultButton)
{
    EXPECT_EQ(kr::DefaultAnswer(MB_OK), IDOK);
    EXPECT_EQ(kr::DefaultAnswer(MB_YESNO), IDYES);
    EXPECT_EQ(kr::DefaultAnswer(MB_YESNO | MB_DEFBUTTON2), IDNO);
    // The third button of Yes, No and Cancel is Cancel; without a default flag the first button
    // answers.
    EXPECT_EQ(kr::DefaultAnswer(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(kr::DefaultAnswer(MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

TEST(SettingsStore, KeepsKindsAndDeletesTrees)
{
    kr::CMemorySettingsStore s;
    EXPECT_TRUE(s.Write(HKEY_CURRENT_USER, "Software\\KR\\A", "n", DWORD{5}));
    EXPECT_TRUE(s.Write(HKEY_CURRENT_USER, "Software\\KR\\A\\B", "t", CString("x")));
    // Key and value names are found whatever their case.
    EXPECT_EQ(std::get<DWORD>(*s.Read(HKEY_CURRENT_USER, "software\\kr\\a", "N")), 5u);
    EXPECT_EQ(std::get<CString>(*s.Read(HKEY_CURRENT_USER, "Software\\KR\\A\\B", "t")), "x");
    // The same path under another root is a different key.
    EXPECT_FALSE(s.Read(HKEY_LOCAL_MACHINE, "Software\\KR\\A", "n"));
    // Deleting a key also removes the keys below it, here B with its value.
    EXPECT_TRUE(s.DeleteKey(HKEY_CURRENT_USER, "Software\\KR\\A"));
    EXPECT_FALSE(s.KeyExists(HKEY_CURRENT_USER, "Software\\KR\\A\\B"));
    EXPECT_FALSE(s.Read(HKEY_CURRENT_USER, "Software\\KR\\A", "n"));
}

TEST(Clock, FakeClockMovesOnlyWhenSleptOn)
{
    krtest::FakeClock clock;
    DWORD start = GetTickCount();
    // Returns without real waiting: the fake clock jumps ahead by 5000 ms and adds them to
    // Slept().
    Sleep(5000);
    EXPECT_EQ(GetTickCount() - start, 5000u);
    EXPECT_EQ(clock.Slept(), 5000u);
}

TEST(UiThread, PostedWorkAndTimersRunWhenDriven)
{
    int ran = 0;
    kr::GetUiDispatcher().Post([&] { ++ran; });
    // Post only queues the work; RunPostedWork runs it and returns how many items it ran.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(kr::RunPostedWork(), 1);
    EXPECT_EQ(ran, 1);
    int ticks = 0;
    int owner = 0;
    kr::GetTimerService().SetTimer(&owner, 1, 300, [&] { ++ticks; });
    // Fires the timer at once, without its 300 ms passing. After KillTimer there is nothing to
    // fire, so the count stays at 1.
    EXPECT_TRUE(kr::FireTimer(&owner, 1));
    kr::GetTimerService().KillTimer(&owner, 1);
    EXPECT_FALSE(kr::FireTimer(&owner, 1));
    EXPECT_EQ(ticks, 1);
}

TEST(FileSystem, FoldersUniqueNamesAndWildcards)
{
    krtest::TempDir dir;
    // Neither folder of this path exists yet, so CreateDirectories has to make both levels.
    CString sub = kr::JoinPath(dir.Path(), CString::FromUtf8("工程/子"));
    EXPECT_TRUE(kr::CreateDirectories(sub));
    EXPECT_TRUE(kr::IsDirectory(sub));
    CString a = kr::CreateUniqueFile(sub, "x");
    CString b = kr::CreateUniqueFile(sub, "x");
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_NE(a, b);
    krtest::WriteFileBytes(kr::JoinPath(sub, "LdrCmt.tdb"), "db");
    auto tdb = kr::ListDirectory(sub, "*.tdb");
    ASSERT_EQ(tdb.size(), 1u);
    EXPECT_EQ(tdb[0].name, "LdrCmt.tdb");
    // The target name is already taken by the first unique file, and the move must put the new
    // content in its place.
    EXPECT_TRUE(kr::MoveFileReplace(kr::JoinPath(sub, "LdrCmt.tdb"), a));
    EXPECT_EQ(krtest::ReadFileBytes(a), "db");
    // Slashes on both sides of the joint become one.
    EXPECT_EQ(kr::JoinPath("/a/", "/b"), "/a/b");
}

TEST(Library, MissingLibraryReportsAnError)
{
    EXPECT_EQ(LoadLibrary("/nonexistent/KRPlugin.krp"), nullptr);
    EXPECT_FALSE(GetLibraryError().IsEmpty());
}

TEST(Collections, BoundsAreChecked)
{
    CStringArray a;
    a.Add("x");
    a.InsertAt(0, CString("y"));
    EXPECT_EQ(a[0], "y");
    // Two elements are held, so index 2 is the first one out of range; removing two from index 1
    // would reach past the end in the same way.
    EXPECT_THROW(a[2], std::out_of_range);
    EXPECT_THROW(a.RemoveAt(1, 2), std::out_of_range);
    CByteArray b;
    // Setting index 3 of an empty array grows it to four elements.
    b.SetAtGrow(3, 7);
    EXPECT_EQ(b.GetSize(), 4);
}

} // namespace

TEST(PlainFileName, OnlyASingleOrdinaryName)
{
    // Leading dots are allowed as long as the name is not exactly "." or "..".
    for (const char* ok : {"Proj1", "~$Proj1", "a.b", "..a", "LdrCmt.tdb"})
        EXPECT_TRUE(kr::IsPlainFileName(ok)) << ok;
    EXPECT_TRUE(kr::IsPlainFileName(CString::FromUtf8("主程序")));
    // Refused are the empty name, both kinds of slash, and control characters including 0x7f.
    for (const char* bad : {"", ".", "..", "a/b", "/a", "a\\b", "a\nb", "a\tb", "\x7f"})
        EXPECT_FALSE(kr::IsPlainFileName(bad)) << bad;
    // The limit lies between these two: 255 characters pass, 256 do not.
    EXPECT_FALSE(kr::IsPlainFileName(CString('n', 256)));
    EXPECT_TRUE(kr::IsPlainFileName(CString('n', 255)));
}

} // namespace services_test
