#pragma once
// What the jump dialogs and the operand selection decide, without a window:
// the pointer list and the jump to a label, the batch monitor's new number,
// and the device chosen from the device table.
#include <vector>

#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"
#include "ListTextIds.h"

class CCustomDLL;
class CKRMXView;
class CTCoupler;

namespace kr::lists {

// ---- the pointer jump ---------------------------------------------------------------

struct PointerRow {
    CString label;
    CString labelComment;
    CString deviceComment;
};

// The highest pointer number of the device table, -1 without pointers.
KREDITOR_API int HighestPointer(CCustomDLL& binding);
// P0 up to the highest pointer with their label and device comments.
KREDITOR_API std::vector<PointerRow> PointerRows(CTCoupler& coupler);
// Moves the view's cursor to the statement labelled with the pointer (the
// highest pointer stands for the program's end): 0, or the message that
// says why the cursor stayed.
KREDITOR_API UINT JumpToPointer(CKRMXView* view, int number);

// ---- the batch monitor's jump ---------------------------------------------------------

// The texts the batch jump opens with: the device's name and the number as
// the device writes it (100 for D100, 100.5 for D100.5).
KREDITOR_API void SplitOperand(CCustomDLL& binding, const tagOPERAND_INFO& operand, CString& device, CString& number);
// The new number for the device, read as the device writes it: 0, or the
// message that refuses the text.
KREDITOR_API UINT BatchJumpNumber(CCustomDLL& binding, const CString& device, const CString& number, int& result);

// ---- the operand selection ---------------------------------------------------------------

struct DeviceEntry {
    CString text;   // as listed: the name, or name and description
    CString device; // the row it stands for
};

// The device table's rows that can be monitored as one run, in table order.
KREDITOR_API std::vector<DeviceEntry> SelectableDevices(CCustomDLL& binding);
// The chosen device and typed number, parsed into operand: 0, or the message
// that refuses them (the entry must be one of the list's).
KREDITOR_API UINT SelectOperand(CCustomDLL& binding, const std::vector<DeviceEntry>& entries, CString entry,
                                CString number, tagOPERAND_INFO& operand);

} // namespace kr::lists
