// Verify: the controller confirms that it holds the program that is open,
// with the same checksum, task and device areas.
#include <cstring>

#include "Interface/TaskInfo.h"
#include "Link.h"
#include "Logger.h"
#include "Requests.h"

namespace {

// The project identity travels through a zero-terminated buffer of 20 bytes.
constexpr int kMaxIdentity = 19;

} // namespace

void getOmTopInfo(ParamOmTop* out, const ParamOmTopInfo* in)
{
    KR_TRACE("PLI_Verify");
    if (!out || !in)
        return;
    // The controller's order: the twenty devices without T, ST, C and LC
    // themselves, the sixteen timer and counter sub-devices, D to LZ, then
    // the four high-speed counter areas.
    int k = 0;
    for (int i = 0; i <= 8; ++i)
        out->Top[k++] = in->Top[i];
    for (int i = 20; i <= 35; ++i)
        out->Top[k++] = in->Top[i];
    for (int i = 13; i <= 19; ++i)
        out->Top[k++] = in->Top[i];
    for (int i = 37; i <= 40; ++i)
        out->Top[k++] = in->Top[i];
}

KRPLUGIN_API int krVerify(CLdrRoot* root, DownloadInfo* settings, unsigned programId, unsigned long checksum)
{
    KR_TRACE("PLI_Verify");
    CLinkLock lock;
    if (!lock.Held() || !settings)
        return -1;
    const TaskInfo* task = nullptr;
    if (settings->Tasks)
        for (const TaskInfo& t : *settings->Tasks)
            if (static_cast<unsigned>(t.ProgID) == programId)
                task = &t; // the last task with the id
    if (!task)
        return -1;
    // An identity that does not fit would be cut and could then match
    // another project's: such a request is not built.
    if (settings->ProjectIdentity.GetLength() > kMaxIdentity || !settings->ParamTable || !settings->ParamTable->OmTop)
        return -10;
    char identity[kMaxIdentity + 1] = {};
    std::memcpy(identity, settings->ProjectIdentity.GetString(),
                static_cast<size_t>(settings->ProjectIdentity.GetLength()));
    ParamOmTop top;
    getOmTopInfo(&top, settings->ParamTable->OmTop);

    kr::DocPtr request = NewRequest(settings, 5, 43); // DOCTYPE_VERIFY
    const std::pair<const char*, int> taskFields[] = {
        {"R_DP_EXECUTEORDER", task->ExecuteOrder},  {"R_DP_PRIORITY", task->Priority},
        {"R_DP_PROGTYPE", task->ProgType},          {"R_DP_CYCTIME", task->CycTime},
        {"R_DP_PROGDATAID", task->ProgDataID},      {"R_DP_PREDELAY_TIME", task->PreDelayTime},
        {"R_DP_AFTDELAY_TIME", task->AftDelayTime}, {"R_DP_INTERNUM", task->InterNum},
        {"R_DP_EXECUTE_MODE", task->ExecuteMode},   {"R_DP_EVENTYPE", task->EventType},
    };
    bool built = request && kr::DocSetU32(request.get(), "COMM_DLDATA_ID", programId) &&
        kr::DocSetU32(request.get(), "R_V_CHECKSUML", static_cast<DWORD>(checksum)) &&
        docSetField(request.get(), "COMM_PROJECT_ID", identity, 0) == 1;
    for (const auto& [name, value] : taskFields)
        built = built && kr::DocSetU32(request.get(), name, static_cast<DWORD>(value));
    built = built && docSetField(request.get(), "R_DP_EVNBITNAME", task->EvnBitName.GetString(), 0) == 1 &&
        docSetField(request.get(), "R_DP_SYS_OM_TOP", top.Top, sizeof top.Top) == 1;
    CByteArray payload;
    if (!built || !kr::DocEncode(request.get(), payload))
        return -10;

    int sent = krSendPacket(root, &payload);
    if (sent != 0)
        return sent;
    payload.RemoveAll();
    int ack = krRecvAck(root, 5, 20, payload);
    if (ack == 0)
        return 0;
    // Any answer of the controller other than the acknowledgement, a refusal
    // included, says the program differs; only no answer is a link failure.
    return ack == -3 ? -1 : -10;
}
