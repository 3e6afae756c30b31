// The tree view of a tree control as the user works it: a double-click or
// Return on a node that holds others opens or closes it; on one without
// children they run the node's own action.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "ItemViewClicks.h"
#include "qt/QtTreeCtrl.h"
#include "QtTestApp.h"
#include "TreeCtrl.h"

namespace qt_tree_ctrl_test {

namespace {

using krtest::DoubleClick;

void Return(QTreeView* view)
{
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(view, &down);
}

TEST(QtTreeCtrl, DoubleClickAndReturnOpenOrCloseAGroupAndRunALeafsAction)
{
    krtest::EnsureQtApplication();
    CTreeCtrl tree;
    HTREEITEM group = tree.InsertItem("group");
    HTREEITEM leaf = tree.InsertItem("leaf", group);
    kr::CTreeCtrlView view(tree);
    std::vector<HTREEITEM> actions;
    view.onDoubleClick = [&](HTREEITEM item) { actions.push_back(item); };
    view.resize(300, 300);
    view.show();
    QApplication::processEvents();
    const QModelIndex at = view.Model().IndexOf(group);

    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "Return" : "double-click");
        tree.SelectItem(group);
        for (bool open : {true, false}) {
            if (key)
                Return(&view);
            else
                DoubleClick(&view, at);
            EXPECT_EQ(tree.GetItemState(group, TVIS_EXPANDED) != 0, open);
            EXPECT_EQ(view.isExpanded(at), open);
        }
    }
    tree.Expand(group, TVE_EXPAND);
    tree.SelectItem(leaf);
    DoubleClick(&view, view.Model().IndexOf(leaf));
    Return(&view);
    EXPECT_EQ(actions, (std::vector<HTREEITEM>{group, group, leaf, leaf}));
    EXPECT_EQ(tree.GetSelectedItem(), leaf);
}

} // namespace

} // namespace qt_tree_ctrl_test
