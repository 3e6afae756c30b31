#include "Archive.h"

#include <algorithm>
#include <cstring>

#include "Gbk.h"

namespace {
constexpr size_t kBufferSize = 4096;
// Loading reads ahead further: program files run to megabytes, and each
// refill is a system call.
constexpr size_t kLoadBufferSize = 64 * 1024;
} // namespace

CArchive::CArchive(CFile* file, UINT mode) : m_file(file), m_loading((mode & load) != 0)
{
    if (!m_loading)
        m_buf.reserve(kBufferSize);
}

CArchive::~CArchive()
{
    if (!m_closed && !m_loading) {
        try {
            Flush();
        } catch (...) {
            // A destructor must not throw; callers that care call Close().
        }
    }
}

void CArchive::Flush()
{
    if (m_loading || m_buf.empty())
        return;
    m_file->Write(m_buf.data(), static_cast<UINT>(m_buf.size()));
    m_buf.clear();
}

void CArchive::Close()
{
    if (!m_closed) {
        Flush();
        m_closed = true;
    }
}

void CArchive::Abort()
{
    m_buf.clear();
    m_bufPos = 0;
    m_closed = true;
}

bool CArchive::Fill()
{
    m_buf.resize(kLoadBufferSize);
    UINT n = m_file->Read(m_buf.data(), static_cast<UINT>(kLoadBufferSize));
    m_buf.resize(n);
    m_bufPos = 0;
    m_filePos += n;
    return n > 0;
}

UINT CArchive::Read(void* buffer, UINT count)
{
    if (!m_loading)
        throw CArchiveException(CArchiveException::writeOnly);
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_bufPos >= m_buf.size() && !Fill())
            break;
        size_t n = std::min<size_t>(count - done, m_buf.size() - m_bufPos);
        std::memcpy(out + done, m_buf.data() + m_bufPos, n);
        m_bufPos += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::ReadExactSlow(void* buffer, UINT count)
{
    if (Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile, m_file ? m_file->GetFilePath() : CString());
}

void CArchive::Write(const void* buffer, UINT count)
{
    if (m_loading)
        throw CArchiveException(CArchiveException::readOnly);
    const auto* p = static_cast<const BYTE*>(buffer);
    m_buf.insert(m_buf.end(), p, p + count);
    if (m_buf.size() >= kBufferSize)
        Flush();
}

ULONGLONG CArchive::Remaining() const
{
    if (!m_extentKnown) {
        m_fileLength = m_file->GetLength();
        m_filePos = m_file->GetPosition(); // Fill() keeps it from here on
        m_extentKnown = true;
    }
    return Buffered() + (m_fileLength > m_filePos ? m_fileLength - m_filePos : 0);
}

bool CArchive::ReadString(CString& line)
{
    line.Empty();
    bool any = false;
    BYTE c;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n')
            break;
        line.AppendChar(static_cast<char>(c));
    }
    if (line.GetLength() > 0 && line[line.GetLength() - 1] == '\r')
        line.Delete(line.GetLength() - 1);
    return any;
}

void CArchive::WriteString(const char* text)
{
    if (text)
        Write(text, static_cast<UINT>(std::strlen(text)));
}

DWORD CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD d;
    *this >> d;
    return d;
}

void CArchive::WriteCount(DWORD count)
{
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        *this << count;
    }
}

CArchive& CArchive::operator<<(BYTE v)
{
    Write(&v, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD v)
{
    BYTE b[2] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
    Write(b, 2);
    return *this;
}

CArchive& CArchive::operator<<(DWORD v)
{
    BYTE b[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                 static_cast<BYTE>(v >> 24)};
    Write(b, 4);
    return *this;
}

CArchive& CArchive::operator<<(ULONGLONG v)
{
    *this << static_cast<DWORD>(v);
    *this << static_cast<DWORD>(v >> 32);
    return *this;
}

CArchive& CArchive::operator<<(float v)
{
    DWORD d;
    std::memcpy(&d, &v, 4);
    return *this << d;
}

CArchive& CArchive::operator<<(double v)
{
    ULONGLONG q;
    std::memcpy(&q, &v, 8);
    return *this << q;
}

CArchive& CArchive::operator<<(const CString& v)
{
    DWORD len = static_cast<DWORD>(v.GetLength());
    if (len < 0xFF) {
        *this << static_cast<BYTE>(len);
    } else if (len < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF);
        *this << static_cast<WORD>(len);
    } else {
        *this << static_cast<BYTE>(0xFF);
        *this << static_cast<WORD>(0xFFFF);
        *this << len;
    }
    Write(v.GetString(), len);
    return *this;
}

DWORD CArchive::ReadTextLength(bool& wide)
{
    wide = false;
    BYTE b;
    *this >> b;
    if (b < 0xFF)
        return b;
    WORD w;
    *this >> w;
    if (w == 0xFFFE) {
        // Marker of text stored as UTF-16: the length follows again, in characters.
        wide = true;
        *this >> b;
        if (b < 0xFF)
            return b;
        *this >> w;
    }
    if (w < 0xFFFF)
        return w;
    DWORD d;
    *this >> d;
    if (d == 0xFFFFFFFF)
        throw CArchiveException(CArchiveException::badSchema);
    return d;
}

CArchive& CArchive::operator>>(CString& v)
{
    bool wide = false;
    DWORD len = ReadTextLength(wide);
    ULONGLONG bytes = wide ? static_cast<ULONGLONG>(len) * 2 : len;
    // Read in pieces so that a damaged length cannot size an allocation
    // beyond what the data really holds.
    if (!wide && bytes <= Buffered()) {
        // Reuses the storage the text already has. Emptied and appended
        // rather than assigned: assign goes through the library's general
        // replace, which allows for the source overlapping the text, and
        // the compiler leaves that a call where other files of the batch use
        // it too. Opening a project at full capacity reads about a million
        // short texts here.
        std::string& text = v.Std();
        text.clear();
        text.append(reinterpret_cast<const char*>(m_buf.data() + m_bufPos), static_cast<size_t>(bytes));
        m_bufPos += static_cast<size_t>(bytes);
        return *this;
    }
    std::string data;
    constexpr size_t kPiece = 65536;
    while (data.size() < bytes) {
        size_t want = static_cast<size_t>(std::min<ULONGLONG>(kPiece, bytes - data.size()));
        size_t old = data.size();
        data.resize(old + want);
        ReadExact(data.data() + old, static_cast<UINT>(want));
    }
    if (wide) {
        std::u16string u(len, u'\0');
        for (DWORD i = 0; i < len; ++i)
            u[i] = static_cast<char16_t>(static_cast<BYTE>(data[2 * i]) | (static_cast<BYTE>(data[2 * i + 1]) << 8));
        v = CString(kr::Utf16ToGbk(u));
    } else {
        v = CString(std::move(data));
    }
    return *this;
}
