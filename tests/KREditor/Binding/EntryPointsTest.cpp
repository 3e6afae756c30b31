/*
 * Exercises the free functions through which the editor is entered: seeding view settings,
 * creating and deleting the editor object, showing the controller version and analysing operands.
 * NewPLC() binds a plug-in to a CTCoupler, and the operand entries then find that object through
 * the current application object, so the tests set m_pCoupler before they expect an answer. The
 * mini plug-in's state both steers the results and records what arrived. Two smaller groups check
 * the application's model helpers and the nesting of resource guards.
 */
#include <gtest/gtest.h>

#include "Common.h"
#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EntryPoints.h"
#include "MiniPlugin.h"
#include "Registry.h"
#include "Resources.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"

namespace entry_points_test {

namespace {

using krtest::TestApp;

// Replaces the settings store by one in memory for the length of a test and puts the former store
// back afterwards.
class SettingsStoreFixture : public ::testing::Test {
protected:
    // Members are initialized in the order of their declaration, so store is already built when
    // its address is handed over. Declaring previous first would break that.
    SettingsStoreFixture() : previous(kr::SetSettingsStore(&store)) { }
    // The destructor body runs before the members are destroyed, so the store is no longer in use
    // when it goes away.
    ~SettingsStoreFixture() override { kr::SetSettingsStore(previous); }
    kr::CMemorySettingsStore store;
    kr::ISettingsStore* previous;
};

using InitPlugInTest = SettingsStoreFixture;

// Covers a value that is set, a zero, an empty text and values that are absent; only the first is
// kept.
TEST_F(InitPlugInTest, SeedsOnlyMissingViewSettings)
{
    CString key;
    {
        // The strings that form the key are loaded from the editor's resources. The guard ends
        // with this block, so the module check at the end concerns what InitPlugIn() itself leaves
        // behind.
        kr::CResourceModuleGuard guard("KREditor");
        key = LoadResString(130) + LoadResString(131);
    }
    ASSERT_FALSE(key.IsEmpty());
    WriteRegDword(HKEY_CURRENT_USER, key, "ColumnWidth", 80);
    // A stored zero counts as not set and becomes 45, just as the empty font name below is
    // replaced. The width of 80 survives.
    WriteRegDword(HKEY_CURRENT_USER, key, "LineHeight", 0);
    WriteRegString(HKEY_CURRENT_USER, key, "FontName", "");
    InitPlugIn();
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "ColumnWidth"), 80u);
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "LineHeight"), 45u);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, key, "FontName"), "WenQuanYi Micro Hei");
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "WinFrmBottom"), 1013u);
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "FontSize"), 9u);
    // The caller's resources are current again afterwards.
    EXPECT_STREQ(kr::GetResourceModule(), "KRP");
}

// Follows one editor object from creation to deletion, then does the same with a path that does
// not load.
TEST(NewPLC, CreatesTheEditorObjectWithThePlugInBound)
{
    MiniPlugin mini(KR_MINI_PLUGIN);
    DownloadInfo settings;
    CTCoupler* coupler = NewPLC(KR_MINI_PLUGIN, &settings, nullptr);
    ASSERT_NE(coupler, nullptr);
    ASSERT_NE(coupler->GetCustomDLL(), nullptr);
    EXPECT_TRUE(coupler->GetCustomDLL()->IsLoaded());
    // The plug-in received these very pointers and not copies, so settings has to outlive the
    // editor object's use of it.
    EXPECT_EQ(mini.state->initSettings, &settings);
    EXPECT_EQ(mini.state->initEditor, coupler);
    EXPECT_EQ(coupler->GetProgramCapacity(), 4000);
    DeletePLC(coupler);
    // Deleting a null pointer must be accepted without effect.
    DeletePLC(nullptr);

    // A plug-in that cannot be loaded leaves a binding without functions.
    CTCoupler* bare = NewPLC("/no/such.krp", &settings, nullptr);
    ASSERT_NE(bare->GetCustomDLL(), nullptr);
    EXPECT_FALSE(bare->GetCustomDLL()->IsLoaded());
    // Creation succeeds even without a plug-in, and the question for the capacity ends at the
    // binding's default of 65535.
    EXPECT_EQ(bare->GetProgramCapacity(), 65535);
    DeletePLC(bare);
}

