// The break-condition table: document and word-frame reads and writes, and
// the device check of the break-condition dialog.
#include "DebugTable.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "KREditor/LinkMessage/DocAccess.h"
#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "Link.h"
#include "LinkMessages.h"
#include "Logger.h"
#include "Requests.h"

namespace {

constexpr const char* kTag = "PLI_DebugTable";

// The ten signed fields before the float value, in the table's order.
constexpr const char* kFields[10] = {
    "S_DEBUG_BITMEMTYPE",  "S_DEBUG_BITNO",  "S_DEBUG_BITADDRESS",  "S_DEBUG_BITMASK",       "S_DEBUG_BITCONDITION",
    "S_DEBUG_WORDMEMTYPE", "S_DEBUG_WORDNO", "S_DEBUG_WORDADDRESS", "S_DEBUG_WORDCONDITION", "S_DEBUG_WORDVAL"};

int32_t* FieldsOf(debug_information& t)
{
    static_assert(offsetof(debug_information, WordVal) - offsetof(debug_information, BitMemType) == 9 * 4);
    return &t.BitMemType;
}

// Callers index the break steps by the count: a count from the controller
// is kept within the table.
int32_t ClampSteps(int32_t count) { return std::clamp<int32_t>(count, 0, kMaxSteps); }

struct DeviceForm {
    const char* name;
    MemoryType type;
    int mask;
};

constexpr DeviceForm kForms[] = {
    {"X", MemX, 0x1},        {"Y", MemY, 0x2},        {"M", MemM, 0x4},        {"D", MemD, 0x20000},
    {"TS", MemTS, 0x200},    {"TC", MemTC, 0x200},    {"TV", MemTV, 0x2000},   {"CS", MemCS, 0x800},
    {"CC", MemCC, 0x800},    {"CV", MemCV, 0x8000},   {"L", MemL, 0x80},       {"SM", MemSM, 0x100},
    {"SB", MemSM, 0x10},     {"SD", MemSD, 0x200000}, {"SW", MemSD, 0x100000}, {"B", MemB, 0x8},
    {"W", MemW, 0x80000},    {"R", MemR, 0x40000},    {"S", MemS, 0x40},       {"Z", MemZ, 0x400000},
    {"LZ", MemLZ, 0x800000}, {"F", MemF, 0x20},       {"STS", MemSTS, 0x400},  {"STC", MemSTC, 0x400},
    {"STV", MemSTV, 0x4000}, {"LCS", MemLCS, 0x1000}, {"LCC", MemLCC, 0x1000}, {"LCV", MemLCV, 0x10000},
};

bool StartsWithDigitAfter(const CString& text, int length)
{
    return text.GetLength() > length && text[length] >= '0' && text[length] <= '9';
}

// Sends a table request and waits for its acknowledgement: 0 with the reply
// left in the payload; -2 when the controller answered that it runs
// (COMM_COMMAND 3); -1 otherwise.
int DebugExchange(CLdrRoot* root, const document* request, CByteArray& payload)
{
    if (!request || !kr::DocEncode(request, payload) || krSendPacket(root, &payload) != 0)
        return -1;
    payload.RemoveAll();
    int ack = krRecvAck(root, 5, 20, payload);
    if (ack == 0)
        return 0;
    kr::DocPtr reply = kr::DocDecode(payload);
    DWORD command = 0;
    return ack == -2 && reply && kr::DocGetU32(reply.get(), "COMM_COMMAND", command) && command == 3 ? -2 : -1;
}

// Every table request needs the editor object and the table, and holds the
// link for the whole exchange: -1 without them, else what the exchange gives.
template <typename Exchange> int TableRequest(CLdrRoot* root, debug_information* table, Exchange&& exchange)
{
    if (!root || !table)
        return -1;
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    return exchange();
}

} // namespace

