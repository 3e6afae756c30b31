// Programs in their windows: a project opened by the program shows its
// ladder programs in views inside the main window (kept as a screenshot,
// offscreen and on a real X server), a jump to a step brings up the other
// program, and a view prints to a PDF file whose first page is kept as a
// picture.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QWindow>

#include <cstdlib>

#include "AppFixture.h"
#include "FileSystem.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/App/MainApp.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/LadderView.h"
#include "LadderText.h"
#include "Screenshot.h"
#include "ScriptedMessageBox.h"

namespace program_window_test {

namespace {

// Lets the windows lay themselves out and, on a real screen, appear.
void Settle(QWidget* window)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300 ||
           (QGuiApplication::platformName() == "xcb" && window->windowHandle() &&
            !window->windowHandle()->isExposed() && waited.elapsed() < 5000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// True when the picture has dark pixels: something was drawn on it.
int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

class ProgramWindowTest : public krtest::AppTest {
protected:
    // A saved project "Demo" with the programs "Main" and "Sub" and device
    // comments, as a user leaves it.
    CString MakeProject()
    {
        CKRMXMainApp app(KR_BIN_DIR);
        EXPECT_TRUE(app.InitInstance({}));
        CString data = StartProject(app);
        const char* names[][2] = {{"X0", "启动按钮"}, {"X1", "停止按钮"}, {"X2", "复位按钮"}, {"Y0", "电机运行"},
                                  {"T0", "启动延时"}, {"D0", "速度设定"}, {"M0", "速度到达"}, {"M10", "报警标志"},
                                  {"C0", "启动次数"}, {"Y1", "运行指示"}, {"Y2", "报警输出"}};
        for (auto& [device, text] : names)
            app.m_pCoupler->SetComment(device, CString::FromUtf8(text), 1);
        std::vector<std::string> main = {
            "[X0] d[/X1] ~ (Y0)",   "[Y0] u. . . . . . . . . . .", "[Y0] ~ (T0 K50)",
            "[T0] ~ {MOV K100 D0}", "?{D>= D0 K100} ~ (M0)",       "[+X2] ~ {SET M10}",
            "[M0] ~ (C0 K10)",      "[M0] [/M10] ~ (Y1)",          "[M10] ~ (Y2)",
        };
        // A long program: more rungs than one screen or one page holds.
        for (int i = 0; i < 40; ++i)
            main.push_back("[X" + std::to_string(3 + i % 5) + "] [/M" + std::to_string(20 + i) + "] ~ (M" +
                           std::to_string(100 + i) + ")");
        main.push_back("~ #{END}");
        // The operands as the user typed them, and the statements' comments.
        auto typed = [](std::vector<CString> comments) {
            return [comments](size_t i, CContactMemZone* s) {
                for (CContact* cell : *s)
                    cell->SetOperandVL(cell->GetOperand());
                if (i < comments.size())
                    s->SetInlineComment(comments[i]);
            };
        };
        WriteProgram(app, data, "Main", main,
                     typed({CString::FromUtf8("电机启停控制\r\n按下启动按钮，电机运行"), CString(), CString(),
                            CString::FromUtf8("启动延时到后设定速度")}));
        WriteProgram(app, data, "Sub", {"[X5] ~ (Y5)", "[X6] [X7] ~ (Y6)", "~ #{END}"}, typed({}));
        app.m_TaskList = MainAndSubTasks();
        app.ExitInstance();
        return Archive();
    }

    krtest::ScriptedMessageBox m_box;
};

TEST_F(ProgramWindowTest, AProjectOpensWithItsProgramsInViewsOfTheMainWindow)
{
    CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CKRMXMainDoc* main = Document(app, "Main");
    CKRMXMainDoc* sub = Document(app, "Sub");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(sub, nullptr);
    CKRMXMainView* mainView = app.FindProgramView(main);
    CKRMXMainView* subView = app.FindProgramView(sub);
    ASSERT_NE(mainView, nullptr);
    ASSERT_NE(subView, nullptr);
    EXPECT_EQ(frame->GetMdiArea()->subWindowList().size(), 2);

    // The main program in front, as after opening it from the program list.
    app.m_LineComment = 1;
    app.m_DisplayComment = 1;
    app.m_DispRemark = 1;
    EXPECT_EQ(app.OpenDocumentFile(main->GetPathName()), main);
    EXPECT_EQ(app.GetActiveView(), mainView);
    frame->resize(1280, 800);
    frame->show();
    Settle(frame);
    mainView->m_CursorColumn = 2;
    mainView->m_CursorRow = 2;
    mainView->Invalidate();
    Settle(frame);

    const QString name = QGuiApplication::platformName() == "xcb" ? "KRP-main-window-xcb.png" : "KRP-main-window.png";
    const QImage shot = QGuiApplication::platformName() == "xcb"
        ? QGuiApplication::primaryScreen()->grabWindow(0).toImage()
        : frame->grab().toImage();
    ASSERT_TRUE(shot.save(krtest::ArtifactsDir() + "/" + name)) << name.toStdString();
    // The program's window shows its ladder: lines and texts inside it.
    auto* window = dynamic_cast<CLadderViewWnd*>(static_cast<CChildFrame*>(frame->MDIGetActive())->widget());
    ASSERT_NE(window, nullptr);
    const QImage view = window->viewport()->grab().toImage();
    EXPECT_GT(DarkPixels(view, view.rect()), 500);
    // The program is longer and wider than the window: both bars show.
    EXPECT_TRUE(window->verticalScrollBar()->isVisible());
    EXPECT_TRUE(window->horizontalScrollBar()->isVisible());
    EXPECT_EQ(window->verticalScrollBar()->maximum(), mainView->GetScrollLimit(SB_VERT));
    EXPECT_GT(window->verticalScrollBar()->maximum(), 0);

    // Ctrl+H pastes the copied row; Ctrl with Backspace, whose key also
    // types character 8, does not.
    app.m_QueryBlockOperation = 1;
    mainView->m_CursorColumn = 1;
    mainView->m_CursorRow = 0;
    app.m_pCoupler->CopyLine(mainView, main);
    mainView->m_CursorRow = 1;
    mainView->m_KeyState = KEY_CTRL;
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier, "\b");
    QCoreApplication::sendEvent(window, &backspace);
    EXPECT_EQ(main->GetContact(1, 1)->GetOperand(), "Y0");
    QKeyEvent pasteRow(QEvent::KeyPress, Qt::Key_H, Qt::ControlModifier, "\b");
    QCoreApplication::sendEvent(window, &pasteRow);
    EXPECT_EQ(main->GetContact(1, 1)->GetOperand(), "X0");
    mainView->m_KeyState = 0;

    // A step of the other program: its window comes to the front with the
    // cursor on the statement of that step.
    const int step = sub->GetContactMemZone(1)->GetStep();
    ASSERT_GT(step, 0);
    EXPECT_EQ(app.m_pCoupler->JumpToStep(step, 2), 1);
    EXPECT_EQ(app.GetActiveView(), subView);
    EXPECT_EQ(subView->GetCursorPoint(), CPoint(1, 1));
    // The status bar says what the view shows: the program, or the blocks
    // a search found.
    app.m_pCoupler->AddSearchOrder(subView, 1, 2);
    app.m_pCoupler->DrawSearchOrderAndSetCursor(subView);
    EXPECT_EQ(frame->GetStatusBarText(ID_INDICATOR_VIEW_KIND).ToUtf8(), "搜索结果");
    app.m_pCoupler->DrawSearchOrder(subView, 0);
    EXPECT_EQ(frame->GetStatusBarText(ID_INDICATOR_VIEW_KIND).ToUtf8(), "梯形图");

    // A program that is not open opens for the jump, in a new window.
    const CString subPath = sub->GetPathName();
    sub->OnCloseDocument();
    Settle(frame);
    ASSERT_EQ(Document(app, "Sub"), nullptr);
    EXPECT_EQ(app.m_pCoupler->JumpToStep(step, 2), 1);
    CKRMXMainDoc* reopened = Document(app, "Sub");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetPathName(), subPath);
    auto* jumped = dynamic_cast<CKRMXMainView*>(app.GetActiveView());
    ASSERT_NE(jumped, nullptr);
    EXPECT_EQ(jumped->GetDocument(), reopened);
    EXPECT_EQ(jumped->GetCursorPoint(), CPoint(1, 1));
    app.ExitInstance();
}

// An element deleted with the key in the program's window, and the deletion
// undone: the window shows each (kept as pictures) and, undone, the ladder
// it showed before.
TEST_F(ProgramWindowTest, AnEditAndItsUndoShowInTheWindow)
{
    CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = app.GetMainFrame();
    CKRMXMainDoc* main = Document(app, "Main");
    ASSERT_NE(main, nullptr);
    CKRMXMainView* view = app.FindProgramView(main);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(app.OpenDocumentFile(main->GetPathName()), main);
    frame->resize(1280, 800);
    frame->show();
    view->m_CursorColumn = 2;
    view->m_CursorRow = 0;
    view->Invalidate();
    Settle(frame);
    auto* window = dynamic_cast<CLadderViewWnd*>(static_cast<CChildFrame*>(frame->MDIGetActive())->widget());
    ASSERT_NE(window, nullptr);
    const QImage before = window->viewport()->grab().toImage();

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &del);
    Settle(frame);
    ASSERT_EQ(main->GetContact(2, 0)->GetLadderSymbol(), SymbolNone);
    const QImage edited = window->viewport()->grab().toImage();
    ASSERT_TRUE(edited.save(krtest::ArtifactsDir() + "/ladder-after-delete.png"));
    EXPECT_NE(edited, before);

