#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_set>

#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "Logger.h"

namespace {

// Lines without quotes keep their mnemonic and first four operands.
constexpr int kMaxPlainWords = 5;
// The binding hands GetCanonicalForm a buffer of this size.
constexpr size_t kCanonicalBufferSize = 128;

// Splits at single spaces; empty pieces between spaces give no word. With
// `keepTail` the text after the last space is a word too; without it only
// pieces followed by a space are taken.
void SplitAtSpaces(CStringArray& words, const CString& text, bool keepTail, int maxWords = -1)
{
    int taken = 0;
    int from = 0;
    for (;;) {
        const int space = text.Find(' ', from);
        if (space < 0)
            break;
        const int start = from;
        from = space + 1;
        if (space > start) {
            words.Add(text.Mid(start, space - start));
            if (maxWords > 0 && ++taken == maxWords)
                return;
        }
    }
    if (keepTail && from < text.GetLength())
        words.Add(text.Mid(from));
}

// The timer and counter sub-devices, never written in an instruction line.
// Each name has two or three characters and ends in S, C, P or V.
bool IsSubDevice(const CString& device)
{
    const int n = device.GetLength();
    if (n < 2 || n > 3)
        return false;
    const char last = device[n - 1];
    if (last != 'S' && last != 'C' && last != 'P' && last != 'V')
        return false;
    return kr::plugin::IsOneOf(device, {"TS",  "TC",  "TP",  "TV",  "CS",  "CC",  "CP",  "CV",  "STS", "STC",
                                        "STP", "STV", "LCS", "LCC", "LCP", "LCV", "HCS", "HCC", "HCP", "HCV"});
}

// Every mnemonic some rule below names, with and without its pulse P: a
// line of any other instruction keeps them all.
bool HasRules(const CString& mnemonic)
{
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> all;
        for (const char* n : {"WSUM", "DWSUM", "WSUMP", "DWSUMP", "WTOB", "BTOW", "WTOBP", "BTOWP", "OUT",  "RST",
                              "MC",   "FOR",   "BSHR",  "BSHL",   "WSHR", "WSHL", "SHR",   "SHL",   "DECO", "ENCO",
                              "JM",   "JE",    "CJ",    "CALL",   "SJE",  "SFT",  "BSET",  "BRST",  "DDV",  "DCV",
                              "MCPY", "MSET",  "SER",   "*",      "/",    "B*",   "B/",    "MUL",   "DIV"}) {
            all.insert(n);
            all.insert(std::string(n) + "P");
        }
        return all;
    }();
    return names.count(mnemonic.Std()) != 0;
}

// The parsed operands of a line; operand n is record n - 1. A rule that
// needs an operand the line does not give is broken: the line is incomplete.
// Records are made only for the operands given: a line has one or two, and
// making all of them for every line checked costs more than its parse.
struct LineOperands {
    std::array<std::optional<tagOPERAND_INFO>, kMaxOperands> info;

    const tagOPERAND_INFO* Get(int n) const
    {
        return n >= 1 && n <= kMaxOperands && info[static_cast<size_t>(n - 1)] ? &*info[static_cast<size_t>(n - 1)]
                                                                               : nullptr;
    }
};

int RowKind(const tagOPERAND_INFO& op) { return op.TableItem ? op.TableItem->Kind : -1; }

bool IsDigitGroup(const tagOPERAND_INFO& op) { return RowKind(op) == MemKindBit && op.Bits != 1; }

bool InRange(const tagOPERAND_INFO* op, int low, int high) { return op && op->Number >= low && op->Number <= high; }

// 2^n as the controller model computes it: 2 shifted left by n - 1, 0 for n = 0.
DWORD PowerOfTwo(int n) { return n <= 0 ? 0 : (2u << (n - 1)); }

// `count` devices of `op`'s width from its number stay within its row.
bool FitsDevices(const tagOPERAND_INFO* op, DWORD count)
{
    if (!op)
        return false;
    DWORD last = static_cast<DWORD>(op->Number) + static_cast<DWORD>(op->Bits) * count - 1;
    return last <= op->MaxNumber;
}

