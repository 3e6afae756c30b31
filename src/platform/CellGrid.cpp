/*
 * Keeps a grid of text cells with one current cell, its editing state and its scroll position, and
 * tells a listener what changed so that it can draw. Keys, clicks and editor texts come in through
 * PreTranslateKey, OnClickGrid and OnUpdateEdit. An interactive move asks the before-move hook,
 * ends the edit in the old cell, arrives in the new one, scrolls and then notifies. Hooks can
 * change the grid, so a target is tested again after they run. Two texts are remembered for the
 * current cell: m_entryText, against which EndEdit detects a change, and m_savedText, which Escape
 * puts back.
 */
#include "CellGrid.h"

#include <algorithm>

#include "Gbk.h"

namespace {

// The longest head of a text within max bytes that ends on a character
// boundary: a double-byte character is kept whole or not at all.
CString CutToBytes(const CString& text, int max)
{
    const std::string& bytes = text.Std();
    const int length = text.GetLength();
    int end = 0;
    while (end < length) {
        // A lead byte that is the last byte of the text counts as a single byte, so the scan never
        // reads past the end. With max 3 and two double-byte characters, end reaches 2, the next
        // step would make 4, and the text is cut to 2 bytes.
        const int width = kr::IsGbkLeadByte(static_cast<unsigned char>(bytes[end])) && end + 1 < length ? 2 : 1;
        if (end + width > max)
            break;
        end += width;
    }
    return text.Left(end);
}

// A cell holds one line: control characters (line breaks and tabs from a
// pasted block) would end up in records and files that are line- or
// tab-structured. No GBK trail byte lies below 0x40, so bytes are safe to test.
CString WithoutControls(const CString& text)
{
    std::string kept;
    kept.reserve(text.Std().size());
    // The cast matters where char is signed: GBK bytes from 0x80 up would be negative there,
    // compare below 0x20 and be dropped.
    for (char c : text.Std())
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            kept += c;
    return CString(std::move(kept));
}

// Entries must match exactly; an editor without entries matches nothing.
bool IsEntry(const CCellEditor& editor, const CString& text)
{
    for (int i = 0; i < editor.entries.GetSize(); ++i)
        if (editor.entries[i] == text)
            return true;
    return false;
}

} // namespace

CCellGrid::~CCellGrid()
{
    if (m_listener)
        m_listener->OnGridDestroyed();
}

// ---- layout

void CCellGrid::Resize(int rows, int cols)
{
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    if (rows == m_rows && cols == m_cols)
        return;
    std::vector<Cell> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    // The cells are moved before m_rows and m_cols change because At computes its index with the
    // old column count. Going from 3 to 4 columns, cell (1, 0) moves from index 3 to index 4.
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(cols, m_cols); ++c)
            cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] = std::move(*At(r, c));
    m_cells = std::move(cells);
    m_rows = rows;
    m_cols = cols;
    // Columns that remain keep their width, alignment and editor.
    m_columns.resize(static_cast<size_t>(cols));
    // A span that no longer fits whole is dropped, not shortened.
    std::erase_if(m_spans, [&](const Span& s) { return s.row + s.rows > rows || s.col + s.cols > cols; });
    // m_row and m_col must always name a selectable cell or both be -1; the test already uses the
    // new size.
    if (HasCurrentCell() && !IsSelectable(m_row, m_col)) {
        m_row = m_col = -1;
        m_typing = false;
    }
    // MaxTopRow is never below m_fixedRows, which std::clamp needs: its lower bound must not
    // exceed the upper one.
    m_topRow = std::clamp(m_topRow, m_fixedRows, MaxTopRow());
    NotifyLayout();
}

void CCellGrid::SetRows(int rows) { Resize(rows, m_cols); }
void CCellGrid::SetCols(int cols) { Resize(m_rows, cols); }

void CCellGrid::SetFixedRows(int rows)
{
    // There is at most one fixed row. Raising the count can turn the current cell into a heading
    // cell, so the cursor and the top row are both checked again below.
    m_fixedRows = std::clamp(rows, 0, 1);
    if (HasCurrentCell() && !IsSelectable(m_row, m_col)) {
        m_row = m_col = -1;
        m_typing = false;
    }
    m_topRow = std::clamp(m_topRow, m_fixedRows, MaxTopRow());
    NotifyLayout();
}

