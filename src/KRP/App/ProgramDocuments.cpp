// The application's program documents: opening and making them for the
// project container and the commands, the save question for all of them,
// and the upload bookkeeping their loads read.
#include "Common.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "MainApp.h"
#include "MessageBox.h"

namespace {

constexpr const char* kTag = "KRP_AppDocs";
constexpr const char* kUploadedCodeSuffix = ".i";

bool IsProgramFile(const CString& path)
{
    const CString extension = CKRMXMainDoc::kProgramExtension;
    return path.GetLength() > extension.GetLength() && path.Right(extension.GetLength()) == extension;
}

} // namespace

void CKRMXMainApp::GetProgramDocuments(CArray<CKRMXDoc*, CKRMXDoc*>& documents)
{
    documents.RemoveAll();
    for (CKRMXMainDoc* doc : m_ProgramTemplate.GetDocuments())
        documents.Add(doc);
}

CKRMXMainDoc* CKRMXMainApp::OpenDocumentFile(const CString& path)
{
    KR_TRACE(kTag);
    if (!IsProgramFile(path)) {
        AfxMessageBox(IDS_NOT_A_PROGRAM_FILE, MB_ICONERROR);
        return nullptr;
    }
    CKRMXMainDoc* doc = m_ProgramTemplate.OpenDocumentFile(path);
    if (!doc)
        return nullptr;
    doc->m_Saved = 1;
    doc->m_NewProgram = 0;
    doc->SetTitle(CKRMXMainDoc::FileTitleOf(path));
    ShowProgramWindow(doc);
    return doc;
}

void CKRMXMainApp::OpenLadder(const CString& path)
{
    KR_TRACE(kTag);
    OpenDocumentFile(path);
    if (m_pMainWnd)
        m_pMainWnd->Invalidate();
}

CKRMXMainDoc* CKRMXMainApp::OnFileNew()
{
    KR_TRACE(kTag);
    CKRMXMainDoc* doc = m_ProgramTemplate.OpenDocumentFile(CString());
    ShowProgramWindow(doc);
    return doc;
}

CKRMXMainDoc* CKRMXMainApp::FindProgramDocument(const CString& path)
{
    for (CKRMXMainDoc* doc : m_ProgramTemplate.GetDocuments())
        if (doc->GetPathName() == path)
            return doc;
    return nullptr;
}

BOOL CKRMXMainApp::SaveAllModified()
{
    KR_TRACE(kTag);
    // The project is written once more at the very end, with what the
    // answers left of it.
    return AskBeforeLeavingProject(Leaving::AtTheEnd);
}

CKRMXDoc* CKRMXMainApp::OpenProgramDocument(const CString& path)
{
    // The project's own programs live in its work folder, which goes when
    // the project closes: they do not enter the recent-file list.
    CKRMXMainDoc* doc = IsProgramFile(path) ? m_ProgramTemplate.OpenDocumentFile(path) : nullptr;
    if (doc) {
        doc->m_Saved = 1;
        doc->m_NewProgram = 0;
        doc->SetTitle(CKRMXMainDoc::FileTitleOf(path));
        ShowProgramWindow(doc);
    }
    return doc;
}

bool CKRMXMainApp::ReadsAsProgram(const CString& path)
{
    // A document of its own, in no list and with no window, gone at once.
    CKRMXMainDoc probe(this, nullptr);
    return IsProgramFile(path) && probe.OnOpenDocument(path) != FALSE;
}

void CKRMXMainApp::SetProgramDocumentTitle(CKRMXDoc* doc, const CString& title)
{
    if (doc)
        doc->SetTitle(title);
}

void CKRMXMainApp::CloseProgramDocument(CKRMXDoc* doc)
{
    if (auto* program = dynamic_cast<CKRMXMainDoc*>(doc))
        program->OnCloseDocument();
}

CString CKRMXMainApp::GetProgramPwdMd5(const CString& name)
{
    auto it = m_PasswordMap.find(name);
    return it != m_PasswordMap.end() ? it->second : CString();
}

int CKRMXMainApp::GetProgramPwdPass(const CString& name)
{
    auto it = m_PasswordPass.find(name);
    return it != m_PasswordPass.end() ? it->second : 0;
}

bool CKRMXMainApp::TakeUploadLoadRequest()
{
    if (m_UploadFileFlag != 1)
        return false;
    m_UploadFileFlag = 0;
    return true;
}

const CByteArray* CKRMXMainApp::FindUploadedCode(const CString& title)
{
    for (const UploadedFile& file : m_UploadedFiles) {
        const int suffix = file.Name.GetLength() - 2;
        if (suffix > 0 && file.Name.Mid(suffix) == kUploadedCodeSuffix &&
            GetUploadTaskName(file.Name.Left(suffix)) == title)
            return &file.Bytes;
    }
    return nullptr;
}

CString CKRMXMainApp::GetUploadTaskName(CString number)
{
    for (const TaskInfo& task : m_UploadTaskList) {
        CString id;
        id.Format("%d", static_cast<int>(task.ProgID));
        if (id == number)
            return task.ProgName;
    }
    return CString();
}
