// One repaint of a ladder view's screen: 40 statements of a long program,
// monitored, with device comments under the cells and comment blocks above
// some statements, as the view paints them. Measured on the picture canvas
// the program paints with and on a canvas that draws nothing (the drawing's
// own cost), at the top and at the end of programs of 8k and 65535 steps:
// a repaint must cost the same wherever it is and however long the program.
#include <benchmark/benchmark.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include <memory>

#include "BenchProgram.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "qt/QtCanvas.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "Settings.h"
#include "TempDir.h"

namespace {

constexpr int kScreenStatements = 40;
constexpr int kWidth = 1040, kHeight = 1400;

// A canvas that draws nothing and measures every byte 7 pixels wide.
class CNullDC : public CDC {
public:
    using CDC::GetTextExtent;
    using CDC::LineTo;
    using CDC::Rectangle;
    using CDC::RoundRect;
    using CDC::TextOut;
    BOOL LineTo(int x, int y) override
    {
        AdvancePosition(x, y);
        return TRUE;
    }
    BOOL Rectangle(int, int, int, int) override { return TRUE; }
    BOOL RoundRect(int, int, int, int, int, int) override { return TRUE; }
    void FillRect(const CRect*, CBrush*) override { }
    BOOL PatBlt(int, int, int, int, DWORD) override { return TRUE; }
    void DrawFocusRect(const CRect*) override { }
    BOOL TextOut(int, int, const CString&) override { return TRUE; }
    CSize GetTextExtent(const CString& text) const override { return CSize(7 * text.GetLength(), 15); }
    BOOL GetTextMetrics(TEXTMETRIC* tm) const override
    {
        FillFontMetrics(tm);
        tm->tmHeight = 15;
        return TRUE;
    }
    int GetDeviceCaps(int index) const override { return index == LOGPIXELSY || index == LOGPIXELSX ? 96 : 0; }

protected:
    void DrawTextLine(int, int, const CString&, const CRect*) override { }
};

// The view's geometry with device comments shown: rows one and a half high.
class CBenchView : public krtest::TestView {
public:
    using TestView::TestView;
    int GetLineHeight(int raw) override { return raw ? 45 : 67; }
};

class CDrawBench {
public:
    explicit CDrawBench(int steps) : view(&bench.doc)
    {
        krtest::EnsureQtApplication();
        previousStore = kr::SetSettingsStore(&store);
        WriteRegString(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\Settings", "FontName", "WenQuanYi Micro Hei");
        krbench::BuildProgram(bench.doc, steps);
        bench.app.m_DisplayComment = 1;
        bench.app.m_LineComment = 1;
        view.m_ViewMode = 1;
        view.m_CharHeight = 15;
        // Comments for the devices the program uses, a comment block above
        // every fifth statement and monitored values in every cell.
        CDaoDatabase::Create(dir.File("LdrDb.~tmp"));
        db.Open(dir.File("LdrDb.~tmp"));
        bench.coupler->SetDaoPointer(&db);
        db.BeginTrans();
        for (int n = 0; n < 256; ++n) {
            bench.coupler->SetComment("X" + CString(krbench::Octal(n)), CString::FromUtf8("输入信号"), 1);
            bench.coupler->SetComment("Y" + CString(krbench::Octal(n)), CString::FromUtf8("输出线圈"), 1);
        }
        for (int n = 0; n < 7000; n += 1)
            bench.coupler->SetComment("M" + CString(std::to_string(n)), CString::FromUtf8("中间继电器"), 1);
        db.CommitTrans();
        CContactMemZoneArray& rows = *bench.doc.m_pContactMemZoneArray;
        for (int i = 0; i < rows.GetSize(); ++i) {
            CContactMemZone* s = rows[i];
            s->SetModified(0);
            if (i % 5 == 0)
                s->SetInlineComment(CString::FromUtf8("工序说明\r\n第二行"));
            for (CContact* c : *s)
                c->SetMonitorValue(static_cast<UINT>(i & 1));
        }
    }
    ~CDrawBench()
    {
        bench.coupler->SetDaoPointer(nullptr);
        kr::SetSettingsStore(previousStore);
    }

    // The paint of the screen whose first statement is the given one.
    void Paint(CDC* dc, int first)
    {
        CContactMemZoneArray& rows = *bench.doc.m_pContactMemZoneArray;
        unsigned long y = 0;
        for (int i = first; i < first + kScreenStatements && i < rows.GetSize(); ++i) {
            rows[i]->DrawContactMemZone2(dc, &view, y, 0, krbench::kColumns);
            y = rows[i]->GetTopPosition() + view.GetLineHeight(0);
        }
    }
    int Statements() { return bench.doc.GetContactMemZoneSize(); }

    kr::CMemorySettingsStore store;
    kr::ISettingsStore* previousStore = nullptr;
    krbench::CConversionBench bench;
    CBenchView view;
    krtest::TempDir dir;
    CDaoDatabase db;
};

// Range 0: the program's steps; range 1: 0 the screen at the top, 1 at the
// end; range 2: 1 with the entry traces written to the log files (the
// plug-in's operand parsing writes one per call), 0 with them off.
int FirstStatement(CDrawBench& b, const benchmark::State& state)
{
    if (state.range(2) == 0)
        log4cplus::Logger::getDefaultHierarchy().disable(log4cplus::INFO_LOG_LEVEL);
    else
        log4cplus::Logger::getDefaultHierarchy().enableAll();
    return state.range(1) == 0 ? 0 : b.Statements() - kScreenStatements;
}

void DrawScreenOnPicture(benchmark::State& state)
{
    CDrawBench b(static_cast<int>(state.range(0)));
    const int first = FirstStatement(b, state);
    CImageDC dc(kWidth, kHeight);
    CFont font;
    font.CreatePointFont(90, "WenQuanYi Micro Hei", &dc);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    for (auto _ : state)
        b.Paint(&dc, first);
    state.counters["statements"] = b.Statements();
}

void DrawScreenLogicOnly(benchmark::State& state)
{
    CDrawBench b(static_cast<int>(state.range(0)));
    const int first = FirstStatement(b, state);
    CNullDC dc;
    for (auto _ : state)
        b.Paint(&dc, first);
    state.counters["statements"] = b.Statements();
}

BENCHMARK(DrawScreenOnPicture)
    ->ArgsProduct({{8192, 65535}, {0, 1}, {0}})
    ->Args({65535, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DrawScreenLogicOnly)
    ->ArgsProduct({{8192, 65535}, {0, 1}, {0}})
    ->Args({65535, 1, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
