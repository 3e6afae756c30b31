// Helpers of the online operations.
#include "KREditor/Binding/EditorStrings.h"
#include "MessageBox.h"
#include "OnlineInternal.h"
#include "Resources.h"

namespace kr::online {

// Small helpers shared by the online operations: access to the application's settings block,
// message boxes by text id, and device text building. Settings gives null without an application,
// so callers must check it.
DownloadInfo* Settings()
{
    CKRMXApp* app = GetKRMXApp();
    return app ? &app->m_DownloadInfo : nullptr;
}

int ShowMessage(UINT id, UINT type, bool withAppNames)
{
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text = withAppNames ? kr::FormatEditorMessage(id, GetKRMXApp()) : kr::EditorString(id);
    request.caption = "QVD";
    request.type = type;
    return kr::GetMessageBoxService()->Show(request);
}

CString InsertAfterDevice(const CString& operand, const CString& device, const char* letters)
{
    // An empty device name is refused first, since it would match the start of every operand.
    if (device.IsEmpty() || operand.Left(device.GetLength()) != device)
        return CString();
    return device + letters + operand.Mid(device.GetLength());
}

} // namespace kr::online
