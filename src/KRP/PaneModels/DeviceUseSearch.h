#pragma once
#include <vector>

#include "CellGrid.h"
#include "KREditor/Lists/OperandUses.h"
#include "PaneResource.h"

class IPaneHost;

// One number of the searched device kind in the device-use list.
struct tagUSE_DEVICE_LIST {
    int UseCount = 0;
    CString Comment;
};
// The same per number for the cross reference: the uses themselves are
// listed one row each.
struct tagCROSS_DEVICE_LIST {
    int UseCount = 0;
    CString Comment;
};

// What the device-use and the device cross-reference panes do, without
// their widgets. Both take one device from the engineer and search every
// open ladder program: the device-use search lists every number of the
// device's kind with how often the programs use it (counting from the
// typed number on) and its comment; the cross reference lists each element
// that uses the device, with its ladder symbol, instruction, step, program
// and the device's comment, and jumps to it on a double-click.
//
// The list is laid out in a cell grid with a header row and no editing.
// The kind's numbers are those the device table gives it (its count), so
// a reduced range is never listed or written past.
class CDeviceUseSearch {
public:
    enum class Kind {
        DeviceUse,
        CrossReference
    };
    static constexpr int kGridRows = 1000;
    static constexpr int kMaxDeviceText = 10;
    // Background of the list's cells, RGB(255, 255, 224).
    static constexpr COLORREF kCellColor = 0xE0FFFF;

    // Columns of the device-use list and of the cross reference.
    enum UseColumn : int {
        UseColName = 0,
        UseColCount = 1,
        UseColParams = 2,
        UseColComment = 3,
        kUseCols = 4
    };
    enum CrossColumn : int {
        CrossColName = 0,
        CrossColSymbol = 1,
        CrossColInstruction = 2,
        CrossColStep = 3,
        CrossColProgram = 4,
        CrossColComment = 5,
        kCrossCols = 6
    };

    // Without a host nothing is ever searched.
    CDeviceUseSearch(Kind kind, IPaneHost* host);

    Kind GetKind() const { return m_Kind; }
    CCellGrid& Grid() { return m_Grid; }
    int GetColumnCount() const { return m_Kind == Kind::DeviceUse ? int{kUseCols} : int{kCrossCols}; }
    // The pane's caption and label texts.
    UINT GetCaptionId() const { return m_Kind == Kind::DeviceUse ? IDS_DEVICE_USE_WND : IDS_DEVICE_CROSS_WND; }
    UINT GetLabelId() const { return m_Kind == Kind::DeviceUse ? IDS_DEVICE_USE_LABEL : IDS_DEVICE_CROSS_LABEL; }

    // The device as typed: upper case, at most kMaxDeviceText bytes.
    const CString& GetDeviceText() const { return m_DeviceText; }
    void SetDeviceText(const CString& text);

    // Lays the grid out empty: sizes, column widths, titles.
    void updataGrid();
    // The search of the device text, replacing the whole list. 0 when it ran
    // or when no project is open (then nothing happens); otherwise the
    // message shown, with the list as it was.
    UINT OnCmdSearch();
    // A double-click on a row of the cross reference puts the program's
    // cursor on that use; 1 when it did.
    int OnDblClickGrid(int row, int col);

    // What the last search found.
    int GetStartNumber() const { return m_Start; }
    const std::vector<tagUSE_DEVICE_LIST>& GetUseList() const { return m_UseList; }
    const std::vector<tagCROSS_DEVICE_LIST>& GetCrossList() const { return m_CrossList; }
    const std::vector<kr::lists::ElementUse>& GetCrossUses() const { return m_CrossUses; }

private:
    void FillUseGrid(CCustomDLL& binding, const tagOPERAND_INFO& device);
    void FillCrossGrid(const CString& device);
    void SetRowColor(int row);

    Kind m_Kind;
    IPaneHost* m_pHost;
    CCellGrid m_Grid;
    CString m_DeviceText = "X0";
    int m_Start = 0;
    std::vector<tagUSE_DEVICE_LIST> m_UseList;
    std::vector<tagCROSS_DEVICE_LIST> m_CrossList;
    std::vector<kr::lists::ElementUse> m_CrossUses;
};
