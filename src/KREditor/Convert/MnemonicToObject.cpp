// An instruction list encoded as the controller's object code: one
// instruction word per instruction, an extension word past three operands,
// then each operand's 16-bit values.
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "ConvertHost.h"
#include "ConvertInternal.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Mnemonic.h"

namespace {

// The instruction word, as EncodeInstruction builds it: bits 0-11 hold the row's code, 12-15 the
// number of 32-bit words that follow, 18 and 19 these two flags, and 20-31 the kinds of the first
// three operands, four bits each.
constexpr DWORD kDoubleBit = 1u << 18;
constexpr DWORD kPulseBit = 1u << 19;
// These two flags go into an operand's second value, not into the instruction word. A bit device
// taken in groups of four uses 0x8000 to mark an index instead of a 32-bit operand.
constexpr WORD kDoubleFlag = 0x8000;
constexpr WORD kIndexFlag = 0x4000;
constexpr int kMaxFollowingWords = 15;
// Three operand kinds fit in the instruction word and eight more in the 32 bits of the extension
// word, which makes eleven.
constexpr int kMaxEncodedOperands = 11;

// Deletes the parsed operands whatever way the encoding ends.
struct COperandList {
    CArray<tagOPERAND_INFO*> items;
    ~COperandList()
    {
        for (tagOPERAND_INFO* info : items)
            delete info;
    }
};

int RowKind(const tagOPERAND_INFO* op) { return op->TableItem ? op->TableItem->Kind : -1; }

// The low 16 bits of the operand's base address plus an offset, kept within
// 16 bits; the area nibble above them is written apart.
WORD Address(const tagOPERAND_INFO* op, long long offset)
{
    // The offset is a long long so that doubling a device number for a two-word row cannot
    // overflow before the mask is applied.
    return static_cast<WORD>(((op->BaseAddress & 0xFFFF) + offset) & 0xFFFF);
}

WORD Area(const tagOPERAND_INFO* op) { return static_cast<WORD>((op->BaseAddress >> 16) & 0xF); }

// Index 3 gives 0x4030: the index starts at bit 4, above the area nibble, so callers can simply
// add the two. An Index of -1 means no index and adds nothing.
WORD Indexed(const tagOPERAND_INFO* op) { return op->Index != -1 ? static_cast<WORD>(op->Index * 16 + kIndexFlag) : 0; }

// Rows of two words per device.
bool TwoWords(const tagOPERAND_INFO* op)
{
    return op->Device == "LCV" || op->Device == "LZ" || RowKind(op) == MemKindDoubleWord;
}

// Each call adds exactly two 16-bit values, low half first, which keeps the value list in whole
// 32-bit words as EncodeInstruction requires.
void Put(CWordArray* values, DWORD low, DWORD high)
{
    values->Add(static_cast<WORD>(low & 0xFFFF));
    values->Add(static_cast<WORD>(high & 0xFFFF));
}

void PutNumber(CWordArray* values, int number)
{
    const DWORD v = static_cast<DWORD>(number);
    Put(values, v & 0xFFFF, v >> 16);
}

// A string constant: its word count, its bytes in pairs, then padding to
// whole words.
void PutStringWords(CWordArray* values, const CString& text)
{
    const int length = text.GetLength();
    // The count is in 32-bit words and includes the value that holds the count itself. Five
    // characters give (5 + 2) / 4 + 1 = 2 words: the count, three pairs and no padding, so four
    // values.
    const int words = (length + 2) / 4 + 1;
    values->Add(static_cast<WORD>(words));
    for (int i = 0; i < length; i += 2) {
        const BYTE lo = static_cast<BYTE>(text[i]);
        const BYTE hi = i + 1 < length ? static_cast<BYTE>(text[i + 1]) : 0;
        values->Add(static_cast<WORD>(lo | (hi << 8)));
    }
    // The padding makes the number of values even and leaves at least one zero byte after the
    // text. Four characters fill two pairs and get one zero value; two characters get two; with
    // one or five, the empty half of the last pair is already the zero.
    int padding = 0;
    if (length == 0)
        padding = 1;
    else if (length % 4 == 0 || length % 4 == 3)
        padding = 1;
    else if (length % 4 == 2)
        padding = 2;
    for (int i = 0; i < padding; ++i)
        values->Add(0);
}

// Returns the operand kind for the constant: 4 or 5 for 16-bit decimal and hexadecimal, 8 or 9 for
// their 32-bit forms. The value takes two 16-bit halves in either size.
WORD PutConstant(const tagOPERAND_INFO* op, CWordArray* values)
{
    PutNumber(values, op->Number);
    if (op->Device == "H")
        return op->IsDouble ? 9 : 5;
    return op->IsDouble ? 8 : 4;
}

bool IsCompareHead(const CString& head) { return head == "LDD" || head == "ANDD" || head == "ORD"; }

// Labels are pointers; any other single word is an instruction to check.
bool IsLabelLine(const CString& t) { return !t.IsEmpty() && t[0] == 'P' && t.Find(' ') < 0; }

// Pointer, nesting and interrupt numbers are not range-checked by the
// parser; a number past the device's range would be written cut to its
// field and name another label.
bool InRange(const tagOPERAND_INFO* op)
{
    const tagMEMORY_TABLE* row = op->TableItem;
    // An operand without a table row passes, so a caller that needs the row must test for it
    // itself. 0xFFF is the largest number that fits the 12-bit field ConvertLabel writes.
    return !row || (op->Number >= row->Low && op->Number <= row->High && op->Number <= 0xFFF);
}

bool StartsWithStackOrEdge(const CString& word)
{
    return word == "M-PUSH" || word == "M-READ" || word == "M-POP" || word == "MEP" || word == "MEF" || word == "INV";
}

} // namespace

