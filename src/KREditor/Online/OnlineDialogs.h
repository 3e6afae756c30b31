#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"

class CTCoupler;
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
