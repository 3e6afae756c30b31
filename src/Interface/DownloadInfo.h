#pragma once
#include <map>
#include <vector>

#include "Collections.h"
#include "CString.h"

// The controller settings block and the device table at its head. The main
// program owns and fills it; the editor library hands it on; the plug-in
// copies it once and parses operands against its rows in place. All three
// deliverables include this one declaration.

class CWinApp;
struct TaskInfo;
struct tagFuncInfo;
struct EthernetBasicInfo;
struct LinkObjInfo;
struct ModbusTcpMatchOM;
struct ModbusRtuBasicInfo;
struct ModbusRtuInnateInfo;
struct ProjectConfigInfo;

// Device kinds of a table row.
enum MemoryKind : int {
    MemKindBit = 0,
    MemKindWord = 1,
    MemKindDoubleWord = 2, // LCV, LCP: two words per device
    MemKindTimer = 4,
    MemKindCounter = 5,
    MemKindPointer = 6,
    MemKindIndex = 7,
    MemKindNesting = 8,
    MemKindConstant = 9, // only the plug-in's own constant rows
    MemKindInterrupt = 10,
};

// How the numbers of a row are written.
enum MemoryRadix : int {
    RadixDecimal = 0,
    RadixHex = 1,
    RadixOctal = 2,
    RadixFloat = 4,  // only the plug-in's E row
    RadixString = 5, // only the plug-in's string row
};

// One row of the device table; a row whose OmName is NULL ends the table.
struct tagMEMORY_TABLE {
    const char* OmName;
    int Kind;
    int Radix;
    DWORD KindBit; // matched against the instruction table's operand masks
    int Low;       // lowest valid number
    int High;      // highest valid number
    int Count;     // number of devices; 0 when the model has none
    int LockStart; // first latched number
    int LockCount; // number of latched devices
    int Address;   // word address of the row's first device
    int Flag;      // 1: devices of the row may carry a comment
};

constexpr int kMemTableRows = 50;

// Indices of ParamOmNumInfo (and of ParamOmTopInfo for 0..35).
enum OmIndex : int {
    OmX = 0,
    OmY,
    OmM,
    OmB,
    OmSB,
    OmF,
    OmS,
    OmL,
    OmSM,
    OmT,
    OmST,
    OmC,
    OmLC,
    OmD,
    OmSD,
    OmR,
    OmW,
    OmSW,
    OmZ,
    OmLZ,
    OmTC = 20,
    OmTS,
    OmTV,
    OmTP,
    OmSTC = 24,
    OmSTS,
    OmSTV,
    OmSTP,
    OmCC = 28,
    OmCS,
    OmCV,
    OmCP,
    OmLCC = 32,
    OmLCS,
    OmLCV,
    OmLCP,
    OmHC = 36, // one count for HCS, HCC, HCV, HCP
    OmI = 37,
};

// Indices of ParamOmTopInfo beyond the shared ones.
enum OmTopIndex : int {
    TopHCC = 37,
    TopHCS = 38,
    TopHCV = 39,
    TopHCP = 40,
    TopI = 41,
};

// Order of the nine latchable kinds in the two latch records.
enum LockIndex : int {
    LockM = 0,
    LockB,
    LockF,
    LockS,
    LockT,
    LockST,
    LockC,
    LockLC,
    LockD
};

constexpr int kOmNumCount = 38;
constexpr int kOmTopCount = 42;
constexpr int kLockCount = 9;

struct ParamOmNumInfo {
    DWORD Num[kOmNumCount] = {};
};
struct ParamLockOmNumInfo {
    DWORD Num[kLockCount] = {};
};
struct ParamLockOmStartInfo {
    DWORD Start[kLockCount] = {};
};
struct ParamOmTopInfo {
    DWORD Top[kOmTopCount] = {};
};

// The application's table of pointers to its parameter records.
struct ProjectParamTable {
    int ScanExecuteMode = 0; // non-zero: constant scan time on
    int ScanCycTime = 200;   // constant scan time in microseconds
    ParamLockOmNumInfo* LockOmNum = nullptr;
    ParamLockOmStartInfo* LockOmStart = nullptr;
    ParamOmNumInfo* OmNum = nullptr;
    ParamOmTopInfo* OmTop = nullptr;
    EthernetBasicInfo* Ethernet = nullptr;
    LinkObjInfo* LinkObjects = nullptr;
    ModbusTcpMatchOM* EthernetModbusMap = nullptr;
    ModbusTcpMatchOM* SerialModbusMap = nullptr;
    ModbusRtuBasicInfo* RtuBasic = nullptr;
    ModbusRtuInnateInfo* RtuInnate = nullptr;
    void* Interrupts = nullptr; // a count and 64 words
};

// Program block name -> the block's object code.
using BlockMap = std::map<CString, CByteArray>;

struct DownloadInfo {
    tagMEMORY_TABLE MemTable[kMemTableRows] = {};

    // Progress of the plug-in's word-frame file transfer.
    int TransferTotal = 0;
    int TransferDone = 0;
    int ProgressSpan = 0;

    // Firmware images of an update.
    CString FirmwarePath;
    int FirmwareFrameSize = 1024;
    int FirmwareLength = 0;
    CString FpgaPath;
    int FpgaFrameSize = 1024;
    int FpgaLength = 0;
    int FpgaHeaderLength = 0;

    void* DocRegistry = nullptr; // the message-document registry
    std::vector<TaskInfo>* Tasks = nullptr;
    CStringArray* TaskNames = nullptr; // the programs chosen for the last download
    BlockMap* ProjectMap = nullptr;
    ProjectParamTable* ParamTable = nullptr; // the device table is current only while set

    CString Text1;
    int RunProgramId = 0; // data id of the program a run request starts
    CString ProjectIdentity;
    CString ProjectName;
    CString Text2;
    int Int1 = 1024;
    int Int2 = 0;
    CArray<tagFuncInfo>* FuncSettings = nullptr;
    CString ShareObjectPath;
    ProjectConfigInfo* ProjectConfig = nullptr; // the project's paths for a download
    void* PasswordDigests = nullptr;
    int DownloadOption = 0;
    DWORD PlcVersion[7] = {}; // 0..2 firmware, 4 model code, 5 FPGA, 6 board kind
    int Int3 = 0;
    CWinApp* App = nullptr;
};
