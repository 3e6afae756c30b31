#pragma once
#include <string>

#include "../PlatformExport.h"

class QWidget;

namespace kr {

// Installs the Qt implementations of the message box, settings store,
// UI-thread posting, timer, dialog, clipboard and wait cursor services. Call
// once after QApplication exists.
KRPLATFORM_API void InstallQtPlatform(const char* organization, const char* application);
KRPLATFORM_API void UninstallQtPlatform();
// The C library's locale as the program runs with it: the user's
// (the environment's) for everything but numbers, which are always written
// and read with a decimal point. Call after QApplication exists, which sets
// every category from the environment.
KRPLATFORM_API void SetProgramLocale();
// Where Qt's own catalogues are installed.
KRPLATFORM_API std::string QtTranslationsFolder();
// Qt's own windows and texts in Chinese from now on: the standard buttons,
// the file, print and page dialogs, the print preview, a program window's
// system menu, the menus of text fields. The catalogue comes with Qt (its
// translations folder by default). False when it cannot be loaded: Qt's
// windows then keep their English texts and everything else goes on. Call
// after QApplication exists.
KRPLATFORM_API bool InstallQtTranslations(const std::string& folder = QtTranslationsFolder());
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
