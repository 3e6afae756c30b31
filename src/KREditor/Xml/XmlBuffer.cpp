#include "XmlBuffer.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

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
constexpr size_t kMaxPackedText = kMaxHeldPacked / 2 * 3 + 4096;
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
            if (length > kMaxPackedText)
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

// Packs the buffers handed to it, one at a time and in order, on a thread of
// its own. The packer and the file are the worker's from the first buffer
// handed over until Stop returns.
class CPackWorker {
public:
    explicit CPackWorker(kr::CLzwFileWriter& packer) : m_packer(packer), m_thread([this] { Run(); }) { }
    ~CPackWorker() { Stop(); }
    CPackWorker(const CPackWorker&) = delete;
    CPackWorker& operator=(const CPackWorker&) = delete;

    // Takes the first size bytes of buffer, giving back the worker's own
    // buffer in its place (at least as large); false when an earlier
    // packing failed, and then nothing is taken.
    bool Hand(std::vector<BYTE>& buffer, size_t size)
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_busy; });
        if (m_failed)
            return false;
        const size_t capacity = buffer.size();
        m_work.swap(buffer);
        m_workSize = size;
        m_busy = true;
        lock.unlock();
        m_wake.notify_one();
        buffer.resize(std::max(buffer.size(), capacity));
        return true;
    }

    // Packs data on the calling thread once the worker is idle.
    bool Feed(const BYTE* data, size_t length)
    {
        if (!WaitIdle())
            return false;
        m_packer.Feed(data, length);
        return true;
    }

    // Waits for the last buffer and ends the thread; false when any failed.
    bool Stop()
    {
        {
            std::unique_lock lock(m_mutex);
            m_idle.wait(lock, [this] { return !m_busy; });
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        return !m_failed;
    }

private:
    bool WaitIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_busy; });
        return !m_failed;
    }

    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_busy || m_stop; });
            if (!m_busy)
                return;
            lock.unlock();
            bool ok = true;
            try {
                m_packer.Feed(m_work.data(), m_workSize);
            } catch (const CException&) {
                ok = false;
            } catch (const std::bad_alloc&) {
                ok = false;
            }
            lock.lock();
            m_failed = m_failed || !ok;
            m_busy = false;
            m_idle.notify_all();
        }
    }

    kr::CLzwFileWriter& m_packer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<BYTE> m_work;
    size_t m_workSize = 0;
    bool m_busy = false;
    bool m_stop = false;
    bool m_failed = false;
    std::thread m_thread; // last: it runs on the members above
};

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

bool CWriteBuffer::PassBuffer()
{
    if (!m_packer)
        return Pass(m_buffer.data(), m_size);
    if (!m_worker) {
        try {
            m_worker = std::make_unique<CPackWorker>(*m_packer);
        } catch (const std::system_error&) {
            // No thread to be had: the packing is done here, as it goes.
            return Pass(m_buffer.data(), m_size);
        }
    }
    return m_worker->Hand(m_buffer, m_size);
}

bool CWriteBuffer::Pass(const BYTE* data, size_t length)
{
    if (m_worker)
        return m_worker->Feed(data, length);
    if (m_packer)
        m_packer->Feed(data, length);
    else
        m_file.Write(data, static_cast<UINT>(length));
    return true;
}

bool CWriteBuffer::StopWorker()
{
    if (!m_worker)
        return true;
    const bool ok = m_worker->Stop();
    m_worker.reset();
    return ok;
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
            if (!PassBuffer()) {
                m_error = 1;
                return false;
            }
            m_size = 0;
        }
        if (m_buffer.size() < length) {
            if (Pass(reinterpret_cast<const BYTE*>(data), length))
                return true;
            m_error = 1;
            return false;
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
        // The last piece is packed here: the worker's thread ends first.
        ok = StopWorker() && (m_size == 0 || Pass(m_buffer.data(), m_size));
        if (ok && m_packer)
            m_packer->Finish();
        if (ok) {
            m_file.Flush();
            m_file.Close();
        }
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
    StopWorker();
    m_packer.reset();
    m_file.Abort();
    m_size = 0;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}
