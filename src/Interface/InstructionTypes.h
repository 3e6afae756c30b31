#pragma once
#include "CString.h"
#include "Interface/DownloadInfo.h"

// Types that cross the boundary between the editor library and the
// controller-model plug-in. Both are built from these declarations, so the
// editor can index the plug-in's instruction table and read parsed operands.

// The kind of a ladder cell; stored as a signed 32-bit value in files.
enum LadderSymbol : int {
    SymbolNone = 0,       // empty cell; rows without a cell of their own
    SymbolContact = 1,    // LD, AND, OR
    SymbolContactNot = 2, // LDI, ANI, ORI
    SymbolRising = 3,     // LDP, ANDP, ORP
    SymbolRisingNot = 4,  // LDPI, ANDPI, ORPI
    SymbolFalling = 5,    // LDF, ANDF, ORF
    SymbolFallingNot = 6, // LDFI, ANDFI, ORFI
    SymbolInv = 7,
    SymbolMep = 8,
    SymbolMef = 9,
    SymbolOut = 10,
    SymbolOutH = 11,
    SymbolOutHS = 12,
    SymbolOneCell = 13, // the operand holds the whole instruction text
    SymbolBox = 14,     // first cell of an instruction box
    SymbolBoxMiddle = 15,
    SymbolBoxLast = 16,
    SymbolReserved17 = 17,
    SymbolLine = 18,
    SymbolReserved19 = 19,
    SymbolContinue = 20, // continuation mark in a column other than the first
    SymbolContinueFirst = 21,
    SymbolRowContinue = 22,
    SymbolCompare = 23, // first cell of a compare contact
    SymbolCompareMiddle = 24,
    SymbolCompareLast = 25,
    SymbolOutBox = 26, // first cell of an output box
    SymbolOutBoxInner = 27,
    SymbolOutBoxClosing = 28,
    SymbolOutBoxLast = 29,
};

// What a symbol stands for, where the editing and conversion code asks.
// Contacts and the conversions of a condition: LD ... MEF.
constexpr bool IsContactSymbol(int s) { return s >= SymbolContact && s <= SymbolMef; }
// The coils OUT, OUTH and OUTHS.
constexpr bool IsCoilSymbol(int s) { return s >= SymbolOut && s <= SymbolOutHS; }
// Elements of one cell: contacts, coils and one-cell instructions.
constexpr bool IsSingleCellSymbol(int s) { return s >= SymbolContact && s <= SymbolOneCell; }
// The output forms: coils, one-cell instructions and the first cell of an
// instruction box or of an output box.
constexpr bool IsOutputSymbol(int s) { return (s >= SymbolOut && s <= SymbolBox) || s == SymbolOutBox; }
// The cells of an instruction box, of a compare contact, of an output box.
constexpr bool IsBoxSymbol(int s) { return s >= SymbolBox && s <= SymbolBoxLast; }
constexpr bool IsCompareSymbol(int s) { return s >= SymbolCompare && s <= SymbolCompareLast; }
constexpr bool IsOutBoxSymbol(int s) { return s >= SymbolOutBox && s <= SymbolOutBoxLast; }
// The first and the last cell of an element of several cells.
constexpr bool IsElementHead(int s) { return s == SymbolBox || s == SymbolCompare || s == SymbolOutBox; }
constexpr bool IsElementTail(int s) { return s == SymbolBoxLast || s == SymbolCompareLast || s == SymbolOutBoxLast; }
// A later cell of an element of several cells: it continues the cell to its
// left, as element entry marks it.
constexpr bool ContinuesElement(int s)
{
    return (IsBoxSymbol(s) || IsCompareSymbol(s) || IsOutBoxSymbol(s)) && !IsElementHead(s);
}

constexpr int kMaxOperands = 8;

// What the monitor request answers for a reply frame that arrived damaged
// (its checksum wrong, or no document in it): the caller drops it rather
// than taking the controller for gone.
constexpr int kMonitorReplyDamaged = -2;

// Attribute of one operand position of an instruction.
enum OperandAttribute : WORD {
    AttrNone = 0,
    AttrBit = 1,
    AttrWord = 2,
    AttrFloat = 3,
    AttrConstant = 4,
    AttrCoilNumber = 6,
    AttrAnyDevice = 7,
    AttrPointer = 13,
    AttrNesting = 14,
    AttrFuncTarget = 15,
};

// Role of an instruction in a ladder block.
enum InstructionCategory : DWORD {
    CategoryLoad = 1,
    CategorySeries = 2,
    CategoryParallel = 3,
    CategoryCoil = 4,
    CategoryApplication = 5,
    CategoryStandAlone = 6,
    CategoryBlockSeries = 7,
    CategoryBlockParallel = 8,
    CategoryPush = 9,
    CategoryRead = 10,
    CategoryPop = 11,
    CategoryLabel = 12,
};

// Operand-mask bits beyond the device-table kind bits.
constexpr DWORD kKindBitConstant = 0x100000; // K and H integer constants
constexpr DWORD kKindBitFloat = 0x200000;    // E constants
constexpr DWORD kKindBitString = 0x800000;   // quoted strings
constexpr DWORD kKindBitDigitGroup = 0x10000000;
constexpr DWORD kKindBitWordBit = 0x20000000;

// One instruction of the controller model. Bit i of the operand-wise masks
// stands for operand i + 1.
struct tagINSTRUCTION_TABLE {
    const char* MnemonicText; // NULL in the terminating row
    DWORD InsCode;            // 16-bit code; the upper half is 0
    LadderSymbol Symbol;
    DWORD DoubleMask; // operands that are 32-bit in the D form
    DWORD FloatMask;  // operands holding floating-point values
    DWORD AltDisplayMask;
    DWORD PulseForm;    // 1: a "P" form exists
    DWORD OperandCount; // readers use the low 16 bits
    DWORD OperandMask[kMaxOperands];
    WORD OperandAttr[kMaxOperands];
    DWORD Category;
    DWORD DestMask; // operands written by the instruction
};

// One parsed operand. Construction leaves the numeric fields to the parser;
// they start from neutral values here so an unfilled record never holds
// garbage.
struct tagOPERAND_INFO {
    CString Device; // row name: "D", "X", "K", "H", "E" or the quote
    int Number = 0; // device number, or the value of an integer constant
    int Index = -1; // word offset of the index register, -1 none
    int IsDouble = 0;
    int Bits = 1; // 1, or 4 x n for a digit group Kn
    float FloatValue = 0.0f;
    CString FloatText;
    CString StringText;
    const tagMEMORY_TABLE* TableItem = nullptr;
    DWORD MaxNumber = 0;   // the row's High at parsing time
    DWORD BaseAddress = 0; // the row's Address at parsing time
    int BitNo = -1;        // bit 0..15 of a word device, -1 none
};

// The kind of the device-table row an operand names; -1 when it names none.
inline int KindOf(const tagOPERAND_INFO& info) { return info.TableItem ? info.TableItem->Kind : -1; }
