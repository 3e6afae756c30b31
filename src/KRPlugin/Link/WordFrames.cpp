// The older word-frame requests and the block transfers that share their
// chunking.
#include "WordFrames.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "Clock.h"
#include "Common.h"
#include "Interface/KRMXDoc.h"
#include "Interface/Progress.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "KREditor/Model/EditorObject.h"
#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "Link.h"
#include "LinkMessages.h"
#include "Logger.h"
#include "Requests.h"
#include "WaitCursor.h"

namespace {

constexpr const char* kTag = "PLI_WordFrames";
// DownloadDuringRun waits this long before it returns, with its link lock still held.
constexpr DWORD kRunSettleMs = 6000;
// The largest file the older upload takes, in words.
constexpr DWORD kMaxUploadWords = 0x1000000;
// A function-library line holds at most this many characters with its CR.
constexpr size_t kMaxRecordLine = 256;

// Sends the words and waits for a positive reply: 0, the send's -1, or the
// wait's -2 or -3. The reply stays in words.
int Request(CLdrRoot* root, CWordArray& words)
{
    if (SendPacket(root, &words) != 0)
        return -1;
    return RecvAck(root, 5, 20, words);
}

CWordArray WordList(std::initializer_list<WORD> list)
{
    CWordArray words;
    for (WORD w : list)
        words.Add(w);
    return words;
}

// Bytes as little-endian words; an odd last byte gets a high byte of 0.
void AddBytes(CWordArray& words, const BYTE* bytes, size_t count)
{
    // The bytes 12 34 56 (hex) become the words 0x3412 and 0x0056. An empty range adds nothing.
    for (size_t i = 0; i < count; i += 2)
        words.Add(static_cast<WORD>(bytes[i] | (i + 1 < count ? bytes[i + 1] << 8 : 0)));
}

// The reverse of AddBytes: the word 0x3412 gives the bytes 12 34, so the output grows by two bytes
// a word. The range is not checked here; UploadOneFile compares the count with the size of the
// frame first.
void AddWordsAsBytes(CByteArray& out, const CWordArray& words, int from, int count)
{
    for (int i = from; i < from + count; ++i) {
        out.Add(LOBYTE(words[i]));
        out.Add(HIBYTE(words[i]));
    }
}

// The bytes of a GBK text cut to at most n bytes, never inside a
// double-byte character.
CString CutGbkBytes(const CString& text, int n)
{
    if (text.GetLength() <= n)
        return text;
    int end = 0;
    while (end < n) {
        // The walk has to begin at the start of the text, because a second byte can also be 0x81
        // or above and a cut point alone does not show which half it falls on. Two double-byte
        // characters cut to n = 3 stop at end = 2, since 2 + 2 exceeds 3. A lead byte with nothing
        // after it counts as one byte.
        int step = (static_cast<BYTE>(text[end]) >= 0x81 && end + 1 < text.GetLength()) ? 2 : 1;
        if (end + step > n)
            break;
        end += step;
    }
    return text.Left(end);
}

// The start of an older download: 0; -1 not sent; -2 not acknowledged.
int StartOlderDownload(CLdrRoot* root)
{
    CWordArray words = WordList({WF_DOWNLOAD_START, 1});
    int r = Request(root, words);
    // Both failures of the wait become -2. Download and DownloadFunc return this code unchanged,
    // so it must stay apart from the codes they use for the blocks, -4, -5 and -7.
    return r == 0 || r == -1 ? r : -2;
}

} // namespace

KRPLUGIN_API int Verify(CLdrRoot* root, unsigned long checksum)
{
    KR_TRACE(kTag);
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    // The checksum goes low word first: 0x12345678 is sent as 0x5678, 0x1234. RunwQuery sends its
    // step number the other way round, so the two layouts cannot be swapped.
    CWordArray words =
        WordList({WF_VERIFY, static_cast<WORD>(checksum & 0xFFFF), static_cast<WORD>((checksum >> 16) & 0xFFFF)});
    if (int sent = SendPacket(root, &words))
        return sent;
    int ack = RecvAck(root, 5, 20, words);
    if (ack == 0)
        return 0;
    // A failed send has already returned its own code. Of the wait's failures, -2 is reported as
    // -10 and the others as -1.
    return ack == -2 ? -10 : -1;
}

