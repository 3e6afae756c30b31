#include <cerrno>

#include "FileSystem.h"
#include "Logger.h"
#include "MainApp.h"
#include "MessageBox.h"

namespace {

constexpr const char* kTag = "KRP_CrashBackup";

// Copies a folder with everything in it; false when anything was not copied.
bool CopyTree(const CString& from, const CString& to)
{
    bool ok = kr::CreateDirectories(to);
    for (const kr::DirEntry& e : kr::ListDirectory(from)) {
        CString source = kr::JoinPath(from, e.name), target = kr::JoinPath(to, e.name);
        ok = (e.isDirectory ? CopyTree(source, target) : kr::CopyFileTo(source, target)) && ok;
    }
    return ok;
}

} // namespace

int CKRMXMainApp::BackupOpenProject(const CString& backupFolder)
{
    KR_TRACE(kTag);
    // Nobody answers questions any more: messages go to the log.
    kr::SetMessageBoxService(nullptr);
    if (m_ProjTitle.IsEmpty())
        return 0;
    // The project's unpacked copy is saved and packed in the backup folder;
    // the engineer's archive and work folder stay as they were.
    errno = 0;
    CString workRoot = GetWorkRootPath();
    SetProjLocation(backupFolder);
    // The backup keeps the tables as they stand, saved or not, and a
    // recovered project as it stands.
    CCommandedSave commanded(*this);
    if (!CopyTree(workRoot, GetWorkRootPath()) || !SaveProjectWithTables(m_VariableTemplate.GetDocuments()))
        return errno != 0 ? errno : EIO;
    return 0;
}
