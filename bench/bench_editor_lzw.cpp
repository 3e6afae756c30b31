// LZW against zlib level 6 on the same XML text: packing and unpacking of a
// 2 MB and a 10 MB document shaped like the project's part files.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "KREditor/Lzw/XmlLzw.h"

namespace {

const std::string& XmlText(size_t size)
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

const BYTE* Data(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

void LzwPack(benchmark::State& state)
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

void LzwUnpack(benchmark::State& state)
{
    const std::string& text = XmlText(static_cast<size_t>(state.range(0)));
    std::vector<BYTE> packed(text.size() * 2);
    packed.resize(XmlMemtoLzwMem(Data(text), static_cast<unsigned>(text.size()), packed.data(),
                                 static_cast<unsigned>(packed.size())));
    std::vector<BYTE> out(text.size());
    for (auto _ : state) {
        unsigned n = LzwMemtoXmlMem(packed.data(), static_cast<unsigned>(packed.size()), out.data(),
                                    static_cast<unsigned>(out.size()));
        if (n != text.size())
            state.SkipWithError("LZW round trip failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ZlibPack(benchmark::State& state)
{
    const std::string& text = XmlText(static_cast<size_t>(state.range(0)));
    std::vector<Bytef> out(compressBound(text.size()));
    uLongf n = 0;
    for (auto _ : state) {
        n = out.size();
        compress2(out.data(), &n, Data(text), text.size(), 6);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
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

constexpr int64_t k2MB = 2 << 20;
constexpr int64_t k10MB = 10 << 20;

} // namespace

BENCHMARK(LzwPack)->Arg(k2MB)->Arg(k10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibPack)->Arg(k2MB)->Arg(k10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(LzwUnpack)->Arg(k2MB)->Arg(k10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibUnpack)->Arg(k2MB)->Arg(k10MB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
