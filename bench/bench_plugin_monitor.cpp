// One monitor tick of a screen of 450 monitored elements against the
// simulator on loopback: the editor object reads every frame that holds
// elements and decodes the values into them, as the view's timer makes it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FileSystem.h"
#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/LinkMessage/Document.h"
#include "KREditor/Model/Contact.h"
#include "KRP/Project/DefaultMemTable.h"
#include "KRPlugin/Link/Link.h"
#include "Registry.h"
#include "Settings.h"
#include "Simulator.h"

namespace {

// Keeps the entry flag in a plain member that starts at 1, so a value set during one RunMonitor
// call is what the next one reads.
class BenchView : public krtest::TestView {
public:
    using TestView::TestView;
    int GetMonitorEntryFlag() override { return entryFlag; }
    void SetMonitorEntryFlag(int flag) override { entryFlag = flag; }
    int entryFlag = 1;
};

// The editor object bound to the shipped plug-in, monitoring a view of 450
// elements: bit contacts, words (some twice) and indexed words.
struct MonitorBench {
    // The initialisers depend on each other: the document takes the coupler and the view takes the
    // document, so the members must stay declared in that order.
    MonitorBench() : coupler(new CTCoupler), doc(coupler), view(&doc)
    {
        kr::SetSettingsStore(&store);
        app.m_DownloadInfo.DocRegistry = docRegistryGet() ? docRegistryGet() : docRegistryInit();
        areas.InitDefaultDeviceTable(app.m_DownloadInfo, params);
        // The port is known only from this return value, so the simulator starts before IPPort is
        // written.
        const int port = sim.Start(0);
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "2");
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr", "127.0.0.1");
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPPort", std::to_string(port).c_str());
        sim.SetRunMode(1);

        // InitLibrary runs before the binding is handed to the coupler. The destructor deletes the
        // coupler only and never names the binding.
        auto* binding = new CCustomDLL(kr::JoinPath(kr::GetProgramFolder(), "../bin/KRPlugin.krp"));
        binding->InitLibrary(&app.m_DownloadInfo, coupler, nullptr);
        coupler->SetCustomDLL(binding);
        app.m_pCoupler = coupler;
        app.activeView = &view;
        doc.firstView = &view;

        // The vector owns the contacts while the view holds bare pointers to them. Each contact is
        // allocated on its own, so those pointers stay good when the vector grows.
        auto add = [&](const CString& operand, LadderSymbol symbol) {
            cells.push_back(std::make_unique<CContact>());
            cells.back()->SetOperand(operand);
            cells.back()->SetLadderSymbol(symbol);
            view.m_MonitorCells.Add(cells.back().get());
        };
        CString name;
        for (int i = 0; i < 64; ++i) {
            name.Format("M%d", i);
            add(name, SymbolContact);
        }
        // Every fifth word is added twice, which makes 300 + 60 = 360 cells. With the 64 contacts
        // above and the 26 indexed words below, the screen has 450.
        for (int i = 0; i < 300; ++i) {
            name.Format("D%d", i);
            add(name, SymbolBoxMiddle);
            if (i % 5 == 0)
                add(name, SymbolBoxMiddle);
        }
        for (int i = 0; i < 26; ++i)
            add("D0Z1", SymbolBoxMiddle);
        app.m_MultiMonitor.AddMonitorView(&view);
        view.m_ViewMode = 1;
    }
    // The monitor drops its views while the view still exists, and the application's coupler
    // pointer is cleared before the coupler is deleted, since the application outlives this body.
    ~MonitorBench()
    {
        app.m_MultiMonitor.RemoveAllMonitorView();
        app.m_MultiMonitor.ForgetCycle();
        app.m_pCoupler = nullptr;
        delete coupler;
        sim.Stop();
        kr::SetSettingsStore(nullptr);
    }

    kr::CMemorySettingsStore store;
    ProjectParamTable params;
    CDeviceAreas areas;
    krtest::TestApp app;
    krsim::CControllerSim sim;
    CTCoupler* coupler;
    krtest::TestDoc doc;
    BenchView view;
    std::vector<std::unique_ptr<CContact>> cells;
};

void BM_MonitorTick450(benchmark::State& state)
{
    MonitorBench b;
    // Done before the loop, so that the timed ticks measure reading and decoding without the
    // registration.
    if (b.coupler->RunMonitor(&b.view) != 0) // registers the frames
        state.SkipWithError("registration failed");
    WORD value = 0;
    for (auto _ : state) {
        // The value wraps from 65535 to 0, which still differs from the one before, so every tick
        // sees a change.
        b.sim.SetWord(3268, ++value); // D0 changes between ticks
        if (b.coupler->RunMonitor(&b.view) != 0)
            state.SkipWithError("tick failed");
    }
    state.counters["frames"] = b.app.m_MultiMonitor.GetMultiMonitorFrameNum();
}
BENCHMARK(BM_MonitorTick450)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
