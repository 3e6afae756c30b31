#pragma once
#include <vector>

#include "CString.h"
#include "Interface/DebugInfo.h"
#include "KRPlugin/KRPluginExport.h"

// The break conditions as the engineer edits them: a bit device with its
// edge, a word device with a comparison, and the break steps. Read from the
// controller's table and turned back into one, refusing what is not a
// condition the controller can watch.
struct KRPLUGIN_CPP_API CDebugForm {
    bool BitOn = false;
    CString BitDevice;
    int BitCondition = 0; // 0 rising, 1 falling, 2 either
    bool WordOn = false;
    CString WordDevice;
    int WordCondition = 0; // =, <>, >, >=, <, <=
    CString Compare;
    bool StepsOn = false;
    std::vector<CString> Steps;

    // Fields of the dialog a refusal puts the focus on.
    enum : int {
        kBitField = 1007,
        kWordField = 1010,
        kCompareField = 1012,
        kStepList = 1014
    };

    static CDebugForm FromTable(const debug_information& table);
    // 0 with the table built; else the message id, with the field to go to.
    int ToTable(debug_information& table, int& focus) const;
};

// The device name of a memory type of the table (full: TS, TC... rather
// than T); empty for an unknown type.
KRPLUGIN_CPP_API CString GetDeviceName(int type, bool full);
// Digits, with an optional leading minus: at least one digit.
KRPLUGIN_CPP_API bool IsNumericString(const CString& text);
// The number is a device of the type in the model's device table.
KRPLUGIN_CPP_API bool CheckOMArea(int type, long number);
KRPLUGIN_CPP_API bool CheckDebugInfomationBitType(const debug_information& table);
KRPLUGIN_CPP_API bool CheckDebugInfomationWordType(const debug_information& table);