void CCellGrid::SetFixedCols(int cols)
{
    m_fixedCols = std::max(0, cols);
    if (HasCurrentCell() && !IsSelectable(m_row, m_col)) {
        m_row = m_col = -1;
        m_typing = false;
    }
    NotifyLayout();
}

void CCellGrid::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= m_cols)
        return;
    m_columns[static_cast<size_t>(col)].width = std::max(0, twips);
    NotifyLayout();
}

int CCellGrid::GetColWidth(int col) const
{
    return col >= 0 && col < m_cols ? m_columns[static_cast<size_t>(col)].width : 0;
}

void CCellGrid::SetRowHeight(int twips)
{
    m_rowHeight = std::max(0, twips);
    NotifyLayout();
}

void CCellGrid::SetColAlignment(int col, CellAlign align)
{
    if (col < 0 || col >= m_cols)
        return;
    m_columns[static_cast<size_t>(col)].align = align;
    NotifyLayout();
}

CellAlign CCellGrid::GetColAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_columns[static_cast<size_t>(col)].align : CellAlign::Left;
}

void CCellGrid::SetColEditor(int col, const CCellEditor& editor)
{
    if (col < 0 || col >= m_cols)
        return;
    m_columns[static_cast<size_t>(col)].editor = editor;
    // With no current cell m_col is -1 and cannot equal a valid col. Otherwise typing ends if the
    // new editor, or the cell itself, does not allow editing.
    if (col == m_col && !IsEditable(m_row, m_col))
        m_typing = false;
    NotifyLayout();
}

const CCellEditor& CCellGrid::GetColEditor(int col) const
{
    // An invalid column gets a shared editor of kind None, so callers need no range check. For a
    // valid column the reference points into m_columns and must not be kept across a Resize.
    static const CCellEditor none{CellEditorKind::None, 0, false, {}};
    return col >= 0 && col < m_cols ? m_columns[static_cast<size_t>(col)].editor : none;
}

void CCellGrid::SetSpan(int row, int col, int rows, int cols)
{
    if (!IsInside(row, col) || rows < 1 || cols < 1 || row + rows > m_rows || col + cols > m_cols)
        return;
    // A span is identified by its top-left cell: setting it again replaces the old one, and a size
    // of 1 by 1 only removes it.
    std::erase_if(m_spans, [&](const Span& s) { return s.row == row && s.col == col; });
    if (rows > 1 || cols > 1)
        m_spans.push_back({row, col, rows, cols});
    NotifyLayout();
}

void CCellGrid::SetVisibleRows(int rows)
{
    rows = std::max(1, rows);
    if (rows == m_visibleRows)
        return;
    m_visibleRows = rows;
    // Showing more rows lowers the highest allowed top row. With 20 rows and 5 visible the top may
    // be 15; with 10 visible it is pulled back to 10.
    const int top = std::clamp(m_topRow, m_fixedRows, MaxTopRow());
    if (top != m_topRow) {
        m_topRow = top;
        NotifyScrolled();
    }
}

void CCellGrid::SetForeColor(COLORREF color)
{
    m_foreColor = color;
    NotifyLayout();
}

// While redraw is off, the Notify methods only record that something changed. Switching it on
// again sends one layout notification for all of it; m_redraw has to be set first, or NotifyLayout
// would just record the change again.
void CCellGrid::SetRedraw(bool redraw)
{
    m_redraw = redraw;
    if (redraw && m_pendingLayout) {
        m_pendingLayout = false;
        NotifyLayout();
    }
}

// ---- cells

const CCellGrid::Cell* CCellGrid::At(int row, int col) const
{
    if (!IsInside(row, col))
        return nullptr;
    // Cells are stored row by row: with 4 columns, cell (2, 1) is at index 2 * 4 + 1 = 9.
    return &m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_cols) + static_cast<size_t>(col)];
}

CCellGrid::Cell* CCellGrid::At(int row, int col)
{
    return const_cast<Cell*>(static_cast<const CCellGrid*>(this)->At(row, col));
}

CString CCellGrid::GetTextMatrix(int row, int col) const
{
    const Cell* cell = At(row, col);
    return cell ? cell->text : CString();
}

