#pragma once
#include <functional>
#include <initializer_list>
#include <set>
#include <vector>

#include "Interface/ProjectConfig.h"
#include "Interface/ProjectParts.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KRP/Zip/ZipImplement.h"
#include "ProjectRecords.h"
#include "WorkFolderLock.h"

class CTCoupler;
class CKRMXDoc;
struct PlcTypeData;

// The project container: a project is one ZIP archive "<title>.qvdf2"; while
// it is open the application works on its unpacked copy, the work folder,
// beside it:
//
//   L/T.qvdf2          the archive
//   L/~$T              work root (holds the instance's lock file)
//   L/~$T/~$N          work project folder: what the archive holds
//   L/~$T/~$N/N.KRProj project file
//   L/~$T/~$N/N        project data folder: part files, comment database,
//                      program files
//
// with L the project location, T the project title and N the name stored
// inside the archive (the title of the archive it was first saved as).
//
// A work folder left by an instance that ended without closing its project
// (a crash, an end from outside while the folder held what the archive
// does not) may hold what the archive does not. Opening the archive offers
// to recover it: the project opens from the folder as it stands and counts
// as modified until a save the user commands packs it. A work folder is
// deleted unasked only when it holds nothing the archive lacks and nothing
// someone else put there (WorkFolderFiles.h); otherwise what it holds is
// named first.
//
// The application object derives from this class and supplies the windows,
// documents and catalogue through the operations under "the application's
// part"; each has a neutral default so that the container runs without them.
class CProjectContainer : public CProjectRecords {
    // Sets a flag of the container while it lives and then puts back what
    // it was: the ground of the scopes below.
    class CFlagScope {
    public:
        CFlagScope(bool& flag, bool value) : m_flag(flag), m_was(flag) { flag = value; }
        ~CFlagScope() { m_flag = m_was; }
        CFlagScope(const CFlagScope&) = delete;
        CFlagScope& operator=(const CFlagScope&) = delete;

    private:
        bool& m_flag;
        bool m_was;
    };

public:
    static constexpr const char* kArchiveExtension = kProjectArchiveExtension;
    static constexpr const char* kProjectExtension = kr::parts::kProjectExtension;
    static constexpr const char* kCommentFile = kr::parts::FileName(kr::parts::Comment);
    static constexpr const char* kWorkingCopy = kCommentWorkingCopy;
    static constexpr const char* kEngineLockFile = kCommentEngineLock;
    static constexpr const char* kCaption = "QVD Forge2  ";

    // The settings block and the function table are the application object's.
    CProjectContainer(DownloadInfo& settingsBlock, CArray<tagFuncInfo>& funcTable);
    ~CProjectContainer() override;

    // ---- paths -------------------------------------------------------------
    // Stores the folder that holds the archive, without a trailing separator.
    void SetProjLocation(CString path);
    CString GetProjLocation() const { return m_ProjLocation; }
    // Sets the project title and the archive name alike.
    void SetProjName(CString name);
    CString GetArchiveName() const { return m_ArchiveName; }
    void SetProjectId(CString id) { m_SettingsBlock.ProjectIdentity = id; }
    void SetProjType2(int value) { m_ProjType2 = value; }
    // The folder the new-project dialog offers: one text for the whole
    // process, first the current directory's "ProjectData", replaced by the
    // folder the user picks.
    CString BrowseProjectFolder();
    CString GetProjectDir() const;
    virtual CString GetWorkRootPath();
    virtual CString GetWorkProjectPath();
    CString GetProjectDataPath() override;
    CString GetArchivePath() const;
    CString GetDeviceMemoryFilePath();
    CString GetDeviceInitValFilePath();
    // The paths of the open project that the program download reads; the
    // settings block points at them from then on.
    void SetConfigFilePath();

