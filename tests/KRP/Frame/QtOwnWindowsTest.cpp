// The windows that Qt draws for the program, as a user of the program meets
// them: Save As, the print dialog and its preview, a program window's
// system menu and a text field's menu speak Chinese; the program's icon is
// on its windows; the output pane dates its lines; help reaches the
// desktop. Pictures of each are kept in build/artifacts.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <algorithm>

#include <utility>

#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "ProjectFixture.h"
#include "PumpEvents.h"
#include "qt/QtModal.h"
#include "qt/QtPlatform.h"
#include "ScopedModalRunner.h"
#include "Screenshot.h"
#include "WhenShown.h"

namespace qt_own_windows_test {

namespace {

// Whether a text of a window is written in Chinese: nothing of it in Latin
// letters but its key hint ("(&S)", "\tCtrl+S") and the name PDF.
bool SpeaksChinese(const QString& text)
{
    QString words = text.section('\t', 0, 0);
    words.remove(QRegularExpression("\\(&.\\)"));
    words.remove("PDF");
    return !words.trimmed().isEmpty() && !words.contains(QRegularExpression("[A-Za-z]"));
}

// The texts a user reads in a window: its labels, buttons and group titles.
QStringList Texts(QWidget* window)
{
    QStringList texts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QPushButton*>(w))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
    }
    texts.removeAll(QString());
    return texts;
}

QStringList ActionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    // A tool bar's page number and zoom boxes are actions without a text.
    for (QAction* action : actions)
        if (!action->isSeparator() && !action->text().isEmpty())
            texts << action->text();
    return texts;
}

void ExpectChinese(const QStringList& texts, const char* window)
{
    EXPECT_FALSE(texts.isEmpty()) << window;
    for (const QString& text : texts)
        EXPECT_TRUE(SpeaksChinese(text)) << window << ": " << text.toStdString();
}

using krtest::Settle;

// A tool bar of pictures only tells its texts in the buttons' tips: on a
// real screen, the window is kept once more with the first tip shown.
void SaveWithFirstTip(QWidget* window, const char* name)
{
    if (QGuiApplication::platformName() != "xcb")
        return;
    QToolButton* button = nullptr;
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->isVisible() && b->defaultAction() && !b->defaultAction()->toolTip().isEmpty()) {
            button = b;
            break;
        }
    ASSERT_NE(button, nullptr);
    QToolTip::showText(button->mapToGlobal(QPoint(button->width() / 2, button->height())),
                       button->defaultAction()->toolTip(), button);
    Settle();
    const QRect frame = window->frameGeometry();
    const QPixmap picture = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    EXPECT_TRUE(picture.save(krtest::ArtifactsDir() + "/" + name + "-xvfb.png"));
    QToolTip::hideText();
}

using Modal = krtest::ScopedModalRunner;

class QtOwnWindows : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        // The file pickers are the platform's own; message boxes stay
        // scripted and settings in memory.
        kr::InstallQtPlatform("KRTest", "QtOwnWindows");
        kr::SetMessageBoxService(&m_box);
        ProjectTest::SetUp();
        NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
        ASSERT_NE(app.OpenDocumentFile(ProgramFile("Main")), nullptr);
        m_frame = app.GetMainFrame();
        m_frame->resize(1280, 800);
        m_program = m_frame->MDIGetActive();
        ASSERT_NE(m_program, nullptr);
        Settle();
    }
    void TearDown() override
    {
        ProjectTest::TearDown();
        kr::UninstallQtPlatform();
    }

    CMainFrame* m_frame = nullptr;
    CChildFrame* m_program = nullptr;
};

