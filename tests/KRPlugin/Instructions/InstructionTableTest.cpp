/*
 * Pins the shape and content of the built-in instruction table and the lookups that read it. Rows
 * walks the table up to its null terminator, and the tests of row count, uniqueness and masks work
 * on that list. kSamples then compares chosen rows field by field, and a separate test fixes the
 * order of the coil and set rows. The lookup tests keep two numbers apart: SearchInsTable turns a
 * mnemonic into a row position, while SearchInstructionTable turns an instruction code into a row
 * pointer.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"

namespace instruction_table_test {

namespace {

// Collects pointers into the table itself, not copies. The walk ends at the first row with a null
// MnemonicText, so a missing terminator would send it past the end of the table, and a null in the
// middle would shorten the list.
std::vector<const tagINSTRUCTION_TABLE*> Rows()
{
    std::vector<const tagINSTRUCTION_TABLE*> rows;
    for (const tagINSTRUCTION_TABLE* row = GetInstructionTable(nullptr); row->MnemonicText; ++row)
        rows.push_back(row);
    return rows;
}

TEST(InstructionTable, HasItsRowsAndAZeroTerminator)
{
    auto rows = Rows();
    // This has to stop the test on failure: with another row count, position 189 below would not
    // be the terminator.
    ASSERT_EQ(rows.size(), 189u);
    const tagINSTRUCTION_TABLE& end = GetInstructionTable(nullptr)[189];
    EXPECT_EQ(end.MnemonicText, nullptr);
    EXPECT_EQ(end.InsCode, 0u);
    EXPECT_EQ(end.Symbol, SymbolNone);
    EXPECT_EQ(end.OperandCount, 0u);
    EXPECT_EQ(end.Category, 0u);
    EXPECT_EQ(end.DestMask, 0u);
    for (int i = 0; i < kMaxOperands; ++i) {
        EXPECT_EQ(end.OperandMask[i], 0u);
        EXPECT_EQ(end.OperandAttr[i], 0);
    }
}

TEST(InstructionTable, CodesAreUniqueAndOnlyCoilAndSetRowsShareMnemonics)
{
    // Codes must not repeat, or a lookup by code could not tell two rows apart. Mnemonics may
    // repeat, so they are counted instead.
    std::set<DWORD> codes;
    std::map<std::string, int> mnemonics;
    for (const tagINSTRUCTION_TABLE* row : Rows()) {
        EXPECT_TRUE(codes.insert(row->InsCode).second) << row->MnemonicText;
        EXPECT_LE(row->InsCode, 0xFFFFu);
        ++mnemonics[row->MnemonicText];
    }
    // Keeps the mnemonics held by more than one row. Comparing the whole map makes the test fail
    // on a new duplicate as well as on a lost one.
    std::map<std::string, int> shared;
    for (auto& [m, n] : mnemonics)
        if (n > 1)
            shared[m] = n;
    EXPECT_EQ(shared, (std::map<std::string, int>{{"OUT", 6}, {"OUTH", 2}, {"OUTHS", 2}, {"SET", 2}, {"RST", 2}}));
}

TEST(InstructionTable, MasksUseOnlyTheKnownKindBits)
{
    // Bits 22, 24, 30 and 31 name no device kind; no row accepts a string.
    const DWORD unused = (1u << 22) | (1u << 24) | (1u << 30) | (1u << 31) | kKindBitString;
    // The inner loop visits the full mask array of a row, so positions past OperandCount are
    // checked as well.
    for (const tagINSTRUCTION_TABLE* row : Rows()) {
        EXPECT_EQ(row->AltDisplayMask, 0u) << row->MnemonicText;
        EXPECT_LE(row->OperandCount, 8u) << row->MnemonicText;
        EXPECT_LE(row->PulseForm, 1u) << row->MnemonicText;
        for (DWORD mask : row->OperandMask)
            EXPECT_EQ(mask & unused, 0u) << row->MnemonicText;
    }
}

// Expected values of one row. The index is the row's position and the code its InsCode; the two
// drift apart, as position 30 holds code 34. Masks and attributes are listed up to the last one of
// interest, and the positions after them must be zero.
struct SampleRow {
    int index;
    const char* mnemonic;
    DWORD code;
    int symbol;
    DWORD category;
    DWORD count;
    std::vector<DWORD> masks;
    std::vector<WORD> attrs;
    DWORD dmask, fmask, pulse, dest;
};

// A sample across the table, including the four rows whose masks, attributes
// or destination reach past their operand count: they are kept as defined.
const SampleRow kSamples[] = {
    {0, "LD", 0, 1, 1, 1, {0x20001FFF}, {1}, 0, 0, 0, 0},
    {17, "ORFI", 17, 6, 3, 1, {0x20001FFF}, {1}, 0, 0, 0, 0},
    {18, "AND-BLK", 18, 0, 7, 0, {}, {}, 0, 0, 0, 0},
    {22, "M-POP", 22, 0, 11, 0, {}, {}, 0, 0, 0, 0},
    {27, "OUT", 27, 10, 4, 2, {0x200, 0x13E000}, {6, 2}, 0, 0, 0, 1},
    {30, "OUT", 34, 10, 4, 2, {0x1000, 0x13E000}, {6, 2}, 1, 0, 0, 1},
    {35, "OUTHS", 32, 12, 4, 2, {0x400, 0x13E000}, {6, 2}, 0, 0, 0, 1},
    {37, "RST", 37, 14, 5, 1, {0x200FFFFE}, {2}, 1, 0, 0, 1},
    {42, "MC", 46, 14, 5, 2, {0x8000000, 0x6}, {14, 2}, 0, 0, 0, 2},
    {51, "CMP", 74, 14, 5, 3, {0x101FFE00, 0x101FFE00, 0x200001FF}, {2, 2, 2}, 3, 0, 1, 4},
    {77, "FLT", 113, 14, 5, 2, {0x101FFE00, 0x3FE00}, {2, 3}, 3, 2, 1, 3},
    {97, "EADD", 184, 14, 5, 3, {0x33FE00, 0x33FE00, 0x3FE00}, {3, 3, 3}, 7, 7, 1, 0},
    {132, "BKCMP<>", 261, 14, 5, 4, {0x13EE00, 0x3EE00, 0x200001FE, 0x13EE00}, {2, 2, 2, 2}, 3, 0, 1, 3},
    {144, "AND<>", 300, 23, 2, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 3, 0, 0, 0},
    {155,
     "ADPRW",
     360,
     14,
     5,
     6,
     {0x17E000, 0x17E000, 0x17E000, 0x17E000, 0x17E1FF, 0x200001FF},
     {2, 2, 2, 2, 7, 2},
     0,
     0,
     1,
     0x20},
    {156, "Label", 364, 0, 12, 0, {}, {}, 0, 0, 0, 0},
    {158, "FUNC", 367, 14, 5, 1, {0, 0x17E1FF, 0x17E1FF}, {15}, 0, 0, 0, 0},
    {168, "HSCEN", 377, 13, 5, 2, {0x100000, 0x1001FF}, {4, 2}, 0, 0, 1, 4},
    {178,
     "MCJOG",
     388,
     13,
     5,
     5,
     {0x100000, 0x100044, 0x10A000, 0x10A000, 0xA000, 0xA000},
     {4, 2, 2, 2, 2},
     4,
     0,
     0,
     0},
    {184,
     "MCCMT",
     397,
     13,
     5,
     8,
     {0x100000, 0x100000, 0x10A000, 0x10A000, 0x10A000, 0x10A000, 0x44, 0xA000},
     {4, 4, 2, 2, 2, 2, 2},
     0x3C,
     0,
     0,
     0},
    {188, "RLS", 418, 13, 5, 1, {0x100000}, {4}, 0, 0, 1, 0},
};

TEST(InstructionTable, SampleRowsFieldByField)
{
    const tagINSTRUCTION_TABLE* table = GetInstructionTable(nullptr);
    for (const SampleRow& s : kSamples) {
        SCOPED_TRACE(s.mnemonic);
        // Rows are reached by position, so inserting a row into the table shifts the samples
        // behind it.
        const tagINSTRUCTION_TABLE& row = table[s.index];
        EXPECT_STREQ(row.MnemonicText, s.mnemonic);
        EXPECT_EQ(row.InsCode, s.code);
        EXPECT_EQ(row.Symbol, s.symbol);
        EXPECT_EQ(row.Category, s.category);
        EXPECT_EQ(row.OperandCount, s.count);
        for (int i = 0; i < kMaxOperands; ++i) {
            // Compares the whole array rather than the counted operands. FUNC shows why: it counts
            // one operand but has masks in its second and third positions.
            EXPECT_EQ(row.OperandMask[i], i < static_cast<int>(s.masks.size()) ? s.masks[i] : 0u) << i;
            EXPECT_EQ(row.OperandAttr[i], i < static_cast<int>(s.attrs.size()) ? s.attrs[i] : 0) << i;
        }
        EXPECT_EQ(row.DoubleMask, s.dmask);
        EXPECT_EQ(row.FloatMask, s.fmask);
        EXPECT_EQ(row.AltDisplayMask, 0u);
        EXPECT_EQ(row.PulseForm, s.pulse);
        EXPECT_EQ(row.DestMask, s.dest);
    }
}

TEST(InstructionTable, CoilAndSetRowsFollowTheOrderTheEditorPicksFrom)
{
    const tagINSTRUCTION_TABLE* t = GetInstructionTable(nullptr);
    // Pairs a row position with the mask of its first operand. The general OUT row at 26 comes
    // before those for particular devices, and a search for OUT lands on it. A mask can join
    // several kinds: 0x600 at position 32 is 0x200 | 0x400, the masks of rows 27 and 28 together.
    const std::pair<int, DWORD> firstOperand[] = {{26, 0x200001FF}, {27, 0x200}, {28, 0x400}, {29, 0x800},
                                                  {30, 0x1000},     {31, 0x20},  {32, 0x600}, {33, 0x400},
                                                  {34, 0x600},      {35, 0x400}, {38, 0x20},  {39, 0x20}};
    for (auto [index, mask] : firstOperand)
        EXPECT_EQ(t[index].OperandMask[0], mask) << index;
    EXPECT_STREQ(t[36].MnemonicText, "SET");
    EXPECT_STREQ(t[38].MnemonicText, "SET");
    EXPECT_STREQ(t[39].MnemonicText, "RST");
}

TEST(InstructionTable, LookupByMnemonicIsExactAndTakesTheFirstRow)
{
    // The answer is a position: Label gives 156 although its code is 364. Case must match, so out
    // and LABEL are not found. DMOV and MOVP have no rows of their own, so a caller has to take
    // off the added letter before searching.
    const std::pair<const char*, int> cases[] = {
        {"OUT", 26},  {"OUTH", 32}, {"OUTHS", 34}, {"SET", 36},  {"RST", 37}, {"LD", 0},     {"Label", 156},
        {"RLS", 188}, {"out", -1},  {"DMOV", -1},  {"MOVP", -1}, {"", -1},    {"LABEL", -1}, {"\xB0\xA1", -1},
    };
    for (auto [text, index] : cases)
        EXPECT_EQ(SearchInsTable(text), index) << text;
    EXPECT_EQ(SearchInsTable(CString('A', 5000)), -1);
}

TEST(InstructionTable, LookupByCode)
{
    // Codes are not positions: code 28 is OUTH, whose first row sits at position 32. The numbering
    // also has gaps, so 41 gives null just as 419 does, which lies past the last code, 418.
    EXPECT_STREQ(SearchInstructionTable(0)->MnemonicText, "LD");
    EXPECT_STREQ(SearchInstructionTable(20)->MnemonicText, "M-PUSH");
    EXPECT_STREQ(SearchInstructionTable(364)->MnemonicText, "Label");
    EXPECT_STREQ(SearchInstructionTable(28)->MnemonicText, "OUTH");
    EXPECT_EQ(SearchInstructionTable(419), nullptr);
    EXPECT_EQ(SearchInstructionTable(41), nullptr);
    EXPECT_EQ(SearchInstructionTable(0xFFFF), nullptr);
}

TEST(InstructionTable, NoRowHasAStringOperand)
{
    // Runs from -1 to 9 to step outside the operand positions on both sides; such an index must
    // give 0 too.
    for (int i = -1; i <= 9; ++i) {
        EXPECT_EQ(IsStringOperand("FUNC", i), 0) << i;
        EXPECT_EQ(IsStringOperand("SEND", i), 0) << i;
    }
    EXPECT_EQ(IsStringOperand("NOSUCH", 1), 0);
}

} // namespace

} // namespace instruction_table_test
