#pragma once
#include <initializer_list>
#include <memory>
#include <vector>

#include "CString.h"

enum : UINT {
    MF_STRING = 0x0000,
    MF_BYCOMMAND = 0x0000,
    MF_POPUP = 0x0010,
    MF_BYPOSITION = 0x0400,
    MF_SEPARATOR = 0x0800,
};

// A menu as a tree of items (command id and text, separator or sub-menu).
// Menus come from the modules' menu resources or are built by hand; the
// screen layer turns them into its own menus when they are shown.
class KRPLATFORM_API CMenu {
public:
    CMenu() = default;
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The menu resource of the id from the current resource module, then
    // along the resource chain; FALSE when no module has it. A menu held
    // before is destroyed first.
    BOOL LoadMenu(UINT id);
    BOOL CreatePopupMenu();
    BOOL CreateMenu() { return CreatePopupMenu(); }
    // MF_POPUP: idOrPopup is a CMenu* whose items move into the new sub-menu.
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
    BOOL DestroyMenu();
    bool IsCreated() const { return m_created; }
    // The resource id it was loaded from, 0 when built by hand or empty.
    UINT GetResourceId() const { return m_resourceId; }

    int GetMenuItemCount() const;
    // 0 for a separator, (UINT)-1 for a sub-menu or a position out of range.
    UINT GetMenuItemID(int pos) const;
    CMenu* GetSubMenu(int pos) const;
    // The text of an item by command id (searching sub-menus) or by position;
    // its length, 0 when there is none.
    int GetMenuString(UINT idOrPos, CString& text, UINT flags) const;

private:
    struct Item {
        UINT flags = MF_STRING;
        UINT id = 0;
        CString text;
        std::unique_ptr<CMenu> popup;
    };
    const Item* FindById(UINT id) const;

    bool m_created = false;
    UINT m_resourceId = 0;
    std::vector<Item> m_items;
};

namespace kr {

// One line of a menu resource: its depth (0 for the items of the menu
// itself), the command id and the UTF-8 text. A null text is a separator;
// the id kMenuPopup opens a sub-menu holding the deeper lines that follow.
struct MenuEntry {
    int level;
    UINT id;
    const char* utf8;
};
inline constexpr UINT kMenuPopup = 0xFFFFFFFFu;

KRPLATFORM_API void RegisterMenu(const char* module, UINT id, std::initializer_list<MenuEntry> entries);

} // namespace kr
