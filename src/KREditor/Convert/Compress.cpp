// The compact normal layout a block copy is brought into before it is read
// as a circuit.
#include <algorithm>
#include <vector>

#include "BlockLog.h"
#include "ConvertHost.h"
#include "ConvertInternal.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "EDR_Convert";

// Rewrites a block in place as a grid of m_width columns, by phases that each return whether they
// changed anything. A vertical connection is kept as bits on the cells it passes, down on the
// upper cell and up on the lower one, so a phase that moves cells must also move or mend these
// bits. Every row must have at least m_width cells.
class CCompactor {
public:
    CCompactor(CContactMemZoneArray* rows, kr::convert::CBlockLog* log) : m_rows(*rows), m_log(log) { }

    int Rows() const { return m_rows.GetSize(); }
    int Width() const { return m_width; }
    void SetWidth(int w) { m_width = w; }
    CContact* At(int r, int c) { return m_rows.GetAt(r)->GetAt(c); }
    static bool Empty(const CContact* c) { return c->GetLadderSymbol() == SymbolNone; }
    static bool Line(const CContact* c) { return c->GetLadderSymbol() == SymbolLine; }
    static bool EmptyOrLine(const CContact* c) { return Empty(c) || Line(c); }
    static void AddBits(CContact* c, UINT bits) { c->SetBranch(c->GetBranch() | bits); }
    static void DropBits(CContact* c, UINT bits) { c->SetBranch(c->GetBranch() & ~bits); }

    // Bits a connection from row t to row b puts on row r.
    static UINT RunBits(int r, int t, int b)
    {
        // A run from row 2 to row 4 gives down on row 2, both bits on row 3 and up on row 4.
        UINT bits = 0;
        if (r < b)
            bits |= kLineDown;
        if (r > t)
            bits |= kLineUp;
        return bits;
    }

    // The last row of the vertical run that starts with bit 1 on row t.
    int RunBottom(int t, int c)
    {
        // Row t must have a row below it. With the down bit on rows 1 and 2 but not 3, a run from
        // row 1 ends at 3.
        int b = t + 1;
        while (b < Rows() - 1 && (At(b, c)->GetBranch() & kLineDown))
            ++b;
        return b;
    }

    bool EmptyRows()
    {
        bool changed = false;
        // Goes from the bottom up, so a removal does not shift the rows still to be looked at.
        // Only symbols count: a row of empty cells goes even if a vertical passes through it.
        for (int r = Rows() - 1; r >= 0; --r) {
            bool empty = true;
            for (int c = 0; c < m_width && empty; ++c)
                empty = Empty(At(r, c));
            if (empty) {
                if (m_log)
                    m_log->Retire(m_rows.GetAt(r));
                else
                    delete m_rows.GetAt(r);
                m_rows.RemoveAt(r);
                changed = true;
            }
        }
        return changed;
    }

    bool BlankColumns()
    {
        bool changed = false;
        // The last column is never removed, as its bits would have no right neighbour to go to.
        // After a removal c stays, because the next column has moved into its place.
        for (int c = 0; c <= m_width - 2;) {
            // Without rows every column would count as blank.
            bool blank = Rows() > 0;
            for (int r = 0; r < Rows() && blank; ++r)
                blank = EmptyOrLine(At(r, c));
            if (!blank) {
                ++c;
                continue;
            }
            for (int r = 0; r < Rows(); ++r) {
                CContactMemZone* row = m_rows.GetAt(r);
                CContact* gone = row->GetAt(c);
                // The vertical bits join those of the right neighbour before the cell goes, so
                // connections in this column are kept.
                AddBits(row->GetAt(c + 1), gone->GetBranch());
                row->RemoveAt(c);
                Free(gone);
            }
            --m_width;
            changed = true;
        }
        return changed;
    }

    bool ContactsLeft()
    {
        bool changed = false;
        for (int r = 0; r < Rows(); ++r) {
            bool afterLine = false;
            for (int c = 0; c <= m_width - 2; ++c) {
                CContact* x = At(r, c);
                if (Line(x)) {
                    afterLine = true;
                    continue;
                }
                const LadderSymbol s = x->GetLadderSymbol();
                const bool contact = IsContactSymbol(s) || IsCompareSymbol(s);
                // Moves a contact or compare one cell left past a line. The line is then just
                // before the next cell, so a whole series shifts in one sweep: line, A, B becomes
                // A, line, B and then A, B, line.
                if (afterLine && x->GetBranch() == 0 && contact && c > 0) {
                    CContactMemZone* row = m_rows.GetAt(r);
                    CContact* before = row->GetAt(c - 1);
                    // The bits stay with the column, not the element: the contact takes those of
                    // the place it enters, and the cell sent right gets 0, as the contact had.
                    x->SetBranch(before->GetBranch());
                    before->SetBranch(0);
                    row->SetAt(c - 1, x);
                    row->SetAt(c, before);
                    changed = true;
                } else if (x->GetBranch() != 0) {
                    // A vertical at an element ends the stretch, so contacts beyond it wait for
                    // another line.
                    afterLine = false;
                }
            }
        }
        return changed;
    }

