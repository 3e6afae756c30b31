#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>

#include "Clock.h"
#include "Common.h"
#include "FileSystem.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Binding/PlugIn.h"
#include "KRP/ConfigModels/OptionSettings.h"
#include "KRP/Frame/CrashHandler.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Frame/ProgramIcon.h"
#include "KRP/Frame/SplushWindow.h"
#include "KRP/Resources/AppResource.h"
#include "Library.h"
#include "Logger.h"
#include "MainApp.h"
#include "MessageBox.h"
#include "ModuleInfo.h"
#include "qt/QtPlatform.h"
#include "Registry.h"
#include "Resources.h"
#include "Settings.h"

namespace {

constexpr const char* kTag = "KRP_App";
constexpr const char* kEditorLibrary = "libKREditor.so";
constexpr const char* kPluginLibrary = "KRPlugin.krp";
constexpr const char* kVersionRecordFile = "INFO.DQV";
constexpr const char* kStartupLockFile = "KRAppMutex.lock";
constexpr const char* kFrameworkKey = "Software\\Korvendale";
constexpr const char* kUploadFile = "Upload.krp";
constexpr DWORD kSplashMs = 2000;

} // namespace

CKRMXMainApp::CKRMXMainApp(const CString& programFolder)
        : CKRMXApp("KRP"), CProjectContainer(m_DownloadInfo, m_FuncSettings)
{
    kr::InitModuleLogger();
    KR_TRACE(kTag);
    m_ProgramFolder = (programFolder.IsEmpty() ? kr::GetProgramFolder() : programFolder) + "/";
    // Files the program writes for itself (uploads, firmware images) live in
    // a folder of this process only, created now so that every path built
    // from it is complete.
    m_TempFolder = kr::CreateUniqueFolder(kr::GetTempFolder(), "KRP-");
    if (!m_TempFolder.IsEmpty())
        m_TempFolder += "/";
    m_NodeData.Ethernet = &m_PlcDev.Ethernet;
    m_NodeData.LinkObjects = &m_PlcDev.LinkObj;
    m_NodeData.IOModule = &m_PlcDev.IO;
    m_NodeData.RtuBasic = &m_PlcDev.RtuBasic;
    m_NodeData.RtuInnate = &m_PlcDev.RtuInnate;
    m_NodeData.RepeatFirst = &m_PlcDev.Repeat[0];
    m_NodeData.RepeatSecond = &m_PlcDev.Repeat[1];
    m_NodeData.SerialModbusMap = &m_SerialMap;
    m_NodeData.EthernetModbusMap = &m_EthernetMap;
    InitCreateDocumentType();
    ResetSerialDefaults(false);
    // A catalogue that cannot be read leaves every model without its data;
    // the project open reports a model it does not know.
    LoadPlcTypeXml();
    m_PlcModelChanged = 0;

    m_commands.On(ID_HOTKEYS_WND, [this] { OnHotKeysWnd(); });
    m_commands.OnRange(
        ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4,
        [this](UINT id) { OpenRecentFile(static_cast<int>(id - ID_FILE_MRU_FILE1)); },
        [this](CCmdUI& ui) {
            size_t n = ui.m_nID - ID_FILE_MRU_FILE1;
            ui.Enable(n < m_RecentFiles.size());
            // A place of the list with no project in it shows nothing.
            ui.SetText(RecentFileLabel(n));
        });
    const std::pair<UINT, PaneFlag> panes[] = {
        {ID_VIEW_PARAMETER, PaneParameter},     {ID_VIEW_PROGRAM, PaneProgram}, {ID_VIEW_OUTPUT, PaneOutput},
        {ID_VIEW_PROPERTIES, PaneProperties},   {ID_VIEW_MONITOR, PaneMonitor}, {ID_VIEW_DEVICE_USE, PaneDeviceUse},
        {ID_VIEW_DEVICE_CROSS, PaneDeviceCross}};
    for (const auto& [id, pane] : panes)
        m_commands.On(
            id, [this, pane = pane] { TogglePane(pane); }, [this, pane = pane](CCmdUI& ui) { UpdatePane(pane, ui); });
    RegisterCommands();
}

