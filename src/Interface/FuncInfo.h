#pragma once
#include "CString.h"

// One user function (FUNC) entry: its number and two texts.
struct tagFuncInfo {
    int Number = 0;
    CString Name;
    CString Comment;
};
