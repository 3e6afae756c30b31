// The operand search and the instruction search opened from the ribbon and
// the keys of a program's window in the main window, pressed as a user
// presses them, each kept as a picture over the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cstdlib>

#include "AppFixture.h"
#include "CmdUI.h"
#include "KREditor/Edit/ReplaceRun.h"
#include "KREditor/Edit/SearchSessions.h"
#include "KRP/App/MainApp.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/View/LadderView.h"
#include "qt/QtModal.h"
#include "Screenshot.h"
#include "ScriptedMessageBox.h"

namespace {

QString Artifacts()
{
    const QString path = krtest::ArtifactsDir();
    return path;
}

// The editor's dialogs by their names: the classes stay inside the library.
std::vector<QDialog*> OperandSearchWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<QDialog*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->objectName() == "OperandSearch")
            found.push_back(dialog);
    return found;
}
QLineEdit* Text(QDialog* dialog) { return dialog->findChild<QLineEdit*>("text"); }
void PressSearch(QDialog* dialog) { dialog->findChild<QPushButton*>("search")->click(); }

// Dialog and program window side by side, as the user sees them.
void Picture(QWidget* frame, QDialog& dialog, const char* name)
{
    dialog.adjustSize();
    QImage shot = frame->grab().toImage();
    const QImage box = dialog.grab().toImage();
    QPainter painter(&shot);
    painter.drawImage(shot.width() - box.width() - 40, 160, box);
    painter.end();
    EXPECT_TRUE(shot.save(Artifacts() + "/" + name)) << name;
}

class SearchWindowTest : public krtest::AppTest {
protected:
    CString MakeProject()
    {
        CKRMXMainApp app(KR_BIN_DIR);
        EXPECT_TRUE(app.InitInstance({}));
        CString data = StartProject(app);
        WriteProgram(app, data, "Main",
                     {"[X0] d[/X1] ~ (Y0)", "[Y0] u. . . . . . . . . . .", "[Y0] ~ (T0 K50)", "[T0] ~ {MOV K100 D0}",
                      "[X2] ~ {DMOV D0 D10}", "[X0] [M3] ~ (Y1)", "~ #{END}"});
        WriteProgram(app, data, "Sub", {"[X5] ~ (Y5)", "[X0] [X7] ~ (Y6)", "~ #{END}"});
        app.m_TaskList = MainAndSubTasks();
        app.ExitInstance();
        return Archive();
    }
    void TearDown() override
    {
        kr::SetModalRunner({});
        AppTest::TearDown();
    }
    krtest::ScriptedMessageBox m_box;
};