// A function's number is its position in the application's settings list, so reordering that list
// changes the code written for calls. The name must match exactly, case included, and the first
// match wins.
int CLadderConverter::GetFuncNo(CString name)
{
    auto* app = GetKRMXApp();
    if (!app)
        return -1;
    for (int i = 0; i < app->m_FuncSettings.GetSize(); ++i)
        if (app->m_FuncSettings[i].Name == name)
            return i;
    return -1;
}

// Appends the operand's 16-bit values and returns its kind, of which EncodeInstruction keeps the
// low four bits. On failure it sets error, returns 0 and adds no values; kind 0 alone is not the
// sign of failure, so callers test error.
WORD CLadderConverter::ConvertOperand(tagOPERAND_INFO* op, WORD attr, CWordArray* values, int& error)
{
    using namespace kr::convert;

    error = 0;
    if (!op || !values) {
        error = kBadOperand;
        return 0;
    }
    // The bit form fills its second value with a one-bit mask and has no room for an index, so an
    // indexed bit is written in the word form, which does.
    if (attr == AttrBit && op->Index != -1)
        attr = AttrWord;
    const int kind = RowKind(op);
    const int n = op->Number;
    // Bit devices are addressed by the 16-bit word that holds them. Number 35 is bit 3 of word 2:
    // q = 2, b = 3, the mask form is 8 and bitShift is 0x300.
    const int q = n / 16;
    const int b = n % 16;
    const WORD bitShift = static_cast<WORD>(b * 256);

    switch (attr) {
    case AttrBit:
        if (kind == MemKindBit || kind == MemKindTimer || kind == MemKindCounter) {
            Put(values, Address(op, q), 1u << b);
            return 1;
        }
        if (kind == MemKindWord && op->BitNo >= 0) {
            // A single bit of a word device keeps the device's own address and puts the bit number
            // in the high byte: bit 5 becomes 0x500.
            Put(values, Address(op, n), static_cast<DWORD>(op->BitNo) * 256);
            return 10;
        }
        if (kind == MemKindInterrupt) {
            if (!InRange(op)) {
                error = kBadOperand;
                return 0;
            }
            PutNumber(values, n);
            return 11;
        }
        error = kBadOperand;
        return 0;

    case AttrWord:
    case AttrAnyDevice:
        if (kind == MemKindBit) {
            if (op->Bits == 1) {
                Put(values, Address(op, q), Area(op) + (op->IsDouble ? kDoubleFlag : 0) + Indexed(op) + bitShift);
                return 1;
            }
            // In this form the index sits in the lowest nibble, the number of four-bit groups
            // above it and the starting bit in the high byte. Sixteen bits from number 35 with
            // index 2 give 0x8002 + 0x40 + 0x300 = 0x8342.
            const WORD index = op->Index != -1 ? static_cast<WORD>(op->Index + kDoubleFlag) : 0;
            Put(values, Address(op, q), index + static_cast<WORD>((op->Bits / 4) * 16) + bitShift);
            return 10;
        }
        if (kind == MemKindTimer || kind == MemKindCounter) {
            Put(values, Address(op, q), Area(op) + (op->IsDouble ? kDoubleFlag : 0) + Indexed(op) + bitShift);
            return 2;
        }
        if (kind == MemKindConstant) {
            if (op->TableItem->Radix == RadixString) {
                PutStringWords(values, op->StringText);
                return 15;
            }
            return PutConstant(op, values);
        }
        if (op->BitNo >= 0) {
            Put(values, Address(op, n), static_cast<DWORD>(op->BitNo) * 256);
            return 10;
        }
        // A row with two words per device advances its address by two per number, so device 10
        // lies 20 past the base address.
        Put(values, Address(op, TwoWords(op) ? 2LL * n : n), Area(op) + (op->IsDouble ? kDoubleFlag : 0) + Indexed(op));
        return 2;

    case AttrCoilNumber:
        // These current-value devices are written by address like other words; any other device
        // given here is written as a word address and a bit mask.
        if (op->Device == "LCV" || op->Device == "CV" || op->Device == "TV" || op->Device == "STV") {
            Put(values, Address(op, op->Device == "LCV" ? 2LL * n : n), Area(op) + Indexed(op));
            return 2;
        }
        Put(values, Address(op, q), 1u << b);
        return 1;

    case AttrFuncTarget: {
        const int number = GetFuncNo(op->Device);
        if (number < 0) {
            error = kUnknownFunction;
            return 0;
        }
        PutNumber(values, number);
        return 8;
    }

    case AttrFloat:
        if (op->Device == "K" || op->Device == "H")
            return PutConstant(op, values);
        if (op->Device == "E") {
            DWORD bits = 0;
            // The bytes of the floating-point value are copied unchanged, since a numeric
            // conversion would lose the fraction.
            std::memcpy(&bits, &op->FloatValue, sizeof bits);
            Put(values, bits & 0xFFFF, bits >> 16);
            return kind == MemKindConstant ? 12 : 3;
        }
        // The 32-bit flag is set whatever IsDouble says, because a floating-point operand takes
        // two device words.
        Put(values, Address(op, TwoWords(op) ? 2LL * n : n), Area(op) + kDoubleFlag + Indexed(op));
        return 3;

    default:
        // A jump target is written as its number alone: an index would be lost.
        if ((attr == AttrPointer || attr == AttrNesting) && (!InRange(op) || op->Index != -1)) {
            error = kBadOperand;
            return 0;
        }
        PutNumber(values, n);
        return attr;
    }
}

