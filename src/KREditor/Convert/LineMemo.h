#pragma once
// What each distinct instruction line came to while a conversion runs: its
// result, message text and code. A full program has tens of thousands of
// lines: the lines, their code and the table each live in one block of
// memory that is kept from one conversion to the next, so that a new line
// allocates nothing and a look-up touches one slot and one entry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Collections.h"
#include "CString.h"

namespace kr::convert {

class CLineMemo {
public:
    struct CEntry {
        int Result = 0;
        CString Text;
        const BYTE* Code = nullptr;
        int CodeSize = 0;
    };

    static size_t Hash(std::string_view line) { return std::hash<std::string_view>()(line); }

    // Starts loading the slot where the look-up of a line begins: the
    // look-ups of a block's lines then wait for memory together instead of
    // one after the other.
    void Prefetch(size_t hash) const
    {
        if (!m_Slots.empty())
            __builtin_prefetch(&m_Slots[hash & (m_Slots.size() - 1)]);
    }

    // What the line came to, or false when it is not known yet.
    bool Find(std::string_view line, size_t hash, CEntry& found) const
    {
        if (m_Slots.empty())
            return false;
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const CSlot& slot = m_Slots[i];
            if (slot.Entry == 0)
                return false;
            if (slot.Hash != static_cast<uint32_t>(hash))
                continue;
            const CStored& e = m_Entries[slot.Entry - 1];
            if (std::string_view(m_Lines).substr(e.LineAt, e.LineSize) != line)
                continue;
            found.Result = e.Result;
            found.Text = e.Result != 0 ? m_Texts[e.TextAt] : CString();
            found.Code = m_Code.data() + e.CodeAt;
            found.CodeSize = e.CodeSize;
            return true;
        }
    }

    // A line not known yet; its code is copied.
    void Add(std::string_view line, size_t hash, int result, const CString& text, const BYTE* code, int size)
    {
        if ((m_Entries.size() + 1) * 2 > m_Slots.size())
            Grow();
        CStored e;
        e.LineAt = m_Lines.size();
        e.LineSize = line.size();
        e.CodeAt = m_Code.size();
        e.CodeSize = size > 0 ? size : 0;
        e.Result = result;
        e.Hash = hash;
        // Only a refused line has a message; the rest stay plain values.
        if (result != 0) {
            e.TextAt = m_Texts.size();
            m_Texts.push_back(text);
        }
        m_Lines.append(line);
        if (size > 0)
            m_Code.insert(m_Code.end(), code, code + size);
        m_Entries.push_back(e);
        Place(m_Entries.size(), hash);
    }

    // Forgets every line; the memory stays for the next conversion.
    void Clear()
    {
        m_Entries.clear();
        m_Texts.clear();
        m_Lines.clear();
        m_Code.clear();
        std::fill(m_Slots.begin(), m_Slots.end(), CSlot());
    }

private:
    struct CSlot {
        uint32_t Hash = 0;
        // The entry's index + 1; 0 for a free slot.
        uint32_t Entry = 0;
    };
    struct CStored {
        size_t LineAt = 0;
        size_t LineSize = 0;
        size_t CodeAt = 0;
        int CodeSize = 0;
        int Result = 0;
        size_t TextAt = 0;
        size_t Hash = 0;
    };

    void Place(size_t entry, size_t hash)
    {
        const size_t mask = m_Slots.size() - 1;
        size_t i = hash & mask;
        while (m_Slots[i].Entry != 0)
            i = (i + 1) & mask;
        m_Slots[i] = CSlot{static_cast<uint32_t>(hash), static_cast<uint32_t>(entry)};
    }

    void Grow()
    {
        m_Slots.assign(m_Slots.empty() ? 1024 : m_Slots.size() * 2, CSlot());
        for (size_t k = 0; k < m_Entries.size(); ++k)
            Place(k + 1, m_Entries[k].Hash);
    }

    std::vector<CSlot> m_Slots;
    std::vector<CStored> m_Entries;
    std::vector<CString> m_Texts;
    std::string m_Lines;
    std::vector<BYTE> m_Code;
};

} // namespace kr::convert
