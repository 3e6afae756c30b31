#pragma once
#include <cstdint>

#include "Interface/DownloadInfo.h"

// How much of the controller's device memory an allocation of device counts
// takes, and which allocations the controller can lay out at all. The
// project loader and the device range dialog both judge the records with
// these rules and nothing else, so an allocation the dialog stores is one the
// next open takes, and a stored one the open takes is one the dialog shows
// as acceptable.

namespace kr::devcap {

// The capacity groups of a device kind (the dialog's enum_om_type).
enum OmType : int {
    OmTypeNone = 0,
    OmTypeHighSpeed = 1, // X, Y and the bit, timer, counter and data devices
    OmTypeStandard = 2,  // R, W, SW
    OmTypeSystem = 3,    // SM, SD: fixed by the controller
    OmTypeIndex = 4,     // Z, LZ
};

// The twenty kinds a project allocates, in the order of ParamOmNumInfo
// words 0 to 19.
constexpr int kKindCount = 20;

struct KindRule {
    const char* name;
    OmType type;
    DWORD sliderMax; // the dialog's slider reaches at least this far
    DWORD step;      // a slider moves in steps of this
    DWORD multiple;  // every allocation is a multiple of this
    int lock;        // its latch record index, -1: no latched range
    bool fixed;      // shown, never changed by the user
};

// Bit devices take a word per 16 and their areas are laid out one after the
// other, so a count that is no multiple of 16 would let one kind's last
// devices share a word with the next kind's first.
inline constexpr KindRule kKinds[kKindCount] = {
    {"X", OmTypeHighSpeed, 256, 32, 16, -1, true},
    {"Y", OmTypeHighSpeed, 256, 32, 16, -1, true},
    {"M", OmTypeHighSpeed, 10240, 32, 32, LockM, false},
    {"B", OmTypeHighSpeed, 10240, 32, 32, LockB, false},
    {"SB", OmTypeHighSpeed, 10240, 32, 32, -1, false},
    {"F", OmTypeHighSpeed, 10240, 32, 32, LockF, false},
    {"S", OmTypeHighSpeed, 10240, 32, 32, LockS, true},
    {"L", OmTypeHighSpeed, 10240, 32, 32, -1, false},
    {"SM", OmTypeSystem, 12288, 32, 1, -1, true},
    {"T", OmTypeHighSpeed, 1024, 32, 32, LockT, false},
    {"ST", OmTypeHighSpeed, 1024, 32, 32, LockST, false},
    {"C", OmTypeHighSpeed, 1024, 32, 32, LockC, false},
    {"LC", OmTypeHighSpeed, 1024, 32, 32, LockLC, false},
    {"D", OmTypeHighSpeed, 10240, 2, 2, LockD, false},
    {"SD", OmTypeSystem, 12288, 2, 1, -1, true},
    {"R", OmTypeStandard, 32768, 2, 2, -1, false},
    {"W", OmTypeStandard, 32768, 2, 2, -1, false},
    {"SW", OmTypeStandard, 32768, 2, 2, -1, false},
    {"Z", OmTypeIndex, 12, 1, 1, -1, false},
    {"LZ", OmTypeIndex, 6, 1, 1, -1, false},
};

// The kind of each latch record entry, in latch order M, B, F, S, T, ST, C, LC, D.
inline constexpr int kLockKinds[kLockCount] = {OmM, OmB, OmF, OmS, OmT, OmST, OmC, OmLC, OmD};

// The controller's memory, in 16-bit words.
inline constexpr DWORD kLatchMax = 12288;
inline constexpr DWORD kHighSpeedMax = 12288;
inline constexpr DWORD kStandardMax = 32768;
inline constexpr DWORD kIndexMax = 16;
// SM and SD always hold this many devices.
inline constexpr DWORD kSystemCount = 12288;

// Sums are taken wide, so that no count of a damaged file can wrap a total
// below its limit.
using Words = std::uint64_t;

// Timers and counters: two bit areas (a word per 16) and a value and a
// preset per device; LC's values and presets are double words.
inline Words TimerWords(DWORD n, Words wordsPerValue) { return 2 * Words(n / 16) + 2 * wordsPerValue * Words(n); }

// The words an allocation of one kind takes of its group.
inline Words KindWords(int kind, DWORD n)
{
    switch (kind) {
    case OmT:
    case OmST:
    case OmC: return TimerWords(n, 1);
    case OmLC: return TimerWords(n, 2);
    case OmD:
    case OmR:
    case OmW:
    case OmSW:
    case OmZ: return n;
    case OmLZ: return 2 * Words(n);
    case OmSM:
    case OmSD: return 0;
    default: return n / 16; // the bit devices
    }
}

struct Totals {
    Words latch = 0;
    Words highSpeed = 0;
    Words standard = 0;
    Words index = 0;
};

// The words the allocations take per group. All of L is latched, so it
// counts in the latched total with whatever latched ranges the others have.
inline Totals CountWords(const DWORD (&num)[kOmNumCount], const DWORD (&lockNum)[kLockCount])
{
    Totals t;
    for (int kind = 0; kind < kKindCount; ++kind) {
        const Words words = KindWords(kind, num[kind]);
        switch (kKinds[kind].type) {
        case OmTypeHighSpeed: t.highSpeed += words; break;
        case OmTypeStandard: t.standard += words; break;
        case OmTypeIndex: t.index += words; break;
        default: break;
        }
    }
    t.latch = KindWords(OmL, num[OmL]);
    for (int lock = 0; lock < kLockCount; ++lock)
        t.latch += KindWords(kLockKinds[lock], lockNum[lock]);
    return t;
}

inline bool AllocationsFit(const Totals& t)
{
    return t.highSpeed <= kHighSpeedMax && t.standard <= kStandardMax && t.index <= kIndexMax;
}
inline bool Fits(const Totals& t) { return AllocationsFit(t) && t.latch <= kLatchMax; }

// The first rule a set of records breaks.
struct Breach {
    enum What {
        None,
        Multiple,      // kind's allocation is no multiple of `multiple`
        LatchEnd,      // lock's range ends past the kind's last device
        LatchMultiple, // lock's start or count is no multiple of `multiple`
        Capacity,      // a group's total is over its maximum
    } what = None;
    int kind = -1; // the device kind (ParamOmNumInfo index)
    int lock = -1; // the latch record index
    DWORD multiple = 0;

