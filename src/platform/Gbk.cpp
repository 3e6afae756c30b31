/*
 * Converts text between GBK, UTF-8 and UTF-16 through iconv. UTF-8 or GBK input that is pure ASCII
 * skips iconv; other text goes through Convert, which takes a converter from a per-thread cache,
 * grows its output as needed and puts '?' in place of what cannot be converted. GbkToUtf16 goes
 * through UTF-8 and decodes that by hand.
 */
#include "Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace kr {
namespace {

enum class Source {
    Utf8,
    Gbk,
    Utf16
};

// Length of the character at p in the source encoding, so that an
// unconvertible character becomes one '?', not one per byte.
size_t CharLength(Source src, const unsigned char* p, size_t left)
{
    size_t n = 1;
    switch (src) {
    case Source::Utf8:
        if (p[0] >= 0xF0 && p[0] <= 0xF7)
            n = 4;
        else if (p[0] >= 0xE0)
            n = p[0] <= 0xEF ? 3 : 1;
        else if (p[0] >= 0xC0)
            n = 2;
        // A sequence broken off early ends before the byte that does not continue it: E4 41 gives
        // 1, so the letter A after the stray byte survives.
        for (size_t i = 1; i < n && i < left; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return i;
        break;
    case Source::Gbk: n = (IsGbkLeadByte(p[0]) && left >= 2) ? 2 : 1; break;
    case Source::Utf16: n = (left >= 4 && (p[1] & 0xFC) == 0xD8) ? 4 : 2; break;
    }
    // Never more than what is left and, with input left, never 0, so Convert's loop moves forward
    // and inLeft cannot wrap below zero.
    return n < left ? n : left;
}

// Opening a converter costs more than most conversions (a ladder repaint
// converts hundreds of short texts), so each thread keeps the ones it opened.
iconv_t Converter(const char* to, const char* from)
{
    // The names are kept as pointers, not copied, so callers must pass strings that outlive the
    // thread's cache, as the literals below do.
    struct Entry {
        const char* to;
        const char* from;
        iconv_t cd;
    };
    struct Cache {
        std::vector<Entry> entries;
        ~Cache()
        {
            for (const Entry& e : entries)
                iconv_close(e.cd);
        }
    };
    thread_local Cache cache;
    for (const Entry& e : cache.entries) {
        if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) {
            // A reused converter may still hold state from its last text; this call puts it back
            // to the initial state.
            iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
            return e.cd;
        }
    }
    iconv_t cd = iconv_open(to, from);
    if (cd != reinterpret_cast<iconv_t>(-1))
        cache.entries.push_back({to, from, cd});
    return cd;
}

std::string Convert(const char* to, const char* from, const char* data, size_t len, Source src, bool* lossy = nullptr)
{
    iconv_t cd = Converter(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(data, len);
    std::string out;
    out.resize(len * 4 + 16);
    char* in = const_cast<char*>(data);
    size_t inLeft = len;
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            // The output is full, but what was converted so far stands: iconv has advanced in and
            // outPtr past it. resize may move the buffer, so the offset is saved and the pointer
            // rebuilt before going on.
            size_t used = static_cast<size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // An invalid or incomplete sequence: replace one input unit by '?'.
        if (outLeft == 0) {
            size_t used = static_cast<size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        *outPtr++ = '?';
        --outLeft;
        if (lossy)
            *lossy = true;
        size_t skip = CharLength(src, reinterpret_cast<const unsigned char*>(in), inLeft);
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(static_cast<size_t>(outPtr - out.data()));
    return out;
}

bool IsAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string Utf8ToGbk(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    return Convert("GBK", "UTF-8", utf8.data(), utf8.size(), Source::Utf8);
}

// Fills gbk even when it returns false; it then holds the text with '?' where characters were
// lost.
bool Utf8ToGbkExact(std::string_view utf8, std::string& gbk)
{
    if (IsAscii(utf8)) {
        gbk = std::string(utf8);
        return true;
    }
    bool lossy = false;
    gbk = Convert("GBK", "UTF-8", utf8.data(), utf8.size(), Source::Utf8, &lossy);
    return !lossy;
}

std::string GbkToUtf8(std::string_view gbk)
{
    if (IsAscii(gbk))
        return std::string(gbk);
    return Convert("UTF-8", "GBK", gbk.data(), gbk.size(), Source::Gbk);
}

std::string Utf16ToGbk(std::u16string_view text)
{
    return Convert("GBK", "UTF-16LE", reinterpret_cast<const char*>(text.data()), text.size() * 2, Source::Utf16);
}

std::u16string GbkToUtf16(std::string_view gbk)
{
    // Through UTF-8, whose replacement of what GBK cannot hold is whole
    // characters; iconv's output is well formed, so decoding it is plain.
    const std::string utf8 = GbkToUtf8(gbk);
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // The lead byte keeps its low bits and each following byte adds six: E4 B8 AD gives 4,
        // then 0x138, then 0x4E2D.
        char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            // Above 0xFFFF UTF-16 needs two units: 0x1F600 leaves 0xF600, whose upper bits give
            // 0xD83D and whose lower ten bits give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

} // namespace kr
