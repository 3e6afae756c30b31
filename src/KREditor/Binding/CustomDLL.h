/*
 * Declares the binding between the editor and a controller plug-in. A single macro list names
 * every export with its result and parameter types, and expanding it with different macros yields
 * the pointer members here and the lookup, name table and override code of the implementation. A
 * caller constructs the binding with a path, may replace single exports by name, and then calls
 * the members, which share nothing but those pointers and the module handle. Missing exports
 * answer with defaults, so where a default could be a real answer the caller has to ask whether
 * the export is bound.
 */
#pragma once
#include "Collections.h"
#include "CString.h"
#include "Framework.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Model/LdrRoot.h"

// Forward declarations are enough because these types appear below only behind pointers. Types
// passed or returned by value need their full definition from the includes.
class CKRMXApp;
struct DownloadInfo;
struct LoadInfo;
struct ProjectNodeData;
struct PlcTypeData;
struct tagMEMORY_TABLE;
struct tagINSTRUCTION_TABLE;
struct tagOPERAND_INFO;
struct document;
struct debug_information;
struct UploadData;
class CProgressSink;

// The plug-in's exports as the binding calls them, in lookup order:
// X(name, result, (parameters)).
// clang-format off
#define KR_CUSTOMDLL_EXPORTS(X)                                                                        \
    X(InitLibrary, void, (DownloadInfo*, CLdrRoot*, LoadInfo*))                                        \
    X(UpdataMemTable, void, (DownloadInfo*))                                                           \
    X(GetMemTableItem, tagMEMORY_TABLE*, (CString))                                                    \
    X(GetProgramCapacity, int, ())                                                                     \
    X(IsBigEndian, BOOL, ())                                                                           \
    X(GetInstructionTable, const tagINSTRUCTION_TABLE*, (void*))                                             \
    X(GetOperandTable, tagMEMORY_TABLE*, (void*))                                                      \
    X(CheckInstructionString, int, (CString))                                                          \
    X(CheckOperandString, int, (CString))                                                              \
    X(GetCanonicalForm, void, (char*))                                                                 \
    X(MakeUpperExceptStrParam, void, (CString*))                                                       \
    X(GetOperandFloatRoundingString, void, (CString*))                                                 \
    X(AnalyseOperand, int, (CString, tagOPERAND_INFO*))                                                \
    X(MakeOperandString, int, (CString*, CString, LONG))                                               \
    X(GetLabelInstructionCode, WORD, (tagMEMORY_TABLE*))                                               \
    X(IncreaseOperand, void, (CString*))                                                               \
    X(DecreaseOperand, void, (CString*))                                                               \
    X(AddOperNum, void, (CString*, int))                                                               \
    X(GetOperandString, void, (CString*, tagOPERAND_INFO*))                                            \
    X(ObjectToOperand, void, (CString*, WORD, CWordArray*, WORD, int))                                 \
    X(GetOperandAddress, DWORD, (CString))                                                             \
    X(IsStringOperand, BOOL, (CString, int))                                                           \
    X(IsSpecifiedTcArea, BOOL, (CString))                                                              \
    X(IsValid, BOOL, (CLdrRoot*))                                                                      \
    X(OperandRead, int, (CLdrRoot*, DownloadInfo*, CString, int, CWordArray*))                         \
    X(OperandWrite, int, (CLdrRoot*, DownloadInfo*, CString, int, CWordArray*))                        \
    X(OperandRandomRead, int, (CLdrRoot*, DownloadInfo*, CStringArray*, CWordArray*, CWordArray*))     \
    X(OperandRandomWrite, int, (CLdrRoot*, CStringArray*, CWordArray*))                                \
    X(GetStatus, int, (CLdrRoot*, DownloadInfo*, short*))                                              \
    X(SetStatus, int, (CLdrRoot*, DownloadInfo*, short))                                               \
    X(DelAlarmInfo, int, (CLdrRoot*, DownloadInfo*, short, int))                                       \
    X(IsBitOperand, BOOL, (CString))                                                                   \
    X(DeviceOpen, int, (CLdrRoot*))                                                                    \
    X(DeviceClose, int, (CLdrRoot*))                                                                   \
    X(CommOpen, int, (CLdrRoot*))                                                                      \
    X(CommClose, int, (CLdrRoot*))                                                                     \
    X(SendPacket, int, (CLdrRoot*, CWordArray*))                                                       \
    X(krSendPacket, int, (CLdrRoot*, CByteArray*))                                                     \
    X(RecvPacket, int, (CLdrRoot*, CWordArray*))                                                       \
    X(krRecvPacket, int, (CLdrRoot*, CByteArray*))                                                     \
    X(ClearRecvBuff, void, (CLdrRoot*))                                                                \
    X(SendMonitorEntry, int, (CLdrRoot*, CByteArray*))                                                 \
    X(SendMonitorRequest, int, (CLdrRoot*, CByteArray*, CByteArray*, document**))                      \
    X(SendTcSetPacket, int, (CLdrRoot*, CByteArray*, CString))                                         \
    X(Reset, int, (CLdrRoot*, DownloadInfo*))                                                          \
    X(GoStepTo, int, (CLdrRoot*, int, DownloadInfo*))                                                  \
    X(GoOneStep, int, (CLdrRoot*, DownloadInfo*))                                                      \
    X(Download, int, (CLdrRoot*, CByteArray*, CByteArray*, CByteArray*, int*, CString, CKRMXDoc*,      \
                      CKRMXView*, CProgressSink*))                                                     \
    X(krDownload, int, (CLdrRoot*, DownloadInfo*, CProgressSink*))                                     \
    X(krDownloadFirmware, int, (CLdrRoot*, DownloadInfo*, CProgressSink*))                             \
    X(krDownloadTimeData, int, (CLdrRoot*, DownloadInfo*))                                             \
    X(GetPlcVersion, int, (CLdrRoot*, DownloadInfo*, unsigned*))                                       \
    X(Upload, int, ())                                                                                 \
    X(krUpload, int, (CLdrRoot*, UploadData*, CProgressSink*))                                         \
    X(OperandBitWrite, int, (CLdrRoot*, DownloadInfo*, CString, int, unsigned))                        \
    X(DownloadFunc, int, (CLdrRoot*, CByteArray*, CProgressSink*))                                     \
    X(LoadParameterFile, int, (CKRMXDoc*, CString))                                                    \
    X(LoadOptionFile, int, (CKRMXDoc*, CString))                                                       \
    X(SaveParameterFile, int, (CKRMXDoc*, CString))                                                    \
    X(SaveOptionFile, int, (CKRMXDoc*, CString))                                                       \
    X(InvokeMenuCommand, int, (int, CDocument*, CView*, CMenu*, ProjectNodeData*))                     \
    X(InvokeMenuUpdate, int, (CCmdUI*, CView*))                                                        \
    X(InvokePropCommand, int, (int, CDocument*, CView*, int))                                          \
    X(InvokeProjectTreeNodeCommand, int, (CDocument*, CView*, CTreeCtrl*, ProjectNodeData*, int,       \
                                          PlcTypeData*))                                               \
    X(OnAppAbout, int, (CLdrRoot*))                                                                    \
    X(QuerySavingAfterConversion, BOOL, ())                                                            \
    X(QueryEditAllLdrConv, BOOL, ())                                                                   \
    X(QueryDownloadingAfterConversion, BOOL, (CDocument*))                                             \
    X(ResetDownloadingAfterConversion, void, (CDocument*))                                             \
    X(KrOnlineSetting, int, (ProjectNodeData*))                                                        \
    X(SetDownloadingAfterConversion, void, (CDocument*))                                               \
    X(ReadDebugInfo, int, (CLdrRoot*, debug_information*))                                             \
    X(krReadDebugInfo, int, (CLdrRoot*, DownloadInfo*, debug_information*))                            \
    X(WriteDebugInfo, int, (CLdrRoot*, debug_information*))                                            \
    X(krWriteDebugInfo, int, (CLdrRoot*, DownloadInfo*, debug_information*))                           \
    X(GetOperandTypeForDebug, OmKind, (CString, long*, long*, long*, long*))                           \
    X(Verify, int, (CLdrRoot*, unsigned long))                                                         \
    X(krVerify, int, (CLdrRoot*, DownloadInfo*, unsigned, unsigned long))                              \
    X(DownloadDuringRun, int, (CLdrRoot*, CByteArray*, int, int))                                      \
    X(IsTimerIndirectOM, BOOL, (CString))                                                              \
    X(GetTimerInfo, void, (float*, CString*, LadderSymbol))                                            \
    X(QueMemWrite, int, (CDocument*))                                                                  \
    X(LoadMessageString, void, (UINT, CString*))                                                       \
    X(GetCustomResource, HINSTANCE, ())                                                                \
    X(GetCommentStringLimit, void, (int*, int*, int*, int*))                                           \
    X(GetCommentNumLimit, void, (int*, int*))                                                          \
    X(GetCommentLineLimit, void, (int*))                                                               \
    X(CheckInputComment, BOOL, (void*))                                                                \
    X(IsUniCode, BOOL, ())                                                                             \
    X(GetCommentHeadSize, void, (int*, int*, int*, int*, int*, int*, int*))                            \
    X(GetOMMin, void, (CString, CString*))                                                             \
    X(IsReadOnly, BOOL, (CString))                                                                     \
    X(GetCommentFlag, BOOL, (int))                                                                     \
    X(GetDownloadFlag, BOOL, (int))                                                                    \
    X(GetUploadFlag, BOOL, (int))                                                                      \
    X(GetMonitorFlag, BOOL, (int))                                                                     \
    X(GetCommunicationFlag, BOOL, (int))                                                               \
    X(GetConversionFlag, BOOL, (int))                                                                  \
    X(GetFuncFlag, BOOL, (int))                                                                        \
    X(GetDialogFlag, BOOL, (int))                                                                      \
    X(krNotifyWorkingContent, int, (CLdrRoot*, DownloadInfo*, BYTE))
