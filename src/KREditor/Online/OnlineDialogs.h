#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"

class CTCoupler;
class CKRMXDoc;
class CKRMXView;
struct tagBATCH_MONITOR_OM;

// An online dialog while it runs: the end of monitoring closes it.
class COnlineDialog {
public:
    virtual ~COnlineDialog() = default;
    virtual void CloseDialog() = 0;
};

// What opens the online dialogs of a view (remote run control, set/reset,
// change value, a new batch monitor window). The dialogs run modally; while
// one runs it is the editor object's open dialog (CTCoupler::SetOpenDialog).
class COnlineDialogs {
public:
    virtual ~COnlineDialogs() = default;
    virtual void RunRemote(CTCoupler* coupler, CKRMXView* view) = 0;
    virtual void RunSetReset(CTCoupler* coupler, CKRMXView* view, const CString& operand) = 0;
    virtual void RunChangeValue(CTCoupler* coupler, CKRMXView* view, const CString& operand) = 0;
    // The record of a new batch monitor window of the view, which the view
    // then owns; null when the user made none.
    virtual tagBATCH_MONITOR_OM* NewBatchMonitor(CTCoupler* coupler, CKRMXView* view) = 0;
};

// The dialogs in force (null: none, and the commands that open them do
// nothing); the one replaced is returned.
KREDITOR_API COnlineDialogs* GetOnlineDialogs();
KREDITOR_API COnlineDialogs* SetOnlineDialogs(COnlineDialogs* dialogs);

// Makes the view's monitor status pane, once: a later start shows the same
// pane again. The view keeps it (and deletes it with itself); the host docks
// it in the view's frame window.
KREDITOR_API void CreateMonitorStatusDlg(CKRMXView* view, CTCoupler* coupler);

// The editor's modal dialogs as the commands reach them, each run on the
// user-interface thread; they answer when the dialog has closed.
namespace kr {
// The program selection of a download; 1 when the user confirmed it (the
// package of the chosen programs is written), 0 otherwise.
KREDITOR_API int InvokeDownloadSelection();
// The progress of the program download into the controller, and the restart
// question after it; -1 without view or document.
KREDITOR_API int InvokeProgramDownload(CKRMXView* view, CKRMXDoc* doc);
// The progress of the firmware download, and its outcome.
KREDITOR_API int InvokeFirmwareDownload();
// The controller's alarm list of the view.
KREDITOR_API int InvokeAlarmList(CKRMXView* view);
} // namespace kr

// The password command of a program (the set or the change dialog); 1 when it
// ended with OK.
KREDITOR_API int InvokeProgramPassword(CKRMXDoc* doc);
