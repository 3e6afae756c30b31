#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Archive.h"

namespace krtest {

// Expected file bytes written out field by field: little-endian integers and
// the archive's text form with a one-byte length.
class ByteBuilder {
public:
    ByteBuilder& U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    ByteBuilder& I32(int v) { return U32(static_cast<std::uint32_t>(v)); }
    // A text below 255 bytes (GBK).
    ByteBuilder& Text(std::string_view gbk)
    {
        m_bytes.push_back(static_cast<char>(gbk.size()));
        m_bytes.append(gbk);
        return *this;
    }
    ByteBuilder& Raw(std::string_view bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    ByteBuilder& Zeros(size_t n)
    {
        m_bytes.append(n, '\0');
        return *this;
    }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// What a writer puts into an archive.
template <typename Writer> std::string StoreBytes(Writer write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return std::string(file.Data().begin(), file.Data().end());
}

inline std::vector<BYTE> ToVector(const std::string& bytes) { return std::vector<BYTE>(bytes.begin(), bytes.end()); }

// Hex dump for failure messages.
inline std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

} // namespace krtest
