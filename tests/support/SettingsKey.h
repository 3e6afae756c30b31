#pragma once
#include "CString.h"

namespace krtest {

// Where the program keeps its own settings: the options, the view's state.
inline const CString kSettingsKey = "Software\\KR\\KRPLC\\Settings";

} // namespace krtest
