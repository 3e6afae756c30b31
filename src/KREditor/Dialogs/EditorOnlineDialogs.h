#pragma once
#include "KREditor/Dialogs/ValueDialogs.h"

// All the online dialogs of a view: the value dialogs, the remote run
// control and new batch monitor windows. The host installs one with
// SetOnlineDialogs.
class KREDITOR_API CEditorOnlineDialogs : public CValueDialogs {
public:
    void RunRemote(CTCoupler* coupler, CKRMXView* view) override;
    tagBATCH_MONITOR_OM* NewBatchMonitor(CTCoupler* coupler, CKRMXView* view) override;
};
