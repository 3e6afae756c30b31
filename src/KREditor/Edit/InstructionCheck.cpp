// Instruction checks of the editor object: a line as a whole against the
// instruction table, the device table, the model's limits and the plug-in's
// own syntax check, and the replacement of one operand of a box.
#include <algorithm>
#include <array>
#include <string_view>

#include "EditInternal.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Convert/ConvertHost.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "NameLists.h"

namespace {

// Decides whether an instruction line is valid and, if not, why. A line is split into words,
// matched to an instruction table row and parsed operands, and then has to pass the operand
// places, the model limits and the plug-in's syntax check in that order; the first refusal ends
// the check. The result is 0 or a code that callers turn into a message. FindOperandFault goes
// over a refused line again to name the operand at fault, and the remaining methods apply these
// checks to the cells under the view's cursor.
constexpr const char* kTag = "EDR_InstructionCheck";

constexpr DWORD kWordKinds = 0xFFE000; // D to LZ and the constants
constexpr DWORD kBitKinds = 0x1FF;     // X to SM
constexpr DWORD kInputKindBit = 0x1;   // X

// Instructions that take a single bit where their operand mask also takes words.
constexpr std::array<std::string_view, 16> kBitInWordPlace = {"RST",   "ENCO",   "ENCOP", "DECO",  "DECOP", "FUNC",
                                                              "ADPRW", "ADPRWP", "ZRST",  "ZRSTP", "COMRD", "COMRDP",
                                                              "SFTR",  "SFTRP",  "SFTL",  "SFTLP"};
// These are matched anywhere in the mnemonic, so prefixed and suffixed forms are covered too,
// whereas the list above needs the exact mnemonic.
constexpr std::array<const char*, 3> kBitInWordPlaceParts = {"MOVEJOG", "MCJOG", "HSCEN"};

using Fault = CTCoupler::OperandFault;

// Why one operand does not fit its place in the row; every fault but the
// range is refused with the same message id, the fault telling the user more.
Fault CheckOperandPlace(const CString& mnemonic, const tagINSTRUCTION_TABLE& row, int k, const tagOPERAND_INFO& info)
{
    const tagMEMORY_TABLE* device = info.TableItem;
    // Operand places count from 1: place k uses mask k - 1 and bit k - 1 of the row's DestMask and
    // DoubleMask.
    const DWORD mask = row.OperandMask[k - 1];
    const DWORD bit = 1u << (k - 1);
    const bool bitDevice = device->Kind == MemKindBit;
    const bool wordDevice = device->Kind == MemKindWord;
    const bool written = (row.DestMask & bit) != 0;
    // The range comes first, so an operand that is both out of range and of the wrong kind is
    // reported as out of range. Constants have no device range and skip this test.
    if (device->Kind != MemKindConstant &&
        (info.Number < device->Low || static_cast<long long>(info.Number) > static_cast<long long>(info.MaxNumber)))
        return Fault::OutOfRange;
    // A place can accept an operand in three ways: by its device kind, as a group of several bits
    // of a bit device, or as one bit of a word device. A BitNo of -1 means the operand names no
    // single bit.
    bool kindTaken = (mask & device->KindBit) != 0 || ((mask & kKindBitDigitGroup) && bitDevice && info.Bits > 1) ||
        ((mask & kKindBitWordBit) && wordDevice && info.BitNo != -1);
    // Nothing accepts the operand, so this part only picks the most telling reason. A written
    // place with mask 0x1FE refuses X, whose bit is 0x1, and reports InputWritten instead of the
    // general KindNotTaken.
    if (!kindTaken) {
        if (written && device->Kind == MemKindConstant)
            return Fault::ConstantWritten;
        if (written && (device->KindBit & kInputKindBit))
            return Fault::InputWritten;
        if (bitDevice && info.Bits == 1 && (mask & (kWordKinds | kKindBitDigitGroup)))
            return Fault::SingleBit;
        return Fault::KindNotTaken;
    }
    if (info.IsDouble && !(row.DoubleMask & bit))
        return Fault::TooWide;
    // The mask took the kind, but a place that also takes words expects a full value there. A
    // single bit passes only for the instructions listed above.
    if ((mask & kWordKinds) && bitDevice && info.Bits == 1 && !kr::IsOneOf(mnemonic, kBitInWordPlace) &&
        std::none_of(kBitInWordPlaceParts.begin(), kBitInWordPlaceParts.end(),
                     [&](const char* part) { return mnemonic.Find(part) >= 0; }))
        return Fault::SingleBit;
    // Reached when the mask itself includes X: reading an input would be fine at such a place,
    // writing it is not.
    if (written && (device->KindBit & kInputKindBit))
        return Fault::InputWritten;
    if (!(mask & kWordKinds) && bitDevice && info.Bits > 1)
        return Fault::DigitGroup;
    if (!(mask & kBitKinds) && wordDevice && info.BitNo != -1)
        return Fault::BitOfWord;
    return Fault::None;
}

// FindOperandFault and the entry dialog's refusals tell the range code from the general one, so
// the two must stay different.
int FaultCode(Fault fault) { return fault == Fault::None ? 0 : fault == Fault::OutOfRange ? 1137 : 1103; }

} // namespace

