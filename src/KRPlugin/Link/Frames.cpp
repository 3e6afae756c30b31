// Byte frames (FF 00, payload length, payload, payload sum) over the link's
// transport, and the older word frames over the serial port.
#include <climits>

#include "KREditor/LinkMessage/DocAccess.h"
#include "Link.h"
#include "Logger.h"
#include "WaitCursor.h"

// Frames and unframes messages in two formats and waits for their acknowledgements. Byte frames go
// through the chosen transport: krSendPacket wraps a payload, krRecvPacket checks and unwraps one,
// and krRecvAck repeats the receive until a frame arrives and then reads the command in it. Word
// frames follow the same pattern through SendPacket, RecvPacket and RecvAck, but their sum also
// covers the count. Both sums keep only the low 16 bits, so this one turns a total of 0x12345 into
// 0x2345.
WORD krCheckSum(const CByteArray& bytes)
{
    DWORD sum = 0;
    for (BYTE b : bytes)
        sum += b;
    return static_cast<WORD>(sum);
}

// Wraps the caller's array in place, so afterwards it holds the whole frame and must be emptied
// before reuse. The payload 01 02 becomes FF 00 02 00 01 02 03 00: mark, length, payload and sum,
// low bytes first.
KRPLUGIN_API int krSendPacket(CLdrRoot* root, CByteArray* payload)
{
    KR_TRACE_DETAIL("PLI_Frames");
    if (!root)
        return -10;
    // The length field has 16 bits: a longer payload would go out with a
    // length that lies about it, so it is not sent at all.
    if (!payload || payload->GetSize() > 0xFFFF)
        return -1;
    if (!BeginExchange(root))
        return -1;
    // Sum and length are taken before the insertions, as neither covers the header.
    WORD sum = krCheckSum(*payload);
    WORD length = static_cast<WORD>(payload->GetSize());
    payload->InsertAt(0, BYTE{0xFF});
    payload->InsertAt(1, BYTE{0x00});
    payload->InsertAt(2, LOBYTE(length));
    payload->InsertAt(3, HIBYTE(length));
    payload->Add(LOBYTE(sum));
    payload->Add(HIBYTE(sum));
    return LinkTransport(root).Send(root, *payload);
}

// Returns 0 for a good frame, -1 for a wrong sum, -2 for a bad start, length or read, -3 when the
// data stops midway, and -10 passed on from the link. After -1 the payload is still filled, so
// only 0 makes it usable.
KRPLUGIN_API int krRecvPacket(CLdrRoot* root, CByteArray* payload)
{
    KR_TRACE_DETAIL("PLI_Frames");
    if (!root)
        return -10;
    if (!payload)
        return -2;
    CLinkLock lock(false);
    payload->RemoveAll();
    ILinkTransport& transport = LinkTransport(root);
    transport.BeginFrame(root);

    BYTE header[2];
    int r = krRecvData(root, header, 2);
    if (r == -10)
        return -10;
    if (r != 2 || header[0] != 0xFF || header[1] != 0x00)
        return -2;
    r = krRecvData(root, header, 2);
    if (r == -10)
        return -10;
    if (r != 2)
        return -2;
    // The length is sent low byte first: 34 12 means 0x1234, or 4660 bytes.
    int length = header[0] | (header[1] << 8);
    // The receiver counts payload and checksum in 16 bits; a longer frame is
    // refused before anything is read or allocated for it.
    if (length > kMaxFramePayload)
        return -2;

    // The two extra bytes hold the checksum that follows the payload.
    std::vector<BYTE> body(static_cast<size_t>(length) + 2);
    int need = length + 2;
    int got = 0;
    int empty = 0;
    while (got < need) {
        r = krRecvData(root, body.data() + got, need - got);
        if (r == -1)
            return -2;
        if (r == -10)
            return -10;
        if (r > 0) {
            got += r;
            // Only a run of empty reads counts as a stop. Five in a row are waited out and the
            // sixth ends the frame with -3.
            empty = 0;
            continue;
        }
        empty += 2;
        if (empty > 10)
            return -3;
        kr::SleepShowingWait(10);
    }
    transport.EndFrame(root);
    for (int i = 0; i < length; ++i)
        payload->Add(body[static_cast<size_t>(i)]);
    WORD received = static_cast<WORD>(body[static_cast<size_t>(length)] | (body[static_cast<size_t>(length) + 1] << 8));
    return krCheckSum(*payload) == received ? 0 : -1;
}

