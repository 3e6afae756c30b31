#pragma once
#include <functional>
#include <vector>

#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KRP/Project/DeviceInitVal.h"
#include "KRP/Project/DeviceMemory.h"
#include "KRP/Project/ProjectFiles.h"

// The initial-value file "DeviceInitVal.iv" and the device texts of its
// ranges. The dialog that edits the set and the project save both go
// through here, so what the controller gets is always made the same way
// from the set and its memory block.

namespace kr::initval {

inline const _projfile kFileEntry{"DeviceInitVal", "iv", 1};
inline const _projfile kMemoryFileEntry{"DeviceMemory", "dm", 1};
constexpr const char* kFileName = "DeviceInitVal.iv";
constexpr int kFileMark = 1000;
// The first device is stored in a field of this many bytes, zero-padded.
constexpr int kStartField = 10;
// Devices one range may hold.
constexpr int kMaxRangeCount = 8000;

// Reads a device text against the project's device table; false when the
// parser refuses it.
using DeviceParser = std::function<bool(const CString& text, tagOPERAND_INFO& info)>;

// A device text that names one whole device of the table: no index
// register, no bit of a word, no digit group. Lower-case hexadecimal digits
// are read as upper-case ones.
bool ParsePlainDevice(const DeviceParser& parser, const CString& text, tagOPERAND_INFO& info);

// The device's text as the controller reads it: name and number in the
// row's numbering, hexadecimal upper-case.
CString CanonicalText(const tagOPERAND_INFO& info);

// The text of the device with another number of the same row, hexadecimal
// in lower case, as the completion of a row writes it.
CString DeviceText(const tagOPERAND_INFO& info, long long number);

// Why a range cannot be written, in the order the dialog checks them.
enum class RangeFault {
    None,
    BadFirst,     // the first device does not parse (or is too long for its field)
    BadLast,      // the last does not parse, is of another name or below the first
    Bit,          // a bit device
    DoubleWord,   // a double-word device
    ThirtyTwoBit, // a 32-bit counter
    NotWord,      // index registers, pointers and the like
    CountNotDigits,
    CountDiffers, // the count is not last - first + 1
    TooMany,      // more than kMaxRangeCount devices
};

// One range as the file takes it.
struct ResolvedRange {
    CString Start;  // canonical first device
    CString Device; // device name, the memory block's item key
    int First = 0;
    int Last = 0;
};

RangeFault ResolveRange(const DeviceParser& parser, const CString& first, const CString& last, const CString& count,
                        ResolvedRange& out);

// Why a set cannot be written; the numbers the dialog reports.
enum : int {
    kWritten = 0,
    kNoMemory = -1, // no memory block chosen, or the chosen one is gone
    kNoRange = -2,
    kFileError = -3,
    kBadRange = -4, // a range no longer fits the device table
};

// The set's ranges, each resolved; kWritten, kNoMemory, kNoRange or kBadRange.
int ResolveSet(const DeviceParser& parser, const DeviceInitValInfo& set, const DeviceMemoryInfo* blocks,
               std::vector<ResolvedRange>& ranges, const DeviceMemoryInfo** block);

// The file's bytes: for each range the values of its devices as the block
// stores them, 0 where it stores none.
std::vector<BYTE> FileBytes(const std::vector<ResolvedRange>& ranges, const DeviceMemoryInfo& block);

// Writes the bytes as a new file; false (the file removed) when that failed.
bool WriteBytes(const CString& path, const std::vector<BYTE>& bytes);

} // namespace kr::initval
