/*
 * Keeps the columns, texts and states of a report list and tells one optional observer about
 * changes. Changes to the set of columns or rows, and column widths, are bracketed by
 * AboutToChange and Changed; a change inside one row sends OnRowChanged afterwards. Bad indexes
 * are refused before the observer hears anything, so the bracketing calls come in pairs.
 */
#include "ListCtrl.h"

#include <algorithm>

void CListCtrl::AboutToChange()
{
    if (m_observer)
        m_observer->OnListAboutToChange();
}

void CListCtrl::Changed()
{
    if (m_observer)
        m_observer->OnListChanged();
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width)
{
    if (column < 0)
        return -1;
    // An index past the end appends: column 9 of a list with 3 columns is inserted at 3.
    const size_t at = std::min(static_cast<size_t>(column), m_columns.size());
    AboutToChange();
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at),
                     Column{heading ? heading : "", format, width});
    // Rows store only as many texts as were set. A row reaching past the new column gets an empty
    // text there so its later texts stay under their headings; a shorter row needs none.
    for (Row& r : m_rows)
        if (r.texts.size() > at)
            r.texts.insert(r.texts.begin() + static_cast<std::ptrdiff_t>(at), CString());
    Changed();
    return static_cast<int>(at);
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    AboutToChange();
    m_columns[static_cast<size_t>(column)].width = width;
    Changed();
    return TRUE;
}

int CListCtrl::InsertItem(int row, const char* text)
{
    if (row < 0)
        return -1;
    const size_t at = std::min(static_cast<size_t>(row), m_rows.size());
    Row r;
    r.texts.push_back(text ? text : "");
    AboutToChange();
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(r));
    Changed();
    return static_cast<int>(at);
}

BOOL CListCtrl::DeleteItem(int row)
{
    if (!IsRow(row))
        return FALSE;
    AboutToChange();
    m_rows.erase(m_rows.begin() + row);
    Changed();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    // The columns stay; only the rows go, together with their states.
    AboutToChange();
    m_rows.clear();
    Changed();
    return TRUE;
}

CString CListCtrl::GetItemText(int row, int column) const
{
    if (!IsRow(row) || column < 0)
        return CString();
    const Row& r = m_rows[static_cast<size_t>(row)];
    // A row may hold fewer texts than there are columns; the missing ones read as empty.
    return static_cast<size_t>(column) < r.texts.size() ? r.texts[static_cast<size_t>(column)] : CString();
}

BOOL CListCtrl::SetItemText(int row, int column, const char* text)
{
    // Column 0 is accepted even without columns, since InsertItem already gives each row a first
    // text.
    if (!IsRow(row) || column < 0 || column >= std::max(GetColumnCount(), 1))
        return FALSE;
    Row& r = m_rows[static_cast<size_t>(row)];
    if (r.texts.size() <= static_cast<size_t>(column))
        r.texts.resize(static_cast<size_t>(column) + 1);
    r.texts[static_cast<size_t>(column)] = text ? text : "";
    if (m_observer)
        m_observer->OnRowChanged(row);
    return TRUE;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    return IsRow(row) ? m_rows[static_cast<size_t>(row)].state & mask : 0;
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    if (!IsRow(row))
        return FALSE;
    Row& r = m_rows[static_cast<size_t>(row)];
    // Bits outside the mask are kept: state 3 with mask 2 and new state 0 becomes 1. An unchanged
    // result sends no notice.
    const UINT changed = (r.state & ~mask) | (state & mask);
    if (changed != r.state) {
        r.state = changed;
        if (m_observer)
            m_observer->OnRowChanged(row);
    }
    return TRUE;
}

int CListCtrl::GetNextItem(int start, int flags) const
{
    UINT wanted = 0;
    if (flags & LVNI_SELECTED)
        wanted |= LVIS_SELECTED;
    if (flags & LVNI_FOCUSED)
        wanted |= LVIS_FOCUSED;
    // The search begins after start, so passing the last hit back walks through the matches. A row
    // must have all wanted states; LVNI_ALL wants none and matches the next row.
    for (int row = start < 0 ? 0 : start + 1; row < GetItemCount(); ++row)
        if ((m_rows[static_cast<size_t>(row)].state & wanted) == wanted)
            return row;
    return -1;
}
