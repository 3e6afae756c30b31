#pragma once
#include <map>
#include <vector>

#include "Interface/CanNetConfig.h"
#include "Interface/CutBuffer.h"
#include "Interface/DownloadInfo.h"
#include "Interface/FuncInfo.h"
#include "Interface/KRMXDoc.h"
#include "Interface/MultiMonitorManage.h"
#include "Interface/PlcCatalogue.h"

class CTCoupler;
class CKRMXDoc;
class IProjectParams;
struct EthernetBasicInfo;
struct LinkObjInfo;
struct IOBasicInfo;
struct ModbusRtuBasicInfo;
struct ModbusRtuInnateInfo;
struct ProtocolRepeatInfo;
struct ModbusTcpMatchOM;

// One project variable, as its variable file holds it.
struct tagVariInfo {
    CString VariCLASS;
    CString VariLNAME; // the name written in operands
    CString VariDATA;  // data type: "BOOL", "WORD", "DWORD", ...
    CString VariCONST;
    CString VariOM; // the assigned device; empty while none is
    CString VariCOMM;
};
// Variable file title -> variable number -> variable, both in key order.
using VariInfoMap = std::map<CString, std::map<int, tagVariInfo>>;
// Program name -> variable text -> automatically allocated device.
using AutoOmAllocationMap = std::map<CString, std::map<CString, CString>>;

// Remarks of one statement of an uploaded program.
struct tagUploadRemark {
    int Index = 0;
    CString InlineComment;
    CString Note;
};
struct tagUploadProgram {
    CString Name;
    std::vector<tagUploadRemark> Remarks;
};

// One entry of the program password table: the program's name, its
// password digest text (empty: no password) and whether the password was
// entered in this run.
struct tagProgPassword {
    CString Name;
    CString Digest;
    int Entered = 0;
};

// The table of pointers to the project's settings records that the settings
// dialogs edit in place.
struct ProjectNodeData {
    BYTE* SettingsChanged = nullptr; // three bytes
    EthernetBasicInfo* Ethernet = nullptr;
    LinkObjInfo* LinkObjects = nullptr;
    IOBasicInfo* IOModule = nullptr;
    ModbusRtuBasicInfo* RtuBasic = nullptr;
    ModbusRtuInnateInfo* RtuInnate = nullptr;
    ProtocolRepeatInfo* RepeatFirst = nullptr;
    ProtocolRepeatInfo* RepeatSecond = nullptr;
    ModbusTcpMatchOM* SerialModbusMap = nullptr;
    ModbusTcpMatchOM* EthernetModbusMap = nullptr;
    CLdrRoot* Coupler = nullptr;
};

// Controller model codes.
enum PLC_MODEL_t : int {
    PLC_LQ30 = 100,
    PLC_LQ40 = 101,
    PLC_LQ60 = 102,
    PLC_LQ60E = 103,
    PLC_LQ60F = 104,
    PLC_LQ60G = 105,
};
static_assert(PLC_LQ30 == kFirstPlcModelCode && PLC_LQ60G - PLC_LQ30 + 1 == kPlcModelCount);

// The application object. The main program's application implements the
// operations; the editor library reaches it as the process's application
// object and the plug-in through the pointers it is handed.
class CKRMXApp : public CWinApp {
public:
    explicit CKRMXApp(const char* appName = nullptr) : CWinApp(appName)
    {
        m_NodeData.SettingsChanged = m_SettingsChanged;
    }
    ~CKRMXApp() override { DeleteLadderStatement(m_pLineBuffer); }