BOOL CKRMXMainApp::InitInstance(const std::vector<CString>& arguments)
{
    KR_TRACE(kTag);
    // Before the first window: Qt's own windows in the program's language,
    // the program's icon on every window, dates in the user's form.
    kr::SetProgramLocale();
    if (!kr::InstallQtTranslations())
        KR_LOG_INFO(kTag,
                    "Qt's Chinese texts cannot be loaded from " << kr::QtTranslationsFolder()
                                                                << ": Qt's own windows stay in English");
    if (!InstallProgramIcon())
        KR_LOG_INFO(kTag, "the program's icon cannot be drawn (Qt's SVG support is missing)");
    // The program runs with the rights it was started with: it never starts
    // itself again with other rights.
    char buffer[4096];
    const CString currentFolder = ::getcwd(buffer, sizeof buffer) ? kr::FromOsPath(buffer) : CString(".");
    kr::crash::InstallCrashHandler(m_ProgramFolder, currentFolder);
    kr::crash::SetCrashBackup([this](const CString& folder) { return BackupOpenProject(folder); });

    // A second instance starts as well; it only knows it is not the first.
    m_FirstInstance = AcquireStartupLock() ? 1 : 0;

    kr::SetResourceModule(kr::ModuleName());
    m_hResource = kr::GetResourceModule();
    m_AppName = LoadResString(IDS_APP_NAME);
    m_AppSubName = LoadResString(IDS_APP_SUBNAME);
    m_pszAppName = m_AppName;
    kr::SetAppName(m_AppName);

    if (m_AppName == "QVD")
        OpenSplushWindow();

    // The frame's own state is not kept between runs. The key lies in the
    // program's own settings; nothing else is touched.
    kr::GetSettingsStore().DeleteKey(HKEY_CURRENT_USER, kFrameworkKey);

    LoadPlugInLibrary();
    if (!m_pEditorPlugIn) {
        CloseSplushWindow();
        CString text;
        text.Format(LoadResString(IDS_EDITOR_NOT_LOADED), (m_ProgramFolder + kEditorLibrary).GetString());
        AfxMessageBox(text, MB_ICONSTOP);
        return FALSE;
    }

    if (m_AppName == "QVD")
        CloseSplushWindow();

    ReadUserSettings();
    LoadRecentFileList();

    m_pMainFrame = std::make_unique<CMainFrame>();
    if (!m_pMainFrame->LoadFrame(IDR_MAINFRAME))
        return FALSE;
    m_pMainFrame->SetAppCommandTarget(this);
    kr::SetMainWindow(m_pMainFrame.get());
    m_pMainFrame->GetOutputWnd()->SetHelpSource([this](const CString& name) { return m_CmdHelpMap[name].Txt; });

    // The version record fills the record the plug-in was handed; a missing
    // or damaged file leaves it empty and the program goes on.
    IniLoadInfo(m_ProgramFolder + kVersionRecordFile);
    m_CmdHelpListA.clear();
    m_CmdHelpListB.clear();
    for (size_t i = 0; i < m_CmdFuncList.size(); ++i)
        (i < kFirstHelpListSize ? m_CmdHelpListA : m_CmdHelpListB).push_back(m_CmdFuncList[i]);

    // The first argument that is not an option names the project; a
    // relative name is taken from the folder the program was started in.
    CString projectFile;
    for (const CString& argument : arguments)
        if (!argument.IsEmpty() && argument[0] != '-') {
            projectFile = argument[0] == '/' ? argument : kr::JoinPath(currentFolder, argument);
            break;
        }
    m_pMainFrame->ShowFrame();
    if (!projectFile.IsEmpty())
        OnFileOpenProject(projectFile);
    m_pMainFrame->update();
    return TRUE;
}

void CKRMXMainApp::LoadPlugInLibrary()
{
    KR_TRACE(kTag);
    SetPlugInInformation(m_ProgramFolder + kEditorLibrary);
    m_pEditorPlugIn = GetPlugIn(m_AppName);
    if (!m_pEditorPlugIn)
        return;
    // A plug-in that cannot be loaded still gives an editor object, whose
    // every plug-in function then answers its fixed default.
    m_pCoupler = m_pEditorPlugIn->NewPLC(m_ProgramFolder + kPluginLibrary, &m_DownloadInfo, &m_LoadInfo);
    m_NodeData.Coupler = AsLdrRoot(m_pCoupler);
}

void CKRMXMainApp::SetPlugInInformation(CString path)
{
    KR_TRACE(kTag);
    HMODULE module = ::LoadLibrary(path);
    if (!module) {
        KR_LOG_INFO(kTag, "cannot load " << path.Std() << ": " << GetLibraryError().Std());
        return;
    }
    auto* plugIn = new CPlugIn(module, path);
    m_PlugIns.Add(plugIn);
    plugIn->InitPlugIn();
}

