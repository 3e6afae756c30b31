/*
 * Loads a controller plug-in as a shared library and relays the editor's calls to it. The
 * constructor fills one function pointer per entry of the export list in the header, and the
 * members defined below test their pointer on every call, so a missing export yields a fixed
 * default instead of a crash. Most are one-line forwards; the others adapt between the plug-in's
 * in-place editing of text and the editor's returned strings, or fill output parameters
 * themselves. Name table, lookup, query and override are all expanded from that same list and so
 * stay in step.
 */
#include "CustomDLL.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

#include "Interface/KRMXApp.h"
#include "Library.h"

namespace {
// The canonical form travels through a fixed buffer: 127 characters and the
// terminating zero.
constexpr size_t kCanonicalBuffer = 128;

// Expanded from the export list, so the order is the lookup order and a name added there appears
// here without further work. The entries are string literals and stay valid for the whole run.
const char* const kExportNames[] = {
#define KR_CUSTOMDLL_NAME(name, result, params) #name,
    KR_CUSTOMDLL_EXPORTS(KR_CUSTOMDLL_NAME)
#undef KR_CUSTOMDLL_NAME
};
} // namespace

// Expands to the complete return statement; the caller supplies the semicolon. The arguments are
// evaluated only when the pointer is set. Result and fallback share one conditional expression, so
// the fallback has to convert to the export's result type: that is why an enumeration needs a cast
// of -1 while plain integers do not.
#define KR_FORWARD(name, fallback, ...) return m_pfn##name ? m_pfn##name(__VA_ARGS__) : (fallback)
// The form for exports without a result. It expands to an if without braces or else, so it has to
// stand as a statement of its own: an else written after it would attach to the hidden if.
#define KR_FORWARD_VOID(name, ...)                                                                                     \
    if (m_pfn##name)                                                                                                   \
    m_pfn##name(__VA_ARGS__)

namespace {

// Compares the load address of the library that holds the function with that of the library that
// holds this very code; equal bases mean the lookup ended in the editor's own library. Null gives
// false, and so does an address dladdr cannot place, in which case the constructor keeps the
// pointer it found.
bool IsInThisLibrary(void* function)
{
    Dl_info found{};
    Dl_info own{};
    return function && ::dladdr(function, &found) && ::dladdr(reinterpret_cast<void*>(&IsInThisLibrary), &own) &&
        found.dli_fbase == own.dli_fbase;
}

} // namespace

// A plug-in that does not load is not reported: the binding then answers
// every call with its default.
CCustomDLL::CCustomDLL(CString path)
{
    // The handle is stored before anything else because it serves three purposes: the lookups
    // below use it, IsLoaded reports it and the destructor releases it.
    m_hModule = ::LoadLibrary(path);
    if (!m_hModule)
        return;
        // A name the plug-in lacks is found in the libraries it depends on, this
        // one among them: the editor's own entry point of that name would then
        // call itself without end, so it counts as missing.
#define KR_CUSTOMDLL_LOOKUP(name, result, params)                                                                      \
    m_pfn##name = GetProc<decltype(m_pfn##name)>(m_hModule, #name);                                                    \
    if (IsInThisLibrary(reinterpret_cast<void*>(m_pfn##name)))                                                         \
        m_pfn##name = nullptr;
    // Expands to a lookup and a check for each export. This is the only place that searches the
    // module: a name not found here stays null and later calls do not look again, though SetExport
    // can still fill it.
    KR_CUSTOMDLL_EXPORTS(KR_CUSTOMDLL_LOOKUP)
#undef KR_CUSTOMDLL_LOOKUP
}

CCustomDLL::~CCustomDLL()
{
    // The handle is null for a default-constructed binding and after a failed load, and then there
    // is nothing to release. Functions bound through SetExport are not owned and are left alone.
    if (m_hModule)
        ::FreeLibrary(m_hModule);
}

// Hands out the static table itself, so the caller must not free it. It needs no loaded plug-in
// and lists the names whether or not they are bound.
const char* const* CCustomDLL::ExportNames(int& count)
{
    // The count is the array's size divided by that of one element, so it follows the export list
    // by itself; the table has no terminating null entry, which makes this count the only limit
    // for a loop.
    count = static_cast<int>(sizeof kExportNames / sizeof kExportNames[0]);
    return kExportNames;
}

bool CCustomDLL::IsBound(const char* name) const
{
// The macro parameter is called n, not name, because the body also uses the function's argument
// name: a parameter of that spelling would replace both and compare the wrong thing.
#define KR_CUSTOMDLL_BOUND(n, result, params)                                                                          \
    if (std::strcmp(name, #n) == 0)                                                                                    \
        return m_pfn##n != nullptr;
    KR_CUSTOMDLL_EXPORTS(KR_CUSTOMDLL_BOUND)
#undef KR_CUSTOMDLL_BOUND
    return false;
}

// Stores the function in the pointer of the matching name after an exact, case-sensitive
// comparison. The cast cannot check the signature, so a function of another type is accepted here
// and only goes wrong when called. The constructor's own-library check is not applied, which lets
// a host bind a function of this same library.
bool CCustomDLL::SetExport(const char* name, void* function)
{
#define KR_CUSTOMDLL_SET(n, result, params)                                                                            \
    if (std::strcmp(name, #n) == 0) {                                                                                  \
        m_pfn##n = reinterpret_cast<decltype(m_pfn##n)>(function);                                                     \
        return true;                                                                                                   \
    }
    // Null is stored like any other value and also returns true: the result says that the name
    // exists, not that the export is now callable.
    KR_CUSTOMDLL_EXPORTS(KR_CUSTOMDLL_SET)
#undef KR_CUSTOMDLL_SET
    return false;
}

void CCustomDLL::InitLibrary(DownloadInfo* settings, CLdrRoot* coupler, LoadInfo* version)
{
    KR_FORWARD_VOID(InitLibrary, settings, coupler, version);
}

void CCustomDLL::UpdataMemTable(DownloadInfo* settings) { KR_FORWARD_VOID(UpdataMemTable, settings); }

// Null without the export, so the caller has to test the result before reading the row.
tagMEMORY_TABLE* CCustomDLL::GetMemTableItem(CString device) { KR_FORWARD(GetMemTableItem, nullptr, device); }

// The default is 65535, the largest value of 16 bits, rather than 0, so without the plug-in a size
// check against it is not refused at once.
int CCustomDLL::GetProgramCapacity() { KR_FORWARD(GetProgramCapacity, 65535); }

BOOL CCustomDLL::IsBigEndian() { KR_FORWARD(IsBigEndian, FALSE); }

const tagINSTRUCTION_TABLE* CCustomDLL::GetInstructionTable(void* unused)
{
    KR_FORWARD(GetInstructionTable, nullptr, unused);
}

tagMEMORY_TABLE* CCustomDLL::GetOperandTable(void* unused) { KR_FORWARD(GetOperandTable, nullptr, unused); }

// The by-value text is moved on to the plug-in, which is harmless because line is not used again.
// When the export is unbound the move is never evaluated.
int CCustomDLL::CheckInstructionString(CString line) { KR_FORWARD(CheckInstructionString, 0, std::move(line)); }

int CCustomDLL::CheckOperandString(CString operand) { KR_FORWARD(CheckOperandString, 0, operand); }

// The plug-in rewrites a character buffer in place, so the text is copied out, converted and
// wrapped again. With the export unbound the operand comes back unchanged, whereas the other text
// conversions below return an empty string in that case.
CString CCustomDLL::GetCanonicalForm(CString operand)
{
    if (!m_pfnGetCanonicalForm)
        return operand;
    // A text that does not fit the buffer cannot have a canonical form of
    // the same size: it is handed back unchanged rather than cut.
    if (static_cast<size_t>(operand.GetLength()) >= kCanonicalBuffer)
        return operand;
    // Zero-filled, so the copy below needs no terminator of its own: a text of 127 characters
    // fills bytes 0 to 126 and byte 127 stays zero. One of 128 characters has already been
    // returned above.
    char buffer[kCanonicalBuffer] = {};
    std::memcpy(buffer, operand.GetString(), static_cast<size_t>(operand.GetLength()));
    m_pfnGetCanonicalForm(buffer);
    // The plug-in may have written into the last byte; resetting it guarantees that the string
    // construction below stops inside the buffer.
    buffer[kCanonicalBuffer - 1] = '\0';
    return CString(buffer);
}

// The plug-in edits the string it is pointed at, here the by-value parameter, so the caller's own
// text is not touched. An empty result means either an unbound export or a plug-in that emptied
// the text.
CString CCustomDLL::MakeUpperExceptStrParam(CString line)
{
    if (!m_pfnMakeUpperExceptStrParam)
        return CString();
    m_pfnMakeUpperExceptStrParam(&line);
    return line;
}

CString CCustomDLL::GetOperandFloatRoundingString(CString text)
{
    if (!m_pfnGetOperandFloatRoundingString)
        return CString();
    CString value = text;
    m_pfnGetOperandFloatRoundingString(&value);
    return value;
}

int CCustomDLL::MakeOperandString(CString* out, CString device, LONG number)
{
    KR_FORWARD(MakeOperandString, -1, out, device, number);
}

WORD CCustomDLL::GetLabelInstructionCode(tagMEMORY_TABLE* row) { KR_FORWARD(GetLabelInstructionCode, 0, row); }

// Works on a copy that the plug-in steps in place. Unbound gives an empty string, not the operand
// itself, so a loop that fills successive operands has to stop on empty instead of writing it.
CString CCustomDLL::IncreaseOperand(CString operand)
{
    if (!m_pfnIncreaseOperand)
        return CString();
    CString text = operand;
    m_pfnIncreaseOperand(&text);
    return text;
}

CString CCustomDLL::DecreaseOperand(CString operand)
{
    if (!m_pfnDecreaseOperand)
        return CString();
    CString text = operand;
    m_pfnDecreaseOperand(&text);
    return text;
}

// Same in-place scheme as the single steps, with the distance handed over as it is: sign and range
// are not checked here, so an overflow is for the plug-in to deal with.
CString CCustomDLL::AddOperNum(CString operand, int delta)
{
    if (!m_pfnAddOperNum)
        return CString();
    CString text = operand;
    m_pfnAddOperNum(&text, delta);
    return text;
}

// Starts from an empty string that the plug-in fills; unbound, that empty string is the answer and
// info is not looked at.
CString CCustomDLL::GetOperandString(tagOPERAND_INFO* info)
{
    CString text;
    if (m_pfnGetOperandString)
        m_pfnGetOperandString(&text, info);
    return text;
}

// The result string comes first in the export's parameters though the member returns it. Code,
// words, kind and index are passed on unchecked, so an index must suit the word array before the
// call.
CString CCustomDLL::ObjectToOperand(WORD code, CWordArray* words, WORD kind, int index)
{
    CString text;
    if (m_pfnObjectToOperand)
        m_pfnObjectToOperand(&text, code, words, kind, index);
    return text;
}

DWORD CCustomDLL::GetOperandAddress(CString operand) { KR_FORWARD(GetOperandAddress, 0, operand); }

BOOL CCustomDLL::IsStringOperand(CString mnemonic, int index) { KR_FORWARD(IsStringOperand, FALSE, mnemonic, index); }

BOOL CCustomDLL::IsSpecifiedTcArea(CString operand) { KR_FORWARD(IsSpecifiedTcArea, FALSE, operand); }

BOOL CCustomDLL::IsValid(CLdrRoot* coupler) { KR_FORWARD(IsValid, FALSE, coupler); }

// An unbound export gives -1 and leaves values as the caller passed it, so old contents there must
// not be taken for fresh data after a failure.
int CCustomDLL::OperandRead(CLdrRoot* coupler, DownloadInfo* settings, CString operand, int count, CWordArray* values)
{
    KR_FORWARD(OperandRead, -1, coupler, settings, operand, count, values);
}

int CCustomDLL::OperandWrite(CLdrRoot* coupler, DownloadInfo* settings, CString operand, int count, CWordArray* values)
{
    KR_FORWARD(OperandWrite, -1, coupler, settings, operand, count, values);
}

int CCustomDLL::OperandRandomRead(CLdrRoot* coupler, DownloadInfo* settings, CStringArray* operands, CWordArray* a,
                                  CWordArray* b)
{
    KR_FORWARD(OperandRandomRead, -1, coupler, settings, operands, a, b);
}

int CCustomDLL::OperandRandomWrite(CLdrRoot* coupler, CStringArray* operands, CWordArray* values)
{
    KR_FORWARD(OperandRandomWrite, -1, coupler, operands, values);
}

int CCustomDLL::GetStatus(CLdrRoot* coupler, DownloadInfo* settings, short* mode)
{
    KR_FORWARD(GetStatus, -1, coupler, settings, mode);
}

int CCustomDLL::SetStatus(CLdrRoot* coupler, DownloadInfo* settings, short mode)
{
    KR_FORWARD(SetStatus, -1, coupler, settings, mode);
}

int CCustomDLL::DelAlarmInfo(CLdrRoot* coupler, DownloadInfo* settings, short code, int all)
{
    KR_FORWARD(DelAlarmInfo, -1, coupler, settings, code, all);
}

BOOL CCustomDLL::IsBitOperand(CString operand) { KR_FORWARD(IsBitOperand, FALSE, operand); }

int CCustomDLL::DeviceOpen(CLdrRoot* coupler) { KR_FORWARD(DeviceOpen, -1, coupler); }

int CCustomDLL::DeviceClose(CLdrRoot* coupler) { KR_FORWARD(DeviceClose, -1, coupler); }

int CCustomDLL::CommOpen(CLdrRoot* coupler) { KR_FORWARD(CommOpen, -1, coupler); }

int CCustomDLL::CommClose(CLdrRoot* coupler) { KR_FORWARD(CommClose, -1, coupler); }

int CCustomDLL::SendPacket(CLdrRoot* coupler, CWordArray* words) { KR_FORWARD(SendPacket, -1, coupler, words); }

int CCustomDLL::krSendPacket(CLdrRoot* coupler, CByteArray* payload) { KR_FORWARD(krSendPacket, -1, coupler, payload); }

int CCustomDLL::RecvPacket(CLdrRoot* coupler, CWordArray* words) { KR_FORWARD(RecvPacket, -1, coupler, words); }

int CCustomDLL::krRecvPacket(CLdrRoot* coupler, CByteArray* payload) { KR_FORWARD(krRecvPacket, -1, coupler, payload); }

void CCustomDLL::ClearRecvBuff(CLdrRoot* coupler) { KR_FORWARD_VOID(ClearRecvBuff, coupler); }

int CCustomDLL::SendMonitorEntry(CLdrRoot* coupler, CByteArray* entry)
{
    KR_FORWARD(SendMonitorEntry, -1, coupler, entry);
}

int CCustomDLL::SendMonitorRequest(CLdrRoot* coupler, CByteArray* a, CByteArray* b, document** reply)
{
    KR_FORWARD(SendMonitorRequest, -1, coupler, a, b, reply);
}

int CCustomDLL::SendTcSetPacket(CLdrRoot* coupler, CByteArray* data, CString text)
{
    KR_FORWARD(SendTcSetPacket, -1, coupler, data, text);
}

int CCustomDLL::Reset(CLdrRoot* coupler, DownloadInfo* settings) { KR_FORWARD(Reset, -1, coupler, settings); }

int CCustomDLL::GoStepTo(CLdrRoot* coupler, int step, DownloadInfo* settings)
{
    KR_FORWARD(GoStepTo, -1, coupler, step, settings);
}

int CCustomDLL::GoOneStep(CLdrRoot* coupler, DownloadInfo* settings) { KR_FORWARD(GoOneStep, -1, coupler, settings); }

int CCustomDLL::Download(CLdrRoot* coupler, CByteArray* a, CByteArray* b, CByteArray* c, int* n, CString text,
                         CKRMXDoc* doc, CKRMXView* view, CProgressSink* progress)
{
    KR_FORWARD(Download, -1, coupler, a, b, c, n, text, doc, view, progress);
}

int CCustomDLL::krDownload(CLdrRoot* coupler, DownloadInfo* settings, CProgressSink* progress)
{
    KR_FORWARD(krDownload, -1, coupler, settings, progress);
}

int CCustomDLL::krDownloadFirmware(CLdrRoot* coupler, DownloadInfo* settings, CProgressSink* progress)
{
    KR_FORWARD(krDownloadFirmware, -1, coupler, settings, progress);
}

// Answers 0 when unbound, while the download members just above answer -1, so the absence of this
// export does not look like their failure value.
int CCustomDLL::krDownloadTimeData(CLdrRoot* coupler, DownloadInfo* settings)
{
    KR_FORWARD(krDownloadTimeData, 0, coupler, settings);
}

// Also 0 when unbound, and version is then not written: the caller must give it a value
// beforehand.
int CCustomDLL::GetPlcVersion(CLdrRoot* coupler, DownloadInfo* settings, unsigned* version)
{
    KR_FORWARD(GetPlcVersion, 0, coupler, settings, version);
}

int CCustomDLL::krUpload(CLdrRoot* coupler, UploadData* data, CProgressSink* progress)
{
    KR_FORWARD(krUpload, -1, coupler, data, progress);
}

int CCustomDLL::OperandBitWrite(CLdrRoot* coupler, DownloadInfo* settings, CString operand, int count, unsigned value)
{
    KR_FORWARD(OperandBitWrite, -1, coupler, settings, operand, count, value);
}

int CCustomDLL::DownloadFunc(CLdrRoot* coupler, CByteArray* data, CProgressSink* progress)
{
    KR_FORWARD(DownloadFunc, -1, coupler, data, progress);
}

int CCustomDLL::LoadParameterFile(CKRMXDoc* doc, CString path) { KR_FORWARD(LoadParameterFile, -1, doc, path); }

int CCustomDLL::LoadOptionFile(CKRMXDoc* doc, CString path) { KR_FORWARD(LoadOptionFile, -1, doc, path); }

int CCustomDLL::SaveParameterFile(CKRMXDoc* doc, CString path) { KR_FORWARD(SaveParameterFile, -1, doc, path); }

int CCustomDLL::SaveOptionFile(CKRMXDoc* doc, CString path) { KR_FORWARD(SaveOptionFile, -1, doc, path); }

int CCustomDLL::InvokeMenuCommand(int id, CDocument* doc, CView* view, CMenu* menu, ProjectNodeData* nodes)
{
    KR_FORWARD(InvokeMenuCommand, 0, id, doc, view, menu, nodes);
}

int CCustomDLL::InvokeMenuUpdate(CCmdUI* ui, CView* view) { KR_FORWARD(InvokeMenuUpdate, 0, ui, view); }

int CCustomDLL::InvokePropCommand(int id, CDocument* doc, CView* view, int value)
{
    KR_FORWARD(InvokePropCommand, 0, id, doc, view, value);
}

int CCustomDLL::InvokeProjectTreeNodeCommand(CDocument* doc, CView* view, CTreeCtrl* tree, ProjectNodeData* nodes,
                                             int nodeType, PlcTypeData* plc)
{
    KR_FORWARD(InvokeProjectTreeNodeCommand, 0, doc, view, tree, nodes, nodeType, plc);
}

int CCustomDLL::OnAppAbout(CLdrRoot* coupler) { KR_FORWARD(OnAppAbout, 0, coupler); }

BOOL CCustomDLL::QuerySavingAfterConversion() { KR_FORWARD(QuerySavingAfterConversion, FALSE); }

BOOL CCustomDLL::QueryEditAllLdrConv() { KR_FORWARD(QueryEditAllLdrConv, FALSE); }

BOOL CCustomDLL::QueryDownloadingAfterConversion(CDocument* doc)
{
    KR_FORWARD(QueryDownloadingAfterConversion, FALSE, doc);
}

void CCustomDLL::ResetDownloadingAfterConversion(CDocument* doc)
{
    KR_FORWARD_VOID(ResetDownloadingAfterConversion, doc);
}

// Runs only when the export is bound and the application object exists; otherwise it returns
// before the changed mark is set, so no edit is announced that cannot take place.
void CCustomDLL::KrOnlineSetting()
{
    if (!m_pfnKrOnlineSetting)
        return;
    auto* app = GetKRMXApp();
    if (!app)
        return;
    // Byte 2 is set before the dialog starts, so the plug-in already sees it in the records it
    // receives. The array is optional, but when present it must hold at least three bytes.
    if (BYTE* changed = app->m_NodeData.SettingsChanged)
        changed[2] = 1;
    // The plug-in works directly on the application's records, not on a copy. Its integer result
    // is dropped, so the caller does not learn how the dialog ended.
    m_pfnKrOnlineSetting(&app->m_NodeData);
}

void CCustomDLL::SetDownloadingAfterConversion(CDocument* doc) { KR_FORWARD_VOID(SetDownloadingAfterConversion, doc); }

// Without the plug-in's transfer no debug table reached or left the
// controller: the answer is a failure, not the success value.
int CCustomDLL::ReadDebugInfo(CLdrRoot* coupler, debug_information* table)
{
    KR_FORWARD(ReadDebugInfo, -1, coupler, table);
}

int CCustomDLL::krReadDebugInfo(CLdrRoot* coupler, DownloadInfo* settings, debug_information* table)
{
    KR_FORWARD(krReadDebugInfo, -1, coupler, settings, table);
}

int CCustomDLL::WriteDebugInfo(CLdrRoot* coupler, debug_information* table)
{
    KR_FORWARD(WriteDebugInfo, -1, coupler, table);
}

int CCustomDLL::krWriteDebugInfo(CLdrRoot* coupler, DownloadInfo* settings, debug_information* table)
{
    KR_FORWARD(krWriteDebugInfo, -1, coupler, settings, table);
}

// The enumeration's failure value is a cast -1. None of the four outputs is written in that case,
// so the result has to be tested before they are read.
OmKind CCustomDLL::GetOperandTypeForDebug(CString operand, long* type, long* number, long* address, long* mask)
{
    KR_FORWARD(GetOperandTypeForDebug, static_cast<OmKind>(-1), operand, type, number, address, mask);
}

// Without the plug-in's verify nothing has confirmed that the controller
// holds the program, so the answer is a failure, never the success value.
int CCustomDLL::Verify(CLdrRoot* coupler, unsigned long checksum) { KR_FORWARD(Verify, -1, coupler, checksum); }

int CCustomDLL::krVerify(CLdrRoot* coupler, DownloadInfo* settings, unsigned programId, unsigned long checksum)
{
    KR_FORWARD(krVerify, -1, coupler, settings, programId, checksum);
}

int CCustomDLL::DownloadDuringRun(CLdrRoot* coupler, CByteArray* steps, int first, int end)
{
    KR_FORWARD(DownloadDuringRun, -1, coupler, steps, first, end);
}

BOOL CCustomDLL::IsTimerIndirectOM(CString operand) { KR_FORWARD(IsTimerIndirectOM, FALSE, operand); }

void CCustomDLL::GetTimerInfo(float* resolution, CString* unit, LadderSymbol symbol)
{
    KR_FORWARD_VOID(GetTimerInfo, resolution, unit, symbol);
}

// The default is 1 here, neither the -1 of the transfer calls nor the 0 of the menu calls.
int CCustomDLL::QueMemWrite(CDocument* doc) { KR_FORWARD(QueMemWrite, 1, doc); }

// This export takes the output string last, unlike the operand exports that take it first.
// Unbound, the text stays empty.
CString CCustomDLL::LoadMessageString(UINT id)
{
    CString text;
    if (m_pfnLoadMessageString)
        m_pfnLoadMessageString(id, &text);
    return text;
}

HINSTANCE CCustomDLL::GetCustomResource() { KR_FORWARD(GetCustomResource, nullptr); }

void CCustomDLL::GetCommentStringLimit(int* a, int* b, int* c, int* d)
{
    if (m_pfnGetCommentStringLimit) {
        m_pfnGetCommentStringLimit(a, b, c, d);
        return;
    }
    // Without the plug-in every output that was given receives -1. Null pointers are skipped here,
    // but the bound call above passes them on as they are.
    for (int* p : {a, b, c, d})
        if (p)
            *p = -1;
}

void CCustomDLL::GetCommentNumLimit(int* a, int* b)
{
    if (m_pfnGetCommentNumLimit) {
        m_pfnGetCommentNumLimit(a, b);
        return;
    }
    for (int* p : {a, b})
        if (p)
            *p = -1;
}

void CCustomDLL::GetCommentLineLimit(int* a)
{
    if (m_pfnGetCommentLineLimit) {
        m_pfnGetCommentLineLimit(a);
        return;
    }
    if (a)
        *a = -1;
}

// The only BOOL forward here that defaults to TRUE: without the plug-in a comment is not rejected.
BOOL CCustomDLL::CheckInputComment(void* comment) { KR_FORWARD(CheckInputComment, TRUE, comment); }

BOOL CCustomDLL::IsUniCode() { KR_FORWARD(IsUniCode, FALSE); }

void CCustomDLL::GetCommentHeadSize(int* a, int* b, int* c, int* d, int* e, int* f, int* g)
{
    if (m_pfnGetCommentHeadSize) {
        m_pfnGetCommentHeadSize(a, b, c, d, e, f, g);
        return;
    }
    // Sizes default to 0, where the limits above default to -1, so sums of unbound head sizes stay
    // 0.
    for (int* p : {a, b, c, d, e, f, g})
        if (p)
            *p = 0;
}

void CCustomDLL::GetOMMin(CString device, CString* out)
{
    if (m_pfnGetOMMin) {
        m_pfnGetOMMin(device, out);
        return;
    }
    // The default is the character '0', not a zero byte, so the caller gets a one-character text
    // instead of an empty one.
    if (out)
        *out = CString('0');
}

BOOL CCustomDLL::IsReadOnly(CString text) { KR_FORWARD(IsReadOnly, FALSE, text); }

// This and the following flag queries pass the index on without a range check and answer FALSE
// when unbound, so a feature stays off unless the plug-in reports it.
BOOL CCustomDLL::GetCommentFlag(int index) { KR_FORWARD(GetCommentFlag, FALSE, index); }

BOOL CCustomDLL::GetDownloadFlag(int index) { KR_FORWARD(GetDownloadFlag, FALSE, index); }

BOOL CCustomDLL::GetUploadFlag(int index) { KR_FORWARD(GetUploadFlag, FALSE, index); }

BOOL CCustomDLL::GetMonitorFlag(int index) { KR_FORWARD(GetMonitorFlag, FALSE, index); }

BOOL CCustomDLL::GetCommunicationFlag(int index) { KR_FORWARD(GetCommunicationFlag, FALSE, index); }

BOOL CCustomDLL::GetConversionFlag(int index) { KR_FORWARD(GetConversionFlag, FALSE, index); }

BOOL CCustomDLL::GetFuncFlag(int index) { KR_FORWARD(GetFuncFlag, FALSE, index); }

BOOL CCustomDLL::GetDialogFlag(int index) { KR_FORWARD(GetDialogFlag, FALSE, index); }

int CCustomDLL::krNotifyWorkingContent(CLdrRoot* coupler, DownloadInfo* settings, BYTE content)
{
    KR_FORWARD(krNotifyWorkingContent, -1, coupler, settings, content);
}

#undef KR_FORWARD
#undef KR_FORWARD_VOID
