/*
 * Looks up the editor library's entry points by name once, at construction, and then forwards each
 * call through the address found. One macro list, KR_EDITOR_ENTRY_POINTS, declares the pointer
 * members, fills them and answers IsBound, so the three cannot get out of step. Each forwarding
 * member tests its own pointer, which lets a library with only some of the entry points still be
 * used.
 */
#include "PlugIn.h"

#include <cstring>

#include "Library.h"
#include "Logger.h"

namespace {
constexpr const char* kTag = "KRP_PlugIn";
} // namespace

// Holds the return itself, so it must be the last statement of a member with a result. The
// arguments are evaluated only when the address is there. Members without a result test the
// pointer by hand instead.
#define KR_CALL(name, fallback, ...) return m_pfn##name ? m_pfn##name(__VA_ARGS__) : (fallback)

CPlugIn::CPlugIn(HMODULE module, const char* name) : m_hModule(module), m_Name(name)
{
    KR_TRACE(kTag);
    if (!m_hModule)
        return;
// The member's declared type gives the function type, and #n turns the list's name into the text
// looked up, so it must match the exported name exactly.
#define KR_PLUGIN_LOOKUP(n, result, params) m_pfn##n = GetProc<decltype(m_pfn##n)>(m_hModule, #n);
    KR_EDITOR_ENTRY_POINTS(KR_PLUGIN_LOOKUP)
#undef KR_PLUGIN_LOOKUP
}

CPlugIn::~CPlugIn()
{
    KR_TRACE(kTag);
    // The addresses may dangle after this, so no call may still be running through them. Copying
    // is deleted, which keeps the reference from being dropped twice.
    if (m_hModule)
        ::FreeLibrary(m_hModule);
}

BOOL CPlugIn::IsName(CString) const { return TRUE; }

bool CPlugIn::IsBound(const char* name) const
{
// Expands to one exact, case-sensitive comparison per entry point; name must not be null. A name
// outside the list answers false, just like a listed one whose address is missing.
#define KR_PLUGIN_BOUND(n, result, params)                                                                             \
    if (std::strcmp(name, #n) == 0)                                                                                    \
        return m_pfn##n != nullptr;
    KR_EDITOR_ENTRY_POINTS(KR_PLUGIN_BOUND)
#undef KR_PLUGIN_BOUND
    return false;
}

void CPlugIn::InitPlugIn()
{
    if (m_pfnInitPlugIn)
        m_pfnInitPlugIn();
}

void CPlugIn::LoadOriginalAccelerators()
{
    if (m_pfnLoadOriginalAccelerators)
        m_pfnLoadOriginalAccelerators();
}

// Null also stands for a missing entry point, so the caller must test the result before using it.
CTCoupler* CPlugIn::NewPLC(CString pluginPath, DownloadInfo* settings, LoadInfo* version)
{
    KR_CALL(NewPLC, nullptr, pluginPath, settings, version);
}

void CPlugIn::DeletePLC(CLdrRoot* coupler)
{
    if (m_pfnDeletePLC)
        m_pfnDeletePLC(coupler);
}

int CPlugIn::InvokeMenuCommand(int id, CDocument* doc, CView* view, CMenu* menu, ProjectNodeData* nodes)
{
    KR_CALL(InvokeMenuCommand, 0, id, doc, view, menu, nodes);
}

int CPlugIn::InvokeMenuUpdate(CCmdUI* ui, CView* view) { KR_CALL(InvokeMenuUpdate, 0, ui, view); }

int CPlugIn::InvokePropCommand(int id, CDocument* doc, CView* view, int value)
{
    KR_CALL(InvokePropCommand, 0, id, doc, view, value);
}

// Without the entry point the answer is -1 and out is left untouched, so read the text only after
// checking the result.
int CPlugIn::MakeOperandString(CString* out, CString device, LONG number)
{
    KR_CALL(MakeOperandString, -1, out, device, number);
}

int CPlugIn::InvokeProjectTreeNodeCommand(CDocument* doc, CView* view, CTreeCtrl* tree, ProjectNodeData* nodes,
                                          int nodeType, PlcTypeData* plc)
{
    KR_CALL(InvokeProjectTreeNodeCommand, 0, doc, view, tree, nodes, nodeType, plc);
}

int CPlugIn::OnAppAbout(CTCoupler* coupler) { KR_CALL(OnAppAbout, 0, coupler); }

int CPlugIn::LoadComment(CByteArray* block, CDocument* doc) { KR_CALL(LoadComment, 0, block, doc); }

int CPlugIn::GetUploadFlagLadder(int index, CDocument* doc) { KR_CALL(GetUploadFlagLadder, 0, index, doc); }

int CPlugIn::KrUploadProgram(void* data) { KR_CALL(KrUploadProgram, -1, data); }

int CPlugIn::KrTimeUpdate(CLdrRoot* coupler) { KR_CALL(KrTimeUpdate, -1, coupler); }

int CPlugIn::GetVer(CLdrRoot* coupler) { KR_CALL(GetVer, -1, coupler); }

int CPlugIn::AnalyseOperand(CString operand, tagOPERAND_INFO* info) { KR_CALL(AnalyseOperand, -1, operand, info); }

int CPlugIn::KrFirmwareUpdate() { KR_CALL(KrFirmwareUpdate, -1); }

int CPlugIn::KrRemoteReset() { KR_CALL(KrRemoteReset, -1); }

int CPlugIn::KrOnlineSetting(CLdrRoot* coupler) { KR_CALL(KrOnlineSetting, -1, coupler); }

int CPlugIn::KrFirmwareCheck() { KR_CALL(KrFirmwareCheck, -1); }

#undef KR_CALL