    // ---- save and open -----------------------------------------------------
    // Writes every part and packs the archive. 1 saved (or no project to
    // save); 0 when anything failed, reported to the user, with the archive
    // and the part files as they were. A recovered project, until it is
    // saved, is packed only by a save the user commanded (CCommandedSave);
    // any other write of it keeps to the work folder.
    int SaveProjXmlFile();
    // Marks, while it lives, the project's writes as a save the user
    // commanded (Save, Yes to saving a project being left, the backup after
    // a fatal fault, which packs beside and not over the archive).
    class CCommandedSave : CFlagScope {
    public:
        explicit CCommandedSave(CProjectContainer& project) : CFlagScope(project.m_SaveCommanded, true) { }
    };
    // The open project holds what its archive does not, and no save has
    // packed it since: it was recovered from a leftover work folder. The
    // caption shows it; leaving the project asks whether to save it.
    bool IsProjectModified() const { return m_Modified; }
    // Writes every part into the work folder and leaves the archive as it
    // is: what Save As packs under its new name. 1 written (or no project);
    // 0 after the message.
    int SaveWorkProject();
    // A copy of the work project folder, taken before a save that may have
    // to be taken back (Save As writes into the work folder before it knows
    // whether the new archive can be written). The comment database's
    // working copy and lock file stay out of it: they belong to the open
    // database, and the next save packs the working copy again anyway. The
    // copy's folder, or empty when it could not be made (after a message).
    CString KeepWorkProject();
    // Makes the work project folder what the copy holds again (files the
    // save added go, the files put back keep the dates they had, a file the
    // save did not write stays the file it is) and deletes the copy; false
    // after a message when something could not be put back.
    bool RestoreWorkProject(const CString& copy);
    // Opens an archive (".qvdf2") or a loose project (".KRProj"); 1 when the
    // project is open afterwards. A leftover work folder of the archive is
    // offered: recovered, deleted for the archive as last saved, or left
    // with nothing opened. A recovery takes the archive's copy of each file
    // the folder lost that the project reads (named in the question). A
    // project that lies inside a work folder is refused: it would be packed
    // into an archive inside that folder.
    int OnFileOpenProject(CString path);
    // Opens a project rebuilt from an upload (a loose ".KRProj") with its
    // archive in the given folder; the loose files go once it is packed.
    int OpenUploadedProject(CString projectFile, CString location);
    int IniProjInfo(CString projectFile);
    void ProjBackup();
    int VerCompatibility();
    int CheckProjectSettings();
    // Makes a new, empty project the open one, at location under title: takes
    // its work folder (a leftover one is emptied only when the user agrees),
    // lets the application set the project's values (apply), makes the
    // folders and the comment database and writes the archive. An archive of
    // the same name is replaced only by the whole new one. 1 done; 0 after a
    // message, with no project open and every file that was there before as
    // it was.
    int CreateNewProject(const CString& location, const CString& title, const std::function<void()>& apply);
    // Ends the open project's work folder: the comment database closed, the
    // lock given up and the work root deleted. The shut-down calls it after
    // the last save. A folder that holds what the archive does not (unless
    // the user gave that up, CUnsavedGivenUp), or a file the program did not
    // put there, is asked about first, naming the files; when the user keeps
    // it, the whole folder stays. Closing the project for another ends its
    // folder the same way.
    void DeleteWorkFolder();
    // Ends the open project's work folder without a save and without a
    // question, for a program ended from outside: the archive keeps what the
    // last save packed. The folder goes only when it holds nothing the
    // archive lacks and nothing someone else put there; otherwise it stays,
    // as after a crash, for the next open to offer. Whatever wrote into it
    // (a save whose packing failed, a program saved for a download that was
    // then cancelled, a table, a comment, a copy a failed Save As could not
    // put back, a recovered project not saved since), the folder is compared
    // with the archive.
    void LeaveWorkFolderUnsaved();
    // Marks, while it lives, what the work folder holds and the archive does
    // not as given up by the user: No to saving a recovered project, a Save
    // As that packed it into another archive. The project's close then
    // deletes the folder without asking about it; a file someone else put
    // there is still asked about.
    class CUnsavedGivenUp : CFlagScope {
    public:
        CUnsavedGivenUp(CProjectContainer& project, bool givenUp) : CFlagScope(project.m_UnsavedGivenUp, givenUp) { }
    };

