/*
 * Creates the editor object and ties it to its plug-in binding and its converter. NewPLC builds
 * the object and the binding, initializes the binding and then attaches it; the short query
 * methods pass straight to it through Binding(). The instruction table goes one step further, from
 * the binding into the converter, and is fetched by InitInsTable, not by the constructor. Texts
 * and menus are looked up in the resources of the editor or of the plug-in.
 */
#include "TCoupler.h"

#include "ConvertLink.h"
#include "KREditor/Convert/LadderConverter.h"

#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "EDR_TCoupler";
constexpr UINT kEditMenu = 1018;
constexpr UINT kMonitorMenu = 1019;
constexpr UINT kPlcNameFormat = 32851;
constexpr const char* kPluginModule = "KRPlugin";

// Texts the editor keeps itself; every other id is the plug-in's.
bool IsOwnText(UINT id)
{
    static constexpr UINT own[] = {1213, 2004, 2014, 2073, 2075,  2077,  2080,  2081,
                                   2091, 2093, 2901, 2909, 32925, 32942, 32943, 57670};
    for (UINT o : own)
        if (o == id)
            return true;
    return false;
}

} // namespace

// The caller owns the returned object. While InitLibrary runs, the object has no binding attached
// yet, so Binding() would still answer with the unbound one.
CTCoupler* NewPLC(CString pluginPath, DownloadInfo* settings, LoadInfo* version)
{
    CDllResourceGuard guard;
    auto* coupler = new CTCoupler;
    auto* binding = new CCustomDLL(pluginPath);
    binding->InitLibrary(settings, coupler, version);
    coupler->SetCustomDLL(binding);
    return coupler;
}

CLdrRoot* AsLdrRoot(CTCoupler* coupler) { return coupler; }

CEditorObject* AsEditorObject(CTCoupler* coupler) { return coupler; }

// The class declares the link before the converter, so the link exists when the converter's
// initializer dereferences it, and the converter is destroyed first. Keep that order.
CTCoupler::CTCoupler()
        : m_pContextMenu(new CMenu), m_pConvertLink(std::make_unique<CConvertLink>(*this)),
          m_pConverter(std::make_unique<CLadderConverter>(*this, *m_pConvertLink))
{
    KR_TRACE(kTag);
}

// The binding is deleted in the body, before the members go, so the converter and the link must
// not use it while they are destroyed.
CTCoupler::~CTCoupler()
{
    KR_TRACE(kTag);
    delete m_pContextMenu;
    delete m_pCustomDLL;
}

CCustomDLL& CTCoupler::Binding()
{
    // Without a binding every call gets the answer of a plug-in that has none
    // of the exports.
    static CCustomDLL unbound;
    return m_pCustomDLL ? *m_pCustomDLL : unbound;
}

int CTCoupler::GetProgramCapacity() { return Binding().GetProgramCapacity(); }

HINSTANCE CTCoupler::GetCustomResource() { return Binding().GetCustomResource(); }

int CTCoupler::QueMemWrite(CKRMXDoc* doc) { return Binding().QueMemWrite(doc); }

CString CTCoupler::GetOperandFloatRoundingString(CString text) { return Binding().GetOperandFloatRoundingString(text); }

// A table at a new address also makes the converter rebuild its code index at the next lookup.
void CTCoupler::InitInsTable() { m_pConverter->SetInstructionTable(Binding().GetInstructionTable(this)); }

void CTCoupler::InitPCChange(CKRMXDoc*)
{
    KR_TRACE(kTag);
    InitInsTable();
}

int CTCoupler::QueryEditAllLdrConv() { return Binding().QueryEditAllLdrConv(); }

int CTCoupler::QueryDownloadingAfterConversion(CKRMXDoc* doc) { return Binding().QueryDownloadingAfterConversion(doc); }

CString CTCoupler::LoadMessageString(UINT id)
{
    CDllResourceGuard guard;
    if (IsOwnText(id)) {
        CString text;
        kr::FindModuleString(kr::kEditorModule, id, text);
        return text;
    }
    return Binding().LoadMessageString(id);
}

CString CTCoupler::LoadStr(UINT id)
{
    CString text;
    kr::LoadModuleString(kr::GetResourceModule(), id, text);
    return text;
}

CString CTCoupler::GetPLCName()
{
    CDllResourceGuard guard;
    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    CString name;
    name.Format(LoadStr(kPlcNameFormat), app ? app->GetAppName().GetString() : "");
    return name;
}

CMenu* CTCoupler::GetPopupMenu(CView* view)
{
    CDllResourceGuard guard;
    KR_TRACE(kTag);
    // One menu object is reused for every call, so a submenu returned earlier is no longer valid
    // after this.
    m_pContextMenu->DestroyMenu();
    const char* saved = kr::GetResourceModule();
    // The plug-in's resources come first in the chain while it has any.
    if (GetCustomResource())
        kr::SetResourceModule(kPluginModule);
    int mode = view ? static_cast<CKRMXView*>(view)->m_ViewMode : 0;
    m_pContextMenu->LoadMenu(mode != 0 ? kMonitorMenu : kEditMenu);
    // Put back once the menu is loaded, so that later lookups do not start in the plug-in's
    // resources.
    kr::SetResourceModule(saved);
    return m_pContextMenu->GetSubMenu(0);
}

void CTCoupler::OnCommandViewFuncToolBar(CMenu*) { KR_TRACE(kTag); }

void CTCoupler::OnUpdateViewFuncToolBar(CCmdUI*) { }

int CTCoupler::GetCommOpenError(int result)
{
    if (result == -4)
        return 1218;
    if (result == -3)
        return 1219;
    return 1210;
}
