// The recent-file list as the main window's menu shows it: entries of one
// file name are told apart by their folders, and an entry whose file is
// gone says so.
#include <QAction>

#include "KRP/Frame/RibbonBar.h"
#include "KRP/Project/ProjectResource.h"
#include "KRP/Resources/AppResource.h"
#include "ProjectFixture.h"
#include "TempDir.h"

namespace recent_files_test {

namespace {

class RecentFilesTest : public krtest::ProjectTest {
protected:
    QAction* Entry(int n) { return app.GetMainFrame()->GetRibbonBar()->FindCommand(ID_FILE_MRU_FILE1 + n); }
    // The entries' texts as the menu shows them.
    std::vector<std::string> Menu()
    {
        app.GetMainFrame()->UpdateCommandUI();
        std::vector<std::string> texts;
        for (int n = 0; n < CKRMXMainApp::kRecentFiles; ++n)
            if (Entry(n)->isEnabled())
                texts.push_back(Entry(n)->text().toStdString());
        return texts;
    }
};

TEST_F(RecentFilesTest, EntriesOfOneNameShowTheirFoldersAndAGoneFileIsMarked)
{
    const CString other = m_tmp.File("Q");
    ASSERT_TRUE(kr::CreateDirectories(other));
    krtest::NewProjectThroughTheMenu(app, other, "p1", "LQ60E", {});
    NewProject("q");
    NewProject("p1");
    const std::string here = m_location.ToUtf8(), there = other.ToUtf8();
    EXPECT_EQ(Menu(), (std::vector<std::string>{"p1.qvdf2（" + here + "）", "q.qvdf2", "p1.qvdf2（" + there + "）"}));

    // The archives of the projects not open are deleted.
    ASSERT_TRUE(kr::RemoveFile(kr::JoinPath(m_location, "q.qvdf2")));
    ASSERT_TRUE(kr::RemoveFile(kr::JoinPath(other, "p1.qvdf2")));
    EXPECT_EQ(Menu(),
              (std::vector<std::string>{"p1.qvdf2（" + here + "）", "q.qvdf2（已不存在）",
                                        "p1.qvdf2（" + there + "，已不存在）"}));

    // Chosen, a gone entry is named before anything of the open project is
    // asked or written: it stays open and unsaved, its archive as it was.
    const CString open = kr::JoinPath(m_location, "p1.qvdf2");
    const std::string archive = krtest::ReadFileBytes(open);
    app.m_PlcDev.Ethernet.IpAddr = "10.1.2.3";
    m_box.Expect(IDOK);
    Entry(2)->trigger();
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_PROJECT_FILE_GONE));
    EXPECT_NE(m_box.Last().text.find("“" + kr::JoinPath(other, "p1.qvdf2").ToUtf8() + "”"), std::string::npos);
    EXPECT_EQ(app.m_ProjTitle, "p1");
    EXPECT_EQ(app.GetProjLocation(), m_location);
    EXPECT_TRUE(krtest::ReadFileBytes(open) == archive) << "the open project was saved";
}

} // namespace

} // namespace recent_files_test