// An operand holds 2^n bits: counted in bits of a bit device, in words of
// 16 bits of a word device. The word form is compared signed where `signedWords`.
bool HoldsBits(const tagOPERAND_INFO* op, int n, bool signedWords)
{
    if (!op)
        return false;
    DWORD bits = PowerOfTwo(n) * static_cast<DWORD>(op->Bits);
    if (RowKind(*op) == MemKindBit)
        return static_cast<DWORD>(op->Number) + bits - 1 <= op->MaxNumber;
    if (signedWords) {
        long long need = (static_cast<long long>(op->Number) - 1) * 16 + bits;
        return need <= static_cast<long long>(static_cast<int>(op->MaxNumber)) * 16;
    }
    return (static_cast<DWORD>(op->Number) - 1) * 16 + bits <= op->MaxNumber * 16;
}

// The instruction-specific rules; 0 when the line keeps them all.
int CheckRules(const CString& mnemonic, const LineOperands& ops)
{
    if (!HasRules(mnemonic))
        return 0;
    const tagOPERAND_INFO* op1 = ops.Get(1);
    const tagOPERAND_INFO* op2 = ops.Get(2);
    const tagOPERAND_INFO* op3 = ops.Get(3);
    const tagOPERAND_INFO* op4 = ops.Get(4);

    if (kr::plugin::IsOneOf(mnemonic, {"WSUM", "DWSUM", "WSUMP", "DWSUMP", "WTOB", "BTOW", "WTOBP", "BTOWP"}) &&
        !(op3 && op3->Number >= 0))
        return -1;
    if (mnemonic == "OUT" && op1 && kr::plugin::IsOneOf(op1->Device, {"T", "C", "LC", "ST"}) &&
        !(op2 && kr::plugin::IsOneOf(op2->Device, {"K", "R", "D", "SD", "W", "SW"}) && op2->Number >= 0))
        return -1;
    if (mnemonic == "RST" && !(op1 && !IsDigitGroup(*op1)))
        return -1;
    if (mnemonic == "MC" && !(op2 && op2->Bits == 1))
        return -1;

    CString m = mnemonic;
    if (m.GetLength() > 0 && m[m.GetLength() - 1] == 'P')
        m = m.Left(m.GetLength() - 1);

    if (m == "FOR" && op1 && kr::plugin::IsOneOf(op1->Device, {"K", "H"}) && !InRange(op1, 1, 32767))
        return -1;
    if (kr::plugin::IsOneOf(m, {"BSHR", "BSHL"}) && !(op1 && op1->Bits == 1 && InRange(op2, 1, 32767)))
        return -1;
    if (kr::plugin::IsOneOf(m, {"WSHR", "WSHL"}) && !InRange(op2, 1, 32767))
        return -1;
    if (kr::plugin::IsOneOf(m, {"SHR", "SHL"}) && !InRange(op2, 1, 16))
        return -1;
    if (m == "DECO") {
        if (!op1 || !op2 || !op3 || IsDigitGroup(*op1) || IsDigitGroup(*op2) || !InRange(op3, 0, 8))
            return -1;
        int n = op3->Number;
        if (RowKind(*op1) == MemKindBit && !FitsDevices(op1, static_cast<DWORD>(n)))
            return -1;
        if (!HoldsBits(op2, n, false))
            return -1;
    }
    if (m == "ENCO") {
        if (!op1 || !op3 || IsDigitGroup(*op1) || !InRange(op3, 0, 8))
            return -1;
        if (!HoldsBits(op1, op3->Number, true))
            return -1;
    }
    // A jump's target is written as a pointer number alone; an index on it
    // would be dropped without a word.
    if (kr::plugin::IsOneOf(m, {"JM", "JE", "CJ", "CALL", "SJE", "SFT", "BSHL", "BSHR"}) && !(op1 && op1->Index == -1))
        return -1;
    if (m == "RST" && op1 && kr::plugin::IsOneOf(op1->Device, {"T", "C", "ST", "LC"}) && op1->Index != -1)
        return -1;
    if (kr::plugin::IsOneOf(m, {"BSET", "BRST"}) && !InRange(op2, 0, 15))
        return -1;
    if (m == "DDV" && !(op3 && FitsDevices(op2, static_cast<DWORD>(op3->Number))))
        return -1;
    if (kr::plugin::IsOneOf(m, {"DDV", "DCV"}) && !InRange(op3, 1, 4))
        return -1;
    if (kr::plugin::IsOneOf(m, {"MCPY", "MSET"})) {
        if (!op3 || !FitsDevices(op2, static_cast<DWORD>(op3->Number)))
            return -1;
        if (m == "MCPY" && !FitsDevices(op1, static_cast<DWORD>(op3->Number)))
            return -1;
        if (!InRange(op3, 1, 32767))
            return -1;
    }
    if (m == "SER" && !InRange(op4, 1, 32767))
        return -1;
    if (kr::plugin::IsOneOf(m, {"*", "/", "B*", "B/", "MUL", "DIV"})) {
        if (!op1 || !op2)
            return -1;
        if (op1->IsDouble == 1 || op2->IsDouble == 1)
            return -3;
    }
    return 0;
}

} // namespace