// Announces the splice before any code is sent: where it starts, how many steps the new code has,
// and how that differs from the range it replaces. The counts are cut to 16 bits here, so the
// caller must have checked the ranges, as DownloadDuringRun does.
int RunwQuery(CLdrRoot* root, const CByteArray& code, int firstStep, int endStepBefore)
{
    KR_TRACE(kTag);
    const int n = code.GetSize() / 4;
    const int d = endStepBefore - firstStep;
    WORD mark = 0;
    WORD difference = 0;
    // n is the new length and d the replaced one, both in steps. With 40 bytes of code, n is 10:
    // for d = 7 the mark is 2 and the difference 3, for d = 12 the mark is 1 and the difference 2.
    // Equal lengths leave both at 0.
    if (n > d) {
        mark = 2;
        difference = static_cast<WORD>(n - d);
    } else if (n < d) {
        mark = 1;
        difference = static_cast<WORD>(d - n);
    }
    // The first step goes high word first: 0x12345 is sent as 1, 0x2345.
    CWordArray words = WordList({WF_RUN_QUERY, static_cast<WORD>(static_cast<DWORD>(firstStep) >> 16),
                                 static_cast<WORD>(firstStep & 0xFFFF), static_cast<WORD>(n), mark, difference});
    return Request(root, words) == 0 ? 0 : -1;
}

int RunwProg(CLdrRoot* root, const CByteArray& code)
{
    KR_TRACE(kTag);
    const int n = code.GetSize() / 4;
    // The index i counts steps from the start of the new code, not from the step where the splice
    // begins; only the query carries that one. Empty code sends no block and succeeds, so a splice
    // that only removes steps consists of the query and the finish.
    for (int i = 0; i < n; i += kRunChunkSteps) {
        const int c = std::min(kRunChunkSteps, n - i);
        CWordArray words = WordList({WF_RUN_PROGRAM, 0, static_cast<WORD>(i), static_cast<WORD>(c)});
        AddBytes(words, code.GetData() + 4 * i, static_cast<size_t>(4 * c));
        if (Request(root, words) != 0)
            return -1;
    }
    return 0;
}

int RunwFinish(CLdrRoot* root)
{
    KR_TRACE(kTag);
    CWordArray words = WordList({WF_RUN_FINISH});
    return Request(root, words) == 0 ? 0 : -1;
}

KRPLUGIN_API int DownloadDuringRun(CLdrRoot* root, CByteArray* code, int firstStep, int endStepBefore)
{
    KR_TRACE(kTag);
    // Code comes in whole steps of four bytes, and the step counts travel
    // in 16 bits: anything else would splice the wrong steps.
    if (!root || !code || code->GetSize() % 4 != 0 || code->GetSize() / 4 > 0xFFFF || firstStep < 0 ||
        endStepBefore < firstStep || endStepBefore - firstStep > 0xFFFF)
        return -1;
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    // The order is fixed: query, code, finish. The first failure skips the rest, so the finish
    // goes out only after every code block was acknowledged.
    if (RunwQuery(root, *code, firstStep, endStepBefore) != 0 || RunwProg(root, *code) != 0 || RunwFinish(root) != 0)
        return -1;
    kr::SleepShowingWait(kRunSettleMs);
    return 0;
}

// Only starts the write. An acknowledgement does not mean that it is done; FlashWriteOverSerial
// asks for that afterwards with QueryFlashWrite.
int FlashWrite(CLdrRoot* root)
{
    KR_TRACE(kTag);
    CWordArray words = WordList({WF_FLASH_WRITE});
    if (int sent = SendPacket(root, &words))
        return sent;
    return RecvAck(root, 5, 20, words);
}

