#pragma once
#include <map>
#include <memory>
#include <vector>

#include "Collections.h"
#include "CString.h"
#include "FileSystem.h"
#include "Interface/CanNetConfig.h"
#include "Interface/DownloadInfo.h"
#include "Interface/EthernetInfo.h"
#include "Interface/FuncInfo.h"
#include "Interface/InstructionTypes.h"
#include "Interface/IOBasicInfo.h"
#include "Interface/LoadInfo.h"
#include "Interface/ModbusMap.h"
#include "Interface/SerialInfo.h"
#include "Interface/TaskInfo.h"
#include "KRP/Project/DefaultMemTable.h"
#include "KRP/Project/DeviceInitVal.h"
#include "KRP/Project/DeviceMemory.h"
#include "KRP/Project/ProjectFiles.h"

class CXmlReader;
class CXmlWriter;

// The records "PLC.dev" holds: the controller's Ethernet, serial and
// high-speed I/O settings. The plug-in's settings dialogs edit them in place.
struct PlcDevRecords {
    EthernetBasicInfo Ethernet;
    LinkObjInfo LinkObj;
    ModbusRtuBasicInfo RtuBasic;
    ModbusRtuInnateInfo RtuInnate;
    ProtocolRepeatInfo Repeat[2]; // committed and working copy
    IOBasicInfo IO;

    friend bool operator==(const PlcDevRecords&, const PlcDevRecords&) = default;
};

// The application's project records and the part files that store them.
// The application object is built on this class; the editor library and the
// plug-in reach the records through the settings block and the node table.
// The settings block and the function table belong to the application
// object's shared declaration, so the records refer to them; AttachRecords
// connects the two once both exist.
//
// Every writer answers 1 when the file was saved and 0 when it was not (the
// previous file then stays as it was).
//
// Every reader changes the records only when the whole file was read: a file
// that exists but cannot be read to its end is reported by a message naming
// it, and leaves the records as they were. A file that does not exist is
// not reported; the caller decides what its absence means.
class CProjectRecords {
public:
    CProjectRecords(DownloadInfo& settingsBlock, CArray<tagFuncInfo>& funcTable);
    virtual ~CProjectRecords();

    // Points the settings block at the records, gives the function table its
    // 16 entries when it has none and sets up the default device table.
    void AttachRecords();
    CProjectRecords(const CProjectRecords&) = delete;
    CProjectRecords& operator=(const CProjectRecords&) = delete;

    // Folder of the open project's part files.
    virtual CString GetProjectDataPath();
    // Takes the project's model (the catalogue's part of the application).
    virtual void SetPlcModelName(CString name);

    // Integrity record "Security.Auth".
    CString CalcAuthString(const CString& projectFile, const CString& dataFolder);
    int SaveSecur(CString path, int packed);
    CString GetAuthString(CString path);

    // Project part ".KRProj" and the legacy single-file project.
    int SaveKRProj(CString path, int packed);
    int InitKrprojInfo(CString path);
    void UpdateParameterInfo(CXmlReader& xml);
    void UpdateScanParameterInfo(CXmlReader& xml);
    void UpdateFuncInfo(CXmlReader& xml);
    // Reads a legacy project file (root "Project"): every child goes through
    // the legacy readers of the project, task and device-range parts.
    int ReadLegacyProject(CString path);

    // Task part "Task.Info".
    int SaveProg(CString path, int packed);
    int InitTaskInfo(CString path, int upload);
    void UpdateTaskInfo(CXmlReader& xml);

    // Modbus mapping part "Modbus.prot" and the factory mapping.
    int SaveMdb(CString path, int packed);
    int InitMdbMapInfo(CString path);
    void InitTcpOMMapDefault();
    void InitRtuOMMapDefault();

    // Controller settings part "PLC.dev" and the conversions between the
    // older and the newer layout of its settings.
    int SavePlcDev(CString path, int packed);
    int InitPlcDevInfo(CString path);
    void loadOldSerialPortPropertyByNewProperty(int version, CString section);
    void loadOldFpgaPropertyByNewProperty(int version, CString section);
    void saveNewFpgaPropertyByOldProperty(int version);
    void loadNewPropertyData(CXmlReader& xml, CString section);
    void saveNewPropertyData(CXmlWriter& xml, CString section);

    // Device ranges part "VariMem.aoc".
    int SaveVariMem(CString path, int packed);
    int InitVariMemInfo(CString path);
    void UpdateDeviceInitVal(CXmlReader& xml);
    // The two range sections are read into a copy of the records and
    // applied together once both are read (ApplyDeviceAreas).
    void UpdateParamOmRangeInfo(CXmlReader& xml, CDeviceAreas& read, bool variMem);
    void UpdateParamLockOmInfo(CXmlReader& xml, CDeviceAreas& read);
    int IsCheckParamOmInfo();
    int IsCheckParamLockOmInfo();

    // Motion-control configuration part "cannet.prot".
    CString GetConfigFilePath();
    int InitConfigXmlFile(int mode);
    int SaveConfigXmlFile();

