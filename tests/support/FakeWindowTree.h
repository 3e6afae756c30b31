#pragma once
#include <deque>
#include <map>
#include <vector>

#include "Window.h"

namespace krtest {

// Windows made up for a test: each has a rectangle, a style, a visibility
// and a parent; children are kept from the top of the z-order down. The
// tree is installed while it lives.
class FakeWindowTree : public kr::IWindowTree {
public:
    struct Window {
        CRect rect;
        bool visible = true;
        bool child = false;
        HWND parent = nullptr;
    };

    FakeWindowTree() : m_previous(kr::SetWindowTree(this)) { m_windows[Desktop()] = {CRect(0, 0, 1920, 1080)}; }
    ~FakeWindowTree() override { kr::SetWindowTree(m_previous); }
    FakeWindowTree(const FakeWindowTree&) = delete;
    FakeWindowTree& operator=(const FakeWindowTree&) = delete;

    HWND Desktop() { return &m_desktop; }
    // A new window at the bottom of its parent's children (a top-level
    // window's parent is the desktop).
    HWND Add(HWND parent, CRect rect, bool child, bool visible = true)
    {
        HWND h = &m_handles.emplace_back();
        m_windows[h] = {rect, visible, child, child ? parent : nullptr};
        m_children[parent].push_back(h);
        m_parentOf[h] = parent;
        return h;
    }

    HWND GetDesktopWindow() override { return Desktop(); }
    HWND GetParent(HWND w) override { return Find(w) ? m_windows[w].parent : nullptr; }
    HWND GetWindow(HWND w, UINT relation) override
    {
        if (relation == GW_CHILD) {
            auto& kids = m_children[w];
            return kids.empty() ? nullptr : kids.front();
        }
        auto& siblings = m_children[m_parentOf[w]];
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] != w && relation != GW_HWNDFIRST && relation != GW_HWNDLAST)
                continue;
            switch (relation) {
            case GW_HWNDFIRST: return siblings.front();
            case GW_HWNDLAST: return siblings.back();
            case GW_HWNDPREV: return i > 0 ? siblings[i - 1] : nullptr;
            case GW_HWNDNEXT: return i + 1 < siblings.size() ? siblings[i + 1] : nullptr;
            default: return nullptr;
            }
        }
        return nullptr;
    }
    bool GetWindowRect(HWND w, CRect* rect) override
    {
        if (!Find(w))
            return false;
        *rect = m_windows[w].rect;
        return true;
    }
    DWORD GetStyle(HWND w) override { return Find(w) && m_windows[w].child ? static_cast<DWORD>(WS_CHILD) : 0u; }
    bool IsWindowVisible(HWND w) override { return Find(w) && m_windows[w].visible; }

private:
    bool Find(HWND w) const { return m_windows.count(w) != 0; }

    kr::IWindowTree* m_previous;
    int m_desktop = 0;
    std::deque<int> m_handles;
    std::map<HWND, Window> m_windows;
    std::map<HWND, std::vector<HWND>> m_children;
    std::map<HWND, HWND> m_parentOf;
};

} // namespace krtest
