// Save As in the main window with changes typed since the last Save: the
// archive the project came from keeps what that Save wrote, whether the
// file dialog is given up or a new name is chosen, and the changes are kept
// until the user saves them or lets them go.
#include <QAction>

#include <unzip.h>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "Common.h"
#include "FileSystem.h"
#include "Interface/ProjectParts.h"
#include "KeyboardSession.h"
#include "KRP/Document/DocumentResource.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Project/ProjectResource.h"
#include "KRP/Project/WorkFolderLock.h"
#include "LadderText.h"

namespace save_as_session_test {

namespace {

using Lines = std::vector<std::string>;

// Calls back with each entry of an archive, the archive at that entry.
template <typename F> void EachEntry(const CString& archive, F each)
{
    unzFile z = unzOpen64(kr::ToOsPath(archive).c_str());
    for (int rc = z ? unzGoToFirstFile(z) : UNZ_END_OF_LIST_OF_FILE; rc == UNZ_OK; rc = unzGoToNextFile(z)) {
        char name[1100];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        each(std::string(name, info.size_filename), info, z);
    }
    if (z)
        unzClose(z);
}

// What an archive holds, file by file, unpacked: a save that writes the
// same files again differs from the one before only in the entries' dates.
std::map<std::string, std::string> Contents(const CString& archive)
{
    std::map<std::string, std::string> out;
    EachEntry(archive, [&](const std::string& name, const unz_file_info64& info, unzFile z) {
        std::string bytes(info.uncompressed_size, '\0');
        if (unzOpenCurrentFile(z) == UNZ_OK) {
            unzReadCurrentFile(z, bytes.data(), static_cast<unsigned>(bytes.size()));
            unzCloseCurrentFile(z);
        }
        out[name] = bytes;
    });
    return out;
}

// The entries' dates as the archive records them (in two-second steps).
std::map<std::string, unsigned long> Dates(const CString& archive)
{
    std::map<std::string, unsigned long> out;
    EachEntry(archive,
              [&](const std::string& name, const unz_file_info64& info, unzFile) { out[name] = info.dosDate; });
    return out;
}

// The entries of a later archive of the project that still carry the date
// an earlier one gave them: the files no save wrote since.
std::set<std::string> DatedAsBefore(const CString& archive, const std::map<std::string, unsigned long>& before)
{
    std::set<std::string> out;
    EachEntry(archive, [&](const std::string& name, const unz_file_info64& info, unzFile) {
        if (auto it = before.find(name); it != before.end() && it->second == info.dosDate)
            out.insert(name);
    });
    return out;
}

class SaveAsSession : public krtest::KeyboardSession {
protected:
    CString Archive(const char* name) { return kr::JoinPath(m_location, CString(name) + ".qvdf2"); }
    // 文件 › 另存为, as the user clicks it.
    void ClickSaveAs()
    {
        CMainFrame* frame = app.GetMainFrame();
        frame->UpdateCommandUI();
        QAction* saveAs = frame->GetRibbonBar()->FindCommand(ID_FILE_SAVE_AS);
        ASSERT_NE(saveAs, nullptr);
        ASSERT_TRUE(saveAs->isEnabled());
        saveAs->trigger();
    }
    void Save()
    {
        ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_SAVE));
        EXPECT_EQ(m_window->GetView()->GetMainDocument()->IsModified(), 0);
    }
    Lines Program() { return krtest::BlockText(m_window->GetView()->GetDocument()->m_pContactMemZoneArray); }
    // The project "Demo" with one row typed into MAIN and saved.
    void SavedDemo()
    {
        NewProjectWithMain("Demo");
        ASSERT_FALSE(HasFatalFailure());
        Type("ld x7");
        Type("out y7");
        Save();
    }
    // Save As to a name whose folder is a file: no one, not even the
    // superuser, can write the archive there, and the user is told.
    void SaveAsIntoAFile()
    {
        const CString blocker = kr::JoinPath(m_location, "blocker");
        krtest::WriteFileBytes(blocker, "not a folder");
        m_pickers.Answer(kr::JoinPath(blocker, "Copy.qvdf2"));
        m_box.Expect(IDOK);
        ClickSaveAs();
        ASSERT_EQ(m_box.Count(), 1u);
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_SAVE_AS_FAILED));
        EXPECT_EQ(m_box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        m_box.Clear();
    }
    // Waits until a file written now is dated later in an archive (in
    // two-second steps) than the file given: the dates are the files' own,
    // set by the file system's clock, for which no test clock stands in.
    void WaitForTheNextArchiveDate(const CString& file)
    {
        constexpr long long kStepNs = 2'000'000'000LL;
        const long long step = kr::StampOf(file).mtimeNs / kStepNs;
        const CString probe = m_tmp.File("clock");
        for (;;) {
            krtest::WriteFileBytes(probe, "tick");
            if (kr::StampOf(probe).mtimeNs / kStepNs > step)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
};

TEST_F(SaveAsSession, TheOriginalArchiveKeepsWhatTheLastSaveWrote)
{
    SavedDemo();
    ASSERT_FALSE(HasFatalFailure());
    const Lines saved = Program();
    const std::string savedBytes = krtest::ReadFileBytes(Archive("Demo"));
    ASSERT_FALSE(savedBytes.empty());

    // Typed since, on a row of its own, then Save As given up at the file
    // dialog (Escape).
    AtEnd();
    Type("ld x10");
    Type("out y10");
    const Lines edited = Program();
    ASSERT_NE(edited, saved);
    ClickSaveAs();
    ASSERT_EQ(m_pickers.asked.size(), 1u);
    EXPECT_EQ(m_pickers.asked[0].picker, "save");
    EXPECT_TRUE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes) << "the original archive was written";
    EXPECT_EQ(m_box.Count(), 0u);

    // The changes are still the user's to keep or let go: closing asks.
    m_box.Expect(IDCANCEL);
    EXPECT_FALSE(app.GetMainFrame()->close());
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_NE(m_box.Last().text.find("MAIN"), std::string::npos) << m_box.Last().text;
    EXPECT_EQ(Program(), edited);
    EXPECT_TRUE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes) << "the original archive was written";

    // Under a new name: the new archive opens with the changes, the
    // original stays as it was.
    m_box.Clear();
    m_pickers.Answer(Archive("Copy"));
    ClickSaveAs();
    EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
    EXPECT_EQ(app.m_ProjTitle, "Copy");
    EXPECT_TRUE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes) << "the original archive was written";
    OpenFromTree("MAIN");
    EXPECT_EQ(Program(), edited);

    // Save goes on into the project now open; the original is opened again
    // as that Save left it.
    AtEnd();
    Type("ld x11");
    Type("out y11");
    Save();
    EXPECT_TRUE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes) << "the original archive was written";
    m_pickers.Answer(Archive("Demo"));
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_OPEN));
    ASSERT_EQ(app.m_ProjTitle, "Demo");
    OpenFromTree("MAIN");
    EXPECT_EQ(Program(), saved);
    m_pickers.Answer(Archive("Copy"));
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_OPEN));
    OpenFromTree("MAIN");
    const Lines copy = Program();
    ASSERT_EQ(copy.size(), edited.size() + 1);
    EXPECT_EQ(copy[2], "|[X11] - - - - - - - - - - (Y11)");
}

