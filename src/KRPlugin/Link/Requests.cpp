// Single requests: one document out, one acknowledgement back.
#include <climits>
#include <ctime>

#include "Clock.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "Link.h"
#include "Logger.h"
#include "Requests.h"

namespace {

// Run passes this and the pause to krRecvAck, so the requests sent through it all wait alike. The
// two monitor calls at the end read their reply with krRecvPacket and use neither.
constexpr short kAckTries = 5;
constexpr short kAckPauseMs = 20;

} // namespace

// Gives an empty pointer when the settings are null, the type cannot be created or the command
// cannot be stored. Callers must test the result before adding fields.
kr::DocPtr NewRequest(DownloadInfo* settings, DWORD type, DWORD command)
{
    if (!settings)
        return nullptr;
    // The registry is set from the settings on every request, before docCreate runs, so the new
    // document never depends on which settings an earlier request used.
    docRegistrySet(static_cast<doc_registry*>(settings->DocRegistry));
    kr::DocPtr request(docCreate(type));
    if (request && !kr::DocSetU32(request.get(), "COMM_COMMAND", command))
        request.reset();
    return request;
}

namespace {

// The codes a request gives for a failed send and a failed acknowledgement;
// kPassOn gives the failing step's own code.
constexpr int kPassOn = 1;
// The value 1 is reserved as kPassOn, so a request's own codes must be other numbers; those used
// below are negative.
struct Codes {
    int send;
    int ack;
};

// Sends the request and waits for its acknowledgement: 0, or the request's
// code for the step that failed. The reply's payload is left in payload.
int Run(CLdrRoot* root, const document* request, Codes codes, CByteArray& payload)
{
    // One array serves both ways: it holds the encoded request up to the send, then the reply.
    // Callers therefore pass an empty array and read it only after a result of 0.
    if (!kr::DocEncode(request, payload))
        return codes.send;
    int sent = krSendPacket(root, &payload);
    if (sent != 0)
        return codes.send == kPassOn ? sent : codes.send;
    // The request's bytes must go before the wait, or they could be taken for part of the reply's
    // payload.
    payload.RemoveAll();
    int ack = krRecvAck(root, kAckTries, kAckPauseMs, payload);
    // With a fixed code the controller's own positive error code is lost: a refusal with code 7
    // under {-2, -3} comes back as -3, the same as no reply.
    if (ack != 0)
        return codes.ack == kPassOn ? ack : codes.ack;
    return 0;
}

// A device operand as the two words of a request, in bit access (mode 1) or
// word access (mode 2).
bool OperandWords(const CString& operand, int mode, CWordArray& words, tagOPERAND_INFO* parsed = nullptr)
{
    tagOPERAND_INFO info;
    if (AnalyseOperand(operand, &info) != 0)
        return false;
    // Mode 0 lets the device decide: bit access for a bit device, word access for the others.
    if (mode == 0)
        mode = IsBitOperand(info.Device) ? 1 : 2;
    words.RemoveAll();
    // Callers index words[0] and words[1] without a check of their own, so any other count is a
    // failure here.
    if (ConvertOperand(&info, static_cast<WORD>(mode), &words) != 0 || words.GetSize() != 2)
        return false;
    // Written only on success; after a false result the caller's structure is as it was.
    if (parsed)
        *parsed = info;
    return true;
}

// Sign-extends to 32 bits: 5 stays 5, while -1 becomes 0xFFFFFFFF. The low 16 bits never change,
// so a reader that takes the low word gets the original value back.
DWORD Widen(short v) { return static_cast<DWORD>(static_cast<int32_t>(v)); }

} // namespace

// Searches the operand table by exact name, up to the first row without a name. An unknown device,
// or a missing table, gives 0 and so counts as a word device.
KRPLUGIN_API int IsBitOperand(CString device)
{
    KR_TRACE("PLI_Requests");
    const tagMEMORY_TABLE* rows = GetOperandTable(nullptr);
    for (int i = 0; rows && i < kMemTableRows && rows[i].OmName; ++i)
        if (device == rows[i].OmName)
            return rows[i].Kind == MemKindBit ? 1 : 0;
    return 0;
}

