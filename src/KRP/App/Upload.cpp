// The upload command: the controller's project read back into a new
// project, and the download's view of the open project.
#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>

#include "Archive.h"
#include "Common.h"
#include "FileSystem.h"
#include "Interface/ProjectParts.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Project/WorkFolderFiles.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "MainApp.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_Upload";
constexpr const char* kUploadFolder = "UploadData";
constexpr const char* kUploadedProjectFile = "PROJECT.KRProj";
constexpr const char* kDefaultProjectName = "PROJECT";
constexpr const char* kTaskFile = kr::parts::FileName(kr::parts::Task);

// The smallest record of an uploaded comment file: two numbers and two
// empty texts.
constexpr long long kSmallestCommentItem = 4 + 4 + 1 + 1;

// One uploaded statement comment file; false for a file that is not one.
bool ReadUploadLineComment(const CString& path, tagUploadProgram& program)
{
    try {
        CFile file(path, CFile::modeRead);
        const long long size = static_cast<long long>(file.GetLength());
        CArchive ar(&file, CArchive::load);
        int format = 0, number = 0, count = 0;
        ar >> format >> number >> program.Name >> count;
        // A count the file cannot hold is a damaged file, not an allocation.
        if (count < 0 || count > size / kSmallestCommentItem)
            return false;
        for (int i = 0; i < count; ++i) {
            tagUploadRemark remark;
            int step = 0;
            ar >> remark.Index >> step >> remark.InlineComment >> remark.Note;
            program.Remarks.push_back(remark);
        }
        return true;
    } catch (const CException&) {
        return false;
    }
}

} // namespace

// ---- the download's view of the project ----------------------------------------

int CKRMXMainApp::ProjectCheck() { return CheckProjectSettings() != 0 ? 1 : 0; }

std::vector<tagProgPassword> CKRMXMainApp::GetProgramPasswords()
{
    std::vector<tagProgPassword> table;
    for (const auto& [name, digest] : m_PasswordMap) {
        auto entered = m_PasswordPass.find(name);
        table.push_back({name, digest, entered != m_PasswordPass.end() ? entered->second : 0});
    }
    return table;
}

// ---- upload ----------------------------------------------------------------------

void CKRMXMainApp::OnOnlineUpload()
{
    KR_TRACE(kTag);
    if (m_MultiMonitor.GetSizeMultiMonitorView() > 0) {
        AfxMessageBox(IDS_UPLOAD_MONITORING, MB_ICONERROR);
        return;
    }
    if (!m_pEditorPlugIn)
        return;
    CString previous;
    if (!m_ProjTitle.IsEmpty()) {
        CString question;
        question.Format(LoadResString(IDS_UPLOAD_SAVE_QUESTION).GetString(), m_ProjTitle.GetString());
        if (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION) != IDYES)
            return;
        // Saved as by Save, the tables with the programs; every part is in
        // the archive, so the project can come back as it is.
        if (!SaveProject())
            return;
        previous = GetArchivePath();
    }
    if (CreateDirectoryUploadData() != 0) {
        AfxMessageBox(IDS_UPLOAD_FAILED, MB_ICONERROR);
        return;
    }
    const int result = RunUploadDialog();
    switch (result) {
    case 0: break;
    case 10:
    case -1: UploadDataClean(); return;
    case 20:
    case 40:
        UploadDataClean();
        AfxMessageBox(IDS_UPLOAD_NO_PROJECT, MB_ICONERROR);
        return;
    default:
        UploadDataClean();
        AfxMessageBox(IDS_UPLOAD_FAILED, MB_ICONERROR);
        return;
    }
    // The new archive inside a work folder, the open project's or another's,
    // would go with that folder: refused before the open project is given up.
    const CString newArchive =
        kr::JoinPath(m_UploadData.UploadFolder, m_UploadData.ProjName + CProjectContainer::kArchiveExtension);
    const CString around = kr::workfolder::EnclosingWorkRoot(m_UploadData.UploadFolder);
    if (!around.IsEmpty()) {
        KR_LOG_INFO(kTag, "upload into a work folder refused: " << newArchive.GetString());
        UploadDataClean();
        kr::MessageBoxRequest request;
        request.stringId = IDS_UPLOAD_IN_WORK_FOLDER;
        request.text.Format(LoadResString(IDS_UPLOAD_IN_WORK_FOLDER).GetString(), newArchive.GetString(),
                            around.GetString(), kr::workfolder::ArchiveBeside(around).GetString());
        request.type = MB_ICONERROR;
        kr::GetMessageBoxService()->Show(request);
        return;
    }
    // Only now, with the controller's files in hand, is the open project
    // given up; programs open without a project are asked about here.
    if ((previous.IsEmpty() && !AskBeforeLeavingProject(Leaving::ForAnother)) || !ProjDataInit()) {
        UploadDataClean();
        return;
    }
    if (AnalysisUploadData() == 0) {
        AfxMessageBox(IDS_UPLOAD_DONE, MB_ICONINFORMATION);
        return;
    }
    AfxMessageBox(IDS_UPLOAD_FAILED, MB_ICONERROR);
    if (!previous.IsEmpty() && kr::IsFile(previous))
        OnFileOpenProject(previous);
}

