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

#include "KRP/Panes/MonitorGridWnd.h"
#include "KRP/Panes/MonitorView.h"
#include "KRP/View/MonitorResource.h"
#include "KRP/View/MonitorValue.h"
#include "qt/QtText.h"
#include "QtTestApp.h"
#include "ScriptedMessageBox.h"
#include "View/FakeMonitorEditor.h"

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
    void Type(const char* name)
    {
        CGridEdit edit;
        edit.Item = -1;
        edit.HasText = true;
        edit.Text = name;
        grid->OnEndlabeledit(edit);
    }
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

} // namespace
