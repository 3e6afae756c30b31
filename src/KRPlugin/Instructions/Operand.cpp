/*
 * Turns the text of one ladder operand into a tagOPERAND_INFO and answers lookups on the device
 * table that the host installs. SetOperandTable has to run before a device can be found; constants
 * use the plug-in's own rows and parse without it. AnalyseOperand picks a row from the leading
 * characters, splits the rest into a number and a suffix, lets ParseNumber store the value, and
 * last checks the number against the row's limits. The row pointers it stores point into the
 * shared table, so that table must outlive them.
 */
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "Common.h"
#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "Logger.h"

namespace {

// Rows of the host's settings block; never copied, never written.
tagMEMORY_TABLE* g_OperandTable = nullptr;

// The plug-in's own rows for constants; their kind bits are those the
// instruction table's operand masks name.
const tagMEMORY_TABLE g_ConstantRows[] = {
    {"K", MemKindConstant, RadixDecimal, kKindBitConstant, 0, -1, -1, 0, 0, 0xFFFF, 0},
    {"H", MemKindConstant, RadixHex, kKindBitConstant, 0, -1, -1, 0, 0, 0xFFFF, 0},
    {"E", MemKindConstant, RadixFloat, kKindBitFloat, 0, -1, -1, 0, 0, -1, 0},
    {"\"", MemKindConstant, RadixString, kKindBitString, 0, -1, -1, 0, 0, -1, 0},
};

constexpr size_t kMaxStringLength = 32;
// Counts the sign as well. Twelve characters can still exceed an int, which is why ParseNumber
// tests the range separately: 99999999999 passes this limit and then returns -3.
constexpr size_t kMaxDecimalLength = 12;
// Eight hex digits are exactly 32 bits, so the conversion cannot overflow.
constexpr size_t kMaxHexLength = 8;
constexpr size_t kMaxOctalLength = 11;
constexpr size_t kMaxFloatLength = 13;
// More digits than any register count can reach.
constexpr size_t kMaxIndexDigits = 9;

// The first row whose name starts the text at `start` and is followed by a
// character that suits the row's number form. A name that is the whole rest
// of the text ends the search: it has no number.
int LookupDevice(const std::string& s, size_t start, const tagMEMORY_TABLE** found)
{
    if (!g_OperandTable)
        return -1;
    // The table ends at kMemTableRows or at the first row without a name, whichever comes first.
    // The other scans of the table use the same rule.
    for (int i = 0; i < kMemTableRows && g_OperandTable[i].OmName; ++i) {
        const tagMEMORY_TABLE& row = g_OperandTable[i];
        if (row.OmName[0] != s[start])
            continue;
        size_t len = std::strlen(row.OmName);
        if (len == 0 || s.compare(start, len, row.OmName) != 0)
            continue;
        if (start + len == s.size())
            return -1;
        char next = s[start + len];
        // A short name may be the start of a longer one. If a decimal row S stood before a row SM,
        // the text SM400 would match S first, and the M after it sends the search on. Octal rows
        // have no such test; AnalyseOperand refuses them later when no octal digit follows.
        if (row.Radix == RadixDecimal && !kr::plugin::IsDecChar(next))
            continue;
        if (row.Radix == RadixHex && !kr::plugin::IsHexChar(next))
            continue;
        *found = &row;
        return i;
    }
    return -1;
}

// Length of the floating-point number at the start of the text, or -1 when
// the text is not one: digits, one point after the first digit, one exponent
// with an optional sign and at least one digit.
int ScanFloat(const std::string& t, bool constant)
{
    size_t i = 0;
    size_t n = t.size();
    // Only a constant may carry a sign, and a digit must follow it directly, so neither a lone
    // sign nor a sign before a point gets through.
    if (constant && i < n && (t[i] == '+' || t[i] == '-')) {
        ++i;
        if (i >= n || !kr::plugin::IsDecChar(t[i]))
            return -1;
    }
    bool point = false;
    bool exponent = false;
    while (i < n) {
        char c = t[i];
        if (kr::plugin::IsDecChar(c)) {
            ++i;
        } else if (c == '.' && constant && i > 0) {
            if (point || exponent)
                return -1;
            point = true;
            ++i;
        } else if ((c == 'E' || c == 'e') && i > 0 && !exponent) {
            exponent = true;
            ++i;
            if (i < n && (t[i] == '+' || t[i] == '-'))
                ++i;
            if (i >= n || !kr::plugin::IsDecChar(t[i]))
                return -1;
        } else {
            return -1;
        }
    }
    // Success means that the whole text was consumed, because any other character has already
    // returned -1. A floating-point operand therefore never has an index or bit suffix.
    return static_cast<int>(i);
}

// Reads the decimal digits of an index-register suffix.
bool ReadIndexDigits(const std::string& t, size_t from, long long& value)
{
    size_t i = from;
    while (i < t.size() && kr::plugin::IsDecChar(t[i]))
        ++i;
    // The digits must be present and run to the end of the text. The cap on their count also keeps
    // std::stoll from throwing for a number out of range.
    if (i == from || i != t.size() || i - from > kMaxIndexDigits)
        return false;
    value = std::stoll(t.substr(from));
    return true;
}

// Stores the value of a number that the caller has already cut out, and which must not be empty.
// Returns 0, -1 for text that cannot be read, -2 for an octal number past 32 bits or -3 for a
// decimal one outside int. IsDouble is only ever raised here, so the caller has to set its
// starting value first.
int ParseNumber(const std::string& text, tagOPERAND_INFO* info, const tagMEMORY_TABLE* row)
{
    bool constant = row->Kind == MemKindConstant;
    switch (row->Radix) {
    case RadixDecimal: {
        if (text.size() > kMaxDecimalLength)
            return -1;
        long long v = 0;
        // std::from_chars accepts a minus but not a plus, so a leading plus is stepped over.
        auto [ptr, ec] = std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), text.data() + text.size(), v);
        if (ec != std::errc() || ptr != text.data() + text.size())
            return -1;
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return -3;
        info->Number = static_cast<int>(v);
        // A constant that does not fit a signed 16-bit word needs two words: 32767 stays single,
        // 32768 becomes double.
        if (constant && (v < -32768 || v > 32767))
            info->IsDouble = 1;
        return 0;
    }
    case RadixHex: {
        if (text.size() > kMaxHexLength)
            return -1;
        unsigned long v = std::stoul(text, nullptr, 16);
        // Going through DWORD keeps the bit pattern, so FFFFFFFF is stored as -1. Code that
        // compares device numbers has to allow for this.
        info->Number = static_cast<int>(static_cast<DWORD>(v));
        // The limit is the unsigned word here, unlike the decimal case: H8000 stays single and
        // H10000 is double.
        if (constant && v > 0xFFFF)
            info->IsDouble = 1;
        return 0;
    }
    case RadixOctal: {
        if (text.size() > kMaxOctalLength)
            return -1;
        unsigned long long v = std::stoull(text, nullptr, 8);
        // Eleven octal digits reach past 32 bits; such a number fits no device.
        if (v > 0xFFFFFFFFull)
            return -2;
        info->Number = static_cast<int>(static_cast<DWORD>(v));
        return 0;
    }
    case RadixFloat: {
        CString t(text);
        if (t.GetLength() > 0 && t[t.GetLength() - 1] == 'L')
            t = t.Left(t.GetLength() - 1);
        // Text with an exponent is kept as written; only plain decimal text goes through the
        // rounding.
        if (t.Find('E') < 0 && t.Find('e') < 0)
            GetOperandFloatRoundingString(&t);
        // The length that counts is that of the text kept, so that the
        // canonical form of an accepted constant is itself accepted.
        if (static_cast<size_t>(t.GetLength()) > kMaxFloatLength)
            return -1;
        const std::string& s = t.Std();
        const char* first = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
        double d = 0;
        auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), d);
        // An out-of-range result still consumes the whole number, so it is let through to be
        // settled below instead of being refused as bad text.
        if (ptr != s.data() + s.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
            return -1;
        if (ec == std::errc::result_out_of_range) {
            // Too small comes out as zero, too large as infinity, each with
            // the number's sign.
            size_t e = s.find_first_of("Ee");
            bool tiny = e != std::string::npos && e + 1 < s.size() && s[e + 1] == '-';
            d = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            if (s[0] == '-')
                d = -d;
        }
        // Narrowing can leave the float range even when the double was fine, as with 1E39, so the
        // check has to run on the float. It also decides the cases above: 1E-400 is accepted as 0,
        // while -1E-400 becomes negative zero and is refused.
        float f = static_cast<float>(d);
        if (chkFloatVal(&f) != 0)
            return -1;
        info->FloatValue = f;
        info->FloatText = t;
        info->IsDouble = 1;
        return 0;
    }
    default: return -1;
    }
}

} // namespace

