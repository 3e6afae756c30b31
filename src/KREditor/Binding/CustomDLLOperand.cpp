/*
 * Decides how an operand is handed to the operand analyser and which instruction names count as
 * floating point or 32-bit. AnalyseOperand first tries the text as a project variable and
 * otherwise upper-cases it before calling through m_pfnAnalyseOperand. The two classifiers work on
 * the mnemonic alone: first letters settle the big families, short lists hold the exceptions, and
 * longer lists name the rest. IsDoubleWordInstruction also relies on IsFloatInstruction, so a
 * change to a float list can change operand width too.
 */
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "CustomDLL.h"
#include "EditorStrings.h"
#include "Interface/KRMXApp.h"
#include "Logger.h"
#include "MessageBox.h"
#include "NameLists.h"
#include "ProjectVariables.h"

namespace {

constexpr std::array<std::string_view, 13> kDNotDouble = {"DIV",  "DIVP",  "DEC",    "DECP", "DECO", "DECOP", "DIS",
                                                          "DISP", "DABIN", "DABINP", "DUTY", "DI",   "DSW"};
constexpr std::array<std::string_view, 14> kDoubleByName = {"MOVEJOG",  "MOVEJOGP", "MOVEHOME", "MOVEHOMEP", "MOVEABS",
                                                            "MOVEABSP", "MOVEINC",  "MOVEINCP", "MOVEINT",   "MOVEINTP",
                                                            "MOVEVEL",  "MOVEVELP", "SETHSC",   "SETHSCP"};
constexpr std::array<std::string_view, 4> kSingleFloat = {"FLT", "FLTP", "INT", "INTP"};
constexpr std::array<std::string_view, 4> kDeNotFloat = {"DEC", "DECP", "DECO", "DECOP"};
constexpr std::array<std::string_view, 6> kENotFloat = {"EI", "EXTR", "END", "ENDS", "ENCO", "ENCOP"};
constexpr std::array<std::string_view, 48> kFloatByName = {
    "LOGE", "LOGEP", "DLOGE", "DLOGEP", "LOG10", "LOG10P", "DLOG10", "DLOG10P", "INT",  "INTP",  "DINT",  "DINTP",
    "SIN",  "SINP",  "DSIN",  "DSINP",  "COS",   "COSP",   "DCOS",   "DCOSP",   "TAN",  "TANP",  "DTAN",  "DTANP",
    "ASIN", "ASINP", "DASIN", "DASINP", "ACOS",  "ACOSP",  "DACOS",  "DACOSP",  "ATAN", "ATANP", "DATAN", "DATANP",
    "RAD",  "RADP",  "DRAD",  "DRADP",  "DEG",   "DEGP",   "DDEG",   "DDEGP",   "FLT",  "FLTP",  "DFLT",  "DFLTP"};

// The same question of a long list, asked for every line a conversion
// checks: a sorted copy searched by halves.
template <size_t N> bool IsInSorted(const CString& text, const std::array<std::string_view, N>& sorted)
{
    return std::binary_search(sorted.begin(), sorted.end(), std::string_view(text.Std()));
}

// Takes the list by value, so the tables above can stay grouped by meaning while the ordered copy
// is made at compile time.
template <size_t N> constexpr std::array<std::string_view, N> Sorted(std::array<std::string_view, N> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

constexpr auto kFloatByNameSorted = Sorted(kFloatByName);
constexpr auto kDoubleByNameSorted = Sorted(kDoubleByName);

// Past the end the answer is a zero character, which equals no letter, so short or empty names
// need no length check in the callers.
char CharAt(const CString& text, int i) { return i < text.GetLength() ? text[i] : '\0'; }

// The device a project variable stands for, or nothing when the text names
// no variable. A variable of a data type without a placeholder keeps its name.
bool ResolveVariable(const CString& operand, CString& device)
{
    const tagVariInfo* v = kr::FindProjectVariable(operand);
    if (!v)
        return false;
    // An assigned device wins over the placeholder. With VariOM empty, a WORD variable becomes
    // D5000 and a BOOL variable M5000.
    if (!v->VariOM.IsEmpty())
        device = v->VariOM;
    else if (CString placeholder = kr::VariablePlaceholder(v->VariDATA); !placeholder.IsEmpty())
        device = placeholder;
    else
        device = v->VariLNAME;
    return true;
}

} // namespace

int CCustomDLL::AnalyseOperand(CString operand, tagOPERAND_INFO* info, CString)
{
    if (!m_pfnAnalyseOperand)
        return -1;
    CString device;
    // Must come before the upper-casing, because variable names are compared case-sensitively. It
    // also means that a variable named like a device takes precedence over that device.
    if (ResolveVariable(operand, device))
        return m_pfnAnalyseOperand(device, info);
    return m_pfnAnalyseOperand(MakeUpperExceptStrParam(std::move(operand)), info);
}

BOOL CCustomDLL::IsFloatInstruction(CString mnemonic)
{
    // DEADD passes here as a float. DEC is held back by the exception list, fails the tests below
    // and ends as FALSE.
    if (CharAt(mnemonic, 0) == 'D' && CharAt(mnemonic, 1) == 'E' && !kr::IsOneOf(mnemonic, kDeNotFloat))
        return TRUE;
    char first = CharAt(mnemonic, 0);
    if (first == 'E' || first == 'e')
        return kr::IsOneOf(mnemonic, kENotFloat) ? FALSE : TRUE;
    return IsInSorted(mnemonic, kFloatByNameSorted) ? TRUE : FALSE;
}

BOOL CCustomDLL::IsDoubleWordInstruction(CString mnemonic)
{
    char first = CharAt(mnemonic, 0);
    // The answer for a leading D is final: DMOV gives TRUE, DIV gives FALSE, and DDIV gives TRUE
    // because only the plain form is listed.
    if (first == 'D' || first == 'd')
        return kr::IsOneOf(mnemonic, kDNotDouble) ? FALSE : TRUE;
    if (IsInSorted(mnemonic, kDoubleByNameSorted))
        return TRUE;
    // Has to stand before the float test: FLT and INT are float instructions too and would be
    // answered TRUE there.
    if (kr::IsOneOf(mnemonic, kSingleFloat))
        return FALSE;
    if (IsFloatInstruction(mnemonic))
        return TRUE;
    // A compare instruction is 32-bit when the size letter D follows its
    // keyword. Upper-casing leaves the operator where it is, so a name
    // without one is no compare whatever its case.
    if (mnemonic.FindOneOf("=<>") < 0)
        return FALSE;
    CString text = MakeUpperExceptStrParam(mnemonic);
    if (text.FindOneOf("=<>") < 0)
        return FALSE;
    // LDD= has its size letter at index 2 and gives TRUE, while LD= has the operator there. After
    // AND the letter sits at index 3, as in ANDD>.
    if (text.Find("LD") >= 0 && CharAt(text, 2) == 'D')
        return TRUE;
    if (text.Find("AND") >= 0 && CharAt(text, 3) == 'D')
        return TRUE;
    if (text.Find("OR") >= 0 && CharAt(text, 2) == 'D')
        return TRUE;
    return FALSE;
}
