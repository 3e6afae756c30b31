// Conversion of a whole program at the controller's capacity (65535 steps)
// and at 8k, 16k and 32k steps, made of ladder blocks of the shapes programs
// are written with: series rungs, self-holding rungs, timers, data moves,
// compares, output branches and parallel blocks. Also the conversion after a
// small edit: one block of the full program changed, as the user converts
// after every few edits.
#include <benchmark/benchmark.h>

#include "BenchProgram.h"
#include "BenchReference.h"

namespace {

using krbench::BuildProgram;
using krbench::CConversionBench;

// Range 0: the program's steps; range 1: 1 with logging as the program sets
// it up, 0 with the log off.
void ConvertProgram(benchmark::State& state)
{
    CConversionBench bench;
    krbench::LogAsTheProgram(state.range(1) != 0);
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

// One statement in the middle of the converted full program is edited (a
// contact put in place of a line, or taken out again, so the steps after it
// move by two) and the program converted again.
void ConvertAfterEdit(benchmark::State& state)
{
    CConversionBench bench;
    krbench::LogAsTheProgram(state.range(0) != 0);
    constexpr int kSteps = 65535;
    BuildProgram(bench.doc, kSteps);
    if (bench.coupler->ConvertLadder(&bench.view) != 0) {
        state.SkipWithError("the program did not convert whole");
        return;
    }
    CContactMemZoneArray& rows = *bench.doc.m_pContactMemZoneArray;
    // A series rung (LD, AND, AND, OUT) in the middle: its third contact.
    int middle = rows.GetSize() / 2;
    while (rows[middle]->GetAt(0)->GetLadderSymbol() != SymbolContact ||
           rows[middle]->GetAt(2)->GetLadderSymbol() != SymbolContact || rows[middle]->GetOccupation() != 8)
        ++middle;
    // The first edit takes the contact out: the full program is at capacity.
    bool longer = false;
    for (auto _ : state) {
        state.PauseTiming();
        CContact* cell = rows[middle]->GetAt(2);
        cell->SetLadderSymbol(longer ? SymbolContact : SymbolLine);
        cell->SetOperand(longer ? "M7" : "");
        rows[middle]->SetModified(1);
        const int expected = longer ? kSteps : kSteps - 2;
        longer = !longer;
        state.ResumeTiming();
        if (bench.coupler->ConvertLadder(&bench.view) != 0 || bench.doc.m_StepCount != expected) {
            state.SkipWithError("the edit did not convert");
            break;
        }
    }
}

KR_BENCH_REFERENCE();
BENCHMARK(ConvertProgram)
    ->ArgsProduct({{8192, 16384, 32768, 65535}, {1}})
    ->Args({65535, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertAfterEdit)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
