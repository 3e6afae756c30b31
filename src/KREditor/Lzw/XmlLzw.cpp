#include "XmlLzw.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Common.h"
#include "File.h"
#include "FileSystem.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "EDR_XmlLzw";
constexpr unsigned kFailed = static_cast<unsigned>(-1);

constexpr unsigned kClear = 256;
constexpr unsigned kEndCode = 257;
constexpr unsigned kFirstFree = 258;
constexpr unsigned kCodeLimit = 4096;
// Additions per dictionary: 258 + 3838 = 4096 codes.
constexpr unsigned kBudget = 3838;

// Files are read in blocks of this size.
constexpr size_t kReadBlockSize = 128000;
// A packed source larger than this is not read into memory.
constexpr size_t kMaxPackedFile = 256u << 20;
// What a file unpacking keeps of one dictionary's output. A well-formed
// dictionary spans at most 3838 codes of at most 4096 bytes each; only a
// stream that goes on without CLEAR after its dictionary filled grows beyond.
constexpr size_t kMaxFileWindow = 64u << 20;

// Where packed or unpacked bytes go. The coder writes at m_data + m_size
// after asking for room; when a sink makes room it may pass on and drop the
// bytes before keepFrom (positions count from the start of the stream, so
// they survive the move). Failures of the file below surface as CException.
class CLzwSink {
public:
    virtual ~CLzwSink() = default;
    bool Reserve(size_t need, size_t keepFrom) { return m_capacity - m_size >= need || MakeRoom(need, keepFrom); }
    size_t End() const { return m_base + m_size; }

    BYTE* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_base = 0; // stream position of m_data[0]

protected:
    virtual bool MakeRoom(size_t need, size_t keepFrom) = 0;
};

// The caller's output area: nothing is ever written past it.
class CAreaSink : public CLzwSink {
public:
    CAreaSink(BYTE* area, size_t size)
    {
        m_data = area;
        m_capacity = area ? size : 0;
    }

protected:
    bool MakeRoom(size_t, size_t) override { return false; }
};

// A vector that grows, up to a limit, and holds the whole result.
class CVectorSink : public CLzwSink {
public:
    CVectorSink(std::vector<BYTE>& v, size_t maxSize) : m_v(v), m_max(maxSize)
    {
        m_v.clear();
        m_data = m_v.data();
    }
    void Finish() { m_v.resize(m_size); }

protected:
    bool MakeRoom(size_t need, size_t) override
    {
        if (need > m_max || m_size > m_max - need)
            return false;
        size_t grown = m_capacity < (m_max / 2) ? m_capacity * 2 : m_max;
        size_t cap = std::max({grown, m_size + need, size_t{4096}});
        cap = std::min(cap, m_max);
        m_v.resize(cap);
        m_data = m_v.data();
        m_capacity = cap;
        return true;
    }

private:
    std::vector<BYTE>& m_v;
    size_t m_max;
};

// A file written in blocks; keeps only what the coder may still refer to.
// The whole stream may grow to limit bytes: the room asked for beyond it is
// refused before anything more is written.
class CFileSink : public CLzwSink {
public:
    explicit CFileSink(CFile& file, size_t limit = std::numeric_limits<size_t>::max()) : m_file(file), m_limit(limit)
    {
        m_buffer.resize(kReadBlockSize);
        m_data = m_buffer.data();
        m_capacity = m_buffer.size();
    }
    void Finish() { WritePending(); }

protected:
    bool MakeRoom(size_t need, size_t keepFrom) override
    {
        if (need > m_limit || End() > m_limit - need)
            return false;
        WritePending();
        size_t drop = keepFrom - m_base;
        if (drop > 0) {
            std::memmove(m_data, m_data + drop, m_size - drop);
            m_size -= drop;
            m_base += drop;
        }
        if (m_capacity - m_size >= need)
            return true;
        if (m_size + need > kMaxFileWindow)
            return false;
        m_buffer.resize(std::max(m_buffer.size() * 2, m_size + need));
        m_data = m_buffer.data();
        m_capacity = m_buffer.size();
        return true;
    }

private:
    void WritePending()
    {
        size_t from = m_written - m_base;
        if (m_size > from)
            m_file.Write(m_data + from, static_cast<UINT>(m_size - from));
        m_written = End();
    }

    CFile& m_file;
    size_t m_limit;
    std::vector<BYTE> m_buffer;
    size_t m_written = 0;
};

// Packs a byte stream fed in pieces. The output is exactly that of the plain
// algorithm (linear search of the dictionary for the pair of current code
// and next byte); the pairs are found through a hash table instead, which
// holds the same entries, so packing stays linear in the input.
class CLzwPacker {
public:
    explicit CLzwPacker(CLzwSink& out) : m_out(out) { }

    bool Begin()
    {
        ResetDictionary();
        return Put(kClear);
    }

