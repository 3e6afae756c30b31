/*
 * Converts monitor values between the editor's texts, the grid's display and the text handed to
 * the controller write. FormatMonitorValue reads a text into a 32-bit number with ValueOf and
 * renders it by type and format; ParseMonitorEntry goes the other way, turning a typed text into a
 * MonitorWrite or refusing it. IsWideMonitorType settles for both whether 16 or 32 bits count.
 * MonitorText and MonitorTextId connect the ids that steer these choices with the texts in the
 * cells. No state is kept between calls.
 */
#include "KRP/View/MonitorValue.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Common.h"
#include "KRP/View/MonitorResource.h"
#include "Resources.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits of one radix; false on any other character or past 64 bits.
bool ReadRadix(const CString& digits, int radix, uint64_t& value)
{
    if (digits.IsEmpty())
        return false;
    // After a failure past this point, value holds the number read up to the offending digit.
    value = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        const int d = HexDigitValue(digits[i]);
        if (d < 0 || d >= radix)
            return false;
        // Tests before multiplying, since unsigned overflow would wrap unnoticed. In radix 10,
        // 1844674407370955161 may still take a 5, which gives exactly UINT64_MAX, but not a 6.
        if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(radix))
            return false;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    }
    return true;
}

bool OnlyBinaryDigits(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != '0' && text[i] != '1')
            return false;
    return !text.IsEmpty();
}

// The number of a value text. The editor writes a view's radix into the text
// ("H00FF", "o377", sixteen or thirty-two binary digits), so those forms are
// read by their radix; anything else is read as a decimal number would be by
// atoi. A decimal number of more than ten digits cannot be a 32-bit value, so
// a long run of 0 and 1 is taken as binary.
bool IsRadixText(const CString& text)
{
    // The length test keeps a lone letter from counting as a prefix without digits. Octal is
    // recognised by the lower-case letter only.
    if (text.GetLength() > 1 && (text[0] == 'H' || text[0] == 'h' || text[0] == 'o'))
        return true;
    return text.GetLength() > 10 && OnlyBinaryDigits(text);
}

