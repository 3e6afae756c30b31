// The editor's side of the program download, the restart that may follow
// it, the firmware download and the download of changed steps while the
// controller runs.
#include <algorithm>

#include "Clock.h"
#include "File.h"
#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/Progress.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Ui/EditorUi.h"
#include "Logger.h"
#include "MessageBox.h"
#include "OnlineInternal.h"
#include "OnlineTransfers.h"
#include "Registry.h"
#include "Transfer.h"
#include "WaitCursor.h"

namespace {

constexpr const char* kTag = "EDR_Download";
// Editor message boxes carry the product's short name.
constexpr const char* kFirmwareCaption = "QVD";

// The plug-in's answers that the editor tells apart.
constexpr int kDeviceLost = -10;
constexpr int kNameRepeated = -20;
constexpr int kTooFewFiles = -21;
constexpr int kFailureShown = -22;
// The verify had no answer; any other refusal says the program differs.
constexpr int kVerifyNoAnswer = -1;

CString Formatted(UINT id, const char* insert)
{
    CString text;
    text.Format(kr::EditorString(id).GetString(), insert);
    return text;
}

void StopBox(const CString& text) { AfxMessageBox(text, MB_ICONSTOP); }

} // namespace

int CTCoupler::Download(CKRMXView* /*view*/, CKRMXDoc* doc, CProgressSink* progress)
{
    KR_TRACE(kTag);
    // The worker's own thread: the editor's texts must be current on it.
    CDllResourceGuard resources;
    CKRMXApp* app = GetKRMXApp();
    DownloadInfo* settings = app ? &app->m_DownloadInfo : nullptr;
    CCustomDLL& binding = Binding();
    int r = binding.DeviceOpen(this);
    if (r != 0) {
        StopBox(kr::FormatEditorMessage(static_cast<UINT>(GetCommOpenError(r)), app));
        return 7;
    }
    auto fail = [&](const CString& text) {
        binding.DeviceClose(this);
        if (!text.IsEmpty())
            StopBox(text);
        return 7;
    };
    if (!settings || binding.GetPlcVersion(this, settings, settings->PlcVersion) != 1)
        return fail(kr::FormatEditorMessage(kr::IDS_COMM_FAILED, app));
    const int model = static_cast<int>(settings->PlcVersion[4]);
    if (app->GetPlcModel() != model) {
        CString name = CKRMXApp::GetPlcModelName(model);
        if (name.IsEmpty())
            name.Format("%d", model);
        return fail(Formatted(kr::IDS_MODEL_DIFFERS, name.GetString()));
    }
    r = binding.krDownload(this, settings, progress);
    if (r != 0) {
        if (r == kDeviceLost)
            return fail(Formatted(kr::IDS_DEVICE_LOST, app->GetAppName().GetString()));
        if (r == kNameRepeated || r == kFailureShown)
            return fail(CString()); // the plug-in said what failed
        if (r == kTooFewFiles)
            return fail(kr::EditorString(kr::IDS_NOTHING_TO_DOWNLOAD));
        return fail(kr::FormatEditorMessage(kr::IDS_COMM_FAILED, app));
    }
    binding.DeviceClose(this);
    // Every program that went out is now the controller's: a later change
    // while it runs is checked against its checksum.
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    app->GetProgramDocuments(documents);
    const CStringArray* sent = settings->TaskNames;
    for (CKRMXDoc* program : documents) {
        bool chosen = program == doc;
        for (int i = 0; sent && !chosen && i < sent->GetSize(); ++i)
            chosen = sent->GetAt(i) == program->m_ProgramName;
        if (chosen)
            SetLadderCheckSum(program);
    }
    if (doc && std::find(documents.begin(), documents.end(), doc) == documents.end())
        SetLadderCheckSum(doc);
    if (progress)
        progress->SetProgress(100);
    return 0;
}