bool CCellGrid::SetTextMatrix(int row, int col, const CString& text)
{
    Cell* cell = At(row, col);
    if (!cell)
        return false;
    cell->text = text;
    // A text set by the program becomes the new baseline of the current cell: EndEdit does not
    // report it as an edit, and Escape does not go back behind it. The text is stored as given,
    // without Conform, and m_modified is not touched.
    if (row == m_row && col == m_col) {
        m_entryText = text;
        m_savedText = text;
    }
    NotifyCell(row, col);
    return true;
}

bool CCellGrid::SetCellBackColor(int row, int col, COLORREF color)
{
    Cell* cell = At(row, col);
    if (!cell)
        return false;
    cell->back = color;
    NotifyCell(row, col);
    return true;
}

COLORREF CCellGrid::GetCellBackColor(int row, int col) const
{
    const Cell* cell = At(row, col);
    return cell ? cell->back : kCellDefaultColor;
}

bool CCellGrid::SetCellReadOnly(int row, int col, bool readOnly)
{
    Cell* cell = At(row, col);
    if (!cell)
        return false;
    cell->readOnly = readOnly;
    NotifyCell(row, col);
    // A cell made read-only can stay current, it only stops being typed into; a disabled one, in
    // SetCellEnabled, loses the cursor.
    if (row == m_row && col == m_col && readOnly) {
        m_typing = false;
        NotifyEditor(true);
    }
    return true;
}

bool CCellGrid::IsCellReadOnly(int row, int col) const
{
    const Cell* cell = At(row, col);
    return cell && cell->readOnly;
}

bool CCellGrid::SetCellEnabled(int row, int col, bool enabled)
{
    Cell* cell = At(row, col);
    if (!cell)
        return false;
    cell->enabled = enabled;
    NotifyCell(row, col);
    if (row == m_row && col == m_col && !enabled) {
        m_row = m_col = -1;
        m_typing = false;
        NotifyEditor(true);
    }
    return true;
}

bool CCellGrid::IsCellEnabled(int row, int col) const
{
    const Cell* cell = At(row, col);
    return cell && cell->enabled;
}

bool CCellGrid::IsSelectable(int row, int col) const
{
    // IsInside has to come first, as At returns null outside the grid and its result is used
    // unchecked here. IsEditable relies on this test in the same way before it indexes m_columns.
    return IsInside(row, col) && row >= m_fixedRows && col >= m_fixedCols && At(row, col)->enabled;
}

bool CCellGrid::IsEditable(int row, int col) const
{
    return IsSelectable(row, col) && !At(row, col)->readOnly &&
        m_columns[static_cast<size_t>(col)].editor.kind != CellEditorKind::None;
}

// ---- the current cell

bool CCellGrid::IsEditorShown() const { return HasCurrentCell() && !m_hidden && IsEditable(m_row, m_col); }

// The highest top row that still fills the view: 20 rows with 6 visible give 14, showing rows 14
// to 19. When all rows fit, the result is m_fixedRows.
int CCellGrid::MaxTopRow() const { return std::max(m_fixedRows, m_rows - m_visibleRows); }

bool CCellGrid::IsRowVisible(int row) const { return row >= m_topRow && row < m_topRow + m_visibleRows; }

void CCellGrid::ScrollIntoView(Scroll scroll)
{
    if (!HasCurrentCell())
        return;
    int top = m_topRow;
    // Page Down turns a whole page even when the new row was in view already,
    // so the next page starts at the top.
    if (scroll == Scroll::PageDown)
        top = std::min(top + m_visibleRows, MaxTopRow());
    // From here on the view moves only as far as needed. With 5 visible rows and top 1, a line
    // move to row 8 gives top 4, while Page Down has already set the top to 6 and row 8 lies
    // within 6 to 10.
    if (m_row < top)
        top = m_row;
    else if (m_row >= top + m_visibleRows)
        top = m_row - m_visibleRows + 1;
    top = std::clamp(top, m_fixedRows, MaxTopRow());
    if (top != m_topRow) {
        m_topRow = top;
        NotifyScrolled();
    }
}

void CCellGrid::SetTopRow(int row)
{
    row = std::clamp(row, m_fixedRows, MaxTopRow());
    if (row == m_topRow)
        return;
    m_topRow = row;
    NotifyScrolled();
    if (!HasCurrentCell())
        return;
    // Scrolling leaves the cursor where it is. The editor is hidden while its row is out of view
    // and comes back once the row is visible, with a notification only when that changes.
    const bool hidden = !IsRowVisible(m_row);
    if (hidden != m_hidden) {
        m_hidden = hidden;
        NotifyEditor(!hidden);
    }
}