int CKRMXMainApp::RunUploadDialog() { return m_pEditorPlugIn ? m_pEditorPlugIn->KrUploadProgram(&m_UploadData) : -1; }

void CKRMXMainApp::UploadDataClean()
{
    ClearUploadFileData();
    m_UploadData.Tasks.clear();
    m_UploadData.Files.clear();
    m_UploadTaskList.clear();
    m_UploadPrograms.clear();
}

int CKRMXMainApp::CreateDirectoryUploadData()
{
    KR_TRACE(kTag);
    // The files of an upload are the user's own: a folder only the user can
    // reach, and nothing of an earlier upload in it.
    m_UploadStaging = kr::JoinPath(kr::GetUserDataFolder(), kUploadFolder);
    if (!kr::IsDirectory(m_UploadStaging) && !kr::CreateDirectories(m_UploadStaging))
        return -1;
    if (::chmod(kr::ToOsPath(m_UploadStaging).c_str(), 0700) != 0 || !DeleteFolderEntries(m_UploadStaging))
        return -1;
    m_UploadData.DocRegistry = m_DownloadInfo.DocRegistry;
    m_UploadData.ProjName = kDefaultProjectName;
    // The new project goes beside the open one unless the user says otherwise.
    if (!m_ProjLocation.IsEmpty()) {
        m_UploadData.UploadFolder = m_ProjLocation;
    } else {
        char cwd[4096];
        m_UploadData.UploadFolder = ::getcwd(cwd, sizeof cwd) ? kr::FromOsPath(cwd) : CString(".");
    }
    m_UploadData.ProjectFolder.Empty();
    m_UploadData.ProjectFilePath.Empty();
    return 0;
}

int CKRMXMainApp::AnalysisUploadData()
{
    KR_TRACE(kTag);
    if (SaveUploadFile() != 0) {
        UploadDataClean();
        return -3;
    }
    if (AnalysisUploadTaskInfo() != 0) {
        UploadDataClean();
        return -2;
    }
    const bool rebuilt = RecoveryUploadProjectInfo(m_UploadData.ProjectFilePath) == 0 && CreateUploadFileTld() == 0;
    UploadDataClean();
    if (!rebuilt)
        return -3;
    return OpenUploadedProject(m_UploadData.ProjectFilePath, m_UploadData.UploadFolder) ? 0 : -3;
}

int CKRMXMainApp::SaveUploadFile()
{
    KR_TRACE(kTag);
    const CString name = m_UploadData.ProjName;
    // The project's name names its files and folder.
    if (!kr::IsPlainFileName(name + kProjectExtension) || m_UploadStaging.IsEmpty())
        return -1;
    m_UploadData.ProjectFolder = kr::JoinPath(m_UploadStaging, name);
    m_UploadData.ProjectFilePath.Empty();
    if (!kr::IsDirectory(m_UploadData.ProjectFolder) && !kr::CreateDirectories(m_UploadData.ProjectFolder))
        return -1;
    // The programs are rebuilt from the files as the document reads them.
    m_UploadedFiles.clear();
    for (int i = 0; i < static_cast<int>(m_UploadData.Files.size()); ++i) {
        UploadFileInfo& file = m_UploadData.Files[static_cast<size_t>(i)];
        if (file.Name == kUploadedProjectFile) {
            file.Name = name + kProjectExtension;
            m_UploadData.ProjectFilePath = kr::JoinPath(m_UploadStaging, file.Name);
            if (SaveUploadFileData(m_UploadStaging, i) != 0)
                return -1;
        } else if (SaveUploadFileData(m_UploadData.ProjectFolder, i) != 0) {
            return -1;
        }
        UploadedFile uploaded;
        uploaded.Name = file.Name;
        uploaded.Bytes.Std().assign(file.Data.begin(), file.Data.end());
        m_UploadedFiles.push_back(std::move(uploaded));
    }
    return 0;
}

