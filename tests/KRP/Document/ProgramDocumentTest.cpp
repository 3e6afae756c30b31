/*
 * Checks the in-memory behaviour of a program document: its statement grid, numbering, flags, and
 * its dealings with views and the application. Each test creates its documents with NewProgram and
 * calls them directly, without writing program files. State shared between documents, such as
 * passwords and the download settings, lives in the application object, so several tests change it
 * on one side and read it on the other. Views are local objects that the tests detach again before
 * they go out of scope.
 */
#include "DocumentFixture.h"
#include "KRP/Resources/AppResource.h"

namespace program_document_test {

namespace {

using krtest::TestView;

class ProgramDocumentTest : public krtest::DocumentTest { };

TEST_F(ProgramDocumentTest, ANewProgramIsOneEndStatementOfTwelveColumns)
{
    CKRMXMainDoc* doc = NewProgram();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetColumns(), 12);
    ASSERT_EQ(doc->GetContactMemZoneSize(), 1);
    // END stands in the last column, 12, and not in the first.
    EXPECT_EQ(doc->GetContact(12, 0)->GetOperand(), "END");
    EXPECT_EQ(doc->m_NewProgram, 1);
    EXPECT_EQ(doc->IsModified(), 0);
    EXPECT_EQ(doc->GetTitle(), "Prog1");
    EXPECT_EQ(doc->m_ProgramPath, m_app->GetTempFolder() + "Prog1.krp");
    EXPECT_EQ(doc->m_ProgramName, "Prog1");
    EXPECT_EQ(doc->GetFirstView(), nullptr);
}

TEST_F(ProgramDocumentTest, StatementsGrowOnlyWhereAskedFor)
{
    CKRMXMainDoc* doc = NewProgram(2);
    // Asking for row 5 creates the missing rows: the program grows from 2 statements to 6, each
    // with 12 cells.
    CContactMemZone* sixth = doc->GetContactMemZone(5);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 6);
    EXPECT_EQ(doc->GetContactMemZoneArray()->GetAt(5), sixth);
    EXPECT_EQ(sixth->GetSize(), 12);
    EXPECT_EQ(doc->GetContactMemZone(-1), nullptr);
    EXPECT_EQ(doc->GetContact(13, 0), nullptr);
    EXPECT_EQ(doc->GetContact(0, 0), nullptr);
    EXPECT_EQ(doc->GetContact(1, 0), doc->GetContactMemZone(0)->GetAt(0));
    // GetContact does not add rows: row 6 is one past the end, gives null and leaves the size at
    // 6. Columns run from 1 to 12, so 0 and 13 give null too.
    EXPECT_EQ(doc->GetContact(1, 6), nullptr);
    EXPECT_EQ(doc->GetContactMemZoneSize(), 6);
}

TEST_F(ProgramDocumentTest, CalculationNumbersAreHandedOutFromTheLowest)
{
    CKRMXMainDoc* doc = NewProgram();
    // The numbers run from 0 to 1023; those on either side are refused with -1.
    EXPECT_EQ(doc->SetCalcFlag(1024, 1), -1);
    EXPECT_EQ(doc->SetCalcFlag(-1, 1), -1);
    for (int n = 0; n < 10; ++n)
        ASSERT_EQ(doc->SetCalcFlag(n, 1), 0);
    EXPECT_EQ(doc->GetEmptyCalcNo(), 10);
    for (int n = 10; n < CKRMXDoc::kCalcNumbers; ++n)
        doc->SetCalcFlag(n, 1);
    // With each number taken the search returns -1, and freeing 1023 makes that one the answer.
    EXPECT_EQ(doc->GetEmptyCalcNo(), -1);
    doc->SetCalcFlag(1023, 0);
    EXPECT_EQ(doc->GetEmptyCalcNo(), 1023);
}

TEST_F(ProgramDocumentTest, MarkingTheProgramChangedDropsTheViewsOwnStatements)
{
    CKRMXMainDoc* doc = NewProgram(3);
    TestView view(doc);
    doc->AddView(&view);
    // The view's list only refers to this statement. Emptying the list does not delete it, so the
    // test does so at the end.
    auto* found = new CContactMemZone;
    view.own.Add(found);
    // Clearing the flag leaves the list alone; only setting it drops the statements, as they may
    // no longer fit the changed program.
    doc->SetModifiedFlag(0);
    EXPECT_EQ(view.own.GetSize(), 1);
    doc->SetModifiedFlag(1);
    EXPECT_EQ(view.own.GetSize(), 0);
    EXPECT_EQ(doc->IsModified(), 1);
    EXPECT_EQ(doc->GetFirstView(), &view);
    doc->RemoveView(&view);
    delete found;
}