// clang-format on

// The editor's proxy of the controller-model plug-in: the module loaded by
// path, each export looked up by name once, and one member per export that
// forwards when the export was found and otherwise answers a fixed default.
class KREDITOR_API CCustomDLL {
public:
    // Starts with a null module and null pointers through the member initialisers, so every
    // forward answers its default at once. A host can then bind functions one by one without any
    // library being loaded.
    CCustomDLL() = default;
    // A module that does not load leaves every export unbound; nothing is reported.
    explicit CCustomDLL(CString path);
    // Unloads the plug-in if one was loaded. Function addresses and tables that lie inside that
    // module become invalid with it, so the binding has to outlive every use of a pointer it
    // returned.
    ~CCustomDLL();
    // Copying is forbidden because two bindings with the same handle would both release it, and
    // the first to go would leave the other with pointers into an unloaded module. No move is
    // declared either, so pass the binding by pointer or reference.
    CCustomDLL(const CCustomDLL&) = delete;
    CCustomDLL& operator=(const CCustomDLL&) = delete;

    // Tells only that the library was opened. It may be true while a given export is missing, and
    // it stays false for a binding filled through SetExport alone, so IsBound is the right
    // question before relying on one call.
    bool IsLoaded() const { return m_hModule != nullptr; }
    // Whether the export of that name was found.
    bool IsBound(const char* name) const;
    // Binds one export by name to a function of the same signature (null
    // unbinds it); false for a name the binding does not have. For hosts and
    // tests that answer in place of a model's plug-in.
    bool SetExport(const char* name, void* function);
    // The names of the binding, in lookup order.
    static const char* const* ExportNames(int& count);

