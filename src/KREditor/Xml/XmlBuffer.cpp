#include "XmlBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "KREditor/Lzw/XmlLzw.h"

namespace {

constexpr size_t kInitialCapacity = 1048576;
// A plain file is read in blocks of at most kInitialCapacity; a small one
// gets a buffer of its own size, not a whole block.
constexpr size_t kMinReadCapacity = 4096;
// Upper bound of what is held in memory: the text of a packed file, or the
// stretch of a plain file that one label or data text spans. The system's
// own XML files stay far below it, and the writer holds a packed text to the
// same bound, so whatever it wrote can be read again; a packed stream that
// would unpack to more is taken for a damaged one.
constexpr size_t kMaxHeld = 32u << 20;
// LZW codes take 12 bits, so no packed form of a text within kMaxHeld comes
// near this.
constexpr size_t kMaxPackedFile = kMaxHeld / 2 * 3 + 4096;

} // namespace

CReadBuffer::CReadBuffer() : CFileBuffer(kInitialCapacity) { }

CReadBuffer::~CReadBuffer() { CReadBuffer::Close(); }

bool CReadBuffer::Open(const CString& path, bool packed)
{
    if (IsOpen())
        return false;
    if (OpenAndFill(path, packed))
        return true;
    Close();
    return false;
}

bool CReadBuffer::OpenAndFill(const CString& path, bool packed)
{
    if (!m_file.Open(path, CFile::modeRead))
        return false;
    m_base = m_size = m_start = 0;
    m_ended = false;
    try {
        if (packed) {
            ULONGLONG length = m_file.GetLength();
            if (length == 0 || length > kMaxPackedFile)
                return false;
            std::vector<BYTE> input(static_cast<size_t>(length));
            if (m_file.Read(input.data(), static_cast<UINT>(input.size())) != input.size())
                return false;
            if (kr::LzwUnpack(input.data(), input.size(), m_buffer, kMaxHeld) != kr::LzwResult::Done)
                return false;
            m_size = m_buffer.size();
            m_ended = true;
            // The writer always puts the UTF-8 byte order mark first.
            if (m_size < 3)
                return false;
            m_start = 3;
            return true;
        }
        ULONGLONG length = m_file.GetLength();
        m_buffer.resize(static_cast<size_t>(std::clamp<ULONGLONG>(length + 1, kMinReadCapacity, m_capacity)));
        m_size = m_file.Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
        return m_size > 0;
    } catch (const CException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReadBuffer::Close()
{
    m_file.Abort();
    m_base = m_size = m_start = 0;
    m_ended = true;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    return true;
}

bool CReadBuffer::Fill(size_t keepFrom)
{
    if (m_ended)
        return false;
    size_t drop = std::min(keepFrom, End()) - m_base;
    if (drop > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + drop, m_size - drop);
        m_size -= drop;
        m_base += drop;
    }
    try {
        if (m_size == m_buffer.size()) {
            if (m_buffer.size() * 2 > kMaxHeld) {
                m_ended = true;
                return false;
            }
            m_buffer.resize(m_buffer.size() * 2);
        }
        UINT n = m_file.Read(m_buffer.data() + m_size, static_cast<UINT>(m_buffer.size() - m_size));
        if (n == 0) {
            m_ended = true;
            return false;
        }
        m_size += n;
        return true;
    } catch (const CException&) {
    } catch (const std::bad_alloc&) { }
    m_ended = true;
    return false;
}

CWriteBuffer::CWriteBuffer(int packed) : CFileBuffer(kInitialCapacity), m_packed(packed) { }

CWriteBuffer::~CWriteBuffer() { Abandon(); }

bool CWriteBuffer::Open(const CString& path)
{
    Abandon();
    m_error = 0;
    m_size = 0;
    if (!m_file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return false;
    try {
        m_buffer.resize(m_capacity);
    } catch (const std::bad_alloc&) {
        Abandon();
        return false;
    }
    return true;
}

bool CWriteBuffer::Write(const char* data, size_t length)
{
    if (!IsOpen()) {
        m_error = 1;
        return false;
    }
    try {
        if (m_buffer.size() - m_size < length && !m_packed && m_size > 0) {
            m_file.Write(m_buffer.data(), static_cast<UINT>(m_size));
            m_size = 0;
        }
        if (m_buffer.size() - m_size < length) {
            if (length > kMaxHeld || m_size > kMaxHeld - length)
                throw std::bad_alloc();
            m_buffer.resize(std::max(m_buffer.size() * 2, m_size + length));
        }
    } catch (const CException&) {
        m_error = 1;
        return false;
    } catch (const std::bad_alloc&) {
        m_error = 1;
        return false;
    }
    std::memcpy(m_buffer.data() + m_size, data, length);
    m_size += length;
    return true;
}

bool CWriteBuffer::Close()
{
    if (!IsOpen())
        return true;
    bool ok = true;
    try {
        if (m_packed && m_size > 0) {
            std::vector<BYTE> packed;
            kr::LzwPack(m_buffer.data(), m_size, kr::LzwEnding::Memory, packed);
            m_file.Write(packed.data(), static_cast<UINT>(packed.size()));
        } else if (m_size > 0) {
            m_file.Write(m_buffer.data(), static_cast<UINT>(m_size));
        }
        m_file.Flush();
        m_file.Close();
    } catch (const CException&) {
        ok = false;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        m_file.Abort();
        m_error = 1;
    }
    m_size = 0;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    return ok;
}

void CWriteBuffer::Abandon()
{
    m_file.Abort();
    m_size = 0;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}