// Encodes one line whose row and operands are already parsed. Every check comes before code is
// touched, so a failed line leaves no bytes behind. A result of -1 has no message, and text is
// then emptied.
int CLadderConverter::EncodeInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row,
                                        CArray<tagOPERAND_INFO*>* operands, CByteArray* code, CString* text)
{
    using namespace kr::convert;

    auto fail = [&](int id) {
        if (text)
            *text = id > 0 ? Message(static_cast<UINT>(id)) : CString();
        return id;
    };
    const CString word0 = words->GetAt(0);
    const CString mnemonic(row->MnemonicText);
    int pos = word0.Find(mnemonic);
    if (pos < 0) {
        // The 32-bit form of a compare contact: LDD=, ANDD<, ORD<> ...
        const int p = word0.FindOneOf("=<>");
        CString head = p > 0 ? word0.Left(p) : CString();
        head.MakeUpper();
        if (p <= 0 || word0.Find("BKCMP") >= 0 || !IsCompareHead(head))
            return fail(kBadMnemonic);
        // Takes out the letter before the operator so the name can match the 16-bit row: for LDD=
        // the operator is at 3, character 2 goes, and LD= remains.
        CString single = word0;
        single.Delete(p - 1);
        pos = single.Find(mnemonic);
        if (pos < 0)
            return fail(kBadMnemonic);
    }

    DWORD instruction = row->InsCode & 0xFFF;
    // The pulse form is the row's name followed by exactly one P. DMOVP with row MOV has pos 1 and
    // length 1 + 3 + 1 = 5, so it counts; a row whose own name ends in P does not set the bit.
    if (word0.GetLength() == pos + mnemonic.GetLength() + 1 && word0[word0.GetLength() - 1] == 'P')
        instruction |= kPulseBit;
    // The controller reads the words of every 32-bit instruction as 32-bit,
    // also of those that are 32-bit by name (SIN, MOVEJOG, EMOV).
    if (IsDoubleWord(word0))
        instruction |= kDoubleBit;

    const int count = static_cast<int>(row->OperandCount & 0xFFFF);
    // Guards the fixed operand attributes, the parsed operand list and the room for kinds before
    // the loop indexes them.
    if (count > kMaxEncodedOperands || count > operands->GetSize() || count > kMaxOperands)
        return fail(-1);
    DWORD extension = 0;
    // At most two words an operand: one allocation, not one per growth.
    CWordArray values;
    values.Std().reserve(static_cast<size_t>(2 * count));
    for (int j = 0; j < count; ++j) {
        tagOPERAND_INFO* op = operands->GetAt(j);
        int error = 0;
        WORD kind = ConvertOperand(op, row->OperandAttr[j], &values, error);
        if (error)
            return fail(error);
        const DWORD category = row->Category;
        // ConvertOperand answers 1 for an indexed bit device too, though its values are in the
        // word form; the kind must say so for these categories.
        if (kind == 1 && op->Index != -1 &&
            ((category >= CategoryLoad && category <= CategoryStandAlone) || category == CategoryRead ||
             category == CategoryPop || category == CategoryLabel))
            kind = 2;
        if (j < 3)
            instruction |= static_cast<DWORD>(kind & 0xF) << (20 + 4 * j);
        else
            extension |= static_cast<DWORD>(kind & 0xF) << (4 * (j - 3));
    }
    if (values.GetSize() % 2 != 0)
        return fail(-1);
    // (count + 4) / 8 is 1 for four to eleven operands and 0 below, which counts the extension
    // word. Four operands of two values give 8 / 2 + 1 = 5. Even eleven such operands give only
    // 12, so it takes a string constant to pass the limit.
    const int following = values.GetSize() / 2 + (count + 4) / 8;
    // The count has four bits in the instruction word; more could not be read back.
    if (following > kMaxFollowingWords)
        return fail(kTooManyWords);
    instruction |= static_cast<DWORD>(following) << 12;

    // The line's bytes go in at once: the block's code grows once a line,
    // not once a byte.
    std::vector<BYTE>& bytes = code->Std();
    size_t at = bytes.size();
    bytes.resize(at + 4 + (count >= 4 ? 4 : 0) + 2 * static_cast<size_t>(values.GetSize()));
    auto put32 = [&](DWORD w) {
        for (int i = 0; i < 4; ++i)
            bytes[at++] = static_cast<BYTE>((w >> (8 * i)) & 0xFF);
    };
    put32(instruction);
    if (count >= 4)
        put32(extension);
    for (WORD v : values) {
        bytes[at++] = static_cast<BYTE>(v & 0xFF);
        bytes[at++] = static_cast<BYTE>(v >> 8);
    }
    return 0;
}

