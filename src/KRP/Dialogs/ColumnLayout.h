#pragma once
#include <initializer_list>

#include "CellGrid.h"
#include "ListCtrl.h"

// How wide a settings window shows the columns of its model's grid or list,
// and how high the grid's rows, in twips for a grid and pixels for a list.
// The sizes belong to the window, not to the model: the model's grid or list
// is its working copy, and the sizes change nothing of what it checks or
// stores.
inline void LayOutGrid(CCellGrid& grid, std::initializer_list<int> widths, int rowHeight)
{
    int col = 0;
    for (int width : widths)
        grid.SetColWidth(col++, width);
    grid.SetRowHeight(rowHeight);
}

inline void LayOutList(CListCtrl& list, std::initializer_list<int> widths)
{
    int column = 0;
    for (int width : widths)
        list.SetColumnWidth(column++, width);
}
