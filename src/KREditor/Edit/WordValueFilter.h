#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"

namespace kr::edit {

// The character a value field takes when c is typed into text with the
// caret at caret: c itself, its upper case for a hexadecimal digit, or 0
// when it is dropped. Control characters (Backspace, the Ctrl shortcuts)
// always pass; what they paste is the owner's to check. Value type 2 is a
// real number.
KREDITOR_API char FilterWordValueChar(const CString& text, int caret, char c, int hexMode, int valueType);

} // namespace kr::edit
