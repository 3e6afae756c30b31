/*
 * Turns the device initial-value set and its memory block into the bytes of the controller's file
 * and places that file in the project's data folder. SaveInitValFile drives the work: ResolveSet
 * finds the block and passes each range through ResolveRange, FileBytes lays out the values,
 * WriteBeside puts the finished file in place, and AddFileVec lists it. No byte is written until
 * every range has resolved, so a bad range leaves an earlier file and its list entry alone.
 * DeleteInitValFile takes back both the entry and the file.
 */
#include "DeviceInitValFile.h"

#include <algorithm>
#include <climits>

#include "File.h"
#include "FileSystem.h"
#include "Logger.h"
#include "ProjectRecords.h"

namespace {
constexpr const char* kTag = "KRP_DeviceInitVal";
} // namespace

namespace kr::initval {

namespace {

// A record without a table row counts as decimal.
bool IsHexRow(const tagOPERAND_INFO& info) { return info.TableItem && info.TableItem->Radix == RadixHex; }

// A count as typed: decimal digits only, read without overflowing.
bool ReadTypedCount(const CString& text, long long& count)
{
    // An empty text is refused here; otherwise it would pass the loop and read as 0.
    if (text.IsEmpty())
        return false;
    count = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // The cap leaves room for one more step: LLONG_MAX / 16 times 10 plus 9 still fits. A
        // capped count is far larger than any span of int device numbers, so ResolveRange rejects
        // it as CountDiffers.
        count = std::min<long long>(count * 10 + (text[i] - '0'), LLONG_MAX / 16);
    }
    return true;
}

void Put32(std::vector<BYTE>& out, int value)
{
    // Lowest byte first: 1000 becomes E8 03 00 00. The unsigned cast keeps a negative value's bit
    // pattern for the shifts.
    const auto v = static_cast<unsigned>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>((v >> (8 * i)) & 0xFF));
}

void Put16(std::vector<BYTE>& out, WORD value)
{
    out.push_back(static_cast<BYTE>(value & 0xFF));
    out.push_back(static_cast<BYTE>(value >> 8));
}

} // namespace

bool ParsePlainDevice(const DeviceParser& parser, const CString& text, tagOPERAND_INFO& info)
{
    // Calling an empty std::function would throw, so a missing parser counts as a refusal.
    if (!parser || text.IsEmpty())
        return false;
    CString upper = text;
    upper.MakeUpper();
    // Cleared first, so that nothing from an earlier parse is taken for a result of this one.
    info = tagOPERAND_INFO();
    if (!parser(upper, info) || !info.TableItem || info.Device.IsEmpty())
        return false;
    // D100Z1, D100.3 and K4M0 are not one device of their own: a range or a
    // jump to them would stand somewhere else than it reads.
    return info.Index < 0 && info.BitNo < 0 && info.Bits == 1 && info.Number >= 0;
}

CString CanonicalText(const tagOPERAND_INFO& info)
{
    // Number 31 becomes "1F" after the name on a hexadecimal row and "31" on any other.
    CString text;
    text.Format(IsHexRow(info) ? "%s%X" : "%s%d", info.Device.GetString(), info.Number);
    return text;
}

CString DeviceText(const tagOPERAND_INFO& info, long long number)
{
    CString text;
    text.Format(IsHexRow(info) ? "%s%llx" : "%s%lld", info.Device.GetString(), number);
    return text;
}