    virtual void FindPlcData(int model) = 0;
    // The product name and the second product text.
    virtual CString GetAppName() = 0;
    virtual CString GetAppSubName() = 0;
    virtual CString GetProjectDataPath() = 0;
    virtual CString GetWorkProjectPath() = 0;
    virtual CString GetWorkRootPath() = 0;
    virtual CDocument* GetActiveDocument() = 0;
    virtual CView* GetActiveView() = 0;
    virtual void SetPLCNameToStatusBar(CString modelName) = 0;
    // Writes a text into a pane of the main window's status bar; nothing
    // without a main window.
    virtual void SetStatusBarText(int indicator, const CString& text)
    {
        (void)indicator;
        (void)text;
    }
    // The monitor pane: every row's value text fetched again from the
    // editor; a row added for an operand at the end.
    virtual void UpdateMonitorGrid() { }
    virtual void AddMonitorGridRow(const CString& operand) { (void)operand; }
    virtual void ClearMonitorGrid() { }
    // Puts the keyboard into the main window's menu, as Alt alone does;
    // nothing without a main window.
    virtual void EnterMenuMode() { }
    // The open ladder program documents, in the order of their template.
    virtual void GetProgramDocuments(CArray<CKRMXDoc*, CKRMXDoc*>& documents) { documents.RemoveAll(); }
    // Opens a program file in its window, or brings up the window of the
    // program when it is open already; null when it cannot be opened.
    virtual CDocument* OpenDocumentFile(const CString& path)
    {
        (void)path;
        return nullptr;
    }
    // A program's password: its digest (empty without one) and whether the
    // user entered it in this session (1).
    virtual CString GetProgramPwdMd5(const CString& name)
    {
        (void)name;
        return CString();
    }
    virtual int GetProgramPwdPass(const CString& name)
    {
        (void)name;
        return 0;
    }

    // What a download reads of the open project. Without a project the
    // title is empty and there is nothing to check or save.
    // The project check before a download (its failures are shown): the
    // project-check flag, 1 when the check failed, else 0.
    virtual int ProjectCheck() { return 0; }
    // Writes every part of the project and packs it; 1 when saved.
    virtual int SaveProjXmlFile() { return 1; }
    virtual CString GetProjFileTitle() { return CString(); }
    // "FileVer" of the project's own task file.
    virtual int GetTaskFileVersion() { return 0; }
    // The project forbids its upload from the controller.
    virtual int GetProjPullNot() { return 0; }
    // The program password table, in the order of the program names.
    virtual std::vector<tagProgPassword> GetProgramPasswords() { return {}; }
    // Asks about every changed program, saving those the user wants kept;
    // FALSE when the user cancelled.
    virtual BOOL SaveAllModified() { return TRUE; }
    // Ends the program as closing its window does once nothing is left to
    // ask (the project is saved on the way out), with the exit code.
    virtual void ExitProgram(int exitCode) { (void)exitCode; }

    // The open project's CAN and motion-control configuration, edited in
    // place by the editor's motion dialogs and written with the project;
    // none without a project.
    virtual CanNetConfig* GetCanNetConfig() { return nullptr; }
    // The open project's device ranges and scan time, which the plug-in's
    // parameter windows edit; none without a project.
    virtual IProjectParams* GetProjectParams() { return nullptr; }

    int GetPlcModel() const { return m_PlcModel; }
    void SetPlcModel(int model) { m_PlcModel = model; }
    // The model's name; empty for a code outside 100..105.
    static CString GetPlcModelName(int model)
    {
        if (model < PLC_LQ30 || model > PLC_LQ60G)
            return CString();
        return CString(kPlcModelNames[model - PLC_LQ30]);
    }
    void ChangePlcModel(int model)
    {
        m_PlcModelName = GetPlcModelName(model);
        SetPLCNameToStatusBar(m_PlcModelName);
        SetPlcModel(model);
        FindPlcData(model);
    }
    // The project's model by its name ("LQ60E" for an empty name), and the
    // catalogue's data of that model made current.
    void SetPlcModelName(CString name);
    // The code of a model name; an unknown name leaves the code as it was.
    void SetPlcModelCode(CString name);
    // Reads the catalogue beside the program; 0 when it cannot be read.
    int LoadPlcTypeXml();
    // The current model's catalogue record; none before one was found.
    PlcTypeData* GetPlcTypeData() { return m_PlcCatalogue.GetPlcTypeData(); }
    // Reads every variable file of the project data folder into the variable
    // table; the number of files named like the default variable file.
    unsigned IniVariInfo(CString folder);
    // Writes each file of the variable table into the folder; 1 when all were written.
    int SaveVariXmlFile(CString folder) { return SaveVariXmlFile(folder, VariInfoMap()); }
    // The same, with the tables `instead` names written as it holds them.
    int SaveVariXmlFile(CString folder, const VariInfoMap& instead);
    int IsPlcModelChanged() const { return m_PlcModelChanged; }
    void SetPlcModelChanged(int flag) { m_PlcModelChanged = flag; }
    CContactMemZone* GetLineBuffer() const { return m_pLineBuffer; }
    // Replaces (and deletes) the statement held before.
    void SetLineBuffer(CContactMemZone* statement)
    {
        if (statement != m_pLineBuffer)
            DeleteLadderStatement(m_pLineBuffer);
        m_pLineBuffer = statement;
    }

