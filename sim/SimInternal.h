#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Simulator.h"

// What the simulator's parts share: the device areas, the project read from
// the downloaded files, and the staging of files that arrive in frames.
namespace krsim {

// Frames of a file or firmware image as they arrive: numbered 0, 1, ...,
// the last one 65535, each full but the last, with a running checksum.
struct CControllerSim::Staged {
    std::vector<BYTE> Bytes;
    DWORD Sum = 0;
    DWORD Next = 0; // the frame number expected next
    DWORD Frames = 0;
    bool Complete = false;
    bool Broken = false; // a frame was refused; the file must start again
    int Order = 0;       // arrival order of the file's first frame
};

enum class AreaKind {
    Bit,
    Word,
    Double,
};

// One device area: its start address and count come from the device-range
// records (entries of ParamOmTopInfo and ParamOmNumInfo).
struct AreaDef {
    const char* Name;
    int Top;
    int Num;
    AreaKind Kind;
    bool System; // special devices a clear leaves alone
};

// The areas of the controller's memory, with the layout of the downloaded
// project or, before any download, the default layout.
struct SimAreas {
    std::array<DWORD, 42> Top{};
    std::array<DWORD, 38> Num{};
    std::array<DWORD, 9> LockNum{};
    std::array<DWORD, 9> LockStart{};

    static SimAreas Defaults();
    // The words an area takes.
    DWORD Words(const AreaDef& area) const;
    // The area that holds the word address; null when none does.
    const AreaDef* AreaOf(DWORD address) const;
    const AreaDef* Find(const char* name) const;
    // The 36 start addresses in the order the verify sends them.
    std::array<DWORD, 36> VerifyTops() const;
};

const std::vector<AreaDef>& Areas();

// The device words as the link and the program address them.
struct SimMemory {
    std::vector<WORD>& words;
    const SimAreas& layout;

    WORD& At(DWORD address) { return words[address & (kWordSpace - 1)]; }
    bool Bit(long long bit) { return bit >= 0 && (At(static_cast<DWORD>(bit / 16)) >> (bit % 16)) & 1; }
    void SetBit(long long bit, bool on)
    {
        if (bit < 0)
            return;
        WORD& w = At(static_cast<DWORD>(bit / 16));
        WORD mask = static_cast<WORD>(1u << (bit % 16));
        w = static_cast<WORD>(on ? (w | mask) : (w & ~mask));
    }
    DWORD Bits(long long start, DWORD width)
    {
        DWORD value = 0;
        for (DWORD i = 0; i < width && i < 32; ++i)
            if (Bit(start + i))
                value |= 1u << i;
        return value;
    }
    // The value of index register i: Z registers hold 16 bits, the LZ
    // registers after them 32.
    long long Index(DWORD i)
    {
        const DWORD top = layout.Top[18];
        const DWORD zCount = layout.Num[18];
        if (i < zCount)
            return static_cast<int16_t>(At(top + i));
        return static_cast<int32_t>(static_cast<DWORD>(At(top + i)) | static_cast<DWORD>(At(top + i + 1)) << 16);
    }
};

// One program as the controller holds it after a download.
struct SimProgram {
    DWORD ProgId = 0;
    DWORD Checksum = 0; // the block checksum of its object code
    // ExecuteOrder, Priority, ProgType, CycTime, ProgDataID, PreDelayTime,
    // AftDelayTime, InterNum, ExecuteMode, EventType.
    std::array<DWORD, 10> Task{};
    std::string EvnBitName;
    std::vector<BYTE> Code;
};

struct CControllerSim::Project {
    std::string ProjectId;
    std::vector<SimProgram> Programs; // in the task file's order
    SimAreas Layout = SimAreas::Defaults();
};

// Reads the project from the committed files: the task file, the project
// file, the device-range part and each program's object code.
std::shared_ptr<const CControllerSim::Project> ReadProject(const std::map<std::string, std::vector<BYTE>>& files);

// The block checksum the verify compares: the sum of the little-endian words
// plus a CRC whose register starts with the byte count.
DWORD BlockChecksum(const std::vector<BYTE>& code);
// The plain sum of the little-endian words (the word-frame verify).
DWORD WordSum(const std::vector<BYTE>& code);

bool PlainName(const std::string& name);

// One decoded instruction of a program: its code, the 32-bit and pulse
// flags and up to three operands with their kinds.
struct SimInstruction {
    DWORD code = 0;
    bool dword = false;
    bool pulse = false;
    int kinds[3] = {0, 0, 0};
    DWORD operands[3] = {0, 0, 0};
};

// What the interpreter keeps between scans: the decoded programs, the
// previous input of every edge form and the part of a timer tick not yet
// counted.
struct CControllerSim::Interpreter {
    std::shared_ptr<const Project> decodedFor;
    std::vector<std::vector<SimInstruction>> programs;
    std::vector<std::vector<bool>> previous;
    std::map<std::pair<int, DWORD>, DWORD> timerRest;
    int unsimulated = 0;
    // The step (word offset in its program's code) of each decoded instruction.
    std::vector<std::vector<DWORD>> steps;

    // Debug run: a scan can stop part-way and go on later, so the position
    // and the scan's registers outlive the call that stopped.
    struct Registers {
        bool acc = false;
        bool fresh = true;
        std::vector<bool> blocks;
        std::vector<bool> mps;
    };
    struct Debug {
        bool midScan = false;
        size_t program = 0;
        size_t at = 0;
        Registers registers;
        // Why the program stands still: 1000 at a break step (or after a
        // single step), 1001 the bit condition, 1002 the word comparison;
        // 0 while it runs.
        DWORD code = 0;
        DWORD step = 0;
        // The target of "run to step", -1 when none.
        long long runTo = -1;
        // The conditions fire on a change, so the last values are kept.
        bool watched = false;
        bool bit = false;
        bool compare = false;
    } debug;

    // Decodes the project's programs afresh; the edge and timer memories
    // start empty and a debug run starts over.
    void Decode(const std::shared_ptr<const Project>& project);
};

// Takes one frame of a file or image into its staging: 0, or the code the
// frame is refused with (the staging then must start again at frame 0).
DWORD TakeFrame(CControllerSim::Staged& staged, DWORD number, DWORD size, DWORD sum, const std::vector<BYTE>& data,
                bool endMark, int order);

// The four bits of a word from the shift on.
inline DWORD Nibble(DWORD value, int shift) { return (value >> shift) & 0xF; }

} // namespace krsim
