/*
 * Turns parsed operands into their canonical text, steps operand numbers up and down, and rounds
 * floating-point texts for display. The stepping functions share one path: the text is
 * upper-cased, AnalyseOperand fills a tagOPERAND_INFO, the number is moved if the caller's rule
 * agrees, and GetOperandString writes the text back. MakeOperandString fills the same structure by
 * hand and ends in the same formatter. Float rounding works on the decimal digits as text and does
 * not go through a binary float, so no conversion error creeps in.
 */
#include <limits>
#include <string>

#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "Logger.h"

namespace {

// Significant digits kept in a floating-point text.
constexpr size_t kFloatDigits = 7;

// An empty string passes, so a caller that needs at least one digit has to check the length
// itself, as the exponent test does.
bool AllDigits(const std::string& s)
{
    for (char c : s)
        if (!kr::plugin::IsDecChar(c))
            return false;
    return true;
}

// The decimal value of a short run of digits (callers keep it below 20).
unsigned long long DigitsValue(const std::string& s)
{
    unsigned long long v = 0;
    for (char c : s)
        v = v * 10 + static_cast<unsigned>(c - '0');
    return v;
}

// Meant for text with a decimal point; without one, "100" would shrink to "1". It may leave a bare
// point at the end, as in "12.", which GetOperandFloatRoundingString completes with a zero.
void RemoveTrailingZeros(std::string& s)
{
    while (!s.empty() && s.back() == '0')
        s.pop_back();
}

// Rounds the unsigned decimal text (digits with at most one point, no
// leading zeros) to seven significant digits, half up on the eighth.
std::string RoundMantissa(std::string s)
{
    const size_t length = s.size();
    const size_t point = s.find('.');
    if (point == std::string::npos) {
        // Dropped digits become zeros to keep the magnitude: "12345678" has '8' as its eighth
        // digit, so 1234567 becomes 1234568 and the result is "12345680".
        if (length > kFloatDigits) {
            char d = s[kFloatDigits];
            std::string head = s.substr(0, kFloatDigits);
            if (d >= '5')
                head = std::to_string(DigitsValue(head) + 1);
            s = head + std::string(length - kFloatDigits, '0');
        }
        return s;
    }
    const size_t intDigits = point;
    const std::string intPart = s.substr(0, point);
    // At most seven digits beside the point, so there is nothing to round.
    if (length - 1 < kFloatDigits + 1) {
        RemoveTrailingZeros(s);
    } else if (intDigits < kFloatDigits && intPart != "0") {
        // The point takes one place, so the eighth digit sits at index 8. In "3.14159265" that is
        // '6', and "3.141592" becomes "3.141593".
        char d = s[kFloatDigits + 1];
        s = s.substr(0, kFloatDigits + 1);
        if (d >= '5') {
            std::string fraction = s.substr(point + 1);
            // The fraction is rounded as an integer, which loses its leading zeros; they are
            // padded back, so "1.0000016" gives "1.000002". One digit more than before means a
            // carry into the integer part: "9.9999996" gives "10".
            std::string next = std::to_string(DigitsValue(fraction) + 1);
            if (next.size() > fraction.size())
                s = std::to_string(DigitsValue(intPart) + 1);
            else
                s = intPart + "." + std::string(fraction.size() - next.size(), '0') + next;
        }
        // After a carry there is no point left, and stripping zeros would turn "10" into "1".
        if (s.find('.') != std::string::npos)
            RemoveTrailingZeros(s);
    } else if (intDigits < kFloatDigits) {
        // "0." and z zeros, then the significant digits.
        size_t zeros = 0;
        // Leading zeros are not significant, so they are counted apart: "0.00012345678" has three,
        // and its digits round to "0.0001234568".
        while (point + 1 + zeros < length && s[point + 1 + zeros] == '0')
            ++zeros;
        std::string digits = s.substr(point + 1 + zeros);
        if (digits.size() > kFloatDigits) {
            char d = digits[kFloatDigits];
            std::string head = digits.substr(0, kFloatDigits);
            if (d < '5') {
                s = "0." + std::string(zeros, '0') + head;
            } else {
                // An eighth digit in the sum means the carry moved one place left and uses up one
                // zero: "0.0099999996" becomes "0.01".
                std::string next = std::to_string(DigitsValue(head) + 1);
                if (next.size() == kFloatDigits)
                    s = "0." + std::string(zeros, '0') + next;
                else if (zeros > 0)
                    s = "0." + std::string(zeros - 1, '0') + "1";
                else
                    s = "1";
            }
        }
        if (s.find('.') != std::string::npos)
            RemoveTrailingZeros(s);
    } else {
        // Seven or more integer digits: the deciding digit may lie on either side of the point, so
        // it is looked up with the point removed. "1234567.8" gives "1234568".
        std::string digits = intPart + s.substr(point + 1);
        char d = digits[kFloatDigits];
        std::string head = s.substr(0, kFloatDigits);
        if (d >= '5')
            head = std::to_string(DigitsValue(head) + 1);
        s = head + std::string(intDigits - kFloatDigits, '0');
    }
    return s;
}

// Constants may go below zero when stepped, while device numbers stop at zero.
bool IsConstantRow(const tagOPERAND_INFO& info) { return info.TableItem && info.TableItem->Kind == MemKindConstant; }

// Parses the operand, moves its number by `delta` when `allowed` agrees, and
// writes the canonical text back. A text that is no operand stays upper-cased.
template <typename Allowed> void StepOperand(CString* operand, long long delta, Allowed allowed)
{
    if (!operand)
        return;
    MakeUpperExceptStrParam(operand);
    tagOPERAND_INFO info;
    if (AnalyseOperand(*operand, &info) != 0)
        return;
    // The sum is made in 64 bits so that the range test below sees the true value.
    long long next = static_cast<long long>(info.Number) + delta;
    // A step past the 32-bit range would wrap to the other end.
    if (next >= std::numeric_limits<int>::min() && next <= std::numeric_limits<int>::max() && allowed(info, next))
        info.Number = static_cast<int>(next);
    // Reached for a refused step too: the number stays, but the text is still rewritten in
    // canonical form.
    GetOperandString(operand, &info);
}

} // namespace

