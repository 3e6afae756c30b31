#pragma once
#include <array>
#include <map>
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

// Takes one frame of a file or image into its staging: 0, or the code the
// frame is refused with (the staging then must start again at frame 0).
DWORD TakeFrame(CControllerSim::Staged& staged, DWORD number, DWORD size, DWORD sum, const std::vector<BYTE>& data,
                bool endMark, int order);

} // namespace krsim
