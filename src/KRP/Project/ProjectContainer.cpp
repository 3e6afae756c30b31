#include "ProjectContainer.h"
#include "ProjectResource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "Common.h"
#include "DeviceInitValFile.h"
#include "DialogService.h"
#include "FileSystem.h"
#include "Interface/KRMXDoc.h"
#include "Interface/PlcTypeData.h"
#include "Interface/ProjectParts.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Model/EditorObject.h"
#include "Logger.h"
#include "MessageBox.h"
#include "PartXml.h"
#include "WorkFolderFiles.h"

namespace {

constexpr const char* kTag = "KRP_Container";

// The parts the integrity record covers, and the record itself.
constexpr const char* kPlcDev = kr::parts::FileName(kr::parts::PlcDev);
constexpr const char* kVariMem = kr::parts::FileName(kr::parts::VariMem);
constexpr const char* kTaskInfo = kr::parts::FileName(kr::parts::Task);
constexpr const char* kModbus = kr::parts::FileName(kr::parts::Modbus);
constexpr const char* kSecurity = kr::parts::FileName(kr::parts::Security);

bool Exists(const CString& path)
{
    struct stat st { };
    return ::lstat(kr::ToOsPath(path).c_str(), &st) == 0;
}

struct SplitName {
    CString folder;    // before the last separator
    CString title;     // file name without its extension
    CString extension; // from the last "." of the file name
};

SplitName SplitProjectPath(const CString& path)
{
    SplitName s;
    int slash = path.ReverseFind('/');
    s.folder = slash >= 0 ? path.Left(slash) : CString();
    CString file = path.Mid(slash + 1);
    int dot = file.ReverseFind('.');
    s.title = dot >= 0 ? file.Left(dot) : file;
    s.extension = dot >= 0 ? file.Mid(dot) : CString();
    return s;
}

// Answers every box unseen, for a read whose findings are told later.
class CUnseenBoxes : public kr::IMessageBoxService {
public:
    int Show(const kr::MessageBoxRequest& request) override { return kr::DefaultAnswer(request.type); }
};

CString FormattedText(UINT id, const CString& a, const CString& b = CString(), const CString& c = CString())
{
    CString text;
    text.Format(LoadResString(id).GetString(), a.GetString(), b.GetString(), c.GetString());
    return text;
}

// A message of the string table with its placeholders filled; it keeps its
// id, as a message shown by id does.
void ShowProjectError(UINT id, const CString& a)
{
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text = FormattedText(id, a);
    request.caption = kr::GetAppName();
    request.type = MB_OK | MB_ICONERROR;
    kr::GetMessageBoxService()->Show(request);
}

// Whether a file opened by its extension is a project at all: an archive
// is a ZIP file, a loose project's part file reads as a part (packed or
// not) beside the folder of its parts. Anything else is no damaged project
// but another file.
bool LooksLikeProject(const CString& path, bool archive, const CString& partsFolder)
{
    if (!archive) {
        CXmlReader xml;
        return kr::IsDirectory(partsFolder) &&
            (kr::part::LoadPart(xml, path, 1) == kr::part::LoadResult::Loaded ||
             kr::part::LoadPart(xml, path, 0) == kr::part::LoadResult::Loaded);
    }
    std::FILE* file = std::fopen(kr::ToOsPath(path).c_str(), "rb");
    if (!file)
        return false;
    unsigned char head[4] = {};
    const size_t read = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return read == 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4;
}

using kr::workfolder::ArchiveBeside;

// The name an archive stores, from an entry's name "~$N/...".
CString StoredName(const std::string& entry)
{
    const std::string top = entry.substr(0, entry.find('/'));
    return top.size() > 2 && top.compare(0, 2, "~$") == 0 ? kr::FromOsPath(top.substr(2)) : CString();
}

// Records of their own, to read a project's files without touching the
// open project's.
struct ProbeHolder {
    DownloadInfo block;
    CArray<tagFuncInfo> funcs;
};
struct ProbeRecords : ProbeHolder, CProjectRecords {
    ProbeRecords() : CProjectRecords(block, funcs) { }
};

} // namespace

CProjectContainer::CProjectContainer(DownloadInfo& settingsBlock, CArray<tagFuncInfo>& funcTable)
        : CProjectRecords(settingsBlock, funcTable)
{ }

CProjectContainer::~CProjectContainer() = default;

// ---- paths ---------------------------------------------------------------

void CProjectContainer::SetProjLocation(CString path)
{
    if (path.GetLength() > 1 && path.Right(1) == "/")
        path = path.Left(path.GetLength() - 1);
    m_ProjLocation = path;
}

void CProjectContainer::SetProjName(CString name)
{
    m_ProjTitle = name;
    m_ArchiveName = name;
}

CString CProjectContainer::GetProjectDir() const { return kr::JoinPath(m_ProjLocation, "~$" + m_ProjTitle); }

CString CProjectContainer::GetWorkRootPath() { return GetProjectDir(); }

CString CProjectContainer::GetWorkProjectPath() { return kr::JoinPath(GetWorkRootPath(), "~$" + m_ArchiveName); }

CString CProjectContainer::GetProjectDataPath() { return kr::JoinPath(GetWorkProjectPath(), m_ArchiveName); }

CString CProjectContainer::GetArchivePath() const
{
    return kr::JoinPath(m_ProjLocation, m_ProjTitle + kArchiveExtension);
}

CString CProjectContainer::GetDeviceMemoryFilePath() { return kr::JoinPath(GetProjectDataPath(), "DeviceMemory.dm"); }

CString CProjectContainer::GetDeviceInitValFilePath() { return kr::JoinPath(GetProjectDataPath(), "DeviceInitVal.iv"); }

void CProjectContainer::SetConfigFilePath()
{
    KR_TRACE(kTag);
    CString data = GetProjectDataPath();
    m_ConfigFilePath = GetConfigFilePath();
    m_ProjectFilePath = data + kProjectExtension;
    m_ProjectTitleText = m_ProjTitle;
    m_DataFolderText = data + "/";
    m_DownloadFolderText = data + "/Download/";
    m_DownloadTaskInfoPath = m_DownloadFolderText + kTaskInfo;
    m_ProjectConfig.ProjectFile = m_ProjectFilePath;
    m_ProjectConfig.DataFolder = m_DataFolderText;
    m_ProjectConfig.DownloadFolder = m_DownloadFolderText;
    m_ProjectConfig.DownloadTaskFile = m_DownloadTaskInfoPath;
    m_SettingsBlock.ProjectConfig = &m_ProjectConfig;
}

