#pragma once
#include "Collections.h"
#include "CString.h"
#include "Interface/InstructionTypes.h"

// Functions of the instruction and operand code that stay inside the plug-in.

#include <initializer_list>
#include <string_view>

namespace kr::plugin {
constexpr const char* kInstructionTag = "PLI_Instruction";

// Character classes of operand texts; bytes of double-byte characters are
// none of them.
inline bool IsDecChar(char c) { return c >= '0' && c <= '9'; }
inline bool IsOctChar(char c) { return c >= '0' && c <= '7'; }
inline bool IsHexChar(char c) { return IsDecChar(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The names' lengths are known when compiled: most names are passed over
// on their length alone, without a character compared.
inline bool IsOneOf(const CString& text, std::initializer_list<std::string_view> names)
{
    const std::string_view t(text.Std());
    for (std::string_view n : names)
        if (t == n)
            return true;
    return false;
}
} // namespace kr::plugin

// Instruction table lookups; both walk from the first row to the terminator.
int SearchInsTable(const CString& mnemonic);
const tagINSTRUCTION_TABLE* SearchInstructionTable(WORD code);

// The current device table (rows of the host's settings block).
int SetOperandTable(tagMEMORY_TABLE* table);
tagMEMORY_TABLE* GetCurrentOperandTable();
tagMEMORY_TABLE* GetTableItem(const CString& name);
int GetOmNo(const CString& name);
int GetOmNum(const CString& name);
int SearchMemoryTable(WORD address);
// The row at a position of the current table, NULL when the table is shorter.
const tagMEMORY_TABLE* GetTableRowAt(int position);
// The plug-in's own constant rows.
const tagMEMORY_TABLE* GetConstantRow(char name);
int htoi(const char* text);
int chkFloatVal(const float* value);

// Instruction lines.
int DevideString(CStringArray& words, CString line);

// The two 16-bit words of an operand in a link request: mode 1 bit access,
// mode 2 word access, any other mode a constant.
int ConvertOperand(tagOPERAND_INFO* info, WORD mode, CWordArray* out);
