#include "Upload.h"

#include <cstring>

#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "Interface/UploadData.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Ui/EditorUi.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Transfer.h"

namespace {

constexpr const char* kTag = "EDR_Upload";
// Characters a project name may not hold.
constexpr const char* kRefusedNameChars = " \"&'*/:<>?\\|";
// Ends of an upload besides the transfer's result.
constexpr int kCancelled = 10;
constexpr int kOtherEnd = -1;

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
        bad = c < 0x20 || c == 0x7F || std::strchr(kRefusedNameChars, c) != nullptr;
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
        AfxMessageBox(FormatEditorMessage(static_cast<UINT>(coupler->GetCommOpenError(r)), GetKRMXApp()), MB_ICONSTOP);
        return -1;
    }
    const int result = binding->krUpload(coupler, data, progress);
    binding->DeviceClose(coupler);
    return result;
}

} // namespace kr

CUploadRun::CUploadRun(CTCoupler* coupler, UploadData* record) : m_coupler(coupler), m_record(record) { }

CUploadRun::~CUploadRun() = default;

CString CUploadRun::GetName() const { return m_record ? m_record->ProjName : CString(); }

CString CUploadRun::GetFolder() const { return m_record ? m_record->UploadFolder : CString(); }

bool CUploadRun::Accept(const CString& name, const CString& folder)
{
    KR_TRACE(kTag);
    if (m_transfer || kr::UploadPathCheck(folder, name) != 0)
        return false;
    if (m_record) {
        m_record->ProjName = name;
        m_record->UploadFolder = folder;
    }
    CTCoupler* coupler = m_coupler;
    UploadData* record = m_record;
    m_transfer = std::make_unique<CTransfer>(
        [coupler, record](CProgressSink* progress) { return kr::UploadTransfer(coupler, record, progress); });
    m_transfer->Start();
    return true;
}

int CUploadRun::Run()
{
    KR_TRACE(kTag);
    const int end = kr::GetEditorUi().RunUpload(*this);
    if (m_transfer)
        return m_transfer->Finish();
    return end == IDCANCEL ? kCancelled : kOtherEnd;
}

int KrUploadProgram(void* data)
{
    CDllResourceGuard resources;
    KR_TRACE(kTag);
    CKRMXApp* app = GetKRMXApp();
    if (!app || !app->m_pCoupler)
        return -1;
    CUploadRun run(app->m_pCoupler, static_cast<UploadData*>(data));
    return run.Run();
}
