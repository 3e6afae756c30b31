#include "EditorOnlineDialogs.h"

#include <QApplication>

#include "BatchMonitorDialog.h"
#include "RemoteDialog.h"

void CEditorOnlineDialogs::RunRemote(CTCoupler* coupler, CKRMXView* view) { kr::RunRemoteDialog(coupler, view); }

tagBATCH_MONITOR_OM* CEditorOnlineDialogs::NewBatchMonitor(CTCoupler* coupler, CKRMXView* view)
{
    return kr::NewBatchMonitorWindow(coupler, view);
}

namespace {

// The online dialogs of the running program, installed as the library
// loads. Without a user interface (headless runs) they open nothing, so
// nothing can wait for an answer no one gives.
class CInstalledOnlineDialogs : public CEditorOnlineDialogs {
public:
    CInstalledOnlineDialogs()
    {
        // Dialogs installed before the library loaded stay in force.
        if (COnlineDialogs* previous = SetOnlineDialogs(this))
            SetOnlineDialogs(previous);
    }
    ~CInstalledOnlineDialogs() override
    {
        if (GetOnlineDialogs() == this)
            SetOnlineDialogs(nullptr);
    }
    CInstalledOnlineDialogs(const CInstalledOnlineDialogs&) = delete;
    CInstalledOnlineDialogs& operator=(const CInstalledOnlineDialogs&) = delete;

    void RunRemote(CTCoupler* coupler, CKRMXView* view) override
    {
        if (qApp)
            CEditorOnlineDialogs::RunRemote(coupler, view);
    }
    void RunSetReset(CTCoupler* coupler, CKRMXView* view, const CString& operand) override
    {
        if (qApp)
            CEditorOnlineDialogs::RunSetReset(coupler, view, operand);
    }
    void RunChangeValue(CTCoupler* coupler, CKRMXView* view, const CString& operand) override
    {
        if (qApp)
            CEditorOnlineDialogs::RunChangeValue(coupler, view, operand);
    }
    tagBATCH_MONITOR_OM* NewBatchMonitor(CTCoupler* coupler, CKRMXView* view) override
    {
        return qApp ? CEditorOnlineDialogs::NewBatchMonitor(coupler, view) : nullptr;
    }
};

CInstalledOnlineDialogs g_onlineDialogs;

} // namespace