    CTCoupler* m_pCoupler = nullptr;
    // The controller settings block, handed to the editor and the plug-in.
    DownloadInfo m_DownloadInfo;
    CMultiMonitorManage m_MultiMonitor;
    CCutBuffer m_CutBuffer;
    CString m_PlcModelName;
    int m_PlcModel = PLC_LQ60;
    int m_PlcModelChanged = 0;
    CContactMemZone* m_pLineBuffer = nullptr;
    int m_InsertMode = 0; // 1 insert, 0 overwrite
    // 1: each element entered is followed by the comment entry of its devices.
    int m_DeviceCommentEdit = 0;
    int m_FirstInstance = 1;
    CString m_ProgramFolder; // with a trailing separator
    CString m_ProjectTitle;

    // The smallest font size in points the ladder is drawn in: the options
    // take no smaller one, and a text that shrinks to fit its cell, such as
    // a monitored value, stops there.
    static constexpr int kMinFontSize = 6;

    int m_ColumnWidth = 65;
    int m_LineHeight = 45;
    int m_DisplayComment = 0;
    int m_DispRemark = 0;
    int m_LineComment = 0;
    // Lines of text a cell shows above itself while device comments are shown.
    int m_UpperTextLines = 1;
    int m_QueryNewInstDlg = 0;
    int m_QueryBlockOperation = 0;
    CString m_FontName;
    int m_FontSize = 9;
    int m_VariLineNum = 512; // rows of a variable table; never 0 or less
    COLORREF m_ModifiedBackColor = 0xC0C0C0;
    COLORREF m_ErrorBackColor = 0x00FFFE;
    COLORREF m_CommentBoxColor = 0xC0C0C0;
    COLORREF m_CommentColor = 0x009000;
    COLORREF m_MonitorOnColor = 0xFF0000;
    COLORREF m_ForeColor = 0x000000;
    // The frame of the cursor in insert mode, inside the cursor's own frame
    // (m_MonitorOnColor), and the colour a selection is inverted with.
    COLORREF m_InsertCursorColor = 0xCC00FF;
    COLORREF m_SelectColor = 0xFF0000;

    CPlcCatalogue m_PlcCatalogue;
    VariInfoMap m_VariInfo;
    AutoOmAllocationMap m_AutoOmAllocation;
    // Document title -> that program's object code.
    std::map<CString, CByteArray> m_ProgramObjects;
    CArray<tagFuncInfo> m_FuncSettings;
    std::vector<tagUploadProgram> m_UploadPrograms;
    // Parameter bytes of an upload: 14 parameter bytes, then 16 FUNC names.
    CByteArray m_UploadParameter;
    CByteArray m_UploadParameter2;
    int m_SerialProtocolRole = 0;

    BYTE m_SettingsChanged[3] = {0, 0, 0};
    ProjectNodeData m_NodeData;
};

// The one way from the editor library and the plug-in to the application's
// records. Null before the application object exists, and for a process
// whose application object is not this one (a tool or a test that runs a
// bare CWinApp), so a caller checks instead of reading foreign memory.
inline CKRMXApp* GetKRMXApp() { return dynamic_cast<CKRMXApp*>(AfxGetApp()); }

inline CView* CMultiMonitorManage::GetMultiMonitorActiveView()
{
    auto* app = GetKRMXApp();
    return app ? app->GetActiveView() : nullptr;
}

inline BOOL CMultiMonitorManage::IsExistMonitorView(HWND window)
{
    auto* app = GetKRMXApp();
    if (!window || !app)
        return 0;
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    app->GetProgramDocuments(documents);
    for (CKRMXDoc* doc : documents) {
        if (!doc)
            return 0;
        CView* first = doc->GetFirstView();
        if (first && first->m_hWnd == window)
            return 1;
    }
    return 0;
}
