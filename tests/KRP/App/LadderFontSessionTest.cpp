// A small program in its window at every font size the options window
// offers, and at the smallest, a middle and the largest size it takes typed
// with the lowest and the highest row heights, chosen there as the user
// chooses them, edited and monitored: each picture is kept for a person to
// look at, no text runs into the symbol it names, and a monitored value
// stays readable in its own cell, under its box or coil.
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
#include "KRP/ConfigModels/OptionSettings.h"
#include "KRP/Dialogs/OptionDialog.h"
#include "KRP/Frame/RibbonBar.h"
#include "LadderText.h"
#include "PumpEvents.h"
#include "qt/QtCanvas.h"
#include "qt/QtText.h"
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

// The rows from the first to the last that hold a pixel of the area in a
// strong colour; 0 when none does.
int ColouredRows(const QImage& picture, const QRect& area)
{
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (Coloured(picture, QRect(area.left(), y, area.width(), 1)) > 0) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The rows the letters of the text take written in the colour, in the face
// at the size in points, on a canvas of the resolution, as the ladder's
// canvas writes a text.
int RowsAtPoints(const QString& text, const CString& face, int points, int dpi, COLORREF colour)
{
    QImage page(400, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CQtDC dc(&page);
        CFont font;
        font.CreateFont(MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                        CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, 0, face.GetString());
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(colour);
        dc.TextOut(10, 50, kr::FromQString(text));
    }
    return ColouredRows(page, page.rect());
}

class LadderFontSession : public krtest::KeyboardSession {
protected:
    // The font size chosen in the options window, with OK; the sizes its
    // list offers. A size the list does not offer is typed into its field; a
    // row height other than 0 is set on its slider.
    QStringList ChooseFontSize(const QString& size, int rowHeight = 0)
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
            const int offer = options->FontSize()->findText(size);
            if (offer >= 0)
                options->FontSize()->setCurrentIndex(offer);
            else
                options->FontSize()->setEditText(size);
            EXPECT_EQ(options->FontSize()->currentText(), size);
            if (rowHeight > 0) {
                options->HeightSlider()->setValue(rowHeight);
                EXPECT_EQ(options->HeightSlider()->value(), rowHeight);
            }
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
        // whole, a row clear of it and within their own row and column;
        // nothing of them inside the outline or above it, over the operand;
        // their letters no lower than a 6-point font writes them.
        const int dpi = m_window->GetLogPixelsY();
        const std::tuple<int, int, int, const char*, const char*> values[] = {
            {0, 3, 2, "5", "value of D1"},
            {1, 11, 2, "-32768", "value of D0"},
            {2, 11, 2 * dx + 2, "2300ms", "time of T0"}};
        for (const auto& [row, column, inset, text, what] : values) {
            SCOPED_TRACE(what);
            const QRect c = Cell(row, column);
            const int cy = c.top() + H / 2;
            const int left = c.left() + inset, width = W - inset - 2 * dx;
            const int shadow = cy + 2 * e;
            const QRect band(c.left(), shadow + 2, W, c.bottom() - shadow - 1);
            EXPECT_EQ(Other(picture, QRect(left, shadow, width, 1), Qt::black), 0) << "the shadow under the outline";
            EXPECT_EQ(Ink(picture, QRect(c.left() + 1, shadow + 1, W - 2, 1)), 0) << "the row under the shadow";
            EXPECT_EQ(Coloured(picture, QRect(c.left(), c.top(), W, shadow + 2 - c.top())), 0)
                << "over the operand or the outline";
            EXPECT_GT(Coloured(picture, band), 0) << "the value";
            EXPECT_EQ(Coloured(picture, QRect(c.left(), c.bottom() + 1, W, 3)), 0) << "in the row below";
            EXPECT_EQ(Coloured(picture, QRect(0, band.top(), c.left(), band.height())), 0) << "left of its cell";
            EXPECT_EQ(
                Coloured(picture, QRect(c.right() + 1, band.top(), picture.width() - c.right() - 1, band.height())), 0)
                << "right of its cell";
            EXPECT_GE(ColouredRows(picture, band),
                      RowsAtPoints(text, app.m_FontName, COptionSettings::kMinFontSize, dpi, app.m_MonitorOnColor))
                << "letters smaller than 6 points";
        }
    }

    // The program the pictures show, typed into a new project: a contact
    // line to a compare contact and a coil, a move and a timer.
    void TypeTheProgram()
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
        ASSERT_EQ(krtest::BlockText(m_window->GetView()->GetDocument()->m_pContactMemZoneArray),
                  (Lines{"|[X0] [/X1] ?{= D1 K5} - - - - - - (Y0)", "|[M20] - - - - - - - - {MOV K100 D0}",
                         "|[X3] - - - - - - - - - - (T0 K50)", "|- - - - - - - - - - - #{END}"}));
        AtEnd();
    }

    // The pictures of the program edited and monitored, checked and kept
    // under the name.
    void ExpectBothModes(const QString& name)
    {
        CKRMXMainView* view = m_window->GetView();
        ExpectTextsOffTheSymbols(Picture("ladder-font-" + name), false);
        SCOPED_TRACE("monitored");
        MonitorPaused();
        ASSERT_FALSE(HasFatalFailure());
        ExpectTextsOffTheSymbols(Picture("ladder-font-monitor-" + name), true);
        app.m_pCoupler->MonitorOff(view, 0);
        ASSERT_EQ(view->GetViewMode(), 0);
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
    TypeTheProgram();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList sizes = ChooseFontSize(QString());
    ASSERT_FALSE(sizes.isEmpty());
    for (const QString& size : sizes) {
        SCOPED_TRACE(size.toStdString());
        ChooseFontSize(size);
        ASSERT_EQ(app.m_FontSize, size.toInt());
        ExpectBothModes(size + "pt");
        ASSERT_FALSE(HasFatalFailure());
    }
    ChooseFontSize("9");
}

// The sizes typed at both ends of their range and one between, each at the
// lowest row heights and the highest: a value keeps a readable size, even
// where its row leaves it only a few rows under its box.
TEST_F(LadderFontSession, TypedSizesAtEveryRowHeightKeepTheValuesReadable)
{
    TypeTheProgram();
    ASSERT_FALSE(HasFatalFailure());
    for (const int size : {COptionSettings::kMinFontSize, 36, COptionSettings::kMaxFontSize}) {
        for (const int height : {COptionSettings::kMinLineHeight, 36, 40, COptionSettings::kMaxLineHeight}) {
            const QString name = QString("%1pt-row%2").arg(size).arg(height);
            SCOPED_TRACE(name.toStdString());
            ChooseFontSize(QString::number(size), height);
            ASSERT_EQ(app.m_FontSize, size);
            ASSERT_EQ(app.m_LineHeight, height);
            ExpectBothModes(name);
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    ChooseFontSize("9", 45);
}

} // namespace

} // namespace ladder_font_session_test
