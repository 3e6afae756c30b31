#pragma once
#include <QString>

#include "Common.h"
#include "qt/QtText.h"

// A text of the program's string table, as a window shows it.
inline QString ResText(UINT id) { return kr::ToQString(LoadResString(id)); }
