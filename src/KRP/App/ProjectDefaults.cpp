#include <cstdio>

#include "Common.h"
#include "FileSystem.h"
#include "KREditor/LinkMessage/Document.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "MainApp.h"
#include "MessageBox.h"
#include "Registry.h"

namespace {

constexpr const char* kTag = "KRP_ProjectDefaults";
constexpr int kImageFrameSize = 1024;

// The settings key of the application's own values.
} // namespace

void CKRMXMainApp::ResetSerialDefaults(bool downloadRole)
{
    m_PlcDev.RtuBasic = ModbusRtuBasicInfo();
    m_PlcDev.RtuInnate = ModbusRtuInnateInfo();
    m_PlcDev.Repeat[0] = ProtocolRepeatInfo();
    m_PlcDev.Repeat[1] = ProtocolRepeatInfo();
    // A new project's third port is the download port.
    if (downloadRole)
        m_PlcDev.Repeat[1].Flag[2][RepeatDownload] = 1;
}

void CKRMXMainApp::InitCreateDocumentType()
{
    KR_TRACE(kTag);
    m_TaskDlgCount = 0;
    // The default device ranges and table, the function table and the
    // pointers from the block to the records.
    AttachRecords();
    DownloadInfo& info = m_DownloadInfo;
    info.PasswordDigests = &m_PasswordMap;
    info.TaskNames = &m_TaskNameList;
    info.ProjectMap = &m_ProgramObjects;
    m_ParamTable.ScanExecuteMode = 0;
    m_ParamTable.ScanCycTime = 200;
    info.Text1.Empty();
    info.ProjectIdentity.Empty();
    InitConfigXmlFile(1);
    // The registry of message documents never changes once made, so one
    // serves the whole process: every application object takes the current
    // one rather than making another that nothing would free.
    if (!info.DocRegistry)
        info.DocRegistry = docRegistryGet() ? docRegistryGet() : docRegistryInit();
    info.FirmwareFrameSize = kImageFrameSize;
    info.FirmwarePath = m_TempFolder + "firmware.bin";
    info.FpgaFrameSize = kImageFrameSize;
    info.FpgaPath = m_TempFolder + "firmware_fpga.bin";
    char cwd[4096];
    info.ShareObjectPath =
        kr::JoinPath(::getcwd(cwd, sizeof cwd) ? kr::FromOsPath(cwd) : CString("."), "ShareObject.out");
    info.Int1 = 1024;
    info.DownloadOption = 0;
    info.App = this;
}

int CKRMXMainApp::ProjDataInit()
{
    KR_TRACE(kTag);
    // The project's windows go with it. Whoever gives the project up has
    // asked about its changes before (AskBeforeLeavingProject, or a save
    // of everything): nothing is asked or written here.
    for (CKRMXMainDoc* doc : m_ProgramTemplate.GetDocuments())
        doc->OnCloseDocument();
    m_VariableTemplate.CloseAllDocuments();
    ShowProjectCaption(kCaption);
    // Without a project there is no model, program size or state to show.
    for (UINT indicator :
         {ID_INDICATOR_MODEL, ID_INDICATOR_STATE, ID_INDICATOR_OVR, ID_INDICATOR_DOWNLOAD, ID_INDICATOR_VIEW_KIND})
        SetStatusBarText(static_cast<int>(indicator), CString());
    // The container's own state: the comment database closed, the project's
    // place and identity emptied.
    CProjectContainer::ProjDataInit();
    m_UploadFileFlag = 0;

    m_TaskList.clear();
    m_ProgramObjects.clear();
    m_TaskNameList.RemoveAll();
    m_VariInfo.clear();
    m_AutoOmAllocation.clear();
    m_ProgramNameList.clear();
    m_PasswordPass.clear();

    // The new project's controller address and gateway are the user's settings.
    CString key = ModuleSettingsKey();
    m_PlcDev.Ethernet = EthernetBasicInfo();
    InitRegString(HKEY_CURRENT_USER, key, "DefaultIpAddr", kDefaultControllerIp);
    InitRegString(HKEY_CURRENT_USER, key, "DefaultGateway", kDefaultGateway);
    CString ip = ReadRegString(HKEY_CURRENT_USER, key, "DefaultIpAddr");
    CString gateway = ReadRegString(HKEY_CURRENT_USER, key, "DefaultGateway");
    if (!ip.IsEmpty())
        m_PlcDev.Ethernet.IpAddr = ip;
    if (!gateway.IsEmpty())
        m_PlcDev.Ethernet.DefaultGateway = gateway;
    m_PlcDev.LinkObj = LinkObjInfo();
    m_EthernetMap = ModbusTcpMatchOM();
    m_SerialMap = ModbusTcpMatchOM();
    m_Interrupts = InterruptParameter();

    m_FuncSettings.RemoveAll();
    m_FuncSettings.SetSize(kFuncInfoCount);
    m_FuncLibPath.Empty();
    ResetSerialDefaults(true);
    ProjFpgaDataInit();

    ClearProjectPanes();
    // The monitor pane's rows are the old project's devices.
    ClearMonitorGrid();
    if (m_pCoupler)
        AsLdrRoot(m_pCoupler)->RemoteMonEntry();
    RemoteDevInitData();
    return 1;
}

int CKRMXMainApp::ProjFpgaDataInit()
{
    KR_TRACE(kTag);
    m_PlcDev.IO.ResetForModel(m_FpgaModelName);
    return 1;
}

int CKRMXMainApp::SearchOpenedFile(CString name)
{
    for (const CString& program : m_ProgramNameList)
        if (program == name)
            return 1;
    return 0;
}

int CKRMXMainApp::ReNameFolder(const char* from, const char* to)
{
    KR_TRACE(kTag);
    if (!kr::IsDirectory(from) || kr::PathExists(to))
        return 0;
    return std::rename(kr::ToOsPath(from).c_str(), kr::ToOsPath(to).c_str()) == 0 ? 1 : 0;
}

void CKRMXMainApp::ClearProgramNames()
{
    m_TaskNameList.RemoveAll();
    m_ProgramNameList.clear();
}
