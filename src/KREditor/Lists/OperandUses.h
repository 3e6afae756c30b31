#pragma once
// Where the programs use a device: the elements that name it (the contact
// and coil list) and how often each number of a run is used (the used-operand
// list). Both only read the programs and the comment database.
#include <functional>
#include <vector>

#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"
#include "ListTextIds.h"

class CCustomDLL;
class CContact;
class CKRMXDoc;
class CKRMXView;
class CListCtrl;
class CTCoupler;

namespace kr::lists {

// Shows one of the editor's messages; the button pressed.
KREDITOR_API int ShowListMessage(UINT id, UINT type);

// The plain device of one number of a parsed operand: no index register and
// one bit (K4M0 gives M0 .. M15, D5Z0 gives D5), keeping a word's bit number.
KREDITOR_API CString PlainDevice(CCustomDLL& binding, const tagOPERAND_INFO& info, int number);

// The index register of an indexed operand, parsed; false when it has none.
KREDITOR_API bool IndexRegister(CCustomDLL& binding, const tagOPERAND_INFO& info, tagOPERAND_INFO& reg);

// The device a list opens with, from the element under the cursor: its
// operand reduced to its plain first device, or empty for no element, a
// constant or text that is no operand.
KREDITOR_API CString PresetDevice(CCustomDLL& binding, const CContact* element);

// ---- the contact and coil list --------------------------------------------------

// One element that uses the device.
struct ElementUse {
    CKRMXDoc* doc = nullptr;
    int row = 0;    // the statement: a jump goes here, whatever the step says
    int column = 0; // 1-based
    CString step;   // the statement's step, "?" while it awaits conversion
    CString kind;
    CString instruction;
    CString note;
};

// The programs a list searches: the view's own, or every open program.
KREDITOR_API std::vector<CKRMXDoc*> ProgramsInScope(CKRMXDoc* own, bool all);

// Puts the cursor of the program's view on the element, bringing another
// program's window up: 1 done, 0 when that program has been closed since.
KREDITOR_API int JumpToUse(const ElementUse& use, CKRMXView* current);

// Checks the typed device and puts it into canonical form: 0, or the id of
// the message that refuses it (empty; not a single plain device).
KREDITOR_API UINT CheckSingleDevice(CCustomDLL& binding, CString& device);

// The elements of the programs, in program, row and column order, that use
// a checked device, directly, as a bit of a digit group, indexed, or as the
// index register. A missing cell is passed over.
// Every element of the programs whose operand names a device (a number
// past the range or a device the model lacks included; constants not), in
// program, row and column order; exact when the operand was read whole.
using ElementVisitor = std::function<void(CKRMXDoc* doc, int row, int column, const CContact& element,
                                          const tagOPERAND_INFO& operand, bool exact)>;
KREDITOR_API void ForEachOperand(CCustomDLL& binding, const std::vector<CKRMXDoc*>& programs,
                                 const ElementVisitor& visit);

// A caller that also counts the programs' operands is handed each element's
// operand in the same walk: exact when it was read whole (no number past
// the range, no device the model lacks).
using OperandVisitor = std::function<void(const tagOPERAND_INFO& operand, bool exact)>;
KREDITOR_API std::vector<ElementUse> FindElementUses(CCustomDLL& binding, const std::vector<CKRMXDoc*>& programs,
                                                     const CString& device, bool notes,
                                                     const OperandVisitor& each = OperandVisitor());

// ---- the used-operand list --------------------------------------------------------

// The largest run one search lists: the count field's range.
inline constexpr int kMaxRun = 65535;

struct UseListRequest {
    CString device;
    int count = 16;
    bool all = false;      // up to the device's highest number
    bool usedOnly = false; // only numbers with a use
};

struct NumberUse {
    CString device;
    int uses = 0;
    CString comment;
};

struct UseListResult {
    UINT message = 0; // the refusal, 0 when the search ran
    int count = 0;    // the run as searched, for the count field
    int cut = 0;      // numbers of the device left out by the cap
    std::vector<NumberUse> rows;
};

// Counts the uses of each number of the run over the programs and takes
// the numbers' comments from the editor object's comment database. Operands
// that do not parse count for nothing; an indexed operand counts for its own
// device and for its index register.
KREDITOR_API UseListResult ListOperandUses(CTCoupler& coupler, const std::vector<CKRMXDoc*>& programs,
                                           const UseListRequest& request);

// ---- list helpers -------------------------------------------------------------------

// The first selected row, -1 when none is or there is no list.
KREDITOR_API int FirstSelected(const CListCtrl* list);
// The rows' first columns joined by tabs, each row ended by CR LF.
KREDITOR_API CString ListText(const CListCtrl& list, int columns);
// Puts ListText on the clipboard; 0 done, -1 when the clipboard refused.
KREDITOR_API int CopyList(const CListCtrl* list, int columns);

// The cell of the element whose code lies offset steps into the converted
// block at blockRow: false when the layout names no cell of the document.
KREDITOR_API bool ElementOfCode(CTCoupler& coupler, CKRMXDoc* doc, int blockRow, int offset, int& column, int& row);
// The instruction the controller runs for the element at (column, row) of
// a converted block, as its list names it ("LD", "ANI", "OUT"); empty while
// the block awaits conversion or where no line is the element's.
KREDITOR_API CString ElementInstruction(CTCoupler& coupler, CKRMXDoc* doc, int column, int row);

} // namespace kr::lists