// Returns the low 32 bits as a signed number, so "HFFFFFFFF" and thirty-two binary ones both give
// -1, while "HFFFF" gives 65535. Cutting to 16 bits is left to the caller, which knows the type.
// "o377" gives 255, and a text without a leading number gives 0 through atoi.
int32_t ValueOf(const CString& text)
{
    uint64_t value = 0;
    if (text.GetLength() > 1 && (text[0] == 'H' || text[0] == 'h')) {
        ReadRadix(text.Mid(1), 16, value);
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    if (text.GetLength() > 1 && text[0] == 'o') {
        ReadRadix(text.Mid(1), 8, value);
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    // Both prefixes have been dealt with above, so only the long run of binary digits can match
    // here.
    if (IsRadixText(text)) {
        ReadRadix(text, 2, value);
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    return static_cast<int32_t>(std::atoi(text.GetString()));
}

// Groups the digits in fours from the right: 255 in 16 digits becomes "0000 0000 1111 1111". With
// the spaces that is 19 characters, or 39 for 32 digits, the same lengths ParseBinary accepts.
CString Binary(uint32_t value, int digits)
{
    CString text;
    for (int i = digits - 1; i >= 0; --i) {
        text += (value >> i) & 1 ? '1' : '0';
        if (i > 0 && i % 4 == 0)
            text += ' ';
    }
    return text;
}

// The decimal text the controller write takes: the low bits as a signed number of the width.
CString SignedOfWidth(uint64_t value, bool wide)
{
    return wide ? DecimalText(static_cast<int32_t>(static_cast<uint32_t>(value)))
                : DecimalText(static_cast<int16_t>(static_cast<uint16_t>(value)));
}

// Takes the raw bit pattern of a float, not a number to convert: 0x3F800000 is 1.0. The trial with
// "%g" decides between plain and exponent notation, and the text is then made again with "%f" or
// "%e" so that round gets a full run of decimals.
CString FloatText(int32_t bits, const FloatRounding& round)
{
    float f;
    const uint32_t pattern = static_cast<uint32_t>(bits);
    std::memcpy(&f, &pattern, sizeof f);
    // An exponent field of zero means zero or a denormal. These skip the "%g" trial, which would
    // put a denormal into exponent notation, and are shown with "%f".
    const bool noExponent = ((pattern >> 23) & 0xFF) == 0;
    CString text;
    if (!noExponent) {
        // "%g" of an infinity or a NaN is no number.
        if (!std::isfinite(f))
            return "-";
        text.Format("%g", static_cast<double>(f));
    }
    if (noExponent || text.FindOneOf("eE") < 0) {
        text.Format("%f", static_cast<double>(f));
        text = round ? round(text) : text;
    } else {
        text.Format("%e", static_cast<double>(f));
        const int at = text.FindOneOf("eE");
        // Rounding is applied to the mantissa alone: for 1e10 the callback sees "1.000000", and
        // "e+10" is put back afterwards.
        text = (round ? round(text.Left(at)) : text.Left(at)) + text.Mid(at);
    }
    // A value too small to survive rounding is shown as "-" rather than passed off as a real zero,
    // whose bits are all clear.
    if ((text == "0.0" || text == "0") && bits != 0)
        return "-";
    return text;
}

// The low byte comes first: 16961 is 0x4241 and gives "AB". A zero byte ends the text, so a zero
// low byte gives an empty one even if the high byte is set.
CString TwoChars(int32_t value)
{
    CString text;
    const char low = static_cast<char>(value & 0xFF);
    const char high = static_cast<char>((value >> 8) & 0xFF);
    if (low == 0)
        return text;
    text += low;
    if (high != 0)
        text += high;
    return text;
}

// Covers the integer types of both widths, the ones for which the display format matters beyond
// the bit type.
bool IsWord(UINT type)
{
    return type == IDS_MONITOR_TYPE_S16 || type == IDS_MONITOR_TYPE_U16 || type == IDS_MONITOR_TYPE_S32 ||
        type == IDS_MONITOR_TYPE_U32;
}

// Words and plain digits are accepted in whatever format the row has, the H form only in
// hexadecimal. "H0001" gives 1, a bare "H" gives 0 and "H2" is refused.
bool ParseBit(CString text, UINT format, int& bit)
{
    text.MakeUpper();
    if (text == "ON" || text == "TRUE" || text == "1") {
        bit = 1;
        return true;
    }
    if (text == "OFF" || text == "FALSE" || text == "0") {
        bit = 0;
        return true;
    }
    if (format == IDS_MONITOR_FORMAT_HEX && !text.IsEmpty() && text[0] == 'H') {
        uint64_t value = 0;
        if (text.GetLength() > 1 && !ReadRadix(text.Mid(1), 16, value))
            return false;
        if (value > 1)
            return false;
        bit = static_cast<int>(value);
        return true;
    }
    return false;
}

// Binary digits with an optional space at every fifth place, as the display groups them.
bool ParseBinary(CString text, bool wide, uint64_t& value)
{
    text.Trim();
    // The limits are 32 digits with 7 spaces and 16 digits with 3.
    if (text.IsEmpty() || text.GetLength() > (wide ? 39 : 19))
        return false;
    CString digits;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        // The index counts the spaces too, so they may stand at 4, 9, 14 and so on. "1010 0101"
        // passes and gives 165, while "10 10" is refused.
        if (c == ' ' && i % 5 == 4)
            continue;
        if (c != '0' && c != '1')
            return false;
        digits += c;
    }
    // A value the entry cannot hold would be cut short in the controller.
    return ReadRadix(digits, 2, value) && value <= (wide ? 0xFFFFFFFFull : 0xFFFFull);
}

bool ParseHex(CString text, bool wide, uint64_t& value)
{
    text.Trim();
    // At most eight digits after the H for a wide type and four otherwise, so the result fits the
    // width without a range check.
    if (text.GetLength() < 2 || text.GetLength() > (wide ? 9 : 5) || (text[0] != 'H' && text[0] != 'h'))
        return false;
    return ReadRadix(text.Mid(1), 16, value);
}

// Refuses signs and spaces as well as values above limit; an empty text gets through the loop and
// is turned down by ReadRadix.
bool ParseUnsigned(const CString& text, uint64_t limit, uint64_t& value)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsDigit(text[i]))
            return false;
    return ReadRadix(text, 10, value) && value <= limit;
}

} // namespace

CString MonitorText(UINT id)
{
    CString text;
    kr::LoadModuleString("KRP", id, text);
    return text;
}

// Relies on the ids from first to last being consecutive, both ends included, and on their texts
// being distinct. The match is exact, and 0 means that no id has this text.
UINT MonitorTextId(const CString& text, UINT first, UINT last)
{
    for (UINT id = first; id <= last; ++id)
        if (MonitorText(id) == text)
            return id;
    return 0;
}