// Entry for a line already split into words: it parses the operands itself and frees them on
// return. Null or empty input returns kNoInstruction without setting text.
int CLadderConverter::ConvertInstruction(CKRMXDoc*, CStringArray* words, CByteArray* code, CString* text)
{
    using namespace kr::convert;

    if (!words || !code || words->GetSize() == 0)
        return kNoInstruction;
    tagINSTRUCTION_TABLE row{};
    COperandList operands;
    if (!IsInstruction(words, &row, &operands.items, nullptr)) {
        if (text)
            *text = Message(kNoInstruction);
        return kNoInstruction;
    }
    return EncodeInstruction(words, &row, &operands.items, code, text);
}

// Writes a label as one 32-bit word with its number in the top 12 bits. The number is masked, not
// checked, so the caller must refuse one out of range first, as EncodeLine does.
int CLadderConverter::ConvertLabel(CString text, CByteArray* code)
{
    using namespace kr::convert;

    tagOPERAND_INFO info;
    if (!code || Binding().AnalyseOperand(text, &info, CString()) != 0 || !info.TableItem)
        return kBadMnemonic;
    WORD labelCode = 0;
    const char* rowName = nullptr;
    if (info.TableItem->Kind == MemKindPointer) {
        labelCode = Binding().GetLabelInstructionCode(const_cast<tagMEMORY_TABLE*>(info.TableItem));
        rowName = "Label";
    } else if (info.TableItem->Kind == MemKindInterrupt) {
        rowName = "LabelI";
    } else {
        return kBadMnemonic;
    }
    // The code must be the table's own label row: a missing answer (0) would
    // write LD, and a model without interrupt labels has no code for them.
    const tagINSTRUCTION_TABLE* table = GetInstructionTable();
    const tagINSTRUCTION_TABLE* labelRow = nullptr;
    for (const tagINSTRUCTION_TABLE* r = table; r && r->MnemonicText && *r->MnemonicText; ++r) {
        if (CString(r->MnemonicText) == rowName && r->Category == CategoryLabel) {
            labelRow = r;
            break;
        }
    }
    if (!labelRow)
        return kBadMnemonic;
    if (info.TableItem->Kind == MemKindInterrupt)
        labelCode = static_cast<WORD>(labelRow->InsCode);
    else if ((labelCode & 0xFFF) != (labelRow->InsCode & 0xFFF))
        return kBadMnemonic;
    // Bits 12-19 stay zero, so the word announces no following words and carries neither flag.
    // Label number 5 puts 0x00500000 above the row's code.
    const DWORD word = (labelCode & 0xFFFu) | ((static_cast<DWORD>(info.Number) & 0xFFFu) << 20);
    for (int i = 0; i < 4; ++i)
        code->Add(static_cast<BYTE>((word >> (8 * i)) & 0xFF));
    return 0;
}