int CTCoupler::RemoteReset()
{
    KR_TRACE(kTag);
    CCustomDLL& binding = Binding();
    CKRMXApp* app = GetKRMXApp();
    if (!binding.IsValid(this)) {
        if (const int opened = binding.DeviceOpen(this)) {
            const int message = GetCommOpenError(opened);
            kr::online::ShowMessage(static_cast<UINT>(message), MB_ICONSTOP, true);
            return message;
        }
    }
    const int result = binding.Reset(this, app ? &app->m_DownloadInfo : nullptr);
    // The controller restarts: the link is not kept across it.
    binding.DeviceClose(this);
    return result;
}

int CTCoupler::LoadConfig(CString path, CByteArray* data)
{
    KR_TRACE(kTag);
    if (!data || !kr::IsFile(path))
        return -1;
    CFile file(path, CFile::modeRead);
    data->RemoveAll();
    BYTE block[4096];
    while (UINT n = file.Read(block, sizeof block))
        for (UINT i = 0; i < n; ++i)
            data->Add(block[i]);
    return 0;
}

int CTCoupler::DownloadDuringRun(CKRMXView* view, int first, int oldEnd, int newEnd, bool* written)
{
    KR_TRACE(kTag);
    if (written)
        *written = false;
    CKRMXApp* app = GetKRMXApp();
    CCustomDLL& binding = Binding();
    if (AfxMessageBox(kr::FormatEditorMessage(kr::IDS_DOWNLOAD_QUESTION, app), MB_YESNO | MB_ICONEXCLAMATION) !=
        IDYES) {
        binding.CommClose(this);
        return 0;
    }
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return -1;
    // The controller takes the change in word frames on its serial port
    // only: that port is opened whatever link the settings choose, and a
    // network or USB link that is open stays as it is.
    if (binding.CommOpen(this) != 0) {
        const CString port = CommSerialPortName();
        StopBox(port.IsEmpty() ? kr::EditorString(kr::IDS_RUN_NO_PORT)
                               : Formatted(kr::IDS_RUN_PORT_NOT_OPENED, port.GetString()));
        return -1;
    }
    // Only a controller that holds the program as last downloaded may take
    // the change: the steps would otherwise land in another program.
    if (int r = binding.Verify(this, doc->GetLadderCheckSum())) {
        binding.CommClose(this);
        if (r != kVerifyNoAnswer) {
            StopBox(kr::EditorString(kr::IDS_PROGRAM_DIFFERS));
            return -2;
        }
        StopBox(kr::FormatEditorMessage(kr::IDS_COMM_FAILED, app));
        return -1;
    }
    // The code from the first changed step to the new end. A first step that
    // lies inside a statement starts with that whole statement: the steps
    // before the change are the same in the old and the new program.
    CByteArray code;
    int step = 0;
    const int n = view->GetContactMemZoneSize();
    for (int i = 0; i < n && step < newEnd; ++i) {
        CContactMemZone* statement = view->GetContactMemZone(i);
        const int occupation = statement ? statement->GetOccupation() : 0;
        if (occupation <= 0)
            continue;
        if (step + occupation <= first) {
            step += occupation;
            continue;
        }
        if (step < first)
            first = step;
        code.Append(*statement->GetCode());
        step += occupation;
    }
    int r = binding.DownloadDuringRun(this, &code, first, oldEnd);
    binding.CommClose(this);
    if (r != 0) {
        StopBox(kr::FormatEditorMessage(kr::IDS_COMM_FAILED, app));
        return -1;
    }
    if (written)
        *written = true;
    return 0;
}

