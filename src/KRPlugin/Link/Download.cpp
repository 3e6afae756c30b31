// The program download: the project's files go to the controller frame by
// frame, and the finishing steps make the controller take them into use.
#include <sys/stat.h>

#include <algorithm>

#include "File.h"
#include "FileSystem.h"
#include "Interface/FuncInfo.h"
#include "Interface/Progress.h"
#include "Interface/ProjectConfig.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "KREditor/Xml/XmlReader.h"
#include "Link.h"
#include "LinkMessages.h"
#include "Logger.h"
#include "Requests.h"
#include "Transfers.h"

namespace {

// Gathers the project's files, sends each as a run of frames and then takes the controller through
// its finishing steps. krDownloadFile sets the order: build the list, refuse repeated names, bad
// paths and oversized files, take the link, send the start request, send the files, finish. The
// list is filled from two XML files, and an entry with an empty Path stands for a name that must
// not be opened. Failures travel upwards as codes, and kDownloadFailureShown tells the caller that
// the user has already seen a message.
constexpr const char* kTag = "PLI_Download";
// File frames ask for 50 tries with 50 ms between them, about 2.5 seconds, where Acknowledged
// passes 5 and 20.
constexpr short kFrameAckTries = 50;
constexpr short kFrameAckPauseMs = 50;

// Visits the children of the reader's current element.
template <typename F> void EachChild(CXmlReader& xml, F&& visit)
{
    // Without a child the reader has not moved, so OntoElem must not run. After a descent it
    // brings the reader back to the parent, which is what lets visits be nested. A return inside
    // visit ends only that child's turn.
    if (!xml.IntoElem())
        return;
    while (xml.NextElem())
        visit();
    xml.OntoElem();
}

// A name and type from a project file may become a path only when together
// they name one file inside the folder.
bool PlainEntry(const CString& name, const CString& type)
{
    return kr::IsPlainFileName(name) && kr::IsPlainFileName(type) && kr::IsPlainFileName(name + "." + type);
}

FILE_INFO Entry(const CString& name, const CString& type, const CString& folder, int mark = 1)
{
    FILE_INFO file;
    file.DownloadMark = mark;
    file.Name = name;
    file.Type = type;
    // A refused name still yields an entry, with Path left empty. krDownloadFile stops on it and
    // shows the name, where dropping the entry would send an incomplete project.
    if (PlainEntry(name, type))
        file.Path = folder + name + "." + type;
    return file;
}

CString WireName(const FILE_INFO& file) { return file.Name + "." + file.Type; }

// The project file travels under a fixed name; the user knows it by the
// project's.
CString ShownName(const FILE_INFO& file, const DownloadInfo* settings)
{
    if (file.Name == "PROJECT" && file.Type == "KRProj" && settings && !settings->ProjectName.IsEmpty())
        return settings->ProjectName + "." + file.Type;
    return WireName(file);
}

// Gives null for missing settings as well as for a missing configuration, so the list builders
// need a single test.
const ProjectConfigInfo* Config(DownloadInfo* settings) { return settings ? settings->ProjectConfig : nullptr; }

// One finishing step: DL_FINISH with its type, one reply frame.
int FinishStep(CLdrRoot* root, DownloadInfo* settings, DWORD type, DWORD* size)
{
    // The result tells how far the step got: -1 the request was not built, -2 not sent, -5 no
    // reply received, -4 a reply that cannot be used, -3 a reply with command 0. Only command 2 is
    // success.
    kr::DocPtr request = NewRequest(settings, 49, 72); // DOCTYPE_DL_FINISH
    if (!request || !kr::DocSetU32(request.get(), "UPDATA_TYPE", type))
        return -1;
    CByteArray payload;
    if (!kr::DocEncode(request.get(), payload) || krSendPacket(root, &payload) != 0)
        return -2;
    payload.RemoveAll();
    int received = krRecvPacket(root, &payload);
    // Runs before the result is looked at, so the buffer is cleared after a failed receive too.
    ClearRecvBuff(root);
    if (received != 0)
        return -5;
    kr::DocPtr reply = kr::DocDecode(payload);
    DWORD command = 0;
    if (!reply || !kr::DocGetU32(reply.get(), "COMM_COMMAND", command))
        return -4;
    if (command == 0)
        return -3;
    if (command != 2)
        return -4;
    // The count and rename steps carry a size; a reply without it is not
    // the reply of the step.
    if (size && !kr::DocGetU32(reply.get(), "UPREAD_SIZE", *size))
        return -4;
    return 0;
}

// A request that only needs the controller's acknowledgement: 0; -1 it
// cannot be built or sent; -2 it is not acknowledged (a refusal included).
int Acknowledged(CLdrRoot* root, kr::DocPtr request)
{
    CByteArray payload;
    if (!request || !kr::DocEncode(request.get(), payload) || krSendPacket(root, &payload) != 0)
        return -1;
    payload.RemoveAll();
    return krRecvAck(root, 5, 20, payload) == 0 ? 0 : -2;
}

// The firmware from 1.10.35 on takes the normal update step.
bool CurrentController(const DWORD* version)
{
    // Compares part by part, and a later part counts only when the earlier ones are equal: 2.0.0
    // and 1.11.0 are current, 1.9.99 is not. The third part is taken modulo 100, so 135 counts as
    // 35. The caller must supply three values.
    if (version[0] != 1)
        return version[0] > 1;
    if (version[1] != 10)
        return version[1] > 10;
    return version[2] % 100 >= 35;
}

} // namespace

