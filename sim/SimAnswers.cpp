// What the simulated controller answers to each request, and the state it
// keeps between requests.
#include <algorithm>
#include <cstring>
#include <map>

#include "KREditor/LinkMessage/Document.h"
#include "KRPlugin/Link/LinkDocs.h"
#include "Simulator.h"

namespace krsim {

namespace {

using kr::DocGetU32;
using kr::DocPtr;
using kr::DocSetU32;

// The command each request type must carry.
const std::map<DWORD, DWORD> kCommands = {
    {19, 1},  {12, 2}, {13, 3},  {43, 8}, {14, 6}, {16, 14}, {50, 17}, {17, 34}, {23, 35},
    {24, 49}, {70, 4}, {45, 68}, {5, 43}, {6, 47}, {7, 48},  {9, 15},  {11, 16},
};

const char* const kDebugFields[10] = {
    "S_DEBUG_BITMEMTYPE",  "S_DEBUG_BITNO",  "S_DEBUG_BITADDRESS",  "S_DEBUG_BITMASK",       "S_DEBUG_BITCONDITION",
    "S_DEBUG_WORDMEMTYPE", "S_DEBUG_WORDNO", "S_DEBUG_WORDADDRESS", "S_DEBUG_WORDCONDITION", "S_DEBUG_WORDVAL"};

const char* const kTaskFields[10] = {"R_DP_EXECUTEORDER", "R_DP_PRIORITY",      "R_DP_PROGTYPE",      "R_DP_CYCTIME",
                                     "R_DP_PROGDATAID",   "R_DP_PREDELAY_TIME", "R_DP_AFTDELAY_TIME", "R_DP_INTERNUM",
                                     "R_DP_EXECUTE_MODE", "R_DP_EVENTYPE"};

document* Accepted(DWORD type = 2)
{
    document* reply = docCreate(type);
    DocSetU32(reply, "COMM_COMMAND", 2);
    return reply;
}

document* Refused(DWORD code)
{
    document* reply = docCreate(47);
    DocSetU32(reply, "COMM_COMMAND", 5);
    DocSetU32(reply, "RESPONSE_INFO", code);
    return reply;
}

DWORD Address(DWORD a) { return a & (kWordSpace - 1); }

bool IsSingleBit(DWORD v) { return v != 0 && (v & (v - 1)) == 0; }

template <typename T> std::vector<T> Records(const document* doc, const char* name, size_t size)
{
    std::vector<T> out;
    const BYTE* p = static_cast<const BYTE*>(docGetField(doc, name));
    int count = docGetFieldCount(doc, name);
    for (int i = 0; p && i < count; ++i) {
        T record{};
        std::memcpy(&record, p + static_cast<size_t>(i) * size, std::min(size, sizeof record));
        out.push_back(record);
    }
    return out;
}

} // namespace

document* CControllerSim::Answer(const document* request)
{
    DWORD type = docTypeGetId(docGetType(request));
    DWORD command = 0;
    DocGetU32(request, "COMM_COMMAND", command);
    auto expected = kCommands.find(type);
    if (expected == kCommands.end())
        return Refused(kRefuseUnknownRequest);
    if (expected->second != command)
        return Refused(kRefuseWrongCommand);
    std::lock_guard<std::mutex> lock(m_mutex);
    return AnswerLocked(request, type, command);
}

document* CControllerSim::AnswerLocked(const document* request, DWORD type, DWORD /*command*/)
{
    switch (type) {
    case 19: { // MEM_READ
        DWORD offset = 0, points = 0;
        DocGetU32(request, "R_MR_DW_OFFSET", offset);
        DocGetU32(request, "R_MR_POINTS", points);
        if (points > DOC_MAX_ITEMS)
            return Refused(kRefuseBadField);
        std::vector<DWORD> data;
        for (DWORD i = 0; i < points; ++i)
            data.push_back(m_words[Address(offset + i)]);
        document* reply = Accepted(20);
        kr::DocSetU32Array(reply, "R_MR_DATA", data);
        return reply;
    }
    case 12: { // MEM_WRITE: the high half is a bit mask, or flags whose low
               // nibble extends the address
        DWORD offset = 0, length = 0;
        DocGetU32(request, "R_MW_OFFSET", offset);
        DocGetU32(request, "R_MW_LEN", length);
        std::vector<DWORD> data = kr::DocGetU32Array(request, "R_MW_DATA", length);
        DWORD high = offset >> 16;
        if (IsSingleBit(high) && !data.empty()) {
            WORD& w = m_words[Address(offset & 0xFFFF)];
            w = static_cast<WORD>(data[0] ? (w | high) : (w & ~high));
        } else {
            DWORD address = (offset & 0xFFFF) | ((high & 0xF) << 16);
            for (size_t i = 0; i < data.size(); ++i)
                m_words[Address(address + static_cast<DWORD>(i))] = static_cast<WORD>(data[i]);
        }
        return Accepted();
    }
    case 13: { // MEM_BITWRITE: records of value, mask, address
        struct BitWrite {
            WORD Value;
            WORD Mask;
            DWORD Address;
        };
        for (const BitWrite& r : Records<BitWrite>(request, "R_MBW_DATA", 8)) {
            WORD& w = m_words[Address(r.Address)];
            w = static_cast<WORD>(r.Value ? (w | r.Mask) : (w & ~r.Mask));
        }
        return Accepted();
    }
    case 43: { // MEM_READX: records of address, 0, count
        struct Item {
            DWORD Address;
            DWORD Zero;
            DWORD Count;
        };
        std::vector<DWORD> values;
        for (const Item& r : Records<Item>(request, "R_MR_TCV_DATA", 12))
            for (DWORD i = 0; i < r.Count && values.size() < DOC_MAX_ITEMS; ++i)
                values.push_back(m_words[Address(r.Address + i)]);
        document* reply = Accepted(44);
        kr::DocSetU32Array(reply, "R_MR_TCV_VAL", values);
        return reply;
    }
    case 14: { // CHECK_STAT
        document* reply = Accepted(15);
        DocSetU32(reply, "R_SS_MODE", m_runMode);
        return reply;
    }
    case 16: { // SET_STAT
        DWORD mode = 0;
        if (!DocGetU32(request, "R_SS_MODE", mode))
            return Refused(kRefuseBadField);
        m_runMode = mode;
        DocGetU32(request, "COMM_DLDATA_ID", m_runProgramId);
        return Accepted();
    }
    case 50: { // DEL_ALARM_INFO
        DWORD all = 0, code = 0;
        DocGetU32(request, "R_ALM_ALL_FLAG", all);
        DocGetU32(request, "R_ALM_INFO_CODE", code);
        m_alarms.erase(std::remove_if(m_alarms.begin(), m_alarms.end(),
                                      [&](const SimAlarm& a) { return all != 0 || a.Code == code; }),
                       m_alarms.end());
        return Accepted();
    }
    case 17: // RESET
        ++m_resets;
        m_runMode = 0;
        return Accepted();
    case 23: // STEP_DRIVE
        ++m_steps;
        return Accepted();
    case 24: // BREAK_STEP
        DocGetU32(request, "R_BS_NSTEP", m_breakStep);
        return Accepted();
    case 70: { // CHECK_VERSION
        document* reply = Accepted(71);
        kr::DocSetU32Array(reply, "R_CV_VERSION", m_version);
        return reply;
    }
    case 45: { // DOWNLOAD_RTC
        std::vector<DWORD> items = kr::DocGetU32Array(request, "R_DP_RTC_TIME", 7);
        if (items.size() != 7)
            return Refused(kRefuseBadField);
        m_clock.assign(items.begin(), items.end());
        return Accepted();
    }
    case 5: { // VERIFY: every item must match what the controller holds
        DWORD id = 0, checksum = 0;
        DocGetU32(request, "COMM_DLDATA_ID", id);
        DocGetU32(request, "R_V_CHECKSUML", checksum);
        const char* project = static_cast<const char*>(docGetField(request, "COMM_PROJECT_ID"));
        const char* bitName = static_cast<const char*>(docGetField(request, "R_DP_EVNBITNAME"));
        const BYTE* omTop = static_cast<const BYTE*>(docGetField(request, "R_DP_SYS_OM_TOP"));
        bool same = false;
        for (const SimProgram& p : m_programs) {
            if (p.ProgId != id)
                continue;
            same = p.Checksum == checksum && project && p.ProjectId == project && bitName && p.EvnBitName == bitName &&
                omTop && docGetFieldCount(request, "R_DP_SYS_OM_TOP") == 1 &&
                std::memcmp(omTop, p.OmTop.data(), sizeof p.OmTop) == 0;
            for (int i = 0; i < 10 && same; ++i) {
                DWORD v = 0;
                same = DocGetU32(request, kTaskFields[i], v) && v == p.Task[static_cast<size_t>(i)];
            }
        }
        if (same)
            return Accepted();
        document* reply = docCreate(2);
        DocSetU32(reply, "COMM_COMMAND", 3);
        return reply;
    }
    case 6: { // MON_FRAME_ENT
        DWORD frame = 0, count = 0;
        DocGetU32(request, "R_MFE_FRAMNO", frame);
        DocGetU32(request, "R_MFE_NUM", count);
        const BYTE* data = static_cast<const BYTE*>(docGetField(request, "R_MFE_DATA"));
        int bytes = docGetFieldCount(request, "R_MFE_DATA");
        if (frame >= kMonitorFrames || static_cast<DWORD>(bytes / 4) < count)
            return Refused(kRefuseBadField);
        std::vector<DWORD>& entries = m_frames[frame];
        entries.resize(count);
        if (count)
            std::memcpy(entries.data(), data, count * 4);
        return Accepted();
    }
    case 7: { // MON_FRAME_REQ
        DWORD frame = 0;
        DocGetU32(request, "R_MFE_FRAMNO", frame);
        if (frame >= kMonitorFrames)
            return Refused(kRefuseBadField);
        std::vector<DWORD> values;
        for (DWORD address : m_frames[frame]) {
            // A wide entry (0x1000 in the high half) reads two words.
            DWORD low = m_words[Address(address & 0xFFFF)];
            DWORD high = (address & 0x10000000) ? m_words[Address((address & 0xFFFF) + 1)] : 0;
            values.push_back(low | (high << 16));
        }
        std::vector<DWORD> errors(97, 0);
        size_t n = std::min<size_t>(m_alarms.size(), 16);
        errors[0] = static_cast<DWORD>(m_alarms.size());
        for (size_t k = 0; k < n; ++k) {
            const SimAlarm& a = m_alarms[k];
            const DWORD fields[6] = {a.Code, a.Kind, a.ProgId, a.Step, a.Date, a.Time};
            for (size_t f = 0; f < 6; ++f)
                errors[1 + f * 16 + k] = fields[f];
        }
        document* reply = Accepted(8);
        DocSetU32(reply, "COMM_STATUS", m_runMode);
        DocSetU32(reply, "R_MFE_NOW_SCAN", m_scan);
        kr::DocSetU32Array(reply, "R_MFE_ERR_INFO", errors);
        kr::DocSetU32Array(reply, "R_MFE_OM", values);
        DocSetU32(reply, "COMM_DLDATA_ID", 0);
        return reply;
    }
    case 9: { // READ_DEBUGINFO
        document* reply = Accepted(10);
        for (int i = 0; i < 10; ++i)
            docSetField(reply, kDebugFields[i], &m_debug.Fields[static_cast<size_t>(i)], 4);
        docSetField(reply, "S_DEBUG_FLOAVAL", &m_debug.FloatValue, 4);
        docSetField(reply, "S_DEBUG_STEPCNT", &m_debug.StepCount, 4);
        docSetField(reply, "S_DEBUG_STEPBUF", m_debug.Steps.data(), sizeof m_debug.Steps);
        return reply;
    }
    case 11: { // WRITE_DEBUGINFO
        SimDebugTable table;
        for (int i = 0; i < 10; ++i)
            if (const void* p = docGetField(request, kDebugFields[i]))
                std::memcpy(&table.Fields[static_cast<size_t>(i)], p, 4);
        if (const void* p = docGetField(request, "S_DEBUG_FLOAVAL"))
            std::memcpy(&table.FloatValue, p, 4);
        if (const void* p = docGetField(request, "S_DEBUG_STEPCNT"))
            std::memcpy(&table.StepCount, p, 4);
        int steps = std::min(docGetFieldCount(request, "S_DEBUG_STEPBUF"), 16);
        if (const void* p = docGetField(request, "S_DEBUG_STEPBUF"))
            std::memcpy(table.Steps.data(), p, static_cast<size_t>(steps) * 4);
        m_debug = table;
        return Accepted();
    }
    default: return Refused(kRefuseUnknownRequest);
    }
}

void CControllerSim::SetRunMode(DWORD mode)
{
    Locked([&] { m_runMode = mode; });
}
DWORD CControllerSim::RunMode()
{
    return Locked([&] { return m_runMode; });
}
DWORD CControllerSim::RunProgramId()
{
    return Locked([&] { return m_runProgramId; });
}
void CControllerSim::SetVersion(const std::vector<DWORD>& items)
{
    Locked([&] { m_version = items; });
}
void CControllerSim::SetWord(DWORD address, WORD value)
{
    Locked([&] { m_words[Address(address)] = value; });
}
WORD CControllerSim::Word(DWORD address)
{
    return Locked([&] { return m_words[Address(address)]; });
}
void CControllerSim::SetScan(DWORD scan)
{
    Locked([&] { m_scan = scan; });
}
void CControllerSim::AddAlarm(const SimAlarm& alarm)
{
    Locked([&] { m_alarms.push_back(alarm); });
}
std::vector<SimAlarm> CControllerSim::Alarms()
{
    return Locked([&] { return m_alarms; });
}
void CControllerSim::SetDebugTable(const SimDebugTable& table)
{
    Locked([&] { m_debug = table; });
}
SimDebugTable CControllerSim::DebugTable()
{
    return Locked([&] { return m_debug; });
}
std::vector<int32_t> CControllerSim::Clock()
{
    return Locked([&] { return m_clock; });
}
void CControllerSim::AddProgram(const SimProgram& program)
{
    Locked([&] { m_programs.push_back(program); });
}
int CControllerSim::Resets()
{
    return Locked([&] { return m_resets; });
}
int CControllerSim::Steps()
{
    return Locked([&] { return m_steps; });
}
DWORD CControllerSim::BreakStep()
{
    return Locked([&] { return m_breakStep; });
}

std::vector<DWORD> CControllerSim::MonitorFrame(int frame)
{
    if (frame < 0 || frame >= kMonitorFrames)
        return {};
    return Locked([&] { return m_frames[static_cast<size_t>(frame)]; });
}

} // namespace krsim
