// Conversion of a whole program at the controller's capacity (65535 steps)
// and at 8k, 16k and 32k steps, made of ladder blocks of the shapes programs
// are written with: series rungs, self-holding rungs, timers, data moves,
// compares, output branches and parallel blocks.
#include <benchmark/benchmark.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include "BenchProgram.h"

namespace {

using krbench::BuildProgram;
using krbench::CConversionBench;

// Range 0: the program's steps; range 1: 1 with the entry traces written to
// the log files, 0 with them off.
void ConvertProgram(benchmark::State& state)
{
    CConversionBench bench;
    if (state.range(1) == 0)
        log4cplus::Logger::getDefaultHierarchy().disable(log4cplus::INFO_LOG_LEVEL);
    else
        log4cplus::Logger::getDefaultHierarchy().enableAll();
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BuildProgram(bench.doc, steps);
        state.ResumeTiming();
        if (bench.coupler->ConvertLadder(&bench.view) != 0 || bench.doc.m_StepCount != steps) {
            state.SkipWithError("the program did not convert whole");
            break;
        }
    }
    state.counters["steps"] = steps;
    state.counters["statements"] = bench.doc.GetContactMemZoneSize();
}

BENCHMARK(ConvertProgram)
    ->ArgsProduct({{8192, 16384, 32768, 65535}, {0}})
    ->Args({65535, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