// An archive inside a work folder, this project's or another's, would go
// with that folder: Save As refuses it before it writes anything, and says
// whose folder it is.
TEST_F(SaveAsSession, AnArchiveInsideAWorkFolderIsRefusedBeforeAnythingIsWritten)
{
    // Another project's folder left behind: "Q/~$p1" beside "Q/p1.qvdf2",
    // one that holds only its lock, and one nested in the first; the folder
    // that goes with a close is the outermost.
    const CString other = m_tmp.File("Q");
    const CString left = kr::JoinPath(other, "~$p1"), locked = kr::JoinPath(other, "~$p2");
    const CString nested = kr::JoinPath(left, "~$p1/p1/~$in");
    ASSERT_TRUE(kr::CreateDirectories(nested) && kr::CreateDirectories(locked));
    krtest::WriteFileBytes(kr::JoinPath(other, "p1.qvdf2"), "an archive");
    krtest::WriteFileBytes(kr::JoinPath(locked, CWorkFolderLock::kFileName), "4321\n");
    krtest::WriteFileBytes(kr::JoinPath(nested, CWorkFolderLock::kFileName), "4321\n");
    SavedDemo();
    ASSERT_FALSE(HasFatalFailure());
    AtEnd();
    Type("ld x10");
    Type("out y10");
    const Lines edited = Program();
    const std::string savedBytes = krtest::ReadFileBytes(Archive("Demo"));
    const auto work = krtest::Snapshot(app.GetWorkRootPath());
    const auto others = krtest::Snapshot(other);
    struct Case {
        CString chosen;
        CString folder; // the work folder it lies in
        CString archive;
    } const cases[] = {
        {kr::JoinPath(left, "sa2.qvdf2"), left, kr::JoinPath(other, "p1.qvdf2")},
        {kr::JoinPath(left, "~$p1/p1/sa2.qvdf2"), left, kr::JoinPath(other, "p1.qvdf2")},
        {kr::JoinPath(locked, "sa2.qvdf2"), locked, kr::JoinPath(other, "p2.qvdf2")},
        {kr::JoinPath(nested, "sa2.qvdf2"), left, kr::JoinPath(other, "p1.qvdf2")},
        {kr::JoinPath(app.GetWorkRootPath(), "sa2.qvdf2"), app.GetWorkRootPath(), Archive("Demo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.ToUtf8());
        m_box.Clear();
        m_pickers.Answer(c.chosen);
        m_box.Expect(IDOK);
        ClickSaveAs();
        ASSERT_EQ(m_box.Count(), 1u);
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_SAVE_AS_IN_WORK_FOLDER));
        for (const CString& named : {c.chosen, c.folder, c.archive})
            EXPECT_NE(m_box.Last().text.find("“" + named.ToUtf8() + "”"), std::string::npos) << m_box.Last().text;
        EXPECT_FALSE(kr::PathExists(c.chosen));
        EXPECT_TRUE(krtest::Snapshot(other) == others) << "another project's folder was written";
        EXPECT_TRUE(krtest::Snapshot(app.GetWorkRootPath()) == work) << "the work folder was written";
        EXPECT_TRUE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes);
        EXPECT_EQ(app.m_ProjTitle, "Demo");
        EXPECT_EQ(Program(), edited);
        EXPECT_TRUE(m_window->GetView()->GetMainDocument()->IsModified());
    }
}

