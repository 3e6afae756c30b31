#include "NewProjectForm.h"
#include "KRP/Project/ProjectResource.h"

#include "Clock.h"
#include "Common.h"
#include "ConfigHost.h"
#include "ConfigResource.h"
#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "KRP/Project/ProjectContainer.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Registry.h"

namespace {

constexpr const char* kTag = "KRP_NewWindow";
// The folder the last project was made in, and the one proposed before
// any was made (in the user's documents).
constexpr const char* kLastFolderValue = "NewProjectFolder";
constexpr const char* kDefaultFolder = "KRP";

bool IsForbiddenProjectCharacter(char c)
{
    for (char forbidden : {' ', '"', '&', '\'', '*', '/', ':', '<', '>', '?', '\\', '|'})
        if (c == forbidden)
            return true;
    return false;
}

} // namespace

CNewProjectForm::CNewProjectForm(IConfigHost* host) : m_Model(kPlcModelNames[kDefaultModel]), m_pHost(host) { }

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
    if (m_pHost && !m_pHost->GetProject().GetProjLocation().IsEmpty()) {
        m_Folder = m_pHost->GetProject().GetProjLocation();
        return;
    }
    // Where the last project was made; at first a folder of the user's
    // documents, which the create button makes. The folder the program was
    // started in is no place of the user's.
    const CString last = ReadRegString(HKEY_CURRENT_USER, ModuleSettingsKey(), kLastFolderValue);
    m_Folder = !last.IsEmpty() ? last : kr::JoinPath(kr::GetDocumentsFolder(), kDefaultFolder);
}

void CNewProjectForm::OnBrowse()
{
    if (!m_pHost)
        return;
    CProjectContainer& project = m_pHost->GetProject();
    CString picked = project.BrowseProjectFolder();
    project.SetProjLocation(picked);
    m_Folder = project.GetProjLocation();
}

CString CNewProjectForm::ProjectFilePath() const
{
    return kr::JoinPath(m_Folder, m_ProjName + CProjectContainer::kArchiveExtension);
}

void CNewProjectForm::ProjDatatoApp()
{
    KR_TRACE(kTag);
    CProjectContainer& project = m_pHost->GetProject();
    CKRMXApp& app = m_pHost->GetAppRecord();
    project.SetProjectId(MakeProjectId(kr::GetClock().Now()));
    project.SetProjName(m_ProjName);
    app.m_DownloadInfo.ProjectName = m_ProjName;
    project.SetProjLocation(m_Folder);
    m_pHost->SetPlcModelName(m_Model);
    project.m_FpgaModelName = app.m_PlcModelName;
    m_pHost->ProjFpgaDataInit();
    project.SetProjType2(app.m_PlcCatalogue.GetCurrentDataVer());
    project.m_TaskList.clear();
    project.m_TaskList.shrink_to_fit();
    m_pHost->ClearProgramNames();
}

UINT CNewProjectForm::Check(Field* field) const
{
    auto refuse = [field](Field where, UINT id) {
        if (field)
            *field = where;
        return id;
    };
    if (m_ProjName.IsEmpty())
        return refuse(NameField, IDS_NEWPROJ_NO_NAME);
    if (!IsValidProjectName(m_ProjName))
        return refuse(NameField, IDS_NEWPROJ_BAD_NAME);
    if (m_Folder.IsEmpty())
        return refuse(FolderField, IDS_NEWPROJ_NO_FOLDER);
    if (kr::PathExists(m_Folder) && !kr::IsDirectory(m_Folder))
        return refuse(FolderField, IDS_NEWPROJ_BAD_FOLDER);
    // The model is checked before anything else changes: without its
    // catalogue record there is no project to make.
    const CString model = m_Model.IsEmpty() ? CString(kPlcModelNames[kDefaultModel]) : m_Model;
    if (!m_pHost || !m_pHost->IsKnownPlcModel(model))
        return refuse(ModelField, IDS_MODEL_UNKNOWN);
    return refuse(NoField, 0);
}

bool CNewProjectForm::Commit(const std::function<void()>& hide)
{
    KR_TRACE(kTag);
    if (!m_pHost)
        return false;
    if (const UINT id = Check()) {
        AfxMessageBox(id, MB_ICONERROR);
        return false;
    }
    // An existing project is replaced only by a whole new archive: nothing
    // of it is deleted here.
    if (kr::PathExists(ProjectFilePath()) && AfxMessageBox(IDS_NEWPROJ_OVERWRITE, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // A folder that is not there yet is made, the proposed one first of all.
    if (!kr::IsDirectory(m_Folder) && !kr::CreateDirectories(m_Folder)) {
        AfxMessageBox(IDS_NEWPROJ_BAD_FOLDER, MB_ICONERROR);
        return false;
    }
    CString location = m_Folder;
    if (location.GetLength() > 1 && location.Right(1) == "/")
        location = location.Left(location.GetLength() - 1);
    CProjectContainer& project = m_pHost->GetProject();
    if (!project.CreateNewProject(location, m_ProjName, [this] { ProjDatatoApp(); }))
        return false;

    project.m_CaptionText = CProjectContainer::kCaption + m_ProjName;
    if (!m_pHost->GetAppRecord().m_FirstInstance) {
        project.m_CaptionText = "[#] " + project.m_CaptionText;
        AfxMessageBox(IDS_OTHER_INSTANCE, MB_ICONWARNING);
    }
    m_pHost->ShowProjectCaption(project.m_CaptionText);
    m_pHost->AddToRecentFileList(project.GetArchivePath());
    WriteRegString(HKEY_CURRENT_USER, ModuleSettingsKey(), kLastFolderValue, location);
    m_pHost->InitProjectPanes();
    m_pHost->AppendProjectLine(m_ProjName + LoadResString(IDS_NEWPROJ_CREATED));
    // The first programs are made at once, in the program list.
    if (hide)
        hide();
    m_pHost->RunProgramList();
    m_pHost->GetAppRecord().m_SettingsChanged[0] = 1;
    return true;
}
