#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>

#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Panes/MonitorGridWnd.h"
#include "KRP/Panes/MonitorView.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/MonitorResource.h"
#include "KRP/View/MonitorValue.h"
#include "qt/QtText.h"
#include "QtTestApp.h"
#include "ScriptedMessageBox.h"
#include "Settings.h"
#include "View/FakeMonitorEditor.h"

namespace monitor_view_test {

namespace {

void Key(QWidget* to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
}

void LoseFocus(QWidget* editor)
{
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(editor, &out);
}

// A device name typed into the new-row cell below the last row.
void AddRow(CMonitorGridCtrl& grid, const char* name)
{
    CGridEdit edit;
    edit.Item = -1;
    edit.HasText = true;
    edit.Text = name;
    grid.OnEndlabeledit(edit);
}

struct MonitorPane : ::testing::Test {
    MonitorPane()
    {
        krtest::EnsureQtApplication();
        frame.resize(1100, 420);
        pane = new CMonitorView(&frame);
        pane->Create(0, &frame, 1000, 300, 203);
        frame.addDockWidget(Qt::BottomDockWidgetArea, pane);
        pane->SetEditorSource(&editor);
        frame.show();
        QApplication::processEvents();
        grid = &pane->MonitorGrid();
        wnd = pane->GridWindow();
    }
    ~MonitorPane() override
    {
        // Editors delete themselves later; let them go before the grid does.
        QApplication::processEvents();
    }
    void Type(const char* name) { AddRow(*grid, name); }
    // Opens the cell's editor the way Return on the selected row does.
    QWidget* OpenAt(int row, int column)
    {
        grid->SetSelectedItem(row);
        grid->m_curColumn = column;
        grid->OnKey(CBaseGridCtrl::KeyReturn);
        return wnd->OpenEditor();
    }

    QMainWindow frame;
    CMonitorView* pane = nullptr;
    CMonitorGridCtrl* grid = nullptr;
    CMonitorGridWnd* wnd = nullptr;
    krtest::FakeEditor editor;
    krtest::ScriptedMessageBox boxes;
};

TEST_F(MonitorPane, ATypedValueCommitsOnceOnReturnOrFocusLoss)
{
    Type("D0");
    auto* edit = qobject_cast<QLineEdit*>(OpenAt(0, CMonitorGridCtrl::ColValue));
    ASSERT_NE(edit, nullptr);
    edit->setText("123");
    Key(edit, Qt::Key_Return);
    LoseFocus(edit); // again, as a message box taking the focus would
    LoseFocus(edit);
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"add D0", "change D0 123 0"}));
    EXPECT_EQ(grid->GetItemText(0, 1), CString("123"));
    QApplication::processEvents();
    EXPECT_EQ(wnd->OpenEditor(), nullptr);

    // A refused value shows its message once and writes nothing.
    grid->OnEndlabeledit({0, CMonitorGridCtrl::ColFormat, true, MonitorText(IDS_MONITOR_FORMAT_HEX), 0});
    edit = qobject_cast<QLineEdit*>(OpenAt(0, CMonitorGridCtrl::ColValue));
    ASSERT_NE(edit, nullptr);
    edit->setText("FF");
    boxes.Expect(IDOK);
    LoseFocus(edit);
    LoseFocus(edit);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(editor.calls.size(), 2u);
}

TEST_F(MonitorPane, EscapeCommitsNothing)
{
    Type("D0");
    auto* edit = qobject_cast<QLineEdit*>(OpenAt(0, CMonitorGridCtrl::ColComment));
    ASSERT_NE(edit, nullptr);
    edit->setText("note");
    Key(edit, Qt::Key_Escape);
    LoseFocus(edit);
    EXPECT_EQ(grid->GetItemText(0, 4), CString());

    // Delete in the editor edits its text; the row stays.
    edit = qobject_cast<QLineEdit*>(OpenAt(0, CMonitorGridCtrl::ColComment));
    ASSERT_NE(edit, nullptr);
    edit->setText("ab");
    edit->setCursorPosition(0);
    Key(edit, Qt::Key_Delete);
    Key(edit, Qt::Key_Return);
    LoseFocus(edit);
    EXPECT_EQ(grid->GetItemText(0, 4), CString("b"));
    EXPECT_EQ(grid->GetItemCount(), 1);
}