// Holds an application, a plug-in and an editor object joined to both, with scripted answers for
// the message boxes.
class GetVerTest : public ::testing::Test {
protected:
    // app and mini are declared before coupler and so exist when NewPLC() takes the settings and
    // loads the plug-in.
    GetVerTest() : mini(KR_MINI_PLUGIN), coupler(NewPLC(KR_MINI_PLUGIN, &app.m_DownloadInfo, nullptr))
    {
        app.m_pCoupler = coupler;
    }
    // Runs while app and mini are still alive, since the members are destroyed after this body.
    ~GetVerTest() override { DeletePLC(coupler); }
    std::string Shown(std::initializer_list<unsigned> version)
    {
        // Copies without a length check, so the list must not be longer than the version array.
        // The calls here give five numbers.
        std::copy(version.begin(), version.end(), mini.state->version);
        // The answer has to be queued before GetVer() runs, because the box appears during that
        // call.
        box.Expect(IDOK);
        EXPECT_EQ(GetVer(coupler), 0);
        return box.Last().text;
    }
    TestApp app;
    MiniPlugin mini;
    CTCoupler* coupler;
    krtest::ScriptedMessageBox box;
};

// The long text starts at 1.10.18. For {1, 10, 18, 0xAB, 102} the third number is padded to 0018,
// the fourth is shown in hexadecimal as ab and code 102 gives LQ60. 1.11.0 is newer although its
// third number is below 18, so the numbers count in order. Code 106 has no name and leaves the
// place blank.
TEST_F(GetVerTest, OlderControllersShowTheShortTextNewerOnesTheModel)
{
    EXPECT_EQ(Shown({1, 10, 17, 0xAB, 102}), "设备版本：1.10.0017");
    EXPECT_EQ(Shown({1, 10, 18, 0xAB, 102}), "设备版本：LQ60 1.10.0018\n\t (ab)");
    EXPECT_EQ(Shown({1, 11, 0, 0x1F, 105}), "设备版本：LQ60G 1.11.0000\n\t (1f)");
    EXPECT_EQ(Shown({2, 0, 0, 0, 106}), "设备版本： 2.00.0000\n\t (0)");
    EXPECT_EQ(box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    // After four calls no link is left open.
    EXPECT_EQ(mini.state->linkOpen, 0);
}

TEST_F(GetVerTest, FailuresOfTheLinkAndOfTheRead)
{
    mini.state->versionResult = -1;
    box.Expect(IDOK);
    // The return value is 0 even though the read failed; only the stop icon tells the difference.
    // A link that does not open returns 7 instead.
    EXPECT_EQ(GetVer(coupler), 0);
    EXPECT_EQ(box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(mini.state->closes, 1);

    mini.state->openResult = -1;
    box.Expect(IDOK);
    EXPECT_EQ(GetVer(coupler), 7);
    EXPECT_NE(box.Last().text.find("QVD KR"), std::string::npos);
    // Still 1 from the first half: a link that never opened is not closed.
    EXPECT_EQ(mini.state->closes, 1);
}

TEST(EntryPoints, OperandEntriesGoThroughTheApplicationsEditorObject)
{
    MiniPlugin mini(KR_MINI_PLUGIN);
    TestApp app;
    tagOPERAND_INFO info;
    CString out;
    // No editor object has been set yet, so both entries answer -1 before the plug-in is involved.
    EXPECT_EQ(AnalyseOperand("x0", &info), -1);
    EXPECT_EQ(MakeOperandString(&out, "D", 5), -1);
    app.m_pCoupler = NewPLC(KR_MINI_PLUGIN, &app.m_DownloadInfo, nullptr);
    app.m_VariInfo["V"][1].VariLNAME = "Valve";
    app.m_VariInfo["V"][1].VariOM = "Y3";
    EXPECT_EQ(AnalyseOperand("Valve", &info), 0);
    // The variable's name was replaced by its device before the plug-in saw it, while x0 is no
    // variable and is merely upper-cased.
    EXPECT_EQ(mini.state->analysed, "Y3");
    EXPECT_EQ(AnalyseOperand("x0", &info), 0);
    EXPECT_EQ(mini.state->analysed, "X0");
    EXPECT_EQ(AnalyseOperand("BAD", &info), -1);
    // The mini plug-in has no formatter.
    EXPECT_EQ(MakeOperandString(&out, "D", 5), -1);
    SupportPLC();
    DeletePLC(app.m_pCoupler);
}

// The records are reached only through the program's own application
// object: under a bare one (a tool, a test of the platform) the editor acts
// as with no project at all instead of reading past that object.
TEST(EntryPoints, ABareApplicationObjectIsNoProject)
{
    MiniPlugin mini(KR_MINI_PLUGIN);
    tagOPERAND_INFO info;
    {
        // Lives only in this block, so that the TestApp below is the current application object
        // when it is asked for.
        CWinApp bare("KRP");
        EXPECT_EQ(GetKRMXApp(), nullptr);
        EXPECT_EQ(AnalyseOperand("x0", &info), -1);
    }
    TestApp app;
    EXPECT_EQ(GetKRMXApp(), &app);
}

TEST(ApplicationInlines, ModelCodesAndNames)
{
    TestApp app;
    // 100 and 105 are the ends of the known codes; 99 and 106, just outside, give an empty name
    // and no error.
    EXPECT_EQ(CKRMXApp::GetPlcModelName(100), "LQ30");
    EXPECT_EQ(CKRMXApp::GetPlcModelName(105), "LQ60G");
    EXPECT_EQ(CKRMXApp::GetPlcModelName(99), "");
    EXPECT_EQ(CKRMXApp::GetPlcModelName(106), "");
    // One call must keep the stored name, the status bar and the model code in step.
    app.ChangePlcModel(103);
    EXPECT_EQ(app.m_PlcModelName, "LQ60E");
    EXPECT_EQ(app.statusBarName, "LQ60E");
    EXPECT_EQ(app.GetPlcModel(), 103);
    EXPECT_EQ(app.foundModel, 103);
    app.SetPlcModelChanged(1);
    EXPECT_EQ(app.IsPlcModelChanged(), 1);
    EXPECT_EQ(app.GetLineBuffer(), nullptr);
    app.SetLineBuffer(new CContactMemZone);
    // The second call replaces a buffer that is already set. The test keeps no pointer to either
    // one.
    app.SetLineBuffer(new CContactMemZone);
    EXPECT_NE(app.GetLineBuffer(), nullptr);
}

// Each guard restores the module it found, so guards must end in the reverse order of their
// creation, which block scope ensures.
TEST(ResourceGuard, SwitchesToTheEditorAndBack)
{
    EXPECT_STREQ(kr::GetResourceModule(), "KRP");
    {
        CDllResourceGuard outer;
        EXPECT_STREQ(kr::GetResourceModule(), "KREditor");
        {
            kr::CResourceModuleGuard plugin("KRPlugin");
            // Finds KRPlugin as the current module and switches to the editor. Leaving the block
            // first brings back KRPlugin and then, through the guard before it, KREditor.
            CDllResourceGuard inner;
            EXPECT_STREQ(kr::GetResourceModule(), "KREditor");
        }
        EXPECT_STREQ(kr::GetResourceModule(), "KREditor");
    }
    EXPECT_STREQ(kr::GetResourceModule(), "KRP");
}

} // namespace

} // namespace entry_points_test
