#pragma once
// What the replace dialogs check before anything changes. Each check only
// reads the program and the device table: it answers 0, or the message that
// refuses the request.
#include <vector>

#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"

class CCustomDLL;
class CKRMXView;

namespace kr::replace {

// The rows a run walks, first to last.
struct RowRange {
    int first = 0;
    int last = -1;
};

// The scope of a run: every row of the program, or the rows from the one
// holding the first step to the end of the ladder block holding the last.
// Step texts are decimal digits, at most the program's capacity and the
// document's step count.
KREDITOR_API UINT CheckStepRange(CKRMXView* view, bool allSteps, const CString& firstStep, const CString& lastStep,
                                 RowRange& rows);

// ---- the operand replace ----------------------------------------------------------------

struct OmReplaceFields {
    CString sourceStart;
    CString sourceEnd;
    CString destination;
    bool allSteps = true;
    CString firstStep;
    CString lastStep;
};

// A checked operand replace: numbers source.Number .. + count - 1 become
// destination.Number .. + count - 1 in the rows.
struct OmReplacePlan {
    tagOPERAND_INFO source;
    tagOPERAND_INFO destination;
    int count = 0;
    int offset = 0;
    RowRange rows;
};

// The operand texts are taken upper-cased and in the plug-in's canonical
// form. A device run has one device on both ends, the destination a kind
// that can stand where the source stands, and the destination run ends
// within its device.
KREDITOR_API UINT CheckOmReplace(CKRMXView* view, const OmReplaceFields& fields, OmReplacePlan& plan);

// ---- the index-register replace -------------------------------------------------------

// One index register of the value table: the number an indexed operand
// carries for it, its name, the value typed for it (empty: left alone) and
// the register's width in bits, which bounds the values it can hold.
struct IndexRegisterValue {
    int number = 0;
    CString name;
    CString value;
    int bits = 16;
};

// The values a register can hold, as a signed number of its width.
inline long long IndexRegisterLowest(const IndexRegisterValue& reg) { return -(1LL << (reg.bits - 1)); }
inline long long IndexRegisterHighest(const IndexRegisterValue& reg) { return (1LL << (reg.bits - 1)) - 1; }

// Every index register of the controller, without values: the registers of
// the device "IX" when the plug-in knows one, else the Z registers and the
// LZ registers.
KREDITOR_API std::vector<IndexRegisterValue> IndexRegisters(CCustomDLL& binding);

// The value of an indexed operand's register; null for a register the table
// does not hold or one without a value.
KREDITOR_API const IndexRegisterValue* ValueOfRegister(const std::vector<IndexRegisterValue>& table, int number);

// Every value is empty or a whole number (a minus sign and up to five
// digits) that its register can hold; at least one is given. A value past
// its register is kValueOutOfRange, with the entry in outside.
KREDITOR_API UINT CheckIndexValues(const std::vector<IndexRegisterValue>& table,
                                   const IndexRegisterValue** outside = nullptr);

// ---- the contact replace -------------------------------------------------------------

// A single plain bit device, timer or counter, put into canonical form; the
// contact and coil areas of timers and counters (TS, TC, CS, CC ...) are
// refused.
KREDITOR_API UINT CheckContactDevice(CCustomDLL& binding, CString& device);

} // namespace kr::replace
