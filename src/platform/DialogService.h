#pragma once
#include "CString.h"
#include "PlatformExport.h"
#include "Types.h"

namespace kr {

// What logic needs of the windowing system's own dialogs, so that it never
// constructs a widget: the file and folder pickers, and the window that owns
// the modeless dialogs. Paths are in GBK, as every text of the system.
class KRPLATFORM_API IDialogService {
public:
    virtual ~IDialogService() = default;
    // The chosen folder; empty when the user cancelled.
    virtual CString PickFolder(const CString& title, const CString& start) = 0;
    // The chosen file; empty when the user cancelled. filter as Qt takes it:
    // "Projects (*.qvdf2);;All files (*)".
    virtual CString PickOpenFile(const CString& title, const CString& start, const CString& filter) = 0;
    virtual CString PickSaveFile(const CString& title, const CString& start, const CString& filter) = 0;
    // The main window, the owner of modeless dialogs; null without one.
    virtual HWND GetOwnerWindow() = 0;
};

// The service in force. Without one installed every picker answers "cancelled"
// and there is no owner window, so headless runs never block.
KRPLATFORM_API IDialogService* GetDialogService();
KRPLATFORM_API IDialogService* SetDialogService(IDialogService* service);

} // namespace kr
