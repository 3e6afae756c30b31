// The operand replace over a converted program at 16k, 32k and 64k steps:
// D0-D999 to D1000 and D0-D3999 to D4000, without questions, the changed
// blocks converted at the end as a run of the dialog does. Each figure goes
// against the LZW reference of the same run.
#include <benchmark/benchmark.h>

#include "BenchProgram.h"
#include "BenchReference.h"
#include "KREditor/Edit/ReplaceModels.h"
#include "ReplaceAnswers.h"

namespace {

using namespace kr::replace;

// Range 0: the program's steps; range 1: the last source number.
void OperandReplace(benchmark::State& state)
{
    krbench::SilentBoxes boxes;
    krbench::CConversionBench bench;
    krbench::LogAsTheProgram(true);
    const int steps = static_cast<int>(state.range(0));
    OmReplaceFields fields;
    fields.sourceStart = "D0";
    fields.sourceEnd = CString("D") + CString(std::to_string(state.range(1)));
    fields.destination = CString("D") + CString(std::to_string(state.range(1) + 1));
    krtest::ReplaceWithoutQuestions confirm;
    for (auto _ : state) {
        state.PauseTiming();
        krbench::BuildProgram(bench.doc, steps);
        bench.coupler->ConvertLadder(&bench.view);
        bench.view.m_CursorColumn = 1;
        bench.view.m_CursorRow = 0;
        state.ResumeTiming();
        OmReplacePlan plan;
        if (CheckOmReplace(&bench.view, fields, plan) != 0) {
            state.SkipWithError("the replace was refused");
            break;
        }
        CReplaceRun run(&bench.view, confirm);
        RunOmReplace(run, plan, false, false);
        run.Finish();
        if (bench.doc.m_StepCount != steps) {
            state.SkipWithError("the program did not convert again");
            break;
        }
    }
    state.counters["steps"] = steps;
}

} // namespace

KR_BENCH_REFERENCE();
BENCHMARK(OperandReplace)
    ->ArgsProduct({{16384, 32768, 65535}, {3999}})
    ->Args({65535, 999})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
