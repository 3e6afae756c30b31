#include "WorkFolderLock.h"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "FileSystem.h"

CWorkFolderLock::CWorkFolderLock(CWorkFolderLock&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)), m_folder(std::move(other.m_folder))
{ }

CWorkFolderLock& CWorkFolderLock::operator=(CWorkFolderLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_folder = std::move(other.m_folder);
    }
    return *this;
}

bool CWorkFolderLock::Acquire(const CString& folder)
{
    Release();
    std::string path = kr::ToOsPath(kr::JoinPath(folder, kFileName));
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The holder's process id, for a person looking at the folder.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.data(), pid.size()) < 0) {
        // Only informative; the lock itself is held.
    }
    m_fd = fd;
    m_folder = folder;
    return true;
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