// Encodes the lines in order, appending to code and keeping each line's own bytes in its
// ObjectCode. It stops at the first line that fails and returns that line's result; bytes of the
// lines before it stay in code.
int CLadderConverter::ConvertMnemonicToObject(CKRMXDoc* doc, CMnemonicArray* lines, CByteArray* code, CString* text)
{
    using namespace kr::convert;

    if (!lines || !code)
        return kNoInstruction;
    auto fail = [&](int failure, int id) {
        if (text)
            *text = id > 0 ? Message(static_cast<UINT>(id)) : CString();
        return failure;
    };
    bool firstIsLabel = false;
    kr::convert::CLineMemo::CEntry known;
    // The hashes of a block's first lines, their slots loading meanwhile.
    constexpr int kAhead = 32;
    std::array<size_t, kAhead> hashes{};
    if (m_RunLinesOn) {
        for (int i = 0; i < lines->GetSize() && i < kAhead; ++i) {
            hashes[static_cast<size_t>(i)] = kr::convert::CLineMemo::Hash(lines->GetAt(i)->Text.Std());
            m_RunLines.Prefetch(hashes[static_cast<size_t>(i)]);
        }
    }
    for (int i = 0; i < lines->GetSize(); ++i) {
        CMnemonic* line = lines->GetAt(i);
        const CString& t = line->Text;
        const int before = code->GetSize();
        if (i == 0)
            firstIsLabel = t.Find(' ') < 0;
        // A block cannot begin with a branch or edge instruction, as nothing stands before it to
        // act on. A label does not count as a condition, so after one the second line is tested as
        // well.
        if (i == 0 || (i == 1 && firstIsLabel)) {
            const CString head = t.Find(' ') >= 0 ? t.Left(t.Find(' ')) : t;
            if (StartsWithStackOrEdge(head))
                return fail(kNoCondition, kNoCondition);
        }
        // A line met before in this conversion is encoded as it was then.
        const std::string_view key(t.Std());
        size_t hash = 0;
        if (m_RunLinesOn)
            hash = i < kAhead ? hashes[static_cast<size_t>(i)] : kr::convert::CLineMemo::Hash(key);
        if (m_RunLinesOn && m_RunLines.Find(key, hash, known)) {
            // Failures are remembered together with their message, so a repeated bad line gives
            // the same answer without being parsed again.
            if (known.Result != 0) {
                if (text)
                    *text = known.Text;
                return known.Result;
            }
            line->ObjectCode.Std().assign(known.Code, known.Code + known.CodeSize);
            code->Append(line->ObjectCode);
            continue;
        }
        CString message;
        const int r = EncodeLine(doc, t, code, &message);
        // The pointer is taken only after EncodeLine has appended, because growing the array may
        // move its storage.
        const BYTE* added = code->GetData() + before;
        const int size = code->GetSize() - before;
        // The line is stored before its result is tested, so that failures enter the memo as well.
        if (m_RunLinesOn)
            m_RunLines.Add(key, hash, r, message, added, size);
        if (r != 0) {
            if (text)
                *text = message;
            return r;
        }
        line->ObjectCode.Std().assign(added, added + size);
    }
    return 0;
}

