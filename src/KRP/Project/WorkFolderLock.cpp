#include "WorkFolderLock.h"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common.h"
#include "FileSystem.h"

namespace {

// A lock file that its holder deleted between our open and our lock is
// opened afresh this many times before giving up.
constexpr int kAttempts = 8;

} // namespace

CWorkFolderLock::CWorkFolderLock(CWorkFolderLock&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)), m_folder(std::move(other.m_folder)), m_found(other.m_found),
          m_foundBytes(std::move(other.m_foundBytes)), m_foundTimes{other.m_foundTimes[0], other.m_foundTimes[1]},
          m_written(other.m_written)
{ }

CWorkFolderLock& CWorkFolderLock::operator=(CWorkFolderLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_folder = std::move(other.m_folder);
        m_found = other.m_found;
        m_foundBytes = std::move(other.m_foundBytes);
        m_foundTimes[0] = other.m_foundTimes[0];
        m_foundTimes[1] = other.m_foundTimes[1];
        m_written = other.m_written;
    }
    return *this;
}

CWorkFolderLock::Result CWorkFolderLock::TryAcquire(const CString& folder)
{
    Release();
    std::string path = kr::ToOsPath(kr::JoinPath(folder, kFileName));
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Made here, or found: a folder kept as it was loses a lock file made
        // here and gets back the one it had.
        bool made = true;
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0 && errno == ENOENT)
                continue;
        }
        if (fd < 0)
            return Result::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Result::Held : Result::Failed;
        }
        // A holder deletes its folder with the lock file last, still holding
        // it; a lock taken on a file that is no longer the folder's is no
        // lock on the folder.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            // A lock file holds a line; a longer one is not given back.
            m_found = !made;
            m_foundBytes.assign(held.st_size > 0 && held.st_size < 256 ? static_cast<size_t>(held.st_size) : 0, '\0');
            if (!m_foundBytes.empty() &&
                ::pread(fd, m_foundBytes.data(), m_foundBytes.size(), 0) != static_cast<ssize_t>(m_foundBytes.size()))
                m_foundBytes.clear();
            m_foundTimes[0] = held.st_atim;
            m_foundTimes[1] = held.st_mtim;
            m_written = false;
            m_fd = fd;
            m_folder = folder;
            // A file made here has nothing to keep.
            if (made)
                WriteHolder();
            return Result::Taken;
        }
        ::close(fd);
    }
    return Result::Failed;
}

bool CWorkFolderLock::Acquire(const CString& folder)
{
    if (TryAcquire(folder) != Result::Taken)
        return false;
    WriteHolder();
    return true;
}

void CWorkFolderLock::WriteHolder()
{
    if (!IsHeld() || m_written)
        return;
    m_written = true;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, pid.data(), pid.size(), 0) < 0) {
        // Only informative; the lock itself is held.
    }
}

void CWorkFolderLock::Release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    m_fd = -1;
    m_folder.Empty();
}

void CWorkFolderLock::ReleaseAsFound()
{
    if (!IsHeld())
        return;
    const std::string path = kr::ToOsPath(kr::JoinPath(m_folder, kFileName));
    // Undone while still held, so that no other holder's file is touched. A
    // file this holder never wrote is left alone, its times with it.
    if (!m_found) {
        ::unlink(path.c_str());
    } else if (m_written) {
        if (::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, m_foundBytes.data(), m_foundBytes.size(), 0) < 0) {
            // The lock file's text is only informative.
        }
        ::futimens(m_fd, m_foundTimes);
    }
    Release();
}

bool CWorkFolderLock::HasContent() const
{
    if (!IsHeld())
        return false;
    for (const kr::DirEntry& e : kr::ListDirectory(m_folder))
        if (e.name != kFileName)
            return true;
    return false;
}

bool CWorkFolderLock::EmptyFolder()
{
    if (!IsHeld())
        return false;
    bool ok = true;
    for (const kr::DirEntry& e : kr::ListDirectory(m_folder)) {
        if (e.name == kFileName)
            continue;
        CString full = kr::JoinPath(m_folder, e.name);
        if (!(e.isDirectory ? ::DeleteFolder(full) != 0 : kr::RemoveFile(full)))
            ok = false;
    }
    return ok;
}

bool CWorkFolderLock::DeleteFolder()
{
    if (!IsHeld())
        return false;
    CString folder = m_folder;
    bool ok = EmptyFolder() && kr::RemoveFile(kr::JoinPath(folder, kFileName)) && kr::RemoveEmptyDirectory(folder);
    Release();
    return ok;
}

bool CWorkFolderLock::IsInUse(const CString& folder)
{
    std::string path = kr::ToOsPath(kr::JoinPath(folder, kFileName));
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool inUse = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return inUse;
}