// A Save As whose archive cannot be written takes back all it did: the
// programs are unsaved again, and whatever the user does next, the project's
// own archive gets nothing of the changes unless they are saved.
enum class AfterFailure {
    QuitWithoutSaving,
    OpenAnotherWithoutSaving,
    SaveAsAgain,
    NewArchiveDoesNotOpen
};

class FailedSaveAs : public SaveAsSession, public testing::WithParamInterface<AfterFailure> { };

TEST_P(FailedSaveAs, LeavesTheChangesUnsavedAndTheOriginalArchiveAsTheLastSaveWroteIt)
{
    SavedDemo();
    ASSERT_FALSE(HasFatalFailure());
    const Lines saved = Program();
    const auto savedContents = Contents(Archive("Demo"));
    ASSERT_FALSE(savedContents.empty());
    // Another project to open: a copy of this one's archive.
    krtest::WriteFileBytes(Archive("Other"), krtest::ReadFileBytes(Archive("Demo")));
    AtEnd();
    Type("ld x10");
    Type("out y10");
    const Lines edited = Program();
    ASSERT_NE(edited, saved);

    SaveAsIntoAFile();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    EXPECT_EQ(m_window->GetView()->GetMainDocument()->IsModified(), 1);
    EXPECT_EQ(Program(), edited);
    EXPECT_EQ(Contents(Archive("Demo")), savedContents);

    switch (GetParam()) {
    case AfterFailure::QuitWithoutSaving:
        m_box.Expect(IDNO);
        ASSERT_TRUE(app.GetMainFrame()->close());
        ASSERT_EQ(m_box.Count(), 1u) << "closing asks about the changes";
        app.ExitInstance();
        break;
    case AfterFailure::OpenAnotherWithoutSaving:
        m_box.Expect(IDNO);
        m_pickers.Answer(Archive("Other"));
        ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_OPEN));
        ASSERT_EQ(m_box.Count(), 1u) << "the open asks about the changes";
        ASSERT_EQ(app.m_ProjTitle, "Other");
        break;
    case AfterFailure::SaveAsAgain:
        m_pickers.Answer(Archive("Copy"));
        ClickSaveAs();
        EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
        ASSERT_EQ(app.m_ProjTitle, "Copy");
        OpenFromTree("MAIN");
        EXPECT_EQ(Program(), edited);
        break;
    case AfterFailure::NewArchiveDoesNotOpen: {
        // The new archive is written, but another instance holds its work
        // folder: this project stays open, as it was before the Save As.
        CWorkFolderLock other;
        const CString held = kr::JoinPath(m_location, "~$Copy");
        ASSERT_TRUE(kr::CreateDirectories(held));
        ASSERT_TRUE(other.Acquire(held));
        m_pickers.Answer(Archive("Copy"));
        m_box.Expect(IDOK);
        ClickSaveAs();
        EXPECT_EQ(m_box.Count(), 1u) << "the open of the new archive says why it failed";
        ASSERT_EQ(app.m_ProjTitle, "Demo");
        EXPECT_EQ(m_window->GetView()->GetMainDocument()->IsModified(), 1);
        m_box.Clear();
        m_box.Expect(IDNO);
        ASSERT_TRUE(app.GetMainFrame()->close());
        ASSERT_EQ(m_box.Count(), 1u) << "closing asks about the changes";
        app.ExitInstance();
        break;
    }
    }
    EXPECT_EQ(Contents(Archive("Demo")), savedContents);
    if (GetParam() == AfterFailure::QuitWithoutSaving || GetParam() == AfterFailure::NewArchiveDoesNotOpen)
        return;
    m_box.AllowUnscripted();
    m_pickers.Answer(Archive("Demo"));
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_OPEN));
    ASSERT_EQ(app.m_ProjTitle, "Demo");
    OpenFromTree("MAIN");
    EXPECT_EQ(Program(), saved);
}

