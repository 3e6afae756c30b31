#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QTreeView>

namespace krtest {

// A double-click on an item of a tree view, as the mouse gives it: press,
// release, the double-click and its release.
inline void DoubleClick(QTreeView* tree, const QModelIndex& index)
{
    tree->scrollTo(index);
    const QPointF at = tree->visualRect(index).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    }
}

} // namespace krtest