    explicit operator bool() const { return what != None; }
};

// The allocation multiples, in the order the dialog names them: the bit,
// timer and counter kinds, then the word kinds, X and Y last (they come
// from the model, not from the user).
inline Breach CheckMultiples(const DWORD (&num)[kOmNumCount])
{
    static constexpr int kOrder[] = {OmM, OmB, OmSB, OmF,  OmS, OmL, OmT,  OmST, OmC, OmLC,
                                     OmD, OmR, OmW,  OmSW, OmX, OmY, OmSM, OmSD, OmZ, OmLZ};
    for (int kind : kOrder)
        if (num[kind] % kKinds[kind].multiple != 0)
            return {Breach::Multiple, kind, -1, kKinds[kind].multiple};
    return {};
}

// One latched range against its kind's allocation. A count of 0 is no
// range, whatever its start says.
inline Breach CheckLatch(int lock, DWORD allocation, DWORD start, DWORD count)
{
    const int kind = kLockKinds[lock];
    if (count == 0)
        return {};
    if (Words(start) + count > allocation)
        return {Breach::LatchEnd, kind, lock, 0};
    const DWORD multiple = kKinds[kind].multiple;
    if (start % multiple != 0 || count % multiple != 0)
        return {Breach::LatchMultiple, kind, lock, multiple};
    return {};
}

inline Breach CheckLatches(const DWORD (&num)[kOmNumCount], const DWORD (&lockNum)[kLockCount],
                           const DWORD (&lockStart)[kLockCount])
{
    for (int lock = 0; lock < kLockCount; ++lock)
        if (Breach b = CheckLatch(lock, num[kLockKinds[lock]], lockStart[lock], lockNum[lock]))
            return b;
    return {};
}

// The allocations alone: multiples, then the capacity of their groups.
inline Breach CheckAllocations(const ParamOmNumInfo& num)
{
    if (Breach b = CheckMultiples(num.Num))
        return b;
    const ParamLockOmNumInfo none;
    if (!AllocationsFit(CountWords(num.Num, none.Num)))
        return {Breach::Capacity};
    return {};
}

// The latched ranges against the allocations they lie in: ranges, then the
// latched total.
inline Breach CheckLatchRecords(const ParamOmNumInfo& num, const ParamLockOmNumInfo& lockNum,
                                const ParamLockOmStartInfo& lockStart)
{
    if (Breach b = CheckLatches(num.Num, lockNum.Num, lockStart.Start))
        return b;
    if (CountWords(num.Num, lockNum.Num).latch > kLatchMax)
        return {Breach::Capacity};
    return {};
}

// Everything, in the order the dialog reports it: multiples, latched
// ranges, then every capacity.
inline Breach CheckRecords(const ParamOmNumInfo& num, const ParamLockOmNumInfo& lockNum,
                           const ParamLockOmStartInfo& lockStart)
{
    if (Breach b = CheckMultiples(num.Num))
        return b;
    if (Breach b = CheckLatches(num.Num, lockNum.Num, lockStart.Start))
        return b;
    if (!Fits(CountWords(num.Num, lockNum.Num)))
        return {Breach::Capacity};
    return {};
}

// The allocation record as the application keeps it: the timer and counter
// sub-kinds follow their base kind, SM and SD hold the controller's fixed
// count. Everything else (the high-speed counters, I) stays as it is.
inline void SetAllocation(ParamOmNumInfo& info, int kind, DWORD n)
{
    DWORD* w = info.Num;
    switch (kind) {
    case OmSM:
    case OmSD: w[kind] = kSystemCount; break;
    case OmT: w[OmT] = w[OmTC] = w[OmTS] = w[OmTV] = w[OmTP] = n; break;
    case OmST: w[OmST] = w[OmSTC] = w[OmSTS] = w[OmSTV] = w[OmSTP] = n; break;
    case OmC: w[OmC] = w[OmCC] = w[OmCS] = w[OmCV] = w[OmCP] = n; break;
    case OmLC: w[OmLC] = w[OmLCC] = w[OmLCS] = w[OmLCV] = w[OmLCP] = n; break;
    default: w[kind] = n; break;
    }
}

} // namespace kr::devcap
