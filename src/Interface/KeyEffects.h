#pragma once
#include "Types.h"

// What a key of the ladder view does, as the tables that bind the keys say
// it: the editor's key tables, the view's own and the main window's
// accelerators answer in these terms, and the program's list of keys is
// held against them.
enum class KeyOperation : UINT {
    None,
    // The editor's.
    ConvertProgram,
    DeleteLeftElement,
    DeleteElementOrSelection,
    DeleteRowFromCursor,
    DeleteRowUntilCursor,
    DeleteVerticalLinesBelow,
    ClearRowAndGoDown,
    PasteRow,
    CopyRow,
    CopyBlock,
    CursorToLastColumn,
    CursorToProgramStart,
    CursorToProgramEnd,
    ShowSearchOrder,
    LeaveSearchOrder,
    ClearTrigger,
    PauseMonitor,
    NextElement,
    PreviousElement,
    EntryAtCursor,
    DoubleClickAtCursor,
    DrawLine,
    EraseLine,
    RisingTrigger,
    FallingTrigger,
    FocusRibbon,
    // The view's own, after the editor had the key.
    PageUp,
    PageDown,
    CursorToFirstColumn,
    MoveCursor,
    ToggleInputMode,
};

struct KeyEffect {
    enum Kind : UINT {
        NotHandled, // the key is not taken
        Nothing,    // taken, and nothing is done
        Command,    // the command `id`, as a menu runs it
        Entry,      // element entry of the kind `id` (numbered like its command)
        Operation   // the KeyOperation `id`
    };
    Kind kind = NotHandled;
    UINT id = 0;

    static constexpr KeyEffect Of(KeyOperation op) { return {Operation, static_cast<UINT>(op)}; }
    bool operator==(const KeyEffect&) const = default;
};