    bool VerticalsLeft()
    {
        bool changed = false;
        // Columns go from right to left, so a run moved to c - 1 is met again in the next turn and
        // can travel several columns in one call.
        for (int c = m_width - 1; c >= 1; --c) {
            for (int t = 0; t < Rows() - 1; ++t) {
                if (!(At(t, c)->GetBranch() & kLineDown))
                    continue;
                const int b = RunBottom(t, c);
                bool free = true;
                // The run moves as a whole or not at all: one element beside any of its rows holds
                // it.
                for (int r = t; r <= b && free; ++r)
                    free = EmptyOrLine(At(r, c - 1));
                if (free) {
                    for (int r = t; r <= b; ++r) {
                        CContact* left = At(r, c - 1);
                        CContact* here = At(r, c);
                        const UINT bits = RunBits(r, t, b);
                        Clear(left);
                        AddBits(left, bits);
                        // Where the old column holds something, the new one needs a line to join
                        // it to the vertical; beside an empty cell it stays empty.
                        if (!Empty(here))
                            left->SetLadderSymbol(SymbolLine);
                        DropBits(here, bits);
                    }
                    changed = true;
                }
                // The run is done to its bottom row, so the search goes on below it.
                t = b;
            }
        }
        return changed;
    }

    // Looks for an empty stretch of a row, from a down bit at s to the next one at e or the row's
    // end, and lifts into it the first branch hanging below. With r = 1, s = 2, e = 5, row 2 empty
    // at s and an element at row 3, cells 2 to 4 of rows 1 and 3 change places.
    bool BranchesUp()
    {
        bool changed = false;
        for (int r = 1; r <= Rows() - 2; ++r) {
            for (int s = 0; s < m_width; ++s) {
                CContact* start = At(r, s);
                if (!Empty(start) || !(start->GetBranch() & kLineDown))
                    continue;
                int e = s + 1;
                while (e < m_width && !(At(r, e)->GetBranch() & kLineDown))
                    ++e;
                bool clear = true;
                for (int k = s + 1; k < e && clear; ++k)
                    clear = Empty(At(r, k));
                if (!clear)
                    continue;
                int q = -1;
                for (int k = r + 1; k < Rows(); ++k) {
                    CContact* at = At(k, s);
                    if (!Empty(at)) {
                        q = k;
                        break;
                    }
                    // A row in between may only be passed if the verticals on both sides go on
                    // through it; otherwise what lies below is not a branch of this stretch.
                    if (!(at->GetBranch() & kLineDown) || (e < m_width && !(At(k, e)->GetBranch() & kLineDown)))
                        break;
                }
                if (q < 0)
                    continue;
                MoveBranchUp(r, q, s, e);
                changed = true;
            }
        }
        return changed;
    }

    void MoveBranchUp(int r, int q, int s, int e)
    {
        CContactMemZone* upper = m_rows.GetAt(r);
        CContactMemZone* lower = m_rows.GetAt(q);
        for (int k = s; k < e; ++k) {
            CContact* moved = lower->GetAt(k);
            CContact* vacated = upper->GetAt(k);
            const UINT movedBits = moved->GetBranch();
            // The element goes up with its bits; the cell it leaves keeps
            // its own bits and lets a vertical pass through.
            upper->SetAt(k, moved);
            lower->SetAt(k, vacated);
            Clear(vacated);
            vacated->SetBranch((movedBits & kLineDown) ? (movedBits | kLineUp | kLineDown) : movedBits);
        }
        // The left vertical ended at row q, which is now vacated, so it is cut back from below to
        // the first row that still has something to its left.
        if (s > 0 && !(At(q, s)->GetBranch() & kLineDown)) {
            for (int k = q; k >= r + 1; --k) {
                if (!Empty(At(k, s - 1))) {
                    DropBits(At(k, s), kLineDown);
                    // Row r now holds the lifted cell, which came without a down bit, so the bit
                    // is added to reach the row that still needs the vertical.
                    AddBits(At(r, s), kLineDown);
                    break;
                }
                DropBits(At(k, s), kLineUp | kLineDown);
            }
        }
        if (e < m_width && !(At(q, e)->GetBranch() & kLineDown)) {
            for (int k = q; k >= r; --k) {
                CContact* at = At(k, e);
                // The right vertical is cut back the same way. Row r loses only its down bit,
                // since a connection from above may still end there.
                if (k == r || !Empty(at)) {
                    DropBits(at, kLineDown);
                    break;
                }
                DropBits(at, kLineUp | kLineDown);
            }
        }
    }

