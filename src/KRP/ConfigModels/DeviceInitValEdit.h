#pragma once
#include "CellGrid.h"
#include "KRP/Project/DeviceInitVal.h"
#include "KRP/Project/DeviceMemory.h"

class IConfigHost;

// What the device initial values dialog edits, without its widgets: the
// project's initial-value set, up to 256 ranges of word devices (first,
// last, count, comment) in a grid, and the memory block their values come
// from. The grid and the block's name are the working copy. Apply checks
// them, writes the initial-value file from them and only then stores them
// as the applied set; OK stores them without writing (an applied set's file
// follows with the next project save); Reset takes the file away; Cancel
// stores nothing.
class CDeviceInitValEdit {
public:
    // Grid columns.
    enum : int {
        ColNumber = 0,
        ColFirst = 1,
        ColLast = 2,
        ColCount = 3,
        ColComment = 4,
        kCols = 5
    };
    static constexpr int kRanges = 256;
    static constexpr int kVisibleRows = 31;

    // The first failed check: its message and the cell it names; message 0
    // when every row passes.
    struct Refusal {
        UINT message = 0;
        int row = -1;
        int col = -1;
    };

    // number: the set's number (1); name: the set's name.
    CDeviceInitValEdit(IConfigHost& host, int number, const CString& name);

    // Lays the grid out, fills it from the set, lists the memory blocks and
    // chooses the set's; no cell is current until the first click.
    void OnInitDialog();
    // Completes a row from the column just edited: the count from the first
    // and last device, or the last device from the first and the count.
    void OnAutoCalc(int row, int col);
    Refusal Check() const;
    // Writes the initial-value file and stores the set as applied; false
    // (with its message) when anything was refused or the file was not
    // written, with the set, the switch and the file as they were.
    bool OnApply();
    // No initial values applied any more: the file goes with its entry.
    void OnReset();
    // true when the dialog closes, with the table stored in the set.
    bool Commit();
    // true when the dialog may close: nothing changed, or the user agreed.
    bool OnCancel();
    // A cell or the memory block differs from when the window opened.
    bool IsModified() const;

    CCellGrid& Grid() { return m_Grid; }
    static int RowOf(int range) { return range + 1; }
    const CString& GetSetName() const { return m_SetName; }
    // The applied set's name, or "未设置".
    const CString& GetAppliedName() const { return m_AppliedName; }
    // The memory blocks in use, in slot order; the box shows their names.
    const CStringArray& GetMemoryNames() const { return m_MemoryNames; }

    // The memory box's selection: a name of GetMemoryNames, empty for none.
    CString m_MemoryText;

private:
    // The set as the grid and the memory box give it.
    DeviceInitValInfo OnGrdToMemory() const;
    void OnMemoryToGrd();
    void ShowRefusal(const Refusal& refusal);
    void RefreshAppliedName();
    const DeviceMemoryInfo* FindMemory(const CString& name) const;

    IConfigHost& m_Host;
    int m_SetNo;
    CString m_SetName;
    CString m_AppliedName;
    CString m_OpenedMemory;
    CStringArray m_MemoryNames;
    CCellGrid m_Grid;
    bool m_Applied = false;
};
