// Every button of the ribbon and every key of the ladder view, tried in the
// real main window against the simulator: without a project, editing a
// program (with and without a selection) and monitoring it; and every key
// the ladder's context menus show, pressed there, against its command. A command that
// no state enables must be one the README names as staying disabled; every
// enabled one must be taken by a handler and leave the program running.
// What each command met is kept as build/artifacts/command_walk.txt.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/LadderView.h"
#include "LadderText.h"
#include "Menu.h"
#include "qt/QtModal.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "Screenshot.h"
#include "ScriptedDialogs.h"
#include "ScriptedMessageBox.h"
#include "Simulator.h"

namespace krtest::command_walk_test {
namespace {

// How a careful user answers a message box: Cancel where it is offered,
// else No, else OK. `agree` answers every question Yes (the test itself
// brings the program into a state); `discard` answers No to a question
// whether to save changes.
int CautiousAnswer(UINT type, bool agree, bool discard)
{
    switch (type & 0x0F) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return agree ? IDYES : discard ? IDNO : IDCANCEL;
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return agree ? IDYES : IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

enum class State {
    NoProject,
    Editing,
    Selecting,
    Edited,
    SearchFound,
    SearchOrder,
    Protected,
    Monitoring
};
const char* Name(State s)
{
    switch (s) {
    case State::NoProject: return "no project";
    case State::Editing: return "editing";
    case State::Selecting: return "selecting";
    case State::Edited: return "after an edit";
    case State::SearchFound: return "after a search";
    case State::SearchOrder: return "showing the search order";
    case State::Protected: return "with a program password";
    case State::Monitoring: return "monitoring";
    }
    return "";
}

// Commands whose handler ends the session or the program: tried last.
bool EndsTheSession(UINT id) { return id == ID_APP_EXIT; }

class CommandWalk : public AppTest {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        AppTest::SetUp();
        const int port = sim.Start(0);
        ASSERT_GT(port, 0);
        const char* comm = "Software\\KR\\KRPLC\\CustomDLL\\Zo";
        WriteRegString(HKEY_CURRENT_USER, comm, "CommType", "2");
        WriteRegString(HKEY_CURRENT_USER, comm, "IPAddr", "127.0.0.1");
        WriteRegString(HKEY_CURRENT_USER, comm, "IPPort", std::to_string(port).c_str());
        m_answers.answer = [this](const kr::MessageBoxRequest& r) {
            m_met.push_back("box " + std::to_string(r.stringId));
            return CautiousAnswer(r.type, m_agree, m_discard);
        };
        m_previousRunner = kr::SetModalRunner([this](QDialog& dialog) {
            m_met.push_back(std::string("dialog ") + dialog.metaObject()->className());
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        kr::SetModalRunner(m_previousRunner);
        sim.Stop();
        AppTest::TearDown();
    }

    // The project "Demo" with the converted program "Main", as an archive.
    CString MakeProject()
    {
        CKRMXMainApp maker(KR_BIN_DIR);
        EXPECT_TRUE(maker.InitInstance({}));
        const CString data = StartProject(maker);
        WriteProgram(maker, data, "Main", {"P0: [X0] [/X1] ~ (Y0)", "[M5] ~ (Y1)", "[X2] ~ #{MOV D0 D1}", "~ #{END}"});
        maker.m_TaskList = MainAndSubTasks();
        maker.m_TaskList.resize(1);
        maker.ExitInstance();
        return Archive();
    }

    // The main window of the started program, shown at a size a user has.
    static CMainFrame* ShownFrame(CKRMXMainApp& app)
    {
        CMainFrame* frame = app.GetMainFrame();
        frame->resize(1280, 800);
        frame->show();
        return frame;
    }

    // Brings the program into the state asked; false when it cannot.
    bool Enter(CKRMXMainApp& app, State state, const CString& archive)
    {
        CMainFrame* frame = app.GetMainFrame();
        CKRMXMainView* view = ProgramView(app);
        if (view && view->GetViewMode() != 0)
            app.m_pCoupler->MonitorOff(view, 0);
        if (view && view->GetLadderViewKind() != 0)
            frame->RouteCommand(2045);
        if (view && view->GetLadderViewZoneArray())
            view->GetLadderViewZoneArray()->RemoveAll();
        if (CKRMXMainDoc* doc = Document(app, "Main"))
            doc->SetPwdMd5(CString());
        if (state == State::NoProject) {
            // File > New given up in its dialog leaves no project open.
            m_discard = true;
            if (!app.m_ProjTitle.IsEmpty())
                frame->RouteCommand(ID_FILE_NEW);
            m_discard = false;
            return app.m_ProjTitle.IsEmpty();
        }
        if (app.m_ProjTitle.IsEmpty() && app.OpenProject(archive) != 1)
            return false;
        CKRMXMainDoc* doc = Document(app, "Main");
        if (!doc || app.OpenDocumentFile(doc->GetPathName()) != doc)
            return false;
        view = app.FindProgramView(doc);
        if (!view || app.GetActiveView() != view)
            return false;
        view->m_SelectActive = view->m_SelectAll = 0;
        view->m_CursorColumn = 1;
        view->m_CursorRow = 0;
        if (state == State::Selecting) {
            view->m_SelectActive = 1;
            view->m_SelectStartColumn = view->m_DragAnchorColumn = 1;
            view->m_SelectStartRow = view->m_DragAnchorRow = 0;
            view->m_SelectEndColumn = 2;
            view->m_SelectEndRow = 1;
        }
        // A line copied, then one inserted: the pasting and the undo are offered.
        if (state == State::Edited) {
            m_agree = true;
            const bool done = frame->RouteCommand(2020) && frame->RouteCommand(2001);
            m_agree = false;
            if (!done)
                return false;
        }
        if (state == State::SearchFound || state == State::SearchOrder)
            app.m_pCoupler->AddSearchOrder(view, 0, 1);
        if (state == State::SearchOrder && !frame->RouteCommand(2046))
            return false;
        if (state == State::Protected)
            doc->SetPwdMd5("0123456789abcdef0123456789abcdef");
        if (state == State::Monitoring) {
            app.m_pCoupler->MonitorOn(view, 0);
            if (view->GetViewMode() != 1)
                return false;
        }
        frame->UpdateCommandUI();
        return true;
    }
    static CKRMXMainView* ProgramView(CKRMXMainApp& app)
    {
        CKRMXMainDoc* doc = Document(app, "Main");
        return doc ? app.FindProgramView(doc) : nullptr;
    }
    static std::set<UINT> Enabled(CMainFrame* frame)
    {
        frame->UpdateCommandUI();
        std::set<UINT> on;
        for (UINT id : frame->GetRibbonBar()->GetCommandIds())
            if (frame->GetRibbonBar()->FindCommand(id)->isEnabled())
                on.insert(id);
        return on;
    }
    // The commands the README names as staying disabled ("command 2065",
    // "commands 2062 to 2064", ...), in its section on what is not done.
    static std::set<UINT> DisabledInReadme()
    {
        QFile file(QString(KR_SOURCE_DIR) + "/README.md");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype from = text.indexOf("## What the system does not do");
        std::set<UINT> ids;
        static const QRegularExpression mention(R"(\(commands? ([0-9][0-9 ,andto]*)\))");
        for (const auto& m : mention.globalMatch(text.mid(from))) {
            static const QRegularExpression number("[0-9]+");
            for (const auto& n : number.globalMatch(m.captured(1)))
                ids.insert(n.captured().toUInt());
        }
        return ids;
    }
    void Record(const std::string& line) { m_log << line << "\n"; }

    krsim::CControllerSim sim;
    ScriptedMessageBox m_answers;
    // What each command met: its message boxes and windows.
    std::vector<std::string> m_met;
    // While set, a question whether to save changes is answered No.
    bool m_discard = false;
    // While set, every question is answered Yes.
    bool m_agree = false;
    ScriptedDialogs m_pickers;
    kr::ModalRunner m_previousRunner;
    std::ostringstream m_log;
};

TEST_F(CommandWalk, EveryRibbonCommandIsTakenInSomeStateOrNamedAsDisabled)
{
    const CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = ShownFrame(app);
    // Four recent projects, so that every entry of the list is offered.
    for (int n = 4; n >= 1; --n) {
        const CString copy = m_tmp.File(("Recent" + std::to_string(n) + ".qvdf2").c_str());
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(archive.ToUtf8()), QString::fromUtf8(copy.ToUtf8())));
        app.AddToRecentFileList(copy);
    }

    const State states[] = {State::NoProject,   State::Editing,     State::Selecting, State::Edited,
                            State::SearchFound, State::SearchOrder, State::Protected, State::Monitoring};
    std::map<UINT, State> firstEnabledIn;
    for (State state : states) {
        ASSERT_TRUE(Enter(app, state, archive)) << Name(state);
        for (UINT id : Enabled(frame))
            firstEnabledIn.emplace(id, state);
    }

    // Never enabled: named in the README, and the README names no command
    // that some state does enable.
    const std::set<UINT> named = DisabledInReadme();
    for (UINT id : frame->GetRibbonBar()->GetCommandIds()) {
        if (!firstEnabledIn.count(id))
            EXPECT_TRUE(named.count(id)) << "command " << id << " is never enabled and the README does not say why";
        else
            EXPECT_FALSE(named.count(id)) << "the README names command " << id << " as disabled, but it is enabled in "
                                          << Name(firstEnabledIn[id]);
    }

    // Each enabled command, in the first state that enables it: a handler
    // takes it, and the program is still there to take the next.
    std::vector<std::pair<UINT, State>> order(firstEnabledIn.begin(), firstEnabledIn.end());
    std::stable_partition(order.begin(), order.end(), [](const auto& c) { return !EndsTheSession(c.first); });
    for (const auto& [id, state] : order) {
        SCOPED_TRACE(std::to_string(id) + " " + Name(state));
        if (EndsTheSession(id))
            continue;
        // What the last command changed in the program is given up first.
        CKRMXMainDoc* main = Document(app, "Main");
        if (!app.m_ProjTitle.IsEmpty() && (!main || main->IsModified() || main->IsEditLocked())) {
            ASSERT_TRUE(Enter(app, State::NoProject, archive));
        }
        ASSERT_TRUE(Enter(app, state, archive));
        ASSERT_TRUE(frame->GetRibbonBar()->FindCommand(id)->isEnabled());
        m_met.clear();
        EXPECT_TRUE(frame->RouteCommand(id));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::string line = std::to_string(id) + " (" + Name(state) + "):";
        for (const std::string& m : m_met)
            line += " " + m;
        Record(line);
        // Commands that open a window of their own leave it open: closed
        // here, as the user would, before the next command.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != frame && top->isVisible() && top->isWindow() && qobject_cast<QDialog*>(top))
                top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::ofstream(std::string(ArtifactsDir().toStdString()) + "/command_walk.txt") << m_log.str();
    ASSERT_TRUE(Enter(app, State::Editing, archive));
    app.ExitInstance();
}

// The function keys in both view modes, with each modifier, and the other
// keys the ladder view takes: none may end the program or leave it without
// its program window.
TEST_F(CommandWalk, EveryKeyOfTheLadderViewIsTakenInBothModes)
{
    const CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = ShownFrame(app);

    std::vector<int> keys;
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        keys.push_back(k);
    for (int k :
         {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Insert,
          Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        keys.push_back(k);
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                               Qt::ShiftModifier | Qt::ControlModifier};
    for (State state : {State::Editing, State::Monitoring}) {
        for (int key : keys) {
            for (Qt::KeyboardModifiers modifier : modifiers) {
                SCOPED_TRACE(std::string(Name(state)) + " key " + std::to_string(key) + " modifiers " +
                             std::to_string(int(modifier)));
                ASSERT_TRUE(Enter(app, state, archive));
                auto* window = dynamic_cast<CLadderViewWnd*>(frame->MDIGetActive()->widget());
                ASSERT_NE(window, nullptr);
                QKeyEvent down(QEvent::KeyPress, key, modifier);
                QKeyEvent up(QEvent::KeyRelease, key, modifier);
                QApplication::sendEvent(window, &down);
                QApplication::sendEvent(window, &up);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top != frame && top->isVisible() && qobject_cast<QDialog*>(top))
                        top->close();
                EXPECT_FALSE(app.m_ProjTitle.IsEmpty());
            }
        }
    }
    ASSERT_TRUE(Enter(app, State::Editing, archive));
    app.ExitInstance();
}

// A command of a context menu with the key its text shows after the tab.
struct MenuShortcut {
    UINT id;
    std::string key;
};

void CollectShortcuts(CMenu* menu, std::vector<MenuShortcut>& found)
{
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu->GetSubMenu(i)) {
            CollectShortcuts(sub, found);
            continue;
        }
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        const int tab = text.Find('\t');
        if (tab >= 0)
            found.push_back({menu->GetMenuItemID(i), text.Mid(tab + 1).Std()});
    }
}

// What a key or a command left behind in the program's window.
struct Outcome {
    std::vector<std::string> met;
    std::vector<std::string> program;
    int column = 0, row = 0, selectActive = 0, selectAll = 0, viewMode = 0, protect = 0, monitorRows = 0;
    bool monitorShown = false;
    long long undoRecords = 0;
    std::string lineBuffer;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "met:";
    for (const std::string& m : o.met)
        out << " " << m;
    out << "\nprogram:";
    for (const std::string& r : o.program)
        out << "\n  " << r;
    return out << "\ncursor " << o.column << "," << o.row << " selection " << o.selectActive << "/" << o.selectAll
               << " mode " << o.viewMode << " protect " << o.protect << " monitor rows " << o.monitorRows
               << (o.monitorShown ? " shown" : " hidden") << " undo " << o.undoRecords << " line buffer "
               << o.lineBuffer;
}

// Each key the context menus show beside a command, pressed in the ladder
// view as a user presses it (the modifiers as keys of their own, through
// the window's accelerators), does what the ribbon's button of that
// command does (the menu's item where the ribbon has none), from the same
// start; and it does something.
TEST_F(CommandWalk, EveryKeyTheContextMenusShowRunsItsCommand)
{
    const CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = ShownFrame(app);
    // A window's state shows in what it met: the entry window's element kind.
    kr::ModalRunner walkRunner = kr::SetModalRunner([this](QDialog& dialog) {
        std::string line = std::string("dialog ") + dialog.metaObject()->className();
        for (QComboBox* box : dialog.findChildren<QComboBox*>())
            line += " [" + box->currentText().toStdString() + "]";
        m_met.push_back(line);
        return int(QDialog::Rejected);
    });

    std::vector<std::pair<State, MenuShortcut>> shortcuts;
    for (State state : {State::Editing, State::Monitoring}) {
        ASSERT_TRUE(Enter(app, state, archive));
        std::vector<MenuShortcut> found;
        CollectShortcuts(app.m_pCoupler->GetPopupMenu(ProgramView(app)), found);
        for (const MenuShortcut& s : found)
            shortcuts.emplace_back(state, s);
    }
    ASSERT_EQ(shortcuts.size(), 36u) << "the two context menus show 28 and 8 keys";

    for (const auto& entry : shortcuts) {
        // Named apart from the pair: a lambda may not capture a structured
        // binding in every compiler that reads this file.
        const State state = entry.first;
        const auto& shortcut = entry.second;
        SCOPED_TRACE(shortcut.key + " " + std::to_string(shortcut.id) + " " + Name(state));
        const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(shortcut.key));
        ASSERT_EQ(sequence.count(), 1);
        const QKeyCombination combination = sequence[0];

        // From the same start each time: the program as the archive holds
        // it, the cursor on X0, and what the command works on made ready.
        auto observe = [&](const std::function<void(CLadderViewWnd*)>& act) {
            Outcome o;
            CKRMXMainDoc* main = Document(app, "Main");
            if (!app.m_ProjTitle.IsEmpty() && (!main || main->IsModified() || main->IsEditLocked())) {
                EXPECT_TRUE(Enter(app, State::NoProject, archive));
            }
            const bool undo = shortcut.id == ID_EDIT_UNDO || shortcut.id == 2021;
            EXPECT_TRUE(Enter(app, undo ? State::Edited : state, archive));
            CKRMXMainView* view = ProgramView(app);
            auto* window = dynamic_cast<CLadderViewWnd*>(frame->MDIGetActive()->widget());
            if (!view || !window) {
                ADD_FAILURE() << "no program window";
                return o;
            }
            frame->activateWindow();
            QApplication::setActiveWindow(frame);
            window->setFocus();
            view->m_CursorColumn = 1;
            view->m_CursorRow = 0;
            // Cut and copy take the block selected from the step column;
            // paste puts a copied one in front of the second block.
            if (shortcut.id == ID_EDIT_CUT || shortcut.id == ID_EDIT_COPY || shortcut.id == ID_EDIT_PASTE) {
                view->m_CursorColumn = 0;
                QTest::keyClick(window, Qt::Key_Down, Qt::ControlModifier);
                if (shortcut.id == ID_EDIT_PASTE) {
                    EXPECT_TRUE(frame->RouteCommand(ID_EDIT_COPY));
                    view->m_CursorColumn = 1;
                    view->m_CursorRow = 1;
                }
            }
            if (shortcut.id == 2021)
                view->m_CursorRow = 1;
            // Registering shows the monitor pane and adds a row, from none;
            // removing every entry asks first when there is one, and is
            // agreed to.
            app.m_pCoupler->RemoteMonEntry();
            app.ClearMonitorGrid();
            if (shortcut.id == 2054)
                frame->ShowMonitorView(FALSE);
            if (shortcut.id == 2056) {
                EXPECT_EQ(app.m_pCoupler->AddMonEntry(view, "X0"), 0);
            }
            frame->UpdateCommandUI();
            m_met.clear();
            m_agree = shortcut.id == 2056;
            act(window);
            m_agree = false;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            o.met = m_met;
            // Windows that stay open beside the program (the searches).
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != frame && top->isVisible() && qobject_cast<QDialog*>(top)) {
                    o.met.push_back(std::string("window ") + top->metaObject()->className());
                    top->close();
                }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            CKRMXMainDoc* doc = Document(app, "Main");
            view = ProgramView(app);
            if (!doc || !view) {
                ADD_FAILURE() << "the program went";
                return o;
            }
            o.program = BlockText(doc->m_pContactMemZoneArray);
            o.column = view->m_CursorColumn;
            o.row = view->m_CursorRow;
            o.selectActive = view->m_SelectActive;
            o.selectAll = view->m_SelectAll;
            o.viewMode = view->GetViewMode();
            o.protect = doc->m_EditProtect;
            o.undoRecords = doc->m_UndoBuffers.GetSize();
            if (const CContactMemZone* copied = app.GetLineBuffer())
                o.lineBuffer = RowText(copied);
            for (QAbstractItemView* grid : frame->GetMonitorView()->findChildren<QAbstractItemView*>())
                o.monitorRows += grid->model() ? grid->model()->rowCount() : 0;
            o.monitorShown = frame->GetMonitorView()->isVisible();
            return o;
        };