KRPLUGIN_API void GetOperandString(CString* out, tagOPERAND_INFO* info)
{
    // Called for every cell of every ladder repaint.
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!out)
        return;
    if (!info || !info->TableItem) {
        out->Empty();
        return;
    }
    const tagMEMORY_TABLE* row = info->TableItem;
    const char* device = info->Device.GetString();
    CString text;
    switch (row->Radix) {
    case RadixHex: text.Format("%s%X", device, static_cast<unsigned>(info->Number)); break;
    case RadixOctal: text.Format("%s%o", device, static_cast<unsigned>(info->Number)); break;
    case RadixFloat: text.Format("%s%s", device, info->FloatText.GetString()); break;
    case RadixString: text.Format("\"%s\"", info->StringText.GetString()); break;
    default: text.Format("%s%d", device, info->Number); break;
    }
    // Index -1 means no index register. Numbers from zCount up are LZ registers, each taking two
    // places: with a zCount of 20, index 24 is written LZ2.
    if (info->Index != -1) {
        int zCount = GetOmNum("Z");
        if (info->Index < zCount)
            text.AppendFormat("Z%d", info->Index);
        else
            text.AppendFormat("LZ%u", static_cast<unsigned>(info->Index - zCount) / 2);
    }
    // The bit number is one hexadecimal digit for 0 to 15, so bit 10 is written ".A".
    if (info->BitNo != -1 && row->Kind == MemKindWord)
        text.AppendFormat(".%X", static_cast<unsigned>(info->BitNo));
    // A bit group is written in units of four bits: 16 bits put "K4" in front of the device.
    if (row->Kind == MemKindBit && info->Bits > 1) {
        CString group;
        group.Format("K%d", info->Bits / 4);
        text = group + text;
    }
    *out = text;
}

KRPLUGIN_API int MakeOperandString(CString* out, CString device, LONG number)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!out)
        return -1;
    tagOPERAND_INFO info;
    info.Device = device;
    info.Number = number;
    // These values switch off the index suffix, the group prefix and the bit suffix in
    // GetOperandString.
    info.Index = -1;
    info.Bits = 1;
    info.BitNo = -1;
    info.IsDouble = 0;
    if (device.IsEmpty()) {
        info.TableItem = GetConstantRow('K');
        info.IsDouble = static_cast<DWORD>(number) >= 65536 ? 1 : 0;
    } else if (device[0] == 'H') {
        // Every name that begins with H reads as a hexadecimal constant.
        info.TableItem = GetConstantRow('H');
        info.IsDouble = (number < -32768 || number > 32767) ? 1 : 0;
    } else {
        info.TableItem = GetTableItem(device);
        // An unknown device clears the output, so the caller is not left with an older text beside
        // the -1.
        if (!info.TableItem) {
            out->Empty();
            return -1;
        }
    }
    GetOperandString(out, &info);
    return 0;
}