INSTANTIATE_TEST_SUITE_P(Next, FailedSaveAs,
                         testing::Values(AfterFailure::QuitWithoutSaving, AfterFailure::OpenAnotherWithoutSaving,
                                         AfterFailure::SaveAsAgain, AfterFailure::NewArchiveDoesNotOpen));

// A Save As that stops at the project's own files (a part of the work folder
// is a folder now, which no one can write) takes back the programs' save as
// well: the program is unsaved again, its file in the work folder is the one
// the last Save wrote, and closing asks about the changes.
TEST_F(SaveAsSession, APartThatCannotBeWrittenTakesBackTheProgramsSave)
{
    SavedDemo();
    ASSERT_FALSE(HasFatalFailure());
    const CString programFile = kr::JoinPath(app.GetProjectDataPath(), "MAIN.tld");
    const std::string savedFile = krtest::ReadFileBytes(programFile);
    ASSERT_FALSE(savedFile.empty());
    AtEnd();
    Type("ld x10");
    Type("out y10");
    const Lines edited = Program();
    const CString part = kr::JoinPath(app.GetProjectDataPath(), kr::parts::FileName(kr::parts::PlcDev));
    ASSERT_TRUE(kr::RemoveFile(part));
    ASSERT_TRUE(kr::CreateDirectories(part));

    m_pickers.Answer(Archive("Copy"));
    m_box.Expect(IDOK);
    ClickSaveAs();
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_PROJECT_SAVE_FAILED));
    EXPECT_FALSE(kr::PathExists(Archive("Copy")));
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    EXPECT_EQ(m_window->GetView()->GetMainDocument()->IsModified(), 1);
    EXPECT_EQ(Program(), edited);
    EXPECT_TRUE(krtest::ReadFileBytes(programFile) == savedFile) << "the program file holds what the Save As wrote";

    m_box.Clear();
    m_box.Expect(IDCANCEL);
    EXPECT_FALSE(app.GetMainFrame()->close());
    ASSERT_EQ(m_box.Count(), 1u) << "closing asks about the changes";
    EXPECT_NE(m_box.Last().text.find("MAIN"), std::string::npos) << m_box.Last().text;
}

