#pragma once
#include "ConvertTypes.h"
#include "CString.h"
#include "KREditor/Model/ContactMemZone.h"

// Helpers shared by the conversion sources.
namespace kr::convert {

// The text of a conversion message; empty when the id has none.
CString Message(UINT id);

// Cell x of row y of a block, none outside it.
inline CContact* Cell(const CContactMemZoneArray* block, int y, int x)
{
    if (!block || y < 0 || y >= block->GetSize() || x < 0)
        return nullptr;
    const CContactMemZone* row = block->GetAt(y);
    return row && x < row->GetSize() ? row->GetAt(x) : nullptr;
}

inline LadderSymbol SymbolOf(const CContact* c) { return c ? c->GetLadderSymbol() : SymbolNone; }

inline bool HasUp(const CContact* c) { return c && (c->GetBranch() & kLineUp); }

inline bool HasDown(const CContact* c) { return c && (c->GetBranch() & kLineDown); }

inline bool IsEmptyCell(const CContact* c) { return c && c->GetLadderSymbol() == SymbolNone; }

void DeleteRows(CContactMemZoneArray* rows);

// A block with more elements than this is refused before it is read as a
// circuit: far beyond any rung an engineer draws, and its reading recurses
// once per element.
constexpr int kMaxBlockElements = 8192;
bool IsTooLarge(const CContactMemZoneArray* block);
// The refusal text of such a block.
CString TooLargeText();

// The sum of the whole little-endian words of code.
DWORD WordSum(const CByteArray& bytes);

// The message of a refusal of the instruction check: the model-limit codes
// have messages of their own, a message id is its own message.
int CheckMessage(int code);

} // namespace kr::convert
