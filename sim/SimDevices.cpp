// The controller's device memory as the link addresses it: word addresses
// with the flags of bit offsets, digit groups, index registers and 32-bit
// reads in their upper half, bit writes and the clears.
#include <algorithm>

#include "SimInternal.h"

namespace krsim {

namespace {

// Flags of the upper half of an address.
constexpr DWORD kIndexedBit = 0x4000;   // a single bit, index register in bits 4-7
constexpr DWORD kIndexedWord = 0x6000;  // a word, index register in bits 4-7
constexpr DWORD kIndexedGroup = 0x8000; // a digit group, index register in bits 0-3
constexpr DWORD kGroupOrWide = 0x1000;  // a digit group (bit areas) or a 32-bit read (word areas)

bool IsSingleBit(DWORD v) { return v != 0 && (v & (v - 1)) == 0; }

} // namespace

DWORD CControllerSim::ReadEntry(DWORD entry)
{
    SimMemory memory{m_words, m_project->Layout};
    const DWORD low = entry & 0xFFFF;
    const DWORD high = entry >> 16;
    const AreaDef* area = m_project->Layout.AreaOf(low);
    if (area && area->Kind == AreaKind::Bit) {
        const long long first = static_cast<long long>(low) * 16 + Nibble(high, 8);
        if (high & kGroupOrWide) {
            long long index = (high & kIndexedGroup) ? memory.Index(Nibble(high, 0)) : 0;
            return memory.Bits(first + index, Nibble(high, 4) * 4);
        }
        if (high & kIndexedBit)
            return memory.Bit(first + memory.Index(Nibble(high, 4))) ? 1 : 0;
        return memory.At(low);
    }
    const bool indexed = (high & kIndexedWord) == kIndexedWord;
    const bool wide = (high & kGroupOrWide) || (area && area->Kind == AreaKind::Double);
    long long index = indexed ? memory.Index(Nibble(high, 4)) : 0;
    if (area && area->Kind == AreaKind::Double)
        index *= 2;
    const DWORD address = static_cast<DWORD>(static_cast<long long>(low) + index);
    DWORD value = memory.At(address);
    if (wide)
        value |= static_cast<DWORD>(memory.At(address + 1)) << 16;
    return value;
}

bool CControllerSim::WriteWords(DWORD offset, const std::vector<DWORD>& data)
{
    SimMemory memory{m_words, m_project->Layout};
    const DWORD low = offset & 0xFFFF;
    const DWORD high = offset >> 16;
    const AreaDef* area = m_project->Layout.AreaOf(low);
    if (data.empty())
        return true;
    if (area && area->Kind == AreaKind::Bit) {
        if (IsSingleBit(high)) {
            // Bit access: the upper half is the bit's mask.
            WORD& w = memory.At(low);
            w = static_cast<WORD>(data[0] ? (w | high) : (w & ~high));
            return true;
        }
        // A digit group: bit offset in bits 8-11, digits in bits 4-7. With
        // an index register the two share bits 4-7 and cannot be told apart.
        if (high & kIndexedBit)
            return false;
        const DWORD width = Nibble(high, 4) * 4;
        // K1 to K8: a group wider than the 32 bits of a value is no device.
        if (width == 0 || width > 32)
            return false;
        DWORD value = data[0] & 0xFFFF;
        if (width > 16 && data.size() > 1)
            value |= (data[1] & 0xFFFF) << 16;
        const long long first = static_cast<long long>(low) * 16 + Nibble(high, 8);
        for (DWORD i = 0; i < width; ++i)
            memory.SetBit(first + i, (value >> i) & 1);
        return true;
    }
    // Words: bits 0-3 extend the address, an index register moves it.
    long long address = static_cast<long long>(low | Nibble(high, 0) << 16);
    if (high & kIndexedBit)
        address += memory.Index(Nibble(high, 4));
    for (size_t i = 0; i < data.size(); ++i)
        memory.At(static_cast<DWORD>(address + static_cast<long long>(i))) = static_cast<WORD>(data[i]);
    return true;
}

void CControllerSim::WriteBits(DWORD address, WORD mask, WORD value, DWORD count)
{
    SimMemory memory{m_words, m_project->Layout};
    int bit = 0;
    while (bit < 16 && !((mask >> bit) & 1))
        ++bit;
    if (bit == 16)
        return;
    const long long first = static_cast<long long>(address) * 16 + bit;
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i)
        memory.SetBit(first + i, value != 0);
}

void CControllerSim::ClearDevices(bool latchedToo)
{
    SimMemory memory{m_words, m_project->Layout};
    const SimAreas& layout = m_project->Layout;
    // What the latched ranges hold is kept: saved, the areas cleared, put
    // back.
    std::vector<std::pair<long long, bool>> keptBits;
    std::vector<std::pair<DWORD, WORD>> keptWords;
    if (!latchedToo) {
        static const std::vector<std::vector<const char*>> groups = {{"M"},
                                                                     {"B"},
                                                                     {"F"},
                                                                     {"S"},
                                                                     {"TS", "TC", "TV", "TP"},
                                                                     {"STS", "STC", "STV", "STP"},
                                                                     {"CS", "CC", "CV", "CP"},
                                                                     {"LCS", "LCC", "LCV", "LCP"},
                                                                     {"D"}};
        for (size_t g = 0; g < groups.size(); ++g) {
            const DWORD start = layout.LockStart[g];
            const DWORD count = layout.LockNum[g];
            for (const char* name : groups[g]) {
                const AreaDef* area = layout.Find(name);
                const DWORD top = layout.Top[static_cast<size_t>(area->Top)];
                if (area->Kind == AreaKind::Bit) {
                    for (DWORD i = 0; i < count; ++i) {
                        long long bit = static_cast<long long>(top) * 16 + start + i;
                        keptBits.emplace_back(bit, memory.Bit(bit));
                    }
                } else {
                    const DWORD per = area->Kind == AreaKind::Double ? 2 : 1;
                    for (DWORD i = per * start; i < per * (start + count); ++i)
                        keptWords.emplace_back(top + i, memory.At(top + i));
                }
            }
        }
    }
    for (const AreaDef& area : Areas()) {
        if (area.System)
            continue;
        const DWORD top = layout.Top[static_cast<size_t>(area.Top)];
        for (DWORD i = 0; i < layout.Words(area); ++i)
            memory.At(top + i) = 0;
    }
    for (const auto& [bit, on] : keptBits)
        memory.SetBit(bit, on);
    for (const auto& [address, value] : keptWords)
        memory.At(address) = value;
}

void CControllerSim::ClearData()
{
    // The data memory is the data registers D and the file registers R,
    // latched or not.
    SimMemory memory{m_words, m_project->Layout};
    const SimAreas& layout = m_project->Layout;
    for (const char* name : {"D", "R"}) {
        const AreaDef* area = layout.Find(name);
        const DWORD top = layout.Top[static_cast<size_t>(area->Top)];
        for (DWORD i = 0; i < layout.Words(*area); ++i)
            memory.At(top + i) = 0;
    }
}

} // namespace krsim
