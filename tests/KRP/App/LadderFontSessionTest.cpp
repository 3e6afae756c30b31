// A small program in its window at every font size the options window
// offers, chosen there as the user chooses it: each picture is kept for a
// person to look at, and no text runs into the symbol it names.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <tuple>

#include "KeyboardSession.h"
#include "KRP/Dialogs/OptionDialog.h"
#include "KRP/Frame/RibbonBar.h"
#include "LadderText.h"
#include "Screenshot.h"

namespace {

using Lines = std::vector<std::string>;
using krtest::Press;

constexpr UINT kOptionsCommand = 2074;

// Lets the window lay itself out and, on a real screen, appear.
void Settle()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < (QGuiApplication::platformName() == "xcb" ? 500 : 50))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Pixels other than the window's white in the area.
int Ink(const QImage& picture, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += picture.pixelColor(x, y) != QColor(Qt::white);
    return ink;
}

// Pixels of the area that are neither white nor black: letters drawn
// over a line.
int Grey(const QImage& picture, const QRect& area)
{
    int grey = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            grey += c != QColor(Qt::white) && c != QColor(Qt::black);
        }
    return grey;
}

class LadderFontSession : public krtest::KeyboardSession {
protected:
    // The font size chosen in the options window, with OK; the sizes its
    // list offers.
    QStringList ChooseFontSize(const QString& size)
    {
        QStringList offered;
        m_other = [&](QDialog& dialog) {
            auto* options = dynamic_cast<COptionDialog*>(&dialog);
            if (!options) {
                ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
                return int(QDialog::Rejected);
            }
            for (int i = 0; i < options->FontSize()->count(); ++i)
                offered << options->FontSize()->itemText(i);
            if (size.isEmpty()) {
                options->reject();
                return int(QDialog::Rejected);
            }
            options->FontSize()->setCurrentIndex(options->FontSize()->findText(size));
            EXPECT_EQ(options->FontSize()->currentText(), size);
            options->OnOK();
            return options->result();
        };
        // The main window is active again once the options window is closed.
        CMainFrame* frame = app.GetMainFrame();
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        QAction* button = frame->GetRibbonBar()->FindCommand(kOptionsCommand);
        EXPECT_NE(button, nullptr);
        if (button) {
            frame->UpdateCommandUI();
            button->trigger();
        }
        m_other = nullptr;
        return offered;
    }
    // What the picture shows of the texts around the symbols: the step
    // numbers stop short of the rail; a contact's operand keeps a row clear
    // above its bars and out of the gap between them; the text of a coil or
    // a box keeps a row clear inside its outline, which no letter crosses.
    void ExpectTextsOffTheSymbols(const QImage& picture)
    {
        CKRMXMainView* view = m_window->GetView();
        CKRMXDoc* doc = view->GetDocument();
        const int W = view->GetColumnWidth(), H = view->GetLineHeight(1);
        const int dx = W / 10, dy = H / 5, e = H / 8;
        auto cell = [&](int row, int column) {
            const int top = static_cast<int>(doc->GetContactMemZone(row)->GetTopPosition());
            return QRect((column + 1) * W, top, W, H);
        };
        EXPECT_EQ(Ink(picture, QRect(W - 2, 0, 2, picture.height())), 0) << "the step numbers reach the rail";
        for (const auto& [row, column, what] : {std::tuple{0, 0, "X0"}, {1, 0, "M20"}, {2, 0, "X3"}}) {
            SCOPED_TRACE(what);
            const QRect c = cell(row, column);
            const int cx = c.left() + W / 2, cy = c.top() + H / 2;
            EXPECT_EQ(Ink(picture, QRect(c.left() + 1, cy - dy - 1, W - 2, 1)), 0) << "the row above the bars";
            EXPECT_EQ(Ink(picture, QRect(cx - dx, cy - dy - 1, 2 * dx + 1, 2 * dy + 2)), 0) << "between the bars";
        }
        const std::tuple<int, int, int, const char*> outlined[] = {
            {0, 11, 2 * dx, "coil Y0"}, {2, 11, 2 * dx, "coil T0"}, {0, 2, dx + 2, "compare ="},
            {0, 3, 2, "compare D1"},    {0, 4, 2, "compare K5"},    {1, 9, dx + 2, "box MOV"},
            {1, 10, 2, "box K100"},     {1, 11, 2, "box D0"},       {3, 11, dx + 2, "END"},
        };
        for (const auto& [row, column, inset, what] : outlined) {
            SCOPED_TRACE(what);
            const QRect c = cell(row, column);
            const int cy = c.top() + H / 2;
            const int left = c.left() + inset, width = W - inset - 2 * dx;
            const int top = cy - 2 * e, bottom = cy + 2 * e - 1;
            EXPECT_EQ(Grey(picture, QRect(left, top, width, 1)), 0) << "the top edge";
            EXPECT_EQ(Grey(picture, QRect(left, bottom, width, 1)), 0) << "the bottom edge";
            EXPECT_EQ(Ink(picture, QRect(left, top + 1, width, 1)), 0) << "the row inside the top edge";
            EXPECT_EQ(Ink(picture, QRect(left, bottom - 1, width, 1)), 0) << "the row inside the bottom edge";
        }
    }
};

TEST_F(LadderFontSession, EveryOfferedSizeKeepsTheTextsOffTheSymbols)
{
    NewProjectWithMain("Fonts");
    ASSERT_FALSE(HasFatalFailure());
    for (const char* line : {"ld x0", "ani x1", "and= d1 k5", "out y0"})
        Type(line);
    AtEnd();
    Type("ld m20");
    Type("mov k100 d0");
    AtEnd();
    Type("ld x3");
    Type("out t0 k50");
    Press(m_window, Qt::Key_F4);
    CKRMXMainView* view = m_window->GetView();
    ASSERT_EQ(krtest::BlockText(view->GetDocument()->m_pContactMemZoneArray),
              (Lines{"|[X0] [/X1] ?{= D1 K5} - - - - - - (Y0)", "|[M20] - - - - - - - - {MOV K100 D0}",
                     "|[X3] - - - - - - - - - - (T0 K50)", "|- - - - - - - - - - - #{END}"}));
    AtEnd();

    const QStringList sizes = ChooseFontSize(QString());
    ASSERT_FALSE(sizes.isEmpty());
    const QString platform = QGuiApplication::platformName() == "xcb" ? "xvfb" : "offscreen";
    for (const QString& size : sizes) {
        SCOPED_TRACE(size.toStdString());
        ChooseFontSize(size);
        ASSERT_EQ(app.m_FontSize, size.toInt());
        view->Invalidate();
        Settle();
        const QImage picture = m_window->viewport()->grab().toImage();
        ExpectTextsOffTheSymbols(picture);
        const QString name = krtest::ArtifactsDir() + "/ladder-font-" + size + "pt-" + platform + ".png";
        if (platform == "xvfb") {
            const QRect area(m_window->viewport()->mapToGlobal(QPoint(0, 0)), m_window->viewport()->size());
            EXPECT_TRUE(QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .save(name));
        } else {
            EXPECT_TRUE(picture.save(name));
        }
    }
    ChooseFontSize("9");
}

} // namespace
