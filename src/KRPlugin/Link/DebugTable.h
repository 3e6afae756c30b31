#pragma once
#include "CString.h"
#include "Interface/DebugInfo.h"
#include "Interface/DownloadInfo.h"
#include "KRPlugin/KRPluginExport.h"

// The controller's break-condition table, read and written whole, and the
// check that turns a typed device into the table's memory type and number.

class CLdrRoot;
enum OmKind : int;

// The most steps a break condition counts.
constexpr int kMaxSteps = 16;

// Memory types of the table's conditions.
enum MemoryType : int {
    MemX = 0,
    MemY = 1,
    MemM = 2,
    MemD = 3,
    MemTS = 4,
    MemTC = 5,
    MemTV = 7,
    MemCS = 8,
    MemCC = 9,
    MemCV = 11,
    MemL = 12,
    MemSM = 13, // also SB
    MemSD = 14, // also SW
    MemB = 15,
    MemW = 16,
    MemR = 17,
    MemS = 18,
    MemZ = 22,
    MemLZ = 23,
    MemF = 24,
    MemSTS = 25,
    MemSTC = 26,
    MemSTV = 28,
    MemLCS = 29,
    MemLCC = 30,
    MemLCV = 32,
};

// 0 with the table filled; -2 the controller answered "running"
// (COMM_COMMAND 3); -1 any other failure, the table then as it was.
KRPLUGIN_API int krReadDebugInfo(CLdrRoot* root, DownloadInfo* settings, debug_information* table);
KRPLUGIN_API int krWriteDebugInfo(CLdrRoot* root, DownloadInfo* settings, debug_information* table);
// The same over the word frames of the serial port.
KRPLUGIN_API int ReadDebugInfo(CLdrRoot* root, debug_information* table);
KRPLUGIN_API int WriteDebugInfo(CLdrRoot* root, debug_information* table);

// 0; 4002 a text of the wrong form; 4005 a number out of range. The text is
// rewritten in place (T5 becomes TV5).
int DevFormCheck(CString& text, int& mask, char& first, long& number, MemoryType& type);
KRPLUGIN_API OmKind GetOperandTypeForDebug(CString text, long* type, long* number, long* address, long* mask);

// The table as the word frames carry it: 56 halves, each field low half
// first.
void DebugToHalves(const debug_information& table, WORD halves[56]);
debug_information DebugFromHalves(const WORD halves[56]);
