/*
 * Supplies one constant list of named cases, built on the first call and shared by its callers.
 * Each case gives only its departures from the default settings, so a test starts from fresh
 * defaults, applies the counts and latches, and compares the verdict with `accepted`.
 */
#pragma once
#include <vector>

#include "Interface/DownloadInfo.h"

namespace krtest {

// Device allocations and latched ranges, each changed from the defaults, and
// whether the controller's rules take them. The project loader and the
// device range dialog are both run over this one table: what one takes the
// other takes.
struct DeviceRangeCase {
    const char* name;
    struct Count {
        int kind;
        DWORD n;
    };
    // The range covers `count` devices from `start` on; a count of 0 means no range, and the start
    // then does not matter.
    struct Latch {
        int lock;
        DWORD start;
        DWORD count;
    };
    // A kind that is not listed keeps its default, and so does a latch: M cut to 512 is refused
    // though its case names no latch.
    std::vector<Count> counts;
    std::vector<Latch> latches;
    bool accepted;
};

inline const std::vector<DeviceRangeCase>& DeviceRangeCases()
{
    // Neighbouring cases differ in one point, so that a single rule decides. The first two M cases
    // clear M's latch to leave only the count: 992 is 31 * 32, 1000 is no multiple. D ends at
    // 8000: 7000 + 1000 fits, 7000 + 1002 does not. In 32 bits 0xFFFFFFF0 + 32 wraps to 16, which
    // a plain comparison of the end would take.
    static const std::vector<DeviceRangeCase> cases = {
        {"defaults", {}, {}, true},
        {"M a multiple of 32", {{OmM, 992}}, {{LockM, 0, 0}}, true},
        {"M no multiple of 32", {{OmM, 1000}}, {{LockM, 0, 0}}, false},
        {"B none at all", {{OmB, 0}}, {}, true},
        {"SB no multiple of 32", {{OmSB, 500}}, {}, false},
        {"T no multiple of 32", {{OmT, 500}}, {}, false},
        {"D no multiple of 2", {{OmD, 8001}}, {}, false},
        {"W no multiple of 2", {{OmW, 2047}}, {}, false},
        {"X no multiple of 16", {{OmX, 250}}, {}, false},
        {"D latched 100 to 101", {}, {{LockD, 100, 2}}, true},
        {"D latched from an odd start", {}, {{LockD, 101, 2}}, false},
        {"M latched count no multiple of 32", {}, {{LockM, 512, 3830}}, false},
        {"D latched past its last device", {}, {{LockD, 7000, 1002}}, false},
        {"D latched up to its last device", {}, {{LockD, 7000, 1000}}, true},
        {"a latched range beyond a smaller allocation", {{OmM, 512}}, {}, false},
        {"no latched range, whatever its start", {}, {{LockB, 96, 0}}, true},
        {"a far start cannot wrap the end", {}, {{LockD, 0xFFFFFFF0u, 32}}, false},
        {"index registers Z 4 and LZ 6", {{OmZ, 4}, {OmLZ, 6}}, {}, true},
        {"index registers Z 6 and LZ 6", {{OmZ, 6}, {OmLZ, 6}}, {}, false},
        {"timers over the high-speed memory", {{OmT, 1024}}, {}, false},
        {"timers within the high-speed memory", {{OmT, 992}}, {}, true},
        {"R, W and SW over the standard memory", {{OmR, 28674}}, {}, false},
        {"R, W and SW filling the standard memory", {{OmR, 28672}}, {}, true},
    };
    return cases;
}

} // namespace krtest