void CCellGrid::EndEdit()
{
    if (!HasCurrentCell())
        return;
    const CString text = GetText();
    if (text == m_entryText)
        return;
    const CString before = m_entryText;
    // The new baseline is set before the hook runs, so a nested or later EndEdit finds no
    // difference and the same change is reported once. The hook gets the text from before the edit
    // and can read the new one from the grid.
    m_entryText = text;
    if (m_afterEdit)
        m_afterEdit(m_row, m_col, before);
}

// Makes (row, col) the current cell without asking, scrolling or notifying; callers must have
// checked that it is selectable and ended the edit in the old cell. Arriving again in the same
// cell keeps m_entryText, so a change not yet reported is still noticed by EndEdit.
void CCellGrid::Arrive(int row, int col, bool typing)
{
    const bool same = row == m_row && col == m_col;
    if (!same) {
        m_row = row;
        m_col = col;
        m_entryText = GetText();
    }
    const bool editable = IsEditable(row, col);
    // Escape must put back this cell's own text from when typing began,
    // never one left over from an earlier cell.
    if (!(same && m_typing))
        m_savedText = GetText();
    m_typing = typing && editable;
    m_hidden = false;
}

// Unlike MoveTo and OnClickGrid, this does not ask the before-move hook, so that hook cannot
// refuse the move. The edit in the old cell is still ended and reported.
bool CCellGrid::SetCurrentCell(int row, int col, bool typing)
{
    if (!IsSelectable(row, col))
        return false;
    if (row != m_row || col != m_col) {
        EndEdit();
        if (!IsSelectable(row, col))
            return false;
    }
    Arrive(row, col, typing);
    ScrollIntoView(Scroll::Line);
    NotifyEditor(true);
    return true;
}

void CCellGrid::ClearCurrentCell()
{
    // EndEdit needs the old position to read the text and report it, so it must run before the
    // position is cleared.
    EndEdit();
    m_row = m_col = -1;
    m_typing = false;
    NotifyEditor(true);
}

// Hides the editor but keeps the current cell, its texts and the typing state. Typing, a move or
// the focus returning shows it again.
void CCellGrid::ParkEditor()
{
    if (m_hidden)
        return;
    m_hidden = true;
    NotifyEditor(false);
}

bool CCellGrid::AskBeforeMove(int row, int col)
{
    if (!m_beforeMove)
        return true;
    // The first pair is -1, -1 when there is no current cell yet. Commit passes the current cell
    // as both origin and target.
    return m_beforeMove(CCellMove{m_row, m_col, row, col});
}

void CCellGrid::Refused()
{
    if (!HasCurrentCell())
        return;
    // The key handlers clear m_typing before they try to move. After a refusal it is set again for
    // an editable cell, and the cell is scrolled back into view, so the user can go on correcting
    // the text.
    m_typing = IsEditable(m_row, m_col);
    m_hidden = false;
    ScrollIntoView(Scroll::Line);
    NotifyEditor(true);
}

bool CCellGrid::MoveTo(int row, int col, Scroll scroll)
{
    if (!AskBeforeMove(row, col)) {
        Refused();
        return false;
    }
    // The hook may have changed the grid.
    if (!IsSelectable(row, col))
        return false;
    if (row != m_row || col != m_col) {
        EndEdit();
        if (!IsSelectable(row, col))
            return false;
    }
    // A move by keyboard arrives without typing, so the next arrow key moves on instead of going
    // to the editor; OnClickGrid arrives with typing on.
    Arrive(row, col, false);
    ScrollIntoView(scroll);
    NotifyEditor(true);
    return true;
}

bool CCellGrid::FirstCell(int& row, int& col) const
{
    // The first pass looks for an editable cell, the second accepts any selectable one. With
    // neither, row and col stay unchanged.
    for (bool editable : {true, false})
        for (int r = m_fixedRows; r < m_rows; ++r)
            for (int c = m_fixedCols; c < m_cols; ++c)
                if (editable ? IsEditable(r, c) : IsSelectable(r, c)) {
                    row = r;
                    col = c;
                    return true;
                }
    return false;
}

