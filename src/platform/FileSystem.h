#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "CString.h"

// Files and folders. Paths are Linux paths held in GBK like every text; they
// become UTF-8, the file system's convention, only at the system call.
namespace kr {

KRPLATFORM_API bool PathExists(const CString& path);
KRPLATFORM_API bool IsFile(const CString& path);
KRPLATFORM_API bool IsDirectory(const CString& path);
KRPLATFORM_API bool CreateDirectories(const CString& path);
KRPLATFORM_API bool RemoveFile(const CString& path);
KRPLATFORM_API bool RemoveEmptyDirectory(const CString& path);
// Renames over an existing target in one step.
KRPLATFORM_API bool MoveFileReplace(const CString& from, const CString& to);
KRPLATFORM_API bool CopyFileTo(const CString& from, const CString& to);
// Copies a regular file only: a link is not followed, and a pipe or device is
// refused without being read (false).
KRPLATFORM_API bool CopyRegularFile(const CString& from, const CString& to);
// The same, and the copy gets the file's modification time: a copy taken to
// be put back later stands for the file as it was, its date included.
KRPLATFORM_API bool CopyRegularFileKeepingTime(const CString& from, const CString& to);
// Whether two regular files hold the same bytes (links are not followed).
// False when either cannot be read.
KRPLATFORM_API bool SameFileBytes(const CString& a, const CString& b);
KRPLATFORM_API bool IsWritableDirectory(const CString& path);
// Whether the file may be both read and written by this process.
KRPLATFORM_API bool IsReadWritable(const CString& path);

// What the file system records of a file: a file written again differs in
// one of these, except for a write within one tick of the file clock that
// kept the size (so whoever relies on it for content checks that as well).
struct FileStamp {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::uint64_t size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool isFile = false;
    bool isDirectory = false;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file or folder itself (a link is not followed); all zero
// when there is nothing there.
KRPLATFORM_API FileStamp StampOf(const CString& path);

struct DirEntry {
    CString name;
    bool isDirectory = false;
};
// Entries of a folder whose names match a wildcard pattern ("*.tdb"),
// without "." and "..".
KRPLATFORM_API std::vector<DirEntry> ListDirectory(const CString& folder, const CString& pattern = "*");

// The executable's folder, without a trailing separator.
KRPLATFORM_API CString GetProgramFolder();
// The user's data folder for this program ($XDG_DATA_HOME/KRP or ~/.local/share/KRP).
KRPLATFORM_API CString GetUserDataFolder();
// The user's documents folder: XDG_DOCUMENTS_DIR from the environment or
// from the desktop's user-dirs.dirs, else ~/Documents. It may not exist yet.
KRPLATFORM_API CString GetDocumentsFolder();
// A new, empty file with a unique name in the folder (mkstemp); empty on failure.
KRPLATFORM_API CString CreateUniqueFile(const CString& folder, const CString& prefix);
// A new, empty folder with a unique name under the folder (mkdtemp); empty on failure.
KRPLATFORM_API CString CreateUniqueFolder(const CString& folder, const CString& prefix);
KRPLATFORM_API CString GetTempFolder();

// Whether a name from outside (an archive, a part file, the controller) may
// name a file or folder inside a folder: not empty, not "." or "..", no
// separator ('/' or '\\'), no control character, at most 255 bytes in the
// file system's form. The second form takes that form (UTF-8) directly.
KRPLATFORM_API bool IsPlainFileName(const CString& name);
KRPLATFORM_API bool IsPlainOsFileName(std::string_view name);

// Joins two path pieces with one separator.
KRPLATFORM_API CString JoinPath(const CString& a, const CString& b);

// The bytes to hand to the system for a path, and back.
KRPLATFORM_API std::string ToOsPath(const CString& path);
KRPLATFORM_API CString FromOsPath(const std::string& path);

} // namespace kr
