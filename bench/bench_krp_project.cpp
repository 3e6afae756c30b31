// Project save and open: a project of 64 programs that together fill the
// controller's program capacity, with 8000 device comments. Save writes every
// part, packs the comment database and the archive; open unpacks, checks,
// reads the parts, opens the comment database and loads every program.
// The same project with a full configuration as well (16 device-memory
// blocks, 256 initial-value ranges, both Modbus maps, every CAN list at
// 1500, 3000 and 6000 items), each figure against the LZW reference of the
// same run. A save is timed after a save and as the first after an open.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BenchReference.h"
#include "ByteBuilder.h"
#include "Common.h"
#include "FileSystem.h"
#include "HostDoubles.h"
#include "Interface/PlcTypeData.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KRP/Project/DefaultMemTable.h"
#include "KRP/Project/ProjectContainer.h"
#include "KRP/Project/WorkFolderFiles.h"
#include "TempDir.h"

namespace {

constexpr int kPrograms = 64;
constexpr int kComments = 8000;
constexpr int kStepsPerRung = 4;

struct Holder {
    DownloadInfo block;
    CArray<tagFuncInfo> funcs;
};

class BenchContainer : private Holder, public CProjectContainer {
public:
    explicit BenchContainer(CTCoupler* editor) : CProjectContainer(block, funcs), coupler(editor) { AttachRecords(); }
    ~BenchContainer() override { CloseDaoDatabase(); }
    const PlcTypeData* GetCurrentPlcTypeData() override { return &model; }
    CTCoupler* GetProjectCoupler() override { return coupler; }
    CKRMXDoc* OpenProgramDocument(const CString& path) override
    {
        auto doc = std::make_unique<krtest::TestDoc>(coupler);
        try {
            CFile file(path, CFile::modeRead);
            CArchive ar(&file, CArchive::load);
            if (coupler->LoadLadder(doc.get(), ar) != 0)
                return nullptr;
        } catch (const CException&) {
            return nullptr;
        }
        docs.push_back(std::move(doc));
        return docs.back().get();
    }