    // Returns nothing, so a caller that must know whether the plug-in was initialised has to ask
    // IsBound("InitLibrary"). The pointers are handed over unchecked.
    void InitLibrary(DownloadInfo* settings, CLdrRoot* coupler, LoadInfo* version);
    void UpdataMemTable(DownloadInfo* settings);
    // The row is the plug-in's own pointer, passed through without a copy; the binding never frees
    // it. Null without the export.
    tagMEMORY_TABLE* GetMemTableItem(CString device);
    // Has a usable default of 65535, so a caller cannot tell from the number whether a plug-in
    // supplied it.
    int GetProgramCapacity();
    BOOL IsBigEndian();
    // The parameter reaches the plug-in in spite of its name; the binding itself does nothing with
    // it. The table is const for the caller, unlike the operand table below, and null when the
    // export is unbound.
    const tagINSTRUCTION_TABLE* GetInstructionTable(void* unused);
    tagMEMORY_TABLE* GetOperandTable(void* unused);
    // The default is 0, the same number a plug-in may return, so the result alone does not show
    // that no check took place. The same holds for CheckOperandString.
    int CheckInstructionString(CString line);
    int CheckOperandString(CString operand);
    // Gives the operand back as passed when the export is unbound or the text has 128 or more
    // characters. Equality of input and result therefore does not prove that the operand was
    // already canonical.
    CString GetCanonicalForm(CString operand);
    // Returns a new string and leaves the caller's as it is; empty when the export is unbound.
    // Code that goes on to parse the result has to expect that empty line.
    CString MakeUpperExceptStrParam(CString line);
    CString GetOperandFloatRoundingString(CString text);
    // Reports through the return value and writes its text to out. At the default of -1 out keeps
    // whatever it held before.
    int MakeOperandString(CString* out, CString device, LONG number);
    WORD GetLabelInstructionCode(tagMEMORY_TABLE* row);
    // Together with DecreaseOperand and AddOperNum this returns the changed text instead of
    // editing the argument. An empty string is the sign that the export is unbound, and it should
    // be kept from reaching a program line as an operand.
    CString IncreaseOperand(CString operand);
    CString DecreaseOperand(CString operand);
    CString AddOperNum(CString operand, int delta);
    CString GetOperandString(tagOPERAND_INFO* info);
    CString ObjectToOperand(WORD code, CWordArray* words, WORD kind, int index);
    // The default 0 is also a possible number for an address, so 0 is no reliable sign of failure;
    // IsBound settles the question.
    DWORD GetOperandAddress(CString operand);
    BOOL IsStringOperand(CString mnemonic, int index);
    BOOL IsSpecifiedTcArea(CString operand);
    // FALSE when unbound, so a connection counts as not valid as long as no plug-in vouches for
    // it.
    BOOL IsValid(CLdrRoot* coupler);
    // The communication members that return int, from here on, mostly use -1 as the default, so a
    // missing export looks like a failed transfer rather than an empty success. Pointers and
    // counts are forwarded as they are: the arrays have to exist and suit the count before the
    // call.
    int OperandRead(CLdrRoot* coupler, DownloadInfo* settings, CString operand, int count, CWordArray* values);
    int OperandWrite(CLdrRoot* coupler, DownloadInfo* settings, CString operand, int count, CWordArray* values);
    // Unlike the single read, the operands come as a list and the words return in two arrays; both
    // stay untouched at the default of -1.
    int OperandRandomRead(CLdrRoot* coupler, DownloadInfo* settings, CStringArray* operands, CWordArray* a,
                          CWordArray* b);
    // Takes no settings record, although the matching read does, so the two argument lists are not
    // interchangeable.
    int OperandRandomWrite(CLdrRoot* coupler, CStringArray* operands, CWordArray* values);
    // The mode comes back through the pointer, the outcome through the result. At -1 mode was not
    // written, so test the result first.
    int GetStatus(CLdrRoot* coupler, DownloadInfo* settings, short* mode);
    int SetStatus(CLdrRoot* coupler, DownloadInfo* settings, short mode);
    int DelAlarmInfo(CLdrRoot* coupler, DownloadInfo* settings, short code, int all);
    BOOL IsBitOperand(CString operand);
    // The four open and close members keep no state in the binding: it does not pair them, count
    // them or close anything on destruction. A caller that opened has to close by itself while the
    // binding still exists.
    int DeviceOpen(CLdrRoot* coupler);
    int DeviceClose(CLdrRoot* coupler);
    int CommOpen(CLdrRoot* coupler);
    int CommClose(CLdrRoot* coupler);
    int SendPacket(CLdrRoot* coupler, CWordArray* words);
    int krSendPacket(CLdrRoot* coupler, CByteArray* payload);
    int RecvPacket(CLdrRoot* coupler, CWordArray* words);
    int krRecvPacket(CLdrRoot* coupler, CByteArray* payload);
    // Does nothing when unbound and gives no sign of it, so bytes already received may still be
    // pending afterwards.
    void ClearRecvBuff(CLdrRoot* coupler);
    int SendMonitorEntry(CLdrRoot* coupler, CByteArray* entry);
    // With the export unbound reply is left unset. Initialise the pointer to null before the call
    // if it is read regardless of the result.
    int SendMonitorRequest(CLdrRoot* coupler, CByteArray* a, CByteArray* b, document** reply);
    int SendTcSetPacket(CLdrRoot* coupler, CByteArray* data, CString text);
    int Reset(CLdrRoot* coupler, DownloadInfo* settings);
    int GoStepTo(CLdrRoot* coupler, int step, DownloadInfo* settings);
    int GoOneStep(CLdrRoot* coupler, DownloadInfo* settings);
    // All arguments pass straight through, including the document, view and progress pointers, so
    // whether one may be null depends on the plug-in. The default is -1.
    int Download(CLdrRoot* coupler, CByteArray* a, CByteArray* b, CByteArray* c, int* n, CString text, CKRMXDoc* doc,
                 CKRMXView* view, CProgressSink* progress);
    int krDownload(CLdrRoot* coupler, DownloadInfo* settings, CProgressSink* progress);
    int krDownloadFirmware(CLdrRoot* coupler, DownloadInfo* settings, CProgressSink* progress);
    // Defaults to 0, unlike krDownload and krDownloadFirmware with -1; a caller that treats every
    // non-zero result as failure will therefore pass over an unbound export here.
    int krDownloadTimeData(CLdrRoot* coupler, DownloadInfo* settings);
    // Version is an output that stays unwritten when the export is unbound, and the result is then
    // 0, not -1. The value is only meaningful if the caller set it first or knows that the export
    // is bound.
    int GetPlcVersion(CLdrRoot* coupler, DownloadInfo* settings, unsigned* version);
    int krUpload(CLdrRoot* coupler, UploadData* data, CProgressSink* progress);
    int OperandBitWrite(CLdrRoot* coupler, DownloadInfo* settings, CString operand, int count, unsigned value);
    int DownloadFunc(CLdrRoot* coupler, CByteArray* data, CProgressSink* progress);
    // The four file members, two loading and two saving, default to -1, so without the plug-in a
    // file is reported as not processed instead of being silently skipped.
    int LoadParameterFile(CKRMXDoc* doc, CString path);
    int LoadOptionFile(CKRMXDoc* doc, CString path);
    int SaveParameterFile(CKRMXDoc* doc, CString path);
    int SaveOptionFile(CKRMXDoc* doc, CString path);
    // The Invoke members default to 0 where the transfer members use -1: without the plug-in a
    // command simply has no result to report.
    int InvokeMenuCommand(int id, CDocument* doc, CView* view, CMenu* menu, ProjectNodeData* nodes);
    int InvokeMenuUpdate(CCmdUI* ui, CView* view);
    int InvokePropCommand(int id, CDocument* doc, CView* view, int value);
    int InvokeProjectTreeNodeCommand(CDocument* doc, CView* view, CTreeCtrl* tree, ProjectNodeData* nodes, int nodeType,
                                     PlcTypeData* plc);
    int OnAppAbout(CLdrRoot* coupler);
    // The conversion queries answer FALSE when unbound, so no extra step is asked for on behalf of
    // a plug-in that does not exist.
    BOOL QuerySavingAfterConversion();
    BOOL QueryEditAllLdrConv();
    BOOL QueryDownloadingAfterConversion(CDocument* doc);
    // This and SetDownloadingAfterConversion change something only inside the plug-in; the binding
    // keeps no copy. With unbound exports both do nothing, and the matching query goes on
    // answering FALSE unless it is itself bound.
    void ResetDownloadingAfterConversion(CDocument* doc);
    // Marks the communication settings as being edited, then runs the
    // plug-in's communication settings dialog on the application's records.
    void KrOnlineSetting();
    void SetDownloadingAfterConversion(CDocument* doc);
    // The variants with and without the kr prefix are separate exports, each bound on its own;
    // neither falls back to the other when it is missing. The prefixed ones also take the settings
    // record.
    int ReadDebugInfo(CLdrRoot* coupler, debug_information* table);
    int krReadDebugInfo(CLdrRoot* coupler, DownloadInfo* settings, debug_information* table);
    int WriteDebugInfo(CLdrRoot* coupler, debug_information* table);
    int krWriteDebugInfo(CLdrRoot* coupler, DownloadInfo* settings, debug_information* table);
    // Returns -1 cast to the enumeration when unbound, which a switch over the named kinds does
    // not catch without a default branch. The four outputs are then unwritten.
    OmKind GetOperandTypeForDebug(CString operand, long* type, long* number, long* address, long* mask);
    int Verify(CLdrRoot* coupler, unsigned long checksum);
    // Takes the program number and the settings in addition to the checksum. It is bound
    // separately from Verify, so one can be available while the other still answers -1.
    int krVerify(CLdrRoot* coupler, DownloadInfo* settings, unsigned programId, unsigned long checksum);
    int DownloadDuringRun(CLdrRoot* coupler, CByteArray* steps, int first, int end);
    BOOL IsTimerIndirectOM(CString operand);
    // Has no result, and leaves both outputs alone when unbound: give resolution and unit starting
    // values so that they are never read uninitialised.
    void GetTimerInfo(float* resolution, CString* unit, LadderSymbol symbol);
    int QueMemWrite(CDocument* doc);
    // An empty text stands for an unbound export; a plug-in that leaves the string untouched gives
    // the same result.
    CString LoadMessageString(UINT id);
    HINSTANCE GetCustomResource();
    // This and the next two limit queries set every non-null output to -1 when unbound. A caller
    // comparing a length with the limit has to treat -1 separately, because any length is greater
    // than -1.
    void GetCommentStringLimit(int* a, int* b, int* c, int* d);
    void GetCommentNumLimit(int* a, int* b);
    void GetCommentLineLimit(int* a);
    // Unbound means TRUE, so the editor accepts comments when no plug-in judges them.
    BOOL CheckInputComment(void* comment);
    BOOL IsUniCode();
    // Outputs that are not wanted may be null when the export is unbound, and the others receive
    // 0. With a plug-in bound the seven pointers go to it unchanged.
    void GetCommentHeadSize(int* a, int* b, int* c, int* d, int* e, int* f, int* g);
    // The answer is a text, not a number, and is "0" when the export is unbound. Any earlier
    // content of out is then replaced.
    void GetOMMin(CString device, CString* out);
    BOOL IsReadOnly(CString text);
    // The flag queries, from here to GetDialogFlag, share one form but are eight separate exports,
    // so an index has its meaning only within its own query. An unbound one answers FALSE for
    // every index.
    BOOL GetCommentFlag(int index);
    BOOL GetDownloadFlag(int index);
    BOOL GetUploadFlag(int index);
    BOOL GetMonitorFlag(int index);
    BOOL GetCommunicationFlag(int index);
    BOOL GetConversionFlag(int index);
    BOOL GetFuncFlag(int index);
    BOOL GetDialogFlag(int index);
    // The last entry of the export list. The result is -1 when the plug-in does not take the
    // notice.
    int krNotifyWorkingContent(CLdrRoot* coupler, DownloadInfo* settings, BYTE content);

