#pragma once
#include "CString.h"

class CKRMXApp;

namespace kr {

// The editor library's own resources are compiled in: its string table and
// its menus join the resource chain when the library is loaded.
inline constexpr const char* kEditorModule = "KREditor";

// A text of the editor's string table (then along the chain); empty when none.
CString EditorString(UINT id);
// An editor message whose text takes the product name and the second
// product text as its two inserts.
CString FormatEditorMessage(UINT id, CKRMXApp* app);

} // namespace kr