// The main window's keys (Ctrl+B pastes a row into the program, Ctrl+S
// saves) stay out of a cell being typed into: Ctrl keys are the cell's.
TEST_F(MonitorPane, TheCellTakesCtrlKeysBeforeTheWindow)
{
    int taken = 0;
    for (const char* keys : {"Ctrl+B", "Ctrl+S", "Delete"}) {
        auto* action = new QAction(&frame);
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        QObject::connect(action, &QAction::triggered, [&taken] { ++taken; });
        frame.addAction(action);
    }
    Type("D0");
    auto* edit = qobject_cast<QLineEdit*>(OpenAt(0, CMonitorGridCtrl::ColComment));
    ASSERT_NE(edit, nullptr);
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    edit->setFocus();
    edit->setText("ab");
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(edit->text(), "b");
    Key(edit, Qt::Key_Escape);
    LoseFocus(edit);
}

TEST_F(MonitorPane, TheListCommitsItsChoice)
{
    Type("D0");
    auto* combo = qobject_cast<QComboBox*>(OpenAt(0, CMonitorGridCtrl::ColType));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 7);
    EXPECT_EQ(combo->currentText(), kr::ToQString(MonitorText(IDS_MONITOR_TYPE_S16)));
    combo->setCurrentIndex(combo->findText(kr::ToQString(MonitorText(IDS_MONITOR_TYPE_S32))));
    Key(combo, Qt::Key_Return);
    LoseFocus(combo);
    EXPECT_EQ(grid->GetItemText(0, CMonitorGridCtrl::ColType), MonitorText(IDS_MONITOR_TYPE_S32));
    EXPECT_EQ(editor.calls.back(), "update D0 0 1");

    combo = qobject_cast<QComboBox*>(OpenAt(0, CMonitorGridCtrl::ColType));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(0);
    Key(combo, Qt::Key_Escape);
    EXPECT_EQ(grid->GetItemText(0, CMonitorGridCtrl::ColType), MonitorText(IDS_MONITOR_TYPE_S32));
}

TEST_F(MonitorPane, RefreshesOnlyWhileShownAndKeepsTheToolBarOnTop)
{
    Type("D0");
    Type("M0");
    Type("R0");
    Type("D1");
    Type("D2");
    grid->OnEndlabeledit({0, CMonitorGridCtrl::ColFormat, true, MonitorText(IDS_MONITOR_FORMAT_HEX), 0});
    grid->OnEndlabeledit({2, CMonitorGridCtrl::ColType, true, MonitorText(IDS_MONITOR_TYPE_TIME), 0});
    grid->OnEndlabeledit({3, CMonitorGridCtrl::ColFormat, true, MonitorText(IDS_MONITOR_FORMAT_BIN), 0});
    grid->OnEndlabeledit({4, CMonitorGridCtrl::ColType, true, MonitorText(IDS_MONITOR_TYPE_CHARS), 0});
    grid->OnEndlabeledit({1, CMonitorGridCtrl::ColComment, true, CString::FromUtf8("泵运行"), 0});
    editor.values = {"255", "ON", "93784005", "-2", "16961"};

    pane->ShowPane(FALSE);
    pane->MonitorGridUpdateData();
    EXPECT_EQ(grid->GetItemText(0, 1), CString("-"));
    pane->ShowPane(TRUE); // shown again: refreshed at once
    QApplication::processEvents();
    EXPECT_EQ(grid->GetItemText(0, 1), CString("H00FF"));
    EXPECT_EQ(grid->GetItemText(2, 1), CString("T#1d2h3m4s5ms"));
    EXPECT_EQ(grid->GetItemText(3, 1), CString("1111 1111 1111 1110"));
    EXPECT_EQ(grid->GetItemText(4, 1), CString("AB"));
    // Repainted, as when a window that covered it goes away: refreshed too.
    editor.values[0] = "1";
    wnd->viewport()->repaint();
    EXPECT_EQ(grid->GetItemText(0, 1), CString("H0001"));

    const int toolBarHeight = pane->ToolBar()->height();
    frame.resize(900, 520);
    QApplication::processEvents();
    EXPECT_EQ(pane->ToolBar()->height(), toolBarHeight);
    EXPECT_EQ(pane->ToolBar()->geometry().top(), 0);
    EXPECT_EQ(wnd->geometry().top(), pane->ToolBar()->geometry().bottom() + 1);

    grid->SetSelectedItem(1);
    grid->m_curColumn = CMonitorGridCtrl::ColFormat;
    const QString artifacts = QString(KR_BIN_DIR) + "/../artifacts";
    QDir().mkpath(artifacts);
    EXPECT_TRUE(pane->grab().save(artifacts + "/monitor-pane.png"));
}

