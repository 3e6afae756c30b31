/*
 * Runs dialogs and popup menus so that the caller gets a plain result back. RunModal hands a
 * dialog to the installed runner, or to the dialog's own loop when the runner is empty.
 * TrackPopupMenu builds a temporary QMenu from a CMenu, stores each command's id in its action and
 * reads it back from the action chosen.
 */
#include "QtModal.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>

#include "../CmdUI.h"
#include "QtText.h"

namespace kr {
namespace {

ModalRunner& Runner()
{
    static ModalRunner runner;
    return runner;
}

void Fill(QMenu& target, const CMenu& menu, const std::function<void(CCmdUI&)>& update)
{
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        CString text;
        menu.GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
        if (CMenu* popup = menu.GetSubMenu(pos)) {
            Fill(*target.addMenu(ToQString(text)), *popup, update);
            continue;
        }
        const UINT id = menu.GetMenuItemID(pos);
        // 0 marks a separator, so it is free to mean "nothing chosen" in TrackPopupMenu.
        if (id == 0) {
            target.addSeparator();
            continue;
        }
        QAction* action = target.addAction(ToQString(text));
        action->setData(id);
        if (update) {
            CCmdUI ui(id);
            update(ui);
            action->setEnabled(ui.IsEnabled());
            // An unchecked command is not made checkable, so it looks like an ordinary entry.
            if (ui.GetCheck()) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }
}

} // namespace

int RunModal(QDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }

ModalRunner SetModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

UINT TrackPopupMenu(const CMenu& menu, const QPoint& global, QWidget* parent,
                    const std::function<void(CCmdUI&)>& update)
{
    QMenu shown(parent);
    Fill(shown, menu, update);
    if (shown.isEmpty())
        return 0;
    // Waits until the menu closes; a choice made in a submenu comes back here too.
    QAction* chosen = shown.exec(global);
    return chosen ? chosen->data().toUInt() : 0;
}

QDialogButtonBox* CreateDialogButtons(QDialog* dialog, bool withCancel)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
    if (withCancel)
        buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace kr
