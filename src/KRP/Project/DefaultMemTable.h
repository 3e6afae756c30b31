#pragma once
#include <cstring>

#include "Interface/DownloadInfo.h"
#include "Logger.h"

// The default device table and the device areas behind it. Header-only: the
// main program uses it on its settings block, and the plug-in's tests build
// the same table the plug-in meets at run time.

namespace kr::devtable {

constexpr const char* kDevTableTag = "KRP_DefaultMemTable";

struct DefaultRow {
    const char* name;
    int kind;
    int radix;
    DWORD kindBit;
    int flag;
};

// The named rows in the order every reader relies on: the twenty devices,
// the timer and counter sub-devices, then I, P and N.
inline constexpr DefaultRow kDefaultRows[] = {
    {"X", MemKindBit, RadixOctal, 0x1, 1},
    {"Y", MemKindBit, RadixOctal, 0x2, 1},
    {"M", MemKindBit, RadixDecimal, 0x4, 1},
    {"B", MemKindBit, RadixHex, 0x8, 1},
    {"SB", MemKindBit, RadixHex, 0x10, 1},
    {"F", MemKindBit, RadixDecimal, 0x20, 1},
    {"S", MemKindBit, RadixDecimal, 0x40, 1},
    {"L", MemKindBit, RadixDecimal, 0x80, 1},
    {"SM", MemKindBit, RadixDecimal, 0x100, 1},
    {"T", MemKindTimer, RadixDecimal, 0x200, 1},
    {"ST", MemKindTimer, RadixDecimal, 0x400, 1},
    {"C", MemKindCounter, RadixDecimal, 0x800, 1},
    {"LC", MemKindCounter, RadixDecimal, 0x1000, 1},
    {"D", MemKindWord, RadixDecimal, 0x2000, 1},
    {"SD", MemKindWord, RadixDecimal, 0x4000, 1},
    {"R", MemKindWord, RadixDecimal, 0x8000, 1},
    {"W", MemKindWord, RadixHex, 0x10000, 1},
    {"SW", MemKindWord, RadixHex, 0x20000, 1},
    {"Z", MemKindIndex, RadixDecimal, 0x40000, 1},
    {"LZ", MemKindIndex, RadixDecimal, 0x80000, 1},
    {"TS", MemKindBit, RadixDecimal, 0x200, 1},
    {"TC", MemKindBit, RadixDecimal, 0x200, 1},
    {"TV", MemKindWord, RadixDecimal, 0x200, 1},
    {"TP", MemKindWord, RadixDecimal, 0x200, 1},
    {"STS", MemKindBit, RadixDecimal, 0x400, 1},
    {"STC", MemKindBit, RadixDecimal, 0x400, 1},
    {"STV", MemKindWord, RadixDecimal, 0x400, 1},
    {"STP", MemKindWord, RadixDecimal, 0x400, 1},
    {"CS", MemKindBit, RadixDecimal, 0x800, 1},
    {"CC", MemKindBit, RadixDecimal, 0x800, 1},
    {"CV", MemKindWord, RadixDecimal, 0x800, 1},
    {"CP", MemKindWord, RadixDecimal, 0x800, 1},
    {"LCS", MemKindBit, RadixDecimal, 0x1000, 1},
    {"LCC", MemKindBit, RadixDecimal, 0x1000, 1},
    {"LCV", MemKindDoubleWord, RadixDecimal, 0x1000, 1},
    {"LCP", MemKindDoubleWord, RadixDecimal, 0x1000, 1},
    {"HCS", MemKindBit, RadixDecimal, 0x800, 1},
    {"HCC", MemKindBit, RadixDecimal, 0x800, 1},
    {"HCV", MemKindWord, RadixDecimal, 0x800, 1},
    {"HCP", MemKindWord, RadixDecimal, 0x800, 1},
    {"I", MemKindInterrupt, RadixDecimal, 0x2000000, 1},
    {"P", MemKindPointer, RadixDecimal, 0x4000000, 1},
    {"N", MemKindNesting, RadixDecimal, 0x8000000, 0},
};

constexpr int kDefaultRowCount = static_cast<int>(sizeof(kDefaultRows) / sizeof(kDefaultRows[0]));
static_assert(kDefaultRowCount == 43 && kDefaultRowCount < kMemTableRows);

// Where a row takes its count, area start and latched range from.
struct RowSource {
    const char* name;
    int num;  // ParamOmNumInfo index
    int top;  // ParamOmTopInfo index
    int lock; // latch record index, -1: the latched range is left alone
};

inline constexpr RowSource kRowSources[] = {
    {"X", OmX, OmX, -1},
    {"Y", OmY, OmY, -1},
    {"SB", OmSB, OmSB, -1},
    {"L", OmL, OmL, -1},
    {"SM", OmSM, OmSM, -1},
    {"SD", OmSD, OmSD, -1},
    {"R", OmR, OmR, -1},
    {"W", OmW, OmW, -1},
    {"SW", OmSW, OmSW, -1},
    {"Z", OmZ, OmZ, -1},
    {"LZ", OmLZ, OmLZ, -1},
    {"M", OmM, OmM, LockM},
    {"B", OmB, OmB, LockB},
    {"F", OmF, OmF, LockF},
    {"S", OmS, OmS, LockS},
    {"T", OmT, OmT, LockT},
    {"ST", OmST, OmST, LockST},
    {"C", OmC, OmC, LockC},
    {"LC", OmLC, OmLC, LockLC},
    {"D", OmD, OmD, LockD},
    {"TS", OmTS, OmTS, LockT},
    {"TC", OmTC, OmTC, LockT},
    {"TV", OmTV, OmTV, LockT},
    {"TP", OmTP, OmTP, LockT},
    {"STS", OmSTS, OmSTS, LockST},
    {"STC", OmSTC, OmSTC, LockST},
    {"STV", OmSTV, OmSTV, LockST},
    {"STP", OmSTP, OmSTP, LockST},
    {"CS", OmCS, OmCS, LockC},
    {"CC", OmCC, OmCC, LockC},
    {"CV", OmCV, OmCV, LockC},
    {"CP", OmCP, OmCP, LockC},
    // The LC sub-devices are sized from LC's own count.
    {"LCS", OmLC, OmLCS, LockLC},
    {"LCC", OmLC, OmLCC, LockLC},
    {"LCV", OmLC, OmLCV, LockLC},
    {"LCP", OmLC, OmLCP, LockLC},
    {"HCS", OmHC, TopHCS, -1},
    {"HCC", OmHC, TopHCC, -1},
    {"HCV", OmHC, TopHCV, -1},
    {"HCP", OmHC, TopHCP, -1},
    {"I", OmI, TopI, -1},
};

inline const RowSource* FindRowSource(const char* name)
{
    for (const RowSource& s : kRowSources)
        if (std::strcmp(s.name, name) == 0)
            return &s;
    return nullptr;
}

} // namespace kr::devtable

