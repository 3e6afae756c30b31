// Save As in the main window with changes typed since the last Save: the
// archive the project came from keeps what that Save wrote, whether the
// file dialog is given up or a new name is chosen, and the changes are kept
// until the user saves them or lets them go.
#include <QAction>

#include "FileSystem.h"
#include "KeyboardSession.h"
#include "KRP/Frame/RibbonBar.h"
#include "LadderText.h"

namespace {

using Lines = std::vector<std::string>;

class SaveAsSession : public krtest::KeyboardSession {
protected:
    CString Archive(const char* name) { return kr::JoinPath(m_location, CString(name) + ".qvdf2"); }
    // 文件 › 另存为, as the user clicks it.
    void ClickSaveAs()
    {
        CMainFrame* frame = app.GetMainFrame();
        frame->UpdateCommandUI();
        QAction* saveAs = frame->GetRibbonBar()->FindCommand(ID_FILE_SAVE_AS);
        ASSERT_NE(saveAs, nullptr);
        ASSERT_TRUE(saveAs->isEnabled());
        saveAs->trigger();
    }
    void Save()
    {
        ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_SAVE));
        EXPECT_EQ(m_window->GetView()->GetMainDocument()->IsModified(), 0);
    }
    Lines Program() { return krtest::BlockText(m_window->GetView()->GetDocument()->m_pContactMemZoneArray); }
};

TEST_F(SaveAsSession, TheOriginalArchiveKeepsWhatTheLastSaveWrote)
{
    NewProjectWithMain("Demo");
    ASSERT_FALSE(HasFatalFailure());
    Type("ld x7");
    Type("out y7");
    Save();
    const Lines saved = Program();
    const std::string savedBytes = krtest::ReadFileBytes(Archive("Demo"));
    ASSERT_FALSE(savedBytes.empty());

    // Typed since, on a row of its own, then Save As given up at the file
    // dialog (Escape).
    AtEnd();
    Type("ld x10");
    Type("out y10");
    const Lines edited = Program();
    ASSERT_NE(edited, saved);
    ClickSaveAs();
    ASSERT_EQ(m_pickers.asked.size(), 1u);
    EXPECT_EQ(m_pickers.asked[0].picker, "save");
    EXPECT_TRUE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes) << "the original archive was written";
    EXPECT_EQ(m_box.Count(), 0u);

    // The changes are still the user's to keep or let go: closing asks.
    m_box.Expect(IDCANCEL);
    EXPECT_FALSE(app.GetMainFrame()->close());
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_NE(m_box.Last().text.find("MAIN"), std::string::npos) << m_box.Last().text;
    EXPECT_EQ(Program(), edited);
    EXPECT_TRUE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes) << "the original archive was written";

    // Under a new name: the new archive opens with the changes, the
    // original stays as it was.
    m_box.Clear();
    m_pickers.Answer(Archive("Copy"));
    ClickSaveAs();
    EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
    EXPECT_EQ(app.m_ProjTitle, "Copy");
    EXPECT_TRUE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes) << "the original archive was written";
    OpenFromTree("MAIN");
    EXPECT_EQ(Program(), edited);

    // Save goes on into the project now open; the original is opened again
    // as that Save left it.
    AtEnd();
    Type("ld x11");
    Type("out y11");
    Save();
    EXPECT_TRUE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes) << "the original archive was written";
    m_pickers.Answer(Archive("Demo"));
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_OPEN));
    ASSERT_EQ(app.m_ProjTitle, "Demo");
    OpenFromTree("MAIN");
    EXPECT_EQ(Program(), saved);
    m_pickers.Answer(Archive("Copy"));
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_OPEN));
    OpenFromTree("MAIN");
    const Lines copy = Program();
    ASSERT_EQ(copy.size(), edited.size() + 1);
    EXPECT_EQ(copy[2], "|[X11] - - - - - - - - - - (Y11)");
}

} // namespace
