// The controller's run state, stopping it before a transfer, the remote
// reset, the device table refresh and the entry points of the online
// dialogs of a view.
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Ui/EditorUi.h"
#include "Logger.h"
#include "OnlineInternal.h"

namespace {

// Checked before a window is made: a view already holding four records gets the message instead of
// a fifth.
constexpr int kBatchMonitorsPerView = 4;

// Opens the link when it is not open; 0, or the open's result after its
// message was shown.
int OpenLink(CTCoupler* coupler, CCustomDLL& binding, bool& opened)
{
    using namespace kr::online;

    // Stays false when the link was already open, so a caller can close just the link it opened
    // itself.
    opened = false;
    if (binding.IsValid(coupler))
        return 0;
    const int result = binding.DeviceOpen(coupler);
    if (result != 0) {
        ShowMessage(static_cast<UINT>(coupler->GetCommOpenError(result)), MB_ICONSTOP, true);
        return result;
    }
    opened = true;
    return 0;
}

void ShowProductMessage(CKRMXApp* app, UINT id, UINT type) { AfxMessageBox(kr::FormatEditorMessage(id, app), type); }

} // namespace

// Answers 0 only when the controller was already stopped or has just been stopped, and -1 in every
// other case. Once the link is open, every path closes it before returning, even if it was open on
// entry, so the caller must not count on the link afterwards.
int CCustomDLL::SetPlcToStop(CKRMXApp* app, CCustomDLL* binding, CLdrRoot* coupler)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (!binding)
        return -1;
    if (!binding->IsValid(coupler)) {
        int result = binding->DeviceOpen(coupler);
        if (result != 0) {
            // Only the coupler can turn the open's result into a message id, so a null coupler
            // gets the fixed text 1210.
            UINT id = coupler ? static_cast<UINT>(static_cast<CTCoupler*>(coupler)->GetCommOpenError(result)) : 1210;
            ShowProductMessage(app, id, MB_ICONSTOP);
            return -1;
        }
    }
    // State 1 asks the user and then stops the controller, and 0 needs no change. Any other value,
    // including the -1 of a failed query or a null coupler, ends in message 4076.
    int state = coupler ? coupler->GetPlcStatus() : -1;
    if (state == 1) {
        // The second button is the default, so a bare Enter answers No and leaves the controller
        // running.
        int answer = AfxMessageBox(kr::FormatEditorMessage(4208, app), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        if (answer != IDYES) {
            binding->DeviceClose(coupler);
            return -1;
        }
        // ChangePlcStatus closes only a link that it opened itself, so the link held here has to
        // be closed on both outcomes.
        if (static_cast<CTCoupler*>(coupler)->ChangePlcStatus(0) == 0) {
            binding->DeviceClose(coupler);
            return 0;
        }
        ShowProductMessage(app, 1210, MB_ICONSTOP);
        binding->DeviceClose(coupler);
        return -1;
    }
    if (state == 0) {
        binding->DeviceClose(coupler);
        return 0;
    }
    ShowProductMessage(app, 4076, MB_ICONSTOP);
    binding->DeviceClose(coupler);
    return -1;
}

int CTCoupler::GetPlcStatus()
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CCustomDLL& binding = Binding();
    bool opened = false;
    if (OpenLink(this, binding, opened) != 0)
        return -1;
    short mode = 0;
    // A failed query becomes -1, which SetPlcToStop treats as neither running nor stopped.
    if (binding.GetStatus(this, Settings(), &mode) != 0)
        return -1;
    return mode;
}

int CTCoupler::ChangePlcStatus(int state)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CCustomDLL& binding = Binding();
    bool opened = false;
    if (const int failed = OpenLink(this, binding, opened))
        return failed;
    // The state is narrowed to short for the plug-in; SetPlcToStop passes 0 to stop.
    const int result = binding.SetStatus(this, Settings(), static_cast<short>(state));
    if (result == 0) {
        CKRMXApp* app = GetKRMXApp();
        if (app && app->m_pMainWnd)
            app->m_pMainWnd->Invalidate();
    }
    // A link the caller had open stays open, which lets SetPlcToStop go on using it after this
    // call.
    if (opened)
        binding.DeviceClose(this);
    return result;
}

void CTCoupler::UpdataMemTable()
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (m_pCustomDLL)
        m_pCustomDLL->UpdataMemTable(Settings());
}

void CTCoupler::RemoteOperation(CKRMXView* view)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (view)
        kr::GetEditorUi().RunRemote(this, view);
}

void CTCoupler::SetReset(CKRMXView* view, CString operand)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (view)
        kr::GetEditorUi().RunSetReset(this, view, operand);
}

void CTCoupler::ChangeValue(CKRMXView* view, CString operand)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (view)
        kr::GetEditorUi().RunChangeValue(this, view, operand);
}

void CTCoupler::DirectDeviceTest(CKRMXView* view, CString operand)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (!view)
        return;
    // The link is only tested, not opened: the user must have it open before testing a device.
    if (!Binding().IsValid(this)) {
        ShowMessage(kLinkNotOpen, MB_ICONSTOP, true);
        return;
    }
    tagOPERAND_INFO info;
    // An operand that cannot be analysed, or that has no table row, ends the call without a
    // message.
    if (Binding().AnalyseOperand(operand, &info, CString()) != 0 || !info.TableItem)
        return;
    const int kind = info.TableItem->Kind;
    // A single bit goes to the set/reset dialog: a bit device of width 1, or one bit picked out of
    // a word (BitNo 0 or above). Everything else, such as a bit device with Bits 16 or a whole
    // word, goes to the value dialog.
    if ((kind == MemKindBit && info.Bits == 1) || (kind == MemKindWord && info.BitNo >= 0))
        SetReset(view, operand);
    else
        ChangeValue(view, operand);
}

void CTCoupler::CreateBatchMonitorDialog(CKRMXView* view)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (!view)
        return;
    if (view->m_BatchMonitors.GetSize() >= kBatchMonitorsPerView) {
        ShowMessage(kTooManyBatchMonitors, MB_ICONSTOP);
        return;
    }
    // A window may have put its record into the list itself already.
    tagBATCH_MONITOR_OM* record = kr::GetEditorUi().NewBatchMonitor(this, view);
    // Clearing the record both ends the loop and skips the Add below, so a record is not listed
    // twice.
    for (int i = 0; record && i < view->m_BatchMonitors.GetSize(); ++i)
        if (view->m_BatchMonitors[i] == record)
            record = nullptr;
    if (record)
        view->m_BatchMonitors.Add(record);
}