// The four device records of the application, and the operations that keep
// the device table in step with them.
struct CDeviceAreas {
    ParamOmNumInfo OmNum;
    ParamLockOmNumInfo LockOmNum;
    ParamLockOmStartInfo LockOmStart;
    ParamOmTopInfo OmTop;

    // Default device counts and latched ranges. The LC sub-device counts are
    // left alone: their rows follow LC's count.
    void SetDefaultParamOm()
    {
        KR_TRACE(kr::devtable::kDevTableTag);
        static constexpr DWORD kNum[32] = {256, 256, 7680, 256,   512,  128,  4096, 7680, 12288, 512, 32,
                                           256, 64,  8000, 12288, 2048, 2048, 2048, 12,   2,     512, 512,
                                           512, 512, 32,   32,    32,   32,   256,  256,  256,   256};
        for (int i = 0; i < 32; ++i)
            OmNum.Num[i] = kNum[i];
        OmNum.Num[OmHC] = 16;
        OmNum.Num[OmI] = 256;
        static constexpr DWORD kLockNum[kLockCount] = {3840, 0, 0, 2048, 0, 32, 128, 32, 4000};
        static constexpr DWORD kLockStart[kLockCount] = {512, 0, 0, 512, 0, 0, 0, 0, 256};
        for (int i = 0; i < kLockCount; ++i) {
            LockOmNum.Num[i] = kLockNum[i];
            LockOmStart.Start[i] = kLockStart[i];
        }
    }

    // Clears all rows and writes the named rows with their fixed fields; the
    // counts and addresses come from UpdateDefaultMemTable.
    static int RestDefaultMemTable(tagMEMORY_TABLE (&table)[kMemTableRows])
    {
        KR_TRACE(kr::devtable::kDevTableTag);
        for (tagMEMORY_TABLE& row : table)
            row = tagMEMORY_TABLE{};
        for (int i = 0; i < kr::devtable::kDefaultRowCount; ++i) {
            const kr::devtable::DefaultRow& d = kr::devtable::kDefaultRows[i];
            tagMEMORY_TABLE& row = table[i];
            row.OmName = d.name;
            row.Kind = d.kind;
            row.Radix = d.radix;
            row.KindBit = d.kindBit;
            row.Flag = d.flag;
            if (std::strcmp(d.name, "I") == 0) {
                row.Count = 256;
                row.High = 255;
            } else if (std::strcmp(d.name, "P") == 0) {
                row.Count = 1024;
                row.High = 1023;
            } else if (std::strcmp(d.name, "N") == 0) {
                row.Count = 15;
                row.High = 14;
            }
        }
        return 0;
    }