int krDownloadFileListProject(std::vector<FILE_INFO>& list, DownloadInfo* settings)
{
    KR_TRACE(kTag);
    const ProjectConfigInfo* config = Config(settings);
    CXmlReader xml;
    // A project that cannot be loaded adds nothing and still returns 0. The failure shows up in
    // krDownloadFile, which refuses a list of fewer than two files.
    if (!config || !xml.Load(config->ProjectFile.GetString(), nullptr, 1))
        return 0;
    FILE_INFO project;
    project.DownloadMark = 1;
    project.Name = "PROJECT";
    project.Type = "KRProj";
    project.Path = config->ProjectFile;
    // The project file itself goes first, even before its root tag is checked.
    list.push_back(project);
    if (!xml.TagEuqal("KRP"))
        return 0;
    EachChild(xml, [&] {
        if (!xml.TagEuqal("Project"))
            return;
        EachChild(xml, [&] {
            if (!xml.TagEuqal("ProjFile"))
                return;
            EachChild(xml, [&] {
                if (!xml.TagEuqal("File"))
                    return;
                // Declared inside the visit so that each File element starts afresh; one without a
                // DL element keeps mark 0 and is not sent.
                CString name, type;
                int mark = 0;
                EachChild(xml, [&] {
                    if (xml.TagEuqal("Name"))
                        name = xml.GetDataTxt();
                    else if (xml.TagEuqal("TYPE"))
                        type = xml.GetDataTxt();
                    else if (xml.TagEuqal("DL"))
                        mark = xml.GetDataInt();
                });
                if (mark != 1)
                    return;
                FILE_INFO file = Entry(name, type, config->DataFolder);
                // These two names are read from elsewhere than the data folder. The path is
                // replaced only if Entry accepted the name and type, so a refused entry stays
                // refused.
                if (!file.Path.IsEmpty() && name == "Task")
                    file.Path = config->DownloadTaskFile;
                else if (!file.Path.IsEmpty() && name == "Security")
                    file.Path = config->DownloadFolder + name + "." + type;
                list.push_back(file);
            });
        });
    });
    return 0;
}

int krDownloadFileListTask(std::vector<FILE_INFO>& list, DownloadInfo* settings)
{
    KR_TRACE(kTag);
    const ProjectConfigInfo* config = Config(settings);
    CXmlReader xml;
    // As with the project list, a file that fails to load adds no entries and returns 0.
    if (!config || !xml.Load(config->DownloadTaskFile.GetString(), nullptr, 1) || !xml.TagEuqal("KRP"))
        return 0;
    EachChild(xml, [&] {
        if (!xml.TagEuqal("Program"))
            return;
        EachChild(xml, [&] {
            if (!xml.TagEuqal("Task"))
                return;
            // Shared by the children of one Task: the Extend entries use the id read so far, so
            // ProgID has to come before Extend.
            CString id;
            EachChild(xml, [&] {
                if (xml.TagEuqal("ProgID")) {
                    id = xml.GetDataTxt();
                    list.push_back(Entry(id, "i", config->DownloadFolder));
                } else if (xml.TagEuqal("Extend")) {
                    EachChild(xml, [&] {
                        CString type = xml.GetDataTxt();
                        // The "i" file was already added with ProgID; a second entry would be
                        // reported as a repeated name.
                        if (xml.TagEuqal("Type") && type != "i")
                            list.push_back(Entry(id, type, config->DownloadFolder));
                    });
                }
            });
        });
    });
    return 0;
}