// Two characters fill a single 16-bit word, which is why that type is missing here.
bool IsWideMonitorType(UINT type)
{
    return type == IDS_MONITOR_TYPE_S32 || type == IDS_MONITOR_TYPE_U32 || type == IDS_MONITOR_TYPE_FLOAT ||
        type == IDS_MONITOR_TYPE_TIME;
}

bool IsFixedFormatMonitorType(UINT type)
{
    return type == IDS_MONITOR_TYPE_FLOAT || type == IDS_MONITOR_TYPE_CHARS || type == IDS_MONITOR_TYPE_TIME;
}

CString FormatMonitorValue(const CString& value, UINT type, UINT format, const FloatRounding& round)
{
    switch (type) {
    case IDS_MONITOR_TYPE_BIT:
        // Binary format falls through to the end and keeps "ON" and "OFF"; a text other than these
        // two is returned as it came in each format.
        if (format == IDS_MONITOR_FORMAT_DEC && (value == "ON" || value == "OFF"))
            return value == "ON" ? "1" : "0";
        if (format == IDS_MONITOR_FORMAT_HEX && (value == "ON" || value == "OFF"))
            return value == "ON" ? "H0001" : "H0000";
        return value;
    case IDS_MONITOR_TYPE_FLOAT:
        // The editor already shows an entry it monitors as floating point.
        if (value.FindOneOf(".eE") >= 0 || value == "-")
            return value;
        // The number read is taken as the float's bit pattern, so "1065353216" comes out as 1.0,
        // subject to rounding.
        return FloatText(ValueOf(value), round);
    case IDS_MONITOR_TYPE_CHARS: return TwoChars(ValueOf(value));
    case IDS_MONITOR_TYPE_TIME: return FormatTimeText(ValueOf(value));
    default: break;
    }
    if (!IsWord(type))
        return value;
    const int32_t v = ValueOf(value);
    const bool wide = IsWideMonitorType(type);
    // Without the mask a negative 16-bit value would carry its sign into the upper half, and -1
    // would print as "HFFFFFFFF" instead of "HFFFF".
    const uint32_t bits = wide ? static_cast<uint32_t>(v) : static_cast<uint32_t>(v) & 0xFFFF;
    switch (format) {
    case IDS_MONITOR_FORMAT_BIN: return Binary(bits, wide ? 32 : 16);
    case IDS_MONITOR_FORMAT_HEX: {
        CString text;
        text.Format(wide ? "H%08X" : "H%04X", bits);
        return text;
    }
    case IDS_MONITOR_FORMAT_DEC:
        // Above 32767 the signed and unsigned readings of a word part: "-1" is shown as "65535"
        // here, and as "4294967295" for the 32-bit type below.
        if (type == IDS_MONITOR_TYPE_U16 && bits > 32767)
            return DecimalText(bits);
        if (type == IDS_MONITOR_TYPE_U32 && v < 0)
            return DecimalText(bits);
        // A text in another radix is shown as the number it stands for.
        if (IsRadixText(value))
            return type == IDS_MONITOR_TYPE_U16 || type == IDS_MONITOR_TYPE_U32 ? DecimalText(bits)
                                                                                : SignedOfWidth(bits, wide);
        return value;
    default: return value;
    }
}

