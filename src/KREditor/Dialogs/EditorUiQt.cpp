// The editor's windows in the running program: its part of the editor's
// windows, installed as the library loads. Without a user interface
// (headless runs) nothing opens and every window answers "cancelled".
#include <QApplication>
#include <QInputDialog>
#include <QPointer>

#include "AlarmInfoList.h"
#include "BatchMonitorDialog.h"
#include "ContactCoilList.h"
#include "DownloadDialog.h"
#include "DownloadSelProgDlg.h"
#include "InputCommentDialog.h"
#include "InputInstructionDialog.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "JumpDialogs.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Md5/Md5.h"
#include "KREditor/Online/Upload.h"
#include "KREditor/Ui/EditorUi.h"
#include "McDialogs.h"
#include "MessageBox.h"
#include "MonitorStatusDlg.h"
#include "ProgPwdDialogs.h"
#include "ProjConvertDlg.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "RemarkDlg.h"
#include "RemoteDialog.h"
#include "ReplaceDialogs.h"
#include "SearchDialogs.h"
#include "SearchStepNumDlg.h"
#include "StatementCommentDialogs.h"
#include "UploadDialog.h"
#include "UseOmListDlg.h"
#include "ValueDialogs.h"

namespace {

constexpr UINT kWrongPassword = 59549;

// Each method tests qApp before it builds a widget, because a QWidget cannot exist without a
// QApplication. The modal dialogs are locals, gone when the method returns. The answer without an
// application differs by method: IDCANCEL, 0, false, an empty string or a null pointer, so a
// caller must test for the right one.
class CQtEditorUi : public kr::CEditorUiPart {
public:
    // ---- element and comment entry

    int RunInstructionEntry(CKRMXDoc* doc, CKRMXView* view, int command, const CString& text) override
    {
        if (!qApp)
            return IDCANCEL;
        // The active window becomes the parent, so the dialog stays above it. The fields have to
        // be filled before DoModal, which runs OnInitDialog and reads the command and text there.
        CInputInstructionDialog dialog(QApplication::activeWindow());
        dialog.m_pDoc = doc;
        dialog.m_pView = view;
        dialog.m_nCommand = command;
        dialog.m_strInstruction = text;
        return dialog.DoModal();
    }

    int RunCommentEntry(CKRMXView* view, const CString& operand) override
    {
        if (!qApp)
            return IDCANCEL;
        CInputCommentDialog dialog(QApplication::activeWindow());
        // InvokeDialog looks up the comment of this operand, so it must be set first.
        dialog.m_strOperand = operand;
        return dialog.InvokeDialog(view);
    }

    void RunLabelComment(CKRMXView* view) override
    {
        if (!qApp)
            return;
        CInputLabelComment dialog(QApplication::activeWindow());
        dialog.InvokeLabelCommentDlg(view);
    }

    void RunInlineComment(CKRMXView* view) override
    {
        if (!qApp)
            return;
        CInlineCommentDlg dialog(QApplication::activeWindow());
        dialog.EditInlineComment(view);
    }

    // ---- remarks

    int RunRemark(CRemarkEdit& model) override
    {
        if (!qApp)
            return IDCANCEL;
        CRemarkDlg dialog(model, QApplication::activeWindow());
        // Qt's codes are not the editor's: Rejected is 0 while IDCANCEL is 2, so the result is
        // translated and not passed through.
        return kr::RunModal(dialog) == QDialog::Accepted ? IDOK : IDCANCEL;
    }

    // ---- motion-control items

    CString RunMotionList(int kind, CanNetConfig* config) override
    {
        if (!qApp)
            return CString();
        CMcInstructionDialog dialog(kind, config, QApplication::activeWindow());
        // The modal result is not looked at: the caller learns the outcome from the instruction
        // text alone, as it does from the empty string returned without an application.
        dialog.DoModal();
        return dialog.GetInstruction();
    }

    int RunMotionItem(int kind, CanNetConfig& config) override
    {
        if (!qApp)
            return IDCANCEL;
        CMotionItemDialog dialog(kind, config, QApplication::activeWindow());
        return dialog.DoModal();
    }

    // ---- search and jump

    int RunStepSearch(CKRMXView* view, UINT step) override
    {
        if (!qApp)
            return 0;
        CSearchStepNumDlg dialog;
        dialog.m_nStep = step;
        return dialog.InvokeSearchStep(view);
    }

    // ---- operand and instruction search

    void ShowOperandSearch(CKRMXView* view, int mode) override
    {
        if (!qApp || !view)
            return;
        // One window: the next opening aims it at the view again and raises it.
        if (!m_operandSearch)
            m_operandSearch = new COperandSearchJumpDlg(QApplication::activeWindow());
        // The view and mode are set before the window is shown, so a window that is already open
        // changes its target first and then comes to the front.
        m_operandSearch->SearchMain(view, mode);
        m_operandSearch->show();
        // show() does nothing for a window already visible, perhaps behind others; raise() lifts
        // it and activateWindow() asks for the keyboard focus.
        m_operandSearch->raise();
        m_operandSearch->activateWindow();
    }

    void RunInstructionSearch(CKRMXView* view) override
    {
        if (!qApp || !view)
            return;
        CSearchCmdJumpDlg dialog(QApplication::activeWindow());
        dialog.SearchMain(view);
    }

    // ---- end of operand and instruction search

    // ---- lists and jumps

    void RunContactCoilList(CKRMXView* view) override
    {
        if (!qApp)
            return;
        CContactCoilList dialog(QApplication::activeWindow());
        dialog.InvokeContactCoilList(view);
    }

    void RunUseOmList(CKRMXView* view) override
    {
        if (!qApp)
            return;
        CUseOmListDlg dialog(QApplication::activeWindow());
        dialog.InvokeOmList(view);
    }