int krDownloadFileList(std::vector<FILE_INFO>& list, DownloadInfo* settings)
{
    KR_TRACE(kTag);
    // Both calls append to the same list, so a project file and a program file with equal names
    // meet in one repeat check.
    krDownloadFileListProject(list, settings);
    krDownloadFileListTask(list, settings);
    return 0;
}

bool krDownloadFileNameRepeat(const std::vector<FILE_INFO>& list, CString& name)
{
    KR_TRACE(kTag);
    for (const FILE_INFO& file : list) {
        auto same = [&](const FILE_INFO& other) { return other.Name == file.Name && other.Type == file.Type; };
        // Each file matches itself once, so two matches mean a real repeat. Name and type must
        // both agree: Main.i and Main.lcmt do not clash. Only the first repeated name is reported,
        // without its type.
        if (std::count_if(list.begin(), list.end(), same) >= 2) {
            name = file.Name;
            return true;
        }
    }
    return false;
}

int krDownloadStart(CLdrRoot* root, DownloadInfo* settings)
{
    KR_TRACE(kTag);
    return Acknowledged(root, NewRequest(settings, 48, 71)); // DOCTYPE_DL_START
}

RESULT_DL krDownloadFileDataCheck(CLdrRoot* /*root*/, DownloadInfo* /*settings*/, FILE_INFO* file)
{
    KR_TRACE(kTag);
    // Set before any check, so it is filled in even when the file is refused.
    file->ChunkSize = kDownloadChunk;
    // An empty path and a path that is not a file give the same result.
    if (file->Path.IsEmpty() || !kr::IsFile(file->Path))
        return DL_MISSING;
    struct stat status { };
    if (::stat(kr::ToOsPath(file->Path).c_str(), &status) != 0 || status.st_size < 0)
        return DL_NOT_SENT;
    // Compared in the wide type, before the size is narrowed to a DWORD below; a huge file could
    // otherwise wrap to a small size.
    if (static_cast<unsigned long long>(status.st_size) > kMaxTransferFile)
        return DL_TOO_LARGE;
    file->FileSize = static_cast<DWORD>(status.st_size);
    return DL_DONE;
}

RESULT_DL krDownloadFileData(CLdrRoot* root, DownloadInfo* settings, FILE_INFO* file)
{
    KR_TRACE(kTag);
    // Checked again although krDownloadFile has done so: that check worked on a copy, and FileSize
    // is needed here for the buffer.
    if (RESULT_DL checked = krDownloadFileDataCheck(root, settings, file); checked != DL_DONE)
        return checked;
    // The whole file is read before the first frame, so that a file that
    // changes meanwhile cannot go out with frames that do not add up.
    CFile in;
    if (!in.Open(file->Path, CFile::modeRead | CFile::typeBinary))
        return DL_NOT_OPENED;
    std::vector<BYTE> bytes(file->FileSize);
    UINT got = bytes.empty() ? 0 : in.Read(bytes.data(), file->FileSize);
    BYTE extra = 0;
    // One byte more than the size found by the check reveals a file that has grown since; a short
    // read reveals one that has shrunk.
    bool longer = in.Read(&extra, 1) != 0;
    in.Close();
    if (got != file->FileSize || longer)
        return DL_NOT_SENT;

    // One document serves all frames, so every field has to be set again on each pass.
    kr::DocPtr frame(docCreate(85)); // DOCTYPE_DL_FILE
    if (!frame)
        return DL_NOT_SENT;
    const CString name = WireName(*file);
    // Never reset between frames: it sums all bytes of the file sent so far. If the first frame's
    // bytes add up to 300 and the second's to 200, the second frame carries 500.
    DWORD checksum = 0;
    DWORD number = 0;
    size_t offset = 0;
    // An empty file still goes out as one empty last frame, so the
    // controller learns of it.
    do {
        const size_t size = std::min<size_t>(kDownloadChunk, bytes.size() - offset);
        for (size_t i = 0; i < size; ++i)
            checksum += bytes[offset + i];
        // For an empty file 0 + 0 equals 0, so its single frame is already the last one.
        const bool last = offset + size == bytes.size();
        const bool set = kr::DocSetU32(frame.get(), "COMM_COMMAND", 82) &&
            kr::DocSetU32(frame.get(), "FL_READ_SIZE", static_cast<DWORD>(size)) &&
            kr::DocSetU32(frame.get(), "FL_FRMNO", number) && kr::DocSetU32(frame.get(), "FL_CHECKSUM", checksum) &&
            docSetField(frame.get(), "FL_DATA", size ? bytes.data() + offset : nullptr, static_cast<uint32_t>(size)) ==
                1 &&
            kr::DocSetU32(frame.get(), "FL_END", last ? 1 : 0) &&
            docSetField(frame.get(), "FL_FULL_NAME", name.GetString(), 0) == 1;
        CByteArray payload;
        if (!set || !kr::DocEncode(frame.get(), payload) || krSendPacket(root, &payload) != 0)
            return DL_NOT_SENT;
        payload.RemoveAll();
        // Kept apart from DL_NOT_SENT, because krDownloadFileErr sends its error step only for
        // that result.
        if (krRecvAck(root, kFrameAckTries, kFrameAckPauseMs, payload) != 0)
            return DL_NOT_ACKNOWLEDGED;
        offset += size;
        // Sets the number of the next frame, which is 0xFFFF if that frame will be the last. A
        // file of two and a half chunks goes out as 0, 1, 0xFFFF; one of exactly two chunks as 0,
        // 0xFFFF. A file that fits one frame keeps number 0 and is marked by FL_END alone.
        number = offset + kDownloadChunk >= bytes.size() ? 0xFFFF : number + 1;
    } while (offset < bytes.size());
    return DL_DONE;
}

