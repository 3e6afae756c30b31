/*
 * Stores menu templates per module and builds menu trees from them or from items appended by hand.
 * RegisterMenu converts the texts to GBK and files the lines under module and id; LoadMenu copies
 * the template found along the resource chain and turns its depths into nested menus. The template
 * table is shared by all threads under one mutex, while a CMenu itself has no lock. Each item owns
 * its sub-menu, so destroying the top menu destroys the tree.
 */
#include "Menu.h"

#include <map>
#include <mutex>
#include <string>

#include "Gbk.h"
#include "Resources.h"

namespace {

struct StoredEntry {
    int level;
    UINT id;
    bool separator;
    std::string text; // GBK
};
using MenuTemplate = std::vector<StoredEntry>;

std::mutex g_menuMutex;
// A static inside a function is built at first use, so registrations made while other static
// objects are being constructed find it ready.
std::map<std::string, std::map<UINT, MenuTemplate>>& Menus()
{
    static std::map<std::string, std::map<UINT, MenuTemplate>> menus;
    return menus;
}

// The resource chain: the module asked for, the main program, then the rest.
bool FindTemplate(const char* module, UINT id, MenuTemplate& out)
{
    std::lock_guard<std::mutex> lock(g_menuMutex);
    auto& menus = Menus();
    auto tryModule = [&](const std::map<UINT, MenuTemplate>& table) {
        auto t = table.find(id);
        if (t == table.end())
            return false;
        // Copied while the lock is held, so the caller can build its menu after the lock is
        // released.
        out = t->second;
        return true;
    };
    for (const char* m : {module, "KRP"}) {
        auto it = m ? menus.find(m) : menus.end();
        if (it != menus.end() && tryModule(it->second))
            return true;
    }
    // The remaining modules are tried in name order, as the map sorts them; the two tried above
    // are skipped.
    for (const auto& [name, table] : menus) {
        if ((module && name == module) || name == "KRP")
            continue;
        if (tryModule(table))
            return true;
    }
    return false;
}

} // namespace

namespace kr {

void RegisterMenu(const char* module, UINT id, std::initializer_list<MenuEntry> entries)
{
    MenuTemplate t;
    // A negative depth counts as 0, and a null text marks a separator.
    for (const auto& e : entries)
        t.push_back({e.level < 0 ? 0 : e.level, e.id, e.utf8 == nullptr, e.utf8 ? Utf8ToGbk(e.utf8) : std::string()});
    std::lock_guard<std::mutex> lock(g_menuMutex);
    // Registering the same module and id again replaces the earlier template. The module name
    // becomes a std::string key and must not be null.
    Menus()[module][id] = std::move(t);
}

} // namespace kr

CMenu::~CMenu() = default;

BOOL CMenu::LoadMenu(UINT id)
{
    DestroyMenu();
    MenuTemplate t;
    if (!FindTemplate(kr::GetResourceModule(), id, t))
        return FALSE;
    m_created = true;
    m_resourceId = id;
    // Each line goes into the sub-menu its depth names; a line deeper than
    // any open sub-menu joins the deepest one.
    std::vector<CMenu*> open{this};
    // The stack holds the menu itself and the sub-menus open at this point. A line of level 0 cuts
    // it back to this menu; after a pop-up at level 0, a line of level 1 keeps two entries and
    // lands in that pop-up.
    for (const auto& e : t) {
        size_t depth = static_cast<size_t>(e.level) + 1;
        while (open.size() > depth)
            open.pop_back();
        CMenu* target = open.back();
        Item item;
        if (e.separator) {
            item.flags = MF_SEPARATOR;
        } else if (e.id == kr::kMenuPopup) {
            item.flags = MF_POPUP;
            item.text = CString(e.text);
            item.popup = std::make_unique<CMenu>();
            item.popup->m_created = true;
        } else {
            item.id = e.id;
            item.text = CString(e.text);
        }
        target->m_items.push_back(std::move(item));
        // The pointer is taken after the move into the vector. It stays valid when the vector
        // grows, because the sub-menu lives on the heap and only its owner moves.
        if (target->m_items.back().popup)
            open.push_back(target->m_items.back().popup.get());
    }
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    DestroyMenu();
    m_created = true;
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const char* text)
{
    if (!m_created)
        return FALSE;
    Item item;
    item.flags = flags & (MF_POPUP | MF_SEPARATOR);
    // The separator flag wins over the pop-up flag, and the id and text are then ignored.
    if (flags & MF_SEPARATOR) {
        item.flags = MF_SEPARATOR;
    } else if (flags & MF_POPUP) {
        auto* source = reinterpret_cast<CMenu*>(idOrPopup);
        if (!source)
            return FALSE;
        item.popup = std::make_unique<CMenu>();
        item.popup->m_created = true;
        // The items move rather than being copied, so the source is left created but empty, and
        // later additions to it do not appear here.
        item.popup->m_items = std::move(source->m_items);
        source->m_items.clear();
        item.text = text;
    } else {
        item.id = static_cast<UINT>(idOrPopup);
        item.text = text;
    }
    m_items.push_back(std::move(item));
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    bool was = m_created;
    m_items.clear();
    m_created = false;
    m_resourceId = 0;
    return was ? TRUE : FALSE;
}

// -1 tells a menu that was never created or was destroyed from a created one without items, which
// gives 0.
int CMenu::GetMenuItemCount() const { return m_created ? static_cast<int>(m_items.size()) : -1; }

UINT CMenu::GetMenuItemID(int pos) const
{
    if (pos < 0 || pos >= static_cast<int>(m_items.size()))
        return static_cast<UINT>(-1);
    const Item& item = m_items[static_cast<size_t>(pos)];
    if (item.popup)
        return static_cast<UINT>(-1);
    return item.id;
}

CMenu* CMenu::GetSubMenu(int pos) const
{
    if (pos < 0 || pos >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(pos)].popup.get();
}

const CMenu::Item* CMenu::FindById(UINT id) const
{
    for (const auto& item : m_items) {
        if (item.popup) {
            // Depth first, so the earliest match in reading order wins. The sub-menu entry itself
            // has no command id to match, and separators are passed over so that a search for 0
            // does not hit them.
            if (const Item* found = item.popup->FindById(id))
                return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

int CMenu::GetMenuString(UINT idOrPos, CString& text, UINT flags) const
{
    const Item* item = nullptr;
    if (flags & MF_BYPOSITION) {
        // Positions are unsigned, so a negative one turns into a huge number and finds nothing.
        if (idOrPos < m_items.size())
            item = &m_items[idOrPos];
    } else {
        item = FindById(idOrPos);
    }
    text = item ? item->text : CString();
    return text.GetLength();
}