// Replaces the table for all later lookups. Passing null puts the code back in the state where no
// device is found.
int SetOperandTable(tagMEMORY_TABLE* table)
{
    KR_TRACE(kr::plugin::kInstructionTag);
    g_OperandTable = table;
    return 0;
}

tagMEMORY_TABLE* GetCurrentOperandTable() { return g_OperandTable; }

// Needs the whole name to match, where LookupDevice matches a name at the start of a longer text.
// The first match wins, and the result points into the host's table.
tagMEMORY_TABLE* GetTableItem(const CString& name)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!g_OperandTable)
        return nullptr;
    for (int i = 0; i < kMemTableRows && g_OperandTable[i].OmName; ++i)
        if (name == g_OperandTable[i].OmName)
            return &g_OperandTable[i];
    return nullptr;
}

// Returns 0 both for the first row and for a name that is not found, so a caller cannot tell the
// two apart from the result.
int GetOmNo(const CString& name)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!g_OperandTable)
        return 0;
    for (int i = 0; i < kMemTableRows && g_OperandTable[i].OmName; ++i)
        if (name == g_OperandTable[i].OmName)
            return i;
    return 0;
}

// An unknown name counts as zero points, which makes the index checks in AnalyseOperand refuse
// every register of that name.
int GetOmNum(const CString& name)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    const tagMEMORY_TABLE* row = GetTableItem(name);
    return row ? row->Count : 0;
}