// Returns 0, -1 for bad arguments, a busy link or a failed send, and -2 for a failed
// acknowledgement or a short reply. The values are appended, so what the array already held stays
// in front.
KRPLUGIN_API int OperandRead(CLdrRoot* root, DownloadInfo* settings, CString operand, int count, CWordArray* values)
{
    KR_TRACE("PLI_Requests");
    // Declared before the other locals, the lock covers the whole request and goes last. If the
    // send worked but the reply failed, its destructor ends the exchange left open.
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    CWordArray words;
    if (!values || count <= 0 || count > static_cast<int>(DOC_MAX_ITEMS) || !OperandWords(operand, 0, words))
        return -1;
    kr::DocPtr request = NewRequest(settings, 19, 1); // DOCTYPE_MEM_READ
    if (!request || !kr::DocSetU32(request.get(), "R_MR_DW_OFFSET", words[0]) ||
        !kr::DocSetU32(request.get(), "R_MR_TMP_KEYNAME", 0) ||
        !kr::DocSetU32(request.get(), "R_MR_POINTS", static_cast<DWORD>(count)))
        return -1;
    CByteArray payload;
    if (int r = Run(root, request.get(), {-1, -2}, payload))
        return r;
    // The words asked for, no more; a reply that holds fewer is not used.
    std::vector<DWORD> data = kr::DocGetU32Array(kr::DocDecode(payload).get(), "R_MR_DATA", static_cast<size_t>(count));
    if (data.size() != static_cast<size_t>(count))
        return -2;
    for (DWORD item : data)
        values->Add(LOWORD(item));
    return 0;
}