// The monitor pane of the program's main window, driven by keys as the user
// presses them: each goes to the widget that has the keyboard, the main
// window's shortcuts first.
struct MonitorPaneKeys : ::testing::Test {
    void SetUp() override
    {
        krtest::EnsureQtApplication();
        m_saved = kr::SetSettingsStore(&m_store);
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->show();
        frame->ShowMonitorView(TRUE);
        frame->activateWindow();
        QApplication::setActiveWindow(frame.get());
        pane = static_cast<CMonitorView*>(frame->GetMonitorView());
        pane->SetEditorSource(&editor);
        QApplication::processEvents();
        grid = &pane->MonitorGrid();
        wnd = pane->GridWindow();
    }
    void TearDown() override
    {
        QApplication::processEvents();
        frame.reset();
        kr::SetSettingsStore(m_saved);
    }
    void Add(const char* name) { AddRow(*grid, name); }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Focus(), key, modifiers);
        QApplication::processEvents();
    }
    static void Tab() { Press(Qt::Key_Tab); }
    static void BackTab() { Press(Qt::Key_Backtab, Qt::ShiftModifier); }
    static void Type(const char* text)
    {
        QTest::keyClicks(Focus(), QString::fromUtf8(text));
        QApplication::processEvents();
    }
    // The current cell, the editor open over it ("edit", or "list" with its
    // list closed), and whether it has the keyboard: "1,2 list".
    std::string Where() const
    {
        std::string where = std::to_string(grid->GetSelectedItem()) + "," + std::to_string(grid->m_curColumn);
        QWidget* open = wnd->OpenEditor();
        if (auto* edit = qobject_cast<CMonitorEditCtrl*>(open)) {
            where +=
                edit->m_item == grid->GetSelectedItem() && edit->m_subItem == grid->m_curColumn ? " edit" : " edit?";
            if (edit->selectedText() != edit->text())
                where += " unselected";
        } else if (auto* combo = qobject_cast<CMonitorCombo*>(open)) {
            // A dropped list has the keyboard in its own window.
            if (combo->view()->isVisible())
                return where + " list dropped";
            where += " list";
        }
        if (open && !wnd->viewport()->rect().contains(open->geometry()))
            where += " out of view";
        if (open && Focus() != open)
            where += " unfocused";
        if (!open && Focus() != wnd)
            where += " outside";
        return where;
    }
    // Opens the cell's editor the way Return on the selected row does.
    QWidget* OpenAt(int row, int column)
    {
        grid->SetSelectedItem(row);
        grid->m_curColumn = column;
        wnd->setFocus();
        Press(Qt::Key_Return);
        return wnd->OpenEditor();
    }
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const std::string& call : editor.calls)
            if (call.rfind("change ", 0) == 0 || call.rfind("set ", 0) == 0)
                writes.push_back(call);
        return writes;
    }

    kr::CMemorySettingsStore m_store;
    kr::ISettingsStore* m_saved = nullptr;
    std::unique_ptr<CMainFrame> frame;
    CMonitorView* pane = nullptr;
    CMonitorGridCtrl* grid = nullptr;
    CMonitorGridWnd* wnd = nullptr;
    krtest::FakeEditor editor;
    krtest::ScriptedMessageBox boxes;
};

