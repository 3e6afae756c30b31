// The firmware update: the runtime and FPGA images, from the program folder
// or the update server, checked against the controller and sent in frames,
// then taken into use by the controller.
#include <algorithm>

#include "CommSettings.h"
#include "File.h"
#include "FileSystem.h"
#include "Interface/LoadInfo.h"
#include "Interface/Progress.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "KRPlugin/Custom/Custom.h"
#include "Link.h"
#include "LinkMessages.h"
#include "Logger.h"
#include "Requests.h"
#include "Transfers.h"

namespace {

// Carries a firmware update from finding the images to having the controller take them into use.
// krDownloadFirmware drives it: it takes a local pair of images once the user agrees, or fetches a
// pair from the server, and puts the paths into the DownloadInfo block that the later steps read.
// The FPGA header is compared with the controller's version record before any image byte is sent.
// The images then go out in acknowledged frames, and separate commands make the controller take
// them up. Guard objects put back the paths, fetched files and long waits on the way out.
constexpr const char* kTag = "PLI_Firmware";
constexpr DWORD kFrame = 1024;
constexpr DWORD kDefaultRuntimeSize = 300000;
constexpr DWORD kDefaultFpgaSize = 700000;
constexpr DWORD kModelFixedFpga = 103;
constexpr DWORD kFixedFpgaVersion = 0x1128AA00;
constexpr int kFixedFpgaHeader = 30;

CString g_imageFolder; // empty: the program folder

// The long-operation waits last while the images go; every way out of the
// sending steps ends them.
class CLongOperation {
public:
    CLongOperation() { SetLongOperation(true); }
    ~CLongOperation() { SetLongOperation(false); }
    // A copy would switch the long waits off when it dies, while the first object still needs
    // them.
    CLongOperation(const CLongOperation&) = delete;
    CLongOperation& operator=(const CLongOperation&) = delete;
};

// The frames of both images share one scale from 10 to 90, so that the
// progress never goes back when the second image starts.
struct CImageProgress {
    // The total must be complete before the first Add, because each percentage is a share of it.
    CProgressSink* sink = nullptr;
    unsigned long long total = 0;
    unsigned long long sent = 0;
    int last = 10;
    void Add(DWORD bytes)
    {
        sent += bytes;
        // The product is formed in 64 bits, since 80 times a large byte count would not fit in 32.
        // With 1000000 bytes in total and 500000 sent, the result is 10 + 40 = 50. A total of 0
        // gives 90 instead of a division by zero.
        int percent = total ? 10 + static_cast<int>(sent * 80 / total) : 90;
        // The total comes from sizes measured earlier, possibly from a fallback size, so the share
        // can pass 90 and is capped. The larger of the old and new value is kept, so the display
        // never steps back.
        last = std::max(last, std::min(percent, 90));
        ReportProgress(sink, last);
    }
};

// The bytes of an image file from the offset on; false when it cannot be
// read whole, is empty after the offset or is larger than the frame numbers
// can count.
bool ReadImage(const CString& path, int offset, std::vector<BYTE>& bytes)
{
    CFile in;
    if (path.IsEmpty() || !in.Open(path, CFile::modeRead | CFile::typeBinary))
        return false;
    const ULONGLONG length = in.GetLength();
    // The first test must come first: with a length below the offset, the unsigned subtraction in
    // the second would wrap to a huge number.
    if (length <= static_cast<ULONGLONG>(offset) || length - offset > kMaxTransferFile)
        return false;
    in.Seek(offset, CFile::begin);
    bytes.assign(static_cast<size_t>(length - offset), 0);
    // A short read counts as failure, so a partly filled buffer is never sent as an image.
    return in.Read(bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size();
}

// Gives a size even when the file cannot be opened, so that the lengths in the settings and the
// progress scale have a figure to work with. It proves nothing about the file; SendImage opens it
// again and fails there if need be.
DWORD ImageSize(const CString& path, DWORD fallback)
{
    CFile in;
    if (path.IsEmpty() || !in.Open(path, CFile::modeRead | CFile::typeBinary))
        return fallback;
    return static_cast<DWORD>(std::min<ULONGLONG>(in.GetLength(), 0xFFFFFFFF));
}

// Sends one image: 0 sent; -1 it cannot be read or a frame cannot be built
// or sent; -2 a frame is not acknowledged.
int SendImage(CLdrRoot* root, const CString& path, int offset, DWORD command, short pauseMs, UINT openMessage,
              CImageProgress& progress)
{
    std::vector<BYTE> bytes;
    if (!ReadImage(path, offset, bytes)) {
        ShowLinkMessage(openMessage, MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    // One document serves every frame: each round sets all five fields again before encoding.
    kr::DocPtr frame(docCreate(39)); // DOCTYPE_DOWNLOAD_FW
    if (!frame)
        return -1;
    // The checksum runs on over the whole image and is not reset per frame, so each frame carries
    // the sum of all the bytes up to its own end.
    DWORD checksum = 0;
    DWORD number = 0;
    for (size_t at = 0; at < bytes.size();) {
        const DWORD size = static_cast<DWORD>(std::min<size_t>(kFrame, bytes.size() - at));
        for (DWORD i = 0; i < size; ++i)
            checksum += bytes[at + i];
        // A fresh array is needed in each round, since krSendPacket wraps the payload in place
        // with its header and sum.
        CByteArray payload;
        if (!kr::DocSetU32(frame.get(), "COMM_COMMAND", command) || !kr::DocSetU32(frame.get(), "FW_READ_SIZE", size) ||
            !kr::DocSetU32(frame.get(), "FW_FRMNO", number) || !kr::DocSetU32(frame.get(), "FW_CHECKSUM", checksum) ||
            docSetField(frame.get(), "FW_DATA", bytes.data() + at, size) != 1 || !kr::DocEncode(frame.get(), payload) ||
            krSendPacket(root, &payload) != 0)
            return -1;
        // The same array now receives the reply, so the sent frame is dropped first.
        payload.RemoveAll();
        // The next frame goes out only after this one is acknowledged. A refusal code, an
        // unexpected reply and silence all end the image with -2.
        if (krRecvAck(root, 50, pauseMs, payload) != 0)
            return -2;
        at += size;
        // Works out the number of the next frame, with 0xFFFF marking a final one. An image of
        // 2500 bytes goes as 1024, 1024 and 452 bytes with the numbers 0, 1 and 0xFFFF: after the
        // second frame, 2048 + 1024 reaches past 2500.
        number = at + kFrame >= bytes.size() ? 0xFFFF : number + 1;
        progress.Add(size);
    }
    return 0;
}

// Sends a bare command and waits for its acknowledgement: 0 acknowledged, -1 not built or sent, -2
// refused or unanswered. There can be 100 tries, so the pauses alone may add up to 10 seconds at
// 100 ms, or 50 seconds at 500 ms.
int Upgrade(CLdrRoot* root, DWORD command, short pauseMs)
{
    kr::DocPtr request(docCreate(40)); // DOCTYPE_DOWNLOAD_FW_UP
    CByteArray payload;
    if (!request || !kr::DocSetU32(request.get(), "COMM_COMMAND", command) || !kr::DocEncode(request.get(), payload) ||
        krSendPacket(root, &payload) != 0)
        return -1;
    payload.RemoveAll();
    return krRecvAck(root, 100, pauseMs, payload) == 0 ? 0 : -2;
}

CString FpgaVersionFolder(const unsigned* version)
{
    CString text;
    // The folder name is lower-case hexadecimal without a prefix or padding, so 0x1128AA00 becomes
    // "1128aa00". For the one model with a fixed FPGA version, the constant replaces what the
    // controller reports, as in checkFirmwareType.
    text.Format("%x", version[4] == kModelFixedFpga ? kFixedFpgaVersion : version[5]);
    return text;
}

} // namespace

void SetFirmwareImageFolder(const CString& folder) { g_imageFolder = folder; }

CString GetModuleFilePath()
{
    CString folder = g_imageFolder.IsEmpty() ? kr::GetProgramFolder() : g_imageFolder;
    if (folder.IsEmpty())
        return folder;
    // The trailing slash lets callers append a file name directly. An empty folder is returned as
    // it is, since a slash alone would name the root.
    return folder.Right(1) == "/" ? folder : folder + "/";
}

// Decides whether the FPGA image fits the connected controller: 0 fits, -1 unreadable or a
// mismatch, -2 the version record cannot be had, -3 no image header. The caller picks its message
// by these codes. It also sets FpgaHeaderLength, which SendImage later gets as its offset, so it
// has to run before the sizes are added up and the image is sent.
int checkFirmwareType(CLdrRoot* root, DownloadInfo* settings)
{
    KR_TRACE(kTag);
    // Cleared first, so that a header length from an earlier update for another model cannot carry
    // over.
    settings->FpgaHeaderLength = 0;
    CFile in;
    BYTE header[9] = {};
    if (!in.Open(settings->FpgaPath, CFile::modeRead | CFile::typeBinary) || in.Read(header, 9) != 9)
        return -1;
    in.Close();
    // The magic is stored low byte first, while the version after it is stored high byte first.
    // The top byte is widened before the shift, because shifting it as an int could run into the
    // sign bit.
    const DWORD magic = header[0] | header[1] << 8 | header[2] << 16 | static_cast<DWORD>(header[3]) << 24;
    // An image without its header is no image of ours: flashing it could
    // leave the controller unable to start.
    if (magic != kFpgaMagic)
        return -3;
    // The bytes 11 28 AA 00 give 0x1128AA00.
    const DWORD version = static_cast<DWORD>(header[4]) << 24 | header[5] << 16 | header[6] << 8 | header[7];
    unsigned record[7] = {};
    if (GetPlcVersion(root, settings, record) != 1)
        return -2;
    if (record[4] == kModelFixedFpga) {
        if (version != kFixedFpgaVersion)
            return -1;
        // For this model the first 30 bytes are checked here but not sent. For other models the
        // length stays 0 and the header goes out with the image.
        settings->FpgaHeaderLength = kFixedFpgaHeader;
        return 0;
    }
    if (version != record[5])
        return -1;
    // Only the low byte of the record field counts. A field of 0x0103 gives board 3, which needs a
    // 2 in the ninth header byte; boards other than 1 and 3 need a 1.
    const BYTE board = static_cast<BYTE>(record[6] & 0xFF);
    const BYTE expected = (board == 1 || board == 3) ? 2 : 1;
    return header[8] == expected ? 0 : -1;
}

int downloadFirmwareBootStateToPlc(CLdrRoot* root, DownloadInfo* settings)
{
    KR_TRACE(kTag);
    const LoadInfo* load = kr::plugin::VersionRecord();
    kr::DocPtr request = NewRequest(settings, 80, 81); // DOCTYPE_DOWNLOAD_FW_BOOT_INFO
    CByteArray payload;
    // Without a version record, 0 is sent as the boot information.
    if (!request || !kr::DocSetU32(request.get(), "FW_BOOT_INFO", load ? static_cast<DWORD>(load->DownloadBoot) : 0) ||
        !kr::DocEncode(request.get(), payload) || krSendPacket(root, &payload) != 0)
        return -1;
    payload.RemoveAll();
    return krRecvAck(root, 5, 20, payload) == 0 ? 0 : -1;
}

int krDownloadFirmwareUpgrade(CLdrRoot* root, CProgressSink* /*progress*/)
{
    KR_TRACE(kTag);
    return Upgrade(root, 63, 100);
}

int krDownloadFirmwareFpgaUpgrade(CLdrRoot* root, CProgressSink* /*progress*/)
{
    KR_TRACE(kTag);
    return Upgrade(root, 67, 500);
}

// Fetches both images into the folder, which must end in a slash because the file names are
// appended to it. Returns 1 when both have arrived, or 0 with the text to show in error; the
// caller does the showing. The controller is asked first, since its FPGA version selects the
// server folder.
int downloadFirmwareFormServer(CLdrRoot* root, DownloadInfo* settings, CProgressSink* progress, CString& error,
                               bool develop, const CString& folder)
{
    KR_TRACE(kTag);
    unsigned record[7] = {};
    if (GetPlcVersion(root, settings, record) != 1) {
        error = LinkMessageText(CommFailedMessage());
        return 0;
    }
    // Puts the detail in place of the first "%s" by hand, so a percent sign within the detail is
    // plain text. A message without the mark is used whole. The constant 0 lets the failing
    // branches return the call directly.
    auto serverError = [&](const CString& what) {
        CString text = LinkMessageText(IDS_SERVER_FAILED);
        int at = text.Find("%s");
        error = at < 0 ? text : text.Left(at) + what + text.Mid(at + 2);
        return 0;
    };
    const LoadInfo* load = kr::plugin::VersionRecord();
    const CString version = load ? load->VersionNum : CString();
    const CString runtimeFolder = CString(develop ? "ZORM_DL/develop/firmware/" : "ZORM_DL/firmware/") + version;
    const CString fpgaFolder = runtimeFolder + "/fpga/" + FpgaVersionFolder(record);
    IFirmwareServer& server = GetFirmwareServer();
    ReportProgress(progress, 3);
    CString detail;
    switch (server.Fetch(runtimeFolder, kRuntimeImageName, folder + kRuntimeImageName, detail)) {
    case IFirmwareServer::Done: break;
    case IFirmwareServer::NoConnection: return serverError("ERR:1");
    case IFirmwareServer::NoFile: return serverError("ERR:2");
    default: return serverError(detail);
    }
    ReportProgress(progress, 6);
    switch (server.Fetch(fpgaFolder, kFpgaImageName, folder + kFpgaImageName, detail)) {
    case IFirmwareServer::Done: break;
    case IFirmwareServer::Failed: return serverError(detail);
    // A lost connection and a missing file share one code here, unlike for the runtime image,
    // where they are told apart as ERR:1 and ERR:2.
    default: return serverError("ERR:3");
    }
    ReportProgress(progress, 10);
    return 1;
}

namespace {

// The private folder the fetched images go to, removed with them at the end
// of the update. It lies in the temporary folder the host names in the image
// paths it gives (its "firmware.bin"): the host deletes that folder as it
// ends, also when it is ended in the middle of a fetch or a transfer, where
// nothing here runs to its end any more.
class CFetchFolder {
public:
    ~CFetchFolder()
    {
        if (m_path.IsEmpty())
            return;
        // The files go first, as the folder is removed only as an empty one.
        kr::RemoveFile(m_path + kRuntimeImageName);
        kr::RemoveFile(m_path + kFpgaImageName);
        kr::RemoveEmptyDirectory(m_path);
    }
    bool Create(const CString& hostImagePath)
    {
        const int slash = hostImagePath.ReverseFind('/');
        const CString host = slash > 0 ? hostImagePath.Left(slash) : CString();
        // The folder is created under a unique name, so two updates do not write over each other's
        // images. The general temporary folder is used when the host path names no existing
        // directory.
        CString folder = kr::CreateUniqueFolder(kr::IsDirectory(host) ? host : kr::GetTempFolder(), "krfirmware");
        if (folder.IsEmpty())
            return false;
        // Set only on success, so after a failed Create the destructor has nothing to remove.
        m_path = folder + "/";
        return true;
    }
    const CString& Path() const { return m_path; }

private:
    CString m_path;
};

// The image paths name this update's images only while it runs; then the
// block names the host's temporary folder again, for the next update.
class CImagePaths {
public:
    explicit CImagePaths(DownloadInfo* settings)
            : m_settings(settings), m_firmware(settings->FirmwarePath), m_fpga(settings->FpgaPath)
    { }
    ~CImagePaths()
    {
        m_settings->FirmwarePath = m_firmware;
        m_settings->FpgaPath = m_fpga;
    }
    CImagePaths(const CImagePaths&) = delete;
    CImagePaths& operator=(const CImagePaths&) = delete;

private:
    DownloadInfo* m_settings;
    CString m_firmware;
    CString m_fpga;
};

} // namespace

KRPLUGIN_API int krDownloadFirmware(CLdrRoot* root, DownloadInfo* settings, CProgressSink* progress)
{
    KR_TRACE(kTag);
    if (!root || !settings)
        return -1;
    // Held until the function returns, so the whole update counts as one use of the link.
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    const LoadInfo* load = kr::plugin::VersionRecord();
    // A missing record or a value other than 1 or 2 means both images. The mode is then read as
    // bits: 1 is the runtime, 2 the FPGA, 3 both.
    int mode = load ? load->UpgradeMode : 3;
    if (mode != 1 && mode != 2)
        mode = 3;
    const bool runtime = mode & 1;
    const bool fpga = mode & 2;
    const CString program = GetModuleFilePath();
    ReportProgress(progress, 0);

    CString localRuntime, localFpga;
    // A local image counts only with its partner. If just one of a pair is there, the other pair
    // of names is tried, and after that the server.
    if (kr::IsFile(program + kRuntimeImageName) && kr::IsFile(program + kFpgaImageName)) {
        localRuntime = program + kRuntimeImageName;
        localFpga = program + kFpgaImageName;
    } else if (kr::IsFile(program + kRuntimeLocalName) && kr::IsFile(program + kFpgaLocalName)) {
        localRuntime = program + kRuntimeLocalName;
        localFpga = program + kFpgaLocalName;
    }
    // Declared before the fetch folder and therefore destroyed after it: the fetched files are
    // removed first, then the host's paths are put back.
    const CImagePaths given(settings);
    CFetchFolder fetched;
    if (!localRuntime.IsEmpty()) {
        if (ShowLinkMessage(IDS_USE_LOCAL_FIRMWARE, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return -10;
        settings->FirmwarePath = localRuntime;
        settings->FpgaPath = localFpga;
        ReportProgress(progress, 6);
    } else {
        CString error;
        // Must run before the paths are overwritten below, because the host's temporary folder is
        // taken from the path still in the settings.
        if (!fetched.Create(settings->FirmwarePath)) {
            ShowLinkMessage(IDS_SERVER_FAILED, MB_OK | MB_ICONEXCLAMATION, CString("ERR:1"));
            return -1;
        }
        settings->FirmwarePath = fetched.Path() + kRuntimeImageName;
        settings->FpgaPath = fetched.Path() + kFpgaImageName;
        if (!downloadFirmwareFormServer(root, settings, progress, error, kr::IsFile(program + "develop"),
                                        fetched.Path())) {
            ShowLinkText(error, MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
    }

    // Runs in every mode, even when only the runtime is to be sent, so an unfit FPGA image stops
    // the whole update.
    switch (checkFirmwareType(root, settings)) {
    case 0: break;
    case -2: ShowLinkMessage(CommFailedMessage(), MB_OK | MB_ICONERROR); return -1;
    case -3: ShowLinkMessage(IDS_FPGA_NOT_AN_IMAGE, MB_OK | MB_ICONERROR); return -1;
    default: ShowLinkMessage(IDS_MODEL_MISMATCH, MB_OK | MB_ICONERROR); return -1;
    }
    ReportProgress(progress, 10);
    if (downloadFirmwareBootStateToPlc(root, settings) != 0) {
        ShowLinkMessage(CommFailedMessage(), MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    settings->FirmwareLength = static_cast<int>(ImageSize(settings->FirmwarePath, kDefaultRuntimeSize));
    settings->FpgaLength = static_cast<int>(ImageSize(settings->FpgaPath, kDefaultFpgaSize));

    docRegistrySet(static_cast<doc_registry*>(settings->DocRegistry));
    {
        // The block ends the long waits before the final progress report.
        CLongOperation longWaits;
        CImageProgress scale;
        scale.sink = progress;
        if (runtime)
            scale.total += static_cast<DWORD>(settings->FirmwareLength);
        // The header part is left out, as those bytes are not sent; otherwise the scale would stop
        // short of 90. The maximum keeps a length below the header from turning into a huge
        // unsigned value.
        if (fpga)
            scale.total += static_cast<DWORD>(std::max(settings->FpgaLength - settings->FpgaHeaderLength, 0));
        if (runtime && SendImage(root, settings->FirmwarePath, 0, 62, 20, IDS_RUNTIME_OPEN_FAILED, scale) != 0) {
            ShowLinkMessage(IDS_RUNTIME_SEND_FAILED, MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
        if (fpga) {
            if (SendImage(root, settings->FpgaPath, settings->FpgaHeaderLength, 66, 50, IDS_FPGA_OPEN_FAILED, scale) !=
                0) {
                ShowLinkMessage(IDS_FPGA_SEND_FAILED, MB_OK | MB_ICONEXCLAMATION);
                return -1;
            }
            // The FPGA is taken up before the runtime. If its transfer or upgrade fails, the
            // function returns and the runtime upgrade command is never sent, even though the
            // runtime image has already gone over.
            if (krDownloadFirmwareFpgaUpgrade(root, progress) != 0) {
                ShowLinkMessage(IDS_FPGA_UPGRADE_FAILED, MB_OK | MB_ICONEXCLAMATION);
                return -1;
            }
        }
        ReportProgress(progress, 90);
        if (runtime && krDownloadFirmwareUpgrade(root, progress) != 0) {
            ShowLinkMessage(IDS_RUNTIME_UPGRADE_FAILED, MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
    }
    ReportProgress(progress, 100);
    return 0;
}
