#pragma once
#include "Geometry.h"

// Window styles and relations, with the values the system's callers use.
enum : DWORD {
    WS_CHILD = 0x40000000
};
enum : int {
    GWL_STYLE = -16
};
enum : UINT {
    GW_HWNDFIRST = 0,
    GW_HWNDLAST = 1,
    GW_HWNDNEXT = 2,
    GW_HWNDPREV = 3,
    GW_OWNER = 4,
    GW_CHILD = 5
};

namespace kr {

// The windows on the screen as far as the libraries ask about them: their
// places, their stacking order and whether they show. Siblings are ordered
// from the top of the z-order down. The program installs its own; without
// one no window is known and every query answers "none".
class KRPLATFORM_API IWindowTree {
public:
    virtual ~IWindowTree() = default;
    virtual HWND GetDesktopWindow() = 0;
    // The parent of a child window; null for a top-level window.
    virtual HWND GetParent(HWND window) = 0;
    // A window related to the given one (GW_*); null when there is none.
    virtual HWND GetWindow(HWND window, UINT relation) = 0;
    // The window's rectangle in screen coordinates; false for no window.
    virtual bool GetWindowRect(HWND window, CRect* rect) = 0;
    virtual DWORD GetStyle(HWND window) = 0;
    virtual bool IsWindowVisible(HWND window) = 0;
};

// Opens and closes a window's input method; the program's window layer
// installs it. Without one no window has an input method.
struct InputMethodControl {
    void (*setOpen)(HWND window, int open);
    int (*isOpen)(HWND window);
};
KRPLATFORM_API void SetInputMethodControl(const InputMethodControl* control);
KRPLATFORM_API const InputMethodControl* GetInputMethodControl();

KRPLATFORM_API IWindowTree* GetWindowTree();
// Installs a tree (null: none) and returns the one it replaces.
KRPLATFORM_API IWindowTree* SetWindowTree(IWindowTree* tree);

} // namespace kr

KRPLATFORM_API HWND GetDesktopWindow();
KRPLATFORM_API HWND GetParent(HWND window);
KRPLATFORM_API HWND GetWindow(HWND window, UINT relation);
// The first child of a window, at the top of its children's z-order.
KRPLATFORM_API HWND GetTopWindow(HWND window);
KRPLATFORM_API BOOL GetWindowRect(HWND window, CRect* rect);
KRPLATFORM_API LONG GetWindowLong(HWND window, int index);
KRPLATFORM_API BOOL IsWindowVisible(HWND window);
// The deepest visible window at a screen point; null when none is there.
KRPLATFORM_API HWND WindowFromPoint(CPoint point);