// Tab stops on the cells that take typing or a choice: a bit device has no
// type to choose, a floating-point value no format.
TEST_F(MonitorPaneKeys, TabWalksTheCellsThatTakeTypingAcrossRowsAndShiftTabBack)
{
    Add("D0");
    Add("M0");
    Add("D1");
    grid->OnEndlabeledit({2, CMonitorGridCtrl::ColType, true, MonitorText(IDS_MONITOR_TYPE_FLOAT), 0});
    editor.calls.clear();
    wnd->setFocus();
    ASSERT_EQ(Focus(), wnd);

    // From no current cell Tab starts at the first; every stop opens the
    // cell's editor with its text selected, or its list closed.
    const std::vector<std::string> forward = {"0,0 edit", "0,1 edit", "0,2 list", "0,3 list", "0,4 edit",
                                              "1,0 edit", "1,1 edit", "1,2 list", "1,4 edit", "2,0 edit",
                                              "2,1 edit", "2,3 list", "2,4 edit"};
    std::vector<std::string> walked;
    for (size_t i = 0; i < forward.size(); ++i) {
        Tab();
        walked.push_back(Where());
    }
    EXPECT_EQ(walked, forward);
    std::vector<std::string> back;
    for (size_t i = 1; i < forward.size(); ++i) {
        BackTab();
        back.push_back(Where());
    }
    EXPECT_EQ(back, std::vector<std::string>(forward.rbegin() + 1, forward.rend()));

    // Before the first cell and past the last the keyboard goes on to the
    // main window's other controls, the open cell ended.
    BackTab();
    EXPECT_EQ(wnd->OpenEditor(), nullptr);
    ASSERT_NE(Focus(), nullptr);
    EXPECT_FALSE(Focus() == wnd || wnd->isAncestorOf(Focus()));
    grid->SetSelectedItem(2);
    grid->m_curColumn = CMonitorGridCtrl::ColType;
    wnd->setFocus();
    Tab();
    EXPECT_EQ(Where(), "2,4 edit");
    Tab();
    EXPECT_EQ(wnd->OpenEditor(), nullptr);
    EXPECT_FALSE(Focus() == wnd || wnd->isAncestorOf(Focus()));

    // Passing through changed nothing and wrote nothing to the controller.
    EXPECT_EQ(editor.calls, std::vector<std::string>{});
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(grid->GetItemText(0, CMonitorGridCtrl::ColValue), CString("-"));
}

// In the main window's Tab order the output pane's list stands before the
// monitor pane and the properties pane's group list after it. Tab walks the
// grid's cells between them, both ways, and an empty grid is one stop.
TEST_F(MonitorPaneKeys, TabGoesOnToTheControlsBesideThePaneAndBackIntoItsCells)
{
    QWidget* before = frame->GetOutputWnd()->GetList(0);
    QWidget* after = frame->findChild<QComboBox*>("groups");
    ASSERT_NE(after, nullptr);
    ASSERT_TRUE(before->isVisible() && after->isVisible());

    before->setFocus();
    Tab();
    EXPECT_EQ(Focus(), wnd);
    Tab();
    EXPECT_EQ(Focus(), after);
    BackTab();
    EXPECT_EQ(Focus(), wnd);
    BackTab();
    EXPECT_EQ(Focus(), before);

    Add("D0");
    Add("M0");
    editor.calls.clear();
    // In at the first cell, and out before it to the control before.
    Tab();
    EXPECT_EQ(Where(), "0,0 edit");
    BackTab();
    EXPECT_EQ(Focus(), before);
    EXPECT_EQ(wnd->OpenEditor(), nullptr);
    Tab();
    EXPECT_EQ(Where(), "0,0 edit");
    // Out past the last cell to the control after, and back into that cell.
    for (int i = 0; i < 8; ++i)
        Tab();
    EXPECT_EQ(Where(), "1,4 edit");
    Tab();
    EXPECT_EQ(Focus(), after);
    EXPECT_EQ(wnd->OpenEditor(), nullptr);
    BackTab();
    EXPECT_EQ(Where(), "1,4 edit");
    BackTab();
    EXPECT_EQ(Where(), "1,2 list");
    EXPECT_EQ(Writes(), std::vector<std::string>{});
}

