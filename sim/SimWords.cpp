// The older word frames of the serial line: the verify and online change of
// a download during RUN, the flash write, the debug table's halves, the
// random write and the older block download and upload.
#include <algorithm>
#include <cstring>

#include "SimInternal.h"

namespace krsim {

namespace {

constexpr WORD kAccepted = 2;
// This value answers more than a wait: command 43 sends it for a checksum that differs, and
// command 16 while the run mode is 1.
constexpr WORD kBusy = 3;
constexpr WORD kRefusedAnswer = 5;
// Counted in bytes: 106 bytes fill 53 words, so the longest block frame is 8 + 53 = 61 words.
constexpr size_t kOlderChunk = 106;
constexpr size_t kUploadWordsPerReply = 60;

std::vector<WORD> Reply(WORD first) { return {first}; }

// The low byte comes first, and an odd last byte gets a zero high byte: 12 34 56 (hex) becomes
// 0x3412, 0x0056.
std::vector<WORD> AsWords(const std::vector<BYTE>& bytes)
{
    std::vector<WORD> words;
    for (size_t i = 0; i < bytes.size(); i += 2)
        words.push_back(static_cast<WORD>(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0)));
    return words;
}

} // namespace

// Carries out one word frame, chosen by its first word, and returns the answer's words. The frame
// must not be empty, as w[0] is read unchecked; the serial server drops empty frames beforehand.
// The lock is held for the whole call and is not recursive, so nothing called from here may take
// it again. Exchanges of several frames keep their progress in m_change, m_olderStaged and
// m_upload between calls.
std::vector<WORD> CControllerSim::AnswerWords(const std::vector<WORD>& w)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t n = w.size();
    switch (w[0]) {
    case 43: { // verify: the plain word sum of the program
        if (n != 3)
            return Reply(kRefusedAnswer);
        const DWORD checksum = w[1] | static_cast<DWORD>(w[2]) << 16;
        return Reply(WordSum(m_wordProgram) == checksum ? kAccepted : kBusy);
    }
    case 38: { // online change: where, how many steps, and how the length changes
        if (n != 6)
            return Reply(kRefusedAnswer);
        // The high word comes first here, unlike the checksum of command 43, where the low word
        // does.
        const DWORD first = static_cast<DWORD>(w[1]) << 16 | w[2];
        const DWORD steps = w[3];
        const WORD mark = w[4];
        const DWORD difference = w[5];
        // The number of old steps to replace; -1 stays when mark and difference do not fit
        // together. With 10 new steps and a difference of 3, mark 2 (longer) gives 7 old steps and
        // mark 1 (shorter) gives 13.
        long long old = -1;
        if (mark == 0 && difference == 0)
            old = steps;
        else if (mark == 2 && difference > 0 && difference <= steps)
            old = static_cast<long long>(steps) - difference;
        else if (mark == 1 && difference > 0)
            old = static_cast<long long>(steps) + difference;
        // A step is four bytes. The sum below is done in 64 bits, so a large first step cannot
        // wrap round and pass. First equal to held with no old steps is allowed and appends.
        const long long held = static_cast<long long>(m_wordProgram.size() / 4);
        if (old < 0 || static_cast<long long>(first) + old > held)
            return Reply(kRefusedAnswer);
        // Reached only after the checks, so a refused start leaves a change already open as it
        // was.
        m_change = {};
        m_change.open = true;
        m_change.first = first;
        m_change.oldSteps = static_cast<DWORD>(old);
        m_change.code.assign(static_cast<size_t>(steps) * 4, 0);
        // With no new steps this is empty, so command 40 can follow at once and just deletes the
        // old ones.
        m_change.received.assign(steps, false);
        return Reply(kAccepted);
    }
    case 39: { // the new steps, in chunks
        if (!m_change.open || n < 4 || w[1] != 0)
            return Reply(kRefusedAnswer);
        // Counted in steps from the start of the change, not of the program.
        const size_t offset = w[2];
        const size_t count = w[3];
        if (n != 4 + 2 * count || offset + count > m_change.received.size())
            return Reply(kRefusedAnswer);
        // Two words make a step, low byte first: at offset 2, w[4] and w[5] fill bytes 8 to 11.
        for (size_t i = 0; i < 2 * count; ++i) {
            m_change.code[4 * offset + 2 * i] = LOBYTE(w[4 + i]);
            m_change.code[4 * offset + 2 * i + 1] = HIBYTE(w[4 + i]);
        }
        // Marking each step lets chunks come in any order or twice; the later copy wins.
        std::fill(m_change.received.begin() + static_cast<std::ptrdiff_t>(offset),
                  m_change.received.begin() + static_cast<std::ptrdiff_t>(offset + count), true);
        return Reply(kAccepted);
    }
    case 40: { // finish: the steps take the place of the old ones
        // A refusal for missing steps keeps the change open, so the missing chunks can still be
        // sent.
        if (!m_change.open ||
            std::find(m_change.received.begin(), m_change.received.end(), false) != m_change.received.end())
            return Reply(kRefusedAnswer);
        auto from = m_wordProgram.begin() + static_cast<std::ptrdiff_t>(4 * m_change.first);
        m_wordProgram.erase(from, from + static_cast<std::ptrdiff_t>(4 * m_change.oldSteps));
        // The position is worked out again because the erase made the old iterator invalid.
        m_wordProgram.insert(m_wordProgram.begin() + static_cast<std::ptrdiff_t>(4 * m_change.first),
                             m_change.code.begin(), m_change.code.end());
        m_change = {};
        return Reply(kAccepted);
    }
    case 41: // flash write
        if (m_flashBehaviour == FlashBehaviour::Refuse)
            return Reply(kRefusedAnswer);
        // Starts the countdown for command 42: a setting of 2 answers busy, busy, accepted, and
        // then refused.
        m_flashPollsLeft = m_flashPollsSet;
        return Reply(kAccepted);
    case 42: // how far the flash write is
        // Counts every poll, refused ones too.
        ++m_flashPolls;
        if (m_flashPollsLeft < 0)
            return Reply(kRefusedAnswer);
        if (m_flashBehaviour == FlashBehaviour::NeverDone)
            return Reply(kBusy);
        if (m_flashPollsLeft > 0) {
            --m_flashPollsLeft;
            return Reply(kBusy);
        }
        // A negative count means no write is under way, so success is reported once per write.
        m_flashPollsLeft = -1;
        return Reply(kAccepted);
    case 15: { // the debug table as 56 halves
        // Ten fields, the float, the step count and 16 steps are 28 values, each sent low half
        // first after the status word.
        std::vector<WORD> reply = {kAccepted};
        auto put = [&](DWORD v) {
            reply.push_back(static_cast<WORD>(v & 0xFFFF));
            reply.push_back(static_cast<WORD>(v >> 16));
        };
        for (int32_t f : m_debug.Fields)
            put(static_cast<DWORD>(f));
        DWORD bits = 0;
        // Copies the bit pattern, where a cast would convert the number: 1.5 goes out as 0x0000,
        // 0x3FC0.
        std::memcpy(&bits, &m_debug.FloatValue, 4);
        put(bits);
        put(static_cast<DWORD>(m_debug.StepCount));
        for (int32_t s : m_debug.Steps)
            put(static_cast<DWORD>(s));
        return reply;
    }
    case 16: { // the debug table written, not while the program runs
        if (n != 57)
            return Reply(kRefusedAnswer);
        if (m_runMode == 1)
            return Reply(kBusy);
        // Value i lies in w[1 + 2i] and w[2 + 2i]; the last, 27, ends at w[56], which is why the
        // frame must have 57 words.
        auto get = [&](size_t i) { return static_cast<DWORD>(w[1 + 2 * i]) | static_cast<DWORD>(w[2 + 2 * i]) << 16; };
        SimDebugTable table;
        for (size_t i = 0; i < 10; ++i)
            table.Fields[i] = static_cast<int32_t>(get(i));
        DWORD bits = get(10);
        std::memcpy(&table.FloatValue, &bits, 4);
        table.StepCount = static_cast<int32_t>(get(11));
        for (size_t i = 0; i < 16; ++i)
            table.Steps[i] = static_cast<int32_t>(get(12 + i));
        m_debug = table;
        return Reply(kAccepted);
    }
    case 2: // random write: one word at the operand's word address
        if (n != 5 || w[2] != 0 || w[3] != 1)
            return Reply(kRefusedAnswer);
        m_words[w[1]] = w[4];
        return Reply(kAccepted);
    case 30: // older download: start
        if (n != 2 || w[1] != 1)
            return Reply(kRefusedAnswer);
        // Only unfinished blocks are dropped; those in m_olderBlocks stay until replaced.
        m_olderStaged.clear();
        return Reply(kAccepted);
    case 31: { // older download: a block of up to 106 bytes
        if (n < 8)
            return Reply(kRefusedAnswer);
        const int kind = w[1];
        const size_t size = 2 * (static_cast<size_t>(w[2]) | static_cast<size_t>(w[3]) << 16);
        const WORD number = w[4];
        const size_t chunk = w[7];
        // An odd chunk still takes a whole word: 5 bytes need 3 words, and the last high byte is
        // ignored.
        if (chunk > kOlderChunk || n != 8 + (chunk + 1) / 2)
            return Reply(kRefusedAnswer);
        // Number 0xFFFF marks the last frame, so a block of three frames is numbered 0, 1, 0xFFFF.
        // Frame 0 always starts afresh, even halfway through a block.
        Staged& staged = m_olderStaged[kind];
        // A block starts at frame 0, or is one last frame on its own.
        if (number == 0 || (number == 0xFFFF && (staged.Frames == 0 || staged.Complete)))
            staged = {};
        else if (staged.Complete || (number != 0xFFFF && number != staged.Next))
            return Reply(kRefusedAnswer);
        for (size_t i = 0; i < chunk; ++i)
            staged.Bytes.push_back(i % 2 ? HIBYTE(w[8 + i / 2]) : LOBYTE(w[8 + i / 2]));
        ++staged.Frames;
        staged.Next = number + 1u;
        // The announced size is compared only now; earlier frames may carry any value there.
        if (number == 0xFFFF) {
            // The size counts words: an odd byte count is rounded down.
            if (staged.Bytes.size() / 2 * 2 != size)
                return Reply(kRefusedAnswer);
            staged.Complete = true;
            m_olderBlocks[kind] = staged.Bytes;
        }
        return Reply(kAccepted);
    }
    case 36: { // older upload: one block, the first words of it
        if (n != 3 || w[2] != 46 || w[1] > 2)
            return Reply(kRefusedAnswer);
        // A copy, so a download finishing meanwhile does not change the upload. A block never
        // downloaded gives an upload of length 0.
        m_upload = AsWords(m_olderBlocks[w[1]]);
        m_uploadAt = std::min(m_upload.size(), kUploadWordsPerReply);
        // The total length goes high word first, then the count in this reply. A block of 130
        // words takes replies of 60, 60 and 10, the last two through command 37.
        std::vector<WORD> reply = {kAccepted, static_cast<WORD>(m_upload.size() >> 16),
                                   static_cast<WORD>(m_upload.size() & 0xFFFF), static_cast<WORD>(m_uploadAt)};
        reply.insert(reply.end(), m_upload.begin(), m_upload.begin() + static_cast<std::ptrdiff_t>(m_uploadAt));
        return reply;
    }
    case 37: { // older upload: the next words
        if (n != 2 || w[1] != 46 || m_uploadAt >= m_upload.size())
            return Reply(kRefusedAnswer);
        const size_t count = std::min(m_upload.size() - m_uploadAt, kUploadWordsPerReply);
        std::vector<WORD> reply = {kAccepted, static_cast<WORD>(count)};
        auto from = m_upload.begin() + static_cast<std::ptrdiff_t>(m_uploadAt);
        reply.insert(reply.end(), from, from + static_cast<std::ptrdiff_t>(count));
        m_uploadAt += count;
        return reply;
    }
    default: return Reply(kRefusedAnswer);
    }
}

} // namespace krsim
