/*
 * Implements file access over raw POSIX descriptors, plus the same operations on a growing byte
 * vector. Open turns its flags into those of the system call and stores the descriptor; reading,
 * writing and seeking then work on that descriptor and throw CFileException with a cause and errno
 * when the system reports a failure. The memory variant uses no descriptor and keeps its own
 * position.
 */
#include "File.h"

#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

int CauseFromErrno(int e)
{
    switch (e) {
    case ENOENT: return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return CFileException::badPath;
    case EMFILE:
    case ENFILE: return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return CFileException::accessDenied;
    case ENOSPC: return CFileException::diskFull;
    case EIO: return CFileException::hardIO;
    default: return CFileException::genericException;
    }
}

} // namespace

CFileException::CFileException(int cause, int osError, const CString& fileName)
        : CException(CString("file error: ") + fileName), m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{ }

CArchiveException::CArchiveException(int cause, const CString& fileName)
        : CException(cause == endOfFile ? CString("archive: unexpected end of data")
                                        : CString("archive: damaged data")),
          m_cause(cause), m_strFileName(fileName)
{ }

CFile::CFile(const char* path, UINT flags)
{
    CFileException e;
    if (!Open(path, flags, &e))
        throw e;
}

CFile::~CFile()
{
    // A destructor must not throw, so the result of close is ignored here; call Close first to
    // learn of an error reported at closing.
    if (m_fd >= 0)
        ::close(m_fd);
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* error)
{
    // The object holds one descriptor, so the previous file goes first; it stays closed even if
    // the new open then fails.
    Close();
    int oflags = O_CLOEXEC;
    switch (flags & 3) {
    case modeRead: oflags |= O_RDONLY; break;
    case modeWrite: oflags |= O_WRONLY; break;
    default: oflags |= O_RDWR; break;
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    int fd = ::open(kr::ToOsPath(path).c_str(), oflags, 0644);
    if (fd < 0) {
        if (error)
            *error = CFileException(CauseFromErrno(errno), errno, path);
        return FALSE;
    }
    // Linux lets a folder be opened for reading, so the descriptor is checked and a folder refused
    // with the same cause that CauseFromErrno gives for EISDIR.
    struct stat st { };
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = CFileException(CFileException::accessDenied, EISDIR, path);
        return FALSE;
    }
    m_fd = fd;
    m_path = path;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_fd < 0)
        throw CFileException(CFileException::genericException, EBADF, m_path);
    UINT done = 0;
    auto* p = static_cast<char*>(buffer);
    // One read may deliver less than asked, for example 100 of 300 bytes, so the loop goes on
    // until count is reached or read returns 0 at the end; a short result is therefore no error.
    while (done < count) {
        ssize_t n = ::read(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(CauseFromErrno(errno), errno, m_path);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (m_fd < 0)
        throw CFileException(CFileException::genericException, EBADF, m_path);
    UINT done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t n = ::write(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(CauseFromErrno(errno), errno, m_path);
        }
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
    off_t r = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (r < 0)
        throw CFileException(CFileException::badSeek, errno, m_path);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const
{
    struct stat st { };
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        throw CFileException(CFileException::genericException, errno, m_path);
    return static_cast<ULONGLONG>(st.st_size);
}

ULONGLONG CFile::GetPosition() const
{
    off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    if (r < 0)
        throw CFileException(CFileException::badSeek, errno, m_path);
    return static_cast<ULONGLONG>(r);
}

void CFile::SetLength(ULONGLONG length)
{
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        throw CFileException(CauseFromErrno(errno), errno, m_path);
}

void CFile::Flush()
{
    // fsync answers EINVAL for descriptors that cannot be synchronised, such as a pipe, and that
    // is not treated as a failure.
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL)
        throw CFileException(CauseFromErrno(errno), errno, m_path);
}

void CFile::Close()
{
    if (m_fd >= 0) {
        int r = ::close(m_fd);
        // Cleared before the throw, so that neither the destructor nor a second Close closes a
        // number the system may have given to another file.
        m_fd = -1;
        if (r != 0 && errno != EINTR)
            throw CFileException(CauseFromErrno(errno), errno, m_path);
    }
}

void CFile::Abort()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CString CFile::GetFileName() const
{
    int slash = m_path.ReverseFind('/');
    return slash < 0 ? m_path : m_path.Mid(slash + 1);
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Seek may have left the position beyond the data; without the test the unsigned subtraction
    // would wrap to a huge count.
    size_t left = m_pos < m_data.size() ? m_data.size() - m_pos : 0;
    size_t n = count < left ? count : left;
    if (n)
        std::memcpy(buffer, m_data.data() + m_pos, n);
    m_pos += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    // Writing past the end grows the vector, and a gap left by Seek is filled with zeros: with 4
    // bytes, position 6 and count 2, the size becomes 8 and bytes 4 and 5 are 0.
    if (m_pos + count > m_data.size())
        m_data.resize(m_pos + count);
    if (count)
        std::memcpy(m_data.data() + m_pos, buffer, count);
    m_pos += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base =
        from == begin ? 0 : (from == current ? static_cast<LONGLONG>(m_pos) : static_cast<LONGLONG>(m_data.size()));
    LONGLONG target = base + offset;
    if (target < 0)
        throw CFileException(CFileException::badSeek);
    m_pos = static_cast<size_t>(target);
    return m_pos;
}

void CMemFile::SetLength(ULONGLONG length)
{
    m_data.resize(static_cast<size_t>(length));
    // Unlike Seek, which lets the position lie past the end, a cut pulls it back to the new end.
    if (m_pos > m_data.size())
        m_pos = m_data.size();
}
