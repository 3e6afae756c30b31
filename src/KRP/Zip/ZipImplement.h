#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CString.h"
#include "FileSystem.h"

// The project container's archive: a folder with everything below it packed
// into one ZIP file, and such a file unpacked into a folder.
//
// Entry names are the packed folder's own name followed by the path below it
// ("~$Proj1/Proj1/PLC.dev"), in GBK like every text of the system.
//
// Archives come from anyone, so unpacking first reads the whole directory of
// the archive and refuses it, writing nothing, unless every entry is a plain
// relative name below one top folder (no "..", no absolute path, no
// backslash, no link, no encryption) and the entry count and sizes stay
// within the caps below. A failure while writing removes what the unpacking
// had created.
//
// Packing writes the new archive under a unique name beside the target and
// renames it over the target only when every entry was added, so a failed
// pack leaves the previous archive as it was. What deflate made of each file
// is kept for the next pack, which deflates again only the files that
// changed: one whose file-system record (device, inode, size, change and
// modification times) is that of the kept data takes that data. A file
// written less than a second before it was recorded could have been written
// again within the same tick of the file clock, leaving its record as it
// was; its CRC-32, read again, must be that of the kept data as well.
//
// An unpacking keeps, for the next pack, where each deflated entry's data lies
// in the archive and the record of the file it was unpacked into: a file
// still as unpacked takes that data raw from the archive, as long as the
// archive is the very file that was unpacked and had been written more than
// a second before (else a second write within the same tick could hide from
// its record). A file changed since, or data that cannot be read, is
// deflated anew. A file without kept data of its own that holds the very
// bytes of a file of the same name whose kept data holds takes that data.
class CZipImplement {
public:
    static constexpr unsigned kMaxEntries = 20000;
    static constexpr int kMaxNameLength = 1024;
    static constexpr std::uint64_t kMaxEntrySize = 256ull << 20;
    static constexpr std::uint64_t kMaxTotalSize = 1ull << 30;

    CZipImplement() = default;
    virtual ~CZipImplement() = default;
    CZipImplement(const CZipImplement&) = delete;
    CZipImplement& operator=(const CZipImplement&) = delete;

    // 1 when the folder was packed completely into the archive (which then
    // replaces the file at zipPath, or the file a link there names, with its
    // owner and permission bits); 0 otherwise, zipPath untouched. A
    // write-protected archive is not replaced.
    int Zip_PackFiles(CString& folder, CString& zipPath);
    // 1 when every entry was written below destFolder; projectName then holds
    // the name from the first entry (the text after the first "$" of its top
    // folder; empty when the first entry lies in no folder). 0 otherwise, with
    // nothing left behind and projectName unchanged.
    int Zip_UnPackFiles(CString& zipPath, CString& destFolder, CString& projectName);

    // A file an archive holds: its name as unpacking would write it below
    // the destination (file-system form, "~$Proj1/Proj1/PLC.dev"), and the
    // size and CRC-32 of its bytes.
    struct HeldFile {
        std::string name;
        std::uint64_t size = 0;
        unsigned long crc = 0;
    };
    // The files of the archive's directory, read with the checks of an
    // unpacking and nothing written; false when the archive cannot be read
    // or an unpacking would refuse it.
    bool Zip_ListFiles(const CString& zipPath, std::vector<HeldFile>& files);
    // Whether the file at path holds the bytes of the held file: its size
    // and CRC-32. A link, pipe or device holds none.
    static bool HoldsBytesOf(const CString& path, const HeldFile& held);
    // The size and CRC-32 of the file at path, as a directory holds them,
    // and with bytes its bytes; false for a link, pipe or device, or a file
    // that cannot be read.
    static bool ChecksumOf(const CString& path, HeldFile& sum, std::vector<BYTE>* bytes = nullptr);
    // The size and CRC-32 of bytes in memory.
    static HeldFile ChecksumOfBytes(const std::vector<BYTE>& bytes);

    // 1 when the path names an existing folder.
    static int IsFolder(const CString& path);

    // Result code of the last library call of an unpacking (0 success).
    int GetLastResult() const { return m_LastResult; }