// Returns 0 when the write is accepted as done, 1 when the answer settles nothing and the caller
// should ask again, -2 on a refusal, and -1 when a send failed or three queries brought no answer.
int QueryFlashWrite(CLdrRoot* root)
{
    KR_TRACE(kTag);
    for (int attempt = 0; attempt < 3; ++attempt) {
        CWordArray words = WordList({WF_FLASH_QUERY});
        if (SendPacket(root, &words) != 0)
            return -1;
        // Each query gets two chances to receive before it is sent again, so one failed receive
        // does not cost a new request.
        for (int receive = 0; receive < 2; ++receive) {
            if (RecvPacket(root, &words) != 0)
                continue;
            // An empty frame counts as unsettled; the test must also come before words[0] is read.
            if (words.IsEmpty())
                return 1;
            if (words[0] == kWordAccepted) {
                ClearRecvBuff(root);
                return 0;
            }
            // A refusal is an answer too: waiting longer would not change it.
            return words[0] == kWordRefused ? -2 : 1;
        }
        kr::SleepShowingWait(500);
    }
    return -1;
}

// Runs the whole flash write: open the port, start the write, poll until it is settled or the time
// is up, close the port. portFailed tells the caller that the returned code came from opening the
// port and not from the controller's side of the exchange.
int FlashWriteOverSerial(CLdrRoot* root, bool& portFailed)
{
    KR_TRACE(kTag);
    // Set before the first return, so the caller can read it whatever the outcome.
    portFailed = false;
    if (!root)
        return -10;
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    // The controller takes the word frames on its serial port only, so that
    // port is opened whatever link the settings choose. It is a link of its
    // own: a network or USB link that is open stays as it is.
    if (int opened = CommOpen(root)) {
        portFailed = true;
        return opened;
    }
    int result = FlashWrite(root);
    if (result == 0) {
        kr::SleepShowingWait(1000);
        const std::uint64_t start = kr::GetClock().TickCount();
        for (;;) {
            result = QueryFlashWrite(root);
            // Only 1 keeps the loop going; success, refusal and link failure all end it with their
            // own code.
            if (result != 1)
                break;
            // The limit is tested after a query, so at least one query is always made, and the
            // total time can pass the limit by the length of the last one. A write still unsettled
            // by then is reported as -1.
            if (kr::GetClock().TickCount() - start >= kFlashWriteLimitMs) {
                result = -1;
                break;
            }
            kr::SleepShowingWait(500);
        }
    }
    // Every path after a successful open comes through here, a failed start and a timeout
    // included. A return added above would leave the port open.
    CommClose(root);
    return result;
}

// Drops the portFailed flag, so its callers see a port failure only as the code from CommOpen.
KRPLUGIN_API int FlashWriteProc(CLdrRoot* root)
{
    bool portFailed = false;
    return FlashWriteOverSerial(root, portFailed);
}

int DownloadTcFile(CLdrRoot* root, DWORD /*unused*/, const CByteArray& data, DWORD kind)
{
    KR_TRACE(kTag);
    if (data.IsEmpty())
        return -1;
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    // One document serves all blocks; each pass sets every field again before encoding.
    kr::DocPtr block(docCreate(3)); // DOCTYPE_SENDDATA
    if (!block)
        return -1;
    const int size = data.GetSize();
    DWORD number = 0;
    for (int at = 0; at < size;) {
        // The comparison includes equality, so a file that is an exact multiple of the chunk ends
        // with a full block and not an empty one. The last block carries 0xFFFF in place of its
        // number, and a file of one chunk or less is sent as that block alone.
        const bool last = size - at <= kTcChunk;
        const int chunk = last ? size - at : kTcChunk;
        CByteArray payload;
        if (!kr::DocSetU32(block.get(), "COMM_COMMAND", 31) || !kr::DocSetU32(block.get(), "R_DD_TYP", kind) ||
            !kr::DocSetU32(block.get(), "R_DD_DLSIZE", static_cast<DWORD>(size)) ||
            !kr::DocSetU32(block.get(), "R_DD_FRMNO", last ? 0xFFFF : number) ||
            !kr::DocSetU32(block.get(), "R_DD_WRITESIZE", static_cast<DWORD>(chunk)) ||
            docSetField(block.get(), "R_DD_DLDATA", data.GetData() + at, static_cast<uint32_t>(chunk)) != 1 ||
            !kr::DocEncode(block.get(), payload) || krSendPacket(root, &payload) != 0)
            return -1;
        // Without the controller's answer a block is not known to have
        // arrived.
        payload.RemoveAll();
        if (krRecvAck(root, 5, 20, payload) != 0)
            return -2;
        at += chunk;
        ++number;
    }
    return 0;
}

