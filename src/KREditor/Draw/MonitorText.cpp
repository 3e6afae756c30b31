// The text of a monitored value: ON/OFF for bits, 16- or 32-bit numbers in
// the view's radix, floating-point numbers rounded by the plug-in.
#include <cmath>
#include <cstring>

#include "DrawInternal.h"
#include "Interface/DownloadInfo.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"

namespace {

// Digits run from the highest bit down with leading zeros kept, so 5 in 4 bits gives 0101. Callers
// pass 16 or 32 bits, which keeps the shift below the width of a DWORD.
CString Binary(DWORD value, int bits)
{
    CString text;
    for (int i = bits - 1; i >= 0; --i)
        text += (value >> i) & 1 ? '1' : '0';
    return text;
}

// Only decimal is signed: 0xFFFFFFFF reads -1 in radix 10 but HFFFFFFFF in radix 16. A radix other
// than 16, 10, 8 or 2 yields an empty text.
CString Number32(DWORD value, int radix)
{
    CString text;
    switch (radix) {
    case 16: text.Format("H%08X", value); break;
    case 10: text.Format("%ld", static_cast<long>(static_cast<int32_t>(value))); break;
    case 8: text.Format("o%lo", static_cast<unsigned long>(value)); break;
    case 2: text = Binary(value, 32); break;
    default: break;
    }
    return text;
}

CString Number16(DWORD value, int radix)
{
    // The upper half is dropped first, so 0x0001FFFF is shown as 0xFFFF: -1 in decimal, HFFFF in
    // hexadecimal.
    const WORD word = static_cast<WORD>(value);
    const int signedWord = static_cast<int16_t>(word);
    CString text;
    switch (radix) {
    case 16: text.Format("H%04X", static_cast<unsigned>(word)); break;
    case 10: text.Format("%d", signedWord); break;
    // A negative word shows the octal form of its 32-bit extension.
    case 8: text.Format("o%o", static_cast<unsigned>(signedWord)); break;
    case 2: text = Binary(word, 16); break;
    default: break;
    }
    return text;
}

CString OnOff(bool on) { return on ? "ON" : "OFF"; }

} // namespace

CString CTCoupler::GetMonitorValueString(CView* view, CContact* element)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    if (!view || !element)
        return CString();
    tagOPERAND_INFO info;
    // The operand has to resolve before info is read; the switch below depends on its fields.
    if (GetMonitorDevice(element->GetOperand(), &info).IsEmpty())
        return CString();
    const DWORD value = element->GetMonitorValue();
    const int radix = AsKRMXView(view)->m_MonitorRadix;

    // Tested before the device kind, so a floating-point value ignores both the kind and the
    // radix.
    if (element->GetFvalflag() == 1) {
        float f;
        // Copies the bit pattern, so 0x3F800000 becomes 1.0; a cast would convert the integer
        // instead.
        std::memcpy(&f, &value, sizeof f);
        CString text;
        text.Format("%g", f);
        // %g serves only to choose the notation: 1234567 gives 1.23457e+06 and takes the exponent
        // branch, 0.5 the plain one.
        if (text.FindOneOf("eE") < 0) {
            text.Format("%f", f);
            text = GetOperandFloatRoundingString(text);
        } else {
            text.Format("%e", f);
            int at = text.Find('e');
            if (at < 0)
                at = text.Find('E');
            // Only the mantissa is rounded; 1.234567e+06 is split before the e and its exponent
            // put back unchanged.
            text = GetOperandFloatRoundingString(text.Left(at)) + text.Mid(at);
        }
        // A value too small for the rounding must not read as zero.
        if ((text == "0.0" || text == "0") && value != 0)
            return "-";
        return text;
    }

    switch (info.TableItem->Kind) {
    case MemKindBit:
        if (info.Bits == 1)
            return OnOff(value != 0);
        return info.IsDouble ? Number32(value, radix) : Number16(value, radix);
    case MemKindWord:
    case MemKindTimer:
    case MemKindCounter:
    case MemKindIndex:
        // A bit number of zero or more picks one bit of the word, shown as ON or OFF whatever the
        // radix.
        if (info.BitNo >= 0)
            return OnOff(BitSet(value, info.BitNo));
        if (info.Device == "LZ" || info.Device == "LC" || info.IsDouble || element->GetDflag())
            return Number32(value, radix);
        return Number16(value, radix);
    case MemKindDoubleWord: return Number32(value, radix);
    case 3: {
        // The low word is an unsigned mantissa, the high word a signed power of ten: 0xFFFE007B is
        // 123 times 10 to the -2, shown as 1.230000.
        const float mantissa = static_cast<float>(value & 0xFFFF);
        const int exponent = static_cast<int16_t>(value >> 16);
        CString text;
        text.Format("%f", static_cast<double>(mantissa * std::pow(10.0f, static_cast<float>(exponent))));
        return text;
    }
    default: return CString();
    }
}

CString CTCoupler::GetMonitorValueString(CView* view, int index)
{
    using namespace kr::draw;

    KR_TRACE_DETAIL(kDrawTag);
    // An index outside the list gives an empty text; a null entry is caught by the overload called
    // below.
    if (index < 0 || index >= m_Online.m_MonitorEntries.GetSize())
        return CString();
    return GetMonitorValueString(view, m_Online.m_MonitorEntries[index]);
}