// Returns 0 and rewrites the line in canonical form when it is valid. A refused line is not
// rewritten that way, but CheckLine has already changed its letters to upper case outside string
// parameters.
int CTCoupler::CheckInstruction(CString& line)
{
    KR_TRACE_DETAIL(kTag);
    CCheckedLine checked;
    if (const int result = CheckLine(line, checked))
        return result;

    line = CanonicalLine(checked.Words);
    return 0;
}

// Joins the words with single spaces, each in the binding's canonical form. BCD and MC as first
// word are taken over unchanged.
CString CTCoupler::CanonicalLine(const CStringArray& words)
{
    CString rebuilt;
    auto append = [&](const CString& word) {
        if (!rebuilt.IsEmpty())
            rebuilt += ' ';
        rebuilt += word;
    };
    for (int i = 0; i < words.GetSize(); ++i) {
        const CString word = words[i];
        if (i == 0 && (word == "BCD" || word == "MC")) {
            append(word);
        } else if (i == 0 && word == "FUNC") {
            // The function name stays as typed.
            append(Binding().GetCanonicalForm(word));
            // The extra step over the name keeps the loop from converting it; the operands after
            // it are converted as usual.
            if (i + 1 < words.GetSize())
                append(words[++i]);
        } else {
            append(Binding().GetCanonicalForm(word));
        }
    }
    return rebuilt;
}

// Serves callers that want the words, the row and the parsed operands as well. Unlike
// CheckInstruction it does not put the line in canonical form.
int CTCoupler::CheckInstructionLine(CString& line, CCheckedLine& checked)
{
    KR_TRACE_DETAIL(kTag);
    return CheckLine(line, checked);
}

// One reading of the line serves every check: the operands that the
// instruction row was chosen with are the ones the model limits look at.
int CTCoupler::CheckLine(CString& line, CCheckedLine& checked)
{
    line = Binding().MakeUpperExceptStrParam(line);
    CStringArray& words = checked.Words;
    // A string operand that is not closed, or glued to its neighbour, is a
    // syntax error: the words found up to it are not the line.
    if (AnalyzeInstruction(words, line) != 0)
        return 1102;
    // The model limits below read the operands that this call fills in, so the order matters.
    if (int result = CheckCombination(&words, &checked.Row, &checked.Operands))
        return result;
    if (int result = CheckModelLimits(words, checked.Operands))
        return result;
    // The plug-in's own codes are translated here. Only -100 passes through unchanged, so callers
    // must be ready for a negative result.
    switch (Binding().CheckInstructionString(line)) {
    case 0: break;
    case -2: return 59493;
    case -3: return 1138;
    case -100: return -100;
    default: return 1102;
    }
    // A call's pointer beyond the model's subroutines.
    if (words.GetSize() >= 2 && words[0].Left(4) == "CALL" && checked.Operands.GetSize() >= 1) {
        const tagOPERAND_INFO* pointer = checked.Operands[0];
        if (pointer->TableItem && static_cast<long long>(pointer->Number) > static_cast<long long>(pointer->MaxNumber))
            return 1102;
    }
    return 0;
}

// For callers that need only the verdict: the parsed operands are created by the check and deleted
// here.
int CTCoupler::CheckCombination(CStringArray* words)
{
    tagINSTRUCTION_TABLE row{};
    CArray<tagOPERAND_INFO*> operands;
    const int result = CheckCombination(words, &row, &operands);
    for (int i = 0; i < operands.GetSize(); ++i)
        delete operands[i];
    return result;
}

// Fills the row and the operand array and leaves the operands to the caller, also when a place is
// refused. The places are checked from left to right, and the first fault decides the result.
int CTCoupler::CheckCombination(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands)
{
    int message = 0;
    if (!IsInstruction(words, row, operands, &message))
        return message;
    const CString mnemonic = words->GetAt(0);
    int result = 0;
    for (int k = 1; k <= operands->GetSize() && result == 0; ++k) {
        const tagOPERAND_INFO* info = operands->GetAt(k - 1);
        // Operands without a device table entry have no kind or range to compare and are passed
        // over.
        if (info->TableItem)
            result = FaultCode(CheckOperandPlace(mnemonic, *row, k, *info));
    }
    return result;
}

