#pragma once
#include "CellGrid.h"
#include "KRP/Project/ProjectFiles.h"

class IConfigHost;

// What the interrupt settings dialog edits, without its widgets: the
// priority of each of the 64 interrupts, chosen from a drop-down over the
// grid's priority column, and the multiple-interrupt switch. The grid and
// the switch are the working copy; the project's record changes only in
// Commit, in one step. Neither the modified mark nor a save: the values go to
// the controller with the next project save.
class CInterruptSettings {
public:
    // Grid columns: the interrupt's number, its name, its priority.
    enum : int {
        ColNumber = 0,
        ColName = 1,
        ColPriority = 2,
        kCols = 3
    };
    // The levels the drop-down offers, "1" first. A stored level outside
    // them (a file from another version) is shown and kept, never blanked.
    static constexpr int kLevels = 8;
    static constexpr int kVisibleRows = 16;

    // host: the project whose interrupt record the dialog edits.
    explicit CInterruptSettings(IConfigHost& host);

    // Lays the grid out and fills it and the switch from the record; the
    // cursor starts on I0's priority, with no editor until the first click.
    void OnInitDialog();
    // Ends the edit in progress and stores the switch and every priority.
    // false when the cell being edited refused to end (the dialog stays).
    bool Commit();

    CCellGrid& Grid() { return m_Grid; }
    // The grid row of interrupt i.
    static int RowOf(int interrupt) { return interrupt + 1; }

    bool m_MultiInterrupt = false;

private:
    InterruptParameter& Stored() const;

    IConfigHost& m_Host;
    CCellGrid m_Grid;
    // The texts the grid opened with: an unchanged cell keeps the stored
    // number as it was, whatever its text reads as.
    CString m_Shown[kInterruptCount];
};