    bool Feed(const BYTE* p, size_t n)
    {
        size_t i = 0;
        if (!m_started) {
            if (n == 0)
                return true;
            m_cur = p[0];
            m_started = true;
            i = 1;
        }
        // The state lives in locals for the loop: every byte stored could
        // otherwise alias the members and force them to be read again.
        unsigned cur = m_cur;
        unsigned nextFree = m_nextFree;
        unsigned budget = m_budget;
        bool ok = true;
        for (; i < n; ++i) {
            unsigned c = p[i];
            uint32_t key = (cur << 8) | c;
            uint32_t h = Hash(key);
            uint32_t e;
            while ((e = m_table[h]) != 0 && (e >> 12) != key)
                h = (h + 1) & kTableMask;
            if (e != 0) {
                cur = e & 0xFFF;
                continue;
            }
            if (!(ok = Put(cur)))
                break;
            if (nextFree < kCodeLimit && cur != kCodeLimit - 1)
                m_table[h] = (key << 12) | nextFree++;
            if (--budget == 0) {
                ResetDictionary();
                nextFree = m_nextFree;
                budget = m_budget;
                if (!(ok = Put(kClear)))
                    break;
            }
            cur = c;
        }
        m_cur = cur;
        m_nextFree = nextFree;
        m_budget = budget;
        return ok;
    }

    bool Finish(kr::LzwEnding ending)
    {
        if (m_started && !Put(m_cur))
            return false;
        if (!Put(kEndCode))
            return false;
        // A file stream with an odd count closes the last pair; a memory
        // stream repeats the first high nibble only after a full pair.
        bool extra = ending == kr::LzwEnding::File ? m_odd : !m_odd;
        if (extra) {
            if (!m_out.Reserve(1, m_out.End()))
                return false;
            m_out.m_data[m_out.m_size++] = m_pending;
        }
        return true;
    }

private:
    static constexpr unsigned kTableBits = 13;
    static constexpr uint32_t kTableMask = (1u << kTableBits) - 1;
    static uint32_t Hash(uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kTableBits); }

    void ResetDictionary()
    {
        std::memset(m_table, 0, sizeof m_table);
        m_nextFree = kFirstFree;
        m_budget = kBudget;
    }

    bool Put(unsigned code)
    {
        if (!m_out.Reserve(m_odd ? 2 : 1, m_out.End()))
            return false;
        BYTE* p = m_out.m_data + m_out.m_size;
        if (!m_odd) {
            p[0] = static_cast<BYTE>(code);
            m_pending = static_cast<BYTE>((code >> 8) << 4);
            m_out.m_size += 1;
        } else {
            p[0] = static_cast<BYTE>(m_pending | (code & 0x0F));
            p[1] = static_cast<BYTE>(code >> 4);
            m_out.m_size += 2;
        }
        m_odd = !m_odd;
        return true;
    }

    CLzwSink& m_out;
    // Entries: (prefix << 20) | (byte << 12) | code; 0 is free (codes start at 258).
    uint32_t m_table[1u << kTableBits];
    unsigned m_nextFree = kFirstFree;
    unsigned m_budget = kBudget;
    unsigned m_cur = 0;
    bool m_started = false;
    bool m_odd = false; // a pair's first code is written and waits for its second
    BYTE m_pending = 0; // high nibble of the pair's first code
};

// Reads the codes of a packed stream.
class CCodeReader {
public:
    CCodeReader(const BYTE* p, size_t n) : m_p(p), m_n(n) { }
    // False at the end of the input. A lone last byte 0x01 is the low byte
    // of an END that opens its pair (the memory ending).
    bool Next(unsigned& code)
    {
        if (!m_odd) {
            if (m_n - m_pos < 2) {
                if (m_n - m_pos == 1 && m_p[m_pos] == 0x01) {
                    code = kEndCode;
                    m_pos = m_n;
                    return true;
                }
                return false;
            }
            code = m_p[m_pos] | ((m_p[m_pos + 1] & 0xF0u) << 4);
            m_odd = true;
        } else {
            if (m_n - m_pos < 3)
                return false;
            code = (m_p[m_pos + 1] & 0x0Fu) | (static_cast<unsigned>(m_p[m_pos + 2]) << 4);
            m_pos += 3;
            m_odd = false;
        }
        return true;
    }

private:
    const BYTE* m_p;
    size_t m_n;
    size_t m_pos = 0;
    bool m_odd = false;
};