// Looks row by row for the nearest cell that editable accepts, beginning beside (row, col) and not
// at it. rows and cols are end bounds, not counts from firstRow and firstCol. row and col are
// written only on success, which MoveCurRight depends on to stay in place.
bool StepToEditableCell(bool forward, int& row, int& col, int firstRow, int rows, int firstCol, int cols,
                        const std::function<bool(int row, int col)>& editable)
{
    if (rows <= firstRow || cols <= firstCol)
        return false;
    int r = row;
    int c = col;
    if (forward) {
        if (r < firstRow) {
            r = firstRow;
            c = firstCol - 1;
        }
        // A start in the last column makes the inner loop empty, and the outer step goes on in the
        // next row: with cols 3, (1, 2) gives c = 3 and then (2, 0).
        for (c = std::max(c + 1, firstCol); r < rows; ++r, c = firstCol)
            for (; c < cols; ++c)
                if (editable(r, c)) {
                    row = r;
                    col = c;
                    return true;
                }
        return false;
    }
    // A start below the grid is taken as just after the last cell, so that the last cell is tested
    // too.
    if (r >= rows) {
        r = rows - 1;
        c = cols;
    }
    for (c = std::min(c - 1, cols - 1); r >= firstRow; --r, c = cols - 1)
        for (; c >= firstCol; --c)
            if (editable(r, c)) {
                row = r;
                col = c;
                return true;
            }
    return false;
}

bool CCellGrid::NextEditable(int& row, int& col) const
{
    return StepToEditableCell(true, row, col, m_fixedRows, m_rows, m_fixedCols, m_cols,
                              [this](int r, int c) { return IsEditable(r, c); });
}

bool CCellGrid::PreviousEditable(int& row, int& col) const
{
    return StepToEditableCell(false, row, col, m_fixedRows, m_rows, m_fixedCols, m_cols,
                              [this](int r, int c) { return IsEditable(r, c); });
}

bool CCellGrid::TabTarget(bool forward, int& row, int& col) const
{
    if (HasCurrentCell()) {
        row = m_row;
        col = m_col;
        return forward ? NextEditable(row, col) : PreviousEditable(row, col);
    }
    // From no cell Tab starts at the first; Shift+Tab goes back out.
    row = m_fixedRows;
    // One left of the first usable column, because the forward step begins at col + 1.
    col = m_fixedCols - 1;
    return forward && NextEditable(row, col);
}

bool CCellGrid::MoveCurRight()
{
    int row = m_row;
    int col = m_col;
    if (!HasCurrentCell()) {
        if (!FirstCell(row, col))
            return false;
    } else {
        NextEditable(row, col); // after the last editable cell the cursor stays
    }
    // Even when the cursor stays, MoveTo asks the hook and leaves typing mode. EndEdit does not
    // run for the same cell, so the change is reported later, when the cell is left, loses the
    // focus or is committed.
    return MoveTo(row, col, Scroll::Line);
}

// Goes one column to the right within the row and accepts read-only cells, whereas MoveCurRight
// skips to the next editable cell and wraps to the next row. A cell that cannot be selected stops
// it; it does not jump over.
bool CCellGrid::MoveCurRight2()
{
    int row = m_row;
    int col = m_col;
    if (!HasCurrentCell()) {
        if (!FirstCell(row, col))
            return false;
    } else if (IsSelectable(row, col + 1)) {
        ++col;
    }
    return MoveTo(row, col, Scroll::Line);
}

bool CCellGrid::MoveCurLeft()
{
    int row = m_row;
    int col = m_col;
    if (!HasCurrentCell()) {
        if (!FirstCell(row, col))
            return false;
    } else if (IsSelectable(row, col - 1)) {
        --col;
    }
    return MoveTo(row, col, Scroll::Line);
}

bool CCellGrid::MoveCurUp()
{
    int row = m_row;
    int col = m_col;
    if (!HasCurrentCell()) {
        if (!FirstCell(row, col))
            return false;
    } else if (IsSelectable(row - 1, col)) {
        --row;
    }
    return MoveTo(row, col, Scroll::Line);
}

bool CCellGrid::MoveCurDown()
{
    int row = m_row;
    int col = m_col;
    if (!HasCurrentCell()) {
        if (!FirstCell(row, col))
            return false;
    } else if (IsSelectable(row + 1, col)) {
        ++row;
    }
    return MoveTo(row, col, Scroll::Line);
}