    // How the files of the last complete pack went in.
    struct PackCounts {
        unsigned deflated = 0; // deflated anew
        unsigned kept = 0;     // the data of the pack before
        unsigned copied = 0;   // the data of the archive unpacked, copied raw
        unsigned stored = 0;   // as they are: deflate would not shrink them
    };
    const PackCounts& GetPackCounts() const { return m_Counts; }

protected:
    // The record of a file or of the archive (a link is not followed).
    virtual kr::FileStamp FileRecord(const CString& path) const { return kr::StampOf(path); }

private:
    // Entry of the archive's directory that passed the checks.
    struct Entry {
        std::string name; // file-system form (UTF-8), relative
        bool isFolder = false;
        std::uint64_t size = 0;
        bool deflated = false;
        unsigned long crc = 0;
        std::uint64_t packedSize = 0;
    };

    // A file as it was deflated: the data in memory, or still in the archive
    // unpacked (m_Unpacked) at an offset.
    struct Deflated {
        kr::FileStamp key;
        unsigned long crc = 0;
        std::vector<char> data;
        bool recent = false; // written shortly before it was recorded
        bool inArchive = false;
        std::uint64_t offset = 0;
        std::uint64_t packedSize = 0;
    };

    // One entry to be packed: a folder, or a file with its compressed data.
    struct PackEntry {
        CString name;
        CString path;
        bool isFolder = false;
        long long modified = 0;
        kr::FileStamp key;
        std::vector<char> data;
        bool stored = false; // data is the file as it is: deflate would not shrink it
        unsigned long crc = 0;
        std::uint64_t size = 0;
        // The data of the last pack, when the file's record has not changed
        // since; taken when the file's CRC-32 is still the same.
        std::shared_ptr<Deflated> kept;
        bool reused = false; // the kept data in memory
        bool copied = false; // data is the kept data read from the archive
        // A file of the same name and size elsewhere in the folder whose
        // kept data holds: when the bytes of the two are the same, that data
        // is this file's as well (the backup copies of the programs).
        std::shared_ptr<Deflated> twinKept;
        CString twinPath;
    };

    bool AddFolderContent(const CString& folder, std::vector<PackEntry>& entries);
    // Gives each file without kept data of its own the twin it may share.
    static void FindTwins(std::vector<PackEntry>& entries);
    static int CreateDirectoryPath(const CString& path);
    CString GetRelativeName(const CString& fullPath) const;
    // archive: the archive unpacked, open for reading, or -1.
    static bool Compress(PackEntry& entry, int archive);
    // True when the file still holds what the kept data was deflated from.
    static bool StillAsKept(int fd, const PackEntry& entry);
    // The kept data's bytes from the archive into the entry.
    static bool ReadPacked(int archive, PackEntry& entry);
    // The archive unpacked, for reading its data, when it is still the file
    // that was unpacked; -1 otherwise.
    int OpenUnpacked() const;
    bool UnpackedUnchanged() const;
    bool WriteEntry(const PackEntry& entry);
    // The deflated data of this pack, kept for the next.
    void KeepDeflated(std::vector<PackEntry>& entries, long long packedAtNs);

    bool ReadDirectory(std::vector<Entry>& entries, CString& projectName);
    // Folders in the walk's order, then the files side by side, each thread
    // reading through a handle of its own on the archive at zipPath.
    // unpacked: for each deflated file, where its data lies and the record
    // of the file it went into.
    bool ExtractEntries(const std::vector<Entry>& entries, const std::string& dest, const std::string& zipPath,
                        std::vector<std::string>& created,
                        std::unordered_map<std::string, std::shared_ptr<Deflated>>& unpacked);
    // The current entry of handle into the file at path; result is the
    // library's code when one of its calls failed.
    static bool ExtractFile(void* handle, const Entry& entry, const std::string& path,
                            std::vector<std::string>& created, int& result, std::uint64_t& dataOffset);

    void* m_Handle = nullptr;
    int m_LastResult = 0;
    CString m_RootFolder;
    CString m_BaseName;
    std::unordered_map<std::string, std::shared_ptr<Deflated>> m_Deflated; // by the file's path
    // The archive the entries of m_Deflated that lie in it were unpacked
    // from, as it was then; empty once a pack took their place.
    CString m_Unpacked;
    kr::FileStamp m_UnpackedRecord;
    PackCounts m_Counts;
};