// Checks run in the order of RangeFault, and the first failure is returned. out is filled only
// when all of them pass.
RangeFault ResolveRange(const DeviceParser& parser, const CString& first, const CString& last, const CString& count,
                        ResolvedRange& out)
{
    tagOPERAND_INFO from;
    tagOPERAND_INFO to;
    // At most kStartField - 1 characters pass, so the stored field ends in at least one zero byte.
    if (!ParsePlainDevice(parser, first, from) || CanonicalText(from).GetLength() >= kStartField)
        return RangeFault::BadFirst;
    if (!ParsePlainDevice(parser, last, to) || to.Device != from.Device || to.Number < from.Number)
        return RangeFault::BadLast;
    // Both ends are tested, since each was parsed to a table row of its own.
    const int kinds[] = {from.TableItem->Kind, to.TableItem->Kind};
    for (int kind : kinds)
        if (kind == MemKindBit)
            return RangeFault::Bit;
    for (int kind : kinds)
        if (kind == MemKindDoubleWord)
            return RangeFault::DoubleWord;
    // Two words a device: the file's 16-bit values would fill half of each.
    if (from.Device == "LC")
        return RangeFault::ThirtyTwoBit;
    if (from.Device == "Z" || from.Device == "LZ")
        return RangeFault::NotWord;
    for (int kind : kinds)
        if (kind >= MemKindPointer)
            return RangeFault::NotWord;
    long long n = 0;
    if (!ReadTypedCount(count, n))
        return RangeFault::CountNotDigits;
    // D100 to D109 needs a count of 10. The subtraction is done in 64 bits because 0 to INT_MAX
    // would overflow an int once 1 is added.
    if (static_cast<long long>(to.Number) - from.Number + 1 != n)
        return RangeFault::CountDiffers;
    // By now n equals the real span, so this also bounds the buffer FileBytes allocates for the
    // range.
    if (n > kMaxRangeCount)
        return RangeFault::TooMany;
    out.Start = CanonicalText(from);
    out.Device = from.Device;
    out.First = from.Number;
    out.Last = to.Number;
    return RangeFault::None;
}

// On any result but kWritten, *block stays null and ranges may hold the ones resolved before the
// failure.
int ResolveSet(const DeviceParser& parser, const DeviceInitValInfo& set, const DeviceMemoryInfo* blocks,
               std::vector<ResolvedRange>& ranges, const DeviceMemoryInfo** block)
{
    ranges.clear();
    *block = nullptr;
    const int number = set.CurSelMemoryNo;
    // The bounds test must come first: it guards the index into blocks, which has to hold
    // kDeviceMemoryBlocks entries.
    if (number < 1 || number > kDeviceMemoryBlocks || blocks[number - 1].MemoryNo != number ||
        blocks[number - 1].MemoryName.IsEmpty())
        return kNoMemory;
    if (set.Ranges.empty())
        return kNoRange;
    for (const DeviceData& range : set.Ranges) {
        CString count;
        // The stored count takes the same text check as a typed one; a negative count fails there
        // on its minus sign.
        count.Format("%d", range.RangeCount);
        ResolvedRange resolved;
        if (ResolveRange(parser, range.RangeStart, range.RangeEnd, count, resolved) != RangeFault::None) {
            KR_LOG_INFO(kTag,
                        "range not written: " << range.RangeStart.GetString() << "-" << range.RangeEnd.GetString());
            return kBadRange;
        }
        ranges.push_back(std::move(resolved));
    }
    *block = &blocks[number - 1];
    return kWritten;
}

std::vector<BYTE> FileBytes(const std::vector<ResolvedRange>& ranges, const DeviceMemoryInfo& block)
{
    // Layout: mark, number of ranges, then for each range its index from 0, the start field, the
    // count and the 16-bit values. One range of 10 devices takes 8 + 18 + 20 = 46 bytes.
    std::vector<BYTE> out;
    Put32(out, kFileMark);
    Put32(out, static_cast<int>(ranges.size()));
    for (size_t i = 0; i < ranges.size(); ++i) {
        const ResolvedRange& range = ranges[i];
        Put32(out, static_cast<int>(i));
        for (int b = 0; b < kStartField; ++b)
            out.push_back(b < range.Start.GetLength() ? static_cast<BYTE>(range.Start[b]) : 0);
        const int count = range.Last - range.First + 1;
        Put32(out, count);
        // Devices that no run covers keep this 0.
        std::vector<WORD> values(static_cast<size_t>(count), 0);
        for (const DeviceMemoryItem& item : block.Items) {
            if (item.Device != range.Device)
                continue;
            // Every value lands on its own device number, whatever order the
            // runs of a foreign file stand in.
            for (const DeviceMemoryData& run : item.Data)
                for (size_t v = 0; v < run.Values.size(); ++v) {
                    const long long number = static_cast<long long>(run.Start) + static_cast<long long>(v);
                    // Values outside the range are skipped. With a range from 100 and a run from
                    // 95, the run's sixth value is the first one used. Where runs overlap, the
                    // later one wins.
                    if (number >= range.First && number <= range.Last)
                        values[static_cast<size_t>(number - range.First)] = run.Values[v];
                }
            break;
        }
        for (WORD w : values)
            Put16(out, w);
    }
    return out;
}

