#include <functional>

#include "DocumentFixture.h"
#include "KRP/Document/DocumentResource.h"
#include "KRP/Project/ProjectContainer.h"
#include "KRP/Resources/AppResource.h"
#include "ScriptedDialogs.h"

namespace save_as_test {

namespace {

using krtest::ReadFileBytes;
using krtest::SetRow;
using krtest::WriteFileBytes;

class SaveAsTest : public krtest::DocumentTest {
protected:
    void TearDown() override
    {
        m_app->DeleteWorkFolder();
        krtest::DocumentTest::TearDown();
    }

    // The project "Demo" in <tmp>/P with the program Main, saved and open.
    CKRMXMainDoc* OpenDemo()
    {
        CString data = OpenEmptyProject();
        TaskInfo task;
        task.ProgID = 1;
        task.ProgName = "Main";
        m_app->m_TaskList = {task};
        CKRMXMainDoc* doc = NewProgram(3);
        EXPECT_EQ(doc->NewSaveFunc(kr::JoinPath(data, "Main.tld")), 1);
        CString comments = kr::JoinPath(data, CProjectContainer::kCommentFile);
        EXPECT_NE(Coupler()->CreateCommentFile(comments), 0);
        EXPECT_EQ(m_app->OpenDaoDatabase(comments), 1);
        EXPECT_EQ(m_app->SaveProjXmlFile(), 1);
        return doc;
    }

