#pragma once
#include <string>
#include <string_view>

#include "PlatformExport.h"

// The one place where texts cross between GBK (code page 936, every text of
// the system) and UTF-8 (the screen, source files and the files that are
// UTF-8 by format).
namespace kr {

// True for a byte that starts a GBK double-byte character.
constexpr bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Conversions never fail: bytes that have no counterpart become '?'.
KRPLATFORM_API std::string Utf8ToGbk(std::string_view utf8);
KRPLATFORM_API std::string GbkToUtf8(std::string_view gbk);
// The same conversion, false when anything had no counterpart (a character
// GBK lacks, a byte sequence that is no UTF-8); gbk then holds the '?' form.
KRPLATFORM_API bool Utf8ToGbkExact(std::string_view utf8, std::string& gbk);
// UTF-16 (little-endian code units) to GBK, for the archive's wide text form.
KRPLATFORM_API std::string Utf16ToGbk(std::u16string_view text);
// GBK to UTF-16 code units (precomposed characters).
KRPLATFORM_API std::u16string GbkToUtf16(std::string_view gbk);

} // namespace kr
