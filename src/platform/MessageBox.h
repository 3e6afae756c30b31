#pragma once
#include "CString.h"

// Message box flags and answers, with the values the system's callers use.
enum : UINT {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_TYPEMASK = 0x000F,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONWARNING = 0x0030,
    MB_ICONASTERISK = 0x0040,
    MB_ICONINFORMATION = 0x0040,
    MB_ICONMASK = 0x00F0,
    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
    MB_DEFMASK = 0x0F00,
    MB_APPLMODAL = 0x0000,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
    MB_TOPMOST = 0x40000,
};
enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
    IDTIMEOUT = 32000
};

namespace kr {

struct MessageBoxRequest {
    UINT stringId = 0;   // 0 when the text was given directly
    CString text;        // GBK
    CString caption;     // empty: the application's name
    UINT type = MB_OK;   // buttons | icon | default button
    DWORD timeoutMs = 0; // 0: no time-out; otherwise IDTIMEOUT when it runs out
    HWND owner = nullptr;
};

class KRPLATFORM_API IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    virtual int Show(const MessageBoxRequest& request) = 0;
};

// The service in force. Without one installed, boxes are answered with their
// default button and logged to standard error, so headless runs never block.
KRPLATFORM_API IMessageBoxService* GetMessageBoxService();
KRPLATFORM_API IMessageBoxService* SetMessageBoxService(IMessageBoxService* service);

// Shows a box through the service in force, on the user-interface thread
// (UiThread.h); the free functions below all come here.
KRPLATFORM_API int ShowMessageBoxOnUiThread(const MessageBoxRequest& request);

// Answer of a box without a user: its default button.
KRPLATFORM_API int DefaultAnswer(UINT type);

// The name shown as caption when none is given ("QVD" unless set).
KRPLATFORM_API CString GetAppName();
KRPLATFORM_API void SetAppName(const CString& name);

} // namespace kr

KRPLATFORM_API int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
KRPLATFORM_API int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
KRPLATFORM_API int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
KRPLATFORM_API int MessageBoxTimeout(HWND owner, const char* text, const char* caption, UINT type, DWORD timeoutMs);
