#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "File.h"

// The binary archive of the system's file formats: little-endian integers and
// the length-prefixed text form. Reading past the end or a malformed length
// throws CArchiveException; nothing is allocated beyond what the data holds.
class KRPLATFORM_API CArchive {
public:
    enum Mode {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2
    };

    CArchive(CFile* file, UINT mode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    CFile* GetFile() const { return m_file; }
    void Flush();
    void Close();
    void Abort();

    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // One text line up to and without its line feed (a carriage return
    // before it is dropped); false at the end of the data.
    bool ReadString(CString& line);
    void WriteString(const char* text);

    DWORD ReadCount();
    void WriteCount(DWORD count);

    CArchive& operator<<(BYTE v);
    CArchive& operator<<(char v) { return *this << static_cast<BYTE>(v); }
    CArchive& operator<<(signed char v) { return *this << static_cast<BYTE>(v); }
    CArchive& operator<<(WORD v);
    CArchive& operator<<(short v) { return *this << static_cast<WORD>(v); }
    CArchive& operator<<(DWORD v);
    CArchive& operator<<(int v) { return *this << static_cast<DWORD>(v); }
    CArchive& operator<<(long v) { return *this << static_cast<DWORD>(v); }
    CArchive& operator<<(unsigned long v) { return *this << static_cast<DWORD>(v); }
    CArchive& operator<<(ULONGLONG v);
    CArchive& operator<<(LONGLONG v) { return *this << static_cast<ULONGLONG>(v); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& v);
    CArchive& operator<<(bool) = delete;

    // The number readers are inline: a program file holds hundreds of
    // thousands of them, and most are already in the buffer.
    CArchive& operator>>(BYTE& v)
    {
        ReadExact(&v, 1);
        return *this;
    }
    CArchive& operator>>(char& v) { return ReadAs<BYTE>(v); }
    CArchive& operator>>(signed char& v) { return ReadAs<BYTE>(v); }
    CArchive& operator>>(WORD& v)
    {
        BYTE b[2];
        ReadExact(b, 2);
        v = static_cast<WORD>(b[0] | (b[1] << 8));
        return *this;
    }
    CArchive& operator>>(short& v) { return ReadAs<WORD>(v); }
    CArchive& operator>>(DWORD& v)
    {
        BYTE b[4];
        ReadExact(b, 4);
        v = static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
            (static_cast<DWORD>(b[3]) << 24);
        return *this;
    }
    CArchive& operator>>(int& v) { return ReadAs<DWORD>(v); }
    CArchive& operator>>(long& v)
    {
        DWORD d;
        *this >> d;
        v = static_cast<long>(static_cast<std::int32_t>(d));
        return *this;
    }
    CArchive& operator>>(unsigned long& v) { return ReadAs<DWORD>(v); }
    CArchive& operator>>(ULONGLONG& v)
    {
        DWORD lo, hi;
        *this >> lo >> hi;
        v = static_cast<ULONGLONG>(lo) | (static_cast<ULONGLONG>(hi) << 32);
        return *this;
    }
    CArchive& operator>>(LONGLONG& v) { return ReadAs<ULONGLONG>(v); }
    CArchive& operator>>(float& v)
    {
        DWORD d;
        *this >> d;
        std::memcpy(&v, &d, 4);
        return *this;
    }
    CArchive& operator>>(double& v)
    {
        ULONGLONG q;
        *this >> q;
        std::memcpy(&v, &q, 8);
        return *this;
    }
    CArchive& operator>>(CString& v);

    // Bytes still to be read (load mode).
    ULONGLONG Remaining() const;

private:
    template <typename Raw, typename T> CArchive& ReadAs(T& v)
    {
        Raw raw;
        *this >> raw;
        v = static_cast<T>(raw);
        return *this;
    }
    // Bytes the load buffer holds and has not handed out yet.
    size_t Buffered() const { return m_loading && m_bufPos < m_buf.size() ? m_buf.size() - m_bufPos : 0; }
    void ReadExact(void* buffer, UINT count)
    {
        if (count <= Buffered()) {
            std::memcpy(buffer, m_buf.data() + m_bufPos, count);
            m_bufPos += count;
            return;
        }
        ReadExactSlow(buffer, count);
    }
    void ReadExactSlow(void* buffer, UINT count);
    bool Fill();
    DWORD ReadTextLength(bool& wide);

    CFile* m_file;
    bool m_loading;
    bool m_closed = false;
    std::vector<BYTE> m_buf;
    size_t m_bufPos = 0;
    // Loading: the file's length and our read position in it, taken once so
    // that size checks before every record cost no system calls.
    mutable bool m_extentKnown = false;
    mutable ULONGLONG m_fileLength = 0;
    mutable ULONGLONG m_filePos = 0;
};