TEST_F(ProgramDocumentTest, ProgramsOfOneFileTitleShareTheirPassword)
{
    CKRMXMainDoc* first = NewProgram();
    CKRMXMainDoc* second = NewProgram();
    // Folder and extension differ; the shared key is the file title "Main". A password set on the
    // first program is therefore read back through the second.
    first->m_ProgramPath = "/a/Main.tld";
    second->m_ProgramPath = "/b/Main.krp";
    first->SetPwdMd5("9098b617171e5464c43a69093fed6963");
    EXPECT_EQ(first->IsModified(), 1);
    EXPECT_EQ(second->GetPwdMd5(), "9098b617171e5464c43a69093fed6963");
    EXPECT_EQ(m_app->m_PasswordMap["Main"], "9098b617171e5464c43a69093fed6963");
    second->SetPwdPass(1);
    EXPECT_EQ(m_app->m_PasswordPass["Main"], 1);
}

TEST_F(ProgramDocumentTest, SettingsGoThroughToTheApplication)
{
    CKRMXMainDoc* doc = NewProgram();
    EXPECT_EQ(doc->GetDownloadInfo(), &m_app->m_DownloadInfo);
    EXPECT_EQ(doc->GetCoupler(), m_app->m_pCoupler);
    doc->SetIOModuleFlag(1);
    EXPECT_EQ(m_app->IsPlcModelChanged(), 1);
    m_app->m_ProgramNameList = {"Main"};
    EXPECT_EQ(doc->SearchOpenedFile("Main"), 1);
    EXPECT_EQ(doc->SearchOpenedFile("Other"), 0);

    // An empty path is ignored and not registered.
    doc->AddTempFile(CString());
    EXPECT_EQ(doc->m_TempFiles.GetSize(), 0);
}

// Monitoring and the user's protection each lock the program; ending one
// leaves the other.
TEST_F(ProgramDocumentTest, EitherFlagLocksTheProgramAgainstEdits)
{
    CKRMXMainDoc* doc = NewProgram();
    struct Case {
        int monitoring, protect, locked;
    };
    // All four combinations are tried; the program is unlocked only when both flags are 0.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{0, 1, 1}, Case{1, 1, 1}}) {
        doc->m_Monitoring = c.monitoring;
        doc->m_EditProtect = c.protect;
        EXPECT_EQ(doc->IsEditLocked(), c.locked) << c.monitoring << c.protect;
    }
}

TEST_F(ProgramDocumentTest, TheStatusBarShowsModelSizeModeAndViewKind)
{
    CKRMXMainDoc* doc = NewProgram(3);
    m_app->SetPlcModel(PLC_LQ60F);
    // Without a main window no text is set at all.
    doc->SetStatusBar(0);
    EXPECT_TRUE(m_app->statusBar.empty());

    m_app->mainWindow = true;
    TestView view(doc);
    m_app->activeView = &view;
    m_app->m_InsertMode = 1;
    doc->SetStatusBar(0);
    EXPECT_EQ(m_app->statusBar[ID_INDICATOR_MODEL], "PLC型号：LQ60F");
    // Only the step count and the slash are checked, so the test does not depend on the model's
    // capacity.
    EXPECT_NE(m_app->statusBar[ID_INDICATOR_STATE].find(std::to_string(doc->m_StepCount) + "/"), std::string::npos);
    EXPECT_EQ(m_app->statusBar[ID_INDICATOR_OVR], "插入");
    EXPECT_EQ(m_app->statusBar[ID_INDICATOR_DOWNLOAD], "");
    EXPECT_EQ(m_app->statusBar[0xE70A], "梯形图");

    // For a view of kind 1, the search results, the insert mode text is emptied.
    view.m_ViewKind = 1;
    doc->SetStatusBar(1);
    EXPECT_EQ(m_app->statusBar[ID_INDICATOR_OVR], "");
    EXPECT_EQ(m_app->statusBar[0xE70A], "搜索结果");
    // The view ends with this test, so the application must not keep its pointer.
    m_app->activeView = nullptr;
}

TEST_F(ProgramDocumentTest, CloseOnlyHidesTheActiveWindow)
{
    CKRMXMainDoc* doc = NewProgram();
    EXPECT_TRUE(doc->OnCommand(ID_FILE_CLOSE));
    // The command counts as handled even without an active view, but hides nothing.
    EXPECT_EQ(m_app->hiddenWindows, 0);
    TestView view(doc);
    m_app->activeView = &view;
    EXPECT_TRUE(doc->OnCommand(ID_FILE_CLOSE));
    EXPECT_EQ(m_app->hiddenWindows, 1);
    // Closing only hid the window: the document is still open.
    EXPECT_EQ(Programs().GetDocumentCount(), 1);
    m_app->activeView = nullptr;
}

} // namespace

} // namespace program_document_test