CPlugIn* CKRMXMainApp::GetPlugIn(CString name)
{
    for (CPlugIn* plugIn : m_PlugIns)
        if (plugIn->IsName(name))
            return plugIn;
    return nullptr;
}

void CKRMXMainApp::OpenSplushWindow()
{
    KR_TRACE(kTag);
    m_pSplushWindow = new CSplushWindow(nullptr);
    m_pSplushWindow->show();
    QApplication::processEvents();
    ::Sleep(kSplashMs);
}

void CKRMXMainApp::CloseSplushWindow()
{
    delete m_pSplushWindow;
    m_pSplushWindow = nullptr;
}

void CKRMXMainApp::ReadUserSettings()
{
    KR_TRACE(kTag);
    CString key = LoadResString(IDS_REGISTRY_KEY) + LoadResString(IDS_REGISTRY_SUBKEY);
    auto dword = [&](const char* name) { return ReadRegDword(HKEY_CURRENT_USER, key, name); };
    // What the options window writes is read back the way it checks it: a
    // value edited by hand outside its range cannot make the ladder unusable.
    const COptionValues options = COptionSettings::ReadStored(key);
    m_QueryBlockOperation = options.QueryBlockOperation;
    m_QueryNewInstDlg = options.QueryNewInstDlg;
    m_VariLineNum = options.VariLineNum;
    m_DisplayComment = static_cast<int>(dword("DisplayComment"));
    m_DispRemark = static_cast<int>(dword("DispRemark"));
    m_LineComment = static_cast<int>(dword("LineComment"));
    m_ColumnWidth = options.ColumnWidth;
    m_LineHeight = options.LineHeight;
    m_UpperTextLines = 1;
    m_MonitorOnColor = 0xFF0000;
    m_CommentColor = 0x9000;
    m_CommentBoxColor = 0xC0C0C0;
    m_ErrorBackColor = 0xFFFE;
    m_ModifiedBackColor = 0xC0C0C0;
    m_ForeColor = 0x000000;
    m_FontName = options.FontName;
    m_FontSize = options.FontSize;
}

int CKRMXMainApp::ExitInstance()
{
    KR_TRACE(kTag);
    // A run that ends from inside (Quit, the main window's close, the
    // program update) saves the project; one ended from outside never
    // comes here. A recovered project is saved only when the user said so;
    // given up, its folder goes and its archive stays as last saved; never
    // asked about, it stays as it is, folder and archive.
    bool saved = false;
    if (!IsProjectModified()) {
        saved = SaveProjXmlFile() != 0;
    } else if (m_RecoveredAnswer == IDYES) {
        CCommandedSave commanded(*this);
        saved = SaveProjXmlFile() != 0;
    }
    const bool givenUp = IsProjectModified() && m_RecoveredAnswer == IDNO;
    SetLineBuffer(nullptr);
    // The editor object stays; only the records' own references to the
    // library are dropped.
    while (m_PlugIns.GetSize() > 0) {
        delete m_PlugIns[0];
        m_PlugIns.RemoveAt(0);
    }
    m_pEditorPlugIn = nullptr;
    ReleaseStartupLock();
    DeleteTempFolder();
    // The comment database closes and the project's work folder goes once
    // the archive holds the project or the user gave the rest up; after a
    // failed save, or a recovered project never asked about, the work folder
    // stays as long as it holds what the archive lacks, and the next open
    // offers it.
    CUnsavedGivenUp unsaved(*this, givenUp);
    if (saved || givenUp)
        DeleteWorkFolder();
    else
        LeaveWorkFolderUnsaved();
    return 0;
}

void CKRMXMainApp::DeleteTempFolder()
{
    if (m_TempFolder.IsEmpty())
        return;
    kr::RemoveFile(m_TempFolder + kUploadFile);
    DeleteFolder(m_TempFolder);
    m_TempFolder.Empty();
}

bool CKRMXMainApp::AcquireStartupLock()
{
    CString folder = kr::GetUserDataFolder();
    kr::CreateDirectories(folder);
    int fd = ::open(kr::ToOsPath(kr::JoinPath(folder, kStartupLockFile)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_StartupLock = fd;
        return true;
    }
    ::close(fd);
    return false;
}

void CKRMXMainApp::ReleaseStartupLock()
{
    if (m_StartupLock < 0)
        return;
    ::flock(m_StartupLock, LOCK_UN);
    ::close(m_StartupLock);
    m_StartupLock = -1;
}