int krDownloadFinishNorUpdata(CLdrRoot* root, DownloadInfo* settings)
{
    KR_TRACE(kTag);
    // Download option 1 asks for step type 3, everything else, missing settings included, for type
    // 5.
    return FinishStep(root, settings, settings && settings->DownloadOption == 1 ? 3 : 5, nullptr);
}

int krDownloadFinishGetFileConut(CLdrRoot* root, DownloadInfo* settings, DWORD& count)
{
    KR_TRACE(kTag);
    return FinishStep(root, settings, 0, &count);
}

int krDownloadFinishFileReName(CLdrRoot* root, DownloadInfo* settings, DWORD& count)
{
    KR_TRACE(kTag);
    // The size must be present in the reply for the step to succeed, even if the caller has no use
    // for it.
    return FinishStep(root, settings, 1, &count);
}

int krDownloadFinishInfoUpdata(CLdrRoot* root, DownloadInfo* settings)
{
    KR_TRACE(kTag);
    return FinishStep(root, settings, 2, nullptr);
}

int krDownloadFileErrIde(CLdrRoot* root, DownloadInfo* settings)
{
    KR_TRACE(kTag);
    return FinishStep(root, settings, 4, nullptr);
}

int krDownloadFileErr(CLdrRoot* root, DownloadInfo* settings, RESULT_DL& result)
{
    KR_TRACE(kTag);
    // The outcome of this step is ignored, since the download has already failed and the first
    // error is the one that counts.
    if (result == DL_NOT_SENT)
        krDownloadFileErrIde(root, settings);
    return 0;
}

int krDownloadFinishItem(CLdrRoot* root, DownloadInfo* settings)
{
    KR_TRACE(kTag);
    // The same document as FinishStep, but without an UPDATA_TYPE and with only an acknowledgement
    // expected.
    return Acknowledged(root, NewRequest(settings, 49, 72)); // DOCTYPE_DL_FINISH
}

