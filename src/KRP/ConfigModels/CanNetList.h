#pragma once
#include <vector>

#include "CString.h"
#include "ListCtrl.h"

class IConfigHost;

// What the CAN network window lists, without its widgets: one part of the
// project's CAN and motion-control configuration as a read-only report. The
// axes and the axis groups open their window for the chosen row; the
// interpolation items are only shown (the instruction windows make them).
class CCanNetList {
public:
    enum Kind : int {
        Axes = 0,
        Groups = 1,
        LinearItems = 2,
        CircularItems = 3,
    };
    enum : int {
        IDC_LIST = 1609,
    };

    // host: the project's records, and the axis and group windows.
    CCanNetList(IConfigHost& host, int kind);

    int Kind() const { return m_Kind; }
    // Only the axes and the groups have a window to open, so only they have OK.
    bool HasOkButton() const { return m_Kind == Axes || m_Kind == Groups; }

    // The columns and the rows of the kind, into the list.
    void OnInitDialog();
    // The headers and the cells of a row, as the list shows them.
    std::vector<CString> Headers() const;
    int RowCount() const;
    std::vector<CString> Row(int row) const;

    // OK and a double-click: the window of the first selected row, whose
    // cells are then shown again from the record, whatever it answered.
    // Nothing without a selection or for the items.
    void OpenChildWindow();

    CListCtrl& List() { return m_List; }

private:
    void FillRow(int row);

    IConfigHost& m_Host;
    int m_Kind;
    CListCtrl m_List;
};