KRPLUGIN_CPP_API int SendTcSetPacket(CLdrRoot* root, CByteArray* data, CString /*unused*/)
{
    KR_TRACE(kTag);
    if (!data || data->IsEmpty())
        return -1;
    // The caller's array is changed: its first byte goes and the rest is reordered. Passing the
    // same array again would drop another byte and undo the swap on shifted data.
    data->RemoveAt(0);
    // Swaps the two halves of every four bytes: 11 22 33 44 becomes 33 44 11 22. One to three
    // bytes left at the end stay as they are.
    for (int i = 0; i + 3 < data->GetSize(); i += 4) {
        std::swap((*data)[i], (*data)[i + 2]);
        std::swap((*data)[i + 1], (*data)[i + 3]);
    }
    return DownloadTcFile(root, 0, *data, 5);
}

// The caller must already have sent WF_UPLOAD_START, because this begins by waiting for the first
// block. That reply has four header words, with the total in words 1 and 2 and its own count in
// word 3; later replies have two, with the count in word 1. Data is appended to out, and on
// failure out keeps what had arrived.
int UploadOneFile(CLdrRoot* root, CByteArray& out, CProgressSink* progress)
{
    KR_TRACE(kTag);
    CWordArray words;
    if (RecvAck(root, 5, 20, words) != 0)
        return -1;
    if (words.GetSize() < 4)
        return -5;
    // High word first, and counted in words: 1 and 0x0200 give 0x10200 words, which become 132096
    // bytes in out.
    DWORD total = static_cast<DWORD>(words[1]) << 16 | words[2];
    DWORD n = words[3];
    // The counts come from the controller: each block must carry what it
    // says, and no more than is left of the file.
    if (total > kMaxUploadWords || n > total || n > static_cast<DWORD>(words.GetSize() - 4) || (n == 0 && total > 0))
        return -5;
    AddWordsAsBytes(out, words, 4, static_cast<int>(n));
    DWORD remaining = total - n;
    while (remaining >= 1) {
        ReportProgress(progress, 0);
        words = WordList({WF_UPLOAD_NEXT, 46});
        if (SendPacket(root, &words) != 0)
            return -3;
        if (RecvAck(root, 5, 20, words) != 0)
            return -4;
        if (words.GetSize() < 2)
            return -5;
        n = words[1];
        // A count of 0 must be refused, since remaining would never fall and the loop would not
        // end. A count above remaining would wrap the unsigned subtraction below.
        if (n == 0 || n > remaining || n > static_cast<DWORD>(words.GetSize() - 2))
            return -5;
        AddWordsAsBytes(out, words, 2, static_cast<int>(n));
        remaining -= n;
    }
    return 0;
}

KRPLUGIN_CPP_API int Upload(CLdrRoot* root, CByteArray* program, CByteArray* parameters, CByteArray* /*unused1*/,
                            CByteArray* /*unused2*/, CProgressSink* progress)
{
    KR_TRACE(kTag);
    if (!root || !program || !parameters)
        return -1;
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    // Block 0 is the program; blocks 1 and 2 together form the parameters.
    for (WORD block = 0; block < 3; ++block) {
        CWordArray words = WordList({WF_UPLOAD_START, block, 46});
        if (SendPacket(root, &words) != 0)
            return -1;
        CByteArray received;
        if (UploadOneFile(root, received, progress) != 0)
            return -2;
        // UploadOneFile accepts a total of 0 as a success, but here each of the three blocks must
        // bring data.
        if (received.IsEmpty())
            return -3;
        CByteArray& target = block == 0 ? *program : *parameters;
        // Block 2 is appended to what block 1 left, so it must not clear the target. Clearing
        // waits until the block has arrived whole, yet a failure in a later block leaves the
        // earlier ones already replaced.
        if (block < 2)
            target.RemoveAll();
        for (BYTE b : received)
            target.Add(b);
    }
    return 0;
}

