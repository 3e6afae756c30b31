#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "KREditor/Coupler/TCoupler.h"

// Ladder rows written out cell by cell, and read back as text, for tests of
// the grid operations.
namespace krtest {

struct Cell {
    int symbol = 0;
    const char* operand = "";
    UINT branch = 0;
};

inline bool ContinuesLeft(int symbol)
{
    return symbol == SymbolBoxMiddle || symbol == SymbolBoxLast || symbol == SymbolCompareMiddle ||
        symbol == SymbolCompareLast || symbol == SymbolOutBoxInner || symbol == SymbolOutBoxClosing ||
        symbol == SymbolOutBoxLast;
}

// A row of the given cells, padded with empty cells to width; the first
// cell is on the left rail.
inline CContactMemZone* MakeRow(std::initializer_list<Cell> cells, int width = 0)
{
    auto* row = new CContactMemZone();
    for (const Cell& c : cells) {
        auto* cell = new CContact();
        cell->SetLadderSymbol(static_cast<LadderSymbol>(c.symbol));
        cell->SetOperand(c.operand);
        cell->SetBranch(c.branch);
        cell->SetContinueToLeft(ContinuesLeft(c.symbol));
        row->Add(cell);
    }
    row->GrowAt(width);
    row->GetAt(0)->SetBranch(row->GetAt(0)->GetBranch() | 3);
    return row;
}

// "sym:operand^bits" per cell, empty cells as ".", lines as "-".
inline std::string Text(const CContactMemZone* row)
{
    std::string out = row->GetKeyString().IsEmpty() ? "" : "[" + row->GetKeyString().Std() + "] ";
    for (int i = 0; i < row->GetSize(); ++i) {
        const CContact* c = row->GetAt(i);
        if (i > 0)
            out += ' ';
        int symbol = c->GetLadderSymbol();
        if (symbol == SymbolNone)
            out += '.';
        else if (symbol == SymbolLine)
            out += '-';
        else
            out += std::to_string(symbol);
        if (!c->GetOperand().IsEmpty())
            out += ":" + c->GetOperand().Std();
        if (c->GetBranch() != 0 && i > 0)
            out += "^" + std::to_string(c->GetBranch());
        if (c->IsContinueToLeft() != ContinuesLeft(symbol))
            out += "!";
    }
    return out;
}

inline std::vector<std::string> Text(const CContactMemZoneArray& rows)
{
    std::vector<std::string> out;
    for (int i = 0; i < rows.GetSize(); ++i)
        out.push_back(Text(rows[i]));
    return out;
}

inline void DeleteRows(CContactMemZoneArray& rows)
{
    for (int i = 0; i < rows.GetSize(); ++i)
        delete rows[i];
    rows.RemoveAll();
}

// Owns its rows.
struct Rows : CContactMemZoneArray {
    Rows() = default;
    Rows(std::initializer_list<CContactMemZone*> rows)
    {
        for (CContactMemZone* r : rows)
            Add(r);
    }
    ~Rows() { DeleteRows(*this); }
    Rows(const Rows&) = delete;
};

} // namespace krtest