bool CCellGrid::MoveCurPageUp()
{
    int row = m_row;
    int col = m_col;
    if (!HasCurrentCell()) {
        if (!FirstCell(row, col))
            return false;
        return MoveTo(row, col, Scroll::Line);
    }
    // One page up, then back down past cells that cannot be selected, ending at the current row at
    // the latest. From row 7 with 5 visible rows the target is 2, or 3 if row 2 is disabled in
    // this column.
    int target = std::max(m_fixedRows, row - m_visibleRows);
    while (target < row && !IsSelectable(target, col))
        ++target;
    return MoveTo(target, col, Scroll::PageUp);
}

bool CCellGrid::MoveCurPageDown()
{
    int row = m_row;
    int col = m_col;
    if (!HasCurrentCell()) {
        if (!FirstCell(row, col))
            return false;
        return MoveTo(row, col, Scroll::Line);
    }
    // Past the last usable cell of the column (a kind with fewer devices than
    // the grid has cells) the page stops on the last one that is.
    int target = std::min(m_rows - 1, row + m_visibleRows);
    while (target > row && !IsSelectable(target, col))
        --target;
    return MoveTo(target, col, Scroll::PageDown);
}

// ---- what the screen layer reports

void CCellGrid::StartTyping()
{
    m_typing = true;
    m_savedText = GetText();
    m_hidden = false;
    // Typing into a cell out of view would change a text nobody sees.
    ScrollIntoView(Scroll::Line);
    NotifyEditor(true);
}

// True means the key is used up, even if the move it asked for was refused; false passes it on to
// the editor or the window. m_typing is cleared before a move, not after, because Refused may have
// to set it again.
bool CCellGrid::PreTranslateKey(CellKey key)
{
    switch (key) {
    case CellKey::Enter:
        m_typing = false;
        MoveCurRight();
        return true;
    case CellKey::Tab:
    case CellKey::BackTab: {
        // Past the last cell, or before the first, the keyboard goes on to
        // the window's other controls; the focus leaving ends the edit.
        int row = -1;
        int col = -1;
        if (!TabTarget(key == CellKey::Tab, row, col))
            return false;
        m_typing = false;
        MoveTo(row, col, Scroll::Line);
        return true;
    }
    case CellKey::Escape:
        // Escape takes back the typing first; with nothing typed it is the
        // window's, which closes or asks.
        if (!m_typing || !HasCurrentCell())
            return false;
        // If the confirmation hook declines, the typed text stays in the cell, but typing mode
        // ends all the same.
        if (GetText() != m_savedText && (!m_confirmRestore || m_confirmRestore(m_row, m_col))) {
            At(m_row, m_col)->text = m_savedText;
            NotifyCell(m_row, m_col);
        }
        m_typing = false;
        m_hidden = false;
        NotifyEditor(true);
        return true;
    case CellKey::PageUp:
        m_typing = false;
        MoveCurPageUp();
        return true;
    case CellKey::PageDown:
        m_typing = false;
        MoveCurPageDown();
        return true;
    case CellKey::Right:
    case CellKey::End:
        // While typing, these keys are left to the editor for its caret; otherwise Right and End
        // both go one cell right, and Left and Home one cell left.
        if (m_typing)
            return false;
        MoveCurRight2();
        return true;
    case CellKey::Left:
    case CellKey::Home:
        if (m_typing)
            return false;
        MoveCurLeft();
        return true;
    case CellKey::Up:
        m_typing = false;
        MoveCurUp();
        return true;
    case CellKey::Down:
        m_typing = false;
        MoveCurDown();
        return true;
    case CellKey::Backspace:
    case CellKey::Delete:
    case CellKey::Char:
        // Nothing to type into: used up, so no key reaches another cell.
        if (!HasCurrentCell() || !IsEditable(m_row, m_col))
            return true;
        if (!m_typing || m_hidden)
            StartTyping();
        // The key itself must still reach the editor, which then reports its new text through
        // OnUpdateEdit.
        return false;
    case CellKey::Other: return false;
    }
    return false;
}

