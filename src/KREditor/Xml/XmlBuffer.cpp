#include "XmlBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "FileSystem.h"
#include "KREditor/Lzw/XmlLzw.h"

namespace {

constexpr size_t kInitialCapacity = 1048576;
// A plain file is read in blocks of at most kInitialCapacity; a small one
// gets a buffer of its own size, not a whole block.
constexpr size_t kMinReadCapacity = 4096;
// Upper bound of the stretch of a plain file that one label or data text
// spans.
constexpr size_t kMaxHeld = 32u << 20;
// A packed text up to this size is unpacked in memory; a longer one goes
// through a file of its own.
constexpr size_t kMaxHeldPacked = 128u << 20;
// LZW codes take 12 bits, so no packed form of a text within kMaxHeldPacked
// comes near this.
constexpr size_t kMaxPackedFile = kMaxHeldPacked / 2 * 3 + 4096;
// The longest text a project's part can come to: the motion-control part
// with each of its four item lists at 65535 items whose every field is at
// its longest stays below half of it. A packed file that would unpack to
// more is taken for a damaged one: a few kilobytes can stand for gigabytes.
constexpr size_t kMaxPartText = 1u << 30;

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
            if (length == 0)
                return false;
            if (length > kMaxPackedFile)
                return OpenUnpackedCopy(path);
            std::vector<BYTE> input(static_cast<size_t>(length));
            if (m_file.Read(input.data(), static_cast<UINT>(input.size())) != input.size())
                return false;
            const kr::LzwResult unpacked = kr::LzwUnpack(input.data(), input.size(), m_buffer, kMaxHeldPacked);
            if (unpacked == kr::LzwResult::NoRoom)
                return OpenUnpackedCopy(path);
            if (unpacked != kr::LzwResult::Done)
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

bool CReadBuffer::OpenUnpackedCopy(const CString& path)
{
    m_file.Abort();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    const CString copy = kr::CreateUniqueFile(kr::GetTempFolder(), "krxml-");
    if (copy.IsEmpty())
        return false;
    // The copy goes with its last handle: nothing is left behind, whatever
    // becomes of the reading.
    const bool unpacked = LzwFiletoXmlFile(path, copy, kMaxPartText) == 0 && m_file.Open(copy, CFile::modeRead);
    kr::RemoveFile(copy);
    if (!unpacked)
        return false;
    m_buffer.resize(m_capacity);
    m_size = m_file.Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
    // The writer always puts the UTF-8 byte order mark first.
    if (m_size < 3)
        return false;
    m_start = 3;
    return true;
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
        if (m_packed)
            m_packer = std::make_unique<kr::CLzwFileWriter>(m_file);
    } catch (const std::bad_alloc&) {
        Abandon();
        return false;
    }
    return true;
}

void CWriteBuffer::Pass(const BYTE* data, size_t length)
{
    if (m_packer)
        m_packer->Feed(data, length);
    else
        m_file.Write(data, static_cast<UINT>(length));
}

bool CWriteBuffer::Write(const char* data, size_t length)
{
    if (!IsOpen()) {
        m_error = 1;
        return false;
    }
    try {
        // The buffer keeps its size: what does not fit goes on to the file,
        // packed on the way when so made, so no text is ever held whole.
        if (m_buffer.size() - m_size < length && m_size > 0) {
            Pass(m_buffer.data(), m_size);
            m_size = 0;
        }
        if (m_buffer.size() < length) {
            Pass(reinterpret_cast<const BYTE*>(data), length);
            return true;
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
        if (m_size > 0)
            Pass(m_buffer.data(), m_size);
        if (m_packer)
            m_packer->Finish();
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
    m_packer.reset();
    m_size = 0;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    return ok;
}

void CWriteBuffer::Abandon()
{
    m_packer.reset();
    m_file.Abort();
    m_size = 0;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}