        const Outcome idle = observe([](CLadderViewWnd*) {});
        const Outcome pressed = observe([&](CLadderViewWnd* window) {
            QTest::keyClick(window, combination.key(), combination.keyboardModifiers());
        });
        const Outcome chosen = observe([&](CLadderViewWnd*) {
            QAction* button = frame->GetRibbonBar()->FindCommand(shortcut.id);
            if (!button) {
                EXPECT_TRUE(frame->RouteCommand(shortcut.id));
                return;
            }
            EXPECT_TRUE(button->isEnabled());
            button->trigger();
        });
        EXPECT_EQ(pressed, chosen);
        EXPECT_NE(pressed, idle) << "the key did nothing";
    }
    kr::SetModalRunner(walkRunner);
    ASSERT_TRUE(Enter(app, State::Editing, archive));
    app.ExitInstance();
}

// A key whose command is disabled at the moment it is pressed changes
// nothing, whatever its handler would do: while the program is monitored
// Ctrl+Z takes no edit back and Ctrl+A selects nothing, and in either mode
// Ctrl+X in the step column with nothing selected asks and cuts nothing.
// The edit is still there to take back once monitoring ends.
TEST_F(CommandWalk, AKeyWhoseCommandIsDisabledChangesNothing)
{
    const CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = ShownFrame(app);
    ASSERT_TRUE(Enter(app, State::Edited, archive));
    CKRMXMainDoc* doc = Document(app, "Main");
    CKRMXMainView* view = ProgramView(app);
    ASSERT_TRUE(doc && view);
    const std::vector<std::string> edited = BlockText(doc->m_pContactMemZoneArray);
    const long long records = doc->m_UndoBuffers.GetSize();
    ASSERT_GT(records, 0);
    auto* window = dynamic_cast<CLadderViewWnd*>(frame->MDIGetActive()->widget());
    ASSERT_NE(window, nullptr);
    auto press = [&](Qt::Key key) {
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        window->setFocus();
        m_met.clear();
        QTest::keyClick(window, key, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto cutInStepColumn = [&](const char* mode) {
        SCOPED_TRACE(mode);
        view->m_SelectActive = view->m_SelectAll = 0;
        view->m_CursorColumn = 0;
        view->m_CursorRow = 0;
        press(Qt::Key_X);
        EXPECT_TRUE(m_met.empty()) << m_met.front();
        EXPECT_EQ(BlockText(doc->m_pContactMemZoneArray), edited) << "a block was cut";
    };
    app.m_pCoupler->MonitorOn(view, 0);
    ASSERT_EQ(view->GetViewMode(), 1);
    press(Qt::Key_Z);
    EXPECT_EQ(BlockText(doc->m_pContactMemZoneArray), edited) << "an edit was taken back while monitoring";
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), records);
    press(Qt::Key_A);
    EXPECT_EQ(view->m_SelectAll, 0);
    EXPECT_EQ(view->m_SelectActive, 0);
    cutInStepColumn("monitoring");

    app.m_pCoupler->MonitorOff(view, 0);
    ASSERT_EQ(view->GetViewMode(), 0);
    cutInStepColumn("editing");
    press(Qt::Key_Z);
    EXPECT_NE(BlockText(doc->m_pContactMemZoneArray), edited) << "the edit is no longer there to take back";
    EXPECT_EQ(doc->m_UndoBuffers.GetSize(), records - 1);
    app.ExitInstance();
}

} // namespace
} // namespace krtest::command_walk_test