namespace kr {

int StartDownload(DownloadBlock* block)
{
    KR_TRACE(kTag);
    if (!block || !block->Coupler)
        return 7;
    return block->Coupler->Download(block->View, block->Doc, block->Progress);
}

int StartFirewareDownload(FirmwareBlock* block)
{
    KR_TRACE(kTag);
    if (!block || !block->Coupler)
        return 1;
    CDllResourceGuard resources;
    CTCoupler* coupler = block->Coupler;
    CCustomDLL* binding = coupler->GetCustomDLL();
    CKRMXApp* app = GetKRMXApp();
    if (!binding || !app)
        return 1;
    DownloadInfo* settings = &app->m_DownloadInfo;
    // A link that does not open shows up as a failure of the transfer.
    binding->DeviceOpen(coupler);
    const int failed = binding->krDownloadFirmware(coupler, settings, block->Progress) != 0 ? 1 : 0;
    binding->krNotifyWorkingContent(coupler, settings, 3);
    binding->DeviceClose(coupler);
    return failed;
}

int RunProgramDownload(CKRMXView* view, CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    if (!view || !doc)
        return -1;
    CDllResourceGuard resources;
    CTCoupler* coupler = doc->GetCoupler();
    // The whole program is what goes out: the view shows it again.
    if (coupler) {
        coupler->DrawSearchOrder(view, 0);
        view->Invalidate();
    }
    DownloadBlock block{coupler, doc, view, nullptr};
    CTransfer transfer([block](CProgressSink* progress) mutable {
        block.Progress = progress;
        return StartDownload(&block);
    });
    transfer.Start();
    GetEditorUi().ShowDownloadProgress(transfer);
    const int result = transfer.Finish();
    if (result == 0)
        RestartAfterDownload(coupler, GetKRMXApp());
    return result;
}

int RunFirmwareDownload()
{
    KR_TRACE(kTag);
    CDllResourceGuard resources;
    CKRMXApp* app = GetKRMXApp();
    FirmwareBlock block{app ? app->m_pCoupler : nullptr, nullptr};
    CTransfer transfer([block](CProgressSink* progress) mutable {
        block.Progress = progress;
        return StartFirewareDownload(&block);
    });
    transfer.Start();
    GetEditorUi().ShowFirmwareProgress(transfer);
    const int failed = transfer.Finish();
    if (failed == 0)
        MessageBox(nullptr, EditorString(IDS_FIRMWARE_DONE), kFirmwareCaption, MB_ICONWARNING);
    return failed;
}

void ShowTimedNote(const CString& text, DWORD totalMs)
{
    IClock& clock = GetClock();
    const std::uint64_t start = clock.TickCount();
    // One note: one brought back each time it is closed asks for OK after OK
    // while the controller restarts. Closed early, the controller still gets
    // the rest of its time before anything else is said or sent.
    if (MessageBoxTimeout(nullptr, text, kFirmwareCaption, MB_ICONINFORMATION, totalMs) == IDTIMEOUT)
        return;
    const std::uint64_t elapsed = clock.TickCount() - start;
    if (elapsed < totalMs)
        SleepShowingWait(static_cast<DWORD>(totalMs - elapsed));
}

void ShowResetNote(CKRMXApp* app) { ShowTimedNote(FormatEditorMessage(IDS_RESET_NOTE, app), kResetNoteMs); }

int RestartAfterDownload(CTCoupler* coupler, CKRMXApp* app)
{
    KR_TRACE(kTag);
    CDllResourceGuard resources;
    if (!coupler)
        return -1;
    if (MessageBox(nullptr, EditorString(IDS_RESTART_QUESTION), kFirmwareCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    if (const int reset = coupler->RemoteReset()) {
        // A link that did not open has said so already.
        const bool told = reset == coupler->GetCommOpenError(-1) || reset == coupler->GetCommOpenError(-3) ||
            reset == coupler->GetCommOpenError(-4);
        if (!told)
            MessageBox(nullptr, FormatEditorMessage(IDS_COMM_FAILED, app), kFirmwareCaption, MB_ICONSTOP);
        return -1;
    }
    ShowResetNote(app);
    MessageBox(nullptr, EditorString(IDS_RESET_DONE), kFirmwareCaption, MB_ICONINFORMATION);
    return 0;
}

} // namespace kr
