// The upload: the controller's project files read back into memory, in
// blocks, for the application to rebuild the project from.
#include <algorithm>
#include <cstring>

#include "FileSystem.h"
#include "Interface/Progress.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "Link.h"
#include "Logger.h"
#include "Requests.h"
#include "Transfers.h"
#include "WaitCursor.h"

namespace {

constexpr const char* kTag = "PLI_Upload";
constexpr DWORD kBlock = 1024;

// One upload request and its one reply frame: the reply document, or none
// when the exchange failed or the controller did not accept.
int Exchange(CLdrRoot* root, const document* request, kr::DocPtr& reply, int sendCode, int otherCode)
{
    CByteArray payload;
    if (!kr::DocEncode(request, payload))
        return otherCode;
    if (krSendPacket(root, &payload) != 0)
        return sendCode;
    payload.RemoveAll();
    int received = krRecvPacket(root, &payload);
    ClearRecvBuff(root);
    if (received != 0)
        return otherCode;
    reply = kr::DocDecode(payload);
    DWORD command = 0;
    if (!reply || !kr::DocGetU32(reply.get(), "COMM_COMMAND", command) || command != 2)
        return otherCode;
    return 0;
}

int UploadRequest(CLdrRoot* root, UploadData* data, DWORD type, kr::DocPtr& reply)
{
    docRegistrySet(static_cast<doc_registry*>(data->DocRegistry));
    kr::DocPtr request(docCreate(25)); // DOCTYPE_UPLOAD_REQ
    if (!request || !kr::DocSetU32(request.get(), "COMM_COMMAND", 50) ||
        !kr::DocSetU32(request.get(), "UPDATA_TYPE", type))
        return -1;
    return Exchange(root, request.get(), reply, -1, -1);
}

// The upload check: whether the controller holds a project to upload.
int CheakUploadReq(CLdrRoot* root, UploadData* data)
{
    kr::DocPtr reply;
    return UploadRequest(root, data, 10, reply);
}

// The file list. It replaces the upload data's list only when every name
// and size is one the upload can take.
int GetdUploadReq(CLdrRoot* root, UploadData* data)
{
    kr::DocPtr reply;
    if (UploadRequest(root, data, 20, reply) != 0)
        return -1;
    DWORD count = 0;
    const char* names = static_cast<const char*>(docGetField(reply.get(), "FL_FULL_NAME"));
    if (!kr::DocGetU32(reply.get(), "UPDATA_SUM", count))
        return -1;
    if (count == 0) {
        data->Files.clear();
        return 0;
    }
    if (!names || std::strlen(names) > static_cast<size_t>(kMaxUploadNames))
        return -1;
    CStringArray list;
    SplitCString(names, ",", list);
    std::vector<DWORD> sizes = kr::DocGetU32Array(reply.get(), "UPDATA_ARR_SIZE");
    if (static_cast<DWORD>(list.GetSize()) != count || sizes.size() != count)
        return -1;
    std::vector<UploadFileInfo> files;
    unsigned long long total = 0;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CString& name = list[i];
        // Names become file names of the uploaded project, and sizes become
        // buffers: both are checked before anything is allocated.
        if (name.GetLength() > kMaxUploadName || !kr::IsPlainFileName(name) ||
            sizes[static_cast<size_t>(i)] > kMaxTransferFile)
            return -1;
        total += sizes[static_cast<size_t>(i)];
        if (total > kMaxUploadTotal)
            return -1;
        UploadFileInfo file;
        file.Name = name;
        file.Size = sizes[static_cast<size_t>(i)];
        files.push_back(file);
    }
    data->Files = std::move(files);
    return 0;
}

// Reads file i block by block: 0; -1 a request or reply failed; -2 a send
// failed; -10 a reply without the bytes asked for.
int GetUploadFile(CLdrRoot* root, UploadData* data, size_t i)
{
    UploadFileInfo& file = data->Files[i];
    file.Data.assign(file.Size, 0);
    DWORD remaining = file.Size;
    DWORD block = 0;
    while (remaining > 0) {
        kr::SleepShowingWait(1);
        const DWORD wanted = std::min(kBlock, remaining);
        const DWORD offset = block * kBlock;
        kr::DocPtr request(docCreate(87)); // DOCTYPE_REQ_UPLOAD_FILE
        if (!request || !kr::DocSetU32(request.get(), "COMM_COMMAND", 80) ||
            docSetField(request.get(), "FL_FULL_NAME", file.Name.GetString(), 0) != 1 ||
            !kr::DocSetU32(request.get(), "FL_DATA_START", offset) ||
            !kr::DocSetU32(request.get(), "FL_READ_SIZE", wanted) || !kr::DocSetU32(request.get(), "FL_FRMNO", block))
            return -1;
        kr::DocPtr reply;
        if (int r = Exchange(root, request.get(), reply, -2, -1))
            return r;
        const BYTE* bytes = static_cast<const BYTE*>(docGetField(reply.get(), "FL_DATA"));
        // A block shorter than asked would leave a hole in the file.
        if (!bytes || static_cast<DWORD>(docGetFieldCount(reply.get(), "FL_DATA")) < wanted)
            return -10;
        std::copy(bytes, bytes + wanted, file.Data.begin() + offset);
        remaining -= wanted;
        ++block;
    }
    return 0;
}

} // namespace

int SplitCString(const CString& text, const char* separators, CStringArray& list)
{
    const std::string s(text.GetString(), static_cast<size_t>(text.GetLength()));
    const std::string seps = separators ? separators : "";
    size_t pos = 0;
    for (;;) {
        size_t start = s.find_first_not_of(seps, pos);
        if (start == std::string::npos)
            break;
        size_t end = s.find_first_of(seps, start);
        CString token(s.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
        token.Trim();
        // A token of blanks only ends the list, as the end of the text does.
        if (token.IsEmpty())
            break;
        list.Add(token);
        if (end == std::string::npos)
            break;
        pos = end;
    }
    return list.GetSize();
}

int krUploadFile(CLdrRoot* root, UploadData* data, CProgressSink* progress)
{
    KR_TRACE(kTag);
    if (!root || !data)
        return 20;
    CLinkLock lock;
    if (!lock.Held())
        return 20;
    ReportProgress(progress, 0);
    if (CheakUploadReq(root, data) != 0)
        return 20;
    if (GetdUploadReq(root, data) != 0)
        return 30;
    const size_t n = data->Files.size();
    // A controller without files gives an upload without files.
    const int step = n ? 90 / static_cast<int>(n) : 0;
    int percent = 0;
    for (size_t i = 0; i < n; ++i) {
        if (GetUploadFile(root, data, i) != 0)
            return 40;
        percent += step;
        ReportProgress(progress, percent);
    }
    ReportProgress(progress, 95);
    ReportProgress(progress, 100);
    return 0;
}

KRPLUGIN_API int krUpload(CLdrRoot* root, UploadData* data, CProgressSink* progress)
{
    KR_TRACE(kTag);
    return krUploadFile(root, data, progress);
}