int DevideString(CStringArray& words, CString line)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (line.IsEmpty()) {
        words.Add(CString());
        return 0;
    }
    // Room for a mnemonic and every operand up front: growing the array one
    // word at a time costs more than the splitting itself.
    words.Std().reserve(words.Std().size() + kMaxOperands + 1);
    int firstQuote = line.Find('"');
    if (firstQuote < 1) {
        SplitAtSpaces(words, line, true, kMaxPlainWords);
        return 0;
    }

    // Walk from quote to quote: the text between a closing quote and the next
    // opening one splits at spaces, a quoted text is one word with its quotes.
    int quotes = 0;
    int openedAt = 0;
    int plainFrom = 0;
    for (int pos = firstQuote; pos >= 0; pos = line.Find('"', pos + 1)) {
        if (quotes % 2 == 0) {
            if (pos < 1 || line[pos - 1] != ' ')
                return -1;
            SplitAtSpaces(words, line.Mid(plainFrom, pos - plainFrom), false);
            openedAt = pos;
        } else {
            if (pos + 1 < line.GetLength() && line[pos + 1] != ' ')
                return -1;
            words.Add(line.Mid(openedAt, pos - openedAt + 1));
            plainFrom = pos + 2;
        }
        ++quotes;
    }
    // A quote that is never closed leaves the line without a sound last word.
    if (quotes % 2 != 0)
        return -1;
    if (plainFrom < line.GetLength())
        SplitAtSpaces(words, line.Mid(plainFrom), true);
    return 0;
}

KRPLUGIN_API int CheckInstructionString(CString line)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    CStringArray words;
    if (DevideString(words, line) != 0)
        return -1;
    // A line of blanks is as empty as an empty line.
    if (words.IsEmpty())
        words.Add(CString());
    // Each operand has one record; more operand words than records is not a line.
    if (words.GetSize() - 1 > kMaxOperands)
        return -1;

    LineOperands ops;
    const bool func = words[0] == "FUNC";
    for (int i = 1; i < words.GetSize(); ++i) {
        // The call target of FUNC is a function name, not an operand.
        if (func && i == 1)
            continue;
        tagOPERAND_INFO& op = ops.info[static_cast<size_t>(i - 1)].emplace();
        if (AnalyseOperand(words[i], &op) != 0)
            return -1;
        if (IsSubDevice(op.Device))
            return -1;
    }
    return CheckRules(words[0], ops);
}

KRPLUGIN_API void MakeUpperExceptStrParam(CString* text)
{
    // Called for every cell of every ladder repaint.
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!text)
        return;
    // Only the letters a to z change: a text without any, as nearly every
    // text asked is, is already its own upper-case form.
    const std::string& s = text->Std();
    if (std::none_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return;
    int quotes = 0;
    for (int i = 0; i < text->GetLength(); ++i)
        if ((*text)[i] == '"')
            ++quotes;
    if (quotes == 0 || quotes % 2 != 0) {
        text->MakeUpper();
        return;
    }
    CString rest = *text;
    CString result;
    for (;;) {
        int open = rest.Find('"');
        if (open < 0)
            break;
        CString outside = rest.Left(open + 1);
        result += outside.MakeUpper();
        rest = rest.Mid(open + 1);
        int close = rest.Find('"');
        result += rest.Left(close + 1);
        rest = rest.Mid(close + 1);
    }
    result += rest.MakeUpper();
    *text = result;
}

// Rewrites the operand in a buffer of 128 bytes; the canonical text of a
// valid operand is short, and one that would not fit leaves the text as it is.
KRPLUGIN_API void GetCanonicalForm(char* text)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    if (!text || !*text)
        return;
    tagOPERAND_INFO info;
    if (AnalyseOperand(CString(text), &info) != 0)
        return;
    CString canonical;
    GetOperandString(&canonical, &info);
    if (canonical.IsEmpty() || static_cast<size_t>(canonical.GetLength()) >= kCanonicalBufferSize)
        return;
    std::memcpy(text, canonical.GetString(), static_cast<size_t>(canonical.GetLength()) + 1);
}

KRPLUGIN_API int CheckOperandString(CString)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    return 0;
}
