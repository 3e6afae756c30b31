#pragma once
#include <memory>
#include <set>
#include <vector>

#include "Interface/KRMXApp.h"
#include "Interface/ProjectParams.h"
#include "Interface/UploadData.h"
#include "KRP/Commands/CommandTarget.h"
#include "KRP/ConfigModels/ConfigHost.h"
#include "KRP/Document/DocTemplate.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Frame/FrameHost.h"
#include "KRP/PaneModels/DeviceUseSearch.h"
#include "KRP/PaneModels/PaneHost.h"
#include "KRP/PaneModels/ParameterViewTree.h"
#include "KRP/PaneModels/ProgramViewTree.h"
#include "KRP/PaneModels/PropertiesWndTree.h"
#include "KRP/Project/ProjectContainer.h"
#include "KRP/View/ViewHost.h"
#include "MessageBox.h"

class CKRMXMainDoc;
class CKRMXMainView;
class CKRMXView;
class CMainFrame;
class CPlugIn;
class CSplushWindow;
class CTaskEdit;
class CVariableViewWnd;
class QWidget;

// The main program's application object: start-up, the binding of the
// editor library, the main frame, the user's display settings, the project
// defaults and shut-down. It completes the application declaration that the
// editor library and the plug-in are compiled against, on the project's
// records and their container, for which it supplies the windows. It hosts
// the documents and views, the panes' trees, the configuration models and
// the frame: each of them reaches it only through its host interface.
class CKRMXMainApp : public CKRMXApp,
                     public CProjectContainer,
                     public ICommandTarget,
                     public IViewHost,
                     public IPaneHost,
                     public IConfigHost,
                     public IFrameHost,
                     public IProjectParams {
public:
    // The recent-file list holds this many entries.
    static constexpr int kRecentFiles = 4;
    // Command help records shown in the first list; the rest go to the second.
    static constexpr size_t kFirstHelpListSize = 34;

    // The program's folder is the executable's unless one is given (tests
    // run the start-up against the built libraries and data files).
    explicit CKRMXMainApp(const CString& programFolder = CString());
    ~CKRMXMainApp() override;

    // Operations the editor library and the plug-in call.
    void FindPlcData(int model) override;
    CString GetAppName() override { return m_AppName; }
    CString GetAppSubName() override { return m_AppSubName; }
    CString GetProjectDataPath() override;
    CString GetWorkProjectPath() override;
    CString GetWorkRootPath() override;
    CDocument* GetActiveDocument() override;
    CView* GetActiveView() override;
    void SetPLCNameToStatusBar(CString modelName) override;
    // The project's model, for the records and for the catalogue.
    void SetPlcModelName(CString name) override;
    void GetProgramDocuments(CArray<CKRMXDoc*, CKRMXDoc*>& documents) override;
    CString GetProgramPwdMd5(const CString& name) override;
    int GetProgramPwdPass(const CString& name) override;
    void UpdateMonitorGrid() override;
    void AddMonitorGridRow(const CString& operand) override;
    void ClearMonitorGrid() override;
    // What a download reads of the open project.
    int ProjectCheck() override;
    // Writes the project. A changed variable table goes in as it was last
    // saved: only its own save (Save, Save As, Yes to its question) writes
    // its changes.
    int SaveProjXmlFile() override;
    // Writes the project with the changes of the tables named; they are
    // saved from then on. Every other changed table goes in as last saved.
    int SaveProjectWithTables(const std::vector<CVariableDoc*>& tables);
    // The table windows hold what an archive now holds.
    void MarkTablesSaved();
    CString GetProjFileTitle() override { return m_ProjTitle; }
    int GetTaskFileVersion() override { return m_TaskInfoVer; }
    int GetProjPullNot() override { return m_ProjPullNot; }
    std::vector<tagProgPassword> GetProgramPasswords() override;

    // ---- what its hosts hand out ---------------------------------------------
    CKRMXApp& GetAppRecord() override { return *this; }
    CProjectContainer& GetProject() override { return *this; }
    CanNetConfig* GetCanNetConfig() override { return &m_CanNet; }
    IProjectParams* GetProjectParams() override { return this; }

    // ---- the project's device ranges and scan time ------------------------------
    const DownloadInfo* GetDownloadInfo() override { return &m_DownloadInfo; }
    const ParamOmNumInfo* GetOmNum() override { return m_ParamTable.OmNum; }
    const ParamLockOmNumInfo* GetLockOmNum() override { return m_ParamTable.LockOmNum; }
    const ParamLockOmStartInfo* GetLockOmStart() override { return m_ParamTable.LockOmStart; }
    // The areas are laid out from the new allocations before the device
    // table is rebuilt with the latched ranges; the next whole-project
    // conversion then converts every program again.
    void SetDeviceRanges(const ParamOmNumInfo& num, const ParamLockOmNumInfo& lockNum,
                         const ParamLockOmStartInfo& lockStart) override;
    int GetScanExecuteMode() override { return m_ParamTable.ScanExecuteMode; }
    int GetScanCycTime() override { return m_ParamTable.ScanCycTime; }
    void SetScanTime(int mode, int time) override;

    // ---- program documents -------------------------------------------------
    // A program file (".tld") opened, or the open document of it activated;
    // null after a message for any other file or a file that cannot be read.
    CKRMXMainDoc* OpenDocumentFile(const CString& path) override;
    // The same for the program pane and the program dialogs.
    void OpenLadder(const CString& path) override;
    // A new program (the program and task dialogs name and save it).
    CKRMXMainDoc* OnFileNew() override;
    // The open document of a program file; null when none is open.
    CKRMXMainDoc* FindProgramDocument(const CString& path) override;
    // Before the program ends: the questions of leaving the project (below);
    // FALSE when the user stays.
    BOOL SaveAllModified() override;
    void ExitProgram(int exitCode) override;
    CLadderDocTemplate& GetProgramTemplate() { return m_ProgramTemplate; }
    // Status bar texts and the program window for the documents; nothing
    // without a main window.
    bool HasMainWindow() const override;
    void SetStatusBarText(int indicator, const CString& text) override;
    void EnterMenuMode() override;
    void HideActiveProgramWindow() override;
    void ShowNextProgramWindow() override;

    // ---- variable tables -------------------------------------------------------
    CVariableDocTemplate& GetVariableTemplate() { return m_VariableTemplate; }
    // Shows the table in its window, making one the first time, and makes it
    // the active window; nothing without a main frame.
    void ShowVariableWindow(CVariableDoc* doc);
    // The window of an open table; null when it has none.
    CVariableViewWnd* FindVariableWindow(CVariableDoc* doc) const;
    // Stores the cell each table window is editing; false, after the
    // message, when one was refused (its window comes to the front).
    bool CommitVariableEdits();
    // Points out a variable row the save would leave out, of every table or
    // of the tables named; false when the user keeps it to complete it (the
    // cursor goes to it where its table is open).
    bool CheckVariableRows(const std::vector<CString>* tables = nullptr);

    // ---- program windows -----------------------------------------------------
    // Shows the program in its window, making one for it the first time,
    // and makes that window the active one; nothing without a main frame.
    void ShowProgramWindow(CKRMXMainDoc* doc);
    // The ladder view of the program; null when it has no window.
    CKRMXMainView* FindProgramView(CKRMXDoc* doc) const;
    void OnViewDestroyed(CView* view) override;
    // The monitor pane shown or hidden; a line in the second output tab;
    // the program pane's node of a program selected, and renamed.
    void ShowMonitorPane(BOOL show) override;
    CString DropMonitorValue() override;
    void InsertMonitorRow(const CString& operand) override;
    void AppendOutputTab1Line(const CString& text) override;
    void SelectProgramNode(const CString& name) override;
    void ModifyProgramNode(const CString& find, const CString& text) override;
    bool IsCommentEntryMode(int kind) const override;
    void SelectCommentEntryMode(int kind, bool on) override;

    // ---- automatic devices of project variables ----------------------------
    // Gives every unassigned variable that a program uses a device of its
    // own: bits from M5000, words and double words from D5000, skipping
    // devices the programs or assigned variables already use. 0, or -1
    // after a message when the model has no device left for a variable.
    int AutoOMAllocation() override;
    // Allocates the device of one variable into the program's map; 0, or
    // -1 when no device is left.
    int VariOMBuilder(CString name, std::map<CString, CString>* programMap);
    // The use counts of the high-speed counters set back; 0.
    int CheckHighSpeedCounter() override;

    // ---- panes -----------------------------------------------------------------
    // The trees of the program, parameter and instruction panes; the panes
    // show them.
    CProgramViewTree& GetProgramTree() override { return m_ProgramTree; }
    CParameterViewTree& GetParameterTree() override { return m_ParameterTree; }
    CPropertiesWndTree& GetPaletteTree() override { return m_PaletteTree; }
    CDeviceUseSearch& GetDeviceUseSearch() override { return m_DeviceUse; }
    CDeviceUseSearch& GetDeviceCrossSearch() override { return m_DeviceCross; }
    CString GetProgramFolder() override { return m_ProgramFolder; }
    const std::vector<CmdFuncItem>& GetBasicInstructions() const override { return m_CmdHelpListA; }
    const std::vector<CmdFuncItem>& GetAppliedInstructions() const override { return m_CmdHelpListB; }
    // Program, parameter and instruction panes filled, output pane emptied.
    void InitProjectPanes() override;
    // Program, parameter and instruction panes emptied.
    void ClearProjectPanes();
    void ShowProjectCaption(const CString& caption) override;
    // A line in the output pane's project tab.
    void AppendProjectLine(const CString& text) override { AppendOutputLine(text); }
    // The help of an instruction in the output pane.
    void ShowInstructionHelp(const CString& name) override;
    void RedrawMainWindow() override;
    // A message of the string table with its "%s" filled; it keeps its id.
    void ShowFormattedMessage(UINT id, const CString& text, UINT type = MB_ICONERROR) override;
    // Whether the catalogue has data of the model.
    bool IsKnownPlcModel(const CString& model) override;

    // ---- dialogs the panes and commands run ---------------------------------
    // Each runs modally and answers IDOK or IDCANCEL.
    int RunProgramPassword(const CString& digest) override;
    // A new program of the type straight into the project.
    int RunNewTask(int type) override;
    int RunTaskDialog(CTaskEdit& edit) override;
    int RunProgramList() override;
    virtual int RunNewProject();
    // The editor's options for a view, over the options model: IDOK after OK.
    int RunOptions(CKRMXView* view);
    int GetVariLineNum() override { return m_VariLineNum; }
    void SetVariLineNum(int rows) override { m_VariLineNum = rows; }
    void ApplyDisplaySettings() override;
    void RunInterruptSettings(const CString& name) override;
    // The function table of the program's view (its document marked
    // modified when the table changes).
    void RunFuncSettings(CKRMXDoc* doc) override;
    // The CAN network list of a parameter-tree node, and the axis and group
    // windows it opens.
    void RunCanNetList(int kind, const CString& name) override;
    int RunCanAxis(CCanAxisEdit& edit) override;
    int RunCanGroup(CCanGroupEdit& edit) override;
    // A memory block (number 1 to 16) and the initial-value set, each in
    // its window over its model.
    void RunDeviceMemory(int number, const CString& name) override;
    void RunDeviceInitVal(int number, const CString& name) override;
    // A device text through the editor library's parser, against the
    // project's device table.
    bool AnalyseDevice(const CString& text, tagOPERAND_INFO& info) override;
    // The palette's instruction entered at the cursor of the view, through
    // the editor library.
    int InvokePaletteCommand(int command, CDocument* doc, CView* view) override;
    // The plug-in's settings of a parameter-tree node; with the active view
    // and its document when asked.
    int InvokeProjectTreeNodeCommand(int nodeType, bool withView) override;
    // Opens a variable table, making an empty one when the file is not there.
    void OpenVariable(const CString& path) override;
    void SetCurVariName(CString name) override { m_CurVariName = name; }
    CString GetCurVariName() const { return m_CurVariName; }
    CString GetProjName() const { return m_ProjTitle; }

    // ---- the application's commands ------------------------------------------
    void OnFileOpen();
    void OnProjNew();
    // Saves every program, then the project.
    void OnProjSave() override;
    // The same; false when something was not saved (the user was told).
    bool SaveProject();
    // Asks for a new name and saves the project under it, which is then
    // opened; the archive the project came from is left as it was.
    void OnProjSaveAs() override;
    void SaveProjectAs(const CString& chosen);
    // Packs the work project folder, under the new name, into the new
    // archive; the folder keeps its own name afterwards. false when the
    // archive was not written or the folder could not take its name back.
    bool PackProjectAs(const CString& newFile, const CString& newArchive);
    // Converts and saves every program into the work folder; false after the
    // message of a program that could not be saved.
    bool SavePrograms();
    // Every program, then the project with every table when they were all
    // saved; false when something was not saved.
    bool SaveAll();
    void OnAppAbout();
    // Opens a project archive; 1 when it is open afterwards.
    int OpenProject(const CString& path);

    // Brings a window of the program to the front.
    void SetAbsoluteForegroundWindow(QWidget* window);
    void OnOpenRecentFile1() { OpenRecentFile(0); }
    void OnOpenRecentFile2() { OpenRecentFile(1); }
    void OnOpenRecentFile3() { OpenRecentFile(2); }
    void OnOpenRecentFile4() { OpenRecentFile(3); }
    void AddToRecentFileList(const CString& path) override;
    // The list as the last run left it in the settings.
    void LoadRecentFileList();
    // What the menu shows of an entry: the file's name, with its folder when
    // another entry has a file of that name, and whether the file is gone.
    CString RecentFileLabel(size_t index) const;
    const std::vector<CString>& GetRecentFileList() const { return m_RecentFiles; }

    // Project defaults: the settings block's fields, and the reset of the
    // project in memory before a project is created, opened or uploaded
    // (0 when the user cancelled).
    void InitCreateDocumentType();
    int ProjDataInit() override;
    int ProjFpgaDataInit() override;
    // The serial ports' records to their defaults; with the role of the
    // download port or with no roles at all.
    void ResetSerialDefaults(bool downloadRole);
    int IncTaskDlgCount() override { return ++m_TaskDlgCount; }
    void ClearProgramNames() override;
    int SearchOpenedFile(CString name) override;
    // Renames a folder that is not there under the new name; 1 when done.
    int ReNameFolder(const char* from, const char* to);

    // Start-up and shut-down. The arguments are the program's command line
    // without the program itself.
    BOOL InitInstance(const std::vector<CString>& arguments);
    int ExitInstance();
    // From now on every request to end from outside (SIGTERM, SIGINT,
    // SIGHUP) ends the process where it finds it, in the main loop, in the
    // loop of an open window or message or in a wait for the controller,
    // after EndFromOutside on the main thread.
    void EndOnStopRequests();
    // The end from outside asks nothing and writes nothing of the project:
    // every file stays as last saved. The window's placement is kept.
    void EndFromOutside();
    void LoadPlugInLibrary();
    void SetPlugInInformation(CString path);
    CPlugIn* GetPlugIn(CString name) override;
    void OpenSplushWindow();
    void CloseSplushWindow();
    // Reads the user's display settings.
    void ReadUserSettings();

    // The module whose texts are the application's (its resource handle).
    const char* GetResourceHandle() const override { return m_hResource; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CPlugIn* GetEditorPlugIn() const override { return m_pEditorPlugIn; }
    const CString& GetTempFolder() const override { return m_TempFolder; }

    // Saves the open project into a new folder after a fatal fault; 0 when
    // done, else the system's error code.
    int BackupOpenProject(const CString& backupFolder);

    // Commands the application handles when no view does.
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;
    void OnHotKeysWnd();

    // Pane visibility flags: parameter, program, output, properties, monitor,
    // device use, cross reference.
    enum PaneFlag {
        PaneParameter = 0,
        PaneProgram,
        PaneOutput,
        PaneProperties,
        PaneMonitor,
        PaneDeviceUse,
        PaneDeviceCross,
        PaneCount
    };
    int m_PaneVisible[PaneCount] = {1, 1, 1, 1, 0, 0, 0};

    // Device-comment, note and statement-comment entry modes; at most one is set.
    int m_CommentEntryMode[3] = {0, 0, 0};
    int m_UpperTextLines = 1;
    // 1: the next program load reads the uploaded object code.
    int m_UploadFileFlag = 0;
    void SetUploadFileFlag(int flag) { m_UploadFileFlag = flag; }
    // Files read back from the controller, for the rebuild of their
    // programs; empty outside an upload.
    struct UploadedFile {
        CString Name;
        CByteArray Bytes;
    };
    std::vector<UploadedFile> m_UploadedFiles;
    bool TakeUploadLoadRequest() override;
    bool HasUploadedFiles() const override { return !m_UploadedFiles.empty(); }
    // The uploaded object code ("<task number>.i") of the program of that title.
    const CByteArray* FindUploadedCode(const CString& title) override;
    // The name of the first uploaded task whose number ("%d") is the text;
    // empty when none is.
    CString GetUploadTaskName(CString number);

    // ---- upload into a project ---------------------------------------------
    // Reads the project of the controller into a new project (the upload
    // command). The open project is given up only once the transfer went
    // through, and opened again when the rebuild fails.
    void OnOnlineUpload();
    // Ends the program for the updater, after asking and saving.
    void OnOnlineAppUpload();
    // The editor's upload dialog filling the upload record: 0 done, 10
    // cancelled, -1 or the transfer's failure code.
    virtual int RunUploadDialog();
    void UploadDataClean();
    // Prepares the private folder the uploaded files are rebuilt in (emptied
    // first) and the upload record's defaults; 0, or -1 when the folder
    // cannot be made.
    int CreateDirectoryUploadData();
    // The uploaded files written, their task list and comments read, the
    // programs rebuilt and the new project opened: 0; -2 the uploaded task
    // list or comments cannot be read; -3 anything else failed. The upload
    // data are cleaned on every path.
    int AnalysisUploadData();
    int SaveUploadFile();
    int SaveUploadFileData(CString folder, int index);
    int AnalysisUploadTaskInfo();
    int RecoveryUploadProjectInfo(CString projectFile);
    int CreateUploadFileTld();
    int ClearUploadFileData();
    // The files and records an upload fills; the plug-in fills the files.
    UploadData m_UploadData;
    // Where the uploaded files are written and the programs rebuilt: a
    // folder of the user's own, emptied before each upload.
    CString m_UploadStaging;
    // Devices allocated so far by AutoOMAllocation.
    int m_AllocatedBits = 0;
    int m_AllocatedWords = 0;
    int m_AllocatedDwords = 0;
    // The instruction palette's command lists, from the version record.
    std::vector<CmdFuncItem> m_CmdHelpListA;
    std::vector<CmdFuncItem> m_CmdHelpListB;
    CStringArray m_TaskNameList;
    std::vector<CString> m_ProgramNameList;
    int m_TaskDlgCount = 0;

protected:
    // The windows the project container fills.
    int IsFirstInstance() override { return m_FirstInstance; }
    const PlcTypeData* GetCurrentPlcTypeData() override { return GetPlcTypeData(); }
    CTCoupler* GetProjectCoupler() override { return m_pCoupler; }
    void AppendOutputLine(const CString& text) override;
    void AddProgramNode(BYTE kind, const CString& name) override;
    void OnProjectOpened(const CString& archive) override;
    void ReadVariableFiles(const CString& folder) override;
    bool WriteVariableFiles(const CString& folder) override;
    CKRMXDoc* OpenProgramDocument(const CString& path) override;
    bool ReadsAsProgram(const CString& path) override;
    void SetProgramDocumentTitle(CKRMXDoc* doc, const CString& title) override;
    void CloseProgramDocument(CKRMXDoc* doc) override;

private:
    void OpenRecentFile(int index);
    void RegisterCommands();
    // How the project is left: given up for another (opened, new, uploaded),
    // where it is written whatever the answers and a changed program is asked
    // about with the exclamation icon; or at the end of the program, which
    // writes it anyway, so leaving writes it only for a table to be saved.
    enum class Leaving {
        ForAnother,
        AtTheEnd
    };
    // The one way out of a project (another opened, a new one, the end of
    // the program): every changed program and table is asked about before
    // anything is written, and a Cancel, or a table row the user goes back
    // to, leaves every file as it was. Then the programs answered Yes are
    // saved and the project written, with the tables answered Yes as they
    // stand and every other changed table as it was last saved. FALSE when
    // the user stays or a save failed (nothing is reset then). What was
    // answered No stays changed, for the project may stay after all.
    BOOL AskBeforeLeavingProject(Leaving way);
    // The last answer to saving a recovered project on the way out (IDYES,
    // IDNO; 0 when it was not asked): No gives up what its work folder holds
    // that its archive lacks, which the close or the end then deletes.
    int m_RecoveredAnswer = 0;
    bool IsMonitoring();
    void TogglePane(PaneFlag pane);
    void UpdatePane(PaneFlag pane, CCmdUI& cmdUI);
    // A row for the operand at the end of the monitor grid; entered: the
    // editor object holds its entry already.
    void AppendMonitorRow(const CString& operand, bool entered);
    bool AcquireStartupLock();
    void ReleaseStartupLock();
    // The upload file and the process's own folder, which nothing outlives.
    void DeleteTempFolder();

    CString m_AppName;
    CString m_AppSubName;
    CString m_TempFolder; // private to this process, with a trailing separator
    const char* m_hResource = nullptr;
    CArray<CPlugIn*, CPlugIn*> m_PlugIns;
    CPlugIn* m_pEditorPlugIn = nullptr;
    CSplushWindow* m_pSplushWindow = nullptr;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::vector<CString> m_RecentFiles;
    int m_StartupLock = -1;
    CCommandMap m_commands;
    // Marks the M and D numbers a device text occupies as used.
    void MarkUsedDevice(const CString& operand);
    bool IsProjectVariable(const CString& name) const;

    // Numbers at which the next automatic bit and word are looked for, and
    // the numbers that are not to be handed out.
    int m_NextAutoBit = 0;
    int m_NextAutoWord = 0;
    std::set<int> m_UsedAutoBits;
    std::set<int> m_UsedAutoWords;
    // The ladder view last activated, for the next activation to name.
    CView* m_pLastActiveView = nullptr;
    CString m_CurVariName;
    CProgramViewTree m_ProgramTree{this};
    CParameterViewTree m_ParameterTree{this};
    CPropertiesWndTree m_PaletteTree{this};
    CDeviceUseSearch m_DeviceUse{CDeviceUseSearch::Kind::DeviceUse, this};
    CDeviceUseSearch m_DeviceCross{CDeviceUseSearch::Kind::CrossReference, this};
    CVariableDocTemplate m_VariableTemplate{this};
    // The changed tables the project write in progress saves.
    std::vector<CVariableDoc*> m_TablesToWrite;
    // Declared last: the programs close before anything they reach goes.
    CLadderDocTemplate m_ProgramTemplate{this};
};