bool WriteBytes(const CString& path, const std::vector<BYTE>& bytes)
{
    try {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        if (!bytes.empty())
            file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Closed inside the try, so that an error raised on closing also counts as a failed write.
        file.Close();
    } catch (const CException& e) {
        KR_LOG_INFO(kTag, "not written: " << path.GetString() << ": " << e.what());
        kr::RemoveFile(path);
        return false;
    }
    return true;
}

} // namespace kr::initval

// ---- the project's file -------------------------------------------------------------

bool CProjectRecords::AnalyseDevice(const CString&, tagOPERAND_INFO&) { return false; }

void CProjectRecords::AddFileVec(const _projfile& entry)
{
    // An entry with the same name and type is left as it stands, so repeated saves list the file
    // once.
    for (const _projfile& f : m_ProjFiles)
        if (f.Name == entry.Name && f.TYPE == entry.TYPE)
            return;
    m_ProjFiles.push_back(entry);
}

int CProjectRecords::DelFileVec(_projfile entry)
{
    for (auto it = m_ProjFiles.begin(); it != m_ProjFiles.end(); ++it) {
        if (it->Name == entry.Name) {
            // The erase invalidates the iterator, so the loop must end here.
            m_ProjFiles.erase(it);
            return 1;
        }
    }
    return 0;
}

// The bytes go to a temporary file in the same folder first, so a failed write does not touch the
// file under its real name.
bool CProjectRecords::WriteBeside(const CString& name, const std::vector<BYTE>& bytes)
{
    const CString folder = GetProjectDataPath();
    const CString temp = kr::CreateUniqueFile(folder, name + ".");
    if (temp.IsEmpty())
        return false;
    // WriteBytes has already removed the temporary file when it fails.
    if (!kr::initval::WriteBytes(temp, bytes))
        return false;
    if (!kr::MoveFileReplace(temp, kr::JoinPath(folder, name))) {
        kr::RemoveFile(temp);
        return false;
    }
    return true;
}

int CProjectRecords::SaveInitValFile(const DeviceInitValInfo& set)
{
    using namespace kr::initval;
    std::vector<ResolvedRange> ranges;
    const DeviceMemoryInfo* block = nullptr;
    const int resolved =
        ResolveSet([this](const CString& text, tagOPERAND_INFO& info) { return AnalyseDevice(text, info); }, set,
                   m_DeviceMemory, ranges, &block);
    if (resolved != kWritten)
        return resolved;
    // block is set whenever ResolveSet returns kWritten, so it can be dereferenced here.
    if (!WriteBeside(kFileName, FileBytes(ranges, *block)))
        return kFileError;
    AddFileVec(kFileEntry);
    return kWritten;
}

void CProjectRecords::DeleteInitValFile()
{
    m_InitValApply = 0;
    // The entry goes first and stays gone even if the file cannot be deleted; that failure is only
    // logged.
    DelFileVec(kr::initval::kFileEntry);
    const CString path = kr::JoinPath(GetProjectDataPath(), kr::initval::kFileName);
    if (kr::PathExists(path) && !kr::RemoveFile(path))
        KR_LOG_INFO(kTag, "not deleted: " << path.GetString());
}
