#pragma once
#include <string>
#include <vector>

#include "KREditor/Lzw/XmlLzw.h"

// Packed streams laid out code by code, for streams the packer never makes.
namespace krtest {

constexpr unsigned kLzwClear = 256, kLzwEnd = 257;

// The codes of a stream as the format lays them out, with either ending.
inline std::vector<BYTE> LzwLayout(const std::vector<unsigned>& codes, kr::LzwEnding ending)
{
    std::vector<BYTE> out;
    for (size_t i = 0; i + 1 < codes.size(); i += 2) {
        out.push_back(static_cast<BYTE>(codes[i]));
        out.push_back(static_cast<BYTE>(((codes[i] >> 8) << 4) | (codes[i + 1] & 0x0F)));
        out.push_back(static_cast<BYTE>(codes[i + 1] >> 4));
    }
    if (codes.size() % 2) {
        out.push_back(static_cast<BYTE>(codes.back()));
        if (ending == kr::LzwEnding::File)
            out.push_back(static_cast<BYTE>((codes.back() >> 8) << 4));
    } else if (ending == kr::LzwEnding::Memory) {
        out.push_back(static_cast<BYTE>((codes[codes.size() - 2] >> 8) << 4));
    }
    return out;
}

// A well-formed stream that unpacks to far more than it takes: the prefix,
// then a dictionary whose every code is the one just being defined (strings
// of 'a' one byte longer each time, up to 3839 bytes), then its longest
// string repeated, then the suffix. Each repeat costs 12 bits and gives
// 3839 bytes.
inline std::vector<BYTE> LzwExpandingStream(const std::string& prefix, size_t repeats, const std::string& suffix)
{
    std::vector<unsigned> codes{kLzwClear};
    for (unsigned char c : prefix)
        codes.push_back(c);
    codes.push_back(kLzwClear);
    codes.push_back('a');
    for (unsigned code = 258; code < 4096; ++code)
        codes.push_back(code);
    codes.insert(codes.end(), repeats, 4095u);
    codes.push_back(kLzwClear);
    for (unsigned char c : suffix)
        codes.push_back(c);
    codes.push_back(kLzwEnd);
    return LzwLayout(codes, kr::LzwEnding::File);
}

// What LzwExpandingStream unpacks to, in bytes.
inline size_t LzwExpandedSize(const std::string& prefix, size_t repeats, const std::string& suffix)
{
    constexpr size_t kLongest = 3839;
    return prefix.size() + kLongest * (kLongest + 1) / 2 + repeats * kLongest + suffix.size();
}

} // namespace krtest
