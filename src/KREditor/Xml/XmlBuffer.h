#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "CString.h"
#include "File.h"
#include "KREditor/Lzw/XmlLzw.h"

// A file read or written through one memory buffer.
class CFileBuffer {
public:
    explicit CFileBuffer(size_t capacity) : m_capacity(capacity) { }
    virtual ~CFileBuffer() = default;
    CFileBuffer(const CFileBuffer&) = delete;
    CFileBuffer& operator=(const CFileBuffer&) = delete;

    // Closes the file; false when what had to be written could not be.
    virtual bool Close() = 0;
    bool IsOpen() const { return m_file.IsOpen(); }

protected:
    CFile m_file;
    std::vector<BYTE> m_buffer; // allocated at open
    size_t m_capacity;          // initial size of the buffer
    size_t m_size = 0;          // bytes of data in the buffer
};

// The reading side. Positions count bytes from the start of the text, so
// they stay valid when a refill moves the data in the buffer. A plain file is
// read in blocks; a packed file is unpacked whole when it is opened.
class CReadBuffer : public CFileBuffer {
public:
    CReadBuffer();
    ~CReadBuffer() override;

    // Opens the file and fills the buffer; false when the file cannot be
    // opened or read, is damaged (packed) or yields no data.
    bool Open(const CString& path, bool packed);
    bool Close() override;

    // The first position to read: a packed file's text starts after the
    // byte order mark the writer puts first.
    size_t Start() const { return m_start; }
    size_t Begin() const { return m_base; }
    size_t End() const { return m_base + m_size; }
    const char* At(size_t pos) const { return reinterpret_cast<const char*>(m_buffer.data()) + (pos - m_base); }
    // Reads more of the file after End(), keeping the bytes from keepFrom on
    // in the buffer. False at the end of the file, and from then on.
    bool Fill(size_t keepFrom);

private:
    bool OpenAndFill(const CString& path, bool packed);
    // A packed text too long to hold: unpacked to a file of its own, read
    // from there like a plain file.
    bool OpenUnpackedCopy(const CString& path);

    size_t m_base = 0;
    size_t m_start = 0;
    bool m_ended = false;
};

class CPackWorker;

// The writing side. Whenever the buffer is full its text goes on to the
// file, packed on the way for a packed file: the buffer never grows, and a
// text of any length can be written. A packed text that outgrows the buffer
// is packed on a thread of its own while the next buffer fills.
class CWriteBuffer : public CFileBuffer {
public:
    explicit CWriteBuffer(int packed);
    ~CWriteBuffer() override;

    bool Open(const CString& path);
    // False (and the error flag set) when the data could not be taken.
    bool Write(const char* data, size_t length);
    bool Write(const std::string& data) { return Write(data.data(), data.size()); }
    // Writes what is buffered, packed first when so made, and closes.
    // Closing a buffer whose file is not open succeeds.
    bool Close() override;
    // Closes without writing what is buffered.
    void Abandon();

    int m_error = 0;
    int m_packed;

private:
    // Hands the full buffer on to the file, through the packer of a packed one.
    bool PassBuffer();
    // Hands other data on, after what was handed before.
    bool Pass(const BYTE* data, size_t length);
    // Waits for the packing of what was handed over; false when it failed.
    bool StopWorker();

    std::unique_ptr<kr::CLzwFileWriter> m_packer;
    std::unique_ptr<CPackWorker> m_worker; // started by the first full buffer of a packed text
};
