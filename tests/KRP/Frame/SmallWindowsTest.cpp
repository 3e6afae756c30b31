/*
 * Checks two small windows by constructing them and reading their widgets back. The hotkey dialog
 * is compared with fixed row and column values, initialised a second time to prove that its list
 * is refilled, and saved as two pictures. The splash window is compared with the bitmap it holds.
 */
#include <QHeaderView>
#include <QTreeWidget>

#include "FrameFixture.h"
#include "KRP/Frame/HotkeysWnd.h"
#include "KRP/Frame/SplushWindow.h"
#include "Screenshot.h"

namespace small_windows_test {

namespace {

TEST(HotkeysWnd, ListsTheWholeTableWithItsHeaders)
{
    CHotkeysWnd dialog;
    QTreeWidget* list = dialog.GetList();
    ASSERT_EQ(list->topLevelItemCount(), 79);
    EXPECT_EQ(U8(list->headerItem()->text(0)), "按键");
    EXPECT_EQ(U8(list->headerItem()->text(1)), "功能");
    EXPECT_EQ(list->columnWidth(0), 200);
    EXPECT_EQ(list->columnWidth(1), 650);
    EXPECT_EQ(U8(list->topLevelItem(0)->text(0)), "F1");
    EXPECT_EQ(U8(list->topLevelItem(0)->text(1)), "显示帮助");
    EXPECT_EQ(U8(list->topLevelItem(35)->text(0)), "Shift/Ctrl + PegeUp");
    EXPECT_EQ(U8(list->topLevelItem(77)->text(0)), "Shift + Ctrl + F10");
    // Row 78 is the last of the 79 and is blank in both columns, so row 77 is the last one with
    // text; the scroll below aims at it.
    EXPECT_TRUE(list->topLevelItem(78)->text(0).isEmpty());
    EXPECT_TRUE(list->topLevelItem(78)->text(1).isEmpty());
    // Opening it again shows the same rows, not twice as many.
    dialog.OnInitDialog();
    EXPECT_EQ(list->topLevelItemCount(), 79);
    for (const HotKeyRow& row : GetHotKeyTable()) {
        if (!row.key.IsEmpty()) {
            EXPECT_FALSE(row.description.IsEmpty()) << row.key.ToUtf8();
        }
    }
    // The first rows, and the Ctrl keys.
    krtest::SaveScreenshot(&dialog, "hotkeys-top");
    list->scrollToItem(list->topLevelItem(77), QAbstractItemView::PositionAtBottom);
    krtest::SaveScreenshot(&dialog, "hotkeys-ctrl");
}

TEST(SplushWindow, SitsTopLeftWithThePictureSize)
{
    CSplushWindow splash;
    ASSERT_FALSE(splash.GetBitmap().isNull());
    EXPECT_EQ(splash.geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(splash.size(), splash.GetBitmap().size());
    // An id that has no picture must give a null bitmap.
    EXPECT_TRUE(CSplushWindow::LoadBitmap(1).isNull());
}

} // namespace

} // namespace small_windows_test