KRPLUGIN_API void IncreaseOperand(CString* operand)
{
    KR_TRACE(kr::plugin::kInstructionTag);
    StepOperand(operand, 1, [](const tagOPERAND_INFO&, long long) { return true; });
}

KRPLUGIN_API void DecreaseOperand(CString* operand)
{
    KR_TRACE(kr::plugin::kInstructionTag);
    // The rule looks at the number before the step, so a device at 0 stays at 0.
    StepOperand(operand, -1,
                [](const tagOPERAND_INFO& info, long long) { return IsConstantRow(info) || info.Number > 0; });
}

KRPLUGIN_API void AddOperNum(CString* operand, int delta)
{
    KR_TRACE(kr::plugin::kInstructionTag);
    // Here the rule looks at the result, since delta can be of any size: 3 moved by -5 is refused,
    // not cut to 0.
    StepOperand(operand, delta,
                [](const tagOPERAND_INFO& info, long long next) { return IsConstantRow(info) || next >= 0; });
}

KRPLUGIN_API void GetOperandFloatRoundingString(CString* text)
{
    // Called for every cell of every ladder repaint.
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!text)
        return;
    // Work goes on in a copy, so the early returns below leave the caller's text untouched.
    std::string s = text->Std();
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.erase(0, 1);
    } else if (!s.empty() && s[0] == '+') {
        s.erase(0, 1);
    }
    std::string exponent;
    size_t e = s.find('E');
    if (e == std::string::npos || e == 0)
        e = s.find('e');
    if (e != std::string::npos && e > 0) {
        exponent = s.substr(e);
        s.erase(e);
        // An exponent needs at least one digit after its letter and optional sign; "1.5E+" is left
        // as it came.
        size_t digitsFrom = exponent.size() > 1 && (exponent[1] == '+' || exponent[1] == '-') ? 2 : 1;
        if (digitsFrom >= exponent.size() || !AllDigits(exponent.substr(digitsFrom)))
            return;
    }
    // Only digits with at most one point can be rounded; anything else is
    // left as it came.
    size_t point = s.find('.');
    if (!AllDigits(point == std::string::npos ? s : s.substr(0, point) + s.substr(point + 1)))
        return;

    // Leading zeros would count as significant digits in RoundMantissa: "007.50" goes on as
    // "7.50", and ".5" gets its zero back below.
    size_t firstNonZero = s.find_first_not_of('0');
    s = firstNonZero == std::string::npos ? std::string() : s.substr(firstNonZero);
    if (s.empty())
        s = "0.0";
    else if (s[0] == '.')
        s = "0" + s;
    s = RoundMantissa(s);
    if (!s.empty() && s.back() == '.')
        s += '0';
    // The point goes before an exponent, so the text still reads as a number.
    if (s.find('.') == std::string::npos)
        s += ".0";
    s += exponent;
    // A plain zero loses its minus sign: "-0.00" comes out as "0.0".
    if (negative && s != "0.0")
        s = "-" + s;
    *text = CString(s);
}

KRPLUGIN_API void GetTimerInfo(float* resolution, CString* unit, LadderSymbol symbol)
{
    // Called for every cell of every ladder repaint.
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (unit)
        *unit = "ms";
    if (resolution)
        *resolution = symbol == SymbolOutHS ? 1.0f : (symbol == SymbolOutH ? 10.0f : 100.0f);
}

// Timer and counter sub-device areas: rows 20 to 35 of the device table.
KRPLUGIN_API BOOL IsSpecifiedTcArea(CString operand)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    tagOPERAND_INFO info;
    if (AnalyseOperand(operand, &info) != 0)
        return 0;
    for (int i = 20; i <= 35; ++i) {
        // Just the device name is compared; the operand's number plays no part.
        const tagMEMORY_TABLE* row = GetTableRowAt(i);
        if (row && info.Device == row->OmName)
            return 1;
    }
    return 0;
}

KRPLUGIN_API BOOL IsTimerIndirectOM(CString operand)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    tagOPERAND_INFO info;
    return AnalyseOperand(operand, &info) == 0 && info.Device == "D" ? 1 : 0;
}
