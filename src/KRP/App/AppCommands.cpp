// The application's own commands: new, open, save and save as of the
// project, the online commands of the editor library, the about box, and the
// variable tables and plug-in settings the parameter pane opens.
#include <cstdio>
#include <cstring>

#include "Common.h"
#include "DialogService.h"
#include "FileSystem.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/Document/DocumentResource.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/Project/WorkFolderFiles.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/Zip/ZipImplement.h"
#include "Logger.h"
#include "MainApp.h"
#include "MessageBox.h"
#include "Process.h"
#include "Registry.h"

namespace {

constexpr const char* kTag = "KRP_AppCommands";

// Online commands of the editor library that a second instance leaves to
// the first.
enum : UINT {
    ID_ONLINE_SETTING = 2990,
    ID_FIRMWARE_UPDATE = 2994,
    ID_TIME_UPDATE = 2997,
    ID_REMOTE_RESET = 2172,
    ID_CLEAR_DATA = 2170,
    ID_CLEAR_LATCHED = 2171,
    ID_PROGRAM_UPDATE = 2996,
};
// The updater is found by this name along PATH unless the settings name
// another program.
constexpr const char* kUpdaterValue = "UpdaterProgram";
constexpr const char* kUpdaterProgram = "QVD Updater.exe";
// Reading the controller's project replaces the open one: the application's.
constexpr UINT ID_ONLINE_UPLOAD = 2052;

} // namespace

void CKRMXMainApp::RegisterCommands()
{
    auto projectOpen = [this](CCmdUI& ui) { ui.Enable(!m_ProjTitle.IsEmpty() ? TRUE : FALSE); };
    auto always = [](CCmdUI& ui) { ui.Enable(TRUE); };
    m_commands.On(
        ID_FILE_NEW, [this] { OnProjNew(); }, always);
    m_commands.On(
        ID_FILE_OPEN, [this] { OnFileOpen(); }, always);
    m_commands.On(
        ID_FILE_SAVE, [this] { OnProjSave(); }, projectOpen);
    m_commands.On(
        ID_FILE_SAVE_AS, [this] { OnProjSaveAs(); }, projectOpen);
    m_commands.On(
        ID_APP_ABOUT, [this] { OnAppAbout(); }, always);

    auto firstInstanceOnly = [this](CCmdUI& ui) {
        if (!m_FirstInstance)
            ui.Enable(FALSE);
    };
    m_commands.On(ID_ONLINE_UPLOAD, [this] { OnOnlineUpload(); });
    m_commands.On(ID_ONLINE_SETTING, [this] {
        if (m_pEditorPlugIn)
            m_pEditorPlugIn->KrOnlineSetting(AsLdrRoot(m_pCoupler));
    });
    m_commands.On(
        ID_TIME_UPDATE,
        [this] {
            if (m_pEditorPlugIn)
                m_pEditorPlugIn->KrTimeUpdate(AsLdrRoot(m_pCoupler));
        },
        firstInstanceOnly);
    m_commands.On(
        ID_FIRMWARE_UPDATE,
        [this] {
            if (m_pEditorPlugIn)
                m_pEditorPlugIn->KrFirmwareUpdate();
        },
        firstInstanceOnly);
    m_commands.On(
        ID_REMOTE_RESET,
        [this] {
            if (m_pEditorPlugIn)
                m_pEditorPlugIn->KrRemoteReset();
        },
        firstInstanceOnly);
    // The controller's memory is cleared whether or not a program is open.
    m_commands.On(
        ID_CLEAR_LATCHED,
        [this] {
            if (m_pEditorPlugIn && m_pCoupler)
                AsEditorObject(m_pCoupler)->OmAllClear(1);
        },
        firstInstanceOnly);
    m_commands.On(
        ID_CLEAR_DATA,
        [this] {
            if (m_pEditorPlugIn && m_pCoupler)
                AsEditorObject(m_pCoupler)->DataAllClear();
        },
        firstInstanceOnly);
    m_commands.On(
        ID_PROGRAM_UPDATE, [this] { OnOnlineAppUpload(); },
        [this](CCmdUI& ui) { ui.Enable(m_FirstInstance ? TRUE : FALSE); });
}