int CLadderConverter::EncodeLine(CKRMXDoc*, const CString& t, CByteArray* code, CString* text)
{
    using namespace kr::convert;

    auto fail = [&](int failure, int id) {
        if (text)
            *text = id > 0 ? Message(static_cast<UINT>(id)) : CString();
        return failure;
    };
    if (IsLabelLine(t)) {
        tagOPERAND_INFO info;
        // The range test must come before ConvertLabel, which would otherwise cut a large number
        // to 12 bits.
        if (m_Editor.ConvertOperand(t) == 0 || Binding().AnalyseOperand(t, &info, CString()) != 0 || !InRange(&info))
            return fail(kBadOperand, kBadOperand);
        if (const int r = ConvertLabel(t, code))
            return fail(r, r);
        return 0;
    }
    // The check reads the line once: the row it chose and the operands it
    // parsed are what the line is encoded with.
    CCheckedLine checked;
    // The check gets its own copy, so t still has the text as written when a function name is read
    // from it below.
    CString line = t;
    if (const int c = m_Host.CheckInstructionLine(line, checked))
        return fail(c, CheckMessage(c));
    // A function call keeps its target's name as written, not upper-cased.
    for (int j = 0; j < checked.Operands.GetSize() && j < kMaxOperands; ++j) {
        if (checked.Row.OperandAttr[j] != AttrFuncTarget)
            continue;
        CStringArray written;
        AnalyzeInstruction(written, t);
        // Word 0 is the mnemonic, so operand j is word j + 1. GetFuncNo compares names with case,
        // and an upper-cased name could miss its function.
        if (j + 1 < written.GetSize())
            checked.Operands[j]->Device = written[j + 1];
    }
    return EncodeInstruction(&checked.Words, &checked.Row, &checked.Operands, code, text);
}