// Unpacks a whole stream. Each dictionary string is a stretch of the output
// already written since the last CLEAR, so entries are held as (offset,
// length) into that stretch and emitting a string is one copy.
kr::LzwResult Unpack(const BYTE* input, size_t length, CLzwSink& out)
{
    struct Entry {
        uint32_t offset; // from the start of the current dictionary's output
        uint32_t length;
    };
    static_assert(kCodeLimit * sizeof(Entry) <= 32768);
    Entry dict[kCodeLimit];

    CCodeReader reader(input, length);
    unsigned code;
    do {
        if (!reader.Next(code))
            return kr::LzwResult::NoClear;
    } while (code != kClear);

    for (;;) {
        // A new dictionary starts after every CLEAR.
        unsigned nextFree = kFirstFree;
        unsigned budget = kBudget;
        const size_t start = out.End();

        // The sink's fields live in locals here: every byte stored could
        // otherwise alias them and force them to be read again.
        BYTE* data = out.m_data;
        size_t size = out.m_size;
        size_t capacity = out.m_capacity;
        BYTE* base = data + (start - out.m_base); // where this dictionary's output starts
        auto reserve = [&](size_t need) {
            if (capacity - size >= need)
                return true;
            out.m_size = size;
            if (!out.Reserve(need, start))
                return false;
            data = out.m_data;
            size = out.m_size;
            capacity = out.m_capacity;
            base = data + (start - out.m_base);
            return true;
        };
        auto result = [&](kr::LzwResult r) {
            out.m_size = size;
            return r;
        };

        if (!reader.Next(code))
            return result(kr::LzwResult::Truncated);
        if (code == kEndCode)
            return result(kr::LzwResult::Done);
        if (code == kClear)
            continue;
        if (code > 0xFF)
            return result(kr::LzwResult::BadCode);
        if (!reserve(1))
            return result(kr::LzwResult::NoRoom);
        data[size++] = static_cast<BYTE>(code);
        uint32_t prevOffset = 0;
        uint32_t prevLength = 1;

        for (;;) {
            if (!reader.Next(code))
                return result(kr::LzwResult::Truncated);
            if (code >= kClear) {
                if (code == kEndCode)
                    return result(kr::LzwResult::Done);
                if (code == kClear)
                    break;
                if (code > nextFree)
                    return result(kr::LzwResult::BadCode);
            }
            BYTE* dst = data + size;
            const auto offset = static_cast<uint32_t>(dst - base);
            // Either a byte, a defined string, or the string about to be
            // defined: the previous one followed by its own first byte.
            Entry e;
            const bool pending = code == nextFree;
            if (code < 0x100)
                e = {0, 1};
            else
                e = pending ? Entry{prevOffset, prevLength + 1} : dict[code];
            if (budget > 0) {
                dict[nextFree++] = {prevOffset, prevLength + 1};
                --budget;
            }
            if (code < 0x100) {
                if (!reserve(1))
                    return result(kr::LzwResult::NoRoom);
                data[size++] = static_cast<BYTE>(code);
            } else {
                if (!reserve(e.length))
                    return result(kr::LzwResult::NoRoom);
                dst = data + size;
                const BYTE* src = base + e.offset;
                if (e.length <= 16 && capacity - size >= 16) {
                    // Short strings, the most common, move as two words. The
                    // source ends before dst, or one byte into it for a
                    // pending string, whose last byte is set below; both
                    // words are read before either is written.
                    uint64_t w0, w1;
                    std::memcpy(&w0, src, 8);
                    std::memcpy(&w1, src + 8, 8);
                    std::memcpy(dst, &w0, 8);
                    std::memcpy(dst + 8, &w1, 8);
                } else {
                    std::memcpy(dst, src, pending ? e.length - 1 : e.length);
                }
                if (pending)
                    dst[e.length - 1] = *src;
                size += e.length;
            }
            prevOffset = offset;
            prevLength = e.length;
        }
        out.m_size = size;
    }
}

// Space kept free on the destination's file system by an unpacking.
constexpr size_t kFreeSpaceMargin = 1u << 20;

// How much an unpacking may write beside the destination: what its file
// system has free, less a margin; unlimited when that cannot be told.
size_t WritableBeside(const CString& destination)
{
    CString folder, name;
    SplitPath(destination, folder, name);
    struct statvfs fs { };
    if (::statvfs(kr::ToOsPath(folder.IsEmpty() ? CString(".") : folder).c_str(), &fs) != 0)
        return std::numeric_limits<size_t>::max();
    const unsigned long long available = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    if (available <= kFreeSpaceMargin)
        return 0;
    return static_cast<size_t>(
        std::min<unsigned long long>(available - kFreeSpaceMargin, std::numeric_limits<size_t>::max()));
}

// The file that takes a destination's place: a unique name beside it.
CString CreateFileBeside(const CString& destination)
{
    CString folder, name;
    SplitPath(destination, folder, name);
    CString created = kr::CreateUniqueFile(folder.IsEmpty() ? CString(".") : folder, "." + name + ".");
    if (!created.IsEmpty())
        ::chmod(kr::ToOsPath(created).c_str(), 0644);
    return created;
}

