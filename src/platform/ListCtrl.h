#pragma once
#include <vector>

#include "CString.h"

// Column alignment.
enum : int {
    LVCFMT_LEFT = 0x0000,
    LVCFMT_RIGHT = 0x0001,
    LVCFMT_CENTER = 0x0002,
};
// Row states.
enum : UINT {
    LVIS_FOCUSED = 0x0001,
    LVIS_SELECTED = 0x0002,
};
// Search flags of GetNextItem.
enum : int {
    LVNI_ALL = 0x0000,
    LVNI_FOCUSED = 0x0001,
    LVNI_SELECTED = 0x0002,
};

// A list of rows with text columns (a report list), without a window: the
// columns, the rows' texts and which rows are selected. The screen layer
// shows it and reports the user's selection back; logic and tests drive it
// directly.
class KRPLATFORM_API CListCtrl {
public:
    class IObserver {
    public:
        virtual ~IObserver() = default;
        // Around a change of the columns or of the rows.
        virtual void OnListAboutToChange() = 0;
        virtual void OnListChanged() = 0;
        // After a change of one row's texts or states.
        virtual void OnRowChanged(int row) = 0;
    };

    struct Column {
        CString heading;
        int format = LVCFMT_LEFT;
        int width = 0;
    };

    CListCtrl() = default;
    virtual ~CListCtrl() = default;
    CListCtrl(const CListCtrl&) = delete;
    CListCtrl& operator=(const CListCtrl&) = delete;

    // The column's index, or -1.
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const Column& GetColumn(int column) const { return m_columns.at(static_cast<size_t>(column)); }
    // The width the view gives the column (0: its own); false for no such column.
    BOOL SetColumnWidth(int column, int width);

    // The new row's index (the end when row is beyond it), or -1.
    int InsertItem(int row, const char* text);
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    CString GetItemText(int row, int column) const;
    BOOL SetItemText(int row, int column, const char* text);
    UINT GetItemState(int row, UINT mask) const;
    BOOL SetItemState(int row, UINT state, UINT mask);
    // The next row after start (-1: from the first) with the flags' states.
    int GetNextItem(int start, int flags) const;
    // The first selected row, -1 when none is.
    int GetFirstSelectedItem() const { return GetNextItem(-1, LVNI_SELECTED); }

    void SetObserver(IObserver* observer) { m_observer = observer; }

private:
    struct Row {
        std::vector<CString> texts;
        UINT state = 0;
    };
    bool IsRow(int row) const { return row >= 0 && row < GetItemCount(); }
    void AboutToChange();
    void Changed();

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    IObserver* m_observer = nullptr;
};