    void RunPointerJump(CKRMXView* view) override
    {
        if (!qApp)
            return;
        CJumpDlg dialog(QApplication::activeWindow());
        dialog.InvokeJump(view);
    }

    // ---- replace

    void RunContactReplace(CKRMXView* view) override
    {
        if (!qApp || !view)
            return;
        CContactAllReplace dialog(QApplication::activeWindow());
        dialog.AllReplaceMain(view);
    }

    void RunOperandReplace(CKRMXView* view) override
    {
        if (!qApp || !view)
            return;
        COmReplaceDlg dialog(QApplication::activeWindow());
        dialog.OmReplaceMain(view);
    }

    void RunIndexReplace(CKRMXView* view) override
    {
        if (!qApp || !view)
            return;
        CIX_ReplaceDlg dialog(QApplication::activeWindow());
        dialog.InvokeDialog(view);
    }

    // ---- program and project

    int RunProgramPassword(CKRMXDoc* doc) override { return qApp ? InvokeProgramPassword(doc) : 0; }

    bool AskProgramPassword(CKRMXDoc* doc) override
    {
        if (!qApp || !doc)
            return false;
        // Tells Cancel from OK with an empty line: getText returns an empty string for both, and
        // an empty line confirmed with OK still goes on to the digest check.
        bool ok = false;
        const QString typed = QInputDialog::getText(QApplication::activeWindow(), QString::fromUtf8("程序密码"),
                                                    QString::fromUtf8("密码："), QLineEdit::Password, QString(), &ok);
        if (!ok)
            return false;
        // The document supplies a digest and not the text, so the typed line is hashed and the
        // digests are compared. It is converted to a CString first, and that converted text is
        // what gets hashed.
        if (MD5DigestText(kr::FromQString(typed)) == doc->GetPwdMd5()) {
            doc->SetPwdPass(1);
            return true;
        }
        // Has to live through the message box call, which looks up its text by number.
        CDllResourceGuard resources;
        AfxMessageBox(kWrongPassword, MB_ICONERROR);
        return false;
    }

    int RunProjConvert(int model, int& chosen) override
    {
        // Written before the first return so the caller has a usable model on every path: with
        // model 3, a cancelled dialog leaves 3 and OK replaces it with the dialog's choice.
        chosen = model;
        if (!qApp)
            return IDCANCEL;
        CProjConvertDlg dialog(model, QApplication::activeWindow());
        const int result = dialog.DoModal();
        if (result == IDOK)
            chosen = dialog.GetModel();
        return result;
    }

    // ---- online

    void RunRemote(CTCoupler* coupler, CKRMXView* view) override
    {
        if (qApp)
            kr::RunRemoteDialog(coupler, view);
    }

    void RunSetReset(CTCoupler* coupler, CKRMXView*, const CString& operand) override
    {
        if (!qApp)
            return;
        CSetResetDialog dialog;
        dialog.InvokeSetReset(coupler, operand);
    }

    void RunChangeValue(CTCoupler* coupler, CKRMXView*, const CString& operand) override
    {
        if (!qApp)
            return;
        CChangeValueDialog dialog;
        dialog.InvokeChgValue(coupler, operand);
    }

    tagBATCH_MONITOR_OM* NewBatchMonitor(CTCoupler* coupler, CKRMXView* view) override
    {
        return qApp ? kr::NewBatchMonitorWindow(coupler, view) : nullptr;
    }

    // The pane belongs to the view's frame window, which docks it.
    CMonitorStatusPane* NewMonitorStatusPane(CKRMXView* view) override
    {
        if (!qApp)
            return nullptr;
        // The frame, as Qt parent, also deletes the pane with itself. A null view gives a pane
        // without a parent, which the caller then has to delete.
        return new CMonitorStatusDlg(static_cast<QWidget*>(view ? view->GetParentFrame() : nullptr));
    }

    void RunAlarmList(CKRMXView* view) override
    {
        if (!qApp)
            return;
        // Declared before the dialog so that it is destroyed after it and covers the dialog's
        // whole life.
        CDllResourceGuard resources;
        CAlarmInfoList dialog;
        dialog.InvokeAlarmInfoList(view);
    }

    int RunDownloadSelection() override
    {
        if (!qApp)
            return 0;
        CDllResourceGuard resources;
        CDownloadSelProgDlg dialog(nullptr, GetKRMXApp());
        // RunModal is called directly here, with no DoModal of the dialog in between to fill it,
        // so the initialisation is run by hand first.
        dialog.OnInitDialog();
        return kr::RunModal(dialog) == QDialog::Accepted ? 1 : 0;
    }

    void ShowDownloadProgress(CTransfer& transfer) override
    {
        // Tested before the window is built: a transfer that is not running gets no modal window
        // to wait on.
        if (!qApp || !transfer.IsRunning())
            return;
        CDownloadDialog dialog(transfer);
        kr::RunModal(dialog);
    }

    void ShowFirmwareProgress(CTransfer& transfer) override
    {
        if (!qApp || !transfer.IsRunning())
            return;
        CDownloadFirewareDialog dialog(transfer);
        kr::RunModal(dialog);
    }

    int RunUpload(CUploadRun& run) override
    {
        if (!qApp)
            return IDCANCEL;
        CUploadDialog dialog(run);
        return CUploadDialog::UiResult(kr::RunModal(dialog));
    }

private:
    // Turns null by itself when the window is destroyed, for instance together with its parent, so
    // the next ShowOperandSearch builds a new one instead of using a dangling pointer.
    QPointer<COperandSearchJumpDlg> m_operandSearch;
};

// Constructed while the library loads, when there may be no QApplication yet; the methods read
// qApp at each call, so the same object serves once the application exists.
CQtEditorUi g_editorUi;

} // namespace