int CKRMXMainApp::SaveUploadFileData(CString folder, int index)
{
    if (index < 0 || index >= static_cast<int>(m_UploadData.Files.size()))
        return -1;
    const UploadFileInfo& file = m_UploadData.Files[static_cast<size_t>(index)];
    // A name the controller sent must name one file inside the folder.
    if (!kr::IsPlainFileName(file.Name)) {
        KR_LOG_INFO(kTag, "refused uploaded file name: " << file.Name.GetString());
        return -1;
    }
    try {
        CFile out(kr::JoinPath(folder, file.Name), CFile::modeCreate | CFile::modeWrite);
        if (!file.Data.empty())
            out.Write(file.Data.data(), static_cast<UINT>(file.Data.size()));
        out.Close();
        return 0;
    } catch (const CException&) {
        return -1;
    }
}

int CKRMXMainApp::AnalysisUploadTaskInfo()
{
    KR_TRACE(kTag);
    m_UploadTaskList.clear();
    if (!InitTaskInfo(kr::JoinPath(m_UploadData.ProjectFolder, kTaskFile), 1))
        return -2;
    // Program names become the names of the program files.
    for (const TaskInfo& task : m_UploadTaskList)
        if (!kr::IsPlainFileName(task.ProgName + CKRMXMainDoc::kProgramExtension))
            return -2;
    m_UploadData.Tasks = m_UploadTaskList;
    m_UploadPrograms.clear();
    for (const TaskInfo& task : m_UploadTaskList) {
        const CString comments = DecimalText(task.ProgID) + ".lcmt";
        for (const UploadFileInfo& file : m_UploadData.Files) {
            if (file.Name != comments)
                continue;
            tagUploadProgram program;
            if (!ReadUploadLineComment(kr::JoinPath(m_UploadData.ProjectFolder, file.Name), program))
                return -2;
            m_UploadPrograms.push_back(std::move(program));
        }
    }
    return 0;
}

int CKRMXMainApp::RecoveryUploadProjectInfo(CString projectFile)
{
    KR_TRACE(kTag);
    return !projectFile.IsEmpty() && IniProjInfo(projectFile) ? 0 : -1;
}

int CKRMXMainApp::CreateUploadFileTld()
{
    KR_TRACE(kTag);
    for (const UploadFileInfo& file : m_UploadData.Files) {
        const int suffix = file.Name.GetLength() - 2;
        if (suffix <= 0 || file.Name.Mid(suffix) != ".i")
            continue;
        const CString name = GetUploadTaskName(file.Name.Left(suffix));
        if (name.IsEmpty() || !kr::IsPlainFileName(name + CKRMXMainDoc::kProgramExtension))
            return -1;
        const CString path = kr::JoinPath(m_UploadData.ProjectFolder, name + CKRMXMainDoc::kProgramExtension);
        try {
            CFile out(path, CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&out, CArchive::store);
            ar << CString("BIN");
            ar.Close();
            out.Close();
        } catch (const CException&) {
            return -1;
        }
        // The next load reads the uploaded object code of the program.
        SetUploadFileFlag(1);
        CKRMXDoc* doc = OpenProgramDocument(path);
        SetUploadFileFlag(0);
        auto* program = dynamic_cast<CKRMXMainDoc*>(doc);
        if (!program)
            return -1;
        program->SetTitle(name);
        const int saved = program->OnFileSave();
        program->OnCloseDocument();
        if (!saved)
            return -1;
    }
    return 0;
}

int CKRMXMainApp::ClearUploadFileData()
{
    for (UploadFileInfo& file : m_UploadData.Files)
        std::vector<BYTE>().swap(file.Data);
    m_UploadedFiles.clear();
    return 0;
}
