// The editor's entry dialogs, installed for element and comment entry as the
// library loads.
#include <QApplication>

#include "InputCommentDialog.h"
#include "InputInstructionDialog.h"
#include "KREditor/Edit/EntryDialogs.h"
#include "MessageBox.h"
#include "SearchStepNumDlg.h"

namespace {

class CQtEntryDialogs : public kr::edit::IEntryDialogs {
public:
    // Installing returns the dialogs that were in force. Registering this object first and putting
    // a non-null predecessor back is how the constructor finds out whether the place was free.
    CQtEntryDialogs()
    {
        // Dialogs installed before the library loaded stay in force.
        if (kr::edit::IEntryDialogs* previous = kr::edit::SetEntryDialogs(this))
            kr::edit::SetEntryDialogs(previous);
    }
    ~CQtEntryDialogs() override
    {
        // Unregisters if this object is still the one installed, so no dangling pointer stays
        // behind; dialogs installed by someone else are left alone.
        if (kr::edit::GetEntryDialogs() == this)
            kr::edit::SetEntryDialogs(nullptr);
    }
    // Registration goes by address, so a copy would be an object nobody installed.
    CQtEntryDialogs(const CQtEntryDialogs&) = delete;
    CQtEntryDialogs& operator=(const CQtEntryDialogs&) = delete;

    int RunInstructionEntry(CKRMXDoc* doc, CKRMXView* view, int command, const CString& text) override
    {
        if (!qApp)
            return IDCANCEL;
        CInputInstructionDialog dialog(QApplication::activeWindow());
        // DoModal fills the widgets from these fields, so they are set before it.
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
        dialog.m_strOperand = operand;
        return dialog.InvokeDialog(view);
    }

    int RunStepSearch(CKRMXView* view, UINT step) override
    {
        // 0 is this method's answer without an application; the other two return IDCANCEL.
        if (!qApp)
            return 0;
        CSearchStepNumDlg dialog;
        dialog.m_nStep = step;
        return dialog.InvokeSearchStep(view);
    }
};

CQtEntryDialogs g_entryDialogs;

} // namespace
