#pragma once
#include <vector>

#include "File.h"

// The binary archive of the system's file formats: little-endian integers and
// the length-prefixed text form. Reading past the end or a malformed length
// throws CArchiveException; nothing is allocated beyond what the data holds.
class KRPLATFORM_API CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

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

    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(char& v);
    CArchive& operator>>(signed char& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(short& v);
    CArchive& operator>>(DWORD& v);
    CArchive& operator>>(int& v);
    CArchive& operator>>(long& v);
    CArchive& operator>>(unsigned long& v);
    CArchive& operator>>(ULONGLONG& v);
    CArchive& operator>>(LONGLONG& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(CString& v);

    // Bytes still to be read (load mode).
    ULONGLONG Remaining() const;

private:
    void ReadExact(void* buffer, UINT count);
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