CString CProjectContainer::BrowseProjectFolder()
{
    KR_TRACE(kTag);
    static CString folder = [] {
        char buffer[4096];
        const char* cwd = ::getcwd(buffer, sizeof buffer);
        return kr::JoinPath(kr::FromOsPath(cwd ? cwd : "."), "ProjectData");
    }();
    CString picked = PickFolder(LoadResString(IDS_BROWSE_PROJECT_FOLDER), folder);
    if (!picked.IsEmpty())
        folder = picked;
    return folder;
}

CString CProjectContainer::PickFolder(const CString& title, const CString& start)
{
    return kr::GetDialogService()->PickFolder(title, start);
}

// ---- folders ---------------------------------------------------------------

int CProjectContainer::DeleteDir(CString& folder)
{
    KR_TRACE(kTag);
    return DeleteFolder(folder);
}

int CProjectContainer::MakeFolderPath(CString path)
{
    KR_TRACE(kTag);
    return kr::CreateDirectories(path) ? 1 : 0;
}

BOOL CProjectContainer::CopyFolder(CString from, CString to)
{
    KR_TRACE(kTag);
    if (!kr::IsDirectory(from))
        return FALSE;
    kr::CreateDirectories(to);
    bool copied = false, failed = false;
    for (const kr::DirEntry& e : kr::ListDirectory(from)) {
        if (e.isDirectory || e.name.Find(kWorkingCopy) >= 0 || e.name.Find(kEngineLockFile) >= 0)
            continue;
        // A link would bring in a file from anywhere, and a pipe would be
        // read for ever: only regular files are copied, the rest is refused.
        // A copy that holds the file's bytes already is left as it is, so
        // that the next save still finds it as the archive holds it.
        const CString source = kr::JoinPath(from, e.name), target = kr::JoinPath(to, e.name);
        if (kr::SameFileBytes(source, target) || kr::CopyRegularFile(source, target)) {
            copied = true;
        } else {
            KR_LOG_INFO(kTag, "not copied: " << source.GetString());
            failed = true;
        }
    }
    // A folder without a single file has nothing of a project in it.
    return copied && !failed ? TRUE : FALSE;
}

// ---- save ------------------------------------------------------------------

bool CProjectContainer::WriteParts(const CString& dataFolder, const CString& projectFile)
{
    // The parts are written to a folder of their own first and moved into the
    // data folder only when all of them, and the integrity record over them,
    // were written: a failure leaves the parts and their record as they were.
    CString stage = kr::CreateUniqueFolder(GetWorkRootPath(), ".save");
    if (stage.IsEmpty())
        return false;
    CString stagedProject = kr::JoinPath(stage, SplitProjectPath(projectFile).title + kProjectExtension);
    auto staged = [&](const char* name) { return kr::JoinPath(stage, name); };
    const CString previousDigest = m_DigestText;
    const int previousApply = m_InitValApply;
    const std::vector<_projfile> previousFiles = m_ProjFiles;
    // The initial values go to the controller as the set and its memory
    // block stand at this save, not as they stood when the set was applied;
    // the file list (in the project file) and the apply switch (in
    // VariMem.aoc) are settled before those parts are written.
    std::vector<BYTE> initVal;
    const bool withdrawn = m_InitValApply != 0 && !InitValFileBytes(initVal);
    if (withdrawn)
        m_InitValApply = 0;
    if (m_InitValApply != 0)
        AddFileVec(kr::initval::kFileEntry);
    else
        DelFileVec(kr::initval::kFileEntry);
    bool ok = SaveKRProj(stagedProject, 1) && SavePlcDev(staged(kPlcDev), 1) && SaveVariMem(staged(kVariMem), 1) &&
        SaveProg(staged(kTaskInfo), 1) && SaveMdb(staged(kModbus), 1);
    // The variable tables go with the parts, though the digest does not
    // cover them: a table lives in the project's files only. Which of their
    // changes go in is the application's to decide.
    ok = ok && WriteVariableFiles(stage);
    if (ok) {
        m_DigestText = CalcAuthString(stagedProject, stage);
        ok = SaveSecur(staged(kSecurity), 1) != 0;
    }
    std::vector<std::pair<CString, CString>> moves = {
        {stagedProject, projectFile},
        {staged(kPlcDev), kr::JoinPath(dataFolder, kPlcDev)},
        {staged(kVariMem), kr::JoinPath(dataFolder, kVariMem)},
        {staged(kTaskInfo), kr::JoinPath(dataFolder, kTaskInfo)},
        {staged(kModbus), kr::JoinPath(dataFolder, kModbus)},
        {staged(kSecurity), kr::JoinPath(dataFolder, kSecurity)},
    };
    const CString initValFile = kr::JoinPath(dataFolder, kr::initval::kFileName);
    if (m_InitValApply != 0) {
        ok = ok && kr::initval::WriteBytes(staged(kr::initval::kFileName), initVal);
        moves.emplace_back(staged(kr::initval::kFileName), initValFile);
    }
    for (const kr::DirEntry& e : kr::ListDirectory(stage, "*.vri"))
        if (!e.isDirectory)
            moves.emplace_back(kr::JoinPath(stage, e.name), kr::JoinPath(dataFolder, e.name));
    // A place taken by a folder would stop the moves half-way.
    for (const auto& m : moves)
        ok = ok && !kr::IsDirectory(m.second);
    for (const auto& m : moves)
        ok = ok && kr::MoveFileReplace(m.first, m.second);
    // A file the list no longer names would still travel in the archive.
    if (ok && m_InitValApply == 0 && kr::IsFile(initValFile))
        kr::RemoveFile(initValFile);
    if (!ok) {
        m_DigestText = previousDigest;
        m_InitValApply = previousApply;
        m_ProjFiles = previousFiles;
    }
    DeleteFolder(stage);
    if (ok && withdrawn)
        AfxMessageBox(IDS_INITVAL_WITHDRAWN, MB_ICONEXCLAMATION);
    return ok;
}

bool CProjectContainer::InitValFileBytes(std::vector<BYTE>& bytes)
{
    using namespace kr::initval;
    std::vector<ResolvedRange> ranges;
    const DeviceMemoryInfo* block = nullptr;
    const auto parser = [this](const CString& text, tagOPERAND_INFO& info) { return AnalyseDevice(text, info); };
    if (ResolveSet(parser, m_DeviceInitVal, m_DeviceMemory, ranges, &block) != kWritten)
        return false;
    bytes = FileBytes(ranges, *block);
    return true;
}

