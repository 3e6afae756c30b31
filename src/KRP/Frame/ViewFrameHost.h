#pragma once
#include "Types.h"

class CChildFrame;
class QPrinter;

// What a program window needs of the main window it sits in. The main window
// makes these windows, so they know it only through this.
class IViewFrameHost {
public:
    virtual ~IViewFrameHost() = default;
    // The active program window, null when none is open.
    virtual CChildFrame* MDIGetActive() const = 0;
    virtual BOOL RouteCommand(UINT id) = 0;
    // The printer and page set-up every print job starts from.
    virtual QPrinter* GetPrinter() = 0;
};