TEST_F(SearchWindowTest, TheRibbonAndTheKeysOpenTheSearchesOverTheProgram)
{
    CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    m_box.AllowUnscripted();
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CKRMXMainDoc* main = Document(app, "Main");
    ASSERT_NE(main, nullptr);
    CKRMXMainView* view = app.FindProgramView(main);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(app.OpenDocumentFile(main->GetPathName()), main);
    frame->resize(1280, 800);
    frame->show();
    QCoreApplication::processEvents();

    // The ribbon's operand search opens one window, preset from the cursor.
    view->m_CursorColumn = 1;
    view->m_CursorRow = 0;
    emit frame->GetRibbonBar()->commandTriggered(2082);
    std::vector<QDialog*> windows = OperandSearchWindows();
    ASSERT_EQ(windows.size(), 1u);
    QDialog* search = windows[0];
    EXPECT_EQ(Text(search)->text(), "X0");
    EXPECT_TRUE(search->isVisible());
    PressSearch(search);
    EXPECT_EQ(view->GetCursorPoint(), CPoint(1, 0));
    PressSearch(search);
    EXPECT_EQ(view->GetCursorPoint(), CPoint(1, 5));
    Picture(frame, *search, "operand_search_dialog.png");

    // Shift+H in the program's window raises the same window, aimed at the new cursor.
    auto* window = dynamic_cast<CLadderViewWnd*>(static_cast<CChildFrame*>(frame->MDIGetActive())->widget());
    ASSERT_NE(window, nullptr);
    view->m_CursorColumn = 2;
    view->m_CursorRow = 5;
    view->m_KeyState = KEY_SHIFT;
    QKeyEvent shiftH(QEvent::KeyPress, Qt::Key_H, Qt::ShiftModifier, "H");
    QCoreApplication::sendEvent(window, &shiftH);
    view->m_KeyState = 0;
    windows = OperandSearchWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], search);
    EXPECT_EQ(Text(search)->text(), "M3");
    // Closing frees it.
    search->close();
    EXPECT_TRUE(OperandSearchWindows().empty());

    // Shift+G opens the destination search; its exact option is off.
    view->m_CursorColumn = 12;
    view->m_CursorRow = 0;
    emit frame->GetRibbonBar()->commandTriggered(2084);
    windows = OperandSearchWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(Text(windows[0])->text(), "Y0");
    EXPECT_FALSE(windows[0]->findChild<QCheckBox*>("exact")->isEnabled());
    windows[0]->close();
    OperandSearchWindows();

    // The ribbon's instruction search runs modally: MOV D0 stops at the MOV
    // box, not at DMOV, and so does the whole instruction as the program
    // holds it. The window is moved off the hit it shows, and stays open for
    // the next press; a text that is neither is told what to type, and a
    // whole instruction that the program does not hold is not found.
    std::vector<CPoint> hits;
    bool pictured = false;
    std::vector<std::string> refusals;
    kr::SetModalRunner([&](QDialog& dialog) {
        if (dialog.objectName() != "InstructionSearch")
            return static_cast<int>(QDialog::Rejected);
        dialog.show();
        for (const char* text : {"LD X0 K1 K2", "CMP D0 K50 M20"}) {
            Text(&dialog)->setText(text);
            PressSearch(&dialog);
            refusals.push_back(m_box.Count() ? m_box.Last().text : "");
            m_box.Clear();
            m_box.AllowUnscripted();
        }
        // Each search from the start, the window put over the last hit first.
        for (const char* text : {"MOV K100 D0", "MOV D0", "mov D0"}) {
            Text(&dialog)->setText(text);
            PressSearch(&dialog);
            hits.push_back(view->GetCursorPoint());
            const kr::replace::CellPlace place =
                kr::replace::ElementPlace(view, view->m_CursorColumn, view->m_CursorRow);
            CPoint top(place.left, place.top);
            CPoint bottom(place.left + view->GetColumnWidth(), place.bottom);
            EXPECT_TRUE(view->ClientToScreen(&top));
            EXPECT_TRUE(view->ClientToScreen(&bottom));
            const QRect hit(QPoint(top.x, top.y), QPoint(bottom.x - 1, bottom.y - 1));
            EXPECT_FALSE(dialog.frameGeometry().intersects(hit)) << text;
            dialog.move(hit.topLeft() - QPoint(10, 10));
            EXPECT_TRUE(dialog.frameGeometry().intersects(hit));
        }
        // The next press goes on after the hit and finds no more.
        PressSearch(&dialog);
        if (!pictured) {
            Picture(frame, dialog, "instruction_search_dialog.png");
            pictured = true;
        }
        return static_cast<int>(QDialog::Rejected);
    });
    view->m_CursorColumn = 1;
    view->m_CursorRow = 0;
    m_box.Clear();
    m_box.AllowUnscripted();
    emit frame->GetRibbonBar()->commandTriggered(2085);
    EXPECT_EQ(refusals,
              (std::vector<std::string>{"请输入完整的指令（例如“MOV K100 D0”），或指令名加一个软元件和一个起始步（K值"
                                        "），例如“MOV D0”或“MOV D0 K100”。",
                                        "没有找到该指令。"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].y, 3);
    EXPECT_EQ(hits[1], hits[0]);
    EXPECT_EQ(hits[2], hits[0]);
    EXPECT_EQ(main->GetContact(hits[0].x, 3)->GetOperand(), "MOV");
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, CInstructionSearch::kNoMore);

    // Shift+J opens it too, preset with the mnemonic of the box the last search left the cursor on.
    QString preset;
    kr::SetModalRunner([&](QDialog& dialog) {
        if (dialog.objectName() == "InstructionSearch")
            preset = Text(&dialog)->text();
        return static_cast<int>(QDialog::Rejected);
    });
    view->m_KeyState = KEY_SHIFT;
    QKeyEvent shiftJ(QEvent::KeyPress, Qt::Key_J, Qt::ShiftModifier, "J");
    QCoreApplication::sendEvent(window, &shiftJ);
    view->m_KeyState = 0;
    EXPECT_EQ(preset, "MOV");

    // Both commands are enabled on the ribbon.
    for (UINT id : {2082u, 2083u, 2084u, 2085u}) {
        CCmdUI ui(id);
        ASSERT_TRUE(view->OnUpdateCommand(ui)) << id;
        EXPECT_TRUE(ui.IsEnabled()) << id;
    }
    app.ExitInstance();
}

} // namespace
