#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"

class CKRMXDoc;
class CKRMXView;

namespace kr::edit {

// The modal dialogs that element entry and comment entry open. The editor's
// dialogs install themselves as the library loads; a test installs its own.
// Without any, every dialog answers "cancelled", so headless runs never block.
class KREDITOR_API IEntryDialogs {
public:
    virtual ~IEntryDialogs() = default;
    // The instruction entry dialog for a command (or 0) with a start text;
    // IDOK when an element was stored and the dialog closed, else IDCANCEL.
    virtual int RunInstructionEntry(CKRMXDoc* doc, CKRMXView* view, int command, const CString& text) = 0;
    // The device comment dialog for an operand; IDOK when a comment was stored.
    virtual int RunCommentEntry(CKRMXView* view, const CString& operand) = 0;
    // The step number search for the view, its field preset to a step; 1
    // when the cursor was moved there.
    virtual int RunStepSearch(CKRMXView* view, UINT step)
    {
        (void)view;
        (void)step;
        return 0;
    }
};

KREDITOR_API IEntryDialogs* GetEntryDialogs();
// Installs the dialogs; the ones installed before.
KREDITOR_API IEntryDialogs* SetEntryDialogs(IEntryDialogs* dialogs);

} // namespace kr::edit