TEST_F(QtOwnWindows, SaveAsPrintAndThePrintPreviewSpeakChinese)
{
    // Save As gives its picker no title: Qt's own one is shown.
    QString pickerTitle;
    QStringList pickerTexts;
    auto picker = krtest::WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        pickerTitle = dialog->windowTitle();
        pickerTexts = Texts(dialog);
        krtest::SaveScreenshot(dialog, "save-as-dialog");
        dialog->reject();
    });
    ASSERT_TRUE(m_frame->RouteCommand(ID_FILE_SAVE_AS));
    EXPECT_EQ(pickerTitle.toStdString(), "另存为");
    ExpectChinese(pickerTexts, "Save As");
    EXPECT_TRUE(pickerTexts.contains(QString::fromUtf8("保存(&S)")));

    QString printTitle;
    QStringList printTexts;
    QStringList previewTexts;
    bool ownIcon = false;
    Modal modal([&](QDialog& dialog) {
        if (auto* preview = dynamic_cast<QPrintPreviewDialog*>(&dialog)) {
            for (QToolBar* bar : preview->findChildren<QToolBar*>())
                previewTexts << ActionTexts(bar->actions());
            preview->resize(900, 700);
            krtest::SaveScreenshot(preview, "print-preview-window");
            SaveWithFirstTip(preview, "print-preview-tip");
            preview->hide();
        } else if (auto* print = dynamic_cast<QPrintDialog*>(&dialog)) {
            printTitle = print->windowTitle();
            printTexts = Texts(print);
            ownIcon = print->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey();
            krtest::SaveScreenshot(print, "print-dialog");
            print->hide();
        }
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m_frame->RouteCommand(ID_FILE_PRINT_PREVIEW));
    ASSERT_TRUE(m_frame->RouteCommand(ID_FILE_PRINT));
    ExpectChinese(previewTexts, "print preview");
    EXPECT_EQ(printTitle.toStdString(), "打印");
    ExpectChinese(printTexts, "print");
    for (const char* text : {"打印机", "名称(&N)：", "属性(&R)", "输出文件(&F)：", "选项(&O) >>", "打印(&P)", "取消"})
        EXPECT_TRUE(printTexts.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(ownIcon);
    EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
}

TEST_F(QtOwnWindows, AProgramWindowsMenuAndATextFieldsMenuSpeakChinese)
{
    m_program->showNormal();
    m_program->resize(700, 400);
    Settle();
    QMenu* system = m_program->systemMenu();
    ASSERT_NE(system, nullptr);
    const QStringList systemTexts = ActionTexts(system->actions());
    ExpectChinese(systemTexts, "system menu");
    for (const char* text : {"恢复(&R)", "移动(&M)", "大小(&S)", "最小化(&N)", "最大化(&X)", "关闭(&C)"})
        EXPECT_TRUE(systemTexts.contains(QString::fromUtf8(text))) << text;
    m_program->showSystemMenu();
    krtest::SaveScreenshot(system, "program-window-menu");
    system->close();

    // A text field's own menu, as the program shows it.
    QLineEdit field;
    field.setText("D100");
    field.resize(240, 30);
    field.show();
    Settle();
    QStringList fieldTexts;
    auto menu = krtest::WhenShown<QMenu>([&](QMenu* shown) {
        fieldTexts = ActionTexts(shown->actions());
        krtest::SaveScreenshot(shown, "text-field-menu");
        shown->close();
    });
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field.mapToGlobal(at));
    QApplication::sendEvent(&field, &event);
    ASSERT_TRUE(krtest::Pump([&] { return !fieldTexts.isEmpty(); }));
    ExpectChinese(fieldTexts, "text field menu");
    // Qt leaves out a key the main window's own accelerators also take, so
    // only the word is certain.
    EXPECT_TRUE(std::any_of(fieldTexts.begin(), fieldTexts.end(), [](const QString& text) {
        return text.startsWith(QString::fromUtf8("复制(&C)"));
    })) << fieldTexts.join(" | ").toStdString();
}

TEST_F(QtOwnWindows, TheProgramsIconIsOnItsWindowsAndTheOutputPaneDatesInChinese)
{
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(32, 32).toImage(), QIcon(":/KRP/KRP.svg").pixmap(32, 32).toImage());
    EXPECT_EQ(m_frame->windowIcon().cacheKey(), icon.cacheKey());
    EXPECT_EQ(m_program->windowIcon().cacheKey(), icon.cacheKey());

    m_frame->GetOutputWnd()->AppendTab0Line(CString::FromUtf8("项目已打开"));
    const QString line =
        m_frame->GetOutputWnd()->GetList(0)->item(m_frame->GetOutputWnd()->GetList(0)->count() - 1)->text();
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^ \\d{4}年\\d\\d月\\d\\d日 \\d\\d:\\d\\d:\\d\\d>>项目已打开$"))
                    .match(line)
                    .hasMatch())
        << line.toStdString();

    m_program->showNormal();
    m_program->resize(700, 400);
    krtest::SaveScreenshot(m_frame, "main-window-icon-and-output-date");
}

// F1 hands the help file to the desktop through Qt. A text browser stands
// in for the desktop's program for files: Qt gives it each file it is asked
// to open, and it keeps the last one as its source.
TEST_F(QtOwnWindows, HelpHandsTheHelpFileToTheDesktop)
{
    const CString folder = m_tmp.File("program");
    ASSERT_TRUE(kr::CreateDirectories(folder));
    const CString helpFile = kr::JoinPath(folder, "HELP.chm");
    krtest::WriteFileBytes(helpFile, "ITSF");
    QTextBrowser viewer;
    QDesktopServices::setUrlHandler("file", &viewer, "setSource");
    const CString installed = app.m_ProgramFolder;
    app.m_ProgramFolder = folder + "/";
    m_frame->activateWindow();
    QApplication::setActiveWindow(m_frame);
    QTest::keyClick(m_frame, Qt::Key_F1);
    app.m_ProgramFolder = installed;
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
    EXPECT_EQ(viewer.source(), QUrl::fromLocalFile(QString::fromStdString(kr::ToOsPath(helpFile))));
}

} // namespace

} // namespace qt_own_windows_test
