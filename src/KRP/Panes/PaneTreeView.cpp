/*
 * Gives the panes' trees their icons, menus and expand buttons, drawing all pictures from the
 * application's current style. The constructor hands the model a callback that turns an item's
 * image number into an icon of the chosen set. ShowMenu only reports the command picked; running
 * it is left to the pane that asked.
 */
#include "PaneTreeView.h"

#include <QApplication>
#include <QStyle>
#include <QToolBar>

#include "KRP/PaneModels/PaneResource.h"
#include "Menu.h"
#include "qt/QtModal.h"

namespace {

QIcon StandardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

// The images of the three trees by number, as their image lists held them.
QIcon ImageOf(CPaneTreeView::ImageSet set, int image)
{
    // A number without a test of its own takes its set's last choice: parameter image 7 gets the
    // information icon, palette image 3 the command link.
    switch (set) {
    case CPaneTreeView::ProgramImages:
        // Roots (0 to 4), programs (4) and their variable placeholders (5).
        return StandardIcon(image == 5       ? QStyle::SP_FileDialogDetailedView
                                : image == 4 ? QStyle::SP_FileIcon
                                             : QStyle::SP_DirIcon);
    case CPaneTreeView::ParameterImages:
        if (image == 0)
            return StandardIcon(QStyle::SP_ComputerIcon);
        if (image == 11)
            return StandardIcon(QStyle::SP_FileDialogDetailedView);
        if (image == 5 || image == 6)
            return StandardIcon(QStyle::SP_DriveNetIcon);
        return StandardIcon(image == 1 ? QStyle::SP_DirIcon : QStyle::SP_FileDialogInfoView);
    case CPaneTreeView::PaletteImages: return StandardIcon(image == 0 ? QStyle::SP_ArrowRight : QStyle::SP_CommandLink);
    }
    return QIcon();
}

} // namespace

CPaneTreeView::CPaneTreeView(CTreeCtrl& tree, ImageSet images, QWidget* parent) : kr::CTreeCtrlView(tree, parent)
{
    // The set is captured by value because the callback outlives this constructor's parameters.
    Model().SetIconSource([images](int image) { return ImageOf(images, image); });
}

UINT CPaneTreeView::ShowMenu(UINT menuId, int subMenu, const QPoint& global, QWidget* parent,
                             const std::function<void(CCmdUI&)>& update)
{
    CMenu menu;
    // A menu that fails to load and a missing sub-menu both answer 0, just like no choice, so
    // callers need only test for nonzero.
    if (!menu.LoadMenu(menuId))
        return 0;
    CMenu* popup = menu.GetSubMenu(subMenu);
    return popup ? kr::TrackPopupMenu(*popup, global, parent, update) : 0;
}

void CPaneTreeView::AddExpandButtons(QToolBar* bar)
{
    // The view is the context of both connections, so they end with it even while the tool bar
    // still exists.
    bar->addAction(StandardIcon(QStyle::SP_ToolBarVerticalExtensionButton), QString::fromUtf8("全部展开"), this,
                   [this] { expandAll(); })
        ->setObjectName("expandAll");
    bar->addAction(StandardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), QString::fromUtf8("全部折叠"), this,
                   [this] { collapseAll(); })
        ->setObjectName("collapseAll");
}

QIcon CPaneTreeView::CommandIcon(UINT id)
{
    // Any other id gets a null icon.
    switch (id) {
    case ID_PROG_SORT_FIRST: return StandardIcon(QStyle::SP_FileDialogListView);
    case ID_PROG_SORT_FIRST + 1: return StandardIcon(QStyle::SP_FileDialogDetailedView);
    case ID_PROG_SORT_FIRST + 2: return StandardIcon(QStyle::SP_FileDialogInfoView);
    case ID_PROG_SORT_LAST: return StandardIcon(QStyle::SP_FileDialogContentsView);
    case ID_PROG_ADD_MEMBER_FUNCTION: return StandardIcon(QStyle::SP_FileDialogNewFolder);
    case ID_PARA_VARI_NEW: return StandardIcon(QStyle::SP_FileIcon);
    default: return QIcon();
    }
}
