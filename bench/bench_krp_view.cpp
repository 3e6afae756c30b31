// The ladder view over a program of 65535 steps: opening it in a view and
// painting the first screen, and scrolling to the end and painting there.
// Both must stay well under 30 ms: a paint asks only for the statements in
// the window, wherever it is and however long the program.
#include <benchmark/benchmark.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include <memory>

#include "BenchProgram.h"
#include "FileSystem.h"
#include "KRP/App/MainApp.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/View/LadderView.h"
#include "qt/QtCanvas.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "Settings.h"

namespace {

constexpr int kWidth = 1040, kHeight = 1000;

// A window that is only a size: the view paints into a picture.
class CBenchWindow : public ILadderViewWindow {
public:
    void InvalidateRect(const CRect*, BOOL) override { }
    void OnScrollStateChanged() override { }
    void SetCapture(bool) override { }
    int GetLogPixelsY() override { return 96; }
    int GetDefaultCharWidth() override { return 8; }
    int GetModifierKeys() override { return 0; }
    void TrackPopupMenu(CMenu*, CPoint) override { }
    bool HasActiveMdiChild() override { return true; }
    void MaximizeFrame() override { }
    void BringFrameToTop() override { }
    void CloseFrame() override { }
    void SetFrameTitle(const CString&) override { }
    bool RunPrintJob(bool) override { return true; }
};

class CViewBench {
public:
    CViewBench()
    {
        krtest::EnsureQtApplication();
        previousStore = kr::SetSettingsStore(&store);
        WriteRegString(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\Settings", "FontName", "WenQuanYi Micro Hei");
        app = std::make_unique<CKRMXMainApp>(kr::JoinPath(kr::GetProgramFolder(), "../bin"));
        app->LoadPlugInLibrary();
        doc = app->OnFileNew();
        // The program of the conversion benches, taken over by the document.
        krbench::BuildProgram(source.doc, 65535);
        CContactMemZoneArray* rows = doc->m_pContactMemZoneArray;
        for (CContactMemZone* s : *rows)
            delete s;
        rows->RemoveAll();
        for (CContactMemZone* s : *source.doc.m_pContactMemZoneArray) {
            s->SetDocument(doc);
            s->SetModified(0);
            rows->Add(s);
        }
        source.doc.m_pContactMemZoneArray->RemoveAll();
        doc->m_Columns = krbench::kColumns;
    }
    ~CViewBench()
    {
        view.reset();
        app->GetProgramTemplate().CloseAllDocuments();
        app->GetEditorPlugIn()->DeletePLC(app->m_pCoupler);
        app->m_pCoupler = nullptr;
        app.reset();
        kr::SetSettingsStore(previousStore);
    }

    void Open()
    {
        view.reset();
        view = std::make_unique<CKRMXMainView>(doc);
        view->SetWindow(&window);
        view->OnSize(0, kWidth, kHeight);
        view->OnInitialUpdate();
        view->OnActivateView(TRUE, view.get(), nullptr);
    }
    void Paint()
    {
        view->OnPrepareDC(&image);
        view->OnDraw(&image);
    }

    kr::CMemorySettingsStore store;
    kr::ISettingsStore* previousStore = nullptr;
    std::unique_ptr<CKRMXMainApp> app;
    CKRMXMainDoc* doc = nullptr;
    krbench::CConversionBench source;
    CBenchWindow window;
    std::unique_ptr<CKRMXMainView> view;
    CImageDC image{kWidth, kHeight};
};

CViewBench& Bench()
{
    static CViewBench bench;
    return bench;
}

void BM_OpenInAViewAndPaintTheFirstScreen(benchmark::State& state)
{
    CViewBench& bench = Bench();
    for (auto _ : state) {
        bench.Open();
        bench.Paint();
    }
    state.counters["statements"] = bench.doc->GetContactMemZoneSize();
}
BENCHMARK(BM_OpenInAViewAndPaintTheFirstScreen)->Unit(benchmark::kMillisecond);

// Argument 1: statement comments shown above their statements, a comment
// block over every fifth one; the view then scrolls by whole statements.
void BM_ScrollToTheEndAndPaint(benchmark::State& state)
{
    CViewBench& bench = Bench();
    bench.app->m_LineComment = static_cast<int>(state.range(0));
    CContactMemZoneArray& rows = *bench.doc->m_pContactMemZoneArray;
    for (int i = 0; i < rows.GetSize(); ++i)
        rows[i]->SetInlineComment(state.range(0) && i % 5 == 0 ? CString::FromUtf8("工序说明\r\n第二行") : CString());
    bench.Open();
    bench.Paint();
    for (auto _ : state) {
        bench.view->OnVScroll(SB_BOTTOM, 0);
        bench.view->OnVScroll(SB_ENDSCROLL, 0);
        bench.Paint();
        state.PauseTiming();
        bench.view->OnVScroll(SB_TOP, 0);
        bench.view->OnVScroll(SB_ENDSCROLL, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollToTheEndAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The paint's trace lines are not what is measured.
    log4cplus::Logger::getRoot().setLogLevel(log4cplus::WARN_LOG_LEVEL);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
