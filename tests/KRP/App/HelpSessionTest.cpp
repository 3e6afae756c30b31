// F1 and the help commands in the main window, with the help file missing,
// in the way of a folder, refused by the desktop, with no desktop installed
// or shown: the desktop is handed only a file that can be read, and
// whenever the file is not shown a warning says why and names it.
#include <QAction>
#include <QApplication>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "Desktop.h"
#include "FileSystem.h"
#include "KeyboardSession.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Resources/AppResource.h"
#include "TempDir.h"

namespace help_session_test {

namespace {

// The desktop as a case wants it: it keeps what it is handed and answers as
// told, so that whatever this machine's desktop has (a launcher or none, a
// viewer for the file or none) no program of it is started.
class Desktop : public kr::IDesktopService {
public:
    bool OpenDocument(const CString& path) override
    {
        handed.push_back(path.ToUtf8());
        return shows;
    }
    bool shows = false;
    std::vector<std::string> handed;
};

class HelpSession : public krtest::KeyboardSession {
protected:
    void SetUp() override
    {
        KeyboardSession::SetUp();
        m_previousDesktop = kr::SetDesktopService(&m_desktop);
    }
    void TearDown() override
    {
        kr::SetDesktopService(m_previousDesktop);
        KeyboardSession::TearDown();
    }

    // Asks for help one way, with the program's folder standing in m_folder
    // as far as its help file goes; the messages the user saw, each
    // answered with its OK.
    std::vector<krtest::ScriptedMessageBox::Shown> Ask(const std::function<void()>& way)
    {
        CMainFrame* frame = app.GetMainFrame();
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        const CString installed = app.m_ProgramFolder;
        app.m_ProgramFolder = m_folder.Path() + "/";
        m_box.Clear();
        m_box.answer = [](const kr::MessageBoxRequest&) { return IDOK; };
        way();
        m_box.answer = nullptr;
        app.m_ProgramFolder = installed;
        return m_box.All();
    }

    Desktop m_desktop;
    kr::IDesktopService* m_previousDesktop = nullptr;
    krtest::TempDir m_folder;
};

TEST_F(HelpSession, EveryWayToHelpNamesTheFileItCouldNotShow)
{
    NewProjectWithMain("Demo");
    CMainFrame* frame = app.GetMainFrame();
    const CString helpFile = m_folder.File("HELP.chm");
    const struct {
        const char* what;
        std::function<void()> ask;
    } ways[] = {
        {"F1 in the program window", [this] { QTest::keyClick(m_window, Qt::Key_F1); }},
        {"F1 in the main window, no program open",
         [frame] {
             frame->MDIGetActive()->close();
             QTest::keyClick(frame, Qt::Key_F1);
         }},
        {"the ribbon's help button",
         [frame] {
             frame->UpdateCommandUI();
             QAction* button = frame->GetRibbonBar()->FindCommand(ID_HELP_FINDER);
             ASSERT_NE(button, nullptr);
             ASSERT_TRUE(button->isEnabled());
             button->trigger();
         }},
        {"the help command", [frame] { frame->RouteCommand(ID_HELP); }},
        {"the help command for using help", [frame] { frame->RouteCommand(ID_HELP_USING); }},
    };
    const std::string missing = "找不到帮助文件“" + helpFile.ToUtf8() + "”，或该文件无法读取。";
    const std::string notShown = "无法打开帮助文件“" + helpFile.ToUtf8() + "”：本机没有可以显示该文件的程序。";
    const struct {
        const char* what;
        std::function<void()> prepare;
        bool installed; // the test's desktop in force, or none installed
        bool shows;     // what the test's desktop answers
        UINT message;   // 0: none
        bool handed;    // whether the test's desktop was handed the file
    } cases[] = {
        {"no help file", [] {}, true, true, IDS_HELP_FILE_MISSING, false},
        {"a folder in the help file's place", [&] { ASSERT_TRUE(kr::CreateDirectories(helpFile)); }, true, true,
         IDS_HELP_FILE_MISSING, false},
        // No launcher, or none for the file's kind: the desktop says no.
        {"the desktop cannot show it",
         [&] {
             ASSERT_TRUE(kr::RemoveEmptyDirectory(helpFile) || !kr::PathExists(helpFile));
             krtest::WriteFileBytes(helpFile, "ITSF");
         },
         true, false, IDS_HELP_NOT_SHOWN, true},
        // Before the Qt platform is there, no file leaves the program.
        {"no desktop installed", [] {}, false, true, IDS_HELP_NOT_SHOWN, false},
        {"the desktop shows it", [] {}, true, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        kr::SetDesktopService(c.installed ? &m_desktop : nullptr);
        m_desktop.shows = c.shows;
        for (const auto& way : ways) {
            SCOPED_TRACE(way.what);
            if (!frame->MDIGetActive())
                OpenFromTree("MAIN");
            m_desktop.handed.clear();
            const auto shown = Ask(way.ask);
            if (c.message) {
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(shown[0].stringId, c.message);
                EXPECT_EQ(shown[0].text, c.message == IDS_HELP_FILE_MISSING ? missing : notShown);
                // Help that cannot be shown is a warning: nothing failed of the user's work.
                EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
            } else {
                EXPECT_TRUE(shown.empty()) << shown.front().text;
            }
            if (c.handed) {
                EXPECT_EQ(m_desktop.handed, std::vector<std::string>{helpFile.ToUtf8()});
            } else {
                EXPECT_TRUE(m_desktop.handed.empty());
            }
        }
    }
}

} // namespace

} // namespace help_session_test