// Sends data as numbered word frames, each acknowledged before the next: -1 for a failed send, -2
// for a missing acknowledgement. Empty data sends nothing and returns 0.
int DownloadOneFile(CLdrRoot* root, DWORD start, const CByteArray& data, WORD kind, CProgressSink* progress)
{
    KR_TRACE(kTag);
    const DWORD size = static_cast<DWORD>(data.GetSize());
    DWORD offset = 0;
    WORD number = 0;
    while (offset < size) {
        const bool last = size - offset <= kWordChunk;
        const DWORD chunk = last ? size - offset : kWordChunk;
        const DWORD address = start + offset;
        // The header mixes units: the file size is in words, the address and chunk length in
        // bytes. Size and address go low word first, so 0x20000 bytes are announced as 0x10000
        // words, sent as 0, 1. The array is built anew each time because RecvAck puts the reply
        // into it.
        CWordArray words =
            WordList({WF_DOWNLOAD_BLOCK, kind, static_cast<WORD>((size / 2) & 0xFFFF),
                      static_cast<WORD>((size / 2) >> 16), last ? WORD{0xFFFF} : number,
                      static_cast<WORD>(address & 0xFFFF), static_cast<WORD>(address >> 16), static_cast<WORD>(chunk)});
        AddBytes(words, data.GetData() + offset, chunk);
        if (SendPacket(root, &words) != 0)
            return -1;
        if (RecvAck(root, 5, 20, words) != 0)
            return -2;
        offset += chunk;
        ++number;
        // The product is formed in 64 bits, as offset * 100 would overflow a DWORD from about 43
        // million bytes. size cannot be 0 inside the loop.
        ReportProgress(progress, static_cast<int>(static_cast<unsigned long long>(offset) * 100 / size));
    }
    return 0;
}

// The document counterpart of DownloadOneFile, with the same chunks and the same 0xFFFF for the
// last block. The block document belongs to the caller and is refilled for each chunk, so it holds
// the last chunk's fields afterwards.
int krDownloadOneFile(CLdrRoot* root, DWORD dataId, document* block, DWORD start, const CByteArray& data, DWORD kind,
                      DownloadInfo* settings, CProgressSink* progress)
{
    KR_TRACE(kTag);
    if (!block || !settings)
        return -1;
    const DWORD size = static_cast<DWORD>(data.GetSize());
    DWORD offset = 0;
    DWORD number = 0;
    while (offset < size) {
        const bool last = size - offset <= kWordChunk;
        const DWORD chunk = last ? size - offset : kWordChunk;
        CByteArray payload;
        if (!kr::DocSetU32(block, "COMM_COMMAND", 31) || !kr::DocSetU32(block, "R_DD_TYP", kind) ||
            !kr::DocSetU32(block, "R_DD_DLSIZE", size) || !kr::DocSetU32(block, "R_DD_FRMNO", last ? 0xFFFF : number) ||
            !kr::DocSetU32(block, "R_DD_DLOFFSET", start + offset) || !kr::DocSetU32(block, "R_DD_WRITESIZE", chunk) ||
            !kr::DocSetU32(block, "COMM_DLDATA_ID", dataId) ||
            docSetField(block, "R_DD_DLDATA", data.GetData() + offset, chunk) != 1 || !kr::DocEncode(block, payload) ||
            krSendPacket(root, &payload) != 0)
            return -1;
        payload.RemoveAll();
        if (krRecvAck(root, 5, 20, payload) != 0)
            return -2;
        offset += chunk;
        ++number;
        // Counts only acknowledged bytes and is not reset here, so the progress runs on across
        // several files that share these settings.
        settings->TransferDone += static_cast<int>(chunk);
        // With 500 of 2000 bytes done and a span of 90, this gives 22. A total of 0 reports the
        // full span and avoids the division.
        int percent = settings->TransferTotal > 0 ? static_cast<int>(static_cast<long long>(settings->TransferDone) *
                                                                     settings->ProgressSpan / settings->TransferTotal)
                                                  : settings->ProgressSpan;
        ReportProgress(progress, percent);
    }
    return 0;
}

// The caller's encoded bytes are used up: the array is emptied after the send and then receives
// the reply.
int DownloadParam(CLdrRoot* root, CByteArray& encoded)
{
    KR_TRACE(kTag);
    if (krSendPacket(root, &encoded) != 0)
        return -1;
    encoded.RemoveAll();
    return krRecvAck(root, 5, 20, encoded) == 0 ? 0 : -2;
}

