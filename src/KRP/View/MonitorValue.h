#pragma once
#include <cstdint>
#include <functional>

#include "CString.h"

// The current-value column of the monitor grid in both directions: the editor
// object's value text of an entry becomes the text of the row's data type and
// display format, and a typed value becomes one controller write. Data types
// and display formats are named by the ids of their texts (MonitorResource.h).

// The registered text of a monitor format or type id (GBK).
CString MonitorText(UINT id);
// The id among first..last whose text equals the cell text exactly; 0 when none.
UINT MonitorTextId(const CString& text, UINT first, UINT last);
// Types that make a 32-bit monitor entry.
bool IsWideMonitorType(UINT type);
// Types shown in one form only: the display format does not apply.
bool IsFixedFormatMonitorType(UINT type);

// Rounds a "%f" text as the plug-in does for floating-point operands.
using FloatRounding = std::function<CString(const CString&)>;

// The cell text of a value text that the editor object produced for an entry.
CString FormatMonitorValue(const CString& value, UINT type, UINT format, const FloatRounding& round);

// One write to the controller that a typed value asks for.
struct MonitorWrite {
    bool IsBit = false; // SetReset(name, Bit), else ChangeValue(name, Value, Width)
    int Bit = 0;
    CString Value;    // decimal text, or the typed text where it is taken as typed
    int Width = 0;    // 0 16-bit, 1 32-bit, 2 floating point
    CString CellText; // what the cell shows after the write succeeded
};
// False when the text is refused (message 1024); nothing is to be written then.
bool ParseMonitorEntry(const CString& typed, UINT type, UINT format, MonitorWrite& write);

// "T#[-]1d2h3m4s5ms" <-> milliseconds. A sum outside the 32-bit range is refused.
bool ParseTimeText(const CString& text, int32_t& milliseconds);
CString FormatTimeText(int32_t milliseconds);