// Explains a refusal instead of making one. The line is taken by value, so the caller's text stays
// as it is. None with an empty operand means that no single operand could be blamed.
CTCoupler::OperandFault CTCoupler::FindOperandFault(CString line, CString& operand)
{
    KR_TRACE_DETAIL(kTag);
    operand.Empty();
    line = Binding().MakeUpperExceptStrParam(line);
    CStringArray words;
    if (AnalyzeInstruction(words, line) != 0 || words.GetSize() < 2)
        return Fault::None;
    tagINSTRUCTION_TABLE row{};
    CArray<tagOPERAND_INFO*> operands;
    int message = 0;
    Fault fault = Fault::None;
    if (IsInstruction(&words, &row, &operands, &message)) {
        for (int k = 1; k <= operands.GetSize() && fault == Fault::None; ++k) {
            const tagOPERAND_INFO* info = operands[k - 1];
            // Word 0 is the mnemonic, so operand k is also word k.
            if (info->TableItem && (fault = CheckOperandPlace(words[0], row, k, *info)) != Fault::None)
                operand = words[k];
        }
    } else if (message == 1137 || message == 1103) {
        // The parse refused the line before any place was looked at: the
        // operand is the one beyond its device, or the 32-bit one.
        for (int k = 1; k < words.GetSize() && fault == Fault::None; ++k) {
            tagOPERAND_INFO info;
            const int parsed = Binding().AnalyseOperand(words[k], &info, words[0]);
            if (message == 1137 && parsed == -2)
                fault = Fault::OutOfRange;
            else if (message == 1103 && parsed == 0 && info.IsDouble)
                fault = Fault::TooWide;
            if (fault != Fault::None)
                operand = words[k];
        }
    }
    for (tagOPERAND_INFO* info : operands)
        delete info;
    return fault;
}

// Tells whether the box under the cursor stays valid when the operand at the cursor is replaced.
// With MOV D0 D1 in columns 3 to 5, the cursor on 5 and the operand D9, the line checked is "MOV
// D0 D9". Other element kinds are accepted without a check, and a missing element or cell gives 0.
int CTCoupler::CheckInstructionPropriety(CKRMXView* view, CString operand)
{
    KR_TRACE_DETAIL(kTag);
    if (!view)
        return 0;
    const int savedColumn = view->m_CursorColumn;
    int result = 1;
    int kind = 0;
    CString text;
    if (!QueryElement(view, kind, text, view->m_CursorRow, view->m_CursorColumn)) {
        result = 0;
    } else if (kind == 2010) {
        const int row = view->m_CursorRow;
        // The column is read again after the query, as the start of the element; savedColumn still
        // marks the operand to replace.
        const int first = view->m_CursorColumn;
        CContactMemZone* statement = GetContactMemZone(view, row);
        CContact* head = GetContact(view, row, first);
        CString line;
        if (!statement || !head) {
            result = 0;
        } else {
            line = head->GetOperand() + " ";
            // View columns count from 1, so the last cell of the statement is at the column equal
            // to its size.
            for (int column = first + 1; column <= statement->GetSize(); ++column) {
                CContact* cell = GetContact(view, row, column);
                if (!cell) {
                    result = 0;
                    break;
                }
                if (column == savedColumn)
                    line += operand;
                else if (cell->IsContinueToLeft())
                    line += cell->GetOperand();
                else
                    break;
                line += " ";
            }
        }
        if (result) {
            line.TrimRight(' ');
            result = CheckInstruction(line) == 0 ? 1 : 0;
        }
    }
    // The query may have moved the cursor, so the column is put back on every path that reaches
    // the end.
    view->m_CursorColumn = savedColumn;
    return result;
}

// Tells whether the new words, one cell each from the cursor on, would end inside an existing box.
// With a box in columns 4 to 6 and the cursor on 3, two words cover its head but not its last cell
// and give 1; four words cover it whole and give 0. Comparisons always give 0.
int CTCoupler::CheckDataInstruction(CKRMXView* view, CStringArray& words)
{
    if (!view || words.GetSize() == 0 || words[0].FindOneOf("=<>") >= 0)
        return 0;
    CContactMemZone* statement = GetContactMemZone(view, view->m_CursorRow);
    if (!statement)
        return 0;
    int answer = 0;
    for (int i = 0; i < words.GetSize(); ++i) {
        const int column = view->m_CursorColumn + i;
        if (column >= statement->GetSize() - 1)
            break;
        CContact* cell = GetContact(view, view->m_CursorRow, column);
        if (!cell)
            return 0;
        if (cell->GetLadderSymbol() == SymbolBox)
            answer = 1;
        else if (cell->GetLadderSymbol() == SymbolBoxLast)
            answer = 0;
    }
    return answer;
}