int CProjectContainer::SaveWorkProject()
{
    KR_TRACE(kTag);
    if (m_ProjTitle.IsEmpty())
        return 1;
    CString workRoot = GetWorkRootPath();
    CString data = GetProjectDataPath();
    bool ok = MakeFolderPath(workRoot) && MakeFolderPath(GetWorkProjectPath()) && MakeFolderPath(data);
    // A new project's folder becomes this instance's at its first save; one
    // that another instance holds is not written.
    if (ok && !(m_WorkLock.IsHeld() && m_WorkLock.GetFolder() == workRoot)) {
        CWorkFolderLock lock;
        ok = lock.Acquire(workRoot);
        if (ok)
            m_WorkLock = std::move(lock);
    }
    ok = ok && SaveConfigXmlFile() != 0;
    ok = ok && UpdateDaoDatabase() != 0;
    if (ok && WriteParts(data, data + kProjectExtension))
        return 1;
    KR_LOG_INFO(kTag, "project parts not written: " << data.GetString());
    AfxMessageBox(IDS_PROJECT_SAVE_FAILED, MB_ICONERROR);
    return 0;
}

namespace {

// Entries of the open comment database, which its engine owns.
bool IsLiveDatabaseFile(const CString& name)
{
    return name.Find(CProjectContainer::kWorkingCopy) >= 0 || name.Find(CProjectContainer::kEngineLockFile) >= 0;
}

// The copy is taken with the files' dates: put back, a file is dated as
// before, so that the next save packs it as it would have without the save
// that was taken back.
bool CopyWorkTree(const CString& from, const CString& to)
{
    bool ok = kr::CreateDirectories(to);
    for (const kr::DirEntry& e : kr::ListDirectory(from)) {
        if (!ok)
            break;
        if (IsLiveDatabaseFile(e.name))
            continue;
        const CString source = kr::JoinPath(from, e.name), target = kr::JoinPath(to, e.name);
        ok = e.isDirectory ? CopyWorkTree(source, target) : kr::CopyRegularFileKeepingTime(source, target);
    }
    return ok;
}

// A file the save did not write: the copy holds its bytes and its date.
bool LeftAsCopied(const CString& kept, const CString& live)
{
    const kr::FileStamp a = kr::StampOf(kept), b = kr::StampOf(live);
    return a.isFile && b.isFile && a.size == b.size && a.mtimeNs == b.mtimeNs && kr::SameFileBytes(kept, live);
}

// Moves what the copy holds back over the live folder; what is there and not
// in the copy was added since and goes. A file the save did not write stays
// the file it is: a part written only when its file changed (the motion
// settings) is known by the file's record, which a copy put in its place
// would not have. Goes on past a failure, so that as much as possible is put
// back.
bool MoveTreeBack(const CString& copy, const CString& live)
{
    bool ok = kr::CreateDirectories(live);
    for (const kr::DirEntry& e : kr::ListDirectory(live)) {
        if (IsLiveDatabaseFile(e.name))
            continue;
        const CString kept = kr::JoinPath(copy, e.name), path = kr::JoinPath(live, e.name);
        if (e.isDirectory ? kr::IsDirectory(kept) : kr::IsFile(kept))
            continue;
        if (!(e.isDirectory ? DeleteFolder(path) != 0 : kr::RemoveFile(path)))
            ok = false;
    }
    for (const kr::DirEntry& e : kr::ListDirectory(copy)) {
        const CString kept = kr::JoinPath(copy, e.name), path = kr::JoinPath(live, e.name);
        if (e.isDirectory ? !MoveTreeBack(kept, path) : !LeftAsCopied(kept, path) && !kr::MoveFileReplace(kept, path))
            ok = false;
    }
    return ok;
}

} // namespace

CString CProjectContainer::KeepWorkProject()
{
    KR_TRACE(kTag);
    const CString work = GetWorkProjectPath();
    const CString copy = kr::CreateUniqueFolder(GetWorkRootPath(), ".kept");
    if (!copy.IsEmpty() && CopyWorkTree(work, copy))
        return copy;
    KR_LOG_INFO(kTag, "work project not copied: " << work.GetString());
    if (!copy.IsEmpty())
        DeleteFolder(copy);
    ShowProjectError(IDS_WORK_COPY_FAILED, work);
    return CString();
}

bool CProjectContainer::RestoreWorkProject(const CString& copy)
{
    KR_TRACE(kTag);
    if (MoveTreeBack(copy, GetWorkProjectPath())) {
        DeleteFolder(copy);
        return true;
    }
    // What could not be put back stays where the user can find it: the copy
    // is no file of the archive, so the folder is kept for it.
    KR_LOG_INFO(kTag, "work project not put back from " << copy.GetString());
    ShowProjectError(IDS_WORK_RESTORE_FAILED, copy);
    return false;
}

int CProjectContainer::SaveProjXmlFile()
{
    KR_TRACE(kTag);
    if (m_ProjTitle.IsEmpty())
        return 1;
    if (!SaveWorkProject())
        return 0;
    // The archive keeps what was last saved until the user saves what was
    // recovered: a write for a dialog or a download does not decide that.
    if (m_Modified && !m_SaveCommanded)
        return 1;
    CString workProject = GetWorkProjectPath();
    CString archive = GetArchivePath();
    if (!m_Zip.Zip_PackFiles(workProject, archive)) {
        KR_LOG_INFO(kTag, "project save failed: " << archive.GetString());
        AfxMessageBox(IDS_PROJECT_SAVE_FAILED, MB_ICONERROR);
        return 0;
    }
    // A new project's paths hold from its first save on.
    SetConfigFilePath();
    if (m_Modified) {
        m_Modified = false;
        ShowProjectCaption(ShownCaption());
    }
    return 1;
}

CString CProjectContainer::ShownCaption() const { return m_Modified ? m_CaptionText + " *" : m_CaptionText; }

// ---- open ------------------------------------------------------------------

