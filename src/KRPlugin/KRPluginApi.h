#pragma once
#include "Collections.h"
#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KRPluginExport.h"

// The exported C interface of the controller-model plug-in: instruction
// table, operand parsing, checking and formatting, operand encodings and the
// library core. The editor binds these by name; the declarations here are the
// single source of their signatures.

class CLdrRoot;
class CDocument;
struct LoadInfo;
struct ProjectNodeData;

// Instruction table.
KRPLUGIN_API const tagINSTRUCTION_TABLE* GetInstructionTable(void* unused);
KRPLUGIN_API BOOL IsStringOperand(CString mnemonic, int operandIndex);

// Operand parsing.
KRPLUGIN_API int AnalyseOperand(CString operand, tagOPERAND_INFO* info);

// Instruction line checking.
KRPLUGIN_API int CheckInstructionString(CString line);
KRPLUGIN_API void MakeUpperExceptStrParam(CString* text);
KRPLUGIN_API void GetCanonicalForm(char* text);
KRPLUGIN_API int CheckOperandString(CString text);

// Operand formatting.
KRPLUGIN_API void GetOperandString(CString* out, tagOPERAND_INFO* info);
KRPLUGIN_API int MakeOperandString(CString* out, CString device, LONG number);
KRPLUGIN_API void IncreaseOperand(CString* operand);
KRPLUGIN_API void DecreaseOperand(CString* operand);
KRPLUGIN_API void AddOperNum(CString* operand, int delta);
KRPLUGIN_API void GetOperandFloatRoundingString(CString* text);
KRPLUGIN_API void GetTimerInfo(float* resolution, CString* unit, LadderSymbol symbol);
KRPLUGIN_API BOOL IsSpecifiedTcArea(CString operand);
KRPLUGIN_API BOOL IsTimerIndirectOM(CString operand);

// Operand word encodings.
KRPLUGIN_API void ObjectToOperand(CString* out, WORD kind, CWordArray* values, WORD code, int operandIndex);
KRPLUGIN_API DWORD GetOperandAddress(CString operand);

// Library core.
KRPLUGIN_API void InitLibrary(DownloadInfo* settings, CLdrRoot* editor, LoadInfo* version);
KRPLUGIN_API void UpdataMemTable(DownloadInfo* settings);
// The communication settings dialog, on the project's records or (ComDlg)
// without them; 1 whatever the user chose.
KRPLUGIN_API int KrOnlineSetting(ProjectNodeData* nodes);
KRPLUGIN_API int ComDlg();
KRPLUGIN_API tagMEMORY_TABLE* GetOperandTable(void* unused);
KRPLUGIN_API tagMEMORY_TABLE* GetMemTableItem(CString device);
KRPLUGIN_API WORD GetLabelInstructionCode(tagMEMORY_TABLE* row);
KRPLUGIN_API void LoadMessageString(unsigned id, CString* out);
KRPLUGIN_API HINSTANCE GetCustomResource();
KRPLUGIN_API int GetProgramCapacity();
KRPLUGIN_API int QueMemWrite(CDocument* document);
KRPLUGIN_API BOOL IsBigEndian();
KRPLUGIN_API void GetCommentStringLimit(int* a, int* b, int* c, int* d);
KRPLUGIN_API void GetCommentNumLimit(int* a, int* b);
KRPLUGIN_API void GetCommentLineLimit(int* lines);
KRPLUGIN_API void GetCommentHeadSize(int* a, int* b, int* c, int* d, int* e, int* f, int* g);
KRPLUGIN_API BOOL GetCommentFlag(int index);
KRPLUGIN_API BOOL GetUploadFlag(int index);
KRPLUGIN_API BOOL GetMonitorFlag(int index);
KRPLUGIN_API BOOL GetDialogFlag(int index);
KRPLUGIN_API BOOL GetConversionFlag(int index);
KRPLUGIN_API BOOL GetDownloadFlag(int index);
KRPLUGIN_API BOOL GetCommunicationFlag(int index);
KRPLUGIN_API BOOL GetFuncFlag(int index);

// Value getters, exported under their decorated names.
KRPLUGIN_CPP_API DWORD GetCommentValue(int index);
KRPLUGIN_CPP_API DWORD GetDownloadValue(int index);
KRPLUGIN_CPP_API DWORD GetUploadValue(int index);
KRPLUGIN_CPP_API DWORD GetMonitorValue(int index);
KRPLUGIN_CPP_API DWORD GetCommunicationValue(int index);
KRPLUGIN_CPP_API DWORD GetConversionValue(int index);
KRPLUGIN_CPP_API DWORD GetFuncValue(int index);
KRPLUGIN_CPP_API DWORD GetDialogValue(int index);