    bool VerticalsRight()
    {
        bool changed = false;
        for (int t = 0; t <= Rows() - 2; ++t) {
            for (int c = 1; c < m_width; ++c) {
                CContact* top = At(t, c);
                // Only the top of a run that starts on a line is taken; a cell with an up bit
                // belongs to a run begun higher up.
                if (!Line(top) || !(top->GetBranch() & kLineDown) || (top->GetBranch() & kLineUp))
                    continue;
                const int b = RunBottom(t, c);
                int at = c;
                for (int c2 = c + 1; c2 < m_width; ++c2) {
                    CContact* x = At(t, c2);
                    const bool down = (x->GetBranch() & kLineDown) != 0;
                    // An element without a down bit blocks the way. A plain line is crossed but is
                    // no stopping place; an empty cell or one with a down bit is.
                    if (!Line(x) && !Empty(x) && !down)
                        break;
                    if (!Empty(x) && !down)
                        continue;
                    bool free = true;
                    // The rows below must be empty from the present column up to the new one, or
                    // the moved vertical would cut across their elements.
                    for (int r = t + 1; r <= b && free; ++r)
                        for (int k = at; k < c2 && free; ++k)
                            free = Empty(At(r, k));
                    if (!free)
                        continue;
                    for (int r = t; r <= b; ++r) {
                        const UINT bits = RunBits(r, t, b);
                        DropBits(At(r, at), bits);
                        AddBits(At(r, c2), bits);
                        // A row that was joined from the left gets lines up to the new column:
                        // moving from 3 to 5 fills cells 3 and 4.
                        if (at > 0 && !Empty(At(r, at - 1))) {
                            for (int k = at; k < c2; ++k) {
                                CContact* fill = At(r, k);
                                Clear(fill);
                                fill->SetLadderSymbol(SymbolLine);
                            }
                        }
                    }
                    // The search goes on from the new column, so one run may move several times;
                    // its rows t to b stay the same.
                    at = c2;
                    changed = true;
                }
            }
        }
        return changed;
    }

private:
    // A cell of the document's statements is handed to the block log before
    // it loses its contents or its row, so that a failed conversion can
    // put it back.
    void Clear(CContact* cell)
    {
        if (m_log)
            m_log->Save(cell);
        cell->Clear();
    }
    void Free(CContact* cell)
    {
        if (m_log)
            m_log->Retire(cell);
        else
            delete cell;
    }

    CContactMemZoneArray& m_rows;
    // When null, removed rows and cells are deleted at once; otherwise the log holds them until
    // the block is committed or restored.
    kr::convert::CBlockLog* m_log;
    int m_width = 0;
};

} // namespace

void CLadderConverter::CompressCM(CContactMemZoneArray* block)
{
    KR_TRACE_DETAIL(kTag);
    if (!block)
        return;
    int width = 0;
    for (CContactMemZone* row : *block)
        width = std::max(width, static_cast<int>(row->GetSize()));
    // Done before the padding, so that the rows this call leaves in the block are also brought to
    // the full width the phases index.
    m_Host.MoveOutputToNextRPR(block, width);
    for (CContactMemZone* row : *block)
        row->GrowAt(width);

    CCompactor work(block, m_BlockLog);
    work.SetWidth(width);
    // Every pass that changes something removes a cell, a row, or moves a
    // cell or a connection one way; the bound only guards against a layout
    // that would make two phases undo each other.
    const int bound = 4 * (width + 1) * (block->GetSize() + 1) + 16;
    for (int pass = 0; pass < bound; ++pass) {
        // Each call stands before the ||, so a phase runs even when an earlier one has already
        // changed something.
        bool changed = work.EmptyRows();
        changed = work.BlankColumns() || changed;
        changed = work.ContactsLeft() || changed;
        changed = work.VerticalsLeft() || changed;
        changed = work.BranchesUp() || changed;
        if (!changed)
            break;
    }
    // Runs only after the other phases have finished, since VerticalsLeft would take a vertical
    // back over the lines this one leaves behind it.
    for (int pass = 0; pass < bound && work.VerticalsRight(); ++pass) { }
}