KRPLUGIN_API int OperandRandomWrite(CLdrRoot* root, CStringArray* operands, CWordArray* values)
{
    KR_TRACE(kTag);
    if (!root || !operands || !values || values->GetSize() < operands->GetSize())
        return -1;
    CLinkLock lock;
    if (!lock.Held())
        return -2;
    // Each operand is a request of its own, converted just before it is sent. A bad operand or a
    // link failure therefore stops the loop with the earlier values already written. Values beyond
    // the number of operands are ignored.
    for (int i = 0; i < operands->GetSize(); ++i) {
        tagOPERAND_INFO info;
        CWordArray converted;
        if (AnalyseOperand(operands->GetAt(i), &info) != 0 ||
            ConvertOperand(&info, IsBitOperand(info.Device) ? 1 : 2, &converted) != 0 || converted.GetSize() != 2)
            return -1;
        CWordArray words = WordList({WF_RANDOM_WRITE, converted[0], 0, 1, values->GetAt(i)});
        if (SendPacket(root, &words) != 0)
            return -2;
        if (RecvAck(root, 5, 20, words) != 0)
            return -3;
    }
    return 0;
}

// Both are hexadecimal digits: the callers checked them.
int EvalHexB(char high, char low) { return HexDigitValue(high) * 16 + HexDigitValue(low); }

// Adds up the data bytes of the Motorola S-records in two address areas and returns -1 when a
// record is malformed or an area holds too much. The lambda judges one collected line; the loop
// below feeds it.
int FuncDataChek(const CByteArray& file)
{
    KR_TRACE(kTag);
    unsigned long long low = 0;
    unsigned long long high = 0;
    std::string line;
    auto record = [&]() -> bool {
        if (line.empty() || line[0] != 'S')
            return false;
        if (line.size() < 4)
            return true;
        const char type = line[1];
        // Only S1, S2 and S3 carry data, with addresses of two, three and four bytes. Other record
        // types pass without being counted.
        const int digits = type == '1' ? 4 : type == '2' ? 6 : type == '3' ? 8 : 0;
        if (digits == 0)
            return true;
        if (line.size() < static_cast<size_t>(4 + digits))
            return false;
        for (size_t i = 2; i < static_cast<size_t>(4 + digits); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(line[i])))
                return false;
        const int count = EvalHexB(line[2], line[3]);
        unsigned long address = 0;
        for (int i = 0; i < digits; ++i)
            address = address * 16 + static_cast<unsigned long>(HexDigitValue(line[4 + static_cast<size_t>(i)]));
        // The count byte covers the address, the data and one checksum byte. An S1 record with
        // count 13 (hex) has 19 - 1 - 2 = 16 data bytes.
        const int data = count - 1 - digits / 2;
        if (data <= 0)
            return true;
        // A record is assigned by its start address alone, and one outside both areas adds to
        // neither sum.
        if (address < 0xC0000)
            low += static_cast<unsigned long long>(data);
        else if (address >= 0x400000 && address <= 0x5FFFFF)
            high += static_cast<unsigned long long>(data);
        return true;
    };
    for (BYTE b : file) {
        if (b == '\n')
            continue;
        // The CR ends a record and the LF is skipped, so both CR and CR LF files work. An empty
        // line does not begin with S and fails the check.
        if (b == '\r') {
            if (!record())
                return -1;
            line.clear();
            continue;
        }
        if (b == 'S')
            line.clear(); // a record starts here

        line.push_back(static_cast<char>(b));
        // The reader's line buffer holds 256 characters with the CR.
        if (line.size() >= kMaxRecordLine)
            return -1;
    }
    // The largest sums accepted are 32640 bytes in the low area and 98304 in the high one.
    return low >= 32641 || high >= 98305 ? -1 : 0;
}

