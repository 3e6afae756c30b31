/*
 * Converts operands between their text and the words of the object code. ObjectToOperand reads
 * words: for device kinds a decoder fills a tagOPERAND_INFO that GetOperandString turns into text,
 * and the other kinds are formatted directly. In the other direction, ConvertOperand packs an
 * operand that has already been analysed, while GetOperandAddress takes text and runs
 * AnalyseOperand itself. Devices are found in the shared operand table, so it must be installed
 * first. The bit layouts differ between kinds and modes, and each packing has to agree with
 * whatever reads it.
 */
#include <charconv>
#include <cmath>
#include <cstring>

#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "Logger.h"

namespace {

// Instruction codes whose device operands address single bits.
bool IsBitAccessCode(WORD code)
{
    return code == 21 || code == 22 || code == 43 || code == 44 || code == 45 || (code >= 128 && code <= 133);
}

// An operand index outside the array gives AttrNone, so the decoders can pass on the caller's
// index unchecked.
WORD AttrOf(const tagINSTRUCTION_TABLE* row, int operandIndex)
{
    return operandIndex >= 0 && operandIndex < kMaxOperands ? row->OperandAttr[operandIndex]
                                                            : static_cast<WORD>(AttrNone);
}

// Returns -1 for an empty mask. A mask of 0x0028 gives 3.
int LowestSetBit(WORD mask)
{
    for (int b = 0; b < 16; ++b)
        if (mask & (1u << b))
            return b;
    return -1;
}

// The operand name a row reads back as: the timer and counter sub-device
// rows give their base device.
CString DeviceNameOf(int rowIndex)
{
    const tagMEMORY_TABLE* row = GetTableRowAt(rowIndex);
    if (!row)
        return CString();
    // The tests rely on the table order LZ, TP, STP, CP, LCP and must stay ascending, because each
    // one catches all rows up to its name that the earlier tests left over.
    if (rowIndex <= GetOmNo("LZ"))
        return row->OmName;
    if (rowIndex <= GetOmNo("TP"))
        return "T";
    if (rowIndex <= GetOmNo("STP"))
        return "ST";
    if (rowIndex <= GetOmNo("CP"))
        return "C";
    if (rowIndex <= GetOmNo("LCP"))
        return "LC";
    return row->OmName;
}

const tagMEMORY_TABLE* FirstRowOfKind(int kind)
{
    // The loop needs no bound of its own: GetTableRowAt returns null past the last row.
    for (int i = 0;; ++i) {
        const tagMEMORY_TABLE* row = GetTableRowAt(i);
        if (!row)
            return nullptr;
        if (row->Kind == kind)
            return row;
    }
}

// The text of a single-precision value as the object code carries it.
bool FloatText(DWORD bits, CString& out)
{
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    // Infinity and NaN have no operand text.
    if (!std::isfinite(f))
        return false;
    // Large enough for the longest result: a float has at most 39 digits before the point, and a
    // sign, the point and 11 decimals are added.
    char buffer[128];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(f), std::chars_format::fixed, 11);
    if (ec != std::errc())
        return false;
    CString text(buffer, static_cast<int>(end - buffer));
    GetOperandFloatRoundingString(&text);
    out = "E" + text;
    return true;
}

// Bytes of a string operand: the values carry the text, low byte first, up
// to a zero. The editor hands them over without the word count that leads
// the operand in the object code.
CString StringText(const CWordArray& values)
{
    CString text;
    for (int i = 0; i < values.GetSize(); ++i) {
        WORD w = values[i];
        char lo = static_cast<char>(w & 0xFF);
        char hi = static_cast<char>(w >> 8);
        // Either byte can end the text, so an odd length works: 0x4241 followed by 0x0043 gives
        // ABC.
        if (!lo)
            break;
        text += lo;
        if (!hi)
            break;
        text += hi;
    }
    CString out;
    out.Format("\"%s\"", text.GetString());
    return out;
}

