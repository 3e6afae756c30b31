#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "MessageBox.h"

class CKRMXDoc;
class CKRMXView;

namespace kr::edit {

// The modal dialogs that the command dispatcher opens. The editor's dialogs
// install themselves as the library loads; a test installs its own. Without
// any, every dialog answers "cancelled", so headless runs never block.
class KREDITOR_API ICommandDialogs {
public:
    virtual ~ICommandDialogs() = default;
    // The set or change dialog of the program password; 1 after OK.
    virtual int RunProgramPassword(CKRMXDoc* doc) = 0;
    // Asks for the program's password; true when the right one was given.
    virtual bool AskProgramPassword(CKRMXDoc* doc) = 0;
    // The label comment of the statement at the cursor.
    virtual void RunLabelComment(CKRMXView* view) = 0;
    // The inline comment of the block at the cursor.
    virtual void RunInlineComment(CKRMXView* view) = 0;
    // The project conversion dialog opened on the current model: IDOK with
    // the chosen model, IDCANCEL when the user kept the model.
    virtual int RunProjConvert(int model, int& chosen)
    {
        chosen = model;
        return IDCANCEL;
    }
};

KREDITOR_API ICommandDialogs* GetCommandDialogs();
// Installs the dialogs; the ones installed before.
KREDITOR_API ICommandDialogs* SetCommandDialogs(ICommandDialogs* dialogs);

} // namespace kr::edit
