#pragma once
#include <ctime>
#include <string>

#include "CString.h"

// The lock a running instance holds on the work folder of its open project.
// It is the one arbiter of who may touch the folder: an instance that does
// not hold it changes nothing in it, and a folder is emptied or deleted only
// by its holder, the lock file last. It is an advisory lock (flock) on a file
// inside the folder: the system drops it when the process ends, however it
// ends, so a folder left by a crash is free to take.
class CWorkFolderLock {
public:
    static constexpr const char* kFileName = ".KRP.lock";

    enum class Result {
        Taken,
        Held,  // another holder has it
        Failed // no folder, or the lock file cannot be made
    };

    CWorkFolderLock() = default;
    ~CWorkFolderLock() { Release(); }
    CWorkFolderLock(const CWorkFolderLock&) = delete;
    CWorkFolderLock& operator=(const CWorkFolderLock&) = delete;
    CWorkFolderLock(CWorkFolderLock&& other) noexcept;
    CWorkFolderLock& operator=(CWorkFolderLock&& other) noexcept;

    // Takes the lock of an existing folder in one step: there is no test
    // before it that another instance could overtake. A lock file that was
    // there keeps its bytes until WriteHolder: the folder may yet be left
    // as it was found.
    Result TryAcquire(const CString& folder);
    // Takes the lock and writes the holder into its file at once.
    bool Acquire(const CString& folder);
    // Writes this process's id into the lock file, for a person looking at
    // the folder: once the folder is this instance's to work in.
    void WriteHolder();
    void Release();
    // Gives the lock up and leaves the lock file as the taking found it: a
    // file it made goes, one that was there and was not written stays as it
    // is, and one the holder was written into gets its bytes and its times
    // back. For a folder that is kept as it was, untouched by this instance.
    void ReleaseAsFound();
    bool IsHeld() const { return m_fd >= 0; }
    const CString& GetFolder() const { return m_folder; }

    // Whether the held folder has anything in it but the lock file.
    bool HasContent() const;
    // Deletes everything in the held folder but the lock file; false when
    // something stayed.
    bool EmptyFolder();
    // Deletes the held folder with everything in it, the lock file last, and
    // gives the lock up; false when something stayed.
    bool DeleteFolder();

    // Whether some holder (another instance, or another lock object of this
    // one) has the folder's lock now. Only for telling; a decision to act on
    // the folder is made by taking the lock.
    static bool IsInUse(const CString& folder);

private:
    int m_fd = -1;
    CString m_folder;
    // What the lock file held before it was taken and its access and
    // modification times; whether there was one; whether the holder was
    // written into it since.
    bool m_found = false;
    std::string m_foundBytes;
    timespec m_foundTimes[2] = {};
    bool m_written = false;
};
