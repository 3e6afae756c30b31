// Reading a program at the controller's capacity (65535 steps) back from its
// object code: to the instruction list, to the parse trees, and the whole
// way to ladder in a program document, as an upload does; logging as the
// program sets it up.
#include <benchmark/benchmark.h>
#include <memory>

#include "BenchProgram.h"
#include "BenchReference.h"
#include "KREditor/Convert/Mnemonic.h"
#include "KREditor/Convert/ParseTree.h"

namespace {

constexpr int kCapacity = 65535;

// The object code of the conversion bench's program at full capacity.
struct CFullProgram {
    CFullProgram()
    {
        krbench::LogAsTheProgram(true);
        krbench::BuildProgram(bench.doc, kCapacity);
        converted = bench.coupler->ConvertLadder(&bench.view) == 0 && bench.doc.m_StepCount == kCapacity;
        for (const CContactMemZone* row : *bench.doc.m_pContactMemZoneArray)
            code.Append(*row->GetCode());
        readsBack = converted && ReadsBackWhole();
    }

    // Whether the code read back gives ladder that converts to the same code
    // again: a faster reading that loses something is no faster reading.
    bool ReadsBackWhole()
    {
        krtest::TestDoc back(bench.coupler);
        krtest::TestView view(&back);
        back.firstView = &view;
        back.m_Columns = krbench::kColumns;
        CByteArray upload = code;
        if (bench.coupler->ConvertObject(&back, upload) != 0 ||
            back.GetContactMemZoneSize() != bench.doc.GetContactMemZoneSize() ||
            bench.coupler->ConvertLadder(&view) != 0)
            return false;
        CByteArray again;
        for (const CContactMemZone* row : *back.m_pContactMemZoneArray)
            again.Append(*row->GetCode());
        return again == code;
    }

    krbench::CConversionBench bench;
    bool converted = false;
    bool readsBack = false;
    CByteArray code;
};

CFullProgram& Program()
{
    static CFullProgram program;
    return program;
}

void ObjectToMnemonic(benchmark::State& state)
{
    CFullProgram& p = Program();
    if (!p.converted) {
        state.SkipWithError("the program did not convert");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<CMnemonicArray> list(p.bench.coupler->ConvertObjectToMnemonic(p.code));
        benchmark::DoNotOptimize(list.get());
    }
    state.counters["steps"] = kCapacity;
}

void MnemonicToTrees(benchmark::State& state)
{
    CFullProgram& p = Program();
    std::unique_ptr<CMnemonicArray> list(p.bench.coupler->ConvertObjectToMnemonic(p.code));
    if (!p.converted || !list) {
        state.SkipWithError("the program did not convert");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<CTreeStack> trees(p.bench.coupler->ConvertMnemonicToParseTree(list.get()));
        state.PauseTiming();
        CTCoupler::DeleteParseTrees(trees.get());
        state.ResumeTiming();
    }
    state.counters["lines"] = list->GetSize();
}

// The whole reading back into an empty program document.
void ObjectToLadder(benchmark::State& state)
{
    CFullProgram& p = Program();
    if (!p.readsBack) {
        state.SkipWithError("the code does not read back as the same program");
        return;
    }
    int statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<krtest::TestDoc>(p.bench.coupler);
        doc->m_Columns = krbench::kColumns;
        CByteArray code = p.code;
        state.ResumeTiming();
        const int result = p.bench.coupler->ConvertObject(doc.get(), code);
        state.PauseTiming();
        statements = doc->GetContactMemZoneSize();
        doc.reset();
        state.ResumeTiming();
        if (result != 0) {
            state.SkipWithError("the code did not read back");
            break;
        }
    }
    state.counters["steps"] = kCapacity;
    state.counters["statements"] = statements;
}

KR_BENCH_REFERENCE();
BENCHMARK(ObjectToMnemonic)->Unit(benchmark::kMillisecond);
BENCHMARK(MnemonicToTrees)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectToLadder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