void DebugToHalves(const debug_information& table, WORD halves[56])
{
    auto put = [&](int i, uint32_t v) {
        halves[2 * i] = static_cast<WORD>(v & 0xFFFF);
        halves[2 * i + 1] = static_cast<WORD>(v >> 16);
    };
    debug_information t = table;
    for (int i = 0; i < 10; ++i)
        put(i, static_cast<uint32_t>(FieldsOf(t)[i]));
    uint32_t bits = 0;
    std::memcpy(&bits, &table.FloatVal, 4);
    put(10, bits);
    put(11, static_cast<uint32_t>(table.StepCount));
    for (int i = 0; i < kMaxSteps; ++i)
        put(12 + i, static_cast<uint32_t>(table.Steps[i]));
}

debug_information DebugFromHalves(const WORD halves[56])
{
    auto get = [&](int i) {
        return static_cast<uint32_t>(halves[2 * i]) | static_cast<uint32_t>(halves[2 * i + 1]) << 16;
    };
    debug_information t;
    for (int i = 0; i < 10; ++i)
        FieldsOf(t)[i] = static_cast<int32_t>(get(i));
    uint32_t bits = get(10);
    std::memcpy(&t.FloatVal, &bits, 4);
    t.StepCount = ClampSteps(static_cast<int32_t>(get(11)));
    for (int i = 0; i < kMaxSteps; ++i)
        t.Steps[i] = static_cast<int32_t>(get(12 + i));
    return t;
}

KRPLUGIN_API int krReadDebugInfo(CLdrRoot* root, DownloadInfo* settings, debug_information* table)
{
    KR_TRACE(kTag);
    return TableRequest(root, table, [&] {
        kr::DocPtr request = NewRequest(settings, 9, 15); // DOCTYPE_READ_DEBUGINFO
        CByteArray payload;
        if (int r = DebugExchange(root, request.get(), payload))
            return r;
        kr::DocPtr reply = kr::DocDecode(payload);
        // Every field is read into a copy first: a reply that lacks one leaves
        // the caller's table as it was.
        debug_information read;
        for (int i = 0; i < 10; ++i) {
            const void* p = docGetField(reply.get(), kFields[i]);
            if (!p)
                return -1;
            std::memcpy(&FieldsOf(read)[i], p, 4);
        }
        const void* value = docGetField(reply.get(), "S_DEBUG_FLOAVAL");
        const void* count = docGetField(reply.get(), "S_DEBUG_STEPCNT");
        if (!value || !count)
            return -1;
        std::memcpy(&read.FloatVal, value, 4);
        std::memcpy(&read.StepCount, count, 4);
        read.StepCount = ClampSteps(read.StepCount);
        const void* steps = docGetField(reply.get(), "S_DEBUG_STEPBUF");
        const int items = std::min(docGetFieldCount(reply.get(), "S_DEBUG_STEPBUF"), kMaxSteps);
        if (steps && items > 0)
            std::memcpy(read.Steps, steps, static_cast<size_t>(items) * 4);
        *table = read;
        return 0;
    });
}

KRPLUGIN_API int krWriteDebugInfo(CLdrRoot* root, DownloadInfo* settings, debug_information* table)
{
    KR_TRACE(kTag);
    return TableRequest(root, table, [&] {
        kr::DocPtr request = NewRequest(settings, 11, 16); // DOCTYPE_WRITE_DEBUGINFO
        if (!request)
            return -1;
        bool set = true;
        for (int i = 0; i < 10 && set; ++i)
            set = docSetField(request.get(), kFields[i], &FieldsOf(*table)[i], 4) == 1;
        // All sixteen steps go, whatever the count says.
        set = set && docSetField(request.get(), "S_DEBUG_FLOAVAL", &table->FloatVal, 4) == 1 &&
            docSetField(request.get(), "S_DEBUG_STEPCNT", &table->StepCount, 4) == 1 &&
            docSetField(request.get(), "S_DEBUG_STEPBUF", table->Steps, sizeof table->Steps) == 1;
        CByteArray payload;
        return set ? DebugExchange(root, request.get(), payload) : -1;
    });
}

