// What the simulated controller answers to each request document, and the
// state it keeps between requests.
#include <algorithm>
#include <cstring>
#include <set>

#include "KREditor/LinkMessage/DocAccess.h"
#include "KREditor/LinkMessage/Document.h"
#include "SimInternal.h"

namespace krsim {

namespace {

// The commands each request type may carry.
const std::map<DWORD, std::set<DWORD>> kCommands = {
    {19, {1}},  {12, {2}},  {13, {3}},  {43, {8}},      {14, {6}},      {16, {14}}, {50, {17}},
    {17, {34}}, {23, {35}}, {24, {49}}, {70, {4}},      {45, {68}},     {5, {43}},  {6, {47}},
    {7, {48}},  {9, {15}},  {11, {16}}, {1, {10, 18}},  {48, {71}},     {85, {82}}, {49, {72}},
    {25, {50}}, {87, {80}}, {80, {81}}, {39, {62, 66}}, {40, {63, 67}}, {3, {31}},
};

// The position of a name here is its index in m_debug.Fields. Reading and writing the debug table
// both go by it, so the order must not change on its own.
const char* const kDebugFields[10] = {
    "S_DEBUG_BITMEMTYPE",  "S_DEBUG_BITNO",  "S_DEBUG_BITADDRESS",  "S_DEBUG_BITMASK",       "S_DEBUG_BITCONDITION",
    "S_DEBUG_WORDMEMTYPE", "S_DEBUG_WORDNO", "S_DEBUG_WORDADDRESS", "S_DEBUG_WORDCONDITION", "S_DEBUG_WORDVAL"};

// The position of a name is its index in a program's Task array, which VERIFY compares entry by
// entry.
const char* const kTaskFields[10] = {"R_DP_EXECUTEORDER", "R_DP_PRIORITY",      "R_DP_PROGTYPE",      "R_DP_CYCTIME",
                                     "R_DP_PROGDATAID",   "R_DP_PREDELAY_TIME", "R_DP_AFTDELAY_TIME", "R_DP_INTERNUM",
                                     "R_DP_EXECUTE_MODE", "R_DP_EVENTYPE"};

// The most data bytes one file frame may carry, in both directions, and exactly what every frame
// before the last must carry.
constexpr DWORD kFrame = 1024;
constexpr DWORD kLastFrame = 0xFFFF;
// Upper limit for the bit count of one MEM_BITWRITE; a larger count is refused before any bit is
// written.
constexpr DWORD kMaxBitRun = 4096;

// Starts a positive reply. Type 2 is the bare acknowledgement; requests that return data pass the
// type of their reply and add fields to it. The caller owns the document.
document* Accepted(DWORD type = 2)
{
    document* reply = docCreate(type);
    kr::DocSetU32(reply, "COMM_COMMAND", 2);
    return reply;
}

// A refusal has its own document type, 47, and carries the reason code in RESPONSE_INFO.
document* Refused(DWORD code)
{
    document* reply = docCreate(47);
    kr::DocSetU32(reply, "COMM_COMMAND", 5);
    kr::DocSetU32(reply, "RESPONSE_INFO", code);
    return reply;
}

// The reply of a controller that is busy running: COMM_COMMAND 3.
document* Running()
{
    document* reply = docCreate(2);
    kr::DocSetU32(reply, "COMM_COMMAND", 3);
    return reply;
}

// Wraps an address into the word memory, so that indexing m_words stays in range whatever the
// request holds. The mask works only while kWordSpace is a power of two: kWordSpace + 5 then
// becomes 5.
DWORD Address(DWORD a) { return a & (kWordSpace - 1); }

// Copies the records of a field out of the document. The size argument is the record's length in
// the message: with 8, the third record starts at byte 16. At most sizeof(T) bytes are copied into
// a zeroed T, so a shorter record leaves its tail at zero. T must be fit for memcpy. A field
// without data gives an empty vector.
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

// A missing or empty field gives an empty vector, which callers then compare with the size the
// request states.
std::vector<BYTE> Bytes(const document* doc, const char* name)
{
    const BYTE* p = static_cast<const BYTE*>(docGetField(doc, name));
    int count = docGetFieldCount(doc, name);
    return p && count > 0 ? std::vector<BYTE>(p, p + count) : std::vector<BYTE>();
}

// Reads the field as a zero-terminated string; a missing one becomes an empty string.
std::string AnswerField(const document* doc, const char* name)
{
    const char* p = static_cast<const char*>(docGetField(doc, name));
    return p ? p : "";
}

} // namespace

// Adds one frame to a staged file and returns 0 or the refusal code. A file of 2500 bytes arrives
// as frames 0 and 1 with 1024 bytes each and frame 65535 with 452. The sum sent with a frame
// covers the file from its start up to and including that frame, so the third one sums all 2500
// bytes. Once Broken is set, only a new frame 0 gets the file going again.
DWORD TakeFrame(CControllerSim::Staged& staged, DWORD number, DWORD size, DWORD sum, const std::vector<BYTE>& data,
                bool endMark, int order)
{
    // Tested before the staging is touched: a frame of the wrong length leaves the file as it was,
    // and the same frame number can be sent again.
    if (data.size() != size || size > kFrame)
        return kRefuseFrameSize;
    // Frame 0 starts the file over whatever state it was in, even complete or broken.
    if (number == 0) {
        staged = {};
        staged.Order = order;
    } else if (staged.Complete || staged.Broken || staged.Frames == 0 ||
               (number != kLastFrame && number != staged.Next)) {
        staged.Broken = true;
        return kRefuseFrameOrder;
    }
    // Every frame before the last carries a whole frame's bytes.
    if (staged.Frames > 0 && staged.Bytes.size() != static_cast<size_t>(staged.Frames) * kFrame) {
        staged.Broken = true;
        return kRefuseFrameSize;
    }
    // The last frame is numbered 65535, unless it is the file's only one.
    const bool last = number == kLastFrame || endMark;
    // The number and the end mark must agree. Frame 65535 without the mark is refused, and so is
    // the mark on frame 3; only frame 0 may carry it, for a file of one frame. A frame that is not
    // the last must be full.
    if (endMark != last || (last && number != kLastFrame && number != 0) || (!last && size != kFrame) ||
        staged.Frames >= kLastFrame) {
        staged.Broken = true;
        return kRefuseFrameOrder;
    }
    // The running sum takes in the data before the comparison, so after a mismatch it cannot be
    // continued. The file is marked broken and has to start again at frame 0.
    for (BYTE b : data)
        staged.Sum += b;
    if (staged.Sum != sum) {
        staged.Broken = true;
        return kRefuseChecksum;
    }
    staged.Bytes.insert(staged.Bytes.end(), data.begin(), data.end());
    ++staged.Frames;
    staged.Next = number + 1;
    staged.Complete = last;
    return 0;
}

// Checks type and command against the constant table, which needs no lock, and then holds the
// mutex for the whole answer, so no other request can change the state halfway. A command of 0 is
// in no set and is refused. The caller owns the returned document.
document* CControllerSim::Answer(const document* request)
{
    DWORD type = docTypeGetId(docGetType(request));
    DWORD command = 0;
    kr::DocGetU32(request, "COMM_COMMAND", command);
    auto expected = kCommands.find(type);
    if (expected == kCommands.end())
        return Refused(kRefuseUnknownRequest);
    if (!expected->second.count(command))
        return Refused(kRefuseWrongCommand);
    std::lock_guard<std::mutex> lock(m_mutex);
    return AnswerLocked(request, type, command);
}

// Expects m_mutex to be held and the command to be one that kCommands lists for the type. Types
// without a case here go on to AnswerTransfer, which works under the same lock.
document* CControllerSim::AnswerLocked(const document* request, DWORD type, DWORD command)
{
    switch (type) {
    case 19: { // MEM_READ
        DWORD offset = 0, points = 0;
        kr::DocGetU32(request, "R_MR_DW_OFFSET", offset);
        kr::DocGetU32(request, "R_MR_POINTS", points);
        // Refused before the loop, as points comes from the request and sets how many words are
        // collected.
        if (points > DOC_MAX_ITEMS)
            return Refused(kRefuseBadField);
        std::vector<DWORD> data;
        for (DWORD i = 0; i < points; ++i)
            data.push_back(m_words[Address(offset + i)]);
        document* reply = Accepted(20);
        kr::DocSetU32Array(reply, "R_MR_DATA", data);
        return reply;
    }
    case 12: { // MEM_WRITE
        DWORD offset = 0, length = 0;
        kr::DocGetU32(request, "R_MW_OFFSET", offset);
        kr::DocGetU32(request, "R_MW_LEN", length);
        std::vector<DWORD> data = kr::DocGetU32Array(request, "R_MW_DATA", length);
        return WriteWords(offset, data) ? Accepted() : Refused(kRefuseBadField);
    }
    case 13: { // MEM_BITWRITE: records of value, mask, address; N bits from the mask's bit
        // Two words and a double word fill 8 bytes without padding, which is the record size
        // passed to Records below.
        struct BitWrite {
            WORD Value;
            WORD Mask;
            DWORD Address;
        };
        // One bit is written unless the request gives a count, and the count holds for all records
        // of the request.
        DWORD count = 1;
        kr::DocGetU32(request, "R_MBW_NUM", count);
        if (count > kMaxBitRun)
            return Refused(kRefuseBadField);
        for (const BitWrite& r : Records<BitWrite>(request, "R_MBW_DATA", 8))
            WriteBits(Address(r.Address), r.Mask, r.Value, count);
        return Accepted();
    }
    case 43: { // MEM_READX: records of address, 0, count
        struct Item {
            DWORD Address;
            DWORD Zero;
            DWORD Count;
        };
        std::vector<DWORD> values;
        // The limit applies to all items together, and words beyond it are left out without a
        // refusal, unlike in MEM_READ. Items of address 100 with count 2 and address 200 with
        // count 1 give the words 100, 101 and 200, in that order.
        for (const Item& r : Records<Item>(request, "R_MR_TCV_DATA", 12))
            for (DWORD i = 0; i < r.Count && values.size() < DOC_MAX_ITEMS; ++i)
                values.push_back(m_words[Address(r.Address + i)]);
        document* reply = Accepted(44);
        kr::DocSetU32Array(reply, "R_MR_TCV_VAL", values);
        return reply;
    }
    case 14: { // CHECK_STAT
        document* reply = Accepted(15);
        kr::DocSetU32(reply, "R_SS_MODE", m_runMode);
        return reply;
    }
    case 16: { // SET_STAT
        DWORD mode = 0;
        if (!kr::DocGetU32(request, "R_SS_MODE", mode))
            return Refused(kRefuseBadField);
        // Compared before the mode is stored: setting the mode that is already active leaves the
        // debug state alone.
        if (mode != m_runMode)
            ResetDebug();
        m_runMode = mode;
        kr::DocGetU32(request, "COMM_DLDATA_ID", m_runProgramId);
        return Accepted();
    }
    case 50: { // DEL_ALARM_INFO
        DWORD all = 0, code = 0;
        kr::DocGetU32(request, "R_ALM_ALL_FLAG", all);
        kr::DocGetU32(request, "R_ALM_INFO_CODE", code);
        // A non-zero all flag removes every alarm; otherwise all alarms with the given code go,
        // not just the first.
        m_alarms.erase(std::remove_if(m_alarms.begin(), m_alarms.end(),
                                      [&](const SimAlarm& a) { return all != 0 || a.Code == code; }),
                       m_alarms.end());
        return Accepted();
    }
    case 17: // RESET
        Restart();
        return Accepted();
    case 23: // STEP_DRIVE
        ++m_steps;
        DebugStep();
        return Accepted();
    case 24: // BREAK_STEP
        kr::DocGetU32(request, "R_BS_NSTEP", m_breakStep);
        DebugRunTo(m_breakStep);
        return Accepted();
    case 70: { // CHECK_VERSION
        document* reply = Accepted(71);
        kr::DocSetU32Array(reply, "R_CV_VERSION", m_version);
        return reply;
    }
    case 45: { // DOWNLOAD_RTC
        std::vector<DWORD> items = kr::DocGetU32Array(request, "R_DP_RTC_TIME", 7);
        // The clock is set from all seven items or not at all.
        if (items.size() != 7)
            return Refused(kRefuseBadField);
        m_clock.assign(items.begin(), items.end());
        return Accepted();
    }
    // The checksum, project name, bit name, memory layout and ten task fields must all match. A
    // mismatch, or a program number that is not in the project, is answered with COMM_COMMAND 3
    // and not with a refusal.
    case 5: { // VERIFY: every item must match what the download left
        DWORD id = 0, checksum = 0;
        kr::DocGetU32(request, "COMM_DLDATA_ID", id);
        kr::DocGetU32(request, "R_V_CHECKSUML", checksum);
        const char* project = static_cast<const char*>(docGetField(request, "COMM_PROJECT_ID"));
        const char* bitName = static_cast<const char*>(docGetField(request, "R_DP_EVNBITNAME"));
        const BYTE* omTop = static_cast<const BYTE*>(docGetField(request, "R_DP_SYS_OM_TOP"));
        // The table is compared as one block of 36 values of 4 bytes, 144 bytes in all, and only
        // once the request is known to hold one such item.
        const std::array<DWORD, 36> tops = m_project->Layout.VerifyTops();
        bool same = false;
        for (const SimProgram& p : m_project->Programs) {
            if (p.ProgId != id)
                continue;
            same = p.Checksum == checksum && project && m_project->ProjectId == project && bitName &&
                p.EvnBitName == bitName && omTop && docGetFieldCount(request, "R_DP_SYS_OM_TOP") == 1 &&
                std::memcmp(omTop, tops.data(), sizeof tops) == 0;
            // Stops at the first field that is missing or differs, because same is part of the
            // loop condition.
            for (int i = 0; i < 10 && same; ++i) {
                DWORD v = 0;
                same = kr::DocGetU32(request, kTaskFields[i], v) && v == p.Task[static_cast<size_t>(i)];
            }
        }
        return same ? Accepted() : Running();
    }
    case 6: { // MON_FRAME_ENT
        DWORD frame = 0, count = 0;
        kr::DocGetU32(request, "R_MFE_FRAMNO", frame);
        kr::DocGetU32(request, "R_MFE_NUM", count);
        const BYTE* data = static_cast<const BYTE*>(docGetField(request, "R_MFE_DATA"));
        int bytes = docGetFieldCount(request, "R_MFE_DATA");
        // The data field is counted in bytes, four to an address: 800 bytes cover a count of up to
        // 200. This bounds the copy below; surplus bytes are ignored.
        if (frame >= kMonitorFrames || static_cast<DWORD>(bytes / 4) < count)
            return Refused(kRefuseBadField);
        std::vector<DWORD>& entries = m_frames[frame];
        entries.resize(count);
        // A count of 0 empties the frame, and the data pointer, which may then be null, is not
        // used.
        if (count)
            std::memcpy(entries.data(), data, count * 4);
        return Accepted();
    }
    case 7: { // MON_FRAME_REQ
        DWORD frame = 0;
        kr::DocGetU32(request, "R_MFE_FRAMNO", frame);
        if (frame >= kMonitorFrames)
            return Refused(kRefuseBadField);
        // The values come back in the order in which the addresses were registered, as they carry
        // no address of their own.
        std::vector<DWORD> values;
        for (DWORD entry : m_frames[frame])
            values.push_back(ReadEntry(entry));
        // One total followed by six blocks of 16 entries: 1 + 6 * 16 = 97. Unused entries stay 0.
        std::vector<DWORD> errors(97, 0);
        // A program stopped in debug run shows as the first record.
        std::vector<SimAlarm> records = m_alarms;
        SimAlarm stop;
        // Put into the copy only, so the stop is shown in replies but never becomes a stored alarm
        // that DEL_ALARM_INFO would have to remove.
        if (DebugStop(stop.Code, stop.Step))
            records.insert(records.begin(), stop);
        size_t n = std::min<size_t>(records.size(), 16);
        // The total may exceed what follows: with 20 records it says 20, while only the first 16
        // are sent.
        errors[0] = static_cast<DWORD>(records.size());
        for (size_t k = 0; k < n; ++k) {
            const SimAlarm& a = records[k];
            const DWORD fields[6] = {a.Code, a.Kind, a.ProgId, a.Step, a.Date, a.Time};
            // The table is ordered by field and not by record: all codes come first, then all
            // kinds, and so on. The step (field 3) of record 2 is at 1 + 3 * 16 + 2 = 51.
            for (size_t f = 0; f < 6; ++f)
                errors[1 + f * 16 + k] = fields[f];
        }
        document* reply = Accepted(8);
        kr::DocSetU32(reply, "COMM_STATUS", m_runMode);
        kr::DocSetU32(reply, "R_MFE_NOW_SCAN", m_scan);
        kr::DocSetU32Array(reply, "R_MFE_ERR_INFO", errors);
        kr::DocSetU32Array(reply, "R_MFE_OM", values);
        kr::DocSetU32(reply, "COMM_DLDATA_ID", 0);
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
    case 11: { // WRITE_DEBUGINFO: not while the program runs
        if (m_runMode == 1)
            return Running();
        // Filled apart from m_debug and stored as a whole at the end, so a field the request
        // leaves out gets the new table's initial value and not the previous one.
        SimDebugTable table;
        for (int i = 0; i < 10; ++i)
            if (const void* p = docGetField(request, kDebugFields[i]))
                std::memcpy(&table.Fields[static_cast<size_t>(i)], p, 4);
        if (const void* p = docGetField(request, "S_DEBUG_FLOAVAL"))
            std::memcpy(&table.FloatValue, p, 4);
        if (const void* p = docGetField(request, "S_DEBUG_STEPCNT"))
            std::memcpy(&table.StepCount, p, 4);
        // Limits the copy to 16 steps, however many the request holds.
        int steps = std::min(docGetFieldCount(request, "S_DEBUG_STEPBUF"), 16);
        if (const void* p = docGetField(request, "S_DEBUG_STEPBUF"))
            std::memcpy(table.Steps.data(), p, static_cast<size_t>(steps) * 4);
        m_debug = table;
        return Accepted();
    }
    case 1: { // REQUEST: device clear (10) and data clear (18)
        // Clearing needs mode 0 exactly, while writing the debug table is turned down only in mode
        // 1.
        if (m_runMode != 0)
            return Refused(kRefuseRunning);
        if (command == 10) {
            DWORD mode = 0;
            if (!kr::DocGetU32(request, "R_REQ_MODE", mode) || mode > 1)
                return Refused(kRefuseBadField);
            ClearDevices(mode == 1);
        } else {
            // Only command 18 gets here, since the table allows this type just 10 and 18.
            ClearData();
        }
        return Accepted();
    }
    default: return AnswerTransfer(request, type, command);
    }
}

// Handles file transfer in both directions. A download opens with type 48, stages its files frame
// by frame with type 85 and ends with type 49, whose step 1 is repeated for each file before step
// 2 commits them. Until then m_files and m_project keep the previous project, so uploads still
// return that one.
document* CControllerSim::AnswerTransfer(const document* request, DWORD type, DWORD command)
{
    switch (type) {
    case 48: // DL_START: a new staging area
        // A download that was never finished is dropped here together with its staged files.
        m_downloading = true;
        m_staged.clear();
        m_renamed.clear();
        m_normalUpdate = 0;
        return Accepted();
    case 85: { // DL_FILE
        if (!m_downloading)
            return Refused(kRefuseNoDownload);
        const std::string name = AnswerField(request, "FL_FULL_NAME");
        if (!PlainName(name))
            return Refused(kRefuseFileName);
        DWORD size = 0, number = 0, sum = 0, end = 0;
        if (!kr::DocGetU32(request, "FL_READ_SIZE", size) || !kr::DocGetU32(request, "FL_FRMNO", number) ||
            !kr::DocGetU32(request, "FL_CHECKSUM", sum) || !kr::DocGetU32(request, "FL_END", end))
            return Refused(kRefuseBadField);
        // Taken before the next line inserts the name, which would raise the size: the first file
        // gets 0 and the second 1.
        const int order = static_cast<int>(m_staged.size());
        Staged& staged = m_staged[name];
        // A file sent again from frame 0 keeps its earlier place, as its Order is passed back in
        // before TakeFrame resets the record.
        if (DWORD refused = TakeFrame(staged, number, size, sum, Bytes(request, "FL_DATA"), end == 1,
                                      number == 0 && staged.Frames == 0 ? order : staged.Order))
            return Refused(refused);
        return Accepted();
    }
    case 49: { // DL_FINISH
        if (!m_downloading)
            return Refused(kRefuseNoDownload);
        DWORD step = 0;
        if (!kr::DocGetU32(request, "UPDATA_TYPE", step))
            return Refused(kRefuseBadField);
        std::vector<std::string> complete;
        bool incomplete = false;
        // A single file that is incomplete or broken is enough to block the commit in step 2, even
        // if it was sent for nothing else.
        for (const auto& [name, staged] : m_staged) {
            if (staged.Complete)
                complete.push_back(name);
            else
                incomplete = true;
        }
        // Created before the step is known, so each path below that refuses has to free it first.
        document* reply = Accepted(49);
        switch (step) {
        case 3:
        case 5: m_normalUpdate = step; break;
        case 0: kr::DocSetU32(reply, "UPREAD_SIZE", static_cast<DWORD>(complete.size())); break;
        // Each call takes one complete file that is not yet in m_renamed and reports how many are
        // left. Three files give 2, 1 and 0; a fourth call is refused. No data moves until Commit.
        case 1: { // one file renamed into place
            auto next = std::find_if(complete.begin(), complete.end(), [&](const std::string& n) {
                return std::find(m_renamed.begin(), m_renamed.end(), n) == m_renamed.end();
            });
            if (next == complete.end()) {
                docFree(reply);
                return Refused(kRefuseIncomplete);
            }
            m_renamed.push_back(*next);
            kr::DocSetU32(reply, "UPREAD_SIZE", static_cast<DWORD>(complete.size() - m_renamed.size()));
            break;
        }
        case 2: // the renamed set becomes the controller's project
            // Every staged file must be complete and renamed, and there must be at least one, so a
            // partial set never replaces the project.
            if (incomplete || complete.empty() || m_renamed.size() != complete.size()) {
                docFree(reply);
                return Refused(kRefuseIncomplete);
            }
            Commit();
            break;
        case 4: // the computer reports a failure: the staging is dropped
            // Only the staging goes; the project from the last commit stays in force. Further
            // frames are refused until a new DL_START.
            m_staged.clear();
            m_renamed.clear();
            m_downloading = false;
            break;
        default: docFree(reply); return Refused(kRefuseBadField);
        }
        return reply;
    }
    case 25: { // UPLOAD_REQ: 10 check, 20 file list
        DWORD step = 0;
        kr::DocGetU32(request, "UPDATA_TYPE", step);
        // Both steps need a stored project, so this comes before the step is looked at.
        if (m_files.empty())
            return Refused(kRefuseNoProject);
        if (step == 10)
            return Accepted();
        if (step != 20)
            return Refused(kRefuseBadField);
        std::string names;
        std::vector<DWORD> sizes;
        for (const auto& [name, bytes] : m_files) {
            // Names are joined with commas and sizes are collected in the same pass, so the n-th
            // size belongs to the n-th name.
            names += (names.empty() ? "" : ",") + name;
            sizes.push_back(static_cast<DWORD>(bytes.size()));
        }
        document* reply = Accepted(86);
        kr::DocSetU32(reply, "UPDATA_SUM", static_cast<DWORD>(sizes.size()));
        kr::DocSetU32Array(reply, "UPDATA_ARR_SIZE", sizes);
        docSetField(reply, "FL_FULL_NAME", names.c_str(), 0);
        return reply;
    }
    case 87: { // REQ_UPLOAD_FILE: one block of a file
        const std::string name = AnswerField(request, "FL_FULL_NAME");
        DWORD start = 0, size = 0, number = 0;
        if (!kr::DocGetU32(request, "FL_DATA_START", start) || !kr::DocGetU32(request, "FL_READ_SIZE", size) ||
            size > kFrame)
            return Refused(kRefuseBadField);
        kr::DocGetU32(request, "FL_FRMNO", number);
        auto file = m_files.find(name);
        if (file == m_files.end())
            return Refused(kRefuseNoFile);
        const std::vector<BYTE>& bytes = file->second;
        // Keeps the subtraction below from wrapping. A start equal to the file's size is allowed
        // and gives an empty block.
        if (start > bytes.size())
            return Refused(kRefuseBadField);
        // The last block is cut short: for 2500 bytes, a request for 1024 from 2048 returns 452,
        // and FL_READ_SIZE in the reply tells the sender of the request so.
        const size_t count = std::min<size_t>(size, bytes.size() - start);
        document* reply = Accepted(61); // RES_FILE_DATA
        docSetField(reply, "FL_DATA", bytes.data() + start, static_cast<uint32_t>(count));
        kr::DocSetU32(reply, "FL_READ_SIZE", static_cast<DWORD>(count));
        kr::DocSetU32(reply, "FL_FRMNO", number);
        return reply;
    }
    case 80: // DOWNLOAD_FW_BOOT_INFO
        if (!kr::DocGetU32(request, "FW_BOOT_INFO", m_bootState))
            return Refused(kRefuseBadField);
        return Accepted();
    case 39: { // DOWNLOAD_FW: 62 runtime frame, 66 FPGA frame
        DWORD size = 0, number = 0, sum = 0;
        if (!kr::DocGetU32(request, "FW_READ_SIZE", size) || !kr::DocGetU32(request, "FW_FRMNO", number) ||
            !kr::DocGetU32(request, "FW_CHECKSUM", sum))
            return Refused(kRefuseBadField);
        std::vector<BYTE> data = Bytes(request, "FW_DATA");
        // An empty frame would count as a short one and so end the image; it is refused before
        // TakeFrame sees it. A short frame must still be numbered 0 or 65535, as TakeFrame demands
        // of every last frame.
        if (data.empty())
            return Refused(kRefuseFrameSize);
        // Images carry no end mark: a short frame or frame 65535 is the last.
        if (DWORD refused =
                TakeFrame(m_images[command], number, size, sum, data, number == kLastFrame || size < kFrame, 0))
            return Refused(refused);
        return Accepted();
    }
    case 40: { // DOWNLOAD_FW_UP: 63 runtime, 67 FPGA
        // Images are staged under the command that carried their frames, so the upgrade command is
        // turned into that one: 63 looks for 62, and 67 for 66.
        const DWORD frames = command == 63 ? 62 : 66;
        auto image = m_images.find(frames);
        // An image of one whole frame is told complete only by the upgrade.
        if (image == m_images.end() || image->second.Broken || !(image->second.Complete || image->second.Frames == 1))
            return Refused(kRefuseIncomplete);
        if (command == 63) {
            m_runtimeImage = image->second.Bytes;
            ++m_runtimeUpgrades;
        } else {
            m_fpgaImage = image->second.Bytes;
            ++m_fpgaUpgrades;
        }
        // The staged image is used up: another upgrade needs its frames sent again.
        m_images.erase(image);
        return Accepted();
    }
    case 3: { // SENDDATA: a block of set values
        DWORD kind = 0, size = 0, number = 0, chunk = 0;
        kr::DocGetU32(request, "R_DD_TYP", kind);
        kr::DocGetU32(request, "R_DD_DLSIZE", size);
        kr::DocGetU32(request, "R_DD_FRMNO", number);
        kr::DocGetU32(request, "R_DD_WRITESIZE", chunk);
        std::vector<BYTE> data = Bytes(request, "R_DD_DLDATA");
        if (data.size() != chunk || kind > 0xFFFF)
            return Refused(kRefuseFrameSize);
        // Blocks are kept by kind. Number 0 starts a block over and any other number appends to
        // it, without a check of the order.
        std::vector<BYTE>& block = m_olderBlocks[static_cast<int>(kind)];
        if (number == 0)
            block.clear();
        block.insert(block.end(), data.begin(), data.end());
        return Accepted();
    }
    default: return Refused(kRefuseUnknownRequest);
    }
}

// Makes the staged files the controller's project. It expects the caller to have checked that
// every staged file is complete and renamed.
void CControllerSim::Commit()
{
    // The old files are dropped first, so a file that is absent from the new download does not
    // survive it.
    m_files.clear();
    for (const std::string& name : m_renamed)
        m_files[name] = m_staged[name].Bytes;
    // Cleared only after the bytes have been copied to m_files, from which the project is then
    // read.
    m_staged.clear();
    m_renamed.clear();
    m_downloading = false;
    m_project = ReadProject(m_files);
    // The word program is the code of the first program, or empty if the project has none.
    m_wordProgram = m_project->Programs.empty() ? std::vector<BYTE>() : m_project->Programs.front().Code;
}

} // namespace krsim