    // Device-memory file "DeviceMemory.dm": 0 written, -1 not (the file
    // before stays, and the file list names it only once it was written).
    int SaveMemoryToFile();
    int ReadDmFileToMemory();
    void RemoteDevInitData();

    // Initial-value file "DeviceInitVal.iv" (DeviceInitValFile.h).
    // A device text read against the project's device table; false when it
    // does not parse. The application reads it through the editor library.
    virtual bool AnalyseDevice(const CString& text, tagOPERAND_INFO& info);
    // Writes the file from the set's ranges and its memory block, beside the
    // old file and renamed over it; the file list names it once, and only
    // after it was written. A kr::initval result: kWritten, kNoMemory,
    // kNoRange, kBadRange or kFileError (the old file then stays as it was).
    int SaveInitValFile(const DeviceInitValInfo& set);
    // No initial values applied: the file deleted and off the list.
    void DeleteInitValFile();

    // The project's file list: an entry added when no entry of that name and
    // type is there; the first entry of that name removed (1), or none (0).
    void AddFileVec(const _projfile& entry);
    int DelFileVec(_projfile entry);

    // Version record "INFO.DQV".
    int IniLoadInfo(CString path);
    int IniVersionInfo(CString path, CXmlReader& xml);
    int IniBootInfo(CString path, CXmlReader& xml);
    int IniFirmwareUpgradeInfo(CString path, CXmlReader& xml);
    int IniCmdHelpInfo(CString path, CXmlReader& xml);

    // ---- the records ----

    // Settings block with the device table, its parameter table (the scan
    // parameters at its head) and the device-range records behind the rows.
    DownloadInfo& m_SettingsBlock;
    ProjectParamTable m_ParamTable;
    CDeviceAreas m_DeviceAreas;
    InterruptParameter m_Interrupts;

    // Project part.
    CString m_ProjTitle;     // written as "ProjName"; the open takes it from the archive name
    CString m_ProjType1;     // model name
    int m_ProjType2 = 0;     // the model's catalogue data version at creation
    CString m_FpgaModelName; // the model the I/O defaults are taken for
    int m_ProjFileVer = 1002;
    std::vector<_projfile> m_ProjFiles = DefaultProjFiles();
    CArray<tagFuncInfo>& m_FuncTable; // filled from legacy projects only; 16 entries
    CString m_FuncLibPath;

    // Integrity record.
    CString m_DigestText;
    int m_ProjPullNot = 0;                    // upload forbidden
    std::map<CString, CString> m_PasswordMap; // program name -> password digest
    // Program name -> the program password was entered in this run; never
    // written to the project.
    std::map<CString, int> m_PasswordPass;

    // Task part.
    std::vector<TaskInfo> m_TaskList;
    std::vector<TaskInfo> m_UploadTaskList;
    int m_TaskInfoVer = 0;
    int m_MaxProgID = 0;

    // Modbus mapping part.
    ModbusTcpMatchOM m_EthernetMap;
    ModbusTcpMatchOM m_SerialMap;

    // Controller settings part.
    PlcDevRecords m_PlcDev;
    int m_PlcDevVer = 4;

    // Device ranges part.
    int m_InitValApply = 0;
    DeviceInitValInfo m_DeviceInitVal;

    // Device memory.
    DeviceMemoryInfo m_DeviceMemory[kDeviceMemoryBlocks];

    // Motion-control configuration.
    CanNetConfig m_CanNet;

    // Version record and the instruction palette's command tables.
    LoadInfo m_LoadInfo;
    std::vector<CmdFuncItem> m_CmdFuncList;
    CmdHelpMap m_CmdHelpMap;

private:
    // The motion-control records as last written, with the file they went to
    // and its stamp then: while both are unchanged the file holds what a save
    // would write, so the save leaves it. The records as read are kept the
    // same way, unchecked: the first save compares the file's text with what
    // it would write, which costs far less than packing it again. Not kept
    // for lists so long that the copy would cost more memory than writing
    // costs time.
    struct WrittenCanNet {
        CString path;
        kr::FileStamp stamp;
        CanNetConfig config;
        bool checked = true; // the file is known to hold what a save writes
    };
    static constexpr size_t kMaxKeptCanItems = 32768;
    std::shared_ptr<const WrittenCanNet> m_CanNetWritten;

    // Whether the packed file holds the very text a save of the records
    // would write.
    static bool CanNetFileHolds(const CString& path, const CanNetConfig& cfg);
    void ReadEthernet(CXmlReader& xml);
    void ReadSerial(CXmlReader& xml);
    void ReadMdbUse(CXmlReader& xml);
    void ReadSio(CXmlReader& xml);
    bool WriteEthernet(CXmlWriter& xml);
    bool WriteSerial(CXmlWriter& xml);
    bool WriteMdbUse(CXmlWriter& xml);
    bool WriteSio(CXmlWriter& xml);
    void DeriveOldSerialLayout();
    bool ApplyDeviceAreas(const CDeviceAreas& read);
    // Writes a file of the data folder beside it and renames it over it.
    bool WriteBeside(const CString& name, const std::vector<BYTE>& bytes);
};
