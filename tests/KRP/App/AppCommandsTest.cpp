#include "KRP/Frame/ChildFrm.h"
#include "KRP/Resources/AppResource.h"
#include "ProjectFixture.h"

namespace app_commands_test {

namespace {

class AppCommandsTest : public krtest::ProjectTest {
protected:
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        app.GetMainFrame()->RouteUpdate(ui);
        return ui.IsEnabled();
    }
    bool Run(UINT id) { return app.GetMainFrame()->RouteCommand(id); }
    CString Archive(const char* name) { return kr::JoinPath(m_location, CString(name) + ".qvdf2"); }
};

TEST_F(AppCommandsTest, SaveSaveAsOpenAndRecentThroughTheMainWindow)
{
    EXPECT_TRUE(Enabled(ID_FILE_NEW));
    EXPECT_TRUE(Enabled(ID_FILE_OPEN));
    EXPECT_FALSE(Enabled(ID_FILE_SAVE));
    EXPECT_FALSE(Enabled(ID_FILE_SAVE_AS));
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    EXPECT_EQ(app.GetRecentFileList().front(), Archive("Demo"));

    // Save writes the changed program and the project.
    CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(1);
    ASSERT_TRUE(kr::RemoveFile(Archive("Demo")));
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(doc->IsModified(), 0);
    EXPECT_TRUE(kr::IsFile(Archive("Demo")));

    // Save As: a new archive, opened as the project; the old one stays.
    m_pickers.Answer(kr::JoinPath(m_location, "Copy"));
    EXPECT_TRUE(Run(ID_FILE_SAVE_AS));
    EXPECT_EQ(app.m_ProjTitle, "Copy");
    EXPECT_TRUE(kr::IsFile(Archive("Copy")));
    EXPECT_TRUE(kr::IsFile(Archive("Demo")));
    EXPECT_EQ(ProgramNames(), std::vector<std::string>{"Main"});

    // Open and the recent list.
    m_pickers.Answer(Archive("Demo"));
    EXPECT_TRUE(Run(ID_FILE_OPEN));
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    EXPECT_EQ(app.GetRecentFileList().front(), Archive("Demo"));
    ASSERT_EQ(app.GetRecentFileList().size(), 2u);
    EXPECT_EQ(app.GetRecentFileList()[1], Archive("Copy"));
    EXPECT_TRUE(Run(ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(app.m_ProjTitle, "Copy");

    // A cancelled picker changes nothing.
    EXPECT_TRUE(Run(ID_FILE_OPEN));
    EXPECT_EQ(app.m_ProjTitle, "Copy");
}

TEST_F(AppCommandsTest, OpenIsRefusedWhileMonitoringAndOnlyProgramFilesOpenAsPrograms)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    app.m_MultiMonitor.m_monitorViews.Add(reinterpret_cast<CView*>(&app));
    m_box.AllowUnscripted();
    EXPECT_TRUE(Run(ID_FILE_OPEN));
    EXPECT_EQ(m_box.Last().stringId, IDS_OPEN_MONITORING);
    EXPECT_TRUE(m_pickers.asked.empty());
    EXPECT_TRUE(Run(ID_FILE_MRU_FILE1));
    EXPECT_EQ(m_box.Last().stringId, IDS_OPEN_MONITORING);
    app.m_MultiMonitor.m_monitorViews.RemoveAll();

    // A ".tld" inside a name is not a program file.
    const CString fake = kr::JoinPath(app.GetProjectDataPath(), "Main.tld.bak");
    krtest::WriteFileBytes(fake, "x");
    m_box.Clear();
    EXPECT_EQ(app.OpenDocumentFile(fake), nullptr);
    EXPECT_EQ(m_box.Last().stringId, IDS_NOT_A_PROGRAM_FILE);
    // Opening an open program activates it and titles it again.
    CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(doc, nullptr);
    doc->SetTitle("other");
    app.OpenLadder(ProgramFile("Main"));
    EXPECT_EQ(app.FindProgramDocument(ProgramFile("Main")), doc);
    EXPECT_EQ(doc->GetTitle(), "Main");
}

TEST_F(AppCommandsTest, ExitAsksAboutChangedPrograms)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    app.GetMainFrame()->show();
    CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(1);
    m_box.Expect(IDCANCEL);
    EXPECT_TRUE(Run(ID_APP_EXIT));
    EXPECT_TRUE(app.GetMainFrame()->isVisible());
    EXPECT_EQ(doc->IsModified(), 1);
    m_box.Expect(IDYES);
    EXPECT_TRUE(Run(ID_APP_EXIT));
    EXPECT_FALSE(app.GetMainFrame()->isVisible());
    EXPECT_EQ(doc->IsModified(), 0);
}

TEST_F(AppCommandsTest, CloseHidesTheProgramAndTheProjectAsksBeforeItsChangesGo)
{
    NewProject("Other", "LQ60E");
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    CMainFrame* frame = app.GetMainFrame();
    frame->show();
    app.OpenLadder(ProgramFile("Main"));
    CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(doc, nullptr);
    CChildFrame* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    doc->InsertLine(0);
    doc->SetModifiedFlag(1);
    const int rows = doc->GetContactMemZoneSize();

    // Close only hides the program's window: the document and its change
    // stay, so there is nothing to ask.
    EXPECT_TRUE(Run(ID_FILE_CLOSE));
    EXPECT_TRUE(child->isHidden());
    EXPECT_EQ(m_box.Count(), 0u);
    EXPECT_EQ(app.FindProgramDocument(ProgramFile("Main")), doc);
    EXPECT_EQ(doc->IsModified(), 1);

    // Another project would drop the change: asked, Cancel keeps all of it.
    m_pickers.Answer(Archive("Other"));
    m_box.Expect(IDCANCEL);
    EXPECT_TRUE(Run(ID_FILE_OPEN));
    EXPECT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    ASSERT_EQ(app.FindProgramDocument(ProgramFile("Main")), doc);
    EXPECT_EQ(doc->IsModified(), 1);
    EXPECT_EQ(doc->GetContactMemZoneSize(), rows);

    // Opened again from the program tree, the same window shows the change.
    app.OpenLadder(ProgramFile("Main"));
    EXPECT_FALSE(child->isHidden());
    EXPECT_EQ(frame->MDIGetActive(), child);
}

TEST_F(AppCommandsTest, ASecondInstanceLeavesTheOnlineCommandsToTheFirst)
{
    const UINT online[] = {2997, 2994, 2172};
    for (UINT id : online)
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(2990));
    app.m_FirstInstance = 0;
    for (UINT id : online)
        EXPECT_FALSE(Enabled(id)) << id;
    // The updater has no counterpart here: its command is not offered.
    EXPECT_FALSE(Enabled(2996));
}

} // namespace

} // namespace app_commands_test
