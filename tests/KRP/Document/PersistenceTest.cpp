/*
 * Saves, opens and closes programs through the application and checks both the files on disk and
 * the state of the documents. Many tests begin with SavedProgram, which writes a small program,
 * keeps its grid in m_grid and closes it, so that the next open has to read the file. Message box
 * answers are queued with Expect before the call that asks, and the text, type or count of the
 * boxes is checked afterwards. Failures are provoked with real files in the temporary folder, for
 * example a folder standing where a file should be written.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "Common.h"
#include "DocumentFixture.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KRP/Document/DocumentResource.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Resources/AppResource.h"

namespace persistence_test {

namespace {

using krtest::Grid;
using krtest::ReadFileBytes;
using krtest::SetRow;
using krtest::WriteFileBytes;

class PersistenceTest : public krtest::DocumentTest {
protected:
    // A saved program of three rungs and END at <data>/<name>.tld, closed again.
    CString SavedProgram(const CString& folder, const char* name)
    {
        // Four statements: contacts on X0, X1 and X2, then END. The comment goes on the X1 row, in
        // Chinese, so that text outside ASCII makes the round trip too.
        CKRMXMainDoc* doc = NewProgram(4);
        doc->GetContactMemZone(1)->SetInlineComment(CString::FromUtf8("第二段"));
        CString path = kr::JoinPath(folder, CString(name) + ".tld");
        EXPECT_EQ(doc->NewSaveFunc(path), 1);
        // The grid is read before closing, since the document must not be used after
        // OnCloseDocument.
        m_grid = Grid(doc);
        doc->OnCloseDocument();
        return path;
    }

    // Grid of the program saved last; another call of SavedProgram overwrites it.
    std::vector<std::string> m_grid;
};

TEST_F(PersistenceTest, AProgramSavedAndOpenedAgainIsTheSameProgram)
{
    CString path = SavedProgram(m_tmp.Path(), "Main");
    // With no document open, the open below cannot just return the one that was saved.
    EXPECT_EQ(Programs().GetDocumentCount(), 0);

    CKRMXMainDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Grid(doc), m_grid);
    EXPECT_EQ(doc->GetContactMemZone(1)->GetInlineComment().ToUtf8(), "第二段");
    EXPECT_EQ(doc->GetTitle(), "Main");
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->m_ProgramName, "Main");
    EXPECT_EQ(doc->m_ProgramFilePath, path);
    // The comment database has a fixed name in the program's folder; it does not follow the
    // program's title.
    EXPECT_EQ(doc->m_CommentDbPath, m_tmp.File("LdrCmt.tdb"));
    EXPECT_EQ(doc->IsModified(), 0);
    EXPECT_EQ(doc->m_Saved, 1);
    EXPECT_EQ(doc->m_NewProgram, 0);
    // The recent list holds projects; a program lives in its project's work folder.
    EXPECT_TRUE(m_app->GetRecentFileList().empty());
    // Opening it again finds the open document.
    EXPECT_EQ(m_app->OpenDocumentFile(path), doc);
    // The second open returned the same pointer and added no document.
    EXPECT_EQ(Programs().GetDocumentCount(), 1);
}

TEST_F(PersistenceTest, SavingClearsTheModifiedFlagAndKeepsTheTitle)
{
    CString path = SavedProgram(m_tmp.Path(), "Main");
    CKRMXMainDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    // The title is made to differ from the file name, so a save that set it again from the path
    // would show.
    doc->SetTitle("Main (running)");
    SetRow(doc, 0, "M100");
    doc->SetModifiedFlag(1);
    EXPECT_EQ(doc->OnFileSave(), 1);
    EXPECT_EQ(doc->IsModified(), 0);
    EXPECT_EQ(doc->GetTitle(), "Main (running)");
    doc->OnCloseDocument();

    doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    // GetContact counts columns from 1 and rows from 0, so (1, 0) is the cell that SetRow reaches
    // with GetAt(0).
    EXPECT_EQ(doc->GetContact(1, 0)->GetOperand(), "M100");
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(PersistenceTest, OnlyProgramFilesOpen)
{
    // None of these files exists, so the box must come from the name alone. The names cover tld in
    // the middle, another extension, and tld without a dot.
    for (const char* name : {"a.tld.bak", "a.txt", "tld"}) {
        m_boxes.Expect(IDOK);
        EXPECT_EQ(m_app->OpenDocumentFile(m_tmp.File(name)), nullptr) << name;
        EXPECT_EQ(m_boxes.Last().stringId, static_cast<UINT>(IDS_NOT_A_PROGRAM_FILE));
    }
}

// A damaged file opens nothing and leaves the open programs as they were.
TEST_F(PersistenceTest, ADamagedProgramFileOpensNothing)
{
    // The open program carries an unsaved change, so both its contents and its modified flag can
    // show whether a failed open touched it.
    CKRMXMainDoc* open = m_app->OpenDocumentFile(SavedProgram(m_tmp.Path(), "Main"));
    ASSERT_NE(open, nullptr);
    SetRow(open, 0, "Y7");
    open->SetModifiedFlag(1);
    const std::vector<std::string> before = Grid(open);

    // A valid file supplies the bytes for the cut-short case. SavedProgram closes "Other" again,
    // which keeps the number of open programs at one.
    const std::string bytes = ReadFileBytes(SavedProgram(m_tmp.Path(), "Other"));
    const CString path = m_tmp.File("Broken.tld");
    struct Case {
        const char* name;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"cut short", [&] { WriteFileBytes(path, bytes.substr(0, bytes.size() / 2)); }},
        {"empty", [&] { WriteFileBytes(path, std::string()); }},
        {"not a program", [&] { WriteFileBytes(path, "PK\x03\x04 something else entirely"); }},
        {"no statements",
         [&] {
             // This file is written by a regular save and is well formed; it is refused only for
             // having no statements. The helper document is closed here because the loop expects a
             // single open program.
             CKRMXMainDoc* empty = NewProgram();
             empty->DeleteAllStatements();
             // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on.
             ASSERT_EQ(empty->NewSaveFunc(path), 1);
             empty->OnCloseDocument();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        // Clearing the boxes lets the count of exactly one hold for each case separately.
        m_boxes.Clear();
        m_boxes.Expect(IDOK);
        EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr);
        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_NE(m_boxes.Last().text.find("Broken.tld"), std::string::npos);
        EXPECT_EQ(m_boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        ASSERT_EQ(Programs().GetDocumentCount(), 1);
        EXPECT_EQ(Programs().GetDocument(0), open);
        EXPECT_EQ(Grid(open), before);
        EXPECT_EQ(open->IsModified(), 1);
    }
}

TEST_F(PersistenceTest, NewProgramsTakeTheNextFreeTitle)
{
    struct Case {
        const char* title;
        const char* next;
    };
    // A number at the end is raised by one and may gain a digit, as Prog9 to Prog10; a title
    // without a number gets 1. The eleven digits of X99999999999 exceed a 32-bit integer.
    for (const Case& c : {Case{"Prog19", "Prog20"}, Case{"Prog1", "Prog2"}, Case{"Prog9", "Prog10"},
                          Case{"P099", "P100"}, Case{"Main", "Main1"}, Case{"X99999999999", "X100000000000"}})
        EXPECT_EQ(CKRMXMainDoc::NextTitle(c.title), c.next) << c.title;

    // The first new program is "Prog1"; saved as Prog2 it takes the title
    // the next new program starts from, which then moves on to Prog3.
    CKRMXMainDoc* first = NewProgram();
    ASSERT_EQ(first->NewSaveFunc(m_tmp.File("Prog2.tld")), 1);
    CKRMXMainDoc* second = NewProgram();
    EXPECT_EQ(second->GetTitle(), "Prog3");
    // Until it is saved, a new program's path lies in the temporary folder with the extension krp.
    EXPECT_EQ(second->m_ProgramPath, m_app->GetTempFolder() + "Prog3.krp");
    // The second program was never saved, yet its title counts as taken, so Prog4 follows.
    CKRMXMainDoc* third = NewProgram();
    EXPECT_EQ(third->GetTitle(), "Prog4");
}

TEST_F(PersistenceTest, AnUploadWithoutTheProgramsCodeOpensNothing)
{
    // During an upload the file on disk only gives the name; the contents must come from the
    // uploaded code, and here there is none.
    CString path = m_tmp.File("Main.tld");
    WriteFileBytes(path, "not read");
    m_app->SetUploadFileFlag(1);
    m_boxes.Expect(IDOK);
    EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr);
    // The flag is used up by one open, even a failed one, so the second half of the test has to
    // set it again.
    EXPECT_EQ(m_app->m_UploadFileFlag, 0);
    EXPECT_EQ(Programs().GetDocumentCount(), 0);

    // Code of another program does not do either.
    m_app->m_UploadTaskList.resize(1);
    // Number 3 leads to the uploaded file "3.i", but the task is called "Other" and the file being
    // opened is "Main", so nothing matches.
    m_app->m_UploadTaskList[0].ProgID = 3;
    m_app->m_UploadTaskList[0].ProgName = "Other";
    m_app->m_UploadedFiles.push_back({"3.i", CByteArray()});
    m_app->SetUploadFileFlag(1);
    m_boxes.Expect(IDOK);
    EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr);
    EXPECT_EQ(m_app->m_UploadFileFlag, 0);
}

TEST_F(PersistenceTest, AnUploadedProgramIsRebuiltFromItsCode)
{
    // The lookup runs from the path's title "Main" to the task of that name, from its number 7 to
    // the uploaded file "7.i", and from there to the code. The entry for 3 comes first in both
    // lists, so taking the first one would fail.
    CString path = m_tmp.File("Main.tld");
    WriteFileBytes(path, "");
    m_app->m_UploadTaskList.resize(2);
    m_app->m_UploadTaskList[0].ProgID = 3;
    m_app->m_UploadTaskList[0].ProgName = "Other";
    m_app->m_UploadTaskList[1].ProgID = 7;
    m_app->m_UploadTaskList[1].ProgName = "Main";
    // The object code of a program that is only END.
    CKRMXMainDoc* source = NewProgram();
    CKRMXMainApp::UploadedFile code{"7.i", CByteArray()};
    // The code is copied while the source document is still open, because it is reached through
    // that document's statement.
    code.Bytes.Copy(*source->GetContactMemZone(0)->GetCode());
    ASSERT_GT(code.Bytes.GetSize(), 0);
    source->OnCloseDocument();
    m_app->m_UploadedFiles = {{"3.i", CByteArray()}, code};
    for (BYTE b : {1, 2, 3})
        m_app->m_UploadParameter2.Add(b);
    // The two parameter arrays differ in length, so the size of 3 below shows that the document
    // took m_UploadParameter2. Both are emptied by the open, which keeps them from reaching a
    // later program.
    m_app->m_UploadParameter.Add(9);
    m_app->SetUploadFileFlag(1);

    CKRMXMainDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(m_app->m_UploadFileFlag, 0);
    ASSERT_GE(doc->GetContactMemZoneSize(), 1);
    EXPECT_EQ(doc->GetContact(doc->GetColumns(), doc->GetContactMemZoneSize() - 1)->GetOperand(), "END");
    ASSERT_EQ(doc->m_Parameter.GetSize(), 3);
    EXPECT_EQ(doc->m_Parameter[2], 3);
    EXPECT_EQ(m_app->m_UploadParameter.GetSize(), 0);
    EXPECT_EQ(m_app->m_UploadParameter2.GetSize(), 0);
}

TEST_F(PersistenceTest, AFailedWriteIsReportedAndKeepsTheChanges)
{
    CString path = SavedProgram(m_tmp.Path(), "Main");
    CKRMXMainDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    SetRow(doc, 0, "M1");
    doc->SetModifiedFlag(1);
    // The program's place is taken by a folder: the file cannot be replaced.
    ASSERT_TRUE(kr::RemoveFile(path));
    // The folder gets the program's own name and has a folder inside it.
    ASSERT_TRUE(kr::CreateDirectories(kr::JoinPath(path, "inside")));
    m_boxes.Expect(IDOK);
    EXPECT_EQ(doc->OnFileSave(), 0);
    // The box has no string id because its text is put together with the file's name.
    EXPECT_EQ(m_boxes.Last().stringId, 0u);
    EXPECT_NE(m_boxes.Last().text.find("Main.tld"), std::string::npos);
    EXPECT_EQ(doc->IsModified(), 1);
    // Nothing was left beside it.
    for (const kr::DirEntry& e : kr::ListDirectory(m_tmp.Path()))
        EXPECT_EQ(e.name, "Main.tld");

    // Asked whether to save on closing, the answer Yes keeps it open.
    m_boxes.Expect(IDYES);
    // Two boxes appear in this order: the save question, then the report of the failed write.
    // FALSE tells the caller not to close.
    m_boxes.Expect(IDOK);
    EXPECT_EQ(doc->SaveModified(), FALSE);
}

TEST_F(PersistenceTest, AReadOnlyProgramIsNotSavedAndSaysSo)
{
    // Permission bits do not stop root from writing, so the save would succeed there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "read-only files are writable for root";
    CString path = SavedProgram(m_tmp.Path(), "Main");
    CKRMXMainDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(1);
    ::chmod(kr::ToOsPath(path).c_str(), 0444);
    const std::string before = ReadFileBytes(path);
    m_boxes.Expect(IDOK);
    EXPECT_EQ(doc->OnFileSave(), 0);
    EXPECT_EQ(m_boxes.Last().stringId, static_cast<UINT>(IDS_PROGRAM_READ_ONLY));
    EXPECT_EQ(doc->m_ReadOnlyResult, -1);
    // The refusal has to come before any writing: the bytes on disk stay as they were.
    EXPECT_EQ(ReadFileBytes(path), before);
    ::chmod(kr::ToOsPath(path).c_str(), 0644);
}

TEST_F(PersistenceTest, ReadOnlyCheckLooksAtTheProgramAndCommentFiles)
{
    // P.tld is never created here, so the result rests on the comment file P.tdb beside it:
    // missing or writable gives 0, read-only gives -1.
    CKRMXMainDoc* doc = NewProgram();
    EXPECT_EQ(doc->ReadOnlyCheck(m_tmp.File("P.tld")), 0);
    WriteFileBytes(m_tmp.File("P.tdb"), "x");
    EXPECT_EQ(doc->ReadOnlyCheck(m_tmp.File("P.tld")), 0);
    // The checks above hold for root as well, so the test ends here instead of being skipped.
    if (::geteuid() == 0)
        return;
    ::chmod(m_tmp.Utf8("P.tdb").c_str(), 0444);
    EXPECT_EQ(doc->ReadOnlyCheck(m_tmp.File("P.tld")), -1);
}

// The plug-in writes its settings files under temporary names; they reach
// their targets when the program is saved, and go when it is closed
// without saving.
TEST_F(PersistenceTest, SettingsFilesFollowTheSavedProgram)
{
    CString path = SavedProgram(m_tmp.Path(), "Main");
    CString parameters = m_tmp.File("Main.prm");
    WriteFileBytes(parameters, "old");
    CKRMXMainDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    CCustomDLL* plugin = Coupler()->GetCustomDLL();
    doc->m_Parameter.RemoveAll();
    // Fourteen bytes with the values 0 to 13 let the size and the last byte identify the new
    // contents against "old".
    for (int i = 0; i < 14; ++i)
        doc->m_Parameter.Add(static_cast<BYTE>(i));
    ASSERT_EQ(plugin->SaveParameterFile(doc, parameters), 0);
    // SaveParameterFile leaves the target alone; it writes the temporary file and registers it in
    // m_TempFiles.
    EXPECT_EQ(ReadFileBytes(parameters), "old");
    ASSERT_EQ(doc->m_TempFiles.GetSize(), 1);
    doc->SetModifiedFlag(1);
    EXPECT_EQ(doc->OnFileSave(), 1);
    EXPECT_EQ(ReadFileBytes(parameters).size(), 14u);
    EXPECT_EQ(ReadFileBytes(parameters)[13], 13);
    EXPECT_FALSE(kr::PathExists(MakeTempFileName(parameters)));
    // A successful save empties the list, so the same file is not moved a second time.
    EXPECT_EQ(doc->m_TempFiles.GetSize(), 0);

    // Closed without saving: the new settings are dropped, the file stays.
    ASSERT_EQ(plugin->SaveParameterFile(doc, parameters), 0);
    ASSERT_TRUE(kr::PathExists(MakeTempFileName(parameters)));
    // Closing deletes the temporary files that are still registered.
    doc->OnCloseDocument();
    EXPECT_FALSE(kr::PathExists(MakeTempFileName(parameters)));
    EXPECT_EQ(ReadFileBytes(parameters)[13], 13);
}

TEST_F(PersistenceTest, ASettingsFileThatCannotBeReplacedIsReported)
{
    CString path = SavedProgram(m_tmp.Path(), "Main");
    CKRMXMainDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    // The target is a folder: the new settings cannot take its place.
    CString parameters = m_tmp.File("Main.prm");
    ASSERT_TRUE(kr::CreateDirectories(kr::JoinPath(parameters, "x")));
    WriteFileBytes(MakeTempFileName(parameters), "new");
    // AddTempFile takes the name of the target, not of the temporary file, which is derived from
    // it with MakeTempFileName.
    doc->AddTempFile(parameters);
    doc->SetModifiedFlag(1);
    m_boxes.Expect(IDOK);
    EXPECT_EQ(doc->OnFileSave(), 0);
    EXPECT_NE(m_boxes.Last().text.find("Main.prm"), std::string::npos);
    // Still registered, still there for the next save.
    ASSERT_EQ(doc->m_TempFiles.GetSize(), 1);
    EXPECT_EQ(ReadFileBytes(MakeTempFileName(parameters)), "new");
}

TEST_F(PersistenceTest, TheSaveQuestionOnClosing)
{
    CString path = SavedProgram(m_tmp.Path(), "Main");
    CKRMXMainDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    // TRUE means that closing may go on; an unchanged program gets there without a question.
    EXPECT_EQ(doc->SaveModified(), TRUE);
    EXPECT_EQ(m_boxes.Count(), 0u);

    doc->SetModifiedFlag(1);
    m_boxes.Expect(IDCANCEL);
    EXPECT_EQ(doc->SaveModified(), FALSE);
    EXPECT_NE(m_boxes.Last().text.find("Main"), std::string::npos);
    EXPECT_EQ(m_boxes.Last().type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    m_boxes.Expect(IDNO);
    EXPECT_EQ(doc->SaveModified(), TRUE);
    // No lets the closing go on but saves nothing, so the modified flag stays set.
    EXPECT_EQ(doc->IsModified(), 1);

    // A fresh change is made so that the reopened file can prove that Yes really wrote it.
    SetRow(doc, 0, "M9");
    m_boxes.Expect(IDYES);
    EXPECT_EQ(doc->SaveModified(), TRUE);
    EXPECT_EQ(doc->IsModified(), 0);
    doc->OnCloseDocument();
    doc = m_app->OpenDocumentFile(path);
    EXPECT_EQ(doc->GetContact(1, 0)->GetOperand(), "M9");
}

// Yes for a program that was never saved saves it into the open project,
// or says why it cannot; it never just keeps the window open silently.
TEST_F(PersistenceTest, YesForANeverSavedProgramSavesItOrSaysWhyNot)
{
    CKRMXMainDoc* doc = NewProgram(2);
    doc->SetModifiedFlag(1);
    m_boxes.Expect(IDYES);
    // The second answer is for the message that explains why the save is impossible without an
    // open project.
    m_boxes.Expect(IDOK);
    EXPECT_EQ(doc->SaveModified(), FALSE);
    ASSERT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(m_boxes.Last().text, "程序“Prog1”不属于已打开的工程，无法保存。");

    // The same document can be saved once a project is open: it goes into the data folder under
    // its title and stops being a new program.
    CString data = OpenEmptyProject();
    m_boxes.Expect(IDYES);
    EXPECT_EQ(doc->SaveModified(), TRUE);
    EXPECT_TRUE(kr::IsFile(kr::JoinPath(data, "Prog1.tld")));
    EXPECT_EQ(doc->m_NewProgram, 0);
    EXPECT_EQ(doc->GetPathName(), kr::JoinPath(data, "Prog1.tld"));
}

TEST_F(PersistenceTest, ClosingTheProgramAsksAboutEveryChangedProgram)
{
    CKRMXMainDoc* first = m_app->OpenDocumentFile(SavedProgram(m_tmp.Path(), "A"));
    CKRMXMainDoc* second = m_app->OpenDocumentFile(SavedProgram(m_tmp.Path(), "B"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(m_app->SaveAllModified(), TRUE);
    second->SetModifiedFlag(1);
    // Only the second program is changed, so one question is asked in all; the first passes
    // silently.
    m_boxes.Expect(IDCANCEL);
    EXPECT_EQ(m_app->SaveAllModified(), FALSE);
    EXPECT_EQ(m_boxes.Count(), 1u);

    // The main window stays open on Cancel.
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    frame.show();
    // Closing the window asks the same question: Cancel refuses the close, No allows it.
    m_boxes.Expect(IDCANCEL);
    EXPECT_FALSE(frame.close());
    m_boxes.Expect(IDNO);
    EXPECT_TRUE(frame.close());
}

// The project is left only after its questions: Cancel, and a save that
// fails, keep everything as it is; after No the reset closes the program
// without asking again.
TEST_F(PersistenceTest, TheProgramsAreAskedAboutBeforeTheResetClosesThem)
{
    CString path = SavedProgram(m_tmp.Path(), "Main");
    CKRMXMainDoc* doc = m_app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    SetRow(doc, 0, "M5");
    doc->SetModifiedFlag(1);

    m_boxes.Expect(IDCANCEL);
    EXPECT_EQ(m_app->SaveAllModified(), FALSE);
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Last().type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(Programs().GetDocumentCount(), 1);

    // A folder in the file's place makes the save after Yes fail, which has to stop the whole step
    // just as Cancel does.
    ASSERT_TRUE(kr::RemoveFile(path));
    ASSERT_TRUE(kr::CreateDirectories(kr::JoinPath(path, "x")));
    m_boxes.Expect(IDYES);
    m_boxes.Expect(IDOK);
    EXPECT_EQ(m_app->SaveAllModified(), FALSE);
    EXPECT_EQ(Programs().GetDocumentCount(), 1);
    EXPECT_EQ(doc->IsModified(), 1);

    m_boxes.Expect(IDNO);
    EXPECT_EQ(m_app->SaveAllModified(), TRUE);
    // The title is set only so that its clearing by ProjDataInit can be seen.
    m_app->m_ProjTitle = "Demo";
    // After No the program is still marked as changed. The unchanged box count proves that the
    // reset closes it without a second question.
    const size_t asked = m_boxes.Count();
    EXPECT_EQ(m_app->ProjDataInit(), 1);
    EXPECT_EQ(m_boxes.Count(), asked);
    EXPECT_EQ(Programs().GetDocumentCount(), 0);
    EXPECT_TRUE(m_app->m_ProjTitle.IsEmpty());
}

} // namespace

} // namespace persistence_test
