#pragma once
#include <QPoint>

#include <functional>

#include "../CmdUI.h"
#include "../Menu.h"
#include "../PlatformExport.h"

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace kr {

// Runs a dialog modally and answers its result. Tests install a runner in
// place of the dialog's own loop: it gets the dialog, drives its operations
// as the user would and answers the result.
using ModalRunner = std::function<int(QDialog& dialog)>;
KRPLATFORM_API int RunModal(QDialog& dialog);
// Installs a runner (an empty one: the dialogs' own loops) and returns the previous one.
KRPLATFORM_API ModalRunner SetModalRunner(ModalRunner runner);

// The dialog's OK button, and Cancel when asked for, labelled in the
// program's language whatever the system's is; Cancel rejects the dialog,
// OK is the caller's to connect (accepted).
KRPLATFORM_API QDialogButtonBox* CreateDialogButtons(QDialog* dialog, bool withCancel = true);

// Shows a menu at a point of the screen and answers the command chosen, 0
// when none was. Each command's state comes from the update handler when
// one is given.
KRPLATFORM_API UINT TrackPopupMenu(const CMenu& menu, const QPoint& global, QWidget* parent,
                                   const std::function<void(CCmdUI&)>& update = {});

} // namespace kr
