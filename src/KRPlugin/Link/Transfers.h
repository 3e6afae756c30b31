#pragma once
#include <vector>

#include "Collections.h"
#include "CString.h"
#include "Interface/DownloadInfo.h"
#include "Interface/Progress.h"
#include "Interface/UploadData.h"
#include "KRPlugin/KRPluginExport.h"

// The transfers of whole files between the computer and the controller: the
// program download, the upload and the firmware update. Each runs to its end
// on the calling thread, holding the link, and reports its progress to the
// sink it is given (none: no progress).

class CLdrRoot;

// ---- program download ---------------------------------------------------------

// One file of the download list.
struct FILE_INFO {
    int DownloadMark = 0; // the project file's "DL" of the entry
    CString Name;         // without extension: "PROJECT", the part name, the program id
    CString Type;         // extension without the dot
    DWORD ChunkSize = 0;  // bytes per frame, set when the file is checked
    DWORD FileSize = 0;   // set when the file is checked
    CString Path;         // empty when the name cannot name a file
};

// The result of one file's transfer.
enum RESULT_DL : int {
    DL_DONE = 0,
    DL_NOT_ACKNOWLEDGED = 2,
    DL_NOT_SENT = 3, // a frame not built or sent, or the file's size unreadable
    DL_NOT_OPENED = 4,
    DL_MISSING = 5,
    DL_TOO_LARGE = 6, // more frames than the frame numbers can count
};

// Bytes of a download frame, and the most frames one file may take: the
// frame numbers count in 16 bits and 65535 marks the last frame.
inline constexpr DWORD kDownloadChunk = 1024;
inline constexpr DWORD kMaxFrames = 65535;
inline constexpr DWORD kMaxTransferFile = kMaxFrames * kDownloadChunk;

// The package holds fewer than two files (the project file and a program
// at the least): there is nothing to download, and nothing was sent.
inline constexpr int kDownloadTooFewFiles = -21;

// The download failed and the user was told how (which file, which step).
inline constexpr int kDownloadFailureShown = -22;

// 0; -10 no editor object; -20 two files of one name (reported here);
// kDownloadTooFewFiles; kDownloadFailureShown (reported here); -1 any other
// failure (not reported).
KRPLUGIN_API int krDownload(CLdrRoot* root, DownloadInfo* settings, CProgressSink* progress);
int krDownloadFile(CLdrRoot* root, DownloadInfo* settings, CProgressSink* progress);
int krDownloadFileList(std::vector<FILE_INFO>& list, DownloadInfo* settings);
int krDownloadFileListProject(std::vector<FILE_INFO>& list, DownloadInfo* settings);
int krDownloadFileListTask(std::vector<FILE_INFO>& list, DownloadInfo* settings);
bool krDownloadFileNameRepeat(const std::vector<FILE_INFO>& list, CString& name);
int krDownloadStart(CLdrRoot* root, DownloadInfo* settings);
RESULT_DL krDownloadFileDataCheck(CLdrRoot* root, DownloadInfo* settings, FILE_INFO* file);
RESULT_DL krDownloadFileData(CLdrRoot* root, DownloadInfo* settings, FILE_INFO* file);
// 0 when every finishing step succeeded; 1 after the first that failed.
int krDownloadFileFinish(CLdrRoot* root, DownloadInfo* settings, int fileCount);
int krDownloadFinishNorUpdata(CLdrRoot* root, DownloadInfo* settings);
int krDownloadFinishGetFileConut(CLdrRoot* root, DownloadInfo* settings, DWORD& count);
int krDownloadFinishFileReName(CLdrRoot* root, DownloadInfo* settings, DWORD& count);
int krDownloadFinishInfoUpdata(CLdrRoot* root, DownloadInfo* settings);
int krDownloadFileErrIde(CLdrRoot* root, DownloadInfo* settings);
int krDownloadFileErr(CLdrRoot* root, DownloadInfo* settings, RESULT_DL& result);
int krDownloadFinishItem(CLdrRoot* root, DownloadInfo* settings);
int get_funcNum(DownloadInfo* settings);

