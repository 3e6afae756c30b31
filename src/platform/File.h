/*
 * Declares a file object that owns one descriptor and a memory file with the same virtual
 * interface, so code that takes a CFile reference can read or write either. Open must succeed
 * before a CFile is used for data, while a CMemFile is ready once constructed. In both, reads,
 * writes and seeks move one shared position.
 */
#pragma once
#include <vector>

#include "Exceptions.h"

// A file opened by path, with the open flags and failure reporting of the
// system's file class. Read returns what it could read (0 at the end); Write,
// Seek and the constructor that opens throw CFileException.
class KRPLATFORM_API CFile {
public:
    // Open looks at the two access bits, modeCreate and modeNoTruncate; modeCreate alone empties
    // an existing file, and adding modeNoTruncate keeps its content.
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition {
        begin = 0,
        current = 1,
        end = 2
    };

    CFile() = default;
    CFile(const char* path, UINT flags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(const char* path, UINT flags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();
    virtual void Close();
    virtual void Abort();
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    bool IsOpen() const { return m_fd >= 0; }
    CString GetFilePath() const { return m_path; }
    CString GetFileName() const;

protected:
    int m_fd = -1;
    // Set when an open succeeds and kept after Close, so later exceptions can still name the file.
    CString m_path;
};

// A file held in memory, for archives built or read without touching disk.
class KRPLATFORM_API CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<BYTE> data) : m_data(std::move(data)) { }
    CMemFile(const BYTE* data, size_t size) : m_data(data, data + size) { }

    // There is nothing to open by path; m_fd stays -1, so IsOpen answers false for a memory file
    // even while it holds data.
    BOOL Open(const char*, UINT, CFileException* = nullptr) override { return FALSE; }
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_data.size(); }
    ULONGLONG GetPosition() const override { return m_pos; }
    void SetLength(ULONGLONG length) override;
    void Flush() override { }
    void Close() override { }
    void Abort() override { }

    const std::vector<BYTE>& Data() const { return m_data; }
    // Hands the bytes over without copying them and leaves an empty file at position 0, ready for
    // new writes.
    std::vector<BYTE> Detach()
    {
        m_pos = 0;
        return std::move(m_data);
    }

private:
    std::vector<BYTE> m_data;
    size_t m_pos = 0;
};