    krtest::ScriptedDialogs m_dialogs;
};

// The project goes to the new archive and opens from it; a folder that
// happens to carry the new name stays as it was.
TEST_F(SaveAsTest, TheProjectMovesToTheNewArchiveAndNothingElseIsTouched)
{
    CKRMXMainDoc* doc = OpenDemo();
    const CString oldRoot = m_app->GetWorkRootPath();
    SetRow(doc, 0, "M77");
    doc->SetModifiedFlag(1);
    CString other = m_tmp.File("Q/Plant");
    ASSERT_TRUE(kr::CreateDirectories(other));
    WriteFileBytes(kr::JoinPath(other, "keep.txt"), "mine");
    m_dialogs.Answer(m_tmp.File("Q/Plant.qvdf2"));

    EXPECT_TRUE(doc->OnCommand(ID_FILE_SAVE_AS));
    // Nothing may use the document now: the project was opened again.
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_EQ(m_app->m_ProjTitle, "Plant");
    EXPECT_EQ(m_app->GetProjLocation(), m_tmp.File("Q"));
    EXPECT_EQ(m_app->m_ProjectOpen, 1);
    EXPECT_TRUE(kr::IsFile(m_tmp.File("Q/Plant.qvdf2")));
    EXPECT_TRUE(kr::IsFile(m_tmp.File("P/Demo.qvdf2")));
    EXPECT_EQ(ReadFileBytes(kr::JoinPath(other, "keep.txt")), "mine");
    EXPECT_FALSE(kr::PathExists(oldRoot));
    ASSERT_EQ(Programs().GetDocumentCount(), 1);
    CKRMXMainDoc* reopened = Programs().GetDocument(0);
    EXPECT_EQ(reopened->GetPathName(), kr::JoinPath(m_app->GetProjectDataPath(), "Main.tld"));
    // The change made before Save As was saved first.
    EXPECT_EQ(reopened->GetContact(1, 0)->GetOperand(), "M77");
}

TEST_F(SaveAsTest, AFailedStepKeepsTheOpenProject)
{
    struct Case {
        const char* name;
        const char* chosen;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        // The archive's place is taken by a folder: packing cannot finish.
        {"pack fails", "Q/Bad.qvdf2", [this] { ASSERT_TRUE(kr::CreateDirectories(m_tmp.File("Q/Bad.qvdf2/x"))); }},
        // The work folder cannot take the new name.
        {"rename fails", "Q/Taken.qvdf2",
         [this] { ASSERT_TRUE(kr::CreateDirectories(kr::JoinPath(m_app->GetWorkRootPath(), "~$Taken/x"))); }},
        {"no name", "Q/.qvdf2", [] {}},
    };
    CKRMXMainDoc* doc = OpenDemo();
    const CString data = m_app->GetProjectDataPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        m_dialogs.Answer(m_tmp.File(c.chosen));
        m_boxes.Clear();
        m_boxes.Expect(IDOK);
        doc->OnFileSaveAs();
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_EQ(m_boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(m_app->m_ProjTitle, "Demo");
        ASSERT_EQ(Programs().GetDocumentCount(), 1);
        EXPECT_EQ(Programs().GetDocument(0), doc);
        EXPECT_TRUE(kr::IsFile(kr::JoinPath(data, "Main.tld")));
        EXPECT_TRUE(kr::IsFile(kr::JoinPath(m_app->GetWorkProjectPath(), "Demo.KRProj")));
        // The project saves as before.
        EXPECT_EQ(m_app->SaveProjXmlFile(), 1);
    }
}

// Opening another project asks about the changed programs of the open one;
// Yes saves them into their own project, never into the one being opened.
TEST_F(SaveAsTest, OpeningAnotherProjectSavesChangedProgramsIntoTheirOwnArchive)
{
    CKRMXMainDoc* doc = OpenDemo();
    const CString demo = m_tmp.File("P/Demo.qvdf2");
    const CString other = m_tmp.File("Q/Other.qvdf2");
    ASSERT_TRUE(kr::CreateDirectories(m_tmp.File("Q")));
    ASSERT_TRUE(kr::CopyFileTo(demo, other));
    const std::string otherBytes = ReadFileBytes(other);
    SetRow(doc, 0, "M66");
    doc->SetModifiedFlag(1);

    m_boxes.Expect(IDCANCEL);
    EXPECT_EQ(m_app->OpenProject(other), 0);
    EXPECT_EQ(m_app->m_ProjTitle, "Demo");
    EXPECT_EQ(m_app->GetProjLocation(), m_tmp.File("P"));
    EXPECT_EQ(Programs().GetDocument(0), doc);

    m_boxes.Expect(IDYES);
    EXPECT_EQ(m_app->OpenProject(other), 1);
    EXPECT_EQ(m_app->m_ProjTitle, "Other");
    EXPECT_EQ(ReadFileBytes(other), otherBytes);
    ASSERT_EQ(m_app->OnFileOpenProject(demo), 1);
    ASSERT_EQ(Programs().GetDocumentCount(), 1);
    EXPECT_EQ(Programs().GetDocument(0)->GetContact(1, 0)->GetOperand(), "M66");
}

// The project's own archive chosen is a Save; while monitoring nothing is
// asked and nothing saved.
TEST_F(SaveAsTest, TheSameFileSavesAndMonitoringStopsIt)
{
    CKRMXMainDoc* doc = OpenDemo();
    const std::string before = ReadFileBytes(m_tmp.File("P/Demo.qvdf2"));
    SetRow(doc, 0, "M55");
    doc->SetModifiedFlag(1);
    m_dialogs.Answer(m_tmp.File("P/Demo.qvdf2"));
    doc->OnFileSaveAs();
    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    EXPECT_EQ(m_dialogs.asked[0].picker, "save");
    EXPECT_EQ(m_dialogs.asked[0].filter, "工程文件 (*.qvdf2);;所有文件 (*)");
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_EQ(Programs().GetDocument(0), doc);
    EXPECT_EQ(doc->IsModified(), 0);
    EXPECT_FALSE(ReadFileBytes(m_tmp.File("P/Demo.qvdf2")) == before) << "the archive was not saved";

    SetRow(doc, 0, "M56");
    doc->SetModifiedFlag(1);
    const std::string saved = ReadFileBytes(m_tmp.File("P/Demo.qvdf2"));

    krtest::TestView monitored(doc);
    m_app->m_MultiMonitor.m_monitorViews.Add(&monitored);
    m_boxes.Expect(IDOK);
    doc->OnFileSaveAs();
    EXPECT_EQ(m_boxes.Last().stringId, static_cast<UINT>(IDS_SAVE_AS_MONITORING));
    EXPECT_EQ(m_dialogs.asked.size(), 1u);
    EXPECT_EQ(doc->IsModified(), 1);
    EXPECT_TRUE(ReadFileBytes(m_tmp.File("P/Demo.qvdf2")) == saved) << "the archive was written";
    m_app->m_MultiMonitor.m_monitorViews.RemoveAll();
}

} // namespace

} // namespace save_as_test
