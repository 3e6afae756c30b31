// Per-exchange time of the controller link against the simulator on
// loopback: one request and its acknowledgement, and one monitor-sized read.
#include <benchmark/benchmark.h>

#include "KREditor/LinkMessage/DocAccess.h"
#include "KREditor/LinkMessage/Document.h"
#include "KRP/Project/DefaultMemTable.h"
#include "KRPlugin/KRPluginApi.h"
#include "KRPlugin/Link/Link.h"
#include "KRPlugin/Link/Requests.h"
#include "Registry.h"
#include "Settings.h"
#include "Simulator.h"

namespace {

// The link set to TCP towards a simulator, with the default device table.
struct LinkBench {
    // The store must be in place before the WriteRegString calls, so that the connection settings
    // land in memory, and the simulator must run before its port can be written. DeviceOpen comes
    // last, when all three settings are there.
    LinkBench()
    {
        kr::SetSettingsStore(&store);
        // The benches of one process each build a LinkBench, so a registry that already exists is
        // used again.
        info.DocRegistry = docRegistryGet() ? docRegistryGet() : docRegistryInit();
        areas.InitDefaultDeviceTable(info, params);
        UpdataMemTable(&info);
        int port = sim.Start(0);
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "2");
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr", "127.0.0.1");
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPPort", std::to_string(port).c_str());
        DeviceOpen(Root());
    }
    // The store is a member and goes away after this body, so the global settings pointer has to
    // let go of it here.
    ~LinkBench()
    {
        sim.Stop();
        kr::SetSettingsStore(nullptr);
    }
    // Every link call of a bench gets this same pointer, so the timed requests work on the root
    // that DeviceOpen was given.
    CLdrRoot* Root() { return reinterpret_cast<CLdrRoot*>(rootStorage); }

    kr::CMemorySettingsStore store;
    DownloadInfo info;
    ProjectParamTable params;
    CDeviceAreas areas;
    krsim::CControllerSim sim;
    alignas(16) unsigned char rootStorage[64] = {};
};

void BM_RequestRoundTrip(benchmark::State& state)
{
    // Built outside the loop, so starting the simulator and opening the link are not timed.
    LinkBench b;
    for (auto _ : state) {
        short mode = 0;
        if (GetStatus(b.Root(), &b.info, &mode) != 0)
            state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_RequestRoundTrip)->Unit(benchmark::kMicrosecond);

// A monitor frame of 200 device addresses: registered once, then its values
// are requested as every monitor tick does.
void BM_MonitorFrameRead(benchmark::State& state)
{
    LinkBench b;
    std::vector<DWORD> addresses;
    for (int i = 0; i < 200; ++i)
        addresses.push_back(static_cast<DWORD>(GetOperandAddress(CString("D") + std::to_string(i).c_str())));
    kr::DocPtr entry(docCreate(6));
    kr::DocSetU32(entry.get(), "COMM_COMMAND", 47);
    kr::DocSetU32(entry.get(), "R_MFE_FRAMNO", 0);
    // Must agree with the address list: the simulator refuses a count larger than the addresses in
    // R_MFE_DATA. Here 200 addresses of 4 bytes make 800 bytes.
    kr::DocSetU32(entry.get(), "R_MFE_NUM", 200);
    docSetField(entry.get(), "R_MFE_DATA", addresses.data(), static_cast<uint32_t>(addresses.size() * 4));
    CByteArray bytes;
    kr::DocEncode(entry.get(), bytes);
    if (SendMonitorEntry(b.Root(), &bytes) != 0)
        state.SkipWithError("entry frame refused");

    kr::DocPtr ask(docCreate(7));
    kr::DocSetU32(ask.get(), "COMM_COMMAND", 48);
    kr::DocSetU32(ask.get(), "R_MFE_FRAMNO", 0);
    kr::DocSetU32(ask.get(), "COMM_DLDATA_ID", 0);
    CByteArray request;
    kr::DocEncode(ask.get(), request);
    for (auto _ : state) {
        // The call takes a pointer to a mutable array, so each pass hands it a fresh copy and the
        // encoded request stays as built.
        CByteArray copy = request;
        CByteArray second;
        document* reply = nullptr;
        // A reply counts only if it brings one value for each of the 200 registered addresses.
        if (SendMonitorRequest(b.Root(), &copy, &second, &reply) != 0 || docGetFieldCount(reply, "R_MFE_OM") != 200)
            state.SkipWithError("monitor request failed");
        docFree(reply);
    }
}
BENCHMARK(BM_MonitorFrameRead)->Unit(benchmark::kMicrosecond);

// A batch-monitor read of 64 words.
void BM_OperandRead64(benchmark::State& state)
{
    LinkBench b;
    for (auto _ : state) {
        CWordArray values;
        if (OperandRead(b.Root(), &b.info, "D100", 64, &values) != 0)
            state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_OperandRead64)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
