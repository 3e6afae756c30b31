// The dispatcher's commands that talk to the controller or change the whole
// project: download, monitoring, the online dialogs, the controller's reset,
// clock and firmware, and the program passwords.
#include <cstring>

#include "CommandTable.h"
#include "FileSystem.h"
#include "Interface/KeyCodes.h"
#include "Interface/KRMXApp.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Edit/UndoScope.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Online/OnlineEntry.h"
#include "KREditor/Online/OnlineInternal.h"
#include "KREditor/Online/OnlineTransfers.h"
#include "KREditor/Ui/EditorUi.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Process.h"
#include "Registry.h"
#include "Resources.h"
#include "UiThread.h"

namespace kr::edit {
namespace {

constexpr const char* kTag = "EDR_OnlineCommands";

enum : UINT {
    kDownloadWhileMonitoring = 1223,
    kNotAvailable = 1682,
    kDownloadBusy = 4084,
    kDownloadRefused = 4085,
    kModbusEthernetDevice = 4203,
    kModbusSerialDevice = 4204,
    kModbusEthernetRange = 4205,
    kModbusSerialRange = 4206,
    kUpdateQuestion = 4083,
    kUpdaterNotStarted = 4094,
    kSettingsKey = 130,
    kSettingsSubKey = 131,
};

// The updater is found by this name along PATH unless the settings name
// another program.
constexpr const char* kUpdaterValue = "UpdaterProgram";
constexpr const char* kUpdaterProgram = "QVD Updater.exe";

// What the controller is told before a program download.
constexpr BYTE kProgramDownloadStarts = 0;

// Converts and saves every program before a download: the controller gets
// what the files hold. False when the walk stopped; declined tells whether
// the user refused to save, in which case nothing further may go out.
bool ConvertAndSaveAll(CKRMXApp& app, CTCoupler& coupler, bool& declined)
{
    declined = false;
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    app.GetProgramDocuments(documents);
    for (CKRMXDoc* doc : documents) {
        if (!coupler.QuerySaveDocument(doc)) {
            declined = true;
            return true;
        }
        doc->SetModifiedFlag(TRUE);
        // Code made for the previous model is of no use to this one: every
        // statement but the closing END is converted anew.
        if (app.IsPlcModelChanged())
            for (int n = 0; n + 1 < doc->GetContactMemZoneSize(); ++n)
                if (CContactMemZone* statement = doc->GetContactMemZone(n))
                    statement->SetModified(1);
        CView* view = doc->GetFirstView();
        CTCoupler* editor = doc->GetCoupler() ? doc->GetCoupler() : &coupler;
        {
            CUndoScope undo(doc, editor);
            if (undo && undo->SetReplacingLadder(view))
                undo.Commit();
            if (editor->ConvertLadder(view) != 0)
                return false;
        }
        doc->DoFileSave();
    }
    // Only a complete walk has every program in the new model's code.
    app.SetPlcModelChanged(0);
    return true;
}

int Download(CommandContext& c)
{
    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    if (!app || !c.coupler)
        return 1;
    if (app->m_MultiMonitor.GetSizeMultiMonitorView() > 0) {
        kr::online::ShowMessage(kDownloadWhileMonitoring, MB_ICONSTOP);
        return 1;
    }
    bool declined = false;
    if (!ConvertAndSaveAll(*app, *c.coupler, declined))
        return 1;
    static constexpr UINT kModbusMessages[] = {kModbusEthernetDevice, kModbusSerialDevice, kModbusEthernetRange,
                                               kModbusSerialRange};
    const int check = OnCheckForModbusSet(c.coupler->GetCustomDLL());
    if (check < 0 && check >= ModbusSerialOutOfRange) {
        kr::online::ShowMessage(kModbusMessages[-check - 1], MB_ICONSTOP);
        return 1;
    }
    if (declined || !GetEditorUi().RunDownloadSelection())
        return 1;
    switch (c.coupler->NotifyWorkingContent(kProgramDownloadStarts)) {
    case 0:
        kr::RunProgramDownload(c.view, c.doc);
        if (c.doc)
            c.doc->m_Downloaded = 1;
        break;
    case kr::online::kRefusedBusy: kr::online::ShowMessage(kDownloadBusy, MB_ICONEXCLAMATION); break;
    case kr::online::kRefusedState: kr::online::ShowMessage(kDownloadRefused, MB_ICONEXCLAMATION); break;
    default: break;
    }
    if (app->m_pMainWnd)
        app->m_pMainWnd->UpdateWindow();
    return 1;
}

int StartMonitor(CommandContext& c)
{
    if (c.coupler && c.view)
        c.coupler->StartMonitor(c.view, c.id == 2051 ? 1 : 0);
    return 1;
}

int StopMonitor(CommandContext& c)
{
    if (c.coupler)
        c.coupler->MonitorOff(c.view, c.menu ? 1 : 0);
    return 1;
}

int StopAllMonitor(CommandContext& c)
{
    if (c.coupler)
        c.coupler->MonitorAllOff(c.view);
    return 1;
}

int Remote(CommandContext& c)
{
    if (c.coupler)
        c.coupler->RemoteOperation(c.view);
    return 1;
}

// The operand of the element under the cursor, in the view's document
// coordinates.
CString CursorOperand(CommandContext& c)
{
    const CPoint point(c.view->GetColumnWidth() * c.view->m_CursorColumn,
                       c.view->GetLineHeight(0) * c.view->m_CursorRow);
    return c.coupler->GetCurrentMonitorOperand(c.view, point);
}

int SetResetDevice(CommandContext& c)
{
    if (!c.coupler || !c.view)
        return 1;
    CString operand = CursorOperand(c);
    // The dialog sets and resets bits: anything else starts it empty.
    tagOPERAND_INFO info;
    CCustomDLL* binding = c.coupler->GetCustomDLL();
    if (!binding || binding->AnalyseOperand(operand, &info, CString()) != 0 || !info.TableItem ||
        info.TableItem->Kind != MemKindBit)
        operand.Empty();
    c.coupler->SetReset(c.view, operand);
    return 1;
}

int ChangeDeviceValue(CommandContext& c)
{
    if (c.coupler && c.view)
        c.coupler->ChangeValue(c.view, CursorOperand(c));
    return 1;
}

int ClearDevices(CommandContext& c)
{
    // The latched ranges go too only when the user asked for it by name.
    if (c.coupler)
        c.coupler->OmAllClear(c.id == 2071 ? 0 : 1);
    return 1;
}

int ClearData(CommandContext& c)
{
    if (c.coupler)
        c.coupler->DataAllClear();
    return 1;
}

int AddEntry(CommandContext& c)
{
    if (c.coupler)
        c.coupler->AddMonEntry(c.view);
    return 1;
}

int RemoveEntries(CommandContext& c)
{
    if (c.coupler)
        c.coupler->RemoveAllMonEntry(c.view);
    return 1;
}

int BatchMonitor(CommandContext& c)
{
    if (c.coupler)
        c.coupler->CreateBatchMonitorDialog(c.view);
    return 1;
}

int Trigger(CommandContext& c)
{
    if (c.coupler && c.view) {
        if (c.id == 2073)
            c.coupler->RisingTrigger(c.view);
        else
            c.coupler->FallingTrigger(c.view);
    }
    return 1;
}

// The conversion itself is the view's conversion key's: it reads the
// request set here, converts every program and reports the change.
void PressConversionKey()
{
    kr::GetUiDispatcher().Post([] {
        CKRMXApp* app = GetKRMXApp();
        if (CView* view = app ? app->GetActiveView() : nullptr)
            view->SendMessage(WM_KEYDOWN, VK_F4);
    });
}

int ProjectConversion(CommandContext& c)
{
    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    if (!app)
        return 1;
    const int current = app->GetPlcModel();
    int chosen = current;
    if (GetEditorUi().RunProjConvert(current, chosen) != IDOK) {
        // Shows and looks up the unchanged model again.
        app->ChangePlcModel(current);
        return 1;
    }
    app->ChangePlcModel(chosen);
    if (CTCoupler* coupler = c.coupler ? c.coupler : app->m_pCoupler) {
        coupler->m_ModelConvertRequest = 1;
        coupler->m_OldModel = current;
        coupler->m_NewModel = chosen;
    }
    PressConversionKey();
    return 1;
}

// The program ends only once the updater runs, and only after the user
// kept or gave up every change: an updater that cannot start leaves the
// engineer where they were.
int UpdateProgram(CommandContext&)
{
    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    if (!app || kr::online::ShowMessage(kUpdateQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    if (!app->SaveAllModified())
        return 1;
    const CString key = kr::EditorString(kSettingsKey) + kr::EditorString(kSettingsSubKey);
    CString program = ReadRegString(HKEY_CURRENT_USER, key, kUpdaterValue).Trim();
    if (program.IsEmpty())
        program = kUpdaterProgram;
    if (const int failure = kr::StartDetachedProgram(program)) {
        KR_LOG_INFO(kTag, "updater " << program.Std() << " not started: " << std::strerror(failure));
        CString text;
        text.Format(kr::EditorString(kUpdaterNotStarted).GetString(), program.GetString(),
                    kr::FromOsPath(std::strerror(failure)).GetString());
        kr::MessageBoxRequest request;
        request.stringId = kUpdaterNotStarted;
        request.text = text;
        request.caption = "QVD";
        request.type = MB_ICONSTOP;
        kr::GetMessageBoxService()->Show(request);
        return 1;
    }
    app->ExitProgram(1);
    return 1;
}

int Alarms(CommandContext& c)
{
    GetEditorUi().RunAlarmList(c.view);
    return 1;
}

int NotAvailable(CommandContext&)
{
    kr::online::ShowMessage(kNotAvailable, MB_ICONSTOP);
    return 0;
}

int FirmwareUpdate(CommandContext&)
{
    KrFirmwareUpdate();
    return 1;
}

int TimeUpdate(CommandContext& c)
{
    KrTimeUpdate(c.coupler);
    return 1;
}

int RemoteReset(CommandContext&)
{
    KrRemoteReset();
    return 1;
}

} // namespace

const std::vector<CommandRow>& OnlineCommandRows()
{
    // clang-format off
    static const std::vector<CommandRow> rows = {
        {2053, 2053, Download},
        {2051, 2051, StartMonitor},
        {2093, 2093, StartMonitor},
        {2901, 2901, StopMonitor},
        {3072, 3072, StopMonitor},
        {2909, 2909, StopAllMonitor},
        {2068, 2068, Remote},
        {2172, 2172, RemoteReset},
        {2069, 2069, SetResetDevice},
        {2070, 2070, ChangeDeviceValue},
        {2071, 2072, ClearDevices},
        {2171, 2171, ClearDevices},
        {2170, 2170, ClearData},
        {2054, 2054, AddEntry},
        {2056, 2056, RemoveEntries},
        {2094, 2094, BatchMonitor},
        {2998, 2998, Alarms},
        {2062, 2064, NotAvailable},
        {2066, 2067, NotAvailable},
        {2994, 2994, FirmwareUpdate},
        {2997, 2997, TimeUpdate},
        {2073, 2073, Trigger},
        {2075, 2075, Trigger},
        {2090, 2090, ProjectConversion},
        {2996, 2996, UpdateProgram},
    };
    // clang-format on
    return rows;
}

} // namespace kr::edit