// A busy link gives -2, the code of a failed send; -1 means the request could not be built, and -3
// that it was not acknowledged.
KRPLUGIN_API int OperandWrite(CLdrRoot* root, DownloadInfo* settings, CString operand, int count, CWordArray* values)
{
    KR_TRACE("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held())
        return -2;
    if (!values || count < 0)
        return -1;
    tagOPERAND_INFO info;
    if (AnalyseOperand(operand, &info) != 0)
        return -1;
    // A single bit of a bit device is written by its mask; anything else as
    // words.
    int mode = IsBitOperand(info.Device) && info.Bits == 1 ? 1 : 2;
    CWordArray words;
    if (!OperandWords(operand, mode, words))
        return -1;
    std::vector<DWORD> data;
    for (WORD v : *values)
        data.push_back(Widen(static_cast<short>(v)));
    kr::DocPtr request = NewRequest(settings, 12, 2); // DOCTYPE_MEM_WRITE
    // The offset carries both operand words, the first in the low half: 0x0120 and 0x0008 give
    // 0x00080120.
    if (!request || !kr::DocSetU32(request.get(), "R_MW_OFFSET", MAKELONG(words[0], words[1])) ||
        !kr::DocSetU32(request.get(), "R_MW_LEN", static_cast<DWORD>(count)) ||
        !kr::DocSetU32Array(request.get(), "R_MW_DATA", data))
        return -1;
    CByteArray payload;
    return Run(root, request.get(), {-2, -3}, payload);
}

KRPLUGIN_API int OperandBitWrite(CLdrRoot* root, DownloadInfo* settings, CString operand, int value, unsigned number)
{
    KR_TRACE("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held())
        return -2;
    CWordArray words;
    if (!OperandWords(operand, 1, words))
        return -1;
    // Value, mask, word address: 2 + 2 + 4 bytes, little-endian.
    WORD v = static_cast<WORD>(value);
    // The address is one 16-bit word, so the last two bytes of the record are always 0. Value 1
    // with mask 0x0008 at address 0x0120 gives 01 00 08 00 20 01 00 00.
    DWORD address = words[0];
    const BYTE record[8] = {
        LOBYTE(v), HIBYTE(v), LOBYTE(words[1]), HIBYTE(words[1]), LOBYTE(LOWORD(address)), HIBYTE(LOWORD(address)),
        0,         0};
    kr::DocPtr request = NewRequest(settings, 13, 3); // DOCTYPE_MEM_BITWRITE
    if (!request || !kr::DocSetU32(request.get(), "R_MBW_NUM", number) ||
        docSetField(request.get(), "R_MBW_DATA", record, sizeof record) != 1)
        return -1;
    CByteArray payload;
    return Run(root, request.get(), {-2, -3}, payload);
}

KRPLUGIN_API int OperandRandomRead(CLdrRoot* root, DownloadInfo* settings, CStringArray* operands, CWordArray* counts,
                                   CWordArray* values)
{
    KR_TRACE("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    // A request has room for two devices: the value and the preset of a
    // timer or counter.
    if (!operands || !counts || !values || operands->IsEmpty() || operands->GetSize() > 2 ||
        counts->GetSize() < operands->GetSize())
        return -1;
    const int n = operands->GetSize();
    std::vector<BYTE> records;
    std::vector<WORD> masks; // 0 for a word operand
    DWORD asked = 0;
    for (int i = 0; i < n; ++i) {
        tagOPERAND_INFO info;
        CWordArray words;
        if (!OperandWords(operands->GetAt(i), 0, words, &info))
            return -1;
        masks.push_back(IsBitOperand(info.Device) ? words[1] : 0);
        // Each device takes 12 bytes: address, zero and count, every field 32 bits with the low
        // byte first. Address 0x0120 with count 1 gives 20 01 00 00, 00 00 00 00, 01 00 00 00.
        const DWORD fields[3] = {words[0], 0, counts->GetAt(i)};
        for (DWORD f : fields)
            for (int b = 0; b < 4; ++b)
                records.push_back(static_cast<BYTE>(f >> (8 * b)));
        asked += counts->GetAt(i);
    }
    kr::DocPtr request = NewRequest(settings, 43, 8); // DOCTYPE_MEM_READX
    if (!request || !kr::DocSetU32(request.get(), "R_MR_TCV_DATA_NUM", static_cast<DWORD>(n)) ||
        docSetField(request.get(), "R_MR_TCV_DATA", records.data(), static_cast<uint32_t>(records.size())) != 1)
        return -1;
    CByteArray payload;
    if (int r = Run(root, request.get(), {-1, -2}, payload))
        return r;
    kr::DocPtr reply = kr::DocDecode(payload);
    // A reply without the value field is a failure, and values is still untouched at this point.
    if (!reply || !docGetField(reply.get(), "R_MR_TCV_VAL"))
        return -2;
    std::vector<DWORD> items = kr::DocGetU32Array(reply.get(), "R_MR_TCV_VAL", asked);
    // The array is resized to what arrived, which may be fewer than asked for, and its old
    // contents are overwritten. Callers should check its size.
    values->SetSize(static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        // An item with a mask is reduced to 0 or 1: mask 0x0008 turns 0x0018 into 1 and 0x0010
        // into 0. Without a mask the low word is kept.
        bool bit = i < masks.size() && masks[i] != 0;
        (*values)[static_cast<int>(i)] = bit ? ((items[i] & masks[i]) != 0 ? 1 : 0) : LOWORD(items[i]);
    }
    return 0;
}

// Every failure gives -1, and mode is written only when the reply held a value.
KRPLUGIN_API int GetStatus(CLdrRoot* root, DownloadInfo* settings, short* mode)
{
    KR_TRACE("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held() || !mode)
        return -1;
    kr::DocPtr request = NewRequest(settings, 14, 6); // DOCTYPE_CHECK_STAT
    if (!request)
        return -1;
    CByteArray payload;
    DWORD value = 0;
    if (Run(root, request.get(), {-1, -1}, payload) != 0 ||
        !kr::DocGetU32(kr::DocDecode(payload).get(), "R_SS_MODE", value))
        return -1;
    *mode = static_cast<short>(LOWORD(value));
    return 0;
}

KRPLUGIN_API int SetStatus(CLdrRoot* root, DownloadInfo* settings, short mode)
{
    KR_TRACE("PLI_Requests");
    // The read of the current mode and the change belong together.
    CLinkLock lock;
    if (!lock.Held())
        return -2;
    short current = 0;
    // GetStatus takes the link again on the same thread, which the recursive lock allows. Its
    // inner lock is not the outermost, so the link stays held until the change is done.
    if (GetStatus(root, settings, &current) != 0)
        return -1;
    // A controller already in the wanted mode gets no second request.
    if (current == mode)
        return 0;
    kr::DocPtr request = NewRequest(settings, 16, 14); // DOCTYPE_SET_STAT
    if (!request || !kr::DocSetU32(request.get(), "R_SS_MODE", Widen(mode)))
        return -1;
    // Mode 3 also names the program to run. The settings cannot be null here, since NewRequest
    // would have returned no request.
    if (mode == 3 && !kr::DocSetU32(request.get(), "COMM_DLDATA_ID", static_cast<DWORD>(settings->RunProgramId)))
        return -1;
    CByteArray payload;
    return Run(root, request.get(), {-2, -3}, payload);
}

KRPLUGIN_API int DelAlarmInfo(CLdrRoot* root, DownloadInfo* settings, short code, int all)
{
    KR_TRACE("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held())
        return -2;
    kr::DocPtr request = NewRequest(settings, 50, 17); // DOCTYPE_DEL_ALARM_INFO
    if (!request || !kr::DocSetU32(request.get(), "R_ALM_ALL_FLAG", static_cast<DWORD>(all)) ||
        !kr::DocSetU32(request.get(), "R_ALM_INFO_CODE", Widen(code)))
        return -1;
    CByteArray payload;
    return Run(root, request.get(), {-2, -3}, payload);
}

KRPLUGIN_API int Reset(CLdrRoot* root, DownloadInfo* settings)
{
    KR_TRACE("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    kr::DocPtr request = NewRequest(settings, 17, 34); // DOCTYPE_RESET
    if (!request)
        return -1;
    CByteArray payload;
    return Run(root, request.get(), {-1, -1}, payload);
}

namespace {

// Step requests pass the send's and the acknowledgement's codes on, the
// controller's own error code included.
int StepRequest(CLdrRoot* root, kr::DocPtr request)
{
    // Covers a failed NewRequest, so callers may pass its result on untested.
    if (!request)
        return -1;
    CByteArray payload;
    return Run(root, request.get(), {kPassOn, kPassOn}, payload);
}

} // namespace

KRPLUGIN_API int GoOneStep(CLdrRoot* root, DownloadInfo* settings)
{
    KR_TRACE("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    return StepRequest(root, NewRequest(settings, 23, 35)); // DOCTYPE_STEP_DRIVE
}

KRPLUGIN_API int GoStepTo(CLdrRoot* root, int step, DownloadInfo* settings)
{
    KR_TRACE("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    kr::DocPtr request = NewRequest(settings, 24, 49); // DOCTYPE_BREAK_STEP
    // An empty request skips this test and is turned into -1 by StepRequest.
    if (request && !kr::DocSetU32(request.get(), "R_BS_NSTEP", static_cast<DWORD>(step)))
        return -1;
    return StepRequest(root, std::move(request));
}

// Returns 1 on success, not 0; failures are negative. The record must have room for seven numbers.
KRPLUGIN_API int GetPlcVersion(CLdrRoot* root, DownloadInfo* settings, unsigned* record)
{
    KR_TRACE("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held() || !record)
        return -1;
    kr::DocPtr request = NewRequest(settings, 70, 4); // DOCTYPE_CHECK_VERSION
    if (!request)
        return -1;
    CByteArray payload;
    if (int r = Run(root, request.get(), {-1, -2}, payload))
        return r;
    std::vector<DWORD> items = kr::DocGetU32Array(kr::DocDecode(payload).get(), "R_CV_VERSION", 8);
    // Major, minor, build and a fourth number are always there; a reply
    // without them is not a version and changes nothing.
    if (items.size() < 4)
        return -2;
    // The count of numbers picks the form. Seven or five are copied as they came, and with five
    // the last two places of the record keep their old values. Any other count from four up keeps
    // the first four and takes fixed values for the rest.
    if (items.size() == 7) {
        std::copy(items.begin(), items.end(), record);
    } else if (items.size() == 5) {
        std::copy(items.begin(), items.end(), record);
    } else {
        std::copy(items.begin(), items.begin() + 4, record);
        record[4] = 103; // the model LQ60E
        record[5] = 0x1128AA00;
        record[6] = 2;
    }
    return 1;
}

// Sends this computer's local time to the controller and returns 1 on success, negative codes
// otherwise.
KRPLUGIN_API int krDownloadTimeData(CLdrRoot* root, DownloadInfo* settings)
{
    KR_TRACE("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    std::time_t now = kr::GetClock().Now();
    std::tm local{};
    localtime_r(&now, &local);
    // The tm fields count years from 1900 and months and weekdays from 0, so January goes out as
    // 1, Sunday as 1 and Saturday as 7. The field is the array's 28 bytes as they lie in memory.
    const int32_t clock[7] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,    local.tm_hour,
                              local.tm_min,         local.tm_sec,     local.tm_wday + 1};
    kr::DocPtr request = NewRequest(settings, 45, 68); // DOCTYPE_DOWNLOAD_RTC
    if (!request || docSetField(request.get(), "R_DP_RTC_TIME", clock, sizeof clock) != 1)
        return -1;
    CByteArray payload;
    int r = Run(root, request.get(), {-1, -2}, payload);
    return r != 0 ? r : 1;
}

KRPLUGIN_API int SendMonitorEntry(CLdrRoot* root, CByteArray* encoded)
{
    KR_TRACE_DETAIL("PLI_Requests");
    CLinkLock lock;
    if (!lock.Held() || !encoded)
        return -1;
    if (krSendPacket(root, encoded) != 0)
        return -1;
    // The reply is received into the caller's array, so the encoded entry is gone afterwards and
    // must be encoded anew to be sent again.
    int received = krRecvPacket(root, encoded);
    // Ends the exchange before the result is looked at, so a failed receive does not keep it open.
    ClearRecvBuff(root);
    DWORD command = 0;
    if (received != 0 || !kr::DocGetU32(kr::DocDecode(*encoded).get(), "COMM_COMMAND", command) || command != 2)
        return -1;
    return 0;
}

KRPLUGIN_API int SendMonitorRequest(CLdrRoot* root, CByteArray* request, CByteArray* second, document** reply)
{
    KR_TRACE_DETAIL("PLI_Requests");
    // Cleared before anything can fail, so the caller can test the pointer after every return.
    if (reply)
        *reply = nullptr;
    CLinkLock lock;
    if (!lock.Held() || !request)
        return -1;
    if (second)
        second->Add(0);
    if (krSendPacket(root, request) != 0)
        return -1;
    CByteArray payload;
    int received = krRecvPacket(root, &payload);
    ClearRecvBuff(root);
    // A whole frame whose checksum is wrong, or that holds no document, came
    // damaged on the way: the monitor drops it and asks again next time,
    // where silence or a refusal ends the monitoring.
    if (received == -1)
        return kMonitorReplyDamaged;
    if (received != 0)
        return -1;
    kr::DocPtr decoded = kr::DocDecode(payload);
    if (!decoded)
        return kMonitorReplyDamaged;
    DWORD command = 0;
    // Bit 15 of the command is ignored here, so 0x8002 is accepted like 2; SendMonitorEntry takes
    // only an exact 2.
    bool accepted = kr::DocGetU32(decoded.get(), "COMM_COMMAND", command) && (command & 0x7FFF) == 2;
    // The caller now owns the document and must free it, even when the result is -1 for a refusal.
    // Without a reply pointer it is freed here on return.
    if (reply)
        *reply = decoded.release();
    return accepted ? 0 : -1;
}

KRPLUGIN_API int krNotifyWorkingContent(CLdrRoot* /*root*/, DownloadInfo* /*settings*/, BYTE /*content*/)
{
    KR_TRACE("PLI_Requests");
    return 0;
}