bool ParseMonitorEntry(const CString& typed, UINT type, UINT format, MonitorWrite& write)
{
    // Clears what an earlier call may have left in write. The typed text is the default for the
    // cell, and branches that convert the entry replace it.
    write = MonitorWrite();
    write.CellText = typed;
    const bool wide = IsWideMonitorType(type);
    switch (type) {
    case IDS_MONITOR_TYPE_FLOAT:
        write.Value = typed;
        write.Width = 2;
        return true;
    case IDS_MONITOR_TYPE_CHARS: {
        // The word holds the first character in its low byte and the second
        // in its high byte, as the display reads it back.
        if (typed.IsEmpty() || typed.GetLength() > 2)
            return false;
        // The casts through uint8_t stop a character above 127 from spreading its sign bits over
        // the other byte. "AB" gives 65 | 66 << 8, that is "16961".
        const uint32_t low = static_cast<uint8_t>(typed[0]);
        const uint32_t high = typed.GetLength() > 1 ? static_cast<uint8_t>(typed[1]) : 0;
        write.Value = SignedOfWidth(low | high << 8, false);
        return true;
    }
    case IDS_MONITOR_TYPE_TIME: {
        int32_t ms = 0;
        if (!ParseTimeText(typed, ms))
            return false;
        // Times travel as a plain count of milliseconds: "T#1s500ms" is written, and stored in the
        // cell, as "1500".
        write.Value = DecimalText(ms);
        write.Width = 1;
        write.CellText = write.Value;
        return true;
    }
    case IDS_MONITOR_TYPE_BIT: write.IsBit = true; return ParseBit(typed, format, write.Bit);
    default: break;
    }
    if (!IsWord(type))
        return false;
    write.Width = wide ? 1 : 0;
    uint64_t value = 0;
    switch (format) {
    case IDS_MONITOR_FORMAT_BIN:
    case IDS_MONITOR_FORMAT_HEX:
        if (!(format == IDS_MONITOR_FORMAT_BIN ? ParseBinary(typed, wide, value) : ParseHex(typed, wide, value)))
            return false;
        // The write takes signed decimals, so "HFFFF" for a 16-bit type goes out as "-1".
        write.Value = SignedOfWidth(value, wide);
        write.CellText = write.Value;
        return true;
    case IDS_MONITOR_FORMAT_DEC:
        if (type == IDS_MONITOR_TYPE_S16 || type == IDS_MONITOR_TYPE_S32) {
            write.Value = typed;
            return true;
        }
        if (!ParseUnsigned(typed, wide ? 0xFFFFFFFFull : 0xFFFFull, value))
            return false;
        // The written text and the cell may differ here: an unsigned 16-bit "65535" is written as
        // "-1", while the cell keeps "65535".
        write.Value = SignedOfWidth(value, wide);
        return true;
    default: return false;
    }
}

// Sums number and unit pairs: "T#1d2h3m4s5ms" gives 93784005. Letters may have either case. The
// sign is applied at the end, so accepted times lie between -2147483647 and 2147483647. On failure
// milliseconds is left untouched.
bool ParseTimeText(const CString& text, int32_t& milliseconds)
{
    if (text.GetLength() < 4 || (text[0] != 'T' && text[0] != 't') || text[1] != '#')
        return false;
    int i = 2;
    const bool negative = text[i] == '-';
    if (negative)
        ++i;
    // Units by rank: d 0, h 1, m 2, s 3, ms 4.
    static constexpr int64_t kUnitMs[] = {86400000, 3600000, 60000, 1000, 1};
    int64_t sum = 0;
    int64_t number = 0;
    int lowestRank = -1;
    for (; i < text.GetLength(); ++i) {
        const char c = static_cast<char>(text[i] | 0x20);
        if (IsDigit(text[i])) {
            number = number * 10 + (text[i] - '0');
            // Capping each number here keeps its product with the largest unit, and the sum, well
            // inside 64 bits.
            if (number > INT32_MAX)
                return false;
            continue;
        }
        int rank;
        // Has to come before the test for minutes, or the "m" of "ms" would be taken as one.
        if (c == 'm' && i + 1 < text.GetLength() && (text[i + 1] | 0x20) == 's') {
            rank = 4;
            ++i;
        } else if (c == 'd') {
            rank = 0;
        } else if (c == 'h') {
            rank = 1;
        } else if (c == 'm') {
            rank = 2;
        } else if (c == 's') {
            rank = 3;
        } else {
            return false;
        }
        // Units may repeat but not grow: "T#1h2m" passes, "T#2m1h" is refused because rank 1 is
        // below the 2 already seen.
        if (rank < 4 && rank < lowestRank)
            return false;
        lowestRank = rank > lowestRank ? rank : lowestRank;
        sum += number * kUnitMs[rank];
        number = 0;
        // Beyond what a 32-bit count holds the controller would see a wrapped time.
        if (sum > INT32_MAX)
            return false;
    }
    milliseconds = static_cast<int32_t>(negative ? -sum : sum);
    return true;
}

CString FormatTimeText(int32_t milliseconds)
{
    const int64_t value = milliseconds;
    // Negating in 64 bits matters for the lowest 32-bit value, whose positive counterpart does not
    // fit in 32 bits.
    const uint64_t a = static_cast<uint64_t>(value < 0 ? -value : value);
    CString text;
    // Zero units are written out too, so 1500 gives "T#0d0h0m1s500ms". Days are not reduced by a
    // modulus because no larger unit follows.
    text.Format("T#%s%llud%lluh%llum%llus%llums", value < 0 ? "-" : "", static_cast<unsigned long long>(a / 86400000),
                static_cast<unsigned long long>(a / 3600000 % 24), static_cast<unsigned long long>(a / 60000 % 60),
                static_cast<unsigned long long>(a / 1000 % 60), static_cast<unsigned long long>(a % 1000));
    return text;
}
