#pragma once
#include "../PlatformExport.h"

class QWidget;

namespace kr {

// Installs the Qt implementations of the message box, settings store,
// UI-thread posting, timer, dialog and clipboard services. Call once after
// QApplication exists.
KRPLATFORM_API void InstallQtPlatform(const char* organization, const char* application);
KRPLATFORM_API void UninstallQtPlatform();
// The window that owns the file pickers and the modeless dialogs.
KRPLATFORM_API void SetMainWindow(QWidget* window);

} // namespace kr
