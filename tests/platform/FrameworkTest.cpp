/*
 * Exercises the framework's application, document, menu and window classes without a screen. Menus
 * are registered per module and found through the current module and then the chain; windows are
 * bare objects that no window tree knows.
 */
#include <gtest/gtest.h>

#include "Framework.h"
#include "Menu.h"
#include "Resources.h"
#include "Window.h"

namespace framework_test {

namespace {

// The constructor makes the object known to AfxGetApp and the destructor withdraws it, hence the
// inner scope.
TEST(Framework, TheApplicationObjectIsFoundWhileItLives)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app("KRP");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(app.m_pszAppName, "KRP");
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(Framework, ABareDocumentKeepsItsTitleAndSavesNothing)
{
    CDocument doc;
    EXPECT_EQ(doc.GetTitle(), "");
    doc.SetTitle("MAIN");
    EXPECT_EQ(doc.GetTitle(), "MAIN");
    EXPECT_FALSE(doc.DoFileSave());
}

TEST(Menu, LoadsFromTheCurrentModuleThenAlongTheChain)
{
    // Each entry gives its depth, its command id or the popup mark, and its text. An entry belongs
    // to the last popup one level up, so 200 lies inside the inner popup and the outer one has
    // four items; id 0 without a text is a separator.
    kr::RegisterMenu("KRPlugin", 7001,
                     {
                         {0, kr::kMenuPopup, "_"},
                         {1, 100, "撤消(&U)"},
                         {1, 0, nullptr},
                         {1, kr::kMenuPopup, "查找(&F)"},
                         {2, 200, "指定命令"},
                         {1, 300, "全选"},
                     });
    // The same menu id in another module: an item with id 100 in first place proves that the
    // guard's module was searched first.
    kr::RegisterMenu("KREditor", 7001, {{0, kr::kMenuPopup, "_"}, {1, 999, "editor"}});

    CMenu menu;
    {
        kr::CResourceModuleGuard guard("KRPlugin");
        ASSERT_TRUE(menu.LoadMenu(7001));
    }
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), 4);
    EXPECT_EQ(popup->GetMenuItemID(0), 100u);
    EXPECT_EQ(popup->GetMenuItemID(1), 0u);
    // A popup has no command id, so -1 is returned for it, as in Win32.
    EXPECT_EQ(popup->GetMenuItemID(2), static_cast<UINT>(-1));
    EXPECT_EQ(popup->GetMenuItemID(3), 300u);
    CString text;
    // By command the search goes down into inner popups, where 200 lies; by position it counts
    // only the popup's own items from 0.
    int length = menu.GetMenuString(200, text, MF_BYCOMMAND);
    EXPECT_EQ(length, text.GetLength());
    EXPECT_EQ(text, CString::FromUtf8("指定命令"));
    popup->GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString::FromUtf8("查找(&F)"));

    // From the main program's resources the chain still reaches a library's menu.
    CMenu other;
    ASSERT_TRUE(other.LoadMenu(7001));
    EXPECT_NE(other.GetSubMenu(0), nullptr);
    EXPECT_FALSE(other.LoadMenu(7999));
    EXPECT_FALSE(other.IsCreated());
}

TEST(Menu, BuiltByHand)
{
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 11, "a");
    CMenu menu;
    // Items can be added only after CreateMenu or CreatePopupMenu.
    EXPECT_FALSE(menu.AppendMenu(MF_STRING, 1, "x"));
    menu.CreateMenu();
    // For MF_POPUP the id argument carries the address of the CMenu object itself.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&sub), "sub");
    menu.AppendMenu(MF_SEPARATOR);
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    ASSERT_NE(menu.GetSubMenu(0), nullptr);
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(0), 11u);
    EXPECT_TRUE(menu.DestroyMenu());
    // A destroyed menu reports -1, which tells it apart from an empty one.
    EXPECT_EQ(menu.GetMenuItemCount(), -1);
}

} // namespace

namespace {

TEST(Window, BareWindowsKeepTheirScrollPositions)
{
    CScrollView view;
    // SetScrollPos returns the position before the call, so the first gives 0 and the second 120.
    EXPECT_EQ(view.SetScrollPos(SB_VERT, 120), 0);
    EXPECT_EQ(view.SetScrollPos(SB_VERT, 40), 120);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 40);
    EXPECT_EQ(view.GetScrollPos(SB_HORZ), 0);
    // 7 is neither bar, so nothing is stored and both calls give 0.
    EXPECT_EQ(view.SetScrollPos(7, 5), 0);
    EXPECT_EQ(view.GetScrollPos(7), 0);
    EXPECT_EQ(view.SendMessage(WM_USER + 2, 3, 0), 0);
    EXPECT_EQ(view.GetTotalSize(), CSize(0, 0));
}

TEST(Window, WithoutATreeNoWindowIsKnown)
{
    int something = 0;
    // Any non-null address will do as a handle that no tree knows.
    HWND w = &something;
    CRect rect(1, 2, 3, 4);
    EXPECT_EQ(GetDesktopWindow(), nullptr);
    EXPECT_FALSE(GetWindowRect(w, &rect));
    // A failed query leaves the caller's rectangle untouched.
    EXPECT_EQ(rect, CRect(1, 2, 3, 4));
    EXPECT_EQ(GetWindow(w, GW_HWNDPREV), nullptr);
    EXPECT_EQ(GetWindowLong(w, GWL_STYLE), 0);
    EXPECT_FALSE(IsWindowVisible(w));
}

} // namespace

} // namespace framework_test