    CTCoupler* coupler;
    PlcTypeData model;
    std::vector<std::unique_ptr<krtest::TestDoc>> docs;
};

CTCoupler* Coupler()
{
    static DownloadInfo settings;
    static ProjectParamTable params;
    static CDeviceAreas areas;
    static CTCoupler* coupler = [] {
        areas.InitDefaultDeviceTable(settings, params);
        return NewPLC(kr::GetProgramFolder() + "/../bin/KRPlugin.krp", &settings, nullptr);
    }();
    return coupler;
}

// A program of rungs with two contacts and a coil, each rung holding
// kStepsPerRung steps of code, and END.
void WriteProgram(const CString& path, int rungs, int n)
{
    krtest::TestDoc doc(Coupler());
    doc.AddStatements(rungs + 1);
    for (int r = 0; r < rungs; ++r) {
        CContactMemZone& rung = *doc.m_pContactMemZoneArray->GetAt(r);
        rung[0]->SetLadderSymbol(SymbolContact);
        rung[0]->SetOperand("X" + CString(std::to_string(r % 8)));
        rung[1]->SetLadderSymbol(SymbolContactNot);
        rung[1]->SetOperand("M" + CString(std::to_string(r)));
        rung[11]->SetLadderSymbol(SymbolOut);
        rung[11]->SetOperand("Y" + CString(std::to_string(n % 8)));
        for (int b = 0; b < 4 * kStepsPerRung; ++b)
            rung.GetCode()->Add(static_cast<BYTE>(b + r));
    }
    CContactMemZone& end = *doc.m_pContactMemZoneArray->GetAt(rungs);
    end[0]->SetLadderSymbol(SymbolOneCell);
    end[0]->SetOperand("END");
    krtest::WriteFileBytes(path, krtest::StoreBytes([&](CArchive& ar) { Coupler()->SaveLadder(&doc, ar); }));
}

CString& BenchFolder()
{
    static CString folder = kr::CreateUniqueFolder(kr::GetTempFolder(), "krbench-");
    return folder;
}

// The project, built and saved once for the process.
const CString& Project()
{
    static CString archive = [] {
        CString folder = BenchFolder();
        BenchContainer c(Coupler());
        c.SetProjLocation(folder);
        c.SetProjName("Bench");
        c.m_ProjType1 = "LQ60E";
        CString data = c.GetProjectDataPath();
        kr::CreateDirectories(data);
        int rungs = (Coupler()->GetProgramCapacity() / kPrograms) / kStepsPerRung;
        for (int p = 0; p < kPrograms; ++p) {
            TaskInfo task;
            task.ProgID = p + 1;
            task.ProgName.Format("Prog%02d", p);
            c.m_TaskList.push_back(task);
            WriteProgram(kr::JoinPath(data, task.ProgName + ".tld"), rungs, p);
        }
        CString comments = kr::JoinPath(data, CProjectContainer::kCommentFile);
        Coupler()->CreateCommentFile(comments);
        c.OpenDaoDatabase(comments);
        CStringArray texts;
        texts.SetSize(kComments);
        for (int i = 0; i < kComments; ++i)
            texts[i] = CString::FromUtf8("注释 ") + CString(std::to_string(i));
        Coupler()->SetAllComment("D", &texts);
        c.SaveProjXmlFile();
        c.DeleteWorkFolder();
        return kr::JoinPath(folder, "Bench.qvdf2");
    }();
    return archive;
}

// Every configuration window filled: the lists of the CAN network with the
// given items each.
void FillConfiguration(CProjectRecords& r, int items)
{
    for (int b = 0; b < kDeviceMemoryBlocks; ++b) {
        DeviceMemoryInfo& block = r.m_DeviceMemory[b];
        block.MemoryNo = b + 1;
        block.MemoryName.Format("Memory%02d", b + 1);
        DeviceMemoryData run;
        run.Start = 0;
        run.Values.resize(8000);
        for (size_t v = 0; v < run.Values.size(); ++v)
            run.Values[v] = static_cast<WORD>(v * 7 + b);
        run.Count = static_cast<int>(run.Values.size());
        DeviceMemoryItem item;
        item.ItemNo = 1;
        item.Device = "D";
        item.Data = {run};
        item.DataCount = 1;
        block.Items = {item};
        block.ItemCount = 1;
    }
    DeviceInitValInfo& set = r.m_DeviceInitVal;
    set.InitValNo = 1;
    set.InitValName = "Init";
    set.CurSelMemoryNo = 1;
    set.Ranges.clear();
    for (int i = 0; i < 256; ++i) {
        DeviceData range;
        range.RangeNo = i + 1;
        range.RangeStart.Format("D%d", i * 31);
        range.RangeEnd.Format("D%d", i * 31 + 30);
        range.RangeCount = 31;
        set.Ranges.push_back(range);
    }
    set.RangeDataNum = static_cast<int>(set.Ranges.size());
    for (ModbusTcpMatchOM* map : {&r.m_EthernetMap, &r.m_SerialMap})
        for (int t = 0; t < kModbusTables; ++t)
            for (int row = 0; row < kModbusRows; ++row) {
                ModbusMatchRow& m = map->Row[t][row];
                m.OM.Format("%s%d", t < 2 ? "M" : "D", row * 100);
                m.ModbusOM.Format("%d", row * 100);
                m.Points = "100";
            }
    CanNetConfig& can = r.m_CanNet;
    AxisGroupMclin_t lin;
    lin.GrpVelocity = 100000;
    lin.GrpSetPosX = {2, "100", 0};
    lin.GrpSetPosY = {0, "2000", 0};
    AxisGroupMcc_t mcc;
    mcc.GrpVelocity = 1000;
    mcc.CirCenterX = mcc.CirCenterY = mcc.Radius = {0, "500", 0};
    can.Mclin.Items.assign(static_cast<size_t>(items), lin);
    for (MccAxis_t* list : {&can.Mccrt, &can.Mccca, &can.Mccmt})
        list->Items.assign(static_cast<size_t>(items), mcc);
    for (int i = 0; i < items; ++i) {
        can.Mclin.Items[static_cast<size_t>(i)].No = static_cast<WORD>(i + 1);
        for (MccAxis_t* list : {&can.Mccrt, &can.Mccca, &can.Mccmt})
            list->Items[static_cast<size_t>(i)].No = static_cast<WORD>(i + 1);
    }
    can.Mclin.Count = can.Mccrt.Count = can.Mccca.Count = can.Mccmt.Count = items;
}

// The project of Project() with a full configuration, saved once per size
// in a folder of its own.
CString FullProject(int items)
{
    const CString folder = kr::JoinPath(BenchFolder(), CString("full") + CString(std::to_string(items)));
    const CString archive = kr::JoinPath(folder, "Bench.qvdf2");
    if (kr::IsFile(archive))
        return archive;
    if (!kr::CreateDirectories(folder) || !kr::CopyRegularFile(Project(), archive))
        return CString();
    BenchContainer c(Coupler());
    if (!c.OnFileOpenProject(archive))
        return CString();
    FillConfiguration(c, items);
    const bool saved = c.SaveProjXmlFile() != 0;
    c.DeleteWorkFolder();
    return saved ? archive : CString();
}

void ProjectOpen(benchmark::State& state)
{
    CString archive = state.range(0) ? FullProject(static_cast<int>(state.range(0))) : Project();
    // The container is made before and torn down after the timing: what it
    // frees is what closing the project costs, not opening it.
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<BenchContainer>(Coupler());
        state.ResumeTiming();
        if (!c->OnFileOpenProject(archive))
            state.SkipWithError("open failed");
        state.PauseTiming();
        c->DeleteWorkFolder();
        c.reset();
        state.ResumeTiming();
    }
}
// Range 0: the items of each CAN list of a full configuration; 0 for the
// project without a configuration.
BENCHMARK(ProjectOpen)->Arg(0)->Arg(1500)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);