// Kinds 1, 2 and 3: a device addressed by its word address.
bool DecodeDevice(tagOPERAND_INFO& info, WORD kind, DWORD v, const tagINSTRUCTION_TABLE* row, int operandIndex)
{
    const WORD code = static_cast<WORD>(row->InsCode);
    const WORD attr = AttrOf(row, operandIndex);
    info.Bits = 1;
    info.IsDouble = 0;
    info.BitNo = -1;
    info.Index = -1;

    if (kind == 1) {
        // Kind 1 comes in two layouts. The packed one has the bit number in bits 24-27, an index
        // register in bits 20-23 and bit 30 as the index flag. The other has a mask with the
        // addressed bit set in its upper word and cannot be indexed.
        const bool packed = attr == AttrWord ||
            (attr == AttrAnyDevice &&
             (std::strcmp(row->MnemonicText, "ADPRW") == 0 || std::strcmp(row->MnemonicText, "ZRST") == 0));
        int rowIndex = SearchMemoryTable(static_cast<WORD>(v & 0xFFFF));
        const tagMEMORY_TABLE* mem = GetTableRowAt(rowIndex);
        if (!mem)
            return false;
        info.Device = DeviceNameOf(rowIndex);
        info.TableItem = mem;
        long long offset;
        if (packed) {
            offset = static_cast<long long>(v & 0xFFFFF) - mem->Address;
            if (offset < 0)
                return false;
            info.Number = static_cast<int>(offset * 16 + ((v >> 24) & 0xF));
            info.Index = (v & 0x40000000u) ? static_cast<int>((v >> 20) & 0xF) : -1;
        } else {
            // Reverses mode 1 of ConvertOperand: point 37 was stored as word offset 2 with mask
            // 0x0020, which gives bit 5 and 2 * 16 + 5 = 37. An empty mask names no point and is
            // refused.
            int bit = LowestSetBit(static_cast<WORD>(v >> 16));
            offset = static_cast<long long>(v & 0xFFFF) - mem->Address;
            if (bit < 0 || offset < 0)
                return false;
            info.Number = static_cast<int>(offset * 16 + bit);
        }
        return true;
    }

    // A nesting level of MC and MCR.
    if ((code == 46 || code == 47) && operandIndex == 0) {
        // The value is the level itself and not an address, so the row is found by its kind
        // instead of by an address search.
        const tagMEMORY_TABLE* mem = FirstRowOfKind(MemKindNesting);
        if (!mem)
            return false;
        info.Device = "N";
        info.Number = static_cast<int>(v & 0xFFFF);
        info.TableItem = mem;
        return true;
    }

    // The address takes bits 0-19 and the index register bits 20-23. Bit 30 says whether the index
    // counts, and bit 31 marks a double-word operand.
    const DWORD address = v & 0xFFFFF;
    int rowIndex = SearchMemoryTable(static_cast<WORD>(address & 0xFFFF));
    const tagMEMORY_TABLE* mem = GetTableRowAt(rowIndex);
    if (!mem)
        return false;
    info.Device = DeviceNameOf(rowIndex);
    info.TableItem = mem;
    const long long offset = static_cast<long long>(address) - mem->Address;
    if (offset < 0)
        return false;
    const bool indexed = (v & 0x40000000u) != 0;
    // This decides how bits 24-27 are read below: as a bit number for bit access, otherwise as the
    // count of digits in a group.
    const bool bitAccess = IsBitAccessCode(code) || attr == AttrBit;
    const DWORD nibble24 = (v >> 24) & 0xF;
    long long number = 0;
    switch (mem->Kind) {
    case MemKindBit:
        // An indexed single bit is written as a word operand of its packed
        // bit form (bits 24-27 the bit number); an indexed digit group is
        // always written with the digit-group kind, so this is never one.
        if (indexed && kind == 2) {
            number = offset * 16 + nibble24;
            break;
        }
        // For a group, bits 28-29 give the starting digit within the word. Offset 1, starting
        // digit 2 and count 4 make number 24 with 16 bits.
        number = offset * 16 + (bitAccess ? nibble24 : ((v >> 28) & 0x3) * 4);
        info.Bits = (!bitAccess && nibble24 != 0) ? static_cast<int>(nibble24 * 4) : 1;
        // A digit count above 8 would cover more than 32 bits.
        if (info.Bits > 32)
            return false;
        break;
    case MemKindTimer:
    case MemKindCounter:
        // A contact (bit access) names its timer or counter by the word and
        // bit of its contact, as the object code packs an indexed contact;
        // the other instructions address the current value, past the two
        // bit areas.
        if (bitAccess) {
            number = offset * 16 + nibble24;
            break;
        }
        // With 512 timers the two bit areas take 64 words, so offset 69 is the value of timer 5.
        // LC values take two words each, hence the halving.
        number = offset - (mem->Count / 16) * 2;
        if (info.Device == "LC")
            number /= 2;
        break;
    case MemKindWord:
    // LZ registers are two words wide, so the word offset is halved.
    case MemKindIndex: number = info.Device == "LZ" ? offset / 2 : offset; break;
    case MemKindDoubleWord:
    case 3: number = offset / 2; break;
    case MemKindInterrupt: number = offset; break;
    default: return false;
    }
    // Reached when a timer address lies inside the bit areas: with 512 timers, offset 10 gives
    // -54, which names no value.
    if (number < 0)
        return false;
    info.Number = static_cast<int>(number);
    info.Index = indexed ? static_cast<int>((v >> 20) & 0xF) : -1;
    info.IsDouble = (v & 0x80000000u) ? 1 : 0;
    return true;
}

