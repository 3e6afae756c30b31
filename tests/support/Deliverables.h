#pragma once
#include "CString.h"

namespace krtest {

// The deliverables the build leaves beside the program.
inline CString EditorPath() { return CString(KR_BIN_DIR) + "/libKREditor.so"; }
inline CString PluginPath() { return CString(KR_BIN_DIR) + "/KRPlugin.krp"; }

} // namespace krtest
