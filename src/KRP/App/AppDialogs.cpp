// The dialogs the panes and the application's commands run, each modally
// over the main window.
#include <QApplication>

#include "Common.h"
#include "KREditor/Model/EditorObject.h"
#include "KREditor/Model/LdrRoot.h"
#include "KREditor/Ui/EditorUi.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/ConfigModels/CanAxisEdit.h"
#include "KRP/ConfigModels/CanNetList.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/DeviceInitValEdit.h"
#include "KRP/ConfigModels/DeviceMemoryEdit.h"
#include "KRP/ConfigModels/FuncSettings.h"
#include "KRP/ConfigModels/InterruptSettings.h"
#include "KRP/ConfigModels/OptionSettings.h"
#include "KRP/ConfigModels/TaskEdit.h"
#include "KRP/Dialogs/AboutDlg.h"
#include "KRP/Dialogs/CanNetWnd.h"
#include "KRP/Dialogs/CreateProgDialog.h"
#include "KRP/Dialogs/DeviceInitValDialog.h"
#include "KRP/Dialogs/DeviceMemoryDialog.h"
#include "KRP/Dialogs/FuncSettingsDialog.h"
#include "KRP/Dialogs/InterruptDialog.h"
#include "KRP/Dialogs/NewWindow.h"
#include "KRP/Dialogs/OptionDialog.h"
#include "KRP/Dialogs/ProgPwdIpt.h"
#include "KRP/Dialogs/TaskNewDialog.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "MainApp.h"
#include "qt/QtModal.h"

namespace {

constexpr const char* kTag = "KRP_AppDialogs";

// Any code other than Accepted counts as a cancel, so callers need to test for IDOK only.
int Result(int code) { return code == QDialog::Accepted ? IDOK : IDCANCEL; }

// The main program's part of the editor's windows: those the editor asks
// for but the application owns.
class CMainProgramUi : public kr::CEditorUiPart {
public:
    int RunOptions(CKRMXView* view) override
    {
        // The cast gives null when the running application is not a CKRMXMainApp, and qApp is null
        // while no QApplication exists, without which no widget can be made. Both cases answer as
        // if the user had cancelled.
        auto* app = dynamic_cast<CKRMXMainApp*>(GetKRMXApp());
        return app && qApp ? app->RunOptions(view) : IDCANCEL;
    }
};

// Constructed during static initialization, before main; RunOptions therefore looks the
// application up at each call instead of keeping a pointer.
CMainProgramUi g_mainProgramUi;

} // namespace

int CKRMXMainApp::RunProgramPassword(const CString& digest)
{
    KR_TRACE(kTag);
    // Has no parent window, unlike the other dialogs here.
    CProgPwdIpt dialog(digest);
    return Result(kr::RunModal(dialog));
}

int CKRMXMainApp::RunNewTask(int type)
{
    KR_TRACE(kTag);
    return CTaskEdit::RunNewInProject(*this, type);
}

// The edit belongs to the caller and is passed on by reference, so it must stay alive until the
// dialog has closed.
int CKRMXMainApp::RunTaskDialog(CTaskEdit& edit)
{
    KR_TRACE(kTag);
    // The dialog lives on the stack although it has a parent: it is destroyed on return and
    // detaches itself from the main window, which therefore does not delete it again.
    CTaskNewDialog dialog(edit, m_pMainFrame.get());
    return Result(kr::RunModal(dialog));
}

int CKRMXMainApp::RunProgramList()
{
    KR_TRACE(kTag);
    CCreateProgDialog dialog(this, m_pMainFrame.get());
    return Result(kr::RunModal(dialog));
}

// OnProjNew calls this last, after ProjDataInit and the default maps, and ignores the answer:
// IDCANCEL does not make it undo those steps.
int CKRMXMainApp::RunNewProject()
{
    KR_TRACE(kTag);
    CNewWindow dialog(this, m_pMainFrame.get());
    return Result(kr::RunModal(dialog));
}

int CKRMXMainApp::RunOptions(CKRMXView* view)
{
    KR_TRACE(kTag);
    // The view is only a condition for opening the dialog; neither the model nor the dialog
    // receives it.
    if (!view)
        return IDCANCEL;
    // Declared before the dialog, which refers to it, so that it is destroyed after it. The
    // settings functions below keep the same order.
    COptionSettings model(this);
    COptionDialog dialog(model, m_pMainFrame.get());
    return Result(kr::RunModal(dialog));
}

void CKRMXMainApp::OnAppAbout()
{
    KR_TRACE(kTag);
    CAboutDlg dialog(
        &m_LoadInfo,
        [this] {
            if (m_pEditorPlugIn)
                m_pEditorPlugIn->GetVer(AsLdrRoot(m_pCoupler));
        },
        m_pMainFrame.get());
    kr::RunModal(dialog);
}

// ---- interrupt and function settings

void CKRMXMainApp::RunInterruptSettings(const CString&)
{
    KR_TRACE(kTag);
    // The settings work on the application itself, and the dialog's result is dropped: the caller
    // does not learn whether the user accepted.
    CInterruptSettings settings(*this);
    CInterruptDialog dialog(settings, m_pMainFrame.get());
    kr::RunModal(dialog);
}

void CKRMXMainApp::RunFuncSettings(CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    CFuncSettings settings(*this, doc);
    CFuncSettingsDialog dialog(settings, m_pMainFrame.get());
    kr::RunModal(dialog);
}

// ---- the CAN network

void CKRMXMainApp::RunCanNetList(int kind, const CString& name)
{
    KR_TRACE(kTag);
    CCanNetList list(*this, kind);
    // The kind goes to the list model, while the name goes to the window only.
    CCanNetWnd window(list, name, m_pMainFrame.get());
    kr::RunModal(window);
}

// Over the list window that asked, which stays open beneath.
int CKRMXMainApp::RunCanAxis(CCanAxisEdit& edit)
{
    KR_TRACE(kTag);
    // With the list window open this is that window, so the axis dialog is stacked on it; with no
    // modal window it is null and the main window becomes the parent.
    QWidget* parent = QApplication::activeModalWidget();
    CCanNetAxis dialog(edit, parent ? parent : m_pMainFrame.get());
    return Result(kr::RunModal(dialog));
}

int CKRMXMainApp::RunCanGroup(CCanGroupEdit& edit)
{
    KR_TRACE(kTag);
    // Same choice of parent as in RunCanAxis, for the same stacking.
    QWidget* parent = QApplication::activeModalWidget();
    CCanNetAxisGrop dialog(edit, parent ? parent : m_pMainFrame.get());
    return Result(kr::RunModal(dialog));
}

// ---- device memory and initial values

void CKRMXMainApp::RunDeviceMemory(int number, const CString& name)
{
    KR_TRACE(kTag);
    CDeviceMemoryEdit edit(*this, number, name);
    // The dialog gets the number and the name only through the edit, which has to outlive it.
    CDeviceMemoryDialog dialog(edit, m_pMainFrame.get());
    kr::RunModal(dialog);
}

void CKRMXMainApp::RunDeviceInitVal(int number, const CString& name)
{
    KR_TRACE(kTag);
    CDeviceInitValEdit edit(*this, number, name);
    CDeviceInitValDialog dialog(edit, m_pMainFrame.get());
    kr::RunModal(dialog);
}