namespace {

// One word-frame request of the table and its reply: 0, -2 the reply's
// first word is 3, -1 otherwise.
int WordExchange(CLdrRoot* root, CWordArray& words)
{
    if (SendPacket(root, &words) != 0)
        return -1;
    int ack = RecvAck(root, 5, 20, words);
    if (ack == 0)
        return 0;
    return ack == -2 && !words.IsEmpty() && words[0] == 3 ? -2 : -1;
}

} // namespace

KRPLUGIN_API int ReadDebugInfo(CLdrRoot* root, debug_information* table)
{
    KR_TRACE(kTag);
    return TableRequest(root, table, [&] {
        CWordArray words;
        words.Add(15);
        if (int r = WordExchange(root, words))
            return r;
        if (words.GetSize() < 57)
            return -1;
        *table = DebugFromHalves(words.GetData() + 1);
        return 0;
    });
}

KRPLUGIN_API int WriteDebugInfo(CLdrRoot* root, debug_information* table)
{
    KR_TRACE(kTag);
    return TableRequest(root, table, [&] {
        WORD halves[56];
        DebugToHalves(*table, halves);
        CWordArray words;
        words.Add(16);
        for (WORD h : halves)
            words.Add(h);
        return WordExchange(root, words);
    });
}

int DevFormCheck(CString& text, int& mask, char& first, long& number, MemoryType& type)
{
    KR_TRACE(kTag);
    if (text.GetLength() < 2)
        return IDS_DEBUG_BAD_FORM;
    MakeUpperExceptStrParam(&text);
    first = text[0];
    // A timer or counter by its number alone means its current value.
    if (text[0] == 'T' && StartsWithDigitAfter(text, 1))
        text = "TV" + text.Mid(1);
    else if (text[0] == 'C' && StartsWithDigitAfter(text, 1))
        text = "CV" + text.Mid(1);
    else if (text.Left(2) == "ST" && StartsWithDigitAfter(text, 2))
        text = "STV" + text.Mid(2);
    else if (text.Left(2) == "LC" && StartsWithDigitAfter(text, 2))
        text = "LCV" + text.Mid(2);

    tagOPERAND_INFO info;
    int parsed = AnalyseOperand(text, &info);
    if (parsed == -2)
        return IDS_DEBUG_OUT_OF_RANGE;
    if (parsed != 0 || !info.TableItem || info.TableItem->Kind == MemKindConstant)
        return IDS_DEBUG_BAD_FORM;
    // The device must be the one the text begins with: K4M0 parses as M but
    // is a digit group, not a device of the table.
    if (text.Left(info.Device.GetLength()) != info.Device)
        return IDS_DEBUG_BAD_FORM;
    for (const DeviceForm& form : kForms) {
        if (info.Device == form.name) {
            type = form.type;
            mask = form.mask;
            number = info.Number;
            return 0;
        }
    }
    return IDS_DEBUG_BAD_FORM;
}

KRPLUGIN_API OmKind GetOperandTypeForDebug(CString text, long* type, long* number, long* address, long* mask)
{
    KR_TRACE(kTag);
    int kindMask = 0;
    char first = 0;
    long n = 0;
    MemoryType memory = MemX;
    if (DevFormCheck(text, kindMask, first, n, memory) != 0)
        return static_cast<OmKind>(-1);
    tagOPERAND_INFO info;
    if (AnalyseOperand(text, &info) != 0 || !info.TableItem)
        return static_cast<OmKind>(-1);
    if (type)
        *type = memory;
    if (number)
        *number = n;
    if (address)
        *address = static_cast<long>(GetOperandAddress(text) & 0xFFFF);
    if (mask)
        *mask = 1L << (n % 16);
    return static_cast<OmKind>(info.TableItem->Kind);
}
