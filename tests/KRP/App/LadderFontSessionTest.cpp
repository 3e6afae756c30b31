// A small program in its window at every font size the options window
// offers, chosen there as the user chooses it, edited and monitored: each
// picture is kept for a person to look at, and no text runs into the symbol
// it names, nor a monitored value into its box or coil.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <tuple>

#include "KeyboardSession.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/Dialogs/OptionDialog.h"
#include "KRP/Frame/RibbonBar.h"
#include "LadderText.h"
#include "PumpEvents.h"
#include "Screenshot.h"

namespace ladder_font_session_test {

namespace {

using Lines = std::vector<std::string>;
using krtest::Press;

constexpr UINT kOptionsCommand = 2074;

using krtest::Settle;

// Pixels of the area whose colour the test takes.
template <class Test> int CountPixels(const QImage& picture, const QRect& area, Test test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(picture.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Pixels other than the window's white in the area.
int Ink(const QImage& picture, const QRect& area)
{
    return CountPixels(picture, area, [](const QColor& c) { return c != QColor(Qt::white); });
}

// Pixels of the area that are neither white nor black: letters drawn
// over a line.
int Grey(const QImage& picture, const QRect& area)
{
    return CountPixels(picture, area, [](const QColor& c) { return c != QColor(Qt::white) && c != QColor(Qt::black); });
}

// Pixels of the area other than the colour.
int Other(const QImage& picture, const QRect& area, const QColor& colour)
{
    return CountPixels(picture, area, [&](const QColor& c) { return c != colour; });
}

// Pixels of the area in a strong colour, as the monitored values are
// written: not white, black or a grey between them.
int Coloured(const QImage& picture, const QRect& area)
{
    return CountPixels(picture, area, [](const QColor& c) {
        return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
    });
}

QColor FromColorRef(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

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
    // above its bars and out of the gap between them, which an energised
    // contact fills; the text of a coil or a box keeps a row clear inside its
    // outline, which no letter crosses, on the window colour or on the fill
    // of an energised coil or a true comparison.
    void ExpectTextsOffTheSymbols(const QImage& picture, bool monitoring)
    {
        CKRMXMainView* view = m_window->GetView();
        const int W = view->GetColumnWidth(), H = view->GetLineHeight(1);
        const int dx = W / 10, dy = H / 5, e = H / 8;
        const QColor on = FromColorRef(app.m_MonitorOnColor);
        EXPECT_EQ(Ink(picture, QRect(W - 2, 0, 2, picture.height())), 0) << "the step numbers reach the rail";
        for (const auto& [row, column, what, energised] :
             {std::tuple{0, 0, "X0", true}, {1, 0, "M20", true}, {2, 0, "X3", false}}) {
            SCOPED_TRACE(what);
            const QRect c = Cell(row, column);
            const int cx = c.left() + W / 2, cy = c.top() + H / 2;
            EXPECT_EQ(Ink(picture, QRect(c.left() + 1, cy - dy - 1, W - 2, 1)), 0) << "the row above the bars";
            if (monitoring && energised)
                EXPECT_EQ(Other(picture, QRect(cx - dx + 1, cy - dy, 2 * dx - 1, 2 * dy + 1), on), 0)
                    << "the fill between the bars";
            else
                EXPECT_EQ(Ink(picture, QRect(cx - dx, cy - dy - 1, 2 * dx + 1, 2 * dy + 2)), 0) << "between the bars";
        }
        const std::tuple<int, int, int, const char*, bool> outlined[] = {
            {0, 11, 2 * dx, "coil Y0", true}, {2, 11, 2 * dx, "coil T0", false}, {0, 2, dx + 2, "compare =", true},
            {0, 3, 2, "compare D1", false},   {0, 4, 2, "compare K5", false},    {1, 9, dx + 2, "box MOV", false},
            {1, 10, 2, "box K100", false},    {1, 11, 2, "box D0", false},       {3, 11, dx + 2, "END", false},
        };
        for (const auto& [row, column, inset, what, filled] : outlined) {
            SCOPED_TRACE(what);
            const QRect c = Cell(row, column);
            const int cy = c.top() + H / 2;
            const int left = c.left() + inset, width = W - inset - 2 * dx;
            const int top = cy - 2 * e, bottom = cy + 2 * e - 1;
            const QColor inside = monitoring && filled ? on : QColor(Qt::white);
            EXPECT_EQ(Grey(picture, QRect(left, top, width, 1)), 0) << "the top edge";
            EXPECT_EQ(Grey(picture, QRect(left, bottom, width, 1)), 0) << "the bottom edge";
            EXPECT_EQ(Other(picture, QRect(left, top + 1, width, 1), inside), 0) << "the row inside the top edge";
            EXPECT_EQ(Other(picture, QRect(left, bottom - 1, width, 1), inside), 0) << "the row inside the bottom edge";
        }
        if (!monitoring)
            return;
        // The monitored values: under their box or coil, whose shadow stays
        // whole, a row clear of it and within their own row; nothing of them
        // inside the outline, over the operand.
        const std::tuple<int, int, int, const char*> values[] = {
            {0, 3, 2, "value of D1"}, {1, 11, 2, "value of D0"}, {2, 11, 2 * dx + 2, "time of T0"}};
        for (const auto& [row, column, inset, what] : values) {
            SCOPED_TRACE(what);
            const QRect c = Cell(row, column);
            const int cy = c.top() + H / 2;
            const int left = c.left() + inset, width = W - inset - 2 * dx;
            const int shadow = cy + 2 * e;
            EXPECT_EQ(Other(picture, QRect(left, shadow, width, 1), Qt::black), 0) << "the shadow under the outline";
            EXPECT_EQ(Ink(picture, QRect(c.left() + 1, shadow + 1, W - 2, 1)), 0) << "the row under the shadow";
            EXPECT_EQ(Coloured(picture, QRect(c.left(), cy - 2 * e, W, 4 * e)), 0) << "within the outline";
            EXPECT_GT(Coloured(picture, QRect(c.left(), shadow + 2, W, c.bottom() - shadow - 1)), 0) << "the value";
            EXPECT_EQ(Coloured(picture, QRect(c.left(), c.bottom() + 1, W, 3)), 0) << "in the row below";
        }
    }

    // The cell of a statement (from 0) at the column (from 0).
    QRect Cell(int row, int column)
    {
        CKRMXMainView* view = m_window->GetView();
        const int W = view->GetColumnWidth(), H = view->GetLineHeight(1);
        const int top = static_cast<int>(view->GetDocument()->GetContactMemZone(row)->GetTopPosition());
        return QRect((column + 1) * W, top, W, H);
    }

    // The window monitors its program, paused as the user pauses it, with
    // the values a scan of the program leaves.
    void MonitorPaused()
    {
        CKRMXMainView* view = m_window->GetView();
        app.m_pCoupler->MonitorOn(view, 0);
        ASSERT_EQ(view->GetViewMode(), 1);
        view->m_MonitorPause = 1;
        CKRMXDoc* doc = view->GetDocument();
        auto set = [&](int row, int column, DWORD value, UINT count = 0) {
            CContact* cell = doc->GetContactMemZone(row)->GetAt(column);
            cell->SetMonitorValue(value);
            cell->SetMonitorCount(count);
        };
        set(0, 0, 1);       // X0
        set(0, 1, 1);       // X1: the break contact open
        set(0, 3, 5);       // D1 = K5
        set(0, 11, 1);      // Y0
        set(1, 0, 1);       // M20
        set(1, 11, 0x8000); // D0: the widest 16-bit value
        set(2, 0, 0);       // X3
        set(2, 11, 0, 23);  // T0 on its way to 50
    }

    // The picture of the window as it is painted now, kept under the name.
    QImage Picture(const QString& name)
    {
        m_window->GetView()->Invalidate();
        Settle(50, 500);
        const QImage picture = m_window->viewport()->grab().toImage();
        const QString platform = QGuiApplication::platformName() == "xcb" ? "xvfb" : "offscreen";
        const QString file = krtest::ArtifactsDir() + "/" + name + "-" + platform + ".png";
        if (platform == "xvfb") {
            const QRect area(m_window->viewport()->mapToGlobal(QPoint(0, 0)), m_window->viewport()->size());
            EXPECT_TRUE(QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .save(file));
        } else {
            EXPECT_TRUE(picture.save(file));
        }
        return picture;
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
    for (const QString& size : sizes) {
        SCOPED_TRACE(size.toStdString());
        ChooseFontSize(size);
        ASSERT_EQ(app.m_FontSize, size.toInt());
        ExpectTextsOffTheSymbols(Picture("ladder-font-" + size + "pt"), false);
        {
            SCOPED_TRACE("monitored");
            MonitorPaused();
            ASSERT_FALSE(HasFatalFailure());
            ExpectTextsOffTheSymbols(Picture("ladder-font-monitor-" + size + "pt"), true);
            app.m_pCoupler->MonitorOff(view, 0);
            ASSERT_EQ(view->GetViewMode(), 0);
        }
    }
    ChooseFontSize("9");
}

} // namespace

} // namespace ladder_font_session_test
