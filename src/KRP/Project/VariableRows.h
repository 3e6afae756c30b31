#pragma once
#include "Interface/KRMXApp.h"

// A variable is kept in its file only with its class, name and data type;
// a row with some text but not all three is incomplete.
inline bool IsCompleteVariable(const tagVariInfo& v)
{
    return !v.VariCLASS.IsEmpty() && !v.VariLNAME.IsEmpty() && !v.VariDATA.IsEmpty();
}

inline bool IsIncompleteVariable(const tagVariInfo& v)
{
    const bool any = !v.VariCLASS.IsEmpty() || !v.VariLNAME.IsEmpty() || !v.VariDATA.IsEmpty() ||
        !v.VariCONST.IsEmpty() || !v.VariOM.IsEmpty() || !v.VariCOMM.IsEmpty();
    return any && !IsCompleteVariable(v);
}