// A Save As that could not take back what it wrote leaves its copy of the
// work folder in the folder, as its message says. This is where closing
// asks about what the folder holds and the archive lacks: the project saved
// since (quitting saves it), the copy is still no file of the archive, and
// the question names it; closed without an answer, it keeps the folder,
// copy and all.
TEST_F(SaveAsSession, ClosingAsksBeforeTheCopyAFailedSaveAsCouldNotTakeBackGoes)
{
    SavedDemo();
    ASSERT_FALSE(HasFatalFailure());
    const std::string savedBytes = krtest::ReadFileBytes(Archive("Demo"));
    AtEnd();
    Type("ld x10");
    Type("out y10");
    const Lines edited = Program();
    // A part whose place is taken: the Save As fails at the project's own
    // files; while it says so, something takes the work project folder's
    // place, so that what it wrote cannot be put back.
    const CString work = app.GetWorkProjectPath(), root = app.GetWorkRootPath();
    const CString part = kr::JoinPath(app.GetProjectDataPath(), kr::parts::FileName(kr::parts::PlcDev));
    ASSERT_TRUE(kr::RemoveFile(part) && kr::CreateDirectories(part));
    m_box.onShow = [&](const kr::MessageBoxRequest& request) {
        if (request.stringId != IDS_PROJECT_SAVE_FAILED)
            return;
        ASSERT_TRUE(kr::MoveFileReplace(work, work + ".taken"));
        krtest::WriteFileBytes(work, "not a folder");
    };
    m_pickers.Answer(Archive("Copy"));
    m_box.Expect(IDOK);
    m_box.Expect(IDOK);
    ClickSaveAs();
    m_box.onShow = nullptr;
    ASSERT_EQ(m_box.Count(), 2u);
    ASSERT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_WORK_RESTORE_FAILED));
    const std::vector<kr::DirEntry> copies = kr::ListDirectory(root, ".kept*");
    ASSERT_EQ(copies.size(), 1u);
    const CString copy = kr::JoinPath(root, copies[0].name);
    EXPECT_NE(m_box.Last().text.find("“" + copy.ToUtf8() + "”"), std::string::npos) << m_box.Last().text;
    EXPECT_TRUE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes);
    EXPECT_FALSE(kr::PathExists(Archive("Copy")));
    EXPECT_EQ(Program(), edited);
    EXPECT_TRUE(m_window->GetView()->GetMainDocument()->IsModified());
    // The user puts the folder back and frees the part's place.
    ASSERT_TRUE(kr::RemoveFile(work) && kr::MoveFileReplace(work + ".taken", work));
    ASSERT_TRUE(DeleteFolder(part));
    const auto kept = krtest::Snapshot(copy);
    ASSERT_FALSE(kept.empty());

    // Quitting saves the program when asked and then the project; the close
    // asks about the copy, and no answer keeps the folder.
    m_box.Clear();
    m_box.Expect(IDYES);
    m_box.answer = [](const kr::MessageBoxRequest& request) { return kr::DefaultAnswer(request.type); };
    ASSERT_TRUE(app.GetMainFrame()->close());
    app.ExitInstance();
    m_programEnded = true;
    ASSERT_EQ(m_box.Count(), 2u);
    const auto& question = m_box.Last();
    EXPECT_EQ(question.stringId, static_cast<UINT>(IDS_WORK_FOLDER_UNSAVED));
    EXPECT_EQ(question.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(question.type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << "closed unanswered, the folder goes";
    EXPECT_NE(question.text.find("\n" + copies[0].name.ToUtf8() + "/Demo/MAIN.tld"), std::string::npos)
        << question.text;
    EXPECT_FALSE(krtest::ReadFileBytes(Archive("Demo")) == savedBytes) << "the project was not saved";
    EXPECT_TRUE(krtest::Snapshot(copy) == kept);
    EXPECT_TRUE(kr::IsDirectory(work));
    EXPECT_FALSE(CWorkFolderLock::IsInUse(root));
}

// A failed Save As puts back what it wrote as it was, dates included: the
// project save that follows (quitting saves the project, the programs as
// they are) writes the entry dates it would have written without it, and the
// files it does not write again (the programs, the motion settings) keep the
// date of the Save that wrote them.
TEST_F(SaveAsSession, AFailedSaveAsLeavesTheNextSaveTheDatesItWouldHaveWritten)
{
    SavedDemo();
    ASSERT_FALSE(HasFatalFailure());
    const auto first = Dates(Archive("Demo"));
    WaitForTheNextArchiveDate(Archive("Demo"));
    ASSERT_EQ(app.SaveProjXmlFile(), 1);
    const std::set<std::string> kept = DatedAsBefore(Archive("Demo"), first);
    for (const char* file : {"~$Demo/Demo/MAIN.tld", "~$Demo/Demo/cannet.prot"})
        EXPECT_EQ(kept.count(file), 1u) << file << " was written again by the project save";

    SaveAsIntoAFile();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    ASSERT_TRUE(app.GetMainFrame()->close());
    EXPECT_EQ(m_box.Count(), 0u) << "nothing to ask about: nothing was changed";
    app.ExitInstance();
    EXPECT_EQ(DatedAsBefore(Archive("Demo"), first), kept);
}

} // namespace

} // namespace save_as_session_test
