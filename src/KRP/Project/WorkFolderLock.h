#pragma once
#include "CString.h"

// The lock a running instance holds on the work folder of its open project,
// so that another instance, or a later open, tells a folder in use from one
// left behind by a crash. It is an advisory lock (flock) on a file inside the
// folder: the system drops it when the process ends, however it ends.
class CWorkFolderLock {
public:
    static constexpr const char* kFileName = ".KRP.lock";

    CWorkFolderLock() = default;
    ~CWorkFolderLock() { Release(); }
    CWorkFolderLock(const CWorkFolderLock&) = delete;
    CWorkFolderLock& operator=(const CWorkFolderLock&) = delete;
    CWorkFolderLock(CWorkFolderLock&& other) noexcept;
    CWorkFolderLock& operator=(CWorkFolderLock&& other) noexcept;

    // Takes the lock of an existing folder; false when another holder has it
    // or the lock file cannot be made.
    bool Acquire(const CString& folder);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const CString& GetFolder() const { return m_folder; }

    // Whether some holder (another instance, or another lock object of this
    // one) has the folder's lock now.
    static bool IsInUse(const CString& folder);

private:
    int m_fd = -1;
    CString m_folder;
};
