#include "Archive.h"
#include "FileSystem.h"
#include "Logger.h"
#include "PartXml.h"
#include "ProjectRecords.h"

namespace {

constexpr const char* kTag = "KRP_DeviceMemory";
constexpr int kMemoryFileMark = 1000;

CString DeviceMemoryPath(const CString& dataFolder) { return kr::JoinPath(dataFolder, "DeviceMemory.dm"); }

bool InUse(const DeviceMemoryInfo& block) { return block.MemoryNo != 0 && !block.MemoryName.IsEmpty(); }

// Every count is written as the number of records that follow it, so that
// the reader takes exactly what was written.
void WriteBlocks(CArchive& ar, const DeviceMemoryInfo (&blocks)[kDeviceMemoryBlocks])
{
    int used = 0;
    for (const DeviceMemoryInfo& b : blocks)
        used += InUse(b) ? 1 : 0;
    ar << kMemoryFileMark << used;
    for (const DeviceMemoryInfo& b : blocks) {
        if (!InUse(b))
            continue;
        ar << b.MemoryNo << b.MemoryName << static_cast<int>(b.Items.size());
        for (const DeviceMemoryItem& item : b.Items) {
            ar << item.ItemNo << item.Device << static_cast<int>(item.Data.size());
            for (const DeviceMemoryData& run : item.Data) {
                ar << run.Start << static_cast<int>(run.Values.size());
                for (WORD w : run.Values)
                    ar << w;
            }
        }
    }
}

// A count read from the file: never negative, and never more records than
// the rest of the file can hold at minRecordBytes each.
int ReadRecordCount(CArchive& ar, ULONGLONG minRecordBytes)
{
    int count = 0;
    ar >> count;
    if (count < 0 || static_cast<ULONGLONG>(count) * minRecordBytes > ar.Remaining())
        throw CArchiveException(CArchiveException::badIndex);
    return count;
}

void ReadBlocks(CArchive& ar, DeviceMemoryInfo (&blocks)[kDeviceMemoryBlocks])
{
    int mark = 0;
    ar >> mark; // not tested: files of every version carry the blocks alike
    int used = 0;
    ar >> used;
    if (used < 0 || used > kDeviceMemoryBlocks)
        throw CArchiveException(CArchiveException::badIndex);
    bool seen[kDeviceMemoryBlocks] = {};
    for (int n = 0; n < used; ++n) {
        int kind = 0;
        ar >> kind;
        if (kind < 1 || kind > kDeviceMemoryBlocks || seen[kind - 1])
            throw CArchiveException(CArchiveException::badIndex);
        seen[kind - 1] = true;
        DeviceMemoryInfo& b = blocks[kind - 1];
        b.MemoryNo = kind;
        ar >> b.MemoryName;
        b.ItemCount = ReadRecordCount(ar, 9); // item: number, empty text, count
        for (int i = 0; i < b.ItemCount; ++i) {
            DeviceMemoryItem item;
            ar >> item.ItemNo >> item.Device;
            item.DataCount = ReadRecordCount(ar, 8); // run: start and count
            for (int r = 0; r < item.DataCount; ++r) {
                DeviceMemoryData run;
                ar >> run.Start;
                run.Count = ReadRecordCount(ar, 2);
                run.Values.resize(static_cast<size_t>(run.Count));
                for (WORD& w : run.Values)
                    ar >> w;
                item.Data.push_back(std::move(run));
            }
            b.Items.push_back(std::move(item));
        }
    }
}

} // namespace

int CProjectRecords::SaveMemoryToFile()
{
    KR_TRACE(kTag);
    const CString folder = GetProjectDataPath();
    const CString path = DeviceMemoryPath(folder);
    // Written beside the file and put in its place only when complete.
    const CString temp = kr::CreateUniqueFile(folder, "DeviceMemory.dm.");
    if (temp.IsEmpty())
        return -1;
    try {
        CFile file(temp, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        WriteBlocks(ar, m_DeviceMemory);
        ar.Close();
        file.Close();
    } catch (const CException& e) {
        KR_LOG_INFO(kTag, "device memory not written: " << e.what());
        kr::RemoveFile(temp);
        return -1;
    }
    if (!kr::MoveFileReplace(temp, path)) {
        kr::RemoveFile(temp);
        return -1;
    }
    // Listed once, and only when there is a file for the download to send.
    AddFileVec({"DeviceMemory", "dm", 1});
    return 0;
}

int CProjectRecords::ReadDmFileToMemory()
{
    KR_TRACE(kTag);
    const CString path = DeviceMemoryPath(GetProjectDataPath());
    DeviceMemoryInfo blocks[kDeviceMemoryBlocks];
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead))
            return -1;
        CArchive ar(&file, CArchive::load);
        ReadBlocks(ar, blocks);
    } catch (const CException& e) {
        KR_LOG_INFO(kTag, "device memory not read: " << e.what());
        kr::part::ReportDamagedPart(path);
        return -1;
    }
    // The file holds every block in use; the others are free.
    for (int i = 0; i < kDeviceMemoryBlocks; ++i)
        m_DeviceMemory[i] = std::move(blocks[i]);
    return 0;
}

void CProjectRecords::RemoteDevInitData()
{
    KR_TRACE(kTag);
    m_InitValApply = 0;
    m_DeviceInitVal = DeviceInitValInfo();
    for (DeviceMemoryInfo& b : m_DeviceMemory)
        b = DeviceMemoryInfo();
}