CProjectContainer::WorkRootState CProjectContainer::TakeWorkRoot(const CString& workRoot, CWorkFolderLock& lock,
                                                                 CString* recovered)
{
    // The lock alone decides who may touch the folder: an open that does not
    // get it leaves the folder as it is, whatever it holds, and there is no
    // test before taking it that another instance could overtake. A holder
    // that deletes the folder in between leaves it to be made again.
    CWorkFolderLock::Result taken = CWorkFolderLock::Result::Failed;
    for (int attempt = 0; attempt < 3 && taken == CWorkFolderLock::Result::Failed; ++attempt) {
        struct stat st { };
        if (!MakeFolderPath(workRoot) || ::lstat(kr::ToOsPath(workRoot).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return WorkRootState::Failed;
        taken = lock.TryAcquire(workRoot);
    }
    if (taken == CWorkFolderLock::Result::Held)
        return WorkRootState::InUse;
    if (taken != CWorkFolderLock::Result::Taken)
        return WorkRootState::Failed;
    if (!lock.HasContent())
        return WorkRootState::Ready;
    // Left behind by an instance that ended without closing the project; it
    // may hold work that was never saved, so only the user deletes it, told
    // of every file in it that is not the program's.
    const std::set<CString> programs = ProgramTitlesIn(workRoot);
    const kr::workfolder::Listing listing = kr::workfolder::ReadWorkRoot(workRoot, ArchiveBeside(workRoot), programs);
    CString project;
    if (recovered) {
        // The name the archive stores, when the folder holds that project;
        // else the one project the folder holds.
        CString stored;
        CZipImplement zip;
        std::vector<CZipImplement::HeldFile> held;
        if (zip.Zip_ListFiles(ArchiveBeside(workRoot), held) && !held.empty())
            stored = StoredName(held.front().name);
        for (const CString& name : listing.projects)
            if (name == stored)
                project = name;
        if (project.IsEmpty() && listing.projects.size() == 1)
            project = listing.projects.front();
        if (!kr::IsPlainFileName(project))
            project.Empty();
    }
    const bool offer = !project.IsEmpty();
    CString text = FormattedText(offer ? IDS_LEFTOVER_RECOVER : IDS_LEFTOVER_WORK_FOLDER, workRoot);
    // A file of the archive that the project would miss is named, and a
    // recovery takes the archive's copy of it: the project never reads a
    // default where the archive holds the user's file.
    const std::vector<CString> lost =
        offer ? kr::workfolder::LostToProject(workRoot, listing, project, programs) : std::vector<CString>();
    if (!lost.empty()) {
        KR_LOG_INFO(kTag,
                    "leftover work folder lost " << lost.size() << " files of its archive: " << workRoot.GetString());
        text += FormattedText(IDS_LEFTOVER_LOST_FILES, kr::workfolder::FileLines(lost));
    }
    if (!listing.foreign.empty()) {
        KR_LOG_INFO(kTag,
                    "leftover work folder holds " << listing.foreign.size()
                                                  << " files not the program's: " << workRoot.GetString());
        text += FormattedText(IDS_LEFTOVER_FOREIGN_FILES, kr::workfolder::FileLines(listing.foreign));
    }
    kr::MessageBoxRequest request;
    request.stringId = offer ? IDS_LEFTOVER_RECOVER : IDS_LEFTOVER_WORK_FOLDER;
    request.text = text;
    request.caption = kr::GetAppName();
    request.type =
        offer ? MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3 : MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    const int answer = kr::GetMessageBoxService()->Show(request);
    if (offer && answer == IDYES) {
        if (!TakeFromArchive(lock, lost)) {
            FailRecovery(lock, 0);
            return WorkRootState::Kept;
        }
        *recovered = project;
        return WorkRootState::Recover;
    }
    if (answer != (offer ? IDNO : IDYES)) {
        lock.ReleaseAsFound();
        return WorkRootState::Kept;
    }
    if (!lock.EmptyFolder()) {
        lock.Release();
        return WorkRootState::Failed;
    }
    return WorkRootState::Ready;
}

bool CProjectContainer::TakeFromArchive(const CWorkFolderLock& lock, const std::vector<CString>& files)
{
    m_TakenFromArchive.clear();
    if (files.empty())
        return true;
    // The archive is unpacked whole, with every check of an open, into a
    // stage of its own beside the project; only the lost files leave it.
    const CString workRoot = lock.GetFolder();
    const CString stage = kr::CreateUniqueFolder(workRoot, ".save");
    CZipImplement zip;
    CString archive = ArchiveBeside(workRoot), into = stage + "/", name;
    bool ok = !stage.IsEmpty() && zip.Zip_UnPackFiles(archive, into, name) != 0;
    for (const CString& file : files) {
        const CString from = kr::JoinPath(stage, file), to = kr::JoinPath(workRoot, file);
        ok = ok && kr::IsFile(from) && !kr::PathExists(to) && kr::MoveFileReplace(from, to);
        if (ok)
            m_TakenFromArchive.push_back(file);
    }
    if (!stage.IsEmpty())
        DeleteFolder(stage);
    if (!ok)
        KR_LOG_INFO(kTag, "lost files not taken from the archive: " << archive.GetString());
    return ok;
}

void CProjectContainer::PutBackTaken(const CString& workRoot)
{
    for (const CString& file : m_TakenFromArchive)
        kr::RemoveFile(kr::JoinPath(workRoot, file));
    m_TakenFromArchive.clear();
}

int CProjectContainer::FailOpen(CWorkFolderLock& lock, UINT message)
{
    // The folder was made or emptied by this open and holds nothing but what
    // the open put there; it goes while its lock is still held.
    lock.DeleteFolder();
    if (message)
        AfxMessageBox(message, MB_ICONERROR);
    return 0;
}

int CProjectContainer::FailRecovery(CWorkFolderLock& lock, UINT message)
{
    // Nothing of the folder was changed: it stays for another try, or for the
    // user to take what is in it, without the files taken from the archive
    // for it. The check that refused it told why; the open's general failure
    // says nothing more than the message below.
    const CString folder = lock.GetFolder();
    PutBackTaken(folder);
    lock.ReleaseAsFound();
    if (message && message != IDS_PROJECT_OPEN_FAILED)
        AfxMessageBox(message, MB_ICONERROR);
    ShowProjectError(IDS_RECOVERY_FAILED, folder);
    return 0;
}

int CProjectContainer::FailAfterReset(CWorkFolderLock& lock, UINT message)
{
    // The project that was open has been given up for this one, its folder
    // with it; what this open loaded goes the same way.
    m_ProjectOpen = 0;
    ProjDataInit();
    return FailOpen(lock, message);
}

bool CProjectContainer::PackLooseProject(const CString& path, const CString& folder, const CString& archiveFolder,
                                         const CString& title, CWorkFolderLock& lock)
{
    KR_TRACE(kTag);
    CString archive = kr::JoinPath(archiveFolder, title + kArchiveExtension);
    // An uploaded project's place was agreed to before the upload.
    if (kr::PathExists(archive) && m_UploadedProject != 1 &&
        AfxMessageBox(FormattedText(IDS_ARCHIVE_EXISTS, title, title, title), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        lock.DeleteFolder();
        return false;
    }
    // Laid out as an archive's work project folder, beside the lock file,
    // which is not part of the project.
    CString stage = kr::JoinPath(lock.GetFolder(), "~$" + title);
    CString copy = kr::JoinPath(stage, title);
    CString looseData = kr::JoinPath(folder, title);
    if (!MakeFolderPath(copy) || CopyFolder(looseData, copy) != TRUE) {
        KR_LOG_INFO(kTag, "loose project not copied: " << looseData.GetString());
        FailOpen(lock, 0);
        ShowProjectError(IDS_PROJECT_COPY_FAILED, looseData);
        return false;
    }
    // The archive is replaced only by a whole copy of the loose project.
    if (!kr::CopyRegularFile(path, copy + kProjectExtension) || !m_Zip.Zip_PackFiles(stage, archive)) {
        FailOpen(lock, IDS_PROJECT_OPEN_FAILED);
        return false;
    }
    // The archive now holds it all; the open unpacks it afresh.
    if (!lock.EmptyFolder()) {
        FailOpen(lock, IDS_PROJECT_OPEN_FAILED);
        return false;
    }
    if (m_UploadedProject == 1) {
        DeleteExistProject(looseData);
        kr::RemoveFile(path);
        m_UploadedProject = 0;
    }
    return true;
}

int CProjectContainer::OpenPrograms()
{
    m_ConstantCycleCount = 0;
    CString data = GetProjectDataPath();
    for (const TaskInfo& task : m_TaskList) {
        // Program names come from the project file: one that would lead out
        // of the data folder opens nothing.
        if (!kr::IsPlainFileName(task.ProgName)) {
            AfxMessageBox(IDS_PROJECT_OPEN_FAILED, MB_ICONERROR);
            return 0;
        }
        CString path = kr::JoinPath(data, task.ProgName + ".tld");
        CKRMXDoc* doc = OpenProgramDocument(path);
        if (!doc) {
            ShowProjectError(IDS_PROGRAM_FILE_BAD, path);
            return 0;
        }
        // The program's code as it was opened goes into the block map, where
        // the monitor start's verify and the download find it: a program
        // the controller holds is monitored without being converted again,
        // as is one just read back from the controller.
        CByteArray code;
        for (int i = 0; i < doc->GetContactMemZoneSize(); ++i) {
            const CByteArray* bytes = doc->GetContactMemZone(i)->GetCode();
            if (bytes)
                code.Append(*bytes);
        }
        SetProgramDocumentTitle(doc, task.ProgName);
        if (m_SettingsBlock.ProjectMap)
            (*m_SettingsBlock.ProjectMap)[task.ProgName] = code;
        AddProgramNode(static_cast<BYTE>(task.ProgType), task.ProgName);
        if (task.ProgType == 2)
            ++m_ConstantCycleCount;
        CString digest = doc->GetPwdMd5();
        m_PasswordMap.emplace(task.ProgName, digest);
        // Protected programs are not left open.
        if (!digest.IsEmpty())
            CloseProgramDocument(doc);
    }
    return 1;
}

bool CProjectContainer::CheckProgramFile(const CString& path)
{
    struct stat st { };
    const std::string os = kr::ToOsPath(path);
    bool ok = ::lstat(os.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(os.c_str(), R_OK) == 0;
    if (ok) {
        // Read the way the open will read it, so that a damaged program
        // is found while the open project is still whole; the one message
        // below names the file.
        CUnseenBoxes unseen;
        kr::IMessageBoxService* shown = kr::SetMessageBoxService(&unseen);
        ok = ReadsAsProgram(path);
        kr::SetMessageBoxService(shown);
    }
    if (!ok)
        ShowProjectError(IDS_PROGRAM_FILE_BAD, path);
    return ok;
}

bool CProjectContainer::CheckProjectParts(const CString& projectFile)
{
    KR_TRACE(kTag);
    ProbeRecords probe;
    SplitName name = SplitProjectPath(projectFile);
    CString parts = kr::JoinPath(name.folder, name.title);
    if (kr::PathExists(kr::JoinPath(parts, kPlcDev))) {
        if (probe.CalcAuthString(projectFile, parts) != probe.GetAuthString(kr::JoinPath(parts, kSecurity))) {
            AfxMessageBox(IDS_PROJECT_DIGEST_DIFFERS, MB_ICONERROR);
            return false;
        }
        if (!probe.InitKrprojInfo(projectFile))
            return false;
        if (!IsKnownPlcModel(probe.m_ProjType1)) {
            AfxMessageBox(IDS_MODEL_UNKNOWN, MB_ICONERROR);
            return false;
        }
        // Read only for the names of the programs: the load proper tells of
        // a damaged task part, once.
        CUnseenBoxes unseen;
        kr::IMessageBoxService* shown = kr::SetMessageBoxService(&unseen);
        probe.InitTaskInfo(kr::JoinPath(parts, kTaskInfo), 0);
        kr::SetMessageBoxService(shown);
    } else if (!probe.ReadLegacyProject(projectFile)) {
        return false;
    }
    for (const TaskInfo& task : probe.m_TaskList) {
        // A name that would lead out of the data folder opens nothing.
        if (!kr::IsPlainFileName(task.ProgName)) {
            KR_LOG_INFO(kTag, "program name refused: " << task.ProgName.GetString());
            return false;
        }
        if (!CheckProgramFile(kr::JoinPath(parts, task.ProgName + ".tld")))
            return false;
    }
    return true;
}

int CProjectContainer::OnFileOpenProject(CString path)
{
    KR_TRACE(kTag);
    return OpenProjectIn(path, SplitProjectPath(path).folder);
}

int CProjectContainer::OpenUploadedProject(CString projectFile, CString location)
{
    KR_TRACE(kTag);
    m_UploadedProject = 1;
    const int opened = OpenProjectIn(projectFile, location);
    m_UploadedProject = 0;
    return opened;
}

int CProjectContainer::OpenProjectIn(CString path, const CString& location)
{
    if (path.IsEmpty())
        return 0;
    m_CaptionText = kCaption;
    SplitName name = SplitProjectPath(path);
    if (location == m_ProjLocation && name.title == m_ProjTitle) {
        AfxMessageBox(IDS_PROJECT_IN_USE, MB_ICONERROR);
        return 0;
    }
    // Anything else than the two forms fails before the open project is touched.
    if (name.folder.IsEmpty() || location.IsEmpty() || name.title.IsEmpty() ||
        (name.extension != kArchiveExtension && name.extension != kProjectExtension) || !kr::IsFile(path)) {
        AfxMessageBox(IDS_PROJECT_OPEN_FAILED, MB_ICONERROR);
        return 0;
    }
    // A project inside a work folder would get its own work folder and
    // archive in there, and both would go with the folder around them: what
    // that folder holds is opened through its own archive, which offers it.
    for (const CString& folder : {name.folder, location}) {
        const CString around = kr::workfolder::EnclosingWorkRoot(folder);
        if (!around.IsEmpty()) {
            KR_LOG_INFO(kTag, "project inside a work folder refused: " << path.GetString());
            kr::MessageBoxRequest request;
            request.stringId = IDS_PROJECT_IN_WORK_FOLDER;
            request.text = FormattedText(IDS_PROJECT_IN_WORK_FOLDER, path, around, ArchiveBeside(around));
            request.caption = kr::GetAppName();
            request.type = MB_OK | MB_ICONERROR;
            kr::GetMessageBoxService()->Show(request);
            return 0;
        }
    }
    if (!LooksLikeProject(path, name.extension == kArchiveExtension, kr::JoinPath(name.folder, name.title))) {
        ShowProjectError(IDS_NOT_A_PROJECT, path);
        return 0;
    }
    CString workRoot = kr::JoinPath(location, "~$" + name.title);
    CWorkFolderLock lock;
    // Only an archive's own folder is recovered: a loose project or an
    // upload replaces the archive, whatever the folder holds.
    const bool archive = name.extension == kArchiveExtension;
    CString recovered;
    switch (TakeWorkRoot(workRoot, lock, archive ? &recovered : nullptr)) {
    case WorkRootState::InUse: AfxMessageBox(IDS_PROJECT_IN_USE, MB_ICONERROR); return 0;
    case WorkRootState::Failed: AfxMessageBox(IDS_PROJECT_OPEN_FAILED, MB_ICONERROR); return 0;
    case WorkRootState::Kept: return 0;
    case WorkRootState::Recover: return OpenWorkProject(path, location, name.title, recovered, lock, true);
    case WorkRootState::Ready: break;
    }
    if (!archive) {
        if (!PackLooseProject(path, name.folder, location, name.title, lock))
            return 0;
        path = kr::JoinPath(location, name.title + kArchiveExtension);
    }
    return OpenArchive(path, location, name.title, lock);
}

int CProjectContainer::OpenArchive(const CString& path, const CString& folder, const CString& title,
                                   CWorkFolderLock& lock)
{
    // The archive is unpacked and checked before anything of the open
    // project changes: a damaged or hostile archive leaves it as it was.
    CString workRoot = lock.GetFolder();
    CString archiveName;
    CString archivePath = path;
    CString dest = workRoot + "/";
    if (!m_Zip.Zip_UnPackFiles(archivePath, dest, archiveName) || !kr::IsPlainFileName(archiveName))
        return FailOpen(lock, IDS_PROJECT_OPEN_FAILED);
    return OpenWorkProject(path, folder, title, archiveName, lock, false);
}

int CProjectContainer::OpenWorkProject(const CString& path, const CString& folder, const CString& title,
                                       const CString& archiveName, CWorkFolderLock& lock, bool recovered)
{
    // An unpacked folder is this open's own and goes when the open fails; a
    // recovered one stays as it was found.
    auto fail = [&](UINT message) { return recovered ? FailRecovery(lock, message) : FailOpen(lock, message); };
    auto failAfterReset = [&](UINT message) {
        if (!recovered)
            return FailAfterReset(lock, message);
        m_ProjectOpen = 0;
        ProjDataInit();
        return FailRecovery(lock, message);
    };
    const CString workRoot = lock.GetFolder();
    if (!IsFirstInstance()) {
        m_CaptionText = "[#] " + m_CaptionText;
        AfxMessageBox(IDS_OTHER_INSTANCE, MB_ICONEXCLAMATION | MB_OK);
    }
    CString newData = kr::JoinPath(kr::JoinPath(workRoot, "~$" + archiveName), archiveName);
    CString working = kr::JoinPath(newData, kWorkingCopy);
    // A recovered folder's working copy may hold comments its packed file
    // lacks; the database's open decides whether it can be taken.
    if (!recovered && Exists(working) && !kr::RemoveFile(working))
        return fail(IDS_PROJECT_IN_USE);
    CString projectFile = kr::JoinPath(kr::JoinPath(workRoot, "~$" + archiveName), archiveName + kProjectExtension);
    if (!CheckProjectParts(projectFile))
        return fail(IDS_PROJECT_OPEN_FAILED);

    // From here on the open project is replaced. The reset saves changed
    // programs of the open project when the user wants it, so the project
    // keeps its own place until the reset is done: a save never goes into
    // the archive that is to be opened. The reset gives up its work folder.
    if (!ProjDataInit())
        return fail(0);
    SetProjLocation(folder);
    m_ProjTitle = title;
    m_ArchiveName = archiveName;

    if (!IniProjInfo(projectFile)) {
        m_ProjLocation.Empty();
        m_ProjTitle.Empty();
        return failAfterReset(IDS_PROJECT_OPEN_FAILED);
    }
    m_SettingsBlock.ProjectName = m_ProjTitle;
    CloseDaoDatabase();
    CEditorObject* coupler = AsEditorObject(GetProjectCoupler());
    if (coupler)
        coupler->LoadMonFile();
    // A file left from a set that is no longer applied is not sent.
    if (m_InitValApply != 0 && kr::IsFile(GetDeviceInitValFilePath()))
        AddFileVec(kr::initval::kFileEntry);
    if (kr::IsFile(GetDeviceMemoryFilePath())) {
        AddFileVec(kr::initval::kMemoryFileEntry);
        ReadDmFileToMemory();
    }
    CString data = GetProjectDataPath();
    CString commentFile = kr::JoinPath(data, kCommentFile);
    // Stale comment files of an unpacked project go; a recovered folder's
    // files stay as they are, and a working copy there stands for the file.
    if (!Exists(commentFile) && !(recovered && Exists(working))) {
        if (!recovered)
            DeleteDataFolderCommentFiles(data);
        if (coupler)
            coupler->CreateCommentFile(commentFile);
        m_NewCommentDb = 1;
    }
    m_KeepWorkingCopy = recovered;
    const int databaseOpen = OpenDaoDatabase(commentFile);
    m_KeepWorkingCopy = false;
    if (!databaseOpen)
        return failAfterReset(0);
    VerCompatibility();
    InitProjectPanes();
    if (!OpenPrograms())
        return failAfterReset(0);
    // The project's place is set: this folder is the open project's now.
    m_WorkLock = std::move(lock);
    m_WorkLock.WriteHolder();
    m_ProjectOpen = 1;
    // A recovered project holds what its archive does not until it is saved.
    m_Modified = recovered;
    m_CaptionText += m_ProjTitle;
    ShowProjectCaption(ShownCaption());
    SetConfigFilePath();
    AppendOutputLine(m_ProjTitle + LoadResString(recovered ? IDS_PROJECT_RECOVERED : IDS_PROJECT_OPENED));
    for (const CString& file : m_TakenFromArchive)
        AppendOutputLine(FormattedText(IDS_TAKEN_FROM_ARCHIVE, file));
    m_TakenFromArchive.clear();
    ReadVariableFiles(data);
    // The backup copies are of the project as the archive held it at the
    // open; a recovered folder keeps those its open made.
    if (!recovered)
        ProjBackup();
    OnProjectOpened(path);
    return 1;
}

int CProjectContainer::CreateNewProject(const CString& location, const CString& title,
                                        const std::function<void()>& apply)
{
    KR_TRACE(kTag);
    const CString workRoot = kr::JoinPath(location, "~$" + title);
    // The reset before gave up the project that was open, its work folder
    // with it: this one is taken like any other.
    CWorkFolderLock lock;
    switch (TakeWorkRoot(workRoot, lock)) {
    case WorkRootState::InUse: AfxMessageBox(IDS_PROJECT_IN_USE, MB_ICONERROR); return 0;
    case WorkRootState::Failed: ShowProjectError(IDS_CREATE_FOLDERS_FAILED, workRoot); return 0;
    case WorkRootState::Kept:
    case WorkRootState::Recover: return 0; // no recovery is offered here
    case WorkRootState::Ready: break;
    }
    CWorkFolderLock* held = &lock;
    auto fail = [&](UINT message, const CString& what) {
        if (message)
            ShowProjectError(message, what);
        CloseDaoDatabase();
        held->DeleteFolder();
        m_ProjLocation.Empty();
        m_ProjTitle.Empty();
        m_ArchiveName.Empty();
        m_ProjectOpen = 0;
        return 0;
    };

    apply();
    const CString data = GetProjectDataPath();
    if (!MakeFolderPath(data))
        return fail(IDS_CREATE_FOLDERS_FAILED, data);
    SetConfigFilePath();
    CEditorObject* coupler = AsEditorObject(GetProjectCoupler());
    const CString commentFile = kr::JoinPath(data, kCommentFile);
    if (!coupler || !coupler->CreateCommentFile(commentFile) || !OpenDaoDatabase(commentFile))
        return fail(IDS_CREATE_COMMENT_DB_FAILED, commentFile);
    // The save writes only into a folder this instance holds as its project's.
    m_WorkLock = std::move(lock);
    m_WorkLock.WriteHolder();
    held = &m_WorkLock;
    if (!SaveProjXmlFile())
        return fail(0, CString()); // the save told the user
    m_ProjectOpen = 1;
    return 1;
}

void CProjectContainer::DeleteDataFolderCommentFiles(const CString& dataFolder)
{
    // Stale comment files of this project only: the files beside the data
    // folder belong to others.
    for (const kr::DirEntry& e : kr::ListDirectory(dataFolder, "*.tdb")) {
        if (!e.isDirectory)
            kr::RemoveFile(kr::JoinPath(dataFolder, e.name));
    }
}

int CProjectContainer::ProjDataInit()
{
    KR_TRACE(kTag);
    CloseDaoDatabase();
    // The project is given up here, and with it its work folder: the caller
    // saved what was to be kept, and a folder left locked by this instance
    // would keep the project from being opened again.
    EndWorkFolder(true);
    m_Modified = false;
    m_ProjLocation.Empty();
    m_ProjTitle.Empty();
    m_ArchiveName.Empty();
    m_ProjectOpen = 0;
    m_PasswordMap.clear();
    m_ProjFiles = DefaultProjFiles();
    m_ConstantCycleCount = 0;
    // No download reads the paths of a project that is no longer open.
    m_ProjectConfig = ProjectConfigInfo();
    m_SettingsBlock.ProjectConfig = nullptr;
    return 1;
}

void CProjectContainer::DeleteWorkFolder()
{
    KR_TRACE(kTag);
    CloseDaoDatabase();
    // Deleted while the lock is held, so that no other instance can take
    // the folder up half-way.
    EndWorkFolder(true);
}

void CProjectContainer::EndWorkFolder(bool mayAsk)
{
    if (!m_WorkLock.IsHeld())
        return;
    const CString workRoot = m_WorkLock.GetFolder();
    const kr::workfolder::Listing listing =
        kr::workfolder::ReadWorkRoot(workRoot, ArchiveBeside(workRoot), ProgramTitlesIn(workRoot));
    const std::vector<CString> lacks = listing.ArchiveLacks();
    const bool unsaved = !lacks.empty() && !m_UnsavedGivenUp;
    if (unsaved || !listing.foreign.empty()) {
        KR_LOG_INFO(kTag,
                    "work folder holds " << (unsaved ? lacks.size() : 0) << " files the archive lacks and "
                                         << listing.foreign.size()
                                         << " files not the program's: " << workRoot.GetString());
        kr::MessageBoxRequest request;
        request.stringId = unsaved ? IDS_WORK_FOLDER_UNSAVED : IDS_WORK_FOLDER_FOREIGN_FILES;
        request.text = FormattedText(request.stringId, m_ProjTitle, workRoot,
                                     kr::workfolder::FileLines(unsaved ? lacks : listing.foreign));
        if (unsaved && !listing.foreign.empty())
            request.text += FormattedText(IDS_LEFTOVER_FOREIGN_FILES, kr::workfolder::FileLines(listing.foreign));
        request.caption = kr::GetAppName();
        request.type = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
        if (!mayAsk || kr::GetMessageBoxService()->Show(request) != IDYES) {
            KR_LOG_INFO(kTag, "work folder kept: " << workRoot.GetString());
            m_WorkLock.Release();
            return;
        }
    }
    m_WorkLock.DeleteFolder();
}

std::set<CString> CProjectContainer::ProgramTitlesIn(const CString& workRoot)
{
    std::set<CString> titles;
    if (m_WorkLock.IsHeld() && m_WorkLock.GetFolder() == workRoot)
        for (const TaskInfo& task : m_TaskList)
            titles.insert(task.ProgName);
    for (const kr::DirEntry& e : kr::ListDirectory(workRoot, "~$*")) {
        const CString name = e.name.Mid(2);
        const CString taskList = kr::JoinPath(kr::JoinPath(kr::JoinPath(workRoot, e.name), name), kTaskInfo);
        if (!e.isDirectory || !kr::IsFile(taskList))
            continue;
        ProbeRecords probe;
        // Read only for the names: a damaged list names none.
        CUnseenBoxes unseen;
        kr::IMessageBoxService* shown = kr::SetMessageBoxService(&unseen);
        probe.InitTaskInfo(taskList, 0);
        kr::SetMessageBoxService(shown);
        for (const TaskInfo& task : probe.m_TaskList)
            titles.insert(task.ProgName);
    }
    return titles;
}

void CProjectContainer::LeaveWorkFolderUnsaved()
{
    KR_TRACE(kTag);
    CloseDaoDatabase();
    EndWorkFolder(false);
}

// ---- parts -----------------------------------------------------------------

int CProjectContainer::IniProjInfo(CString projectFile)
{
    KR_TRACE(kTag);
    if (projectFile.IsEmpty())
        return 0;
    SplitName name = SplitProjectPath(projectFile);
    CString parts = kr::JoinPath(name.folder, name.title);
    if (kr::PathExists(kr::JoinPath(parts, kPlcDev))) {
        if (CalcAuthString(projectFile, parts) != GetAuthString(kr::JoinPath(parts, kSecurity))) {
            AfxMessageBox(IDS_PROJECT_DIGEST_DIFFERS, MB_ICONERROR);
            return 0;
        }
        if (!InitKrprojInfo(projectFile))
            return 0;
        if (!GetCurrentPlcTypeData()) {
            AfxMessageBox(IDS_MODEL_UNKNOWN, MB_ICONERROR);
            return 0;
        }
        InitPlcDevInfo(kr::JoinPath(parts, kPlcDev));
        InitTaskInfo(kr::JoinPath(parts, kTaskInfo), 0);
        InitVariMemInfo(kr::JoinPath(parts, kVariMem));
        InitMdbMapInfo(kr::JoinPath(parts, kModbus));
        if (!kr::PathExists(GetDeviceInitValFilePath()))
            m_InitValApply = 0;
        InitConfigXmlFile(0);
        return 1;
    }
    m_ProjFileVer = 0;
    if (!ReadLegacyProject(projectFile))
        return 0;
    InitConfigXmlFile(0);
    return 1;
}

void CProjectContainer::ProjBackup()
{
    KR_TRACE(kTag);
    CString data = GetProjectDataPath();
    CString backup = kr::JoinPath(data, "backup");
    CString target = kr::JoinPath(backup, m_ProjTitle);
    MakeFolderPath(target);
    if (CopyFolder(data, target) == TRUE && !kr::SameFileBytes(data + kProjectExtension, target + kProjectExtension))
        kr::CopyFileTo(data + kProjectExtension, target + kProjectExtension);
}

int CProjectContainer::VerCompatibility()
{
    KR_TRACE(kTag);
    if (m_ProjFileVer < 1002) {
        for (const TaskInfo& task : m_TaskList) {
            if (task.ProgType == 2) {
                AfxMessageBox(
                    CString::FromUtf8("提示：打开的工程为旧版本工程。\n如使用了恒定周期程序，请重新设置它的中断号。"),
                    MB_ICONINFORMATION | MB_OK);
                break;
            }
        }
    }
    if (!(m_ProjFileVer >= 1002 && m_PlcDevVer >= 2))
        m_PlcDev.RtuBasic.CommType = 1;
    m_ProjFileVer = 1002;
    m_PlcDevVer = 2;
    return 0;
}

int CProjectContainer::CheckProjectSettings()
{
    KR_TRACE(kTag);
    const PlcTypeData* model = GetCurrentPlcTypeData();
    if (!model)
        return 0;
    for (const TaskInfo& task : m_TaskList) {
        if (task.ProgType == 3 && task.EventType == 0 && task.InterNum >= model->HInputNum) {
            AfxMessageBox(CString::FromUtf8("事件中断型梯形图的中断I编号超过可设定范围。"), MB_ICONERROR | MB_OK);
            return -1;
        }
    }
    struct Signal {
        int AxisParam::*enabled;
        int AxisParam::*device;
        const char* text;
        int result;
    };
    static const Signal kSignals[] = {
        {&AxisParam::DogSignStartOrForbid, &AxisParam::DogSignSoftComponentsNum,
         "轴%d的近点DOG信号的使用端子超出可设定范围。", -2},
        {&AxisParam::StopSignalStartOrForbid, &AxisParam::StopSignalSoftComponentsNum,
         "轴%d的紧急停止STOP信号的使用端子超出可设定范围。", -3},
        {&AxisParam::IntFixedLengthStartOrForbid, &AxisParam::IntFixedLengthSoftComponentsNum,
         "轴%d的中断定长信号的使用端子超出可设定范围。", -4},
        {&AxisParam::PgSignStartOrForbid, &AxisParam::PgSignSoftComponentsNum,
         "轴%d的零点PG(Z相)信号的使用端子超出可设定范围。", -5},
    };
    for (int axis = 1; axis <= model->LocalAxisNum && axis <= kNewAxes; ++axis) {
        const AxisParam& record = m_PlcDev.IO.NewAxis[axis - 1];
        for (const Signal& s : kSignals) {
            if (record.*s.enabled != 0 && record.*s.device >= model->HInputNum) {
                CString text;
                text.Format(CString::FromUtf8(s.text).GetString(), axis);
                AfxMessageBox(text, MB_ICONERROR | MB_OK);
                return s.result;
            }
        }
    }
    return 0;
}