    // Rows from the records. Refuses, leaving the table as it was, while X has
    // no devices or Y's area would start at word 0.
    int UpdateDefaultMemTable(tagMEMORY_TABLE (&table)[kMemTableRows]) const
    {
        KR_TRACE(kr::devtable::kDevTableTag);
        if (OmNum.Num[OmX] == 0 || OmTop.Top[OmY] == 0)
            return -1;
        for (tagMEMORY_TABLE& row : table) {
            if (!row.OmName)
                break;
            if (const kr::devtable::RowSource* s = kr::devtable::FindRowSource(row.OmName)) {
                row.Count = static_cast<int>(OmNum.Num[s->num]);
                row.Address = static_cast<int>(OmTop.Top[s->top]);
                if (s->lock >= 0) {
                    row.LockStart = static_cast<int>(LockOmStart.Start[s->lock]);
                    row.LockCount = static_cast<int>(LockOmNum.Num[s->lock]);
                }
            }
            // A kind given no devices has no highest number either; interrupt
            // pointers are bounded where they are used, by the highest number.
            if (row.Count > 0 || row.Kind != MemKindInterrupt)
                row.High = row.Count - 1;
        }
        return 0;
    }

    // Lays the device areas out one after the other from the counts, then
    // brings the rows up to date. Bit devices take a word per 16 devices;
    // LCV, LCP and LZ two words per device.
    int CalcOmTopInfo(tagMEMORY_TABLE (&table)[kMemTableRows])
    {
        KR_TRACE(kr::devtable::kDevTableTag);
        const DWORD* n = OmNum.Num;
        DWORD* a = OmTop.Top;
        // X, Y, M, B, SB, F, S and L, one after the other.
        a[OmX] = 0;
        for (int i = OmY; i <= OmL; ++i)
            a[i] = a[i - 1] + n[i - 1] / 16;

        // Each timer and counter kind: its two bit areas (xS, xC), values
        // and presets, all sized from the base device's count.
        struct Group {
            int device, s, c, v, p;
            DWORD wordsPerValue;
        };
        static constexpr Group kGroups[] = {
            {OmT, OmTS, OmTC, OmTV, OmTP, 1},
            {OmST, OmSTS, OmSTC, OmSTV, OmSTP, 1},
            {OmC, OmCS, OmCC, OmCV, OmCP, 1},
            {OmLC, OmLCS, OmLCC, OmLCV, OmLCP, 2},
        };
        DWORD next = a[OmL] + n[OmL] / 16;
        for (const Group& g : kGroups) {
            const DWORD count = n[g.device];
            a[g.s] = next;
            a[g.device] = next;
            a[g.c] = a[g.s] + count / 16;
            a[g.v] = a[g.c] + count / 16;
            a[g.p] = a[g.v] + g.wordsPerValue * count;
            next = a[g.p] + g.wordsPerValue * count;
        }

        a[OmD] = next;
        a[OmZ] = a[OmD] + n[OmD];
        a[OmLZ] = a[OmZ] + n[OmZ];
        a[OmR] = a[OmLZ] + 2 * n[OmLZ];
        a[OmW] = a[OmR] + n[OmR];
        a[OmSW] = a[OmW] + n[OmW];
        a[OmSM] = a[OmSW] + n[OmSW];
        a[OmSD] = a[OmSM] + n[OmSM] / 16;
        a[TopI] = a[OmSD] + n[OmSD];
        return UpdateDefaultMemTable(table);
    }

    static DWORD AlignmentOm(DWORD value)
    {
        KR_TRACE(kr::devtable::kDevTableTag);
        return (value + 15) / 16 * 16;
    }

    // Points the parameter table at these records.
    void Attach(ProjectParamTable& params)
    {
        params.LockOmNum = &LockOmNum;
        params.LockOmStart = &LockOmStart;
        params.OmNum = &OmNum;
        params.OmTop = &OmTop;
    }

    // The start-up order: default records, default rows, the parameter
    // directory, then the areas and the rows derived from them.
    void InitDefaultDeviceTable(DownloadInfo& info, ProjectParamTable& params)
    {
        KR_TRACE(kr::devtable::kDevTableTag);
        SetDefaultParamOm();
        RestDefaultMemTable(info.MemTable);
        Attach(params);
        info.ParamTable = &params;
        CalcOmTopInfo(info.MemTable);
    }
};
