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
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <set>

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

namespace search_window_test {

namespace {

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
    EXPECT_TRUE(shot.save(krtest::ArtifactsDir() + "/" + name)) << name;
}

// The hit's row across the program's window, on the screen.
QRect HitRow(CKRMXMainView* view)
{
    const kr::replace::CellPlace place = kr::replace::ElementPlace(view, view->m_CursorColumn, view->m_CursorRow);
    CRect client;
    view->GetClientRect(&client);
    CPoint top(0, place.top);
    CPoint bottom(client.Width(), place.bottom);
    EXPECT_TRUE(view->ClientToScreen(&top));
    EXPECT_TRUE(view->ClientToScreen(&bottom));
    return QRect(QPoint(top.x, top.y), QPoint(bottom.x - 1, bottom.y - 1));
}

// The main window and a search window where they stand on the screen: taken
// from the screen under an X server, put together from the two windows
// offscreen.
void ScreenPicture(QWidget* frame, QWidget* dialog, const QString& name)
{
    QCoreApplication::processEvents();
    const QRect area = frame->frameGeometry().united(dialog->frameGeometry());
    QImage shot;
    if (QGuiApplication::platformName() == "xcb") {
        shot = frame->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    } else {
        shot = QImage(area.size(), QImage::Format_RGB32);
        shot.fill(Qt::darkGray);
        QPainter painter(&shot);
        painter.drawImage(frame->geometry().topLeft() - area.topLeft(), frame->grab().toImage());
        painter.drawImage(dialog->geometry().topLeft() - area.topLeft(), dialog->grab().toImage());
    }
    const QString platform = QGuiApplication::platformName() == "xcb" ? "xvfb" : "offscreen";
    EXPECT_TRUE(shot.save(krtest::ArtifactsDir() + "/" + name + "-" + platform + ".png")) << name.toStdString();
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

// Every search window that finds something stands off the hit: the operand
// searches of one program and of all programs, and the instruction search,
// at each Return the user presses, wherever the window was put.
TEST_F(SearchWindowTest, EverySearchThatFindsKeepsItsWindowOffTheHit)
{
    CString archive;
    {
        CKRMXMainApp app(KR_BIN_DIR);
        ASSERT_TRUE(app.InitInstance({}));
        CString data = StartProject(app);
        std::vector<std::string> rows;
        for (int i = 0; i < 12; ++i) {
            rows.push_back("[M" + std::to_string(100 + i) + "] ~ (M" + std::to_string(200 + i) + ")");
            if (i % 3 == 1)
                rows.push_back("[M" + std::to_string(i) + "] ~ {MOV K" + std::to_string(i) + " D0}");
            if (i % 4 == 2)
                rows.push_back("?{= K" + std::to_string(i) + " D0} ~ (M" + std::to_string(i) + ")");
        }
        rows.push_back("~ #{END}");
        WriteProgram(app, data, "Main", rows);
        WriteProgram(app, data, "Sub", {"[X5] ~ (Y5)", "[X0] ~ {INC D0}", "~ #{END}"});
        app.m_TaskList = MainAndSubTasks();
        app.ExitInstance();
        archive = Archive();
    }
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CKRMXMainDoc* main = Document(app, "Main");
    CKRMXMainDoc* sub = Document(app, "Sub");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(app.OpenDocumentFile(sub->GetPathName()), sub);
    EXPECT_EQ(app.OpenDocumentFile(main->GetPathName()), main);
    CKRMXMainView* view = app.FindProgramView(main);
    ASSERT_NE(view, nullptr);
    frame->setGeometry(0, 0, 1260, 640);
    frame->show();
    view->ShowFrameMaximized();
    QCoreApplication::processEvents();
    m_box.AllowUnscripted();

    // Presses Return in the search text until the search says it found no
    // more; after each hit the window stands off the hit's row, also when
    // it was moved over the row before the next press.
    int pictures = 0;
    auto pressUntilTheEnd = [&](QDialog* dialog, const char* name, bool allPrograms) {
        m_box.Clear();
        m_box.AllowUnscripted();
        int hits = 0;
        std::set<CKRMXDoc*> programs;
        for (int press = 0; press < 40 && m_box.Count() == 0; ++press) {
            QTest::keyClick(Text(dialog), Qt::Key_Return);
            if (m_box.Count() != 0)
                break;
            ++hits;
            CKRMXDoc* shown = allPrograms ? static_cast<CKRMXDoc*>(frame->MDIGetActive()->GetActiveDocument()) : main;
            programs.insert(shown);
            CKRMXMainView* hitView = app.FindProgramView(shown);
            ASSERT_NE(hitView, nullptr);
            const QRect row = HitRow(hitView);
            SCOPED_TRACE(testing::Message() << name << " hit " << hits << " at (" << hitView->m_CursorColumn << ","
                                            << hitView->m_CursorRow << ")");
            EXPECT_FALSE(dialog->frameGeometry().intersects(row));
            if (pictures < 2 && hits == 3)
                ScreenPicture(frame, dialog, QString("search_off_the_hit_") + QString::number(pictures++));
            // The user drags the window over the hit; the next hit moves it off again.
            dialog->move(row.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
            QCoreApplication::processEvents();
        }
        EXPECT_GE(hits, 3) << name;
        EXPECT_EQ(programs.size(), allPrograms ? 2u : 1u) << name;
    };

    // The device search, the contact search and the destination search of
    // one program, then the device search of all programs.
    const struct {
        UINT command;
        bool allPrograms;
        const char* name;
    } searches[] = {
        {2082, false, "device"}, {2083, false, "contact"}, {2084, false, "destination"}, {2082, true, "all programs"}};
    for (const auto& each : searches) {
        view->BringFrameToTop();
        view->m_CursorColumn = 1;
        view->m_CursorRow = 0;
        emit frame->GetRibbonBar()->commandTriggered(each.command);
        std::vector<QDialog*> windows = OperandSearchWindows();
        ASSERT_EQ(windows.size(), 1u);
        QDialog* search = windows[0];
        Text(search)->setText("D0");
        if (each.allPrograms)
            search->findChild<QRadioButton*>("all")->click();
        // Where it first opens: over the program.
        search->move(frame->geometry().center() - QPoint(search->width() / 2, search->height() / 2));
        pressUntilTheEnd(search, each.name, each.allPrograms);
        search->close();
        OperandSearchWindows();
    }

    // The instruction search, run modally.
    bool ran = false;
    kr::SetModalRunner([&](QDialog& dialog) {
        if (dialog.objectName() != "InstructionSearch")
            return static_cast<int>(QDialog::Rejected);
        ran = true;
        dialog.show();
        dialog.move(frame->geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
        Text(&dialog)->setText("MOV D0");
        pressUntilTheEnd(&dialog, "instruction search", false);
        return static_cast<int>(QDialog::Rejected);
    });
    view->BringFrameToTop();
    view->m_CursorColumn = 1;
    view->m_CursorRow = 0;
    emit frame->GetRibbonBar()->commandTriggered(2085);
    EXPECT_TRUE(ran);
    app.ExitInstance();
}

} // namespace

} // namespace search_window_test