const tagMEMORY_TABLE* GetTableRowAt(int position)
{
    if (!g_OperandTable || position < 0 || position >= kMemTableRows)
        return nullptr;
    // Walks from the start because a row after the nameless end row must not be read as valid,
    // even if the position is below kMemTableRows.
    for (int i = 0; i <= position; ++i)
        if (!g_OperandTable[i].OmName)
            return nullptr;
    return &g_OperandTable[position];
}

const tagMEMORY_TABLE* GetConstantRow(char name)
{
    for (const tagMEMORY_TABLE& row : g_ConstantRows)
        if (row.OmName[0] == name)
            return &row;
    return nullptr;
}

// Finds the first row whose address span holds the given word address, or returns -1. The span
// depends on the row's kind, since a point may take one bit, one word or several.
int SearchMemoryTable(WORD address)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!g_OperandTable)
        return -1;
    const long long x = address;
    for (int i = 0; i < kMemTableRows && g_OperandTable[i].OmName; ++i) {
        const tagMEMORY_TABLE& row = g_OperandTable[i];
        const long long a = row.Address;
        const long long n = row.Count;
        bool inside = false;
        switch (row.Kind) {
        case MemKindCounter:
            if (std::strcmp(row.OmName, "LC") == 0) {
                // Two bit areas of n / 16 words come first, then four words for each counter. With
                // 64 counters that is 8 + 256 = 264 words.
                inside = a <= x && x < a + (n / 16) * 2 + n * 4;
                break;
            }
            [[fallthrough]];
        case MemKindTimer: inside = a <= x && x < a + (n / 16) * 2 + n * 2; break;
        // Sixteen points share a word and a partly used last word still counts: 20 points take 2
        // words.
        case MemKindBit: inside = a <= x && x < a + n / 16 + (n % 16 ? 1 : 0); break;
        case MemKindIndex:
            if (std::strcmp(row.OmName, "LZ") == 0) {
                inside = a <= x && x <= a + n * 2 - 2;
                break;
            }
            [[fallthrough]];
        case MemKindWord:
        case MemKindInterrupt: inside = a <= x && x <= a + n - 1; break;
        case MemKindDoubleWord:
        case 3: inside = a <= x && x < a + n * 2; break;
        default: break;
        }
        if (inside)
            return i;
    }
    return -1;
}

