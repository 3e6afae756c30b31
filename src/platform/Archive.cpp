#include "Archive.h"

#include <algorithm>
#include <cstring>

#include "Gbk.h"

namespace {
constexpr size_t kBufferSize = 4096;
}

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
    m_closed = true;
}

bool CArchive::Fill()
{
    m_buf.resize(kBufferSize);
    UINT n = m_file->Read(m_buf.data(), kBufferSize);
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

void CArchive::ReadExact(void* buffer, UINT count)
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
    ULONGLONG buffered = m_bufPos < m_buf.size() ? m_buf.size() - m_bufPos : 0;
    return buffered + (m_fileLength > m_filePos ? m_fileLength - m_filePos : 0);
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
    BYTE b[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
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

CArchive& CArchive::operator>>(BYTE& v)
{
    ReadExact(&v, 1);
    return *this;
}

CArchive& CArchive::operator>>(char& v)
{
    BYTE b;
    *this >> b;
    v = static_cast<char>(b);
    return *this;
}

CArchive& CArchive::operator>>(signed char& v)
{
    BYTE b;
    *this >> b;
    v = static_cast<signed char>(b);
    return *this;
}

CArchive& CArchive::operator>>(WORD& v)
{
    BYTE b[2];
    ReadExact(b, 2);
    v = static_cast<WORD>(b[0] | (b[1] << 8));
    return *this;
}

CArchive& CArchive::operator>>(short& v)
{
    WORD w;
    *this >> w;
    v = static_cast<short>(w);
    return *this;
}

CArchive& CArchive::operator>>(DWORD& v)
{
    BYTE b[4];
    ReadExact(b, 4);
    v = static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
        (static_cast<DWORD>(b[3]) << 24);
    return *this;
}

CArchive& CArchive::operator>>(int& v)
{
    DWORD d;
    *this >> d;
    v = static_cast<int>(d);
    return *this;
}

CArchive& CArchive::operator>>(long& v)
{
    DWORD d;
    *this >> d;
    v = static_cast<long>(static_cast<std::int32_t>(d));
    return *this;
}

CArchive& CArchive::operator>>(unsigned long& v)
{
    DWORD d;
    *this >> d;
    v = d;
    return *this;
}

CArchive& CArchive::operator>>(ULONGLONG& v)
{
    DWORD lo, hi;
    *this >> lo >> hi;
    v = static_cast<ULONGLONG>(lo) | (static_cast<ULONGLONG>(hi) << 32);
    return *this;
}

CArchive& CArchive::operator>>(LONGLONG& v)
{
    ULONGLONG q;
    *this >> q;
    v = static_cast<LONGLONG>(q);
    return *this;
}

CArchive& CArchive::operator>>(float& v)
{
    DWORD d;
    *this >> d;
    std::memcpy(&v, &d, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    ULONGLONG q;
    *this >> q;
    std::memcpy(&v, &q, 8);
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
