#include "ZipImplement.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <new>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "FileSystem.h"
#include "Gbk.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "KRP_Zip";
constexpr size_t kBufferSize = 64 * 1024;

// How many threads deflate or unpack the files of an archive side by side.
unsigned ThreadsFor(size_t files) { return files < 2 ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// Runs work(t) for t from 0 to threads - 1, 0 on the calling thread. When no
// further thread can be had, the ones started share the work.
template <typename Work> void SideBySide(unsigned threads, Work&& work)
{
    std::vector<std::thread> started;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            started.emplace_back(work, t);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0u);
    for (std::thread& thread : started)
        thread.join();
}

// A name the archive may use for a file or folder below the destination: a
// relative path of plain names. A trailing "/" marks a folder.
bool IsPlainRelativeName(const std::string& name, bool& isFolder)
{
    if (name.empty() || name.size() > static_cast<size_t>(CZipImplement::kMaxNameLength))
        return false;
    isFolder = name.back() == '/';
    std::string_view body(name.data(), name.size() - (isFolder ? 1 : 0));
    for (;;) {
        size_t slash = body.find('/');
        if (!kr::IsPlainOsFileName(body.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        body.remove_prefix(slash + 1);
    }
}

std::string TopFolder(const std::string& name)
{
    size_t slash = name.find('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

bool IsRealDirectory(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the folders of a relative path below base one by one, refusing to
// pass through anything but a real folder (a link planted in the way would
// lead outside).
bool MakeFoldersBelow(const std::string& base, const std::string& relative, std::vector<std::string>& created)
{
    size_t start = 0;
    while (start < relative.size()) {
        size_t slash = relative.find('/', start);
        size_t end = slash == std::string::npos ? relative.size() : slash;
        std::string path = base + "/" + relative.substr(0, end);
        if (::mkdir(path.c_str(), 0755) == 0)
            created.push_back(path);
        else if (errno != EEXIST || !IsRealDirectory(path))
            return false;
        start = end + 1;
    }
    return true;
}

// The archive of an empty folder is its end record alone, which the library
// does not open.
bool IsEmptyArchive(const CString& path)
{
    int fd = ::open(kr::ToOsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[23];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // Signature, then eighteen zero bytes: no disk, no entry, no comment.
    static const char kEnd[22] = {'P', 'K', '\x05', '\x06'};
    return n == sizeof kEnd && std::equal(buffer, buffer + sizeof kEnd, kEnd);
}

// Creates the missing levels of a folder path, noting each one it made.
bool MakeFolderPath(const std::string& path, std::vector<std::string>& created)
{
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0755) == 0)
            created.push_back(part);
        else if (errno != EEXIST)
            return false;
    }
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void RemoveCreated(std::vector<std::string>& created)
{
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        if (IsRealDirectory(*it))
            ::rmdir(it->c_str());
        else
            ::unlink(it->c_str());
    }
    created.clear();
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

zip_fileinfo FileInfoFor(time_t when, unsigned long attributes)
{
    zip_fileinfo info{};
    std::tm local{};
    ::localtime_r(&when, &local);
    info.tmz_date.tm_sec = local.tm_sec;
    info.tmz_date.tm_min = local.tm_min;
    info.tmz_date.tm_hour = local.tm_hour;
    info.tmz_date.tm_mday = local.tm_mday;
    info.tmz_date.tm_mon = local.tm_mon;
    info.tmz_date.tm_year = local.tm_year + 1900;
    info.external_fa = attributes;
    return info;
}

// The file a path names in the end: a link is followed to its target, which
// need not exist yet. Empty for a chain of links that does not end.
std::string FinalTarget(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st { };
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1);
        ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size())
            return std::string();
        std::string next(link.data(), static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        path = next[0] == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
    return std::string();
}

// Entries of a folder in name order, so that an archive's layout does not
// depend on the order the file system happens to keep.
std::vector<kr::DirEntry> SortedEntries(const CString& folder)
{
    std::vector<kr::DirEntry> entries = kr::ListDirectory(folder);
    std::sort(entries.begin(), entries.end(),
              [](const kr::DirEntry& a, const kr::DirEntry& b) { return a.name < b.name; });
    return entries;
}

} // namespace

int CZipImplement::IsFolder(const CString& path)
{
    KR_TRACE(kTag);
    return kr::IsDirectory(path) ? 1 : 0;
}

int CZipImplement::CreateDirectoryPath(const CString& path)
{
    KR_TRACE(kTag);
    return kr::CreateDirectories(path) ? 1 : 0;
}

CString CZipImplement::GetRelativeName(const CString& fullPath) const
{
    return m_BaseName + fullPath.Mid(m_RootFolder.GetLength());
}

namespace {

// A file whose first block deflate shrinks by less than this (in 1/1000) is
// stored as it is: the project's packed parts are such files, and deflating
// them costs as much as packing them while saving almost nothing.
constexpr std::uint64_t kStoreBelowGain = 30;
// The deflated data kept from one pack for the next: the project's program
// and comment files come to a few megabytes; a project far beyond that is
// deflated in full at every save rather than held.
constexpr std::uint64_t kMaxKeptBytes = 64ull << 20;
// Far more than a tick of the file clock: a file written longer ago than this
// before it was recorded shows a later write in its modification time.
constexpr long long kRecentNs = 1000000000LL;

long long NowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

} // namespace

// Deflates a whole file into memory (raw deflate, as an entry stores it), or
// reads it as it is when deflate would not shrink it.
bool CZipImplement::Compress(PackEntry& entry, int archive)
{
    // Data that cannot be read from the archive leaves the file to deflate.
    const auto reuse = [&entry, archive] {
        if (entry.kept->inArchive && !ReadPacked(archive, entry))
            return false;
        entry.crc = entry.kept->crc;
        entry.size = entry.kept->key.size;
        entry.stored = false;
        entry.reused = !entry.kept->inArchive;
        entry.copied = entry.kept->inArchive;
        return true;
    };
    if (entry.kept && !entry.kept->recent && reuse())
        return true;
    // A twin's data recorded just after its file was written is checked
    // against this file's CRC-32 below, as the twin's own would be.
    if (!entry.kept && entry.twinKept && kr::SameFileBytes(entry.path, entry.twinPath)) {
        entry.kept = entry.twinKept;
        if (!entry.kept->recent && reuse())
            return true;
        if (!entry.kept->recent)
            entry.kept.reset();
    }
    int fd = ::open(kr::ToOsPath(entry.path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    if (entry.kept && entry.kept->recent) {
        if (StillAsKept(fd, entry) && reuse()) {
            ::close(fd);
            return true;
        }
        if (::lseek(fd, 0, SEEK_SET) != 0) {
            ::close(fd);
            return false;
        }
    }
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        ::close(fd);
        return false;
    }
    std::vector<char> in(kBufferSize);
    entry.crc = crc32(0, nullptr, 0);
    entry.size = 0;
    entry.stored = false;
    bool ok = true;
    int flush = Z_NO_FLUSH;
    while (ok && flush != Z_FINISH) {
        ssize_t n = ::read(fd, in.data(), in.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        // The first block is flushed on its own, so that what deflate made
        // of it shows whether it is worth going on.
        const bool first = entry.size == 0 && n > 0;
        flush = n == 0 ? Z_FINISH : first ? Z_SYNC_FLUSH : Z_NO_FLUSH;
        entry.crc = crc32(entry.crc, reinterpret_cast<const Bytef*>(in.data()), static_cast<uInt>(n));
        entry.size += static_cast<std::uint64_t>(n);
        if (entry.stored) {
            entry.data.insert(entry.data.end(), in.data(), in.data() + n);
            continue;
        }
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(n);
        do {
            size_t used = entry.data.size();
            entry.data.resize(used + kBufferSize);
            z.next_out = reinterpret_cast<Bytef*>(entry.data.data() + used);
            z.avail_out = kBufferSize;
            int rc = deflate(&z, flush);
            entry.data.resize(used + kBufferSize - z.avail_out);
            if (rc == Z_STREAM_ERROR)
                ok = false;
        } while (ok && z.avail_out == 0);
        if (ok && first && entry.data.size() * 1000 >= entry.size * (1000 - kStoreBelowGain)) {
            entry.stored = true;
            entry.data.assign(in.data(), in.data() + n);
        }
    }
    deflateEnd(&z);
    ::close(fd);
    return ok;
}

bool CZipImplement::StillAsKept(int fd, const PackEntry& entry)
{
    std::vector<char> in(kBufferSize);
    unsigned long crc = crc32(0, nullptr, 0);
    std::uint64_t size = 0;
    for (;;) {
        ssize_t n = ::read(fd, in.data(), in.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(in.data()), static_cast<uInt>(n));
        size += static_cast<std::uint64_t>(n);
    }
    return crc == entry.kept->crc && size == entry.kept->key.size;
}

bool CZipImplement::ReadPacked(int archive, PackEntry& entry)
{
    // No data at all is no deflate stream: deflating gives the file a sound one.
    const Deflated& kept = *entry.kept;
    if (archive < 0 || kept.packedSize == 0 || kept.packedSize > kMaxEntrySize)
        return false;
    entry.data.resize(static_cast<size_t>(kept.packedSize));
    for (size_t done = 0; done < entry.data.size();) {
        ssize_t n = ::pread(archive, entry.data.data() + done, entry.data.size() - done,
                            static_cast<off_t>(kept.offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            entry.data.clear();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

int CZipImplement::OpenUnpacked() const
{
    if (m_Unpacked.IsEmpty() || FileRecord(m_Unpacked) != m_UnpackedRecord)
        return -1;
    int fd = ::open(kr::ToOsPath(m_Unpacked).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st { };
    // The file opened must be the one the record is of, not one that took
    // its place in between.
    if (fd >= 0 &&
        (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != m_UnpackedRecord.dev ||
         static_cast<std::uint64_t>(st.st_ino) != m_UnpackedRecord.ino)) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

bool CZipImplement::UnpackedUnchanged() const
{
    return !m_Unpacked.IsEmpty() && FileRecord(m_Unpacked) == m_UnpackedRecord;
}

void CZipImplement::KeepDeflated(std::vector<PackEntry>& entries, long long packedAtNs)
{
    std::unordered_map<std::string, std::shared_ptr<Deflated>> kept;
    std::uint64_t total = 0;
    for (PackEntry& entry : entries) {
        if (entry.isFolder || entry.stored)
            continue;
        // Data taken from a twin is kept under this file's own record.
        const bool own = entry.reused && entry.kept->key == entry.key;
        std::shared_ptr<Deflated> deflated = own ? entry.kept : std::make_shared<Deflated>();
        if (!own) {
            deflated->key = entry.key;
            deflated->crc = entry.crc;
            deflated->data = entry.reused ? entry.kept->data : std::move(entry.data);
        }
        total += deflated->data.size();
        if (total > kMaxKeptBytes)
            continue;
        const long long written = std::max(entry.key.mtimeNs, entry.key.ctimeNs);
        deflated->recent = packedAtNs - written < kRecentNs;
        kept.emplace(entry.path.Std(), std::move(deflated));
    }
    m_Deflated = std::move(kept);
}

bool CZipImplement::WriteEntry(const PackEntry& entry)
{
    zip_fileinfo info = FileInfoFor(static_cast<time_t>(entry.modified), entry.isFolder ? 0x10 : 0x20);
    if (entry.isFolder) {
        CString name = entry.name + "/";
        return zipOpenNewFileInZip64(m_Handle, name.GetString(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) ==
            ZIP_OK &&
            zipCloseFileInZip(m_Handle) == ZIP_OK;
    }
    // The data is deflated already (or stored); the library writes it as it is.
    bool large = entry.size >= 0xFFFFFFFFull || entry.data.size() >= 0xFFFFFFFFull;
    if (zipOpenNewFileInZip2_64(m_Handle, entry.name.GetString(), &info, nullptr, 0, nullptr, 0, nullptr,
                                entry.stored ? 0 : Z_DEFLATED, entry.stored ? 0 : Z_BEST_SPEED, 1,
                                large ? 1 : 0) != ZIP_OK)
        return false;
    const std::vector<char>& data = entry.reused ? entry.kept->data : entry.data;
    bool ok = true;
    for (size_t done = 0; ok && done < data.size();) {
        unsigned n = static_cast<unsigned>(std::min<size_t>(data.size() - done, 1u << 30));
        ok = zipWriteInFileInZip(m_Handle, data.data() + done, n) == ZIP_OK;
        done += n;
    }
    return zipCloseFileInZipRaw64(m_Handle, entry.size, entry.crc) == ZIP_OK && ok;
}

bool CZipImplement::AddFolderContent(const CString& folder, std::vector<PackEntry>& entries)
{
    KR_TRACE(kTag);
    for (const kr::DirEntry& e : SortedEntries(folder)) {
        CString full = kr::JoinPath(folder, e.name);
        const kr::FileStamp stamp = FileRecord(full);
        if (stamp == kr::FileStamp{})
            return false;
        // Links and special files are not part of a project: a link would
        // carry something from outside the folder into the archive.
        if (!stamp.isDirectory && !stamp.isFile)
            continue;
        PackEntry entry;
        entry.name = GetRelativeName(full);
        entry.path = full;
        entry.isFolder = stamp.isDirectory;
        entry.modified = stamp.mtimeNs / 1000000000LL;
        entry.key = stamp;
        if (!entry.isFolder) {
            auto it = m_Deflated.find(full.Std());
            if (it != m_Deflated.end() && it->second->key == entry.key)
                entry.kept = it->second;
        }
        const bool isFolder = entry.isFolder;
        entries.push_back(std::move(entry));
        if (isFolder && !AddFolderContent(full, entries))
            return false;
    }
    return true;
}

void CZipImplement::FindTwins(std::vector<PackEntry>& entries)
{
    const auto fileName = [](const CString& path) { return path.Mid(path.ReverseFind('/') + 1).Std(); };
    std::unordered_map<std::string, const PackEntry*> holding; // by name and size
    for (const PackEntry& entry : entries) {
        if (!entry.isFolder && entry.kept)
            holding.emplace(fileName(entry.path) + '/' + std::to_string(entry.key.size), &entry);
    }
    for (PackEntry& entry : entries) {
        if (entry.isFolder || entry.kept)
            continue;
        auto it = holding.find(fileName(entry.path) + '/' + std::to_string(entry.key.size));
        if (it != holding.end()) {
            entry.twinKept = it->second->kept;
            entry.twinPath = it->second->path;
        }
    }
}

int CZipImplement::Zip_PackFiles(CString& folder, CString& zipPath)
{
    KR_TRACE(kTag);
    if (folder.IsEmpty() || zipPath.IsEmpty())
        return 0;
    CString root = folder;
    if (root.GetLength() > 1 && root.Right(1) == "/")
        root = root.Left(root.GetLength() - 1);
    if (!IsFolder(root))
        return 0;
    // A link is written through: the file it names is replaced, the link stays.
    CString target = kr::FromOsPath(FinalTarget(kr::ToOsPath(zipPath)));
    int slash = target.ReverseFind('/');
    if (slash < 0 || slash == target.GetLength() - 1)
        return 0;
    // The archive that is replaced keeps its owner and permission bits; one
    // that is write-protected is not replaced at all.
    mode_t mode = 0644;
    struct stat previous { };
    bool replacing = ::stat(kr::ToOsPath(target).c_str(), &previous) == 0;
    if (replacing) {
        if (!S_ISREG(previous.st_mode) || (previous.st_mode & 0222) == 0 ||
            ::access(kr::ToOsPath(target).c_str(), W_OK) != 0) {
            KR_LOG_INFO(kTag, "archive not replaced, write-protected or not a file: " << target.GetString());
            return 0;
        }
        mode = previous.st_mode & 07777;
    }
    CString zipFolder = target.Left(slash + 1);
    if (!CreateDirectoryPath(zipFolder))
        return 0;
    m_RootFolder = root;
    m_BaseName = root.Mid(root.ReverseFind('/') + 1);

    CString temp = kr::CreateUniqueFile(zipFolder, "." + target.Mid(slash + 1) + ".");
    if (temp.IsEmpty())
        return 0;
    std::string osTemp = kr::ToOsPath(temp);
    m_Handle = zipOpen64(osTemp.c_str(), APPEND_STATUS_CREATE);
    if (!m_Handle) {
        ::unlink(osTemp.c_str());
        return 0;
    }
    const long long packedAtNs = NowNs();
    std::vector<PackEntry> entries;
    bool ok = AddFolderContent(root, entries);
    if (ok)
        FindTwins(entries);
    // Files are deflated side by side, then written in the walk's order.
    // The archive unpacked is read before the new one may take its place.
    const auto compress = [&](const std::vector<size_t>& files, int archive) {
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        auto work = [&](unsigned) {
            for (size_t i = next++; i < files.size() && !failed; i = next++) {
                if (!Compress(entries[files[i]], archive))
                    failed = true;
            }
        };
        SideBySide(ThreadsFor(files.size()), work);
        return !failed;
    };
    std::vector<size_t> files;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].isFolder)
            files.push_back(i);
    const int archive = ok ? OpenUnpacked() : -1;
    ok = ok && compress(files, archive);
    if (archive >= 0)
        ::close(archive);
    // An archive written to while it was read may have given other data than
    // the files hold: those files are deflated after all.
    if (ok && archive >= 0 && !UnpackedUnchanged()) {
        std::vector<size_t> copied;
        for (size_t i : files) {
            if (entries[i].copied) {
                entries[i].kept.reset();
                entries[i].copied = false;
                entries[i].data.clear();
                copied.push_back(i);
            }
        }
        ok = compress(copied, -1);
    }
    for (size_t i = 0; ok && i < entries.size(); ++i)
        ok = WriteEntry(entries[i]);
    if (zipClose(m_Handle, nullptr) != ZIP_OK)
        ok = false;
    m_Handle = nullptr;
    if (ok) {
        // The archive must be on disk before it takes the old one's place.
        int fd = ::open(osTemp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && replacing && ::fchown(fd, previous.st_uid, previous.st_gid) != 0) {
            // Only a privileged process can give a file away; the bits still hold.
        }
        ok = fd >= 0 && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    if (!ok || !kr::MoveFileReplace(temp, target)) {
        ::unlink(osTemp.c_str());
        return 0;
    }
    m_Counts = {};
    for (size_t i : files) {
        const PackEntry& entry = entries[i];
        ++(entry.stored       ? m_Counts.stored
               : entry.reused ? m_Counts.kept
               : entry.copied ? m_Counts.copied
                              : m_Counts.deflated);
    }
    // What this pack deflated takes the place of what the unpacking left.
    m_Unpacked.Empty();
    KeepDeflated(entries, packedAtNs);
    return 1;
}

bool CZipImplement::ReadDirectory(std::vector<Entry>& entries, CString& projectName)
{
    unz_global_info64 global{};
    m_LastResult = unzGetGlobalInfo64(m_Handle, &global);
    if (m_LastResult != UNZ_OK || global.number_entry > kMaxEntries)
        return false;
    std::uint64_t total = 0;
    std::string top;
    std::vector<char> nameBuffer(kMaxNameLength + 1);
    for (std::uint64_t i = 0; i < global.number_entry; ++i) {
        m_LastResult = i == 0 ? unzGoToFirstFile(m_Handle) : unzGoToNextFile(m_Handle);
        if (m_LastResult != UNZ_OK)
            return false;
        unz_file_info64 info{};
        m_LastResult =
            unzGetCurrentFileInfo64(m_Handle, &info, nameBuffer.data(), nameBuffer.size(), nullptr, 0, nullptr, 0);
        if (m_LastResult != UNZ_OK || info.size_filename > static_cast<uLong>(kMaxNameLength))
            return false;
        Entry entry;
        entry.name = kr::GbkToUtf8(std::string(nameBuffer.data(), info.size_filename));
        if (!IsPlainRelativeName(entry.name, entry.isFolder))
            return false;
        bool unixLink = (info.version >> 8) == 3 && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
        bool encrypted = (info.flag & 1) != 0;
        if (unixLink || encrypted)
            return false;
        entry.size = info.uncompressed_size;
        entry.deflated = info.compression_method == Z_DEFLATED;
        entry.crc = info.crc;
        entry.packedSize = info.compressed_size;
        if (entry.size > kMaxEntrySize)
            return false;
        total += entry.size;
        if (total > kMaxTotalSize)
            return false;
        if (i == 0) {
            top = TopFolder(entry.name);
            size_t dollar = top.find('$');
            std::string name = dollar == std::string::npos ? top : top.substr(dollar + 1);
            if (name == "." || name == "..")
                return false;
            projectName = CString(kr::Utf8ToGbk(name));
        } else if (!top.empty() && entry.name.compare(0, top.size() + 1, top + "/") != 0) {
            // Everything of a project lies in its one top folder.
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool CZipImplement::ExtractFile(void* handle, const Entry& entry, const std::string& path,
                                std::vector<std::string>& created, int& result, std::uint64_t& dataOffset)
{
    result = unzOpenCurrentFile(handle);
    if (result != UNZ_OK)
        return false;
    // Where the entry's data begins, before reading moves on from there.
    dataOffset = unzGetCurrentFileZStreamPos64(handle);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        unzCloseCurrentFile(handle);
        return false;
    }
    created.push_back(path);
    std::vector<char> buffer(kBufferSize);
    std::uint64_t written = 0;
    bool ok = true;
    for (;;) {
        int n = unzReadCurrentFile(handle, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            result = n;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        written += static_cast<std::uint64_t>(n);
        // The directory's size was checked against the caps; data beyond it
        // means the entry lies about itself.
        if (written > entry.size || !WriteAll(fd, buffer.data(), static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    if (::close(fd) != 0)
        ok = false;
    // Closing after the whole entry was read checks its CRC.
    int rc = unzCloseCurrentFile(handle);
    if (ok && rc != UNZ_OK) {
        result = rc;
        ok = false;
    }
    return ok && written == entry.size;
}

bool CZipImplement::ExtractEntries(const std::vector<Entry>& entries, const std::string& dest,
                                   const std::string& zipPath, std::vector<std::string>& created,
                                   std::unordered_map<std::string, std::shared_ptr<Deflated>>& unpacked)
{
    struct Job {
        const Entry* entry;
        std::string path;
        unz64_file_pos pos;
        std::uint64_t dataOffset = 0;
        kr::FileStamp record;
    };
    std::vector<Job> jobs;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        m_LastResult = i == 0 ? unzGoToFirstFile(m_Handle) : unzGoToNextFile(m_Handle);
        if (m_LastResult != UNZ_OK)
            return false;
        if (entry.isFolder) {
            if (!MakeFoldersBelow(dest, entry.name.substr(0, entry.name.size() - 1), created))
                return false;
            continue;
        }
        size_t slash = entry.name.rfind('/');
        if (slash != std::string::npos && !MakeFoldersBelow(dest, entry.name.substr(0, slash), created))
            return false;
        Job job{&entry, dest + "/" + entry.name, {}, 0, {}};
        m_LastResult = unzGetFilePos64(m_Handle, &job.pos);
        if (m_LastResult != UNZ_OK)
            return false;
        jobs.push_back(std::move(job));
    }
    if (jobs.empty())
        return true;
    const unsigned workers = ThreadsFor(jobs.size());
    std::vector<std::vector<std::string>> made(workers);
    std::vector<int> results(workers, UNZ_OK);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&](unsigned t) {
        unzFile handle = t == 0 ? m_Handle : unzOpen64(zipPath.c_str());
        if (!handle) {
            failed = true;
            return;
        }
        for (size_t i = next++; i < jobs.size() && !failed; i = next++) {
            Job& job = jobs[i];
            int result = unzGoToFilePos64(handle, &job.pos);
            bool extracted = false;
            try {
                extracted =
                    result == UNZ_OK && ExtractFile(handle, *job.entry, job.path, made[t], result, job.dataOffset);
            } catch (const std::bad_alloc&) { }
            if (!extracted) {
                results[t] = result;
                failed = true;
            } else if (job.entry->deflated) {
                job.record = FileRecord(kr::FromOsPath(job.path));
            }
        }
        if (t != 0)
            unzClose(handle);
    };
    SideBySide(workers, work);
    // Files after the folders that hold them, so that a removal takes the
    // files first.
    for (std::vector<std::string>& files : made)
        created.insert(created.end(), files.begin(), files.end());
    for (int result : results) {
        if (result != UNZ_OK) {
            m_LastResult = result;
            break;
        }
    }
    if (failed)
        return false;
    const long long recordedAtNs = NowNs();
    for (const Job& job : jobs) {
        if (!job.entry->deflated || !job.record.isFile)
            continue;
        auto deflated = std::make_shared<Deflated>();
        deflated->key = job.record;
        deflated->crc = job.entry->crc;
        deflated->recent = recordedAtNs - std::max(job.record.mtimeNs, job.record.ctimeNs) < kRecentNs;
        deflated->inArchive = true;
        deflated->offset = job.dataOffset;
        deflated->packedSize = job.entry->packedSize;
        unpacked.emplace(kr::FromOsPath(job.path).Std(), std::move(deflated));
    }
    return true;
}

bool CZipImplement::Zip_ListFiles(const CString& zipPath, std::vector<HeldFile>& files)
{
    KR_TRACE(kTag);
    files.clear();
    if (zipPath.IsEmpty() || !kr::IsFile(zipPath))
        return false;
    m_Handle = unzOpen64(kr::ToOsPath(zipPath).c_str());
    if (!m_Handle)
        return IsEmptyArchive(zipPath);
    std::vector<Entry> entries;
    CString name;
    const bool ok = ReadDirectory(entries, name);
    unzClose(m_Handle);
    m_Handle = nullptr;
    if (!ok)
        return false;
    for (const Entry& entry : entries)
        if (!entry.isFolder)
            files.push_back({entry.name, entry.size, entry.crc});
    return true;
}

bool CZipImplement::HoldsBytesOf(const CString& path, const HeldFile& held)
{
    // The size alone tells most files apart without reading them.
    const kr::FileStamp stamp = kr::StampOf(path);
    HeldFile sum;
    return stamp.isFile && stamp.size == held.size && ChecksumOf(path, sum) && sum.size == held.size &&
        sum.crc == held.crc;
}

bool CZipImplement::ChecksumOf(const CString& path, HeldFile& sum, std::vector<BYTE>* bytes)
{
    const int fd = ::open(kr::ToOsPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::vector<char> in(ok ? kBufferSize : 0);
    unsigned long crc = crc32(0, nullptr, 0);
    std::uint64_t size = 0;
    if (bytes)
        bytes->clear();
    while (ok) {
        const ssize_t n = ::read(fd, in.data(), in.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(in.data()), static_cast<uInt>(n));
        size += static_cast<std::uint64_t>(n);
        if (bytes)
            bytes->insert(bytes->end(), in.data(), in.data() + n);
    }
    ::close(fd);
    if (ok) {
        sum.size = size;
        sum.crc = crc;
    }
    return ok;
}

CZipImplement::HeldFile CZipImplement::ChecksumOfBytes(const std::vector<BYTE>& bytes)
{
    HeldFile sum;
    sum.size = bytes.size();
    sum.crc = crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size()));
    return sum;
}

int CZipImplement::Zip_UnPackFiles(CString& zipPath, CString& destFolder, CString& projectName)
{
    KR_TRACE(kTag);
    if (zipPath.IsEmpty() || destFolder.IsEmpty() || !kr::IsFile(zipPath))
        return 0;
    // Another project's files take the place of the ones the kept data
    // stood for.
    m_Deflated.clear();
    m_Unpacked.Empty();
    // The archive's data is taken for the next pack only from the file that
    // was unpacked, unchanged since it was written more than a tick ago.
    const CString archive = kr::FromOsPath(FinalTarget(kr::ToOsPath(zipPath)));
    const kr::FileStamp record = FileRecord(archive);
    const bool settled = record.isFile && NowNs() - std::max(record.mtimeNs, record.ctimeNs) >= kRecentNs;
    std::unordered_map<std::string, std::shared_ptr<Deflated>> unpacked;
    std::vector<Entry> entries;
    CString name;
    bool ok = true;
    m_Handle = unzOpen64(kr::ToOsPath(zipPath).c_str());
    if (m_Handle)
        ok = ReadDirectory(entries, name);
    else if (!IsEmptyArchive(zipPath))
        return 0;

    std::vector<std::string> created;
    std::string dest;
    if (ok) {
        CString folder = destFolder;
        if (folder.GetLength() > 1 && folder.Right(1) == "/")
            folder = folder.Left(folder.GetLength() - 1);
        dest = kr::ToOsPath(folder);
        ok = MakeFolderPath(dest, created);
    }
    if (ok)
        ok = ExtractEntries(entries, dest, kr::ToOsPath(zipPath), created, unpacked);
    if (m_Handle)
        unzClose(m_Handle);
    m_Handle = nullptr;
    if (!ok) {
        RemoveCreated(created);
        return 0;
    }
    projectName = name;
    if (settled && !archive.IsEmpty() && FileRecord(archive) == record) {
        m_Unpacked = archive;
        m_UnpackedRecord = record;
        m_Deflated = std::move(unpacked);
    }
    return 1;
}