// Writes the names from the start of the block, whereas GetFuncSettingsFromParameter reads them at
// kFuncNamesOffset. A block that is too short grows; a longer one keeps its size and its bytes
// after the names.
void SetFuncSettingsToParameter(CEditorObject* editor, CByteArray& block)
{
    KR_TRACE(kTag);
    if (block.GetSize() < kFuncNamesBytes)
        block.SetSize(kFuncNamesBytes);
    // The blanks come before the editor is tested, so that without an editor the block still holds
    // valid, empty names. They also pad each short name to its slot, which has no terminator.
    for (int i = 0; i < kFuncNamesBytes; ++i)
        block[i] = ' ';
    if (!editor)
        return;
    const CArray<tagFuncInfo>& list = editor->GetFuncInfoList();
    for (int i = 0; i < kFuncNameSlots && i < list.GetSize(); ++i) {
        // The cut keeps a long name from running into the next slot.
        const CString name = CutGbkBytes(list[i].Name, kFuncNameSlot);
        for (int k = 0; k < name.GetLength(); ++k)
            block[i * kFuncNameSlot + k] = static_cast<BYTE>(name[k]);
    }
}

int GetFuncSettingsFromParameter(CEditorObject* editor, CByteArray& block)
{
    KR_TRACE(kTag);
    // The names lie after the first 14 bytes; a shorter block holds none and
    // is not cut.
    if (!editor || block.GetSize() < kFuncNamesOffset + kFuncNamesBytes)
        return -1;
    CArray<tagFuncInfo>& list = editor->GetFuncInfoList();
    // A list with too few entries is rebuilt from scratch, which discards whatever else its
    // entries held. A longer list keeps its entries past the last slot.
    if (list.GetSize() < kFuncNameSlots) {
        list.RemoveAll();
        list.SetSize(kFuncNameSlots);
    }
    for (int i = 0; i < kFuncNameSlots; ++i) {
        const BYTE* slot = block.GetData() + kFuncNamesOffset + i * kFuncNameSlot;
        int length = 0;
        // A name that fills its slot has no zero byte, so the slot width must bound the search.
        while (length < kFuncNameSlot && slot[length] != 0)
            ++length;
        CString name(std::string(reinterpret_cast<const char*>(slot), static_cast<size_t>(length)).c_str());
        name.TrimRight(' ');
        list[i].Name = name;
    }
    // Taking the names out closes the gap and shortens the block, so a second call on it would not
    // find them again.
    block.RemoveAt(kFuncNamesOffset, kFuncNamesBytes);
    return 0;
}

KRPLUGIN_API int Download(CLdrRoot* root, CByteArray* program, CByteArray* parameters, CByteArray* /*unused*/,
                          int* result, CString /*text*/, CKRMXDoc* doc, CKRMXView* /*view*/, CProgressSink* progress)
{
    KR_TRACE(kTag);
    if (!root)
        return -10;
    if (!program || !parameters)
        return -1;
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    CByteArray names;
    // Without a document the editor is null and the names go out as blanks.
    SetFuncSettingsToParameter(doc ? AsEditorObject(doc->GetCoupler()) : nullptr, names);
    if (int started = StartOlderDownload(root))
        return started;
    // The program goes first, then the names, then the parameters, as kinds 0, 2 and 1. Each has
    // its own failure code, so the caller can tell which one stopped the download.
    if (DownloadOneFile(root, 0, *program, 0, progress) != 0)
        return -4;
    if (DownloadOneFile(root, 0, names, 2, progress) != 0)
        return -7;
    if (DownloadOneFile(root, 0, *parameters, 1, progress) != 0)
        return -5;
    // Written only on success; after a failure the caller's value is unchanged.
    if (result)
        *result = 0;
    return 0;
}

KRPLUGIN_API int DownloadFunc(CLdrRoot* root, CByteArray* library, CProgressSink* progress)
{
    KR_TRACE(kTag);
    if (!root || !library)
        return -1;
    // Checked before the lock is taken and the start frame sent, so a refused library never
    // reaches the controller. The same message covers a malformed file and one that is too large.
    if (FuncDataChek(*library) != 0) {
        ShowLinkMessage(IDS_FUNC_TOO_LARGE, MB_OK | MB_ICONEXCLAMATION);
        return -10;
    }
    CLinkLock lock;
    if (!lock.Held())
        return -1;
    if (int started = StartOlderDownload(root))
        return started;
    return DownloadOneFile(root, 0, *library, 2, progress) == 0 ? 0 : -4;
}
