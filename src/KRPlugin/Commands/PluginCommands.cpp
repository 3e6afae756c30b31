// The model's own menu commands, their enabling, and the settings of the
// project-tree nodes: the editor offers every command to these first.
#include "CmdUI.h"
#include "CommandTextIds.h"
#include "Common.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Model/EditorObject.h"
#include "KREditor/Ui/EditorUi.h"
#include "KRPlugin/Custom/Custom.h"
#include "KRPlugin/KRPluginApi.h"
#include "KRPlugin/KRPluginExport.h"
#include "KRPlugin/Link/WordFrames.h"
#include "KRPlugin/Settings/FuncBlockForm.h"
#include "KRPlugin/Settings/IoModuleSettings.h"
#include "KRPlugin/Settings/SettingsSupport.h"
#include "KRPlugin/Settings/SettingsTexts.h"
#include "Logger.h"
#include "Menu.h"
#include "MessageBox.h"
#include "ModuleInfo.h"
#include "Registry.h"
#include "Resources.h"

namespace {

const char* const kTag = "PluginCommands";

enum : int {
    kNodeFuncRegistration = 258,
    kNodeEthernet = 513,
    kNodeIOModule = 515,
    kNodeSerialFirst = 516,
    kNodeSerialLast = 520
};

void RunFlashWrite(CKRMXDoc* doc)
{
    using namespace kr::commands;

    if (kr::settings::Message(IDS_FLASH_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    bool portFailed = false;
    const int result = FlashWriteOverSerial(AsLdrRoot(doc->GetCoupler()), portFailed);
    if (result == 0) {
        kr::settings::Message(IDS_FLASH_WRITTEN, MB_ICONINFORMATION);
    } else if (portFailed) {
        // Whatever link the settings choose, this goes over their serial
        // port: the user is told which one would not open, or that none is
        // chosen.
        const CString port = CommSerialPortName();
        if (port.IsEmpty()) {
            kr::settings::Message(IDS_FLASH_NO_PORT, MB_ICONERROR);
        } else {
            kr::CResourceModuleGuard guard(kr::ModuleName());
            CString text;
            text.Format(LoadResString(IDS_FLASH_PORT_NOT_OPENED).GetString(), port.GetString());
            AfxMessageBox(text, MB_ICONERROR);
        }
    } else {
        kr::settings::Message(IDS_NO_COMMUNICATION, MB_ICONERROR);
    }
}

} // namespace

KRPLUGIN_API int InvokeMenuCommand(int id, CDocument* document, CView* v, CMenu*, ProjectNodeData* nodes)
{
    using namespace kr::commands;

    KR_TRACE(kTag);
    if (!document || !v)
        return 0;
    kr::CResourceModuleGuard guard(kr::ModuleName());
    auto* doc = static_cast<CKRMXDoc*>(document);
    auto* view = static_cast<CKRMXView*>(v);
    kr::IEditorUi& ui = kr::GetEditorUi();
    switch (id) {
    case ID_COMMENT_LIST: ui.RunCommentList(view); return 1;
    case 2065:
        ui.RunBreakConditions(doc, view);
        // The conditions may name other devices: the view collects what it
        // monitors again.
        if (CLdrRoot* coupler = AsLdrRoot(doc->GetCoupler()))
            coupler->SetMonitorDevices(view);
        return 1;
    case ID_COMM_SETTINGS: ui.RunCommSettings(nodes); return 1;
    case ID_SCAN_TIME: ui.RunScanTime(view); return 1;
    case ID_DEVICE_RANGES: ui.RunDeviceRanges(view); return 1;
    case ID_FLASH_WRITE: RunFlashWrite(doc); return 1;
    default: return 0;
    }
}

KRPLUGIN_API int InvokeMenuUpdate(CCmdUI* ui, CView* v)
{
    using namespace kr::commands;

    if (!ui || !v)
        return 0;
    kr::CResourceModuleGuard guard(kr::ModuleName());
    switch (ui->m_nID) {
    case ID_OPTIONS:
    case ID_FUNC_REGISTER:
    case ID_COMM_SETTINGS:
    case ID_SCAN_TIME: ui->Enable(static_cast<CKRMXView*>(v)->GetViewMode() == 0 ? TRUE : FALSE); return 1;
    // The flash write asks before anything is sent and takes the serial
    // port of the settings whichever link they choose, so it is offered
    // whenever a program window is active.
    case ID_FLASH_WRITE: ui->Enable(TRUE); return 1;
    default: return 0;
    }
}

KRPLUGIN_API int InvokeProjectTreeNodeCommand(CDocument* doc, CView*, CTreeCtrl* tree, ProjectNodeData* nodes,
                                              int nodeType, PlcTypeData* plc)
{
    KR_TRACE(kTag);
    kr::IEditorUi& ui = kr::GetEditorUi();
    if (nodeType == kNodeEthernet) {
        if (!nodes || !nodes->Ethernet || !nodes->LinkObjects || !nodes->EthernetModbusMap)
            return 0;
        ui.RunEthernet(tree, nodes, plc);
    } else if (nodeType == kNodeIOModule) {
        if (!nodes || !nodes->IOModule)
            return 0;
        // Without the model's catalogue entry every count would read as zero
        // and OK would store nothing the user saw.
        if (!plc) {
            kr::plugin::SettingsBox(kr::settings::IDS_NO_MODEL_DATA, MB_OK | MB_ICONERROR);
            return 0;
        }
        ui.RunIOModule(doc, tree, nodes, plc);
    } else if (nodeType >= kNodeSerialFirst && nodeType <= kNodeSerialLast) {
        if (!nodes || !nodes->RtuBasic || !nodes->RtuInnate)
            return 0;
        ui.RunSerialPort(tree, nodes, nodeType - 515);
    } else if (nodeType == kNodeFuncRegistration) {
        // The registration edits the project's own function table, the one
        // conversion and download read: there is no second table to drift.
        auto* app = GetKRMXApp();
        if (!app)
            return 0;
        RegisterFunctionTable(app->m_FuncSettings, dynamic_cast<CKRMXDoc*>(doc));
    }
    return 1;
}

KRPLUGIN_API int KrOnlineSetting(ProjectNodeData* nodes)
{
    KR_TRACE(kTag);
    kr::GetEditorUi().RunCommSettings(nodes);
    return 1;
}

KRPLUGIN_API int ComDlg()
{
    KR_TRACE(kTag);
    // Without the project's records there is no flag to honour or clear.
    kr::GetEditorUi().RunCommSettings(nullptr);
    return 1;
}
