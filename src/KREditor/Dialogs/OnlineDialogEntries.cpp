// The editor's modal online dialogs as its commands reach them.
#include "AlarmInfoList.h"
#include "DownloadDialog.h"
#include "DownloadSelProgDlg.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Online/OnlineDialogs.h"
#include "qt/QtModal.h"

namespace kr {

int InvokeDownloadSelection()
{
    // Declared before the dialog, so it is destroyed after it and covers the dialog's whole life.
    CDllResourceGuard resources;
    CDownloadSelProgDlg dialog(nullptr, static_cast<CKRMXApp*>(AfxGetApp()));
    // Must be called by hand before the modal loop, since Qt does not call it. Its result is not
    // used.
    dialog.OnInitDialog();
    return RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}

int InvokeProgramDownload(CKRMXView* view, CKRMXDoc* doc) { return CDownloadDialog::InvokeDownloadDlg(view, doc); }

int InvokeFirmwareDownload() { return CDownloadFirewareDialog::InvokeDownloadDlg(); }

int InvokeAlarmList(CKRMXView* view)
{
    CDllResourceGuard resources;
    // Lives on the stack, so InvokeAlarmInfoList must be done with it on return.
    CAlarmInfoList dialog;
    return dialog.InvokeAlarmInfoList(view);
}

} // namespace kr
