#pragma once

// Puts the program's own icon on every window that sets none of its own:
// the main window, the program windows and every dialog of the program, the
// editor and the plug-in. False when Qt cannot draw it (its SVG support is
// missing): the windows then keep Qt's default.
bool InstallProgramIcon();