void ProjectSave(benchmark::State& state)
{
    CString archive = state.range(0) ? FullProject(static_cast<int>(state.range(0))) : Project();
    BenchContainer c(Coupler());
    if (!c.OnFileOpenProject(archive))
        state.SkipWithError("open failed");
    for (auto _ : state) {
        if (!c.SaveProjXmlFile())
            state.SkipWithError("save failed");
    }
    state.counters["archive_bytes"] = static_cast<double>(krtest::ReadFileBytes(archive).size());
    c.DeleteWorkFolder();
}
BENCHMARK(ProjectSave)->Arg(0)->Arg(1500)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);

// The first save after an open, nothing changed since: the files the open
// unpacked are still those of the archive it unpacked. The archive is opened
// more than a second after it was written, as a user opens one: data written
// within the second before is not taken from it.
void ProjectOpenThenSave(benchmark::State& state)
{
    CString archive = state.range(0) ? FullProject(static_cast<int>(state.range(0))) : Project();
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        auto c = std::make_unique<BenchContainer>(Coupler());
        if (!c->OnFileOpenProject(archive))
            state.SkipWithError("open failed");
        state.ResumeTiming();
        if (!c->SaveProjXmlFile())
            state.SkipWithError("save failed");
        state.PauseTiming();
        c->DeleteWorkFolder();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ProjectOpenThenSave)->Arg(0)->Arg(6000)->Unit(benchmark::kMillisecond);

// A save after one value of a CAN list changed, so that the CAN part is
// written and packed again; ProjectSave saves what is unchanged since the
// save before, which leaves that part as it is.
void ProjectSaveChanged(benchmark::State& state)
{
    CString archive = FullProject(static_cast<int>(state.range(0)));
    BenchContainer c(Coupler());
    if (!c.OnFileOpenProject(archive))
        state.SkipWithError("open failed");
    WORD velocity = 0;
    for (auto _ : state) {
        c.m_CanNet.Mccrt.Items.front().GrpVelocity = ++velocity;
        if (!c.SaveProjXmlFile())
            state.SkipWithError("save failed");
    }
    c.DeleteWorkFolder();
}
BENCHMARK(ProjectSaveChanged)->Arg(1500)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);

// What the end of a project reads before its work folder goes unasked: the
// folder compared with the archive, file by file, every file the same (the
// most there is to read).
void WorkFolderCompare(benchmark::State& state)
{
    CString archive = state.range(0) ? FullProject(static_cast<int>(state.range(0))) : Project();
    BenchContainer c(Coupler());
    if (!c.OnFileOpenProject(archive))
        state.SkipWithError("open failed");
    c.CloseDaoDatabase();
    std::set<CString> programs;
    for (const TaskInfo& task : c.m_TaskList)
        programs.insert(task.ProgName);
    const CString root = c.GetWorkRootPath();
    for (auto _ : state) {
        const kr::workfolder::Listing listing = kr::workfolder::ReadWorkRoot(root, archive, programs);
        if (!listing.unsaved.empty() || !listing.foreign.empty())
            state.SkipWithError("the folder holds what the archive lacks");
    }
    c.DeleteWorkFolder();
}
BENCHMARK(WorkFolderCompare)->Arg(0)->Arg(6000)->Unit(benchmark::kMillisecond);

} // namespace

KR_BENCH_REFERENCE();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DeleteExistProject(BenchFolder());
    return 0;
}
