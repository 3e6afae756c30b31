#pragma once
#include "Interface/KRMXApp.h"

// The classes a variable may be declared with, in the order the table's
// list offers them; the empty one stands for a row not declared yet.
inline constexpr const char* kVariableClasses[] = {
    "",           "VAR",        "VAR_RETAIN", "VAR_CONSTANT",      "VAR_INPUT",
    "VAR_OUTPUT", "VAR_IN_OUT", "VAR_GLOBAL", "VAR_GLOBAL_RETAIN", "VAR_GLOBAL_CONSTANT"};

inline bool IsVariableClass(const CString& text)
{
    for (const char* c : kVariableClasses)
        if (text == c)
            return true;
    return false;
}

// A variable is kept in its file only with its class, one the list offers
// (a file of an earlier version may hold another), its name and data type;
// a row with some text but not all of that is incomplete.
inline bool IsCompleteVariable(const tagVariInfo& v)
{
    return !v.VariCLASS.IsEmpty() && IsVariableClass(v.VariCLASS) && !v.VariLNAME.IsEmpty() && !v.VariDATA.IsEmpty();
}

inline bool IsIncompleteVariable(const tagVariInfo& v)
{
    const bool any = !v.VariCLASS.IsEmpty() || !v.VariLNAME.IsEmpty() || !v.VariDATA.IsEmpty() ||
        !v.VariCONST.IsEmpty() || !v.VariOM.IsEmpty() || !v.VariCOMM.IsEmpty();
    return any && !IsCompleteVariable(v);
}