// Returns 0 for an acknowledgement, the controller's positive error code for a refusal, -2 for
// another reply and -3 when no good frame came. A damaged frame uses up a try just as silence
// does; -10 ends the tries at once.
int krRecvAck(CLdrRoot* root, short tries, short pauseMs, CByteArray& payload)
{
    KR_TRACE("PLI_Frames");
    bool received = false;
    for (int i = 0; i < tries && !received; ++i) {
        int r = krRecvPacket(root, &payload);
        if (r == 0) {
            received = true;
            break;
        }
        kr::SleepShowingWait(static_cast<DWORD>(pauseMs > 0 ? pauseMs : 0));
        if (r == -10)
            break;
    }
    // Cleared on success and failure alike, so leftover bytes are not taken for the answer to the
    // next request.
    ClearRecvBuff(root);
    if (!received)
        return -3;

    kr::DocPtr reply = kr::DocDecode(payload);
    DWORD command = 0;
    if (reply && kr::DocGetU32(reply.get(), "COMM_COMMAND", command)) {
        if (command == 2)
            return 0;
        if (command == 5) {
            // A refusal is never a success: without a usable error code
            // (missing, 0, or beyond the positive codes) it is an unexpected
            // reply.
            DWORD code = 0;
            if (kr::DocGetU32(reply.get(), "RESPONSE_INFO", code) && code > 0 && code <= INT_MAX)
                return static_cast<int>(code);
        }
    }
    return -2;
}

void ChangeSendData(CByteArray& out, const CWordArray& words)
{
    out.RemoveAll();
    out.Add(0xFF);
    out.Add(0x00);
    for (WORD w : words) {
        out.Add(LOBYTE(w));
        out.Add(HIBYTE(w));
    }
}

// Puts the count in front and the sum at the end of the caller's own array. The single word 2
// becomes 1, 2, 3 and goes out as FF 00 01 00 02 00 03 00.
KRPLUGIN_API int SendPacket(CLdrRoot* root, CWordArray* words)
{
    KR_TRACE("PLI_Frames");
    if (!root)
        return -10;
    if (!words || words->GetSize() > 0xFFFF)
        return -1;
    CLinkLock lock(false);
    words->InsertAt(0, static_cast<WORD>(words->GetSize()));
    // Unlike in the byte frames, the count is already in place here and is part of the sum.
    DWORD sum = 0;
    for (WORD w : *words)
        sum += w;
    words->Add(static_cast<WORD>(sum));
    CByteArray bytes;
    ChangeSendData(bytes, *words);
    // Word frames go to the serial port whatever the transport setting says.
    return sendPacketComm(root, bytes);
}

KRPLUGIN_API int RecvPacket(CLdrRoot* root, CWordArray* words)
{
    KR_TRACE("PLI_Frames");
    if (!root)
        return -10;
    if (!words)
        return -2;
    CLinkLock lock(false);
    words->RemoveAll();
    WORD word = 0;
    if (RecvData(root, &word, 2) != 2 || word != 0x00FF) // FF 00 on the wire
        return -2;
    if (RecvData(root, &word, 2) != 2)
        return -2;
    const int count = word;
    // Kept for now because the sum covers it; it is taken off again once the sum is proved.
    words->Add(word);

    // One word more than the count, for the sum at the end.
    std::vector<WORD> body(static_cast<size_t>(count) + 1);
    int need = count + 1;
    int got = 0;
    int empty = 0;
    while (got < need) {
        int r = RecvData(root, body.data() + got, (need - got) * 2);
        if (r == -1)
            return -2;
        if (r > 0) {
            got += r / 2;
            continue;
        }
        empty += 2;
        if (empty > 10)
            return -3;
        kr::SleepShowingWait(10);
    }
    for (WORD w : body)
        words->Add(w);
    WORD received = words->GetAt(words->GetUpperBound());
    // The received sum is taken off before adding up, as it does not cover itself.
    words->RemoveAt(words->GetUpperBound());
    DWORD sum = 0;
    for (WORD w : *words)
        sum += w;
    if (static_cast<WORD>(sum) != received)
        return -1;
    words->RemoveAt(0);
    return 0;
}

// The first frame that arrives whole decides: a leading 2 is the acknowledgement, anything else
// gives -2 without another try. Only failed receives are repeated, and -3 means that none of them
// succeeded.
int RecvAck(CLdrRoot* root, short tries, short pauseMs, CWordArray& words)
{
    KR_TRACE("PLI_Frames");
    for (int i = 0; i < tries; ++i) {
        if (RecvPacket(root, &words) == 0) {
            if (!words.IsEmpty() && words[0] == 2)
                return 0;
            ClearRecvBuff(root);
            return -2;
        }
        kr::SleepShowingWait(static_cast<DWORD>(pauseMs > 0 ? pauseMs : 0));
    }
    return -3;
}