// Gives 0 for null, empty or unreadable text as well as for a real zero. Reading stops at the
// first character that is not a hex digit, so 1G gives 1.
int htoi(const char* text)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    unsigned value = 0;
    if (!text || !*text || std::sscanf(text, "%X", &value) != 1)
        return 0;
    return static_cast<int>(value);
}

// Returns 0 for a value that may be used, -1 for null, infinity or NaN, -2 for a subnormal number
// and -3 for negative zero. It tests the raw bits, since an ordinary comparison treats negative
// zero as equal to zero.
int chkFloatVal(const float* value)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!value)
        return -1;
    DWORD bits = 0;
    std::memcpy(&bits, value, sizeof bits);
    DWORD exponent = (bits >> 23) & 0xFF;
    DWORD mantissa = bits & 0x7FFFFF;
    if (exponent == 0xFF)
        return -1;
    if (exponent == 0 && mantissa != 0)
        return -2;
    if (bits == 0x80000000u)
        return -3;
    return 0;
}

// Returns 0 when the operand is valid and a negative code otherwise. Fields are filled along the
// way, so after a failure info may hold a partial result and should not be used.
KRPLUGIN_API int AnalyseOperand(CString operand, tagOPERAND_INFO* info)
{
    // Called for every cell of every ladder repaint.
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!info || operand.IsEmpty())
        return -1;
    MakeUpperExceptStrParam(&operand);
    const std::string& s = operand.Std();
    // These stand for a single point with no bit number. They are set first because later steps
    // change them only when the text has a digit group or a bit suffix.
    info->Bits = 1;
    info->BitNo = -1;

    const tagMEMORY_TABLE* row = nullptr;
    size_t numberStart = 0;
    switch (s[0]) {
    case 'K': {
        // K followed by a decimal number, possibly indexed by LZ, is a
        // constant; K followed by a digit and a device is a digit group.
        size_t j = 1;
        if (j < s.size() && s[j] == '-')
            ++j;
        while (j < s.size() && kr::plugin::IsDecChar(s[j]))
            ++j;
        // K100 and K10LZ2 end up here as constants, while K4M0 stops at the M and goes on as a
        // digit group. The LZ test has to come first, or K4LZ0 would be taken for a group of LZ.
        if (j == s.size() || s.compare(j, 2, "LZ") == 0) {
            row = GetConstantRow('K');
            numberStart = 1;
            break;
        }
        if (s.size() < 2 || !kr::plugin::IsDecChar(s[1]))
            return -1;
        int digits = s[1] - '0';
        if (digits < 1 || digits > 8)
            return -1;
        // Each digit covers four bits, so K4 gives 16 and K8 gives 32.
        info->Bits = 4 * digits;
        // Only the first nine rows of the table may form digit groups, so this test depends on the
        // order of the host's rows.
        int index = LookupDevice(s, 2, &row);
        if (index < 0 || index >= 9)
            return -1;
        numberStart = 2 + std::strlen(row->OmName);
        break;
    }
    case 'H':
        row = GetConstantRow('H');
        numberStart = 1;
        break;
    case 'E':
        row = GetConstantRow('E');
        numberStart = 1;
        break;
    case '"': {
        if (s.back() != '"')
            return -1;
        // The size test matters for a lone quote, where size() - 2 would wrap around.
        std::string content = s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
        // A quote inside the text could not be written back as one operand.
        if (content.size() > kMaxStringLength || content.find('"') != std::string::npos)
            return -1;
        row = GetConstantRow('"');
        info->Device = row->OmName;
        info->TableItem = row;
        info->Index = -1;
        info->IsDouble = 0;
        info->StringText = CString(content);
        return 0;
    }
    default: {
        if (LookupDevice(s, 0, &row) < 0)
            return -1;
        numberStart = std::strlen(row->OmName);
        break;
    }
    }

    const bool constant = row->Kind == MemKindConstant;
    info->Device = row->OmName;
    info->TableItem = row;
    if (!constant) {
        info->MaxNumber = static_cast<DWORD>(row->High);
        info->BaseAddress = static_cast<DWORD>(row->Address);
    }
    const std::string rest = s.substr(numberStart);
    if (rest.empty())
        return -1;
    info->Index = -1;
    // Must come before ParseNumber, which can only raise the flag. A group of five or more digits
    // exceeds 16 bits and so counts as double.
    info->IsDouble = (kr::plugin::IsOneOf(info->Device, {"LZ", "LCV", "LC"}) || info->Bits > 16) ? 1 : 0;

    // The number.
    size_t length = 0;
    switch (row->Radix) {
    case RadixHex:
        while (length < rest.size() && kr::plugin::IsHexChar(rest[length]))
            ++length;
        break;
    case RadixOctal:
        while (length < rest.size() && kr::plugin::IsOctChar(rest[length]))
            ++length;
        break;
    case RadixDecimal: {
        size_t digitsFrom = 0;
        if (constant && (rest[0] == '+' || rest[0] == '-'))
            digitsFrom = 1;
        length = digitsFrom;
        while (length < rest.size() && kr::plugin::IsDecChar(rest[length]))
            ++length;
        if (length == digitsFrom)
            return -1;
        break;
    }
    case RadixFloat: {
        int n = ScanFloat(rest, constant);
        if (n < 0)
            return -1;
        length = static_cast<size_t>(n);
        break;
    }
    default: return -1;
    }
    if (length == 0)
        return -1;
    // The scan took the longest run of valid digits, so in a hex device letters up to F belong to
    // the number: 1FZ2 splits into 1F and Z2.
    const std::string number = rest.substr(0, length);
    const std::string suffix = rest.substr(length);

    // An index register or a bit number.
    if (!suffix.empty()) {
        long long n = 0;
        if (suffix.compare(0, 2, "LZ") == 0) {
            if (suffix.size() < 3 || !ReadIndexDigits(suffix, 2, n))
                return -1;
            if (row->Kind == MemKindIndex || row->Kind == MemKindNesting ||
                kr::plugin::IsOneOf(info->Device, {"Z", "LZ"}))
                return -1;
            long long zCount = GetOmNum("Z");
            // Index registers share one numbering: the Z registers come first, then each LZ takes
            // two places. With 20 Z and 2 LZ registers, LZ1 becomes 22 and passes the limit of 23,
            // while LZ2 would be 24 and is refused.
            long long index = zCount + 2 * n;
            if (index > zCount + 2LL * GetOmNum("LZ") - 1)
                return -1;
            info->Index = static_cast<int>(index);
        } else if (suffix[0] == 'Z') {
            if (suffix.size() < 2 || !ReadIndexDigits(suffix, 1, n))
                return -1;
            // Stricter than the LZ case: constants and S may be indexed by LZ but not by Z.
            if (row->Kind == MemKindIndex || row->Kind == MemKindNesting || constant ||
                kr::plugin::IsOneOf(info->Device, {"S", "Z", "LZ"}))
                return -1;
            if (n > GetOmNum("Z") - 1LL)
                return -1;
            info->Index = static_cast<int>(n);
        } else if (suffix[0] == '.') {
            if (suffix.size() != 2 || !kr::plugin::IsHexChar(suffix[1]))
                return -1;
            // A bit number is allowed only on a plain word device, not on a digit group or on the
            // timer and counter rows named here.
            if (info->Bits != 1 || row->Kind != MemKindWord ||
                kr::plugin::IsOneOf(info->Device, {"TV", "TP", "CV", "CP", "STV", "STP", "LCV", "LCP"}))
                return -1;
            info->BitNo = HexDigitValue(suffix[1]);
        } else {
            return -1;
        }
    }

    int result = ParseNumber(number, info, row);
    if (result != 0)
        return result;

    // Range of the numbers the operand covers. Pointers, nesting levels and
    // interrupt pointers are checked where they are used.
    if (row->Kind != MemKindConstant && row->Kind != MemKindPointer && row->Kind != MemKindNesting &&
        row->Kind != MemKindInterrupt) {
        if (row->Count == 0)
            return -3;
        // The last point the operand touches: K4M8 covers 8 to 23.
        DWORD last = static_cast<DWORD>(info->Number) + static_cast<DWORD>(info->Bits) - 1;
        if (static_cast<DWORD>(row->Count) <= last)
            return -2;
        // A number stored as negative can wrap in the sum above, as -1 with 16 bits gives 14.
        // Comparing the signed number with Low catches that when Low is not negative.
        if (info->Number < row->Low || info->MaxNumber < last)
            return -2;
    }
    return 0;
}