bool CCellGrid::OnClickGrid(int row, int col)
{
    if (!IsSelectable(row, col))
        return false;
    if (!AskBeforeMove(row, col)) {
        Refused();
        return false;
    }
    // The hook has run since the first test and may have resized the grid or disabled the cell.
    if (!IsSelectable(row, col))
        return false;
    if (row != m_row || col != m_col) {
        EndEdit();
        if (!IsSelectable(row, col))
            return false;
    }
    Arrive(row, col, true);
    ScrollIntoView(Scroll::Line);
    NotifyEditor(true);
    return true;
}

CString CCellGrid::Conform(int col, const CString& text) const
{
    const CCellEditor& editor = GetColEditor(col);
    CString conformed = WithoutControls(text);
    if (editor.upperCase)
        conformed.MakeUpper();
    // The cut comes last, so the limit counts only bytes that are kept: with a limit of 4, "ab", a
    // tab and "cd" give "abcd", while cutting first would leave "abc". A limit of 0 means none.
    if (editor.maxBytes > 0 && conformed.GetLength() > editor.maxBytes)
        conformed = CutToBytes(conformed, editor.maxBytes);
    return conformed;
}

void CCellGrid::OnUpdateEdit(const CString& text)
{
    if (!HasCurrentCell() || !IsEditable(m_row, m_col))
        return;
    const CCellEditor& editor = GetColEditor(m_col);
    const CString conformed = Conform(m_col, text);
    // A drop-down list takes its entries only; a text it does not offer (a
    // stored value from another version) stays as it is, never blanked.
    if (editor.kind == CellEditorKind::List && !IsEntry(editor, conformed) && conformed != m_entryText) {
        // The cell did not change; the notification lets the editor return to the text the cell
        // still holds.
        NotifyCell(m_row, m_col);
        return;
    }
    // Typing begins with the first change, however it came (a key, a paste,
    // an input method), so Escape always has the text from before it.
    if (!m_typing) {
        m_typing = true;
        // This must be read before the new text is stored below, or Escape would put back the
        // typed text.
        m_savedText = GetText();
    }
    if (conformed != GetText()) {
        At(m_row, m_col)->text = conformed;
        m_modified = true;
        NotifyCell(m_row, m_col);
    } else if (conformed != text) {
        NotifyCell(m_row, m_col); // the editor shows what the cell refused
    }
}

void CCellGrid::OnSetFocusEdit()
{
    // Getting the focus shows the editor and scrolls to it but does not count as typing, so arrow
    // keys still move between cells.
    if (!HasCurrentCell())
        return;
    m_hidden = false;
    m_typing = false;
    ScrollIntoView(Scroll::Line);
    NotifyEditor(true);
}

// Losing the focus reports a changed text but keeps the current cell.
void CCellGrid::OnKillFocusEdit() { EndEdit(); }

// Ends the edit without moving, for a caller that needs the current text accepted. A refusal by
// the hook leaves the edit open and returns false; with no current cell there is nothing to ask
// about and the result is true.
bool CCellGrid::Commit()
{
    if (!HasCurrentCell())
        return true;
    if (!AskBeforeMove(m_row, m_col)) {
        Refused();
        return false;
    }
    EndEdit();
    return true;
}

// ---- the screen layer

void CCellGrid::NotifyLayout()
{
    if (!m_listener)
        return;
    if (!m_redraw) {
        // Which notification was held back is not kept: SetRedraw later sends a layout change in
        // its place, so the listener then has to bring everything up to date, the editor and the
        // scroll position included.
        m_pendingLayout = true;
        return;
    }
    m_listener->OnGridLayoutChanged();
}

void CCellGrid::NotifyCell(int row, int col)
{
    if (!m_listener)
        return;
    if (!m_redraw) {
        m_pendingLayout = true;
        return;
    }
    m_listener->OnGridCellChanged(row, col);
}

void CCellGrid::NotifyScrolled()
{
    if (!m_listener)
        return;
    if (!m_redraw) {
        m_pendingLayout = true;
        return;
    }
    m_listener->OnGridScrolled();
}

// placed is false when the editor goes out of view by scrolling or parking. True does not promise
// a visible editor, since ClearCurrentCell and read-only cells send it too; IsEditorShown tells.
void CCellGrid::NotifyEditor(bool placed)
{
    if (!m_listener)
        return;
    if (!m_redraw) {
        m_pendingLayout = true;
        return;
    }
    m_listener->OnGridEditorChanged(placed);
}