// Kind 10: a bit of a word device, or a digit group of a bit device.
bool DecodeWordBit(tagOPERAND_INFO& info, DWORD v, const tagINSTRUCTION_TABLE* row, int operandIndex)
{
    const WORD attr = AttrOf(row, operandIndex);
    const WORD address = static_cast<WORD>(v & 0xFFFF);
    int rowIndex = SearchMemoryTable(address);
    const tagMEMORY_TABLE* mem = GetTableRowAt(rowIndex);
    if (!mem)
        return false;
    info.Device = mem->OmName;
    info.TableItem = mem;
    // Cannot be negative, because the search matched this same 16-bit address against the row's
    // start.
    const long long offset = static_cast<long long>(address) - mem->Address;
    // In this kind the index register sits in bits 16-19 with bit 31 as its flag, because the
    // digit count takes bits 20-23.
    const DWORD digits = (v >> 20) & 0xF;
    const DWORD startBit = (v >> 24) & 0xF;
    const bool bitDevice = mem->Kind == MemKindBit;
    const bool adprw = std::strcmp(row->MnemonicText, "ADPRW") == 0;
    // A group is accepted only where the instruction takes a word here, or for ADPRW where it
    // takes any device.
    if (digits != 0 && bitDevice && (attr == AttrWord || (adprw && attr == AttrAnyDevice))) {
        if (digits > 8)
            return false;
        info.Number = static_cast<int>(offset * 16 + startBit);
        info.Bits = static_cast<int>(digits * 4);
        info.Index = (v & 0x80000000u) ? static_cast<int>((v >> 16) & 0xF) : -1;
        info.IsDouble = info.Bits > 16 ? 1 : 0;
        info.BitNo = -1;
        return true;
    }
    // No digit count on a word device means one bit of that word: the number is the word and the
    // start bit is the bit number.
    if (digits == 0 && mem->Kind == MemKindWord) {
        info.Number = static_cast<int>(offset);
        info.BitNo = static_cast<int>(startBit);
        info.Index = -1;
        info.Bits = 1;
        info.IsDouble = 0;
        return true;
    }
    return false;
}

} // namespace

// An empty result is the only sign of failure: an unknown instruction code, too few words or an
// operand that cannot be decoded. The first word of values is the low half.
KRPLUGIN_API void ObjectToOperand(CString* out, WORD kind, CWordArray* values, WORD code, int operandIndex)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!out)
        return;
    out->Empty();
    const tagINSTRUCTION_TABLE* row = SearchInstructionTable(code);
    if (!row || !values)
        return;
    // Every kind but the string reads one 32-bit operand word.
    if (kind != 15 && values->GetSize() < 2)
        return;
    // A string may be shorter than two words, so its values are not read here.
    const DWORD v = kind == 15 ? 0 : MAKELONG((*values)[0], (*values)[1]);

    tagOPERAND_INFO info;
    switch (kind) {
    case 1:
    case 2:
    case 3:
        if (DecodeDevice(info, kind, v, row, operandIndex))
            GetOperandString(out, &info);
        return;
    case 10:
        if (DecodeWordBit(info, v, row, operandIndex))
            GetOperandString(out, &info);
        return;
    case 4:
    // The value is read as signed 32 bits, so FFFFFFFF gives K-1. A negative 16-bit constant has
    // to arrive sign-extended, because FFFF with a zero high word gives K65535.
    case 8: out->Format("K%ld", static_cast<long>(static_cast<LONG>(v))); return;
    case 5: out->Format("H%04X", static_cast<unsigned>(v & 0xFFFF)); return;
    case 9: out->Format("H%08X", static_cast<unsigned>(v)); return;
    case 11: out->Format("I%d", static_cast<int>(v)); return;
    case 12:
        if (!FloatText(v, *out))
            out->Empty();
        return;
    case 13: out->Format("P%d", static_cast<int>(v)); return;
    case 14: out->Format("N%d", static_cast<int>(v)); return;
    case 15: *out = StringText(*values); return;
    default: return;
    }
}

