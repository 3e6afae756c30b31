#include "BlockLog.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace kr::convert {

CBlockLog::~CBlockLog() { Close(); }

void CBlockLog::Take(const CContactMemZoneArray& rows, int first, int last)
{
    Close();
    size_t cells = 0;
    for (int i = first; i <= last; ++i)
        cells += static_cast<size_t>(rows[i]->GetSize());
    m_Shapes.reserve(cells);
    for (int i = first; i <= last; ++i) {
        CContactMemZone* s = rows[i];
        m_Rows.push_back(s);
        m_Comments.push_back(s->GetInlineComment());
        m_Sizes.push_back(s->GetSize());
        for (CContact* c : *s)
            m_Shapes.push_back({c, c->GetBranch(), c->GetLadderSymbol()});
    }
}

void CBlockLog::Retire(CContact* cell)
{
    if (cell)
        m_RetiredCells.push_back(cell);
}

void CBlockLog::Retire(CContactMemZone* row)
{
    if (row)
        m_RetiredRows.push_back(row);
}

void CBlockLog::Save(const CContact* cell)
{
    // A cell saved twice keeps its first contents: Restore puts the saved
    // contents back from the last to the first.
    if (cell)
        m_Saved.emplace_back(cell, *cell);
}

void CBlockLog::PutBack(CContact* cell, const CShape& shape, const CContact* saved) const
{
    if (saved)
        *cell = *saved;
    cell->SetBranch(shape.Branch);
    cell->SetLadderSymbol(shape.Symbol);
}

void CBlockLog::Commit(CContactMemZoneArray& rows, int first, CContactMemZoneArray& block)
{
    const int count = static_cast<int>(m_Rows.size());
    const int n = block.GetSize();
    for (int i = 0; i < std::min(count, n); ++i)
        rows.SetAt(first + i, block[i]);
    if (count > n) {
        rows.RemoveAt(first + n, count - n);
    } else if (n > count) {
        CContactMemZoneArray added;
        for (int i = count; i < n; ++i)
            added.Add(block[i]);
        rows.InsertAt(first + count, &added);
    }
    block.RemoveAll();
    // What compaction and layout took out belongs to no statement now.
    for (CContactMemZone* row : m_RetiredRows)
        delete row;
    for (CContact* cell : m_RetiredCells)
        delete cell;
    m_RetiredRows.clear();
    m_RetiredCells.clear();
    Close();
}

void CBlockLog::Restore(CContactMemZoneArray& rows, int first, CContactMemZoneArray& block, bool keepBlock)
{
    // The earliest saved contents of each cell.
    std::unordered_map<const CContact*, const CContact*> saved;
    for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
        saved[it->first] = &it->second;
    auto savedOf = [&saved](const CContact* cell) -> const CContact* {
        auto found = saved.find(cell);
        return found == saved.end() ? nullptr : found->second;
    };

    if (keepBlock) {
        // The block goes on with what it holds; the statements are made anew
        // of copies, so nothing the block holds is also the document's.
        size_t k = 0;
        for (size_t i = 0; i < m_Rows.size(); ++i) {
            CContactMemZone* s = m_Rows[i]->DupContactMemZone(0);
            s->SetInlineComment(m_Comments[i]);
            for (int c = 0; c < m_Sizes[i]; ++c, ++k) {
                const CShape& shape = m_Shapes[k];
                auto* copy = new CContact(*shape.Cell);
                PutBack(copy, shape, savedOf(shape.Cell));
                s->Add(copy);
            }
            rows.SetAt(first + static_cast<int>(i), s);
        }
        // Logged rows the compaction took out of the block and cells it
        // took out of rows are no one's now.
        for (CContactMemZone* row : m_RetiredRows)
            delete row;
        for (CContact* cell : m_RetiredCells)
            delete cell;
    } else {
        std::unordered_set<const CContact*> logged;
        logged.reserve(m_Shapes.size());
        for (const CShape& shape : m_Shapes)
            logged.insert(shape.Cell);
        const std::unordered_set<const CContactMemZone*> loggedRows(m_Rows.begin(), m_Rows.end());
        // Every row the conversion worked on gives up its cells: the logged
        // ones go back to their statements below, the others were made by
        // the conversion.
        auto release = [&](CContactMemZone* row) {
            for (CContact* cell : *row)
                if (!logged.count(cell))
                    delete cell;
            row->RemoveAll();
            if (!loggedRows.count(row))
                delete row;
        };
        for (CContactMemZone* row : block)
            release(row);
        for (CContactMemZone* row : m_RetiredRows)
            release(row);
        block.RemoveAll();
        for (CContact* cell : m_RetiredCells)
            if (!logged.count(cell))
                delete cell;
        size_t k = 0;
        for (size_t i = 0; i < m_Rows.size(); ++i) {
            CContactMemZone* s = m_Rows[i];
            s->RemoveAll();
            s->SetInlineComment(m_Comments[i]);
            for (int c = 0; c < m_Sizes[i]; ++c, ++k) {
                const CShape& shape = m_Shapes[k];
                PutBack(shape.Cell, shape, savedOf(shape.Cell));
                s->Add(shape.Cell);
            }
            rows.SetAt(first + static_cast<int>(i), s);
        }
    }
    m_RetiredRows.clear();
    m_RetiredCells.clear();
    Close();
}

void CBlockLog::Close()
{
    m_Rows.clear();
    m_Comments.clear();
    m_Sizes.clear();
    m_Shapes.clear();
    m_Saved.clear();
}

} // namespace kr::convert