    ASSERT_TRUE(view->OnCommand(ID_EDIT_UNDO));
    view->MoveCursor(0, 1);
    Settle(frame);
    EXPECT_EQ(main->GetContact(2, 0)->GetOperand(), "X1");
    const QImage undone = window->viewport()->grab().toImage();
    ASSERT_TRUE(undone.save(krtest::ArtifactsDir() + "/ladder-after-undo.png"));
    EXPECT_EQ(undone, before);
    app.ExitInstance();
}

TEST_F(ProgramWindowTest, AViewPrintsItsPagesToAPdfFile)
{
    CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CKRMXMainView* view = app.FindProgramView(Document(app, "Main"));
    ASSERT_NE(view, nullptr);
    app.m_LineComment = 1;

    const QString pdf = krtest::ArtifactsDir() + "/ladder-print.pdf";
    QFile::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    ASSERT_TRUE(CLadderViewWnd::PrintView(view, &printer));
    // A4 upright: the program runs over more than one page row, and the
    // twelve columns with the band over two page columns.
    EXPECT_GT(view->GetPageFirstRows().GetSize(), 1);
    EXPECT_EQ(view->GetPagesAcross(), 2);
    EXPECT_EQ(view->m_PrintLayout, 0);
    app.ExitInstance();

    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is missing: run scripts/setup.sh";
    const QString png = krtest::ArtifactsDir() + "/ladder-print-page1";
    QProcess convert;
    convert.start(pdftoppm, {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    // Drawn near the top (the ladder) and near the bottom (the page number).
    EXPECT_GT(DarkPixels(page, QRect(0, 0, page.width(), page.height() / 3)), 200);
    EXPECT_GT(DarkPixels(page, QRect(0, page.height() * 9 / 10, page.width(), page.height() / 10)), 10);
}

} // namespace

} // namespace program_window_test