TEST_F(MonitorPaneKeys, TabCommitsWhatWasTypedOnceAndOnlyThen)
{
    Add("D0");
    Add("M0");
    editor.calls.clear();

    // A value typed after Return goes to the controller at Tab, once, as
    // Return would send it; the keys typed and the window losing the front
    // (a message of the monitor cycle, another program) send nothing.
    ASSERT_NE(qobject_cast<QLineEdit*>(OpenAt(0, CMonitorGridCtrl::ColValue)), nullptr);
    Press(Qt::Key_Delete); // the "-" shown before any value came
    Type("12");
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(Focus(), &away);
    Type("3");
    EXPECT_EQ(Writes(), std::vector<std::string>{});
    Tab();
    EXPECT_EQ(Writes(), std::vector<std::string>{"change D0 123 0"});
    EXPECT_EQ(grid->GetItemText(0, CMonitorGridCtrl::ColValue), CString("123"));
    EXPECT_EQ(Where(), "0,2 list");

    // A list reached by Tab takes its choice from the keys and commits it at Tab.
    Press(Qt::Key_Down);
    Tab();
    EXPECT_EQ(grid->GetItemText(0, CMonitorGridCtrl::ColFormat), MonitorText(IDS_MONITOR_FORMAT_HEX));
    EXPECT_EQ(Where(), "0,3 list");
    Press(Qt::Key_F4);
    EXPECT_EQ(Where(), "0,3 list dropped");
    Press(Qt::Key_Escape);
    EXPECT_EQ(Where(), "0,3");

    // What is typed into a cell Tab reached replaces its text; Shift+Tab
    // commits as Tab does.
    Tab();
    Type("pump");
    BackTab();
    EXPECT_EQ(grid->GetItemText(0, CMonitorGridCtrl::ColComment), CString("pump"));
    EXPECT_EQ(Where(), "0,3 list");
    Tab();
    Type("x");
    Tab();
    EXPECT_EQ(grid->GetItemText(0, CMonitorGridCtrl::ColComment), CString("x"));
    EXPECT_EQ(Where(), "1,0 edit");
    Tab();
    Type("1");
    Tab();
    EXPECT_EQ(Writes(), (std::vector<std::string>{"change D0 123 0", "set M0 1"}));
    EXPECT_EQ(Where(), "1,2 list");

    // Escape still takes back what was typed, and the grid keeps the keyboard:
    // Tab and Shift+Tab go on from that cell.
    Tab();
    Type("y");
    Press(Qt::Key_Escape);
    EXPECT_EQ(grid->GetItemText(1, CMonitorGridCtrl::ColComment), CString());
    EXPECT_EQ(Where(), "1,4");
    BackTab();
    BackTab();
    EXPECT_EQ(Where(), "1,1 edit");
    Type("0");
    Press(Qt::Key_Escape);
    EXPECT_EQ(Where(), "1,1");

    // The name typed into the new-row editor becomes a row at Tab, and its
    // value is next.
    grid->SetSelectedItem(-1);
    grid->OnDblclk();
    ASSERT_NE(qobject_cast<CMonitorEditCtrl*>(wnd->OpenEditor()), nullptr);
    Type("D5");
    Tab();
    EXPECT_EQ(grid->GetItemCount(), 3);
    EXPECT_EQ(grid->GetItemText(2, CMonitorGridCtrl::ColName), CString("D5"));
    EXPECT_EQ(Where(), "2,1 edit");

    EXPECT_EQ(Writes(), (std::vector<std::string>{"change D0 123 0", "set M0 1"}));
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace

} // namespace monitor_view_test
