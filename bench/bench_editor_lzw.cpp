// LZW against zlib level 6 on the same XML text: packing and unpacking of a
// 2 MB and a 10 MB document shaped like the project's part files.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "BenchReference.h"
#include "KREditor/Lzw/XmlLzw.h"

namespace {

using krbench::Data;
using krbench::XmlText;

// Packs once before the timed loop, so only the unpacking is measured.
void LzwUnpack(benchmark::State& state)
{
    const std::string& text = XmlText(static_cast<size_t>(state.range(0)));
    std::vector<BYTE> packed(text.size() * 2);
    // The arguments are evaluated before resize runs, so the packer sees the full buffer;
    // afterwards packed.size() is the exact packed length the unpacker needs.
    packed.resize(XmlMemtoLzwMem(Data(text), static_cast<unsigned>(text.size()), packed.data(),
                                 static_cast<unsigned>(packed.size())));
    std::vector<BYTE> out(text.size());
    for (auto _ : state) {
        unsigned n = LzwMemtoXmlMem(packed.data(), static_cast<unsigned>(packed.size()), out.data(),
                                    static_cast<unsigned>(out.size()));
        // Comparing the length alone adds no per-byte work to the timed loop.
        if (n != text.size())
            state.SkipWithError("LZW round trip failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Counts bytes of plain text, not packed ones, so packing and unpacking rates compare
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ZlibPack(benchmark::State& state)
{
    const std::string& text = XmlText(static_cast<size_t>(state.range(0)));
    std::vector<Bytef> out(compressBound(text.size()));
    uLongf n = 0;
    for (auto _ : state) {
        // compress2 reads n as the buffer's capacity and overwrites it with the packed length, so
        // it is set again on each pass.
        n = out.size();
        compress2(out.data(), &n, Data(text), text.size(), 6);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    // Packed size over plain size from the last pass: 0.25 means a quarter of the text.
    state.counters["ratio"] = static_cast<double>(n) / static_cast<double>(text.size());
}

void ZlibUnpack(benchmark::State& state)
{
    const std::string& text = XmlText(static_cast<size_t>(state.range(0)));
    std::vector<Bytef> packed(compressBound(text.size()));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, Data(text), text.size(), 6);
    std::vector<Bytef> out(text.size());
    for (auto _ : state) {
        uLongf n = out.size();
        if (uncompress(out.data(), &n, packed.data(), packedSize) != Z_OK || n != text.size())
            state.SkipWithError("zlib round trip failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// 2097152 and 10485760 bytes fall on either side of the 4194304 at which XmlText picks its cache
// slot; two sizes on one side would share the text built first.
constexpr int64_t k2MB = 2 << 20;
constexpr int64_t k10MB = 10 << 20;

} // namespace

BENCHMARK(krbench::LzwPack)->Name("LzwPack")->Arg(k2MB)->Arg(k10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibPack)->Arg(k2MB)->Arg(k10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(LzwUnpack)->Arg(k2MB)->Arg(k10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibUnpack)->Arg(k2MB)->Arg(k10MB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