    static int DeleteDir(CString& folder);
    static int MakeFolderPath(CString path);
    // Copies the plain files of a folder (not its sub-folders, nor the
    // comment database's working copy and lock file). TRUE when there was at
    // least one and every one was copied; FALSE when one was not, or when the
    // folder holds a link, pipe or device, which is neither followed nor read.
    static BOOL CopyFolder(CString from, CString to);

    // ---- comment database file ---------------------------------------------
    int OpenDaoDatabase(CString commentFile);
    void CloseDaoDatabase();
    // Packs the working copy into the comment file and deletes the working
    // copy; 0 when packing failed (the working copy then stays).
    int SaveDaoDatabase();
    // Packs the working copy into the comment file and opens it again; 0 when
    // packing or the reopening failed.
    int UpdateDaoDatabase();
    void InitDaoDatabase(CDaoDatabase* db);
    // Rows of a query (texts bound to its "?"); -1 without an open database
    // or for a query shorter than 5 characters.
    int IsExistenceRecordset(CDaoDatabase* db, const char* query, std::initializer_list<CString> params = {});

    // ---- the container's records -------------------------------------------
    CString m_ProjLocation;
    CString m_ArchiveName;
    int m_ProjectOpen = 0;
    int m_UploadedProject = 0;
    int m_SettingsFault = 0;
    int m_ConstantCycleCount = 0;
    int m_NewCommentDb = 0;
    CDaoDatabase m_DaoDatabase;
    CString m_CaptionText;
    // Kept by SetConfigFilePath.
    CString m_ConfigFilePath;
    CString m_ProjectFilePath;
    CString m_ProjectTitleText;
    CString m_DataFolderText;
    CString m_DownloadFolderText;
    CString m_DownloadTaskInfoPath;
    ProjectConfigInfo m_ProjectConfig;

protected:
    // ---- the application's part ----------------------------------------------
    // Resets the project data to a new project's; 0 when the user cancelled.
    // The project given up leaves nothing behind: its work folder is deleted
    // and its lock given up. The application also closes its documents and
    // resets its records; it calls this one for the container's own state.
    virtual int ProjDataInit();
    virtual int IsFirstInstance() { return 1; }
    // The catalogue record of the project's model; null when there is none.
    virtual const PlcTypeData* GetCurrentPlcTypeData() { return nullptr; }
    // Whether the catalogue has a record of the model named in a project
    // file, asked before the open project is given up for another; without a
    // catalogue to ask, the load itself finds out.
    virtual bool IsKnownPlcModel(const CString&) { return true; }
    virtual CTCoupler* GetProjectCoupler() { return nullptr; }
    // Opens a program file as a document; null when it cannot be opened.
    virtual CKRMXDoc* OpenProgramDocument(const CString&) { return nullptr; }
    // Whether a program file reads whole as its document would read it,
    // without opening one: asked before the open project is given up.
    virtual bool ReadsAsProgram(const CString&) { return true; }
    virtual void SetProgramDocumentTitle(CKRMXDoc*, const CString&) { }
    virtual void CloseProgramDocument(CKRMXDoc*) { }
    // Program, parameter and instruction panes filled, output pane emptied.
    virtual void InitProjectPanes() { }
    virtual void AddProgramNode(BYTE, const CString&) { }
    // The main window's text (and a repaint).
    virtual void ShowProjectCaption(const CString&) { }
    virtual void AppendOutputLine(const CString&) { }
    // Reads the variable files of the folder into the parameter pane.
    virtual void ReadVariableFiles(const CString&) { }
    // Writes the project's variable tables into the folder, one file each;
    // false when one could not be written. A container on its own has none.
    virtual bool WriteVariableFiles(const CString&) { return true; }
    // An archive was opened as the project.
    virtual void OnProjectOpened(const CString&) { }
    // Lets the user pick a folder; empty when cancelled.
    virtual CString PickFolder(const CString& title, const CString& start);

private:
    enum class WorkRootState {
        Ready,
        Recover,
        InUse,
        Kept,
        Failed
    };
    // Takes the work root's lock, making the folder first when it is not
    // there; Ready with the lock held and the folder empty but for the lock.
    // A leftover folder is asked about, the files in it that the program did
    // not put there named. With recovered given, the question offers to
    // recover a project the folder holds, naming the files of the archive
    // the project would miss: Recover with the lock held, the folder as it
    // was but for the archive's copies of those files, and recovered the
    // project's name inside it. A lock file that was there is written only
    // once the project opens.
    WorkRootState TakeWorkRoot(const CString& workRoot, CWorkFolderLock& lock, CString* recovered = nullptr);
    int OpenProjectIn(CString path, const CString& location);
    bool PackLooseProject(const CString& path, const CString& folder, const CString& archiveFolder,
                          const CString& title, CWorkFolderLock& lock);
    int OpenArchive(const CString& path, const CString& folder, const CString& title, CWorkFolderLock& lock);
    // Opens the project of the work root the lock holds, under the name
    // stored in the archive; recovered: left by an earlier instance, opened
    // as it stands and kept whatever fails.
    int OpenWorkProject(const CString& path, const CString& folder, const CString& title, const CString& archiveName,
                        CWorkFolderLock& lock, bool recovered);
    // Gives the open project's work folder up: deleted, unless it holds what
    // the archive lacks (not given up) or a file the program did not put
    // there, and the user (asked when mayAsk) keeps it.
    void EndWorkFolder(bool mayAsk);
    // The titles of the programs of the work root's projects: of their task
    // lists, and of the open project's when it is the open one's.
    std::set<CString> ProgramTitlesIn(const CString& workRoot);
    // The caption with the mark of a modified project.
    CString ShownCaption() const;
    // Checks what would make the open of an unpacked project fail, before
    // anything of the open project changes; reports what it finds.
    bool CheckProjectParts(const CString& projectFile);
    bool CheckProgramFile(const CString& path);
    int FailOpen(CWorkFolderLock& lock, UINT message);
    int FailAfterReset(CWorkFolderLock& lock, UINT message);
    // A recovery that failed leaves the folder as it was, for the user.
    int FailRecovery(CWorkFolderLock& lock, UINT message);
    // Puts the archive's copy of each file (by its path below the work
    // root the lock holds) in its place, for a recovery; false when one
    // could not be put there. What was put there is kept in
    // m_TakenFromArchive.
    bool TakeFromArchive(const CWorkFolderLock& lock, const std::vector<CString>& files);
    // Takes what TakeFromArchive put in the work root away again.
    void PutBackTaken(const CString& workRoot);
    int OpenPrograms();
    bool WriteParts(const CString& dataFolder, const CString& projectFile);
    // The initial-value file of the set as it stands; false when the set
    // cannot be written any more (its memory block or a range is gone).
    bool InitValFileBytes(std::vector<BYTE>& bytes);
    void DeleteDataFolderCommentFiles(const CString& dataFolder);

    CZipImplement m_Zip;
    CWorkFolderLock m_WorkLock;
    bool m_UnsavedGivenUp = false;
    bool m_Modified = false;
    bool m_SaveCommanded = false;
    // The open being made takes the comment database's working copy as the
    // folder holds it: the comments it has that the packed file lacks.
    bool m_KeepWorkingCopy = false;
    // The files a recovery being made took from the archive, by their paths
    // below the work root.
    std::vector<CString> m_TakenFromArchive;
};
