#pragma once
#include <vector>

#include "KREditor/Model/ContactMemZone.h"

namespace kr::convert {

// The statements of a block as they stood before the block was converted on
// them: what a failed conversion puts back.
//
// Copying every cell of every block would cost more than the rest of a
// conversion's layout work, so the log keeps the cells themselves. Compaction
// and layout move cells between rows and change their symbols and lines,
// which the log notes for each cell; what they take out of a row they hand to
// Retire instead of freeing it, and a cell they change in any other way they
// hand to Save first. Nothing else may change a logged cell while the log is
// open.
class CBlockLog {
public:
    CBlockLog() = default;
    CBlockLog(const CBlockLog&) = delete;
    CBlockLog& operator=(const CBlockLog&) = delete;
    ~CBlockLog();

    // Opens the log on statements first..last; what was logged before is
    // dropped, the storage kept for the next block.
    void Take(const CContactMemZoneArray& rows, int first, int last);

    // A cell taken out of the rows being converted: kept until the block ends.
    void Retire(CContact* cell);
    // A row taken out of the rows being converted, with its cells.
    void Retire(CContactMemZone* row);
    // Before a cell is changed in more than its symbol and lines.
    void Save(const CContact* cell);

    // The converted block's rows take the places of the logged statements;
    // what was retired is freed.
    void Commit(CContactMemZoneArray& rows, int first, CContactMemZoneArray& block);
    // The logged statements come back as they were, and the block is
    // emptied: cells the conversion made are freed. With keepBlock the block
    // keeps what it holds and new statements made of copies of the logged
    // cells take the places of the logged ones.
    void Restore(CContactMemZoneArray& rows, int first, CContactMemZoneArray& block, bool keepBlock);

private:
    struct CShape {
        CContact* Cell;
        UINT Branch;
        LadderSymbol Symbol;
    };
    // A logged cell as it was: its saved contents, then its symbol and lines.
    void PutBack(CContact* cell, const CShape& shape, const CContact* saved) const;
    void Close();

    // Each logged statement, its inline comment (the only field of a
    // statement the conversion changes before it commits) and its cell count.
    std::vector<CContactMemZone*> m_Rows;
    std::vector<CString> m_Comments;
    std::vector<int> m_Sizes;
    // Every logged cell in row order.
    std::vector<CShape> m_Shapes;
    std::vector<std::pair<const CContact*, CContact>> m_Saved;
    std::vector<CContact*> m_RetiredCells;
    std::vector<CContactMemZone*> m_RetiredRows;
};

} // namespace kr::convert
