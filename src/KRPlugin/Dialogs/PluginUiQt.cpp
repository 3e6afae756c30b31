// The model's windows in the running program: the plug-in's part of the
// editor's windows, installed as the plug-in loads. Without a user
// interface (headless runs) nothing opens.
#include <QApplication>

#include "ComDialog.h"
#include "DebugDialog.h"
#include "EthernetOptWnd.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Ui/EditorUi.h"
#include "MessageBox.h"
#include "ModuleInfo.h"
#include "qt/QtModal.h"
#include "Resources.h"
#include "RtuOptWnd.h"

namespace {

// Our own id: the one this text was first given is the scan-time dialog's.
constexpr UINT kWindowPending = 59550;

// A window that is not built yet says so instead of pretending to have run.
void Pending()
{
    kr::CResourceModuleGuard guard(kr::ModuleName());
    AfxMessageBox(kWindowPending, MB_ICONINFORMATION);
}

class CQtPluginUi : public kr::CEditorUiPart {
public:
    void RunBreakConditions(CKRMXDoc* doc, CKRMXView*) override
    {
        if (!qApp || !doc)
            return;
        // The view's window is the active one when its command runs.
        CDebugDialog dialog(QApplication::activeWindow());
        dialog.InvokeDebugDialog(doc->GetCoupler(), doc);
    }

    void RunCommSettings(ProjectNodeData* nodes) override
    {
        if (!qApp)
            return;
        CComDialog dialog(nullptr, nodes);
        dialog.OnInitDialog();
        kr::RunModal(dialog);
    }

    void RunCommentList(CKRMXView*) override { Pending(); }
    void RunScanTime(CKRMXView*) override { Pending(); }
    void RunDeviceRanges(CKRMXView*) override { Pending(); }
    void RunEthernet(CTreeCtrl*, ProjectNodeData* nodes, PlcTypeData* plc) override
    {
        if (qApp)
            InvokeEthernetOptWnd(nodes, plc);
    }
    void RunIOModule(CDocument*, CTreeCtrl*, ProjectNodeData*, PlcTypeData*) override { Pending(); }
    void RunSerialPort(CTreeCtrl*, ProjectNodeData* nodes, int port) override
    {
        if (qApp)
            InvokeRtuOptWnd(nodes, port);
    }
};

CQtPluginUi g_pluginUi;

} // namespace
