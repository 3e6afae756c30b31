#include "EditorOnlineDialogs.h"

#include "BatchMonitorDialog.h"
#include "RemoteDialog.h"

void CEditorOnlineDialogs::RunRemote(CTCoupler* coupler, CKRMXView* view) { kr::RunRemoteDialog(coupler, view); }

tagBATCH_MONITOR_OM* CEditorOnlineDialogs::NewBatchMonitor(CTCoupler* coupler, CKRMXView* view)
{
    return kr::NewBatchMonitorWindow(coupler, view);
}
