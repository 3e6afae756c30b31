// The model's own menu commands, their enabling, and the settings of the
// project-tree nodes: the editor offers every command to these first.
#include "CmdUI.h"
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
#include "Logger.h"
#include "Menu.h"
#include "MessageBox.h"
#include "ModuleInfo.h"
#include "Resources.h"

namespace {

const char* const kTag = "PluginCommands";

constexpr UINT kFlashQuestion = 4017;
constexpr UINT kNoCommunication = 4007;
constexpr UINT kFlashWritten = 1300;

enum : int {
    kNodeFuncRegistration = 258,
    kNodeEthernet = 513,
    kNodeIOModule = 515,
    kNodeSerialFirst = 516,
    kNodeSerialLast = 520
};

const bool g_registered = [] {
    // clang-format off
    kr::RegisterStringTable("KRPlugin", {
        {2036, "编辑OM注释列表 \n编辑OM注释列表"},
        {2074, "打开选项设置对话框\n选项设置"},
        {2076, "将FUNC函数名注册到梯形图程序上 \nFUNC登录"},
        {2990, "设置通信参数 \n通信设置"},
        {2991, "打开参数设置对话框\n参数设置"},
        {2993, "软元件分配对话框\n分配设定"},
        {3007, "RAM上的程序写入闪存ROM\n闪存写入"},
        {kFlashQuestion, "要写入闪存吗？\n可能会花费数秒～数十秒进行闪存的写入。"},
        {kNoCommunication, "无法与设备通讯。"},
        {kFlashWritten, "闪存写入完成。"},
    });
    // clang-format on
    return true;
}();

int Message(UINT id, UINT type)
{
    kr::CResourceModuleGuard guard(kr::ModuleName());
    return AfxMessageBox(id, type);
}

void FlashWrite(CKRMXDoc* doc)
{
    if (Message(kFlashQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int result = FlashWriteProc(AsLdrRoot(doc->GetCoupler()));
    if (result == 0)
        Message(kFlashWritten, MB_ICONINFORMATION);
    else
        Message(kNoCommunication, MB_ICONERROR);
}

} // namespace

KRPLUGIN_API int InvokeMenuCommand(int id, CDocument* document, CView* v, CMenu*, ProjectNodeData* nodes)
{
    KR_TRACE(kTag);
    if (!document || !v)
        return 0;
    kr::CResourceModuleGuard guard(kr::ModuleName());
    auto* doc = static_cast<CKRMXDoc*>(document);
    auto* view = static_cast<CKRMXView*>(v);
    kr::IEditorUi& ui = kr::GetEditorUi();
    switch (id) {
    case 2036: ui.RunCommentList(view); return 1;
    case 2065:
        ui.RunBreakConditions(doc, view);
        // The conditions may name other devices: the view collects what it
        // monitors again.
        if (CLdrRoot* coupler = AsLdrRoot(doc->GetCoupler()))
            coupler->SetMonitorDevices(view);
        return 1;
    case 2990: ui.RunCommSettings(nodes); return 1;
    case 2991: ui.RunScanTime(view); return 1;
    case 2993: ui.RunDeviceRanges(view); return 1;
    case 3007: FlashWrite(doc); return 1;
    default: return 0;
    }
}

KRPLUGIN_API int InvokeMenuUpdate(CCmdUI* ui, CView* v)
{
    if (!ui || !v)
        return 0;
    kr::CResourceModuleGuard guard(kr::ModuleName());
    switch (ui->m_nID) {
    case 2074:
    case 2076:
    case 2990:
    case 2991: ui->Enable(static_cast<CKRMXView*>(v)->GetViewMode() == 0 ? TRUE : FALSE); return 1;
    // The flash write asks before anything is sent and refuses a link it
    // cannot use, so it is offered whenever a program window is active.
    case 3007: ui->Enable(TRUE); return 1;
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
            kr::plugin::SettingsBox(CIoModuleSettings::IDS_NO_MODEL_DATA, MB_OK | MB_ICONERROR);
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