// Appends exactly two words to out, low half first, or returns -1 and appends nothing. The info
// must come from a successful AnalyseOperand, since the row and base address are taken from it.
int ConvertOperand(tagOPERAND_INFO* info, WORD mode, CWordArray* out)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!info || !out || !info->TableItem)
        return -1;
    const tagMEMORY_TABLE* row = info->TableItem;
    const DWORD base = info->BaseAddress;
    const DWORD number = static_cast<DWORD>(info->Number);
    DWORD word1 = 0;
    DWORD word2 = 0;

    if (mode == 1) {
        if (row->Kind == MemKindBit) {
            word1 = number / 16 + base;
            word2 = 1u << (number % 16);
        } else if (row->Kind == MemKindWord && info->BitNo >= 0) {
            word1 = base + number;
            word2 = 1u << (info->BitNo % 16);
        } else {
            return -1;
        }
    } else if (mode == 2) {
        // Timers and counters are read through their value rows.
        if (row->Kind == MemKindTimer)
            row = GetTableRowAt(info->Device == "ST" ? 26 : 22);
        else if (row->Kind == MemKindCounter)
            row = GetTableRowAt(info->Device == "LC" ? 34 : 30);
        // The value rows are picked by fixed position, so this depends on the order of the host's
        // table; a shorter table gives null.
        if (!row)
            return -1;
        const DWORD area = base & 0xF0000;
        // The index goes into bits 4-7 with 0x4000 as its flag, so register 3 gives 0x4030. In the
        // combined value these are bits 20-23 and 30, where DecodeDevice looks for them.
        const DWORD indexed = info->Index != -1 ? (static_cast<DWORD>(info->Index) * 16) | 0x4000 : 0;
        switch (row->Kind) {
        case MemKindWord:
        case MemKindIndex:
        case MemKindDoubleWord:
        case 3: {
            const bool twoWords = std::strcmp(row->OmName, "LCV") == 0 || std::strcmp(row->OmName, "LCP") == 0 ||
                std::strcmp(row->OmName, "LZ") == 0;
            // The two-word devices step by two, so LZ3 lies at base + 6.
            word1 = base + (twoWords ? 2 * number : number);
            word2 = (area >> 16) | indexed;
            break;
        }
        case MemKindBit:
            word1 = base + number / 16;
            word2 = (area >> 16) | (info->IsDouble ? 0x8000 : 0) | indexed | ((number % 16) << 8);
            // The digit count goes into bits 4-7. K4M8 without an index gives 0x0840: start bit 8
            // and four digits, as DecodeWordBit reads them.
            if (info->Bits != 1)
                word2 |= static_cast<DWORD>(info->Bits / 4) * 16;
            break;
        default: return -1;
        }
    } else {
        // Any other mode stores the plain number: 0x12345 becomes 0x2345 followed by 0x0001.
        word1 = number & 0xFFFF;
        word2 = number >> 16;
    }
    out->Add(static_cast<WORD>(word1 & 0xFFFF));
    out->Add(static_cast<WORD>(word2 & 0xFFFF));
    return 0;
}

// Takes operand text with an optional width after a colon, such as D0:32, and returns the packed
// address, or 0xFFFFFFFF when the operand is invalid or its device has no address form here.
KRPLUGIN_API DWORD GetOperandAddress(CString operand)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    constexpr DWORD kNoAddress = 0xFFFFFFFF;
    bool wide = false;
    int colon = operand.Find(':');
    if (colon >= 0) {
        const std::string& s = operand.Std();
        long long width = 0;
        // The width must be read before the text is cut at the colon. Text that is not a number
        // leaves it at 0, which counts as narrow.
        std::from_chars(s.data() + colon + 1, s.data() + s.size(), width);
        wide = width > 16;
        operand = operand.Left(colon);
    }
    tagOPERAND_INFO info;
    if (AnalyseOperand(operand, &info) != 0)
        return kNoAddress;
    const tagMEMORY_TABLE* row = info.TableItem;
    const DWORD base = info.BaseAddress;
    const DWORD number = static_cast<DWORD>(info.Number);
    const bool indexed = info.Index != -1;
    // Without an index this is -1 converted to all ones, so it may be used only under the indexed
    // test.
    const DWORD index = static_cast<DWORD>(info.Index);
    DWORD high = 0;
    DWORD low = 0;
    if (row->Kind == MemKindBit) {
        high = (number % 16) * 256;
        if (info.Bits == 1) {
            if (indexed)
                high |= index * 16 | 0x4000;
        } else {
            // A group keeps its index in the lowest four bits with 0x8000 as the flag, because the
            // digit count needs bits 4-7. A single bit has no count and uses those bits for its
            // index.
            if (indexed)
                high |= index | 0x8000;
            // K4M8 without an index gives a high half of 0x1840.
            high |= static_cast<DWORD>(info.Bits / 4) * 16 | 0x1000;
        }
        low = number / 16 + base;
    } else if ((row->Kind == MemKindWord || row->Kind == MemKindIndex) && info.Device != "LZ") {
        if (indexed)
            high = index * 16 | 0x6000;
        if (wide)
            high |= 0x1000;
        low = (number & 0xFFFF) + base;
    } else if (info.Device == "LZ") {
        // No index is packed for LZ, since AnalyseOperand refuses an indexed index register.
        low = (number & 0x7FFF) * 2 + base;
    } else if (row->Kind == MemKindDoubleWord) {
        if (indexed)
            high = index * 16 | 0x6000;
        // The mask keeps the doubled number within 16 bits before the base is added.
        low = (number & 0x7FFF) * 2 + base;
    } else {
        return kNoAddress;
    }
    return (high << 16) | low;
}