// ---- upload -------------------------------------------------------------------

// Bounds on what the controller's file list may hold.
inline constexpr int kMaxUploadNames = 1023; // bytes of the names text
inline constexpr int kMaxUploadName = 34;    // bytes of one name
// The most bytes all files of one upload may hold together.
inline constexpr unsigned long long kMaxUploadTotal = 256ull * 1024 * 1024;

// 0 all files read; 20 the upload check failed; 30 the file list failed; 40 a
// file failed.
KRPLUGIN_API int krUpload(CLdrRoot* root, UploadData* data, CProgressSink* progress);
int krUploadFile(CLdrRoot* root, UploadData* data, CProgressSink* progress);
int SplitCString(const CString& text, const char* separators, CStringArray& list);

// ---- firmware update ----------------------------------------------------------

// Fetches firmware images from the update server. The program's fetcher
// speaks FTP (libcurl) with the address, user and password of the settings;
// tests install their own, so that nothing reaches the network.
class IFirmwareServer {
public:
    enum Result {
        Done,
        NoConnection, // the server or the account cannot be reached
        NoFile,       // the folder or the file is not there
        Failed,       // anything else; the error text says what
    };
    virtual ~IFirmwareServer() = default;
    // Fetches folder/name (relative to the account's start folder) into the
    // local path, replacing what is there.
    virtual Result Fetch(const CString& folder, const CString& name, const CString& localPath, CString& error) = 0;
};

IFirmwareServer& GetFirmwareServer();
// Installs a fetcher (null: the FTP one again); returns the previous one.
IFirmwareServer* SetFirmwareServer(IFirmwareServer* server);
// The FTP one's port: 21, the only one an update server has; a test points
// it at a listener of its own (0: 21 again).
void SetFirmwareServerPort(int port);

// Settings of the update server (current user).
inline constexpr const char* kFirmwareServerKey = "Software\\KR\\KRPLC\\CustomDLL\\Firmware";

// File names of the two images on the server, in the temporary folder and in
// the program folder, and the second pair looked for in the program folder.
inline constexpr const char* kRuntimeImageName = "KRRuntime.bin";
inline constexpr const char* kFpgaImageName = "KRFpga.bin";
inline constexpr const char* kRuntimeLocalName = "firmware.bin";
inline constexpr const char* kFpgaLocalName = "firmware_fpga.bin";

inline constexpr DWORD kFpgaMagic = 0x1F2F3F4F;

// The FTP address of a file: ftp://address:21/folder/name, each path piece
// escaped; empty when the address is no host name or IPv4 address or a
// folder piece could leave the account's folders.
CString FirmwareUrl(const CString& address, const CString& folder, const CString& name);

// 0 done; -10 the user declined the local images; -1 any failure (after its
// message).
KRPLUGIN_API int krDownloadFirmware(CLdrRoot* root, DownloadInfo* settings, CProgressSink* progress);
int downloadFirmwareFormServer(CLdrRoot* root, DownloadInfo* settings, CProgressSink* progress, CString& error,
                               bool develop, const CString& folder);
// 0 the FPGA image fits; -1 it does not or cannot be read; -2 the controller's
// version cannot be read; -3 the image lacks the header magic.
int checkFirmwareType(CLdrRoot* root, DownloadInfo* settings);
int downloadFirmwareBootStateToPlc(CLdrRoot* root, DownloadInfo* settings);
int krDownloadFirmwareUpgrade(CLdrRoot* root, CProgressSink* progress);
int krDownloadFirmwareFpgaUpgrade(CLdrRoot* root, CProgressSink* progress);
// The folder local images are looked for in, with a trailing separator: the
// program's folder unless another was set (an empty text: the program's again).
CString GetModuleFilePath();
void SetFirmwareImageFolder(const CString& folder);
