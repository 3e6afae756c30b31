// The model's windows in the running program: the plug-in's part of the
// editor's windows, installed as the plug-in loads. Without a user
// interface (headless runs) nothing opens.
#include <QApplication>

#include "ComDialog.h"
#include "CommentAllEditDlg.h"
#include "DebugDialog.h"
#include "EthernetOptWnd.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "IoModuleWnd.h"
#include "KREditor/Model/EditorObject.h"
#include "KREditor/Ui/EditorUi.h"
#include "KRPlugin/KRPluginApi.h"
#include "MessageBox.h"
#include "ModuleInfo.h"
#include "ParameterDialog.h"
#include "qt/QtModal.h"
#include "Resources.h"
#include "RtuOptWnd.h"
#include "SetParamOmRangeDlg.h"
#include "UploadDialogFunc.h"

namespace {

class CQtPluginUi : public kr::CEditorUiPart {
public:
    void RunBreakConditions(CKRMXDoc* doc, CKRMXView*) override
    {
        if (!qApp || !doc)
            return;
        // The view's window is the active one when its command runs.
        CDebugDialog dialog(QApplication::activeWindow());
        dialog.InvokeDebugDialog(AsLdrRoot(doc->GetCoupler()), doc);
    }

    void RunCommSettings(ProjectNodeData* nodes) override
    {
        if (!qApp)
            return;
        CComDialog dialog(nullptr, nodes);
        dialog.OnInitDialog();
        kr::RunModal(dialog);
    }

    void RunCommentList(CKRMXView* view) override
    {
        if (!qApp || !view)
            return;
        CCommentAllEditDlg dialog(nullptr);
        dialog.InvokeDlg(view);
    }
    void RunScanTime(CKRMXView* view) override
    {
        if (!qApp)
            return;
        CParameterDialog dialog(QApplication::activeWindow());
        dialog.InvokeParameterSetting(view);
    }

    void RunDeviceRanges(CKRMXView* view) override
    {
        if (qApp)
            CSetParamOmRangeDlg::InvokeParamOmRangeSetting(view, QApplication::activeWindow());
    }
    void RunEthernet(CTreeCtrl*, ProjectNodeData* nodes, PlcTypeData* plc) override
    {
        if (qApp)
            InvokeEthernetOptWnd(nodes, plc);
    }
    void RunIOModule(CDocument* doc, CTreeCtrl*, ProjectNodeData* nodes, PlcTypeData* plc) override
    {
        if (!qApp || !nodes || !nodes->IOModule || !plc)
            return;
        // A direction terminal may name any output the model has: its Y devices.
        const tagMEMORY_TABLE* outputs = GetMemTableItem("Y");
        const int points = outputs ? outputs->Count : CIoOutputForm::kMaxDirectionOutputs;
        // The active document may be another kind than a program (a variable
        // table): the flag then goes through the application.
        CIOModuleWnd window(dynamic_cast<CKRMXDoc*>(doc), QApplication::activeWindow(), nodes->IOModule, plc, points);
        window.OnInitDialog();
        kr::RunModal(window);
    }
    void RunSerialPort(CTreeCtrl*, ProjectNodeData* nodes, int port) override
    {
        if (qApp)
            InvokeRtuOptWnd(nodes, port);
    }

    // ---- FUNC registration ----

    int RunFuncRegistration(CByteArray* block) override
    {
        if (!qApp)
            return IDCANCEL;
        CUploadDialogFunc dialog(QApplication::activeWindow());
        return dialog.Upload(block);
    }
};

CQtPluginUi g_pluginUi;

} // namespace
