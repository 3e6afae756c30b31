/*
 * Answers window queries by passing them to one installed IWindowTree. The global functions screen
 * out null windows first, then ask the current tree; until a program installs one, a built-in tree
 * answers that there are no windows.
 */
#include "Window.h"

#include <atomic>

namespace kr {

namespace {

// No windows at all: what a headless run sees.
class CNoWindows : public IWindowTree {
public:
    HWND GetDesktopWindow() override { return nullptr; }
    HWND GetParent(HWND) override { return nullptr; }
    HWND GetWindow(HWND, UINT) override { return nullptr; }
    bool GetWindowRect(HWND, CRect*) override { return false; }
    DWORD GetStyle(HWND) override { return 0; }
    bool IsWindowVisible(HWND) override { return false; }
};

CNoWindows g_noWindows;
// Never null, so callers use GetWindowTree without a check; g_inputMethod, in contrast, is null
// until a control is installed.
std::atomic<IWindowTree*> g_windowTree{&g_noWindows};
std::atomic<const InputMethodControl*> g_inputMethod{nullptr};

} // namespace

void SetInputMethodControl(const InputMethodControl* control) { g_inputMethod.store(control); }

const InputMethodControl* GetInputMethodControl() { return g_inputMethod.load(); }

IWindowTree* GetWindowTree() { return g_windowTree.load(); }

IWindowTree* SetWindowTree(IWindowTree* tree)
{
    IWindowTree* previous = g_windowTree.exchange(tree ? tree : &g_noWindows);
    // The built-in tree is reported as null, so a caller can pass the result back to SetWindowTree
    // to restore what was there.
    return previous == &g_noWindows ? nullptr : previous;
}

} // namespace kr

HWND GetDesktopWindow() { return kr::GetWindowTree()->GetDesktopWindow(); }

HWND GetParent(HWND window) { return window ? kr::GetWindowTree()->GetParent(window) : nullptr; }

HWND GetWindow(HWND window, UINT relation)
{
    return window ? kr::GetWindowTree()->GetWindow(window, relation) : nullptr;
}

HWND GetTopWindow(HWND window) { return GetWindow(window, GW_CHILD); }

BOOL GetWindowRect(HWND window, CRect* rect)
{
    return window && rect && kr::GetWindowTree()->GetWindowRect(window, rect) ? TRUE : FALSE;
}

LONG GetWindowLong(HWND window, int index)
{
    if (!window || index != GWL_STYLE)
        return 0;
    return static_cast<LONG>(kr::GetWindowTree()->GetStyle(window));
}

BOOL IsWindowVisible(HWND window) { return window && kr::GetWindowTree()->IsWindowVisible(window) ? TRUE : FALSE; }

HWND WindowFromPoint(CPoint point)
{
    // The deepest visible window under the point, each level searched from
    // the top of its z-order.
    HWND found = nullptr;
    // Each hit becomes the next level to search. The walk ends when no child contains the point,
    // and the last hit is the answer. The desktop itself is never returned: a point over no window
    // gives null.
    for (HWND level = GetDesktopWindow(); level;) {
        HWND hit = nullptr;
        for (HWND w = GetTopWindow(level); w; w = GetWindow(w, GW_HWNDNEXT)) {
            CRect rect;
            if (IsWindowVisible(w) && GetWindowRect(w, &rect) && rect.PtInRect(point)) {
                hit = w;
                break;
            }
        }
        if (!hit)
            break;
        found = hit;
        level = hit;
    }
    return found;
}
