// A screen of a real program as the ladder view paints it: twelve columns,
// device comments, comment blocks, a remark and monitored values. Painted
// into a picture and compared with the golden one; painted while monitored
// without a single INFO line in the editor's log.
#include <QImage>

#include <log4cplus/appender.h>
#include <log4cplus/spi/loggingevent.h>

#include "DrawFixture.h"
#include "GoldenPicture.h"
#include "LogCounter.h"
#include "Logger.h"
#include "qt/QtCanvas.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "Settings.h"

namespace screen_test {

namespace {

using krtest::DrawTest;

class ScreenTest : public DrawTest {
protected:
    ScreenTest()
    {
        previous = kr::SetSettingsStore(&store);
        WriteRegString(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\Settings", "FontName", "WenQuanYi Micro Hei");
        doc.m_Columns = 12;
        app.m_DisplayComment = 1;
        app.m_LineComment = 1;
        app.m_DispRemark = 1;
        view.m_ViewMode = 1;
        BuildProgram();
    }
    ~ScreenTest() override { kr::SetSettingsStore(previous); }

    CContactMemZone* Add(const std::string& cells, int step)
    {
        CContactMemZone* s = AddStatement(cells);
        s->SetModified(0);
        s->SetStep(step);
        return s;
    }
    // Sets the monitored value of the cell at the column (from 1).
    static void Value(CContactMemZone* s, int column, UINT value, UINT count = 0)
    {
        s->GetAt(column - 1)->SetMonitorValue(value);
        s->GetAt(column - 1)->SetMonitorCount(count);
    }

    void BuildProgram()
    {
        UseComments({
            {"X0", "启动按钮"},
            {"X1", "停止按钮"},
            {"X2", "复位按钮"},
            {"Y0", "电机运行"},
            {"T0", "启动延时"},
            {"D0", "速度设定值"},
            {"M0", "速度到达"},
            {"M10", "报警标志"},
            {"C0", "启动次数"},
        });
        UseComments({{"P0", "速度设定"}}, 0);
        CContactMemZone* s = Add("[X0] d[/X1] ~ (Y0)", 0);
        s->SetInlineComment(CString::FromUtf8("电机启停控制\r\n按下启动按钮，电机运行"));
        Value(s, 1, 1);
        Value(s, 12, 1);
        s = Add("[Y0] u. . . . . . . . . . .", -1);
        Value(s, 1, 1);
        s = Add("[Y0] ~ (T0 K50)", 5);
        s->GetAt(11)->SetNote(CString::FromUtf8("延时5秒后开始调速"));
        Value(s, 1, 1);
        Value(s, 12, 0, 23);
        s = Add("[T0] ~ {MOV K100 D0}", 10);
        s->SetKeyString("P0");
        Value(s, 12, 100);
        s = Add("?{D>= D0 K100} ~ (M0)", 16);
        Value(s, 2, 100);
        Value(s, 12, 1);
        s = Add("[+X2] ~ {SET M10}", 21);
        Value(s, 1, 1);
        s->GetAt(10)->SetAdditionalInfo(3);
        s->GetAt(11)->SetAdditionalInfo(3);
        Value(s, 12, 1);
        s = Add("[M0] ~ (C0 K10)", 25);
        s->SetModified(1);
        Value(s, 12, 1, 3);
        Add("~ #{END}", 30);
    }

    // What the view's paint does: every statement one pitch below the top
    // of the one before, then the two rails.
    void Paint(CDC* paintDc, int height)
    {
        unsigned long y = 0;
        const int columns = doc.GetColumns();
        for (CContactMemZone* s : *doc.m_pContactMemZoneArray) {
            s->DrawContactMemZone2(paintDc, &view, y, 0, columns + app.m_DispRemark);
            y = s->GetTopPosition() + view.GetLineHeight(0);
        }
        for (int x : {view.GetColumnWidth(), view.GetColumnWidth() * (columns + 1)}) {
            paintDc->MoveTo(x, 0);
            paintDc->LineTo(x, height);
        }
    }

    // The screen painted into a picture in the view's font at the size (in
    // tenths of a point).
    QImage PaintInFont(int decipoints)
    {
        krtest::EnsureQtApplication();
        const int width = 1040, height = 600;
        CImageDC image(width, height);
        CFont viewFont;
        viewFont.CreatePointFont(decipoints, "WenQuanYi Micro Hei", &image);
        image.SelectObject(&viewFont);
        image.SetBkMode(TRANSPARENT);
        view.m_CharHeight = image.GetTextExtent("A").cy;
        view.SetClient(CRect(0, 0, width, height), CSize(width, height));
        Paint(&image, height);
        return image.GetImage();
    }
    kr::CMemorySettingsStore store;
    kr::ISettingsStore* previous = nullptr;
};

TEST_F(ScreenTest, AMonitoredScreenMatchesItsGoldenPicture)
{
    krtest::ExpectGoldenPicture(PaintInFont(90), "ladder_screen.png", "editor/ladder_screen.png");
}

// The same screen in a 12-point font, kept for a person to look at: the set
// values of the timer and the counter stand clear of their coils.
TEST_F(ScreenTest, ATwelvePointScreenKeepsTheSetValuesOffTheCoils)
{
    const QImage picture = PaintInFont(120);
    EXPECT_TRUE(picture.save(QString(KR_BIN_DIR) + "/../artifacts/ladder_screen_12pt.png", "PNG"));

    // The timer coil of the statement at step 5: no text pixel on the row of
    // its body's top edge or the row above it, between its rounded corners.
    const CContactMemZone* timer = doc.m_pContactMemZoneArray->GetAt(2);
    const int W = view.GetColumnWidth(), H = view.GetLineHeight(1);
    const int left = W * 12, top = static_cast<int>(timer->GetTopPosition());
    const int cy = top + H / 2, dx = W / 10, e = H / 8;
    const int edge = cy - 2 * e;
    int text = 0;
    for (int x = left + 2 * dx; x < left + W - 2 * dx; ++x)
        for (int y = edge - 1; y <= edge; ++y)
            text += picture.pixelColor(x, y) != QColor(Qt::black) && picture.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_EQ(text, 0);
}

TEST_F(ScreenTest, AMonitoredRepaintWritesNoInfoLines)
{
    krtest::LogCounter counter;
    for (int repaint = 0; repaint < 3; ++repaint)
        Paint(&dc, 600);
    EXPECT_EQ(counter.Count(), 0) << counter.First();
    // The cells were drawn, with their comments and values.
    EXPECT_GT(dc.Calls().size(), 300u);
}

} // namespace

} // namespace screen_test
