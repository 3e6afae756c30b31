// Project save and open: a project of 64 programs that together fill the
// controller's program capacity, with 8000 device comments. Save writes every
// part, packs the comment database and the archive; open unpacks, checks,
// reads the parts, opens the comment database and loads every program.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ByteBuilder.h"
#include "Common.h"
#include "FileSystem.h"
#include "HostDoubles.h"
#include "Interface/PlcTypeData.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KRP/Project/DefaultMemTable.h"
#include "KRP/Project/ProjectContainer.h"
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

void ProjectOpen(benchmark::State& state)
{
    CString archive = Project();
    for (auto _ : state) {
        BenchContainer c(Coupler());
        if (!c.OnFileOpenProject(archive))
            state.SkipWithError("open failed");
        state.PauseTiming();
        c.DeleteWorkFolder();
        state.ResumeTiming();
    }
}
BENCHMARK(ProjectOpen)->Unit(benchmark::kMillisecond);

void ProjectSave(benchmark::State& state)
{
    CString archive = Project();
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
BENCHMARK(ProjectSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DeleteExistProject(BenchFolder());
    return 0;
}