void CKRMXMainApp::OnOnlineAppUpload()
{
    KR_TRACE(kTag);
    if (AfxMessageBox(IDS_UPDATE_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The program ends only once the updater runs, and only after the user
    // kept or gave up every change.
    if (!SaveAllModified())
        return;
    CString program = ReadRegString(HKEY_CURRENT_USER,
                                    LoadResString(IDS_REGISTRY_KEY) + LoadResString(IDS_REGISTRY_SUBKEY), kUpdaterValue)
                          .Trim();
    if (program.IsEmpty())
        program = kUpdaterProgram;
    if (const int failure = kr::StartDetachedProgram(program)) {
        KR_LOG_INFO(kTag, "updater " << program.Std() << " not started: " << std::strerror(failure));
        kr::MessageBoxRequest request;
        request.stringId = IDS_UPDATER_NOT_STARTED;
        request.text.Format(LoadResString(IDS_UPDATER_NOT_STARTED).GetString(), program.GetString(),
                            kr::FromOsPath(std::strerror(failure)).GetString());
        request.type = MB_ICONSTOP;
        kr::GetMessageBoxService()->Show(request);
        return;
    }
    ExitProgram(1);
}

bool CKRMXMainApp::IsMonitoring() { return m_MultiMonitor.GetSizeMultiMonitorView() > 0; }

// ---- open and new --------------------------------------------------------------------

BOOL CKRMXMainApp::AskBeforeLeavingProject(Leaving way)
{
    KR_TRACE(kTag);
    // The cell a table window is editing is part of its table's change.
    if (!CommitVariableEdits())
        return FALSE;
    const UINT icon = way == Leaving::ForAnother ? MB_ICONEXCLAMATION : MB_ICONQUESTION;
    // A recovered project not saved since is saved or given up whole: its
    // question comes first, and No gives up with it the changes of its
    // programs and tables, which could reach its archive only with it.
    m_RecoveredAnswer = 0;
    if (!m_ProjTitle.IsEmpty() && IsProjectModified()) {
        kr::MessageBoxRequest request;
        request.stringId = IDS_SAVE_RECOVERED_PROJECT;
        request.text.Format(LoadResString(IDS_SAVE_RECOVERED_PROJECT).GetString(), m_ProjTitle.GetString());
        request.type = MB_YESNOCANCEL | icon;
        const int answer = kr::GetMessageBoxService()->Show(request);
        if (answer == IDCANCEL)
            return FALSE;
        m_RecoveredAnswer = answer;
        if (answer != IDYES)
            return TRUE;
    }
    // Every question first, the programs' and then the tables': nothing is
    // written before the last answer.
    std::vector<std::pair<CKRMXMainDoc*, int>> programs;
    for (CKRMXMainDoc* doc : m_ProgramTemplate.GetDocuments()) {
        const int answer = doc->AskToSave(icon);
        if (answer == IDCANCEL)
            return FALSE;
        if (answer != 0)
            programs.emplace_back(doc, answer);
    }
    std::vector<CVariableDoc*> tables;
    std::vector<CString> tableNames;
    for (CVariableDoc* doc : m_VariableTemplate.GetDocuments()) {
        const int answer = doc->AskToSave();
        if (answer == IDCANCEL)
            return FALSE;
        if (answer == IDYES) {
            tables.push_back(doc);
            tableNames.push_back(doc->GetTableName());
        }
    }
    // A row of a table to be saved that its file cannot keep is named; the
    // user leaves it out or goes back to it, still before anything is written.
    if (!tables.empty() && !CheckVariableRows(&tableNames))
        return FALSE;
    for (auto& [doc, answer] : programs) {
        if (answer != IDYES)
            continue;
        doc->ConvertBeforeSave();
        if (!doc->SaveProgramFile())
            return FALSE;
    }
    // Only an open project is written; its saved programs belong to it.
    // What was answered No stays changed: given up with the project, or
    // asked about again when the project stays after all (another project
    // that cannot be opened, an updater that does not start). A recovered
    // project answered Yes goes into its archive here or at the end.
    CCommandedSave commanded(*this);
    return m_ProjTitle.IsEmpty() || (way == Leaving::AtTheEnd && tables.empty()) || SaveProjectWithTables(tables)
        ? TRUE
        : FALSE;
}

int CKRMXMainApp::OpenProject(const CString& path)
{
    KR_TRACE(kTag);
    // A file that is not there (a recent entry of a file moved away) is
    // found before anything of the open project is asked or written.
    if (!kr::IsFile(path)) {
        ShowFormattedMessage(IDS_PROJECT_FILE_GONE, path, MB_ICONERROR);
        return 0;
    }
    if (!AskBeforeLeavingProject(Leaving::ForAnother))
        return 0;
    // A refused open keeps the project that was open, and with it the
    // changes the user did not want saved: they still ask at its close.
    CUnsavedGivenUp givenUp(*this, m_RecoveredAnswer == IDNO);
    return OnFileOpenProject(path);
}

void CKRMXMainApp::OnFileOpen()
{
    KR_TRACE(kTag);
    if (IsMonitoring()) {
        AfxMessageBox(IDS_OPEN_MONITORING, MB_ICONERROR);
        return;
    }
    const CString path = kr::GetDialogService()->PickOpenFile(LoadResString(IDS_OPEN_TITLE), GetProjLocation(),
                                                              LoadResString(IDS_OPEN_FILTER));
    if (!path.IsEmpty())
        OpenProject(path);
}

void CKRMXMainApp::OnProjNew()
{
    KR_TRACE(kTag);
    if (IsMonitoring()) {
        AfxMessageBox(IDS_NEWPROJ_MONITORING, MB_ICONERROR);
        return;
    }
    if (!AskBeforeLeavingProject(Leaving::ForAnother))
        return;
    {
        CUnsavedGivenUp givenUp(*this, m_RecoveredAnswer == IDNO);
        if (!ProjDataInit())
            return;
    }
    InitTcpOMMapDefault();
    InitRtuOMMapDefault();
    InitCreateDocumentType();
    RunNewProject();
}

// ---- save --------------------------------------------------------------------------------

void CKRMXMainApp::OnProjSave()
{
    KR_TRACE(kTag);
    SaveProject();
}

bool CKRMXMainApp::SaveProject()
{
    // The cell a table window is editing belongs to what is saved, and a
    // row the tables' files cannot keep is pointed out first.
    if (!CommitVariableEdits() || !CheckVariableRows())
        return false;
    const bool uploaded = !m_UploadedFiles.empty();
    if (!uploaded && (AutoOMAllocation() != 0 || CheckHighSpeedCounter() != 0))
        return false;
    return SaveAll();
}

bool CKRMXMainApp::SaveAll()
{
    // The project is written once, after every program was saved; a
    // program that could not be saved stops the command (the user was told).
    // This is the tables' own save: their changes go in, and a recovered
    // project goes into its archive.
    CCommandedSave commanded(*this);
    return SavePrograms() && SaveProjectWithTables(m_VariableTemplate.GetDocuments()) != 0;
}

bool CKRMXMainApp::SavePrograms()
{
    for (CKRMXMainDoc* doc : m_ProgramTemplate.GetDocuments()) {
        doc->ConvertBeforeSave();
        if (!doc->SaveProgramFile())
            return false;
    }
    return true;
}

void CKRMXMainApp::OnProjSaveAs()
{
    KR_TRACE(kTag);
    // What would keep Save from saving keeps Save As from asking for a name.
    if (!CommitVariableEdits() || !CheckVariableRows() || AutoOMAllocation() != 0 || CheckHighSpeedCounter() != 0)
        return;
    // Without an open project there is nothing to save under a new name.
    if (m_ProjTitle.IsEmpty()) {
        SaveAll();
        return;
    }
    if (IsMonitoring()) {
        AfxMessageBox(IDS_SAVE_AS_MONITORING, MB_ICONERROR);
        return;
    }
    const CString chosen =
        kr::GetDialogService()->PickSaveFile(CString(), GetProjLocation(), LoadResString(IDS_SAVE_AS_FILTER));
    if (chosen.IsEmpty())
        return;
    SaveProjectAs(chosen);
}

void CKRMXMainApp::SaveProjectAs(const CString& chosen)
{
    const CString extension = kArchiveExtension;
    CString location = GetProjLocation();
    if (location.IsEmpty() || location.Right(1) != "/")
        location += "/";
    const CString oldArchive = location + m_ProjTitle + extension;
    const int at = chosen.Find(extension);
    const CString newBase = at >= 0 ? chosen.Left(at) : chosen;
    const CString newFile = newBase.Mid(newBase.ReverseFind('/') + 1);
    const CString newArchive = newBase + extension;
    // The project's own archive, chosen and agreed to be replaced, is saved.
    if (newArchive == oldArchive) {
        SaveAll();
        return;
    }
    // The new title names the folders inside the archive.
    if (!kr::IsPlainFileName(newFile) || newBase.ReverseFind('/') < 0) {
        ShowFormattedMessage(IDS_SAVE_AS_BAD_NAME, chosen);
        return;
    }
    // An archive inside a work folder, this project's or another's, would
    // go with that folder: this one's would be packed into itself.
    const CString around = kr::workfolder::EnclosingWorkRoot(newBase.Left(newBase.ReverseFind('/')));
    if (!around.IsEmpty()) {
        kr::MessageBoxRequest request;
        request.stringId = IDS_SAVE_AS_IN_WORK_FOLDER;
        request.text.Format(LoadResString(IDS_SAVE_AS_IN_WORK_FOLDER).GetString(), newArchive.GetString(),
                            around.GetString(), kr::workfolder::ArchiveBeside(around).GetString());
        request.type = MB_ICONERROR;
        kr::GetMessageBoxService()->Show(request);
        return;
    }
    // The programs and the parts go into the work folder, which is packed
    // under the new name; the archive the project came from keeps what the
    // last Save wrote into it. Until the new archive is open, all of that can
    // be taken back: a Save As that fails leaves the programs unsaved and the
    // work folder as the last Save left it, so that the next save of this
    // project (quitting always saves it) writes nothing the user did not save.
    const CString kept = KeepWorkProject();
    if (kept.IsEmpty())
        return;
    std::vector<std::pair<CKRMXMainDoc*, CKRMXMainDoc::SaveState>> programs;
    for (CKRMXMainDoc* doc : m_ProgramTemplate.GetDocuments())
        programs.emplace_back(doc, doc->KeepSaveState());
    std::vector<std::pair<CVariableDoc*, CVariableDoc::SaveState>> tables;
    for (CVariableDoc* doc : m_VariableTemplate.GetDocuments())
        tables.emplace_back(doc, doc->KeepSaveState());
    auto takeBack = [&] {
        RestoreWorkProject(kept);
        for (auto& [doc, state] : programs)
            doc->RestoreSaveState(state);
        for (auto& [doc, state] : tables)
            doc->RestoreSaveState(state);
    };
    // The tables are saved with the programs: their changes go in.
    m_TablesToWrite = m_VariableTemplate.GetDocuments();
    const bool written = SavePrograms() && SaveWorkProject() != 0;
    m_TablesToWrite.clear();
    if (!written) {
        takeBack();
        return;
    }
    if (!PackProjectAs(newFile, newArchive)) {
        takeBack();
        KR_LOG_INFO(kTag, "save as failed: " << newArchive.GetString());
        ShowFormattedMessage(IDS_SAVE_AS_FAILED, newArchive);
        return;
    }
    // The new archive is complete, the tables in it as well; opening it
    // closes this project and its work root (the copy with it) the way every
    // project open does. An open refused before it gave this project up
    // leaves it open, as it was before the Save As.
    MarkTablesSaved();
    const CString openLocation = m_ProjLocation, openTitle = m_ProjTitle;
    // What the work folder holds beyond its own archive is in the new one
    // now: closing it is no loss.
    CUnsavedGivenUp givenUp(*this, true);
    if (!OnFileOpenProject(newArchive) && m_ProjLocation == openLocation && m_ProjTitle == openTitle)
        takeBack();
}

bool CKRMXMainApp::PackProjectAs(const CString& newFile, const CString& newArchive)
{
    // The work project folder takes the new name for as long as it is
    // packed and then its own name again: the open project stays whole
    // whatever fails, and nothing outside its work root is touched.
    const CString oldName = m_ArchiveName;
    const CString work = GetWorkProjectPath();
    const CString root = GetWorkRootPath();
    struct Move {
        CString from, to;
    };
    const Move moves[] = {
        {kr::JoinPath(work, oldName), kr::JoinPath(work, newFile)},
        {kr::JoinPath(work, oldName + kProjectExtension), kr::JoinPath(work, newFile + kProjectExtension)},
        {work, kr::JoinPath(root, "~$" + newFile)},
    };
    int done = 0;
    bool ok = true;
    for (const Move& m : moves) {
        if (m.from != m.to &&
            (kr::PathExists(m.to) || !kr::PathExists(m.from) ||
             std::rename(kr::ToOsPath(m.from).c_str(), kr::ToOsPath(m.to).c_str()) != 0)) {
            ok = false;
            break;
        }
        ++done;
    }
    CZipImplement zip;
    CString packed = kr::JoinPath(root, "~$" + newFile);
    CString target = newArchive;
    ok = ok && zip.Zip_PackFiles(packed, target) != 0;
    bool restored = true;
    while (done > 0) {
        const Move& m = moves[--done];
        if (m.from != m.to && std::rename(kr::ToOsPath(m.to).c_str(), kr::ToOsPath(m.from).c_str()) != 0)
            restored = false;
    }
    return ok && restored;
}

int CKRMXMainApp::InvokePaletteCommand(int command, CDocument* doc, CView* view)
{
    KR_TRACE(kTag);
    auto* program = dynamic_cast<CKRMXMainDoc*>(doc);
    CPlugIn* plugIn = program ? program->GetPlugIn() : m_pEditorPlugIn;
    return plugIn ? plugIn->InvokePropCommand(command, doc, view, 0) : 0;
}

// ---- what the parameter pane opens ---------------------------------------------------------

int CKRMXMainApp::InvokeProjectTreeNodeCommand(int nodeType, bool withView)
{
    KR_TRACE(kTag);
    if (!m_pEditorPlugIn)
        return 0;
    CView* view = withView ? GetActiveView() : nullptr;
    CDocument* doc = withView ? GetActiveDocument() : nullptr;
    return m_pEditorPlugIn->InvokeProjectTreeNodeCommand(doc, view, nullptr, &m_NodeData, nodeType, GetPlcTypeData());
}

void CKRMXMainApp::OpenVariable(const CString& path)
{
    KR_TRACE(kTag);
    if (CVariableDoc* open = m_VariableTemplate.FindDocument(path)) {
        ShowVariableWindow(open);
        return;
    }
    // A table that is not there yet starts empty, as a file of its own.
    if (!kr::PathExists(path)) {
        const CString folder = path.Left(path.ReverseFind('/') > 0 ? path.ReverseFind('/') : 0);
        const CString file = path.Mid(path.ReverseFind('/') + 1);
        const CString title = file.Left(file.ReverseFind('.') > 0 ? file.ReverseFind('.') : file.GetLength());
        VariInfoMap kept;
        kept.swap(m_VariInfo);
        m_VariInfo[title];
        const int written = SaveVariXmlFile(folder);
        m_VariInfo.swap(kept);
        m_VariInfo.emplace(title, std::map<int, tagVariInfo>());
        if (!written) {
            ShowFormattedMessage(IDS_VARIABLE_FILE_FAILED, path);
            return;
        }
    }
    CVariableDoc* doc = m_VariableTemplate.OpenDocumentFile(path);
    doc->SetFallbackName(m_CurVariName);
    doc->MarkSaved();
    ShowVariableWindow(doc);
    RedrawMainWindow();
}
