/*
 * Checks where CTreeCtrl places new items, what deleting a branch leaves behind, and how the
 * selected state follows the caret. One helper reads back the children of a parent in display
 * order, and an observer turns the tree's notifications into a string, so both order and number of
 * events can be compared. The deletion test empties that string after its setup and detaches the
 * observer before the last deletion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreeCtrl.h"

namespace tree_ctrl_test {

namespace {

// Stops at the first null handle, so a parent without children gives an empty list; grandchildren
// are not visited.
std::vector<std::string> Texts(CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<std::string> texts;
    for (HTREEITEM n = tree.GetChildItem(parent); n; n = tree.GetNextSiblingItem(n))
        texts.push_back(tree.GetItemText(n).GetString());
    return texts;
}

struct Recorder : CTreeCtrl::IObserver {
    void OnTreeAboutToChange() override { events += "<"; }
    void OnTreeChanged() override { events += ">"; }
    void OnItemChanged(HTREEITEM) override { events += "i"; }
    std::string events;
};

TEST(TreeCtrl, InsertsWhereAskedAndRefusesForeignPlaces)
{
    CTreeCtrl tree, other;
    HTREEITEM a = tree.InsertItem("a");
    HTREEITEM c = tree.InsertItem("c");
    // The third argument is the item to insert after, so "b" lands before "c" although it is added
    // later.
    tree.InsertItem("b", TVI_ROOT, a);
    tree.InsertItem("first", TVI_ROOT, TVI_FIRST);
    EXPECT_EQ(Texts(tree, TVI_ROOT), (std::vector<std::string>{"first", "a", "b", "c"}));
    HTREEITEM child = tree.InsertItem("x", c);
    EXPECT_EQ(tree.GetParentItem(child), c);
    EXPECT_EQ(tree.GetNextItem(child, TVGN_PARENT), c);
    EXPECT_EQ(tree.GetParentItem(c), nullptr);
    // After an item that is not a child of the parent, or under a stranger's item.
    EXPECT_EQ(tree.InsertItem("y", c, a), nullptr);
    EXPECT_EQ(tree.InsertItem("z", other.InsertItem("o")), nullptr);
    // first, a, b, c and x; the two refused inserts leave nothing behind.
    EXPECT_EQ(tree.GetCount(), 5u);
}

TEST(TreeCtrl, DeletingAnItemForgetsItsWholeBranchAndTheCaretInIt)
{
    CTreeCtrl tree;
    Recorder seen;
    tree.AddObserver(&seen);
    HTREEITEM root = tree.InsertItem("root");
    HTREEITEM branch = tree.InsertItem("branch", root);
    HTREEITEM leaf = tree.InsertItem("leaf", branch);
    HTREEITEM kept = tree.InsertItem("kept", root);
    EXPECT_TRUE(tree.SelectItem(leaf));
    EXPECT_NE(tree.GetItemState(leaf, TVIS_SELECTED), 0u);
    seen.events.clear();
    EXPECT_TRUE(tree.DeleteItem(branch));
    // One pair covers the whole branch, though two items and the caret went.
    EXPECT_EQ(seen.events, "<>");
    EXPECT_FALSE(tree.IsItem(branch));
    EXPECT_FALSE(tree.IsItem(leaf));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(leaf), "");
    EXPECT_FALSE(tree.SetItemText(leaf, "again"));
    EXPECT_FALSE(tree.DeleteItem(leaf));
    EXPECT_EQ(Texts(tree, root), std::vector<std::string>{"kept"});
    EXPECT_EQ(tree.GetCount(), 2u);

    // The caret moves the selected state along; other marks stay.
    tree.SetItemState(root, TVIS_SELECTED, TVIS_SELECTED);
    tree.SelectItem(kept);
    tree.SelectItem(root);
    EXPECT_EQ(tree.GetItemState(kept, TVIS_SELECTED), 0u);
    EXPECT_NE(tree.GetItemState(root, TVIS_SELECTED), 0u);
    // The recorder is declared after the tree and so destroyed first; it must not stay registered.
    tree.RemoveObserver(&seen);
    const std::string before = seen.events;
    tree.DeleteAllItems();
    EXPECT_EQ(tree.GetRootItem(), nullptr);
    EXPECT_EQ(seen.events, before);
}

} // namespace

} // namespace tree_ctrl_test
