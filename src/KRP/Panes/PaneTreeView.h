#pragma once
#include <functional>
#include <memory>

#include "KRP/Panes/DockablePane.h"
#include "qt/QtTreeCtrl.h"

class CCmdUI;
class QToolBar;

// The smallest contents a pane is given.
inline const QSize kMinimumPaneSize(16, 16);
class CMenu;

// What the program, parameter and instruction panes share: a tree view of
// one of the application's trees (or of a tree of their own when the frame
// runs without the application), its images and its context menus.
class CPaneTreeView : public kr::CTreeCtrlView {
public:
    enum ImageSet {
        ProgramImages,
        ParameterImages,
        PaletteImages
    };
    CPaneTreeView(CTreeCtrl& tree, ImageSet images, QWidget* parent);

    // Shows sub-menu subMenu of a menu resource at the point; the command
    // chosen, 0 for none.
    static UINT ShowMenu(UINT menuId, int subMenu, const QPoint& global, QWidget* parent,
                         const std::function<void(CCmdUI&)>& update = {});
    // Buttons on the tool bar that open and close every branch of the tree.
    void AddExpandButtons(QToolBar* bar);
    // The image of a tool-bar command of the panes.
    static QIcon CommandIcon(UINT id);
};
