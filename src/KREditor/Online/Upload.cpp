#include "Upload.h"

#include <cstring>

#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "Interface/UploadData.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"

namespace {

constexpr const char* kTag = "EDR_Upload";
// Characters a project name may not hold.
constexpr const char* kRefused = " \"&'*/:<>?\\|";

CKRMXApp* App() { return static_cast<CKRMXApp*>(AfxGetApp()); }

} // namespace

namespace kr {

int UploadPathCheck(CString folder, CString name)
{
    KR_TRACE(kTag);
    // The name becomes the names of the project's files and its folder: it
    // must name one file inside the chosen folder, nothing above or beside it.
    bool bad = name.IsEmpty() || name == "." || name == ".." || !IsPlainFileName(name + ".KRProj");
    for (int i = 0; !bad && i < name.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        bad = c < 0x20 || c == 0x7F || std::strchr(kRefused, c) != nullptr;
    }
    if (bad) {
        AfxMessageBox(IDS_UPLOAD_BAD_NAME, MB_ICONSTOP);
        return -1;
    }
    if (!IsDirectory(folder)) {
        AfxMessageBox(IDS_UPLOAD_NO_FOLDER, MB_ICONSTOP);
        return -2;
    }
    // The new project is the project file and, once opened, its archive.
    const CString base = JoinPath(folder, name);
    if ((PathExists(base + ".KRProj") || PathExists(base + ".qvdf2")) &&
        AfxMessageBox(IDS_UPLOAD_OVERWRITE, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return -1;
    return 0;
}

int UploadTransfer(CTCoupler* coupler, UploadData* data, CProgressSink* progress)
{
    KR_TRACE(kTag);
    // The worker's own thread: the editor's texts must be current on it.
    CDllResourceGuard resources;
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    if (!binding || !data)
        return -1;
    if (int r = binding->DeviceOpen(coupler)) {
        AfxMessageBox(FormatEditorMessage(static_cast<UINT>(coupler->GetCommOpenError(r)), App()), MB_ICONSTOP);
        return -1;
    }
    const int result = binding->krUpload(coupler, data, progress);
    binding->DeviceClose(coupler);
    return result;
}

} // namespace kr