    // ---- members that do more than forward -----------------------------------
    // Parses one operand through the plug-in after turning a project
    // variable's name into its device; -1 without the plug-in's parser.
    int AnalyseOperand(CString operand, tagOPERAND_INFO* info, CString unused);
    // Brings the controller to STOP, asking the user first when it runs;
    // 0 when it is stopped at the end.
    static int SetPlcToStop(CKRMXApp* app, CCustomDLL* binding, CLdrRoot* coupler);
    // Compare instructions are recognised on the plug-in's upper-cased text.
    BOOL IsDoubleWordInstruction(CString mnemonic);
    // Static, so it can be asked without a binding object, unlike the double-word test above,
    // which relies on the plug-in.
    static BOOL IsFloatInstruction(CString mnemonic);

private:
// Declares one pointer per export with exactly the listed signature, so IsBigEndian becomes
// BOOL(*m_pfnIsBigEndian) () = nullptr. The null initialiser is what makes a binding usable after
// a failed load: the forwards test for it. A signature changed in the list changes the type here,
// but the compiler cannot compare it with the plug-in's actual function, so both sides have to be
// changed together.
#define KR_CUSTOMDLL_POINTER(name, result, params) result(*m_pfn##name) params = nullptr;
    KR_CUSTOMDLL_EXPORTS(KR_CUSTOMDLL_POINTER)
#undef KR_CUSTOMDLL_POINTER
    HMODULE m_hModule = nullptr;
};
