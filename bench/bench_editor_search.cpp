// The instruction search over a converted program at the controller's
// capacity (65535 steps), for an instruction it does not hold: the search
// reads every statement's code back. Logging as the program sets it up; the
// figure goes against the LZW reference of the same run.
#include <benchmark/benchmark.h>

#include "BenchProgram.h"
#include "BenchReference.h"
#include "KREditor/Edit/SearchSessions.h"

namespace {

void InstructionSearch(benchmark::State& state)
{
    krbench::SilentBoxes boxes;
    krbench::CConversionBench bench;
    krbench::LogAsTheProgram(true);
    krbench::BuildProgram(bench.doc, 65535);
    if (bench.coupler->ConvertLadder(&bench.view) != 0) {
        state.SkipWithError("the program did not convert whole");
        return;
    }
    for (auto _ : state) {
        bench.view.m_CursorColumn = 1;
        bench.view.m_CursorRow = 0;
        CInstructionSearch search;
        search.SearchMain(&bench.view);
        if (search.OnCmdSearch("INC D0", false, "0") != CInstructionSearch::kNotFound) {
            state.SkipWithError("the search found what the program does not hold");
            break;
        }
    }
}

} // namespace

KR_BENCH_REFERENCE();
BENCHMARK(InstructionSearch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
