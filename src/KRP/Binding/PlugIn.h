#pragma once
#include "KREditor/Binding/EntryPoints.h"

// The main program's record of the editor library bound a second time by
// name: its module, its path and one address per entry point, each used
// through a member that answers a fixed default when the address is missing.
class CPlugIn {
public:
    // A null module leaves every address null.
    CPlugIn(HMODULE module, const char* name);
    // Drops this record's own reference to the library.
    ~CPlugIn();
    CPlugIn(const CPlugIn&) = delete;
    CPlugIn& operator=(const CPlugIn&) = delete;

    HMODULE GetModule() const { return m_hModule; }
    const CString& GetName() const { return m_Name; }
    // Every name matches: the application's look-up by name yields the first record.
    BOOL IsName(CString name) const;
    // Whether the entry point of that name was found.
    bool IsBound(const char* name) const;

    void InitPlugIn();
    void LoadOriginalAccelerators();
    CTCoupler* NewPLC(CString pluginPath, DownloadInfo* settings, LoadInfo* version);
    void DeletePLC(CLdrRoot* coupler);
    int InvokeMenuCommand(int id, CDocument* doc, CView* view, CMenu* menu, ProjectNodeData* nodes);
    int InvokeMenuUpdate(CCmdUI* ui, CView* view);
    int InvokePropCommand(int id, CDocument* doc, CView* view, int value);
    int MakeOperandString(CString* out, CString device, LONG number);
    int InvokeProjectTreeNodeCommand(CDocument* doc, CView* view, CTreeCtrl* tree, ProjectNodeData* nodes, int nodeType,
                                     PlcTypeData* plc);
    int OnAppAbout(CTCoupler* coupler);
    int LoadComment(CByteArray* block, CDocument* doc);
    int GetUploadFlagLadder(int index, CDocument* doc);
    int KrUploadProgram(void* data);
    int KrTimeUpdate(CLdrRoot* coupler);
    int GetVer(CLdrRoot* coupler);
    int AnalyseOperand(CString operand, tagOPERAND_INFO* info);
    int KrFirmwareUpdate();
    int KrRemoteReset();
    int KrOnlineSetting(CLdrRoot* coupler);
    int KrFirmwareCheck();

private:
    HMODULE m_hModule;
    CString m_Name;
#define KR_PLUGIN_ENTRY(name, result, params) result(*m_pfn##name) params = nullptr;
    KR_EDITOR_ENTRY_POINTS(KR_PLUGIN_ENTRY)
#undef KR_PLUGIN_ENTRY
};