// Runs write(file) on a new file beside the destination and moves it into
// the destination's place when write succeeded.
template <typename Write> unsigned ReplaceFile(const CString& destination, Write write)
{
    CString temp = CreateFileBeside(destination);
    if (temp.IsEmpty())
        return kFailed;
    bool ok = false;
    try {
        CFile file(temp, CFile::modeCreate | CFile::modeWrite);
        ok = write(file);
        if (ok) {
            file.Flush();
            file.Close();
        }
    } catch (const CException&) {
        ok = false;
    }
    if (ok && kr::MoveFileReplace(temp, destination))
        return 0;
    kr::RemoveFile(temp);
    return kFailed;
}

} // namespace

namespace kr {

struct CLzwFileWriter::Impl {
    explicit Impl(CFile& file) : sink(file), packer(sink) { }
    CFileSink sink;
    CLzwPacker packer;
};

CLzwFileWriter::CLzwFileWriter(CFile& file) : m_impl(std::make_unique<Impl>(file)) { m_impl->packer.Begin(); }

CLzwFileWriter::~CLzwFileWriter() = default;

void CLzwFileWriter::Feed(const BYTE* data, size_t length) { m_impl->packer.Feed(data, length); }

void CLzwFileWriter::Finish()
{
    m_impl->packer.Finish(LzwEnding::Memory);
    m_impl->sink.Finish();
}

void LzwPack(const BYTE* input, size_t length, LzwEnding ending, std::vector<BYTE>& out)
{
    CVectorSink sink(out, std::numeric_limits<size_t>::max());
    CLzwPacker packer(sink);
    packer.Begin();
    packer.Feed(input, length);
    packer.Finish(ending);
    sink.Finish();
}

LzwResult LzwUnpack(const BYTE* input, size_t length, std::vector<BYTE>& out, size_t maxOutput)
{
    // Dictionary offsets are 32-bit.
    CVectorSink sink(out, std::min<size_t>(maxOutput, std::numeric_limits<uint32_t>::max()));
    LzwResult result = Unpack(input, length, sink);
    sink.Finish();
    return result;
}

} // namespace kr

unsigned XmlFiletoLzwFile(CString source, CString destination)
{
    KR_TRACE(kTag);
    CFile in;
    if (!in.Open(source, CFile::modeRead))
        return kFailed;
    return ReplaceFile(destination, [&](CFile& file) {
        CFileSink sink(file);
        CLzwPacker packer(sink);
        packer.Begin();
        std::vector<BYTE> block(kReadBlockSize);
        while (UINT n = in.Read(block.data(), static_cast<UINT>(block.size())))
            packer.Feed(block.data(), n);
        packer.Finish(kr::LzwEnding::File);
        sink.Finish();
        return true;
    });
}

unsigned LzwFiletoXmlFile(CString source, CString destination, size_t maxOutput)
{
    KR_TRACE(kTag);
    std::vector<BYTE> packed;
    try {
        CFile in;
        if (!in.Open(source, CFile::modeRead))
            return kFailed;
        ULONGLONG size = in.GetLength();
        if (size > kMaxPackedFile)
            return kFailed;
        packed.resize(static_cast<size_t>(size));
        if (in.Read(packed.data(), static_cast<UINT>(packed.size())) != packed.size())
            return kFailed;
    } catch (const CException&) {
        return kFailed;
    }
    // Checked before a byte is written: a stream of a few kilobytes can stand
    // for more than any disk holds.
    const size_t limit = std::min(maxOutput, WritableBeside(destination));
    return ReplaceFile(destination, [&](CFile& file) {
        CFileSink sink(file, limit);
        kr::LzwResult result = Unpack(packed.data(), packed.size(), sink);
        if (result == kr::LzwResult::Done && sink.End() > limit)
            result = kr::LzwResult::NoRoom;
        if (result == kr::LzwResult::NoRoom)
            KR_LOG_INFO(kTag, source.GetString() << " would unpack to more than " << limit << " bytes");
        if (result != kr::LzwResult::Done)
            return false;
        sink.Finish();
        return true;
    });
}

unsigned XmlMemtoLzwMem(const BYTE* input, unsigned length, BYTE* output, unsigned outputSize)
{
    if (!input && length > 0)
        return 0;
    CAreaSink sink(output, outputSize);
    CLzwPacker packer(sink);
    if (!packer.Begin() || !packer.Feed(input, length) || !packer.Finish(kr::LzwEnding::Memory))
        return 0;
    return static_cast<unsigned>(sink.m_size);
}

unsigned LzwMemtoXmlMem(const BYTE* input, unsigned length, BYTE* output, unsigned outputSize)
{
    if (!input || length == 0)
        return 0;
    CAreaSink sink(output, outputSize);
    if (Unpack(input, length, sink) != kr::LzwResult::Done)
        return 0;
    return static_cast<unsigned>(sink.m_size);
}
