#pragma once
#include "../PlatformExport.h"

class QWidget;

namespace kr {

// Installs the Qt implementations of the message box, settings store,
// UI-thread posting, timer, dialog and clipboard services. Call once after
// QApplication exists.
KRPLATFORM_API void InstallQtPlatform(const char* organization, const char* application);
KRPLATFORM_API void UninstallQtPlatform();
// The standard buttons of dialogs and message boxes in the program's own
// language ("确定", "取消", "是(&Y)" ...) from now on; also done by
// InstallQtPlatform. Call after QApplication exists.
KRPLATFORM_API void InstallButtonTexts();
// The window that owns the file pickers and the modeless dialogs.
KRPLATFORM_API void SetMainWindow(QWidget* window);

// The input method of a widget and of the text fields in it: open, what is
// typed may be composed (Chinese, say); closed, keys go in one by one, as a
// field of device names or numbers wants them. The window handle of a Qt
// window is its widget; InstallQtPlatform lets the handle-based helpers
// reach these.
KRPLATFORM_API void SetInputMethodOpen(QWidget* widget, bool open);
KRPLATFORM_API bool IsInputMethodOpen(const QWidget* widget);

} // namespace kr
