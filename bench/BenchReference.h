#pragma once
// The yardstick every bench figure is given against: LZW packing of a 2 MB
// document shaped like the project's part files. Measured in the same run as
// the case it is compared with, the ratio holds on a loaded machine where the
// absolute times do not.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "KREditor/Lzw/XmlLzw.h"

namespace krbench {

constexpr int64_t kReferenceBytes = 2 << 20;

// A document of the given size (one of two sizes kept per process).
inline const std::string& XmlText(size_t size)
{
    static std::string cache[2];
    std::string& text = cache[size > (4u << 20) ? 1 : 0];
    if (!text.empty())
        return text;
    std::mt19937 rng(2024);
    static const char* const kComments[] = {"\xE5\x90\xAF\xE5\x8A\xA8\xE6\x8C\x89\xE9\x92\xAE", "Stop lamp",
                                            "\xE6\x80\xA5\xE5\x81\x9C", "Conveyor motor", "Alarm reset"};
    text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KRP>\r\n\t<FileVer>0002</FileVer>";
    while (text.size() < size) {
        text += "\r\n\t<Var>\r\n\t\t<Name>V" + std::to_string(rng() % 20000) + "</Name>\r\n\t\t<Device>D" +
            std::to_string(rng() % 8000) + "</Device>\r\n\t\t<Type>" + std::to_string(rng() % 6) +
            "</Type>\r\n\t\t<Comment>" + kComments[rng() % 5] + " " + std::to_string(rng() % 100) +
            "</Comment>\r\n\t\t<Init>" + std::to_string(static_cast<int>(rng() % 65536) - 32768) +
            "</Init>\r\n\t</Var>";
    }
    text.resize(size);
    return text;
}

inline const BYTE* Data(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

// Range 0: the document's bytes.
inline void LzwPack(benchmark::State& state)
{
    const std::string& text = XmlText(static_cast<size_t>(state.range(0)));
    std::vector<BYTE> out(text.size() * 2);
    unsigned n = 0;
    for (auto _ : state) {
        n = XmlMemtoLzwMem(Data(text), static_cast<unsigned>(text.size()), out.data(),
                           static_cast<unsigned>(out.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["ratio"] = static_cast<double>(n) / static_cast<double>(text.size());
}

} // namespace krbench

// The reference case of a bench program, named as in the LZW bench.
#define KR_BENCH_REFERENCE()                                                                                           \
    BENCHMARK(krbench::LzwPack)->Name("LzwPack")->Arg(krbench::kReferenceBytes)->Unit(benchmark::kMillisecond)
