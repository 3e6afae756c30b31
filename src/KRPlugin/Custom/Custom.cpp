/*
 * Holds what the host hands the plug-in at start-up and answers the host's questions about the
 * model's tables, texts, limits and feature flags. InitLibrary fills three file-level variables
 * that the accessors in kr::plugin hand out, so until it has run those give a default settings
 * block and null pointers. The table lookups go on to the current operand and instruction tables,
 * while the limit, flag and value functions answer with constants and read none of that state.
 */
#include "KRPlugin/Custom/Custom.h"

#include <dlfcn.h>

#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "Logger.h"
#include "ModuleInfo.h"
#include "Resources.h"

namespace {

DownloadInfo g_Settings;
// This pointer and the next are kept just as the host passed them; nothing here copies or frees
// what they point to.
CLdrRoot* g_Editor = nullptr;
LoadInfo* g_Version = nullptr;

constexpr int kProgramCapacity = 65535;

} // namespace

namespace kr::plugin {

// The reference lets a caller write to the plug-in's copy, which is a separate object from the
// host's block.
DownloadInfo& SettingsCopy() { return g_Settings; }

CLdrRoot* EditorObject() { return g_Editor; }

LoadInfo* VersionRecord() { return g_Version; }

// dladdr finds the loaded module that contains this function's own address, and its load base
// serves as the handle. This is not a dlopen handle, so it must not be given to dlsym or dlclose.
HINSTANCE ModuleHandle()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleHandle), &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

} // namespace kr::plugin

KRPLUGIN_API void InitLibrary(DownloadInfo* settings, CLdrRoot* editor, LoadInfo* version)
{
    // The log file lives under the main program's folder, as the other
    // deliverables' do.
    kr::InitModuleLogger();
    KR_TRACE(kr::plugin::kCustomTag);
    // A null block leaves the earlier copy as it was, while the two pointers below are replaced
    // even by null.
    if (settings)
        g_Settings = *settings;
    g_Editor = editor;
    g_Version = version;
    // The device table stays the host's own rows, not the copy's.
    UpdataMemTable(settings);
}

KRPLUGIN_API void UpdataMemTable(DownloadInfo* settings)
{
    KR_TRACE(kr::plugin::kCustomTag);
    if (settings && settings->ParamTable)
        SetOperandTable(settings->MemTable);
}

KRPLUGIN_API tagMEMORY_TABLE* GetOperandTable(void*)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return GetCurrentOperandTable();
}

KRPLUGIN_API tagMEMORY_TABLE* GetMemTableItem(CString device)
{
    KR_TRACE_DETAIL(kr::plugin::kCustomTag);
    return GetTableItem(device);
}

// Labels are written with the code of the table's "Label" row.
KRPLUGIN_API WORD GetLabelInstructionCode(tagMEMORY_TABLE* row)
{
    KR_TRACE_DETAIL(kr::plugin::kCustomTag);
    if (!row || !row->OmName || CString(row->OmName) != "P")
        return 0;
    // A missing "Label" row gives 0, the same answer as for a row not named "P", so a caller can't
    // tell the two apart.
    int label = SearchInsTable("Label");
    return label < 0 ? 0 : static_cast<WORD>(GetInstructionTable(nullptr)[label].InsCode);
}

KRPLUGIN_API void LoadMessageString(unsigned id, CString* out)
{
    KR_TRACE(kr::plugin::kCustomTag);
    if (!out)
        return;
    // The text is loaded into a local first, so an id that can't be loaded leaves the caller's
    // string unchanged.
    CString text;
    if (kr::LoadModuleString(kr::ModuleName(), id, text))
        *out = text;
}

KRPLUGIN_API HINSTANCE GetCustomResource()
{
    KR_TRACE(kr::plugin::kCustomTag);
    kr::CResourceModuleGuard guard(kr::ModuleName());
    return kr::plugin::ModuleHandle();
}

KRPLUGIN_API int GetProgramCapacity()
{
    KR_TRACE_DETAIL(kr::plugin::kCustomTag);
    return kProgramCapacity;
}

KRPLUGIN_API int QueMemWrite(CDocument*)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 1;
}

KRPLUGIN_API BOOL IsBigEndian()
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 1;
}

// A null output is skipped, so a caller may ask for just the limits it needs.
KRPLUGIN_API void GetCommentStringLimit(int* a, int* b, int* c, int* d)
{
    KR_TRACE(kr::plugin::kCustomTag);
    if (a)
        *a = -1;
    if (b)
        *b = 64;
    if (c)
        *c = 64;
    if (d)
        *d = 32;
}

KRPLUGIN_API void GetCommentNumLimit(int* a, int* b)
{
    KR_TRACE(kr::plugin::kCustomTag);
    for (int* p : {a, b})
        if (p)
            *p = -1;
}

KRPLUGIN_API void GetCommentLineLimit(int* lines)
{
    KR_TRACE(kr::plugin::kCustomTag);
    if (lines)
        *lines = 5;
}

KRPLUGIN_API void GetCommentHeadSize(int* a, int* b, int* c, int* d, int* e, int* f, int* g)
{
    KR_TRACE(kr::plugin::kCustomTag);
    for (int* p : {a, b, c, d, e, f, g})
        if (p)
            *p = 0;
}

// The indexes that are on differ between the flag functions: 0 here, 1 for upload, 0 and 1 for
// monitor, 0 to 2 for dialog and 0 for conversion. Other indexes, negative ones included, give 0.
KRPLUGIN_API BOOL GetCommentFlag(int index)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return index == 0 ? 1 : 0;
}

KRPLUGIN_API BOOL GetUploadFlag(int index)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return index == 1 ? 1 : 0;
}

KRPLUGIN_API BOOL GetMonitorFlag(int index)
{
    KR_TRACE_DETAIL(kr::plugin::kCustomTag);
    return index == 0 || index == 1 ? 1 : 0;
}

KRPLUGIN_API BOOL GetDialogFlag(int index)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return index >= 0 && index <= 2 ? 1 : 0;
}

KRPLUGIN_API BOOL GetConversionFlag(int index)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return index == 0 ? 1 : 0;
}

KRPLUGIN_API BOOL GetDownloadFlag(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}

KRPLUGIN_API BOOL GetCommunicationFlag(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}

KRPLUGIN_API BOOL GetFuncFlag(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}

KRPLUGIN_CPP_API DWORD GetCommentValue(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}

KRPLUGIN_CPP_API DWORD GetDownloadValue(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}

KRPLUGIN_CPP_API DWORD GetUploadValue(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}

KRPLUGIN_CPP_API DWORD GetMonitorValue(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}

KRPLUGIN_CPP_API DWORD GetCommunicationValue(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}

KRPLUGIN_CPP_API DWORD GetConversionValue(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}

KRPLUGIN_CPP_API DWORD GetFuncValue(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}

KRPLUGIN_CPP_API DWORD GetDialogValue(int)
{
    KR_TRACE(kr::plugin::kCustomTag);
    return 0;
}
