// Clearing the controller's devices and its data memory: refused while the
// controller runs, asked first, and sent as a request the editor builds
// itself.
#include "Gbk.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "Logger.h"
#include "OnlineInternal.h"
#include "OnlineTextIds.h"
#include "OnlineTransfers.h"
#include "Resources.h"

namespace {

constexpr int kDocRequest = 1;
constexpr DWORD kClearDevices = 10;
constexpr DWORD kClearData = 18;
constexpr DWORD kAccepted = 2;
constexpr DWORD kDataClearWaitMs = 5000;

int Ask(UINT id, const CString& text)
{
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text = text;
    request.caption = "QVD";
    request.type = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    return kr::GetMessageBoxService()->Show(request);
}

// Sends the request and reads the one frame that answers it: 0 with the
// reply's command, else the message id of the failure.
UINT Exchange(CTCoupler* coupler, CCustomDLL& binding, DWORD command, int mode, DWORD& answer, bool waitForData = false)
{
    using namespace kr::online;
    using namespace kr::online::ids;

    DownloadInfo* settings = Settings();
    if (!settings)
        return kCommFailed;
    docRegistrySet(static_cast<doc_registry*>(settings->DocRegistry));
    kr::DocPtr request(docCreate(kDocRequest));
    if (!request || !kr::DocSetU32(request.get(), "COMM_COMMAND", command) ||
        (mode >= 0 && !kr::DocSetU32(request.get(), "R_REQ_MODE", static_cast<DWORD>(mode))))
        return kCommFailed;
    CByteArray bytes;
    if (!kr::DocEncode(request.get(), bytes) || binding.krSendPacket(coupler, &bytes) != 0)
        return kCommFailed;
    if (waitForData)
        kr::ShowTimedNote(kr::FormatEditorMessage(kClearWait, GetKRMXApp()), kDataClearWaitMs);
    CByteArray reply;
    const int received = binding.krRecvPacket(coupler, &reply);
    binding.ClearRecvBuff(coupler);
    if (received != 0)
        return kCommFailed;
    // A reply that is no document answers nothing: the exchange failed.
    kr::DocPtr decoded = kr::DocDecode(reply);
    if (!decoded)
        return kCommFailed;
    answer = 0;
    kr::DocGetU32(decoded.get(), "COMM_COMMAND", answer);
    return 0;
}

} // namespace

void CTCoupler::OmAllClear(int mode)
{
    using namespace kr::online;
    using namespace kr::online::ids;

    KR_TRACE(kOnlineTag);
    CCustomDLL& binding = Binding();
    const bool wasOpen = binding.IsValid(this) != 0;
    const auto closeUnlessOpen = [&] {
        if (!wasOpen)
            binding.DeviceClose(this);
    };
    const int state = GetPlcStatus();
    if (state == -1) {
        // Without the controller's state nothing may be cleared. A link that
        // did not open was reported already.
        if (binding.IsValid(this))
            ShowMessage(kCommFailed, MB_ICONSTOP, true);
        closeUnlessOpen();
        return;
    }
    if (state == 1) {
        closeUnlessOpen();
        ShowMessage(kControllerRuns, MB_ICONSTOP);
        return;
    }
    CString question = kr::EditorString(kClearQuestion);
    if (mode == 1)
        question += CString(kr::Utf8ToGbk("(含锁存数据)"));
    if (Ask(kClearQuestion, question) != IDYES) {
        closeUnlessOpen();
        return;
    }
    DWORD answer = 0;
    const UINT failed = Exchange(this, binding, kClearDevices, mode, answer);
    closeUnlessOpen();
    if (failed)
        ShowMessage(failed, MB_ICONSTOP, true);
    else if (answer == kAccepted)
        ShowMessage(kDevicesCleared, MB_ICONINFORMATION);
    else
        ShowMessage(kClearRefused, MB_ICONSTOP);
}

void CTCoupler::DataAllClear()
{
    using namespace kr::online;
    using namespace kr::online::ids;

    KR_TRACE(kOnlineTag);
    CCustomDLL& binding = Binding();
    const int state = GetPlcStatus();
    if (state == -1 || state == 1) {
        if (state == 1)
            ShowMessage(kControllerRuns, MB_ICONSTOP);
        else if (binding.IsValid(this))
            ShowMessage(kCommFailed, MB_ICONSTOP, true);
        binding.DeviceClose(this);
        return;
    }
    if (Ask(kDataClearQuestion, kr::EditorString(kDataClearQuestion)) != IDYES) {
        binding.DeviceClose(this);
        return;
    }
    CKRMXApp* app = GetKRMXApp();
    if (app && app->m_MultiMonitor.GetSizeMultiMonitorView() > 0) {
        // The data memory is cleared with nothing watching it; the stop
        // closes the link.
        MonitorAllOff(nullptr);
        if (const int opened = binding.DeviceOpen(this)) {
            ShowMessage(static_cast<UINT>(GetCommOpenError(opened)), MB_ICONSTOP, true);
            return;
        }
    }
    DWORD answer = 0;
    const UINT failed = Exchange(this, binding, kClearData, -1, answer, true);
    binding.DeviceClose(this);
    if (failed)
        ShowMessage(failed, MB_ICONSTOP, true);
    else
        ShowMessage(answer == kAccepted ? kDataCleared : kClearRefused,
                    answer == kAccepted ? MB_ICONINFORMATION : MB_ICONSTOP);
}
