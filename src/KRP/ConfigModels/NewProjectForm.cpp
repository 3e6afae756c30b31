#include "NewProjectForm.h"

#include "Clock.h"
#include "Common.h"
#include "ConfigResource.h"
#include "FileSystem.h"
#include "KRP/App/AppResource.h"
#include "KRP/App/MainApp.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Registry.h"

namespace {

constexpr const char* kTag = "KRP_NewWindow";
// The folder the last project was made in, and the one proposed before
// any was made (in the user's documents).
constexpr const char* kLastFolderValue = "NewProjectFolder";
constexpr const char* kDefaultFolder = "KRP";

CString SettingsKey() { return LoadResString(IDS_REGISTRY_KEY) + LoadResString(IDS_REGISTRY_SUBKEY); }

bool IsForbiddenProjectCharacter(char c)
{
    for (char forbidden : {' ', '"', '&', '\'', '*', '/', ':', '<', '>', '?', '\\', '|'})
        if (c == forbidden)
            return true;
    return false;
}

} // namespace

CNewProjectForm::CNewProjectForm(CKRMXMainApp* app) : m_Model(kPlcModelNames[kDefaultModel]), m_pApp(app) { }

std::vector<CString> CNewProjectForm::ModelNames()
{
    std::vector<CString> names;
    for (const char* name : kPlcModelNames)
        names.emplace_back(name);
    return names;
}

CString CNewProjectForm::MakeProjectId(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    CString id;
    id.Format("KR_%2d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
              local.tm_min, local.tm_sec);
    return id;
}

bool CNewProjectForm::IsValidProjectName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > kMaxName || !kr::IsPlainFileName(name))
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
        if (IsForbiddenProjectCharacter(name[i]))
            return false;
    return true;
}

void CNewProjectForm::OnCreate()
{
    if (m_pApp && !m_pApp->GetProjLocation().IsEmpty()) {
        m_Folder = m_pApp->GetProjLocation();
        return;
    }
    // Where the last project was made; at first a folder of the user's
    // documents, which the create button makes. The folder the program was
    // started in is no place of the user's.
    const CString last = ReadRegString(HKEY_CURRENT_USER, SettingsKey(), kLastFolderValue);
    m_Folder = !last.IsEmpty() ? last : kr::JoinPath(kr::GetDocumentsFolder(), kDefaultFolder);
}

void CNewProjectForm::OnBrowse()
{
    if (!m_pApp)
        return;
    CString picked = m_pApp->BrowseProjectFolder();
    m_pApp->SetProjLocation(picked);
    m_Folder = m_pApp->GetProjLocation();
}

CString CNewProjectForm::ProjectFilePath() const
{
    return kr::JoinPath(m_Folder, m_ProjName + CProjectContainer::kArchiveExtension);
}

void CNewProjectForm::ProjDatatoApp()
{
    KR_TRACE(kTag);
    m_pApp->SetProjectId(MakeProjectId(kr::GetClock().Now()));
    m_pApp->SetProjName(m_ProjName);
    m_pApp->m_DownloadInfo.ProjectName = m_ProjName;
    m_pApp->SetProjLocation(m_Folder);
    m_pApp->SetPlcModelName(m_Model);
    m_pApp->m_FpgaModelName = m_pApp->m_PlcModelName;
    m_pApp->ProjFpgaDataInit();
    m_pApp->SetProjType2(m_pApp->m_PlcCatalogue.GetCurrentDataVer());
    m_pApp->m_TaskList.clear();
    m_pApp->m_TaskList.shrink_to_fit();
    m_pApp->m_TaskNameList.RemoveAll();
    m_pApp->m_ProgramNameList.clear();
}

int CNewProjectForm::OnFileNew(const std::function<void()>& hide)
{
    KR_TRACE(kTag);
    if (!m_pApp)
        return 0;
    if (m_ProjName.IsEmpty()) {
        AfxMessageBox(IDS_NEWPROJ_NO_NAME, MB_ICONERROR);
        return 0;
    }
    if (!IsValidProjectName(m_ProjName)) {
        AfxMessageBox(IDS_NEWPROJ_BAD_NAME, MB_ICONERROR);
        return 0;
    }
    if (m_Folder.IsEmpty()) {
        AfxMessageBox(IDS_NEWPROJ_NO_FOLDER, MB_ICONERROR);
        return 0;
    }
    if (kr::PathExists(m_Folder) && !kr::IsDirectory(m_Folder)) {
        AfxMessageBox(IDS_NEWPROJ_BAD_FOLDER, MB_ICONERROR);
        return 0;
    }
    // The model is checked before anything else changes: without its
    // catalogue record there is no project to make.
    const CString model = m_Model.IsEmpty() ? CString(kPlcModelNames[kDefaultModel]) : m_Model;
    if (!m_pApp->IsKnownPlcModel(model)) {
        AfxMessageBox(IDS_MODEL_UNKNOWN, MB_ICONERROR);
        return 0;
    }
    // An existing project is replaced only by a whole new archive: nothing
    // of it is deleted here.
    if (kr::PathExists(ProjectFilePath()) && AfxMessageBox(IDS_NEWPROJ_OVERWRITE, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    // A folder that is not there yet is made, the proposed one first of all.
    if (!kr::IsDirectory(m_Folder) && !kr::CreateDirectories(m_Folder)) {
        AfxMessageBox(IDS_NEWPROJ_BAD_FOLDER, MB_ICONERROR);
        return 0;
    }
    CString location = m_Folder;
    if (location.GetLength() > 1 && location.Right(1) == "/")
        location = location.Left(location.GetLength() - 1);
    if (!m_pApp->CreateNewProject(location, m_ProjName, [this] { ProjDatatoApp(); }))
        return 0;

    m_pApp->m_CaptionText = CProjectContainer::kCaption + m_ProjName;
    if (!m_pApp->m_FirstInstance) {
        m_pApp->m_CaptionText = "[#] " + m_pApp->m_CaptionText;
        AfxMessageBox(IDS_OTHER_INSTANCE, MB_ICONWARNING);
    }
    m_pApp->ShowProjectCaption(m_pApp->m_CaptionText);
    m_pApp->AddToRecentFileList(m_pApp->GetArchivePath());
    WriteRegString(HKEY_CURRENT_USER, SettingsKey(), kLastFolderValue, location);
    m_pApp->InitProjectPanes();
    m_pApp->AppendProjectLine(m_ProjName + LoadResString(IDS_NEWPROJ_CREATED));
    // The first programs are made at once, in the program list.
    if (hide)
        hide();
    m_pApp->RunProgramList();
    m_pApp->m_SettingsChanged[0] = 1;
    return 1;
}