int krDownloadFileFinish(CLdrRoot* root, DownloadInfo* settings, int fileCount)
{
    KR_TRACE(kTag);
    // The settings are used without a null test, so the caller must have checked them. The steps
    // that follow run in a fixed order: update, count, one rename per file, final update; the
    // first failure shows its message and ends the sequence.
    if (CurrentController(settings->PlcVersion)) {
        if (int r = krDownloadFinishNorUpdata(root, settings)) {
            ShowLinkMessage(IDS_UPDATE_FAILED, MB_OK | MB_ICONERROR, r);
            return 1;
        }
    } else if (settings->DownloadOption == 0) {
        // Only a notice: an older controller skips the update step and carries on with the count.
        ShowLinkMessage(IDS_OLD_CONTROLLER, MB_OK | MB_ICONEXCLAMATION);
    }
    DWORD count = 0;
    if (int r = krDownloadFinishGetFileConut(root, settings, count)) {
        ShowLinkMessage(IDS_COUNT_FAILED, MB_OK | MB_ICONERROR, r);
        return 1;
    }
    // The controller renames what it received; it cannot have received more
    // files than were sent.
    count = std::min<DWORD>(count, static_cast<DWORD>(std::max(fileCount, 0)));
    // The request names no file, so the number of repetitions is all that tells the controller how
    // many to rename.
    for (DWORD i = 0; i < count; ++i) {
        DWORD size = 0;
        if (int r = krDownloadFinishFileReName(root, settings, size)) {
            ShowLinkMessage(IDS_RENAME_FAILED, MB_OK | MB_ICONERROR, r);
            return 1;
        }
    }
    if (int r = krDownloadFinishInfoUpdata(root, settings)) {
        ShowLinkMessage(IDS_UPDATE_FAILED, MB_OK | MB_ICONERROR, r);
        return 1;
    }
    return 0;
}

int get_funcNum(DownloadInfo* settings)
{
    KR_TRACE(kTag);
    if (!settings || !settings->FuncSettings)
        return 0;
    int n = 0;
    // Counts the entries that have a name; blank ones may stand anywhere in between.
    for (const tagFuncInfo& entry : *settings->FuncSettings)
        if (!entry.Name.IsEmpty())
            ++n;
    return n;
}

int krDownloadFile(CLdrRoot* root, DownloadInfo* settings, CProgressSink* progress)
{
    KR_TRACE(kTag);
    if (!root)
        return -10;
    if (!settings)
        return -1;
    std::vector<FILE_INFO> list;
    krDownloadFileList(list, settings);
    // A list of one holds just the project file, an empty one means that it could not be loaded.
    if (list.size() < 2)
        return kDownloadTooFewFiles;
    CString repeated;
    if (krDownloadFileNameRepeat(list, repeated)) {
        ShowLinkMessage(IDS_NAME_REPEATED, MB_OK | MB_ICONERROR, repeated);
        return -20;
    }
    // A name that cannot name a file in its folder, or a file too large for
    // the frame numbers, is refused before the controller hears of the
    // download.
    for (FILE_INFO& file : list) {
        // The check fills in sizes, so it works on a copy and the list stays untouched. A missing
        // file is let through here, because the sending loop decides whether it can be done
        // without.
        FILE_INFO checked = file;
        bool bad = file.Path.IsEmpty() || krDownloadFileDataCheck(root, settings, &checked) == DL_TOO_LARGE;
        if (bad) {
            ShowLinkMessage(IDS_FILE_FAILED, MB_OK | MB_ICONERROR, ShownName(file, settings));
            return kDownloadFailureShown;
        }
    }

    // Taken after the local checks, so their message boxes do not hold up the link, and kept until
    // the function returns, so the finishing steps are covered as well.
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    if (int r = krDownloadStart(root, settings))
        return r;
    ReportProgress(progress, 0);
    // Whole-number division: three files give 33, 66 and 99, and the call after the loop brings
    // the bar to 100. With more than 100 files the step is 0 and the bar moves only at the end.
    const int step = 100 / static_cast<int>(list.size());
    int percent = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        FILE_INFO& file = list[i];
        RESULT_DL result = krDownloadFileData(root, settings, &file);
        // Only a missing comment file is skipped. One that exists but cannot be read or sent stops
        // the download like any other file.
        if (result == DL_MISSING && file.Type == "lcmt") {
            // A program without comments still runs.
            ShowLinkMessage(IDS_FILE_FAILED, MB_OK | MB_ICONERROR, ShownName(file, settings));
            continue;
        }
        if (result != DL_DONE) {
            ShowLinkMessage(IDS_FILE_FAILED, MB_OK | MB_ICONERROR, ShownName(file, settings));
            krDownloadFileErr(root, settings, result);
            return kDownloadFailureShown;
        }
        percent += step;
        ReportProgress(progress, percent);
    }
    ReportProgress(progress, 100);
    // The count includes skipped comment files; it serves only as an upper limit for the renames.
    return krDownloadFileFinish(root, settings, static_cast<int>(list.size())) == 0 ? 0 : kDownloadFailureShown;
}

KRPLUGIN_API int krDownload(CLdrRoot* root, DownloadInfo* settings, CProgressSink* progress)
{
    KR_TRACE(kTag);
    return krDownloadFile(root, settings, progress);
}
