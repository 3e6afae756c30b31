// Leaving a project whose variable table was changed, as a user does it in
// the main window: another project from the recent list, File > New, Quit.
// The question about the table comes before anything of it is written; Yes
// writes it, No leaves the archive's table as it was last saved, Cancel
// stays in the project with nothing written.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

#include "Common.h"
#include "DialogKeys.h"
#include "FileSystem.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KRP/Document/DocumentResource.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Frame/VariableViewWnd.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/PaneModels/ParameterViewTree.h"
#include "KRP/Panes/ParameterView.h"
#include "KRP/View/MonitorResource.h"
#include "KRP/View/VariableView.h"
#include "KRP/Zip/ZipImplement.h"
#include "LadderText.h"
#include "ProjectFixture.h"
#include "qt/QtCellGrid.h"
#include "ScopedModalRunner.h"

namespace table_leave_test {

namespace {

enum class Way {
    RecentList,
    NewProject,
    Quit
};

// The ribbon's 从PLC读取 and 写入至PLC.
constexpr UINT kReadFromController = 2052;
constexpr UINT kWriteToController = 2053;

struct Leave {
    Way way;
    int answer;
    const char* name;
};

// Named in the test's name by its case.
void PrintTo(const Leave& leave, std::ostream* out) { *out << leave.name; }

class TableLeaveTest : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        NewProject("Other");
        NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
        CMainFrame* main = app.GetMainFrame();
        main->show();
        main->activateWindow();
        QApplication::setActiveWindow(main);
        // A new table from the parameter pane's button, one row typed and saved.
        NewTable("变量1", m_doc, m_window);
        TypeCells({"VAR_GLOBAL", "SPEED", "W", "", "速度"});
        Save();
        ASSERT_EQ(m_box.Count(), 0u);
        m_saved = TableInArchive();
        ASSERT_NE(m_saved.find(std::string("速度")), std::string::npos);
        ASSERT_FALSE(m_doc->IsModified());
    }

    // A new table from the parameter pane's button, its window in front
    // with the cursor in its first cell.
    void NewTable(const char* name, CVariableDoc*& doc, CVariableViewWnd*& window)
    {
        QAction* newTable = nullptr;
        for (QAction* action : app.GetMainFrame()->GetParameterView()->findChildren<QAction*>())
            if (action->text() == QString::fromUtf8("新建变量表"))
                newTable = action;
        ASSERT_NE(newTable, nullptr);
        newTable->trigger();
        ASSERT_FALSE(app.GetVariableTemplate().GetDocuments().empty());
        doc = app.GetVariableTemplate().GetDocuments().back();
        ASSERT_EQ(doc->GetTableName().ToUtf8(), name);
        window = app.FindVariableWindow(doc);
        ASSERT_NE(window, nullptr);
        window->GetGridView()->FocusEditor();
    }
    CCellGrid& Grid() { return m_window->GetView()->Grid(); }
    // A second row without its data type, which the table's file cannot keep.
    void TypeIncompleteRow()
    {
        ASSERT_TRUE(Grid().SetCurrentCell(2, CVariableView::ColClass));
        m_window->GetGridView()->FocusEditor();
        TypeCells({"VAR_GLOBAL", "TEMP", ""});
    }
    // Each text typed into its cell and the cell ended with Tab.
    static void TypeCells(std::initializer_list<const char*> cells)
    {
        for (const char* text : cells) {
            krtest::Type(QString::fromUtf8(text));
            krtest::Press(Qt::Key_Tab);
        }
    }
    // Ctrl+S in the table's window, with the commands' states as the idle frame keeps them.
    void Save()
    {
        app.GetMainFrame()->UpdateCommandUI();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    }
    // The comment typed over; the cell ended with Tab, or the cursor left in it.
    void ChangeComment(bool endCell = true)
    {
        ASSERT_TRUE(Grid().SetCurrentCell(1, CVariableView::ColComment));
        m_window->GetGridView()->FocusEditor();
        krtest::Type(QString::fromUtf8("风速"));
        if (endCell)
            krtest::Press(Qt::Key_Tab);
    }
    // The ribbon's button, clicked.
    void Click(UINT id)
    {
        app.GetMainFrame()->UpdateCommandUI();
        QAction* action = app.GetMainFrame()->GetRibbonBar()->FindCommand(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }
    // The second entry of the recent list, the project open before: "Other"
    // while Demo is (made last), Demo once Other was opened.
    void OpenOther(const char* archive = "Other.qvdf2")
    {
        app.GetMainFrame()->UpdateCommandUI();
        QAction* second = app.GetMainFrame()->GetRibbonBar()->FindCommand(ID_FILE_MRU_FILE1 + 1);
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(second->text().toStdString(), archive);
        second->trigger();
    }
    // The table's file as Demo's archive, or the one in the folder, holds it;
    // empty when it has none.
    std::string TableInArchive(const char* table = "变量1", const CString& folder = CString())
    {
        krtest::TempDir unpacked;
        CZipImplement zip;
        CString archive = kr::JoinPath(folder.IsEmpty() ? m_location : folder, "Demo.qvdf2"), into = unpacked.File("x"),
                name;
        EXPECT_EQ(zip.Zip_UnPackFiles(archive, into, name), 1);
        const CString file = into + "/~$Demo/Demo/" + CString::FromUtf8(table) + CVariableDoc::kExtension;
        return kr::IsFile(file) ? krtest::ReadFileBytes(file) : std::string();
    }
    std::string ArchiveBytes() { return krtest::ReadFileBytes(kr::JoinPath(m_location, "Demo.qvdf2")); }
    // Demo's archive as each question found it.
    void WatchQuestions()
    {
        m_box.onShow = [this](const kr::MessageBoxRequest&) { m_atQuestion.push_back(ArchiveBytes()); };
    }
    std::vector<UINT> Shown()
    {
        std::vector<UINT> ids;
        for (const auto& box : m_box.All())
            ids.push_back(box.stringId);
        return ids;
    }

    CVariableDoc* m_doc = nullptr;
    CVariableViewWnd* m_window = nullptr;
    std::string m_saved;
    std::vector<std::string> m_atQuestion;
};

class EveryWayOut : public TableLeaveTest, public ::testing::WithParamInterface<Leave> { };

// The question comes first, whichever way the project is left, and its
// answer decides what the archive holds of the table.
TEST_P(EveryWayOut, TheTableIsAskedAboutBeforeAnythingIsWritten)
{
    const Leave leave = GetParam();
    ChangeComment();
    const std::string before = ArchiveBytes();
    WatchQuestions();
    m_box.Expect(leave.answer);
    switch (leave.way) {
    case Way::RecentList: OpenOther(); break;
    case Way::NewProject: Click(ID_FILE_NEW); break; // the new project's window is cancelled
    case Way::Quit: Click(ID_APP_EXIT); break;
    }
    ASSERT_EQ(Shown(), std::vector<UINT>{IDS_VARI_SAVE_QUESTION});
    EXPECT_EQ(m_box.Last().text, "变量表“变量1”已修改。\n是否保存修改？");
    EXPECT_EQ(m_box.Last().type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION)) << "Cancel is offered";
    EXPECT_TRUE(m_atQuestion[0] == before) << "written before the question";

    if (leave.answer == IDCANCEL) {
        EXPECT_TRUE(ArchiveBytes() == before) << "Cancel wrote the archive";
        EXPECT_EQ(app.m_ProjTitle, "Demo");
        EXPECT_TRUE(app.GetMainFrame()->isVisible());
        ASSERT_EQ(app.GetVariableTemplate().FindDocument(m_doc->GetPathName()), m_doc);
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(Grid().GetTextMatrix(1, CVariableView::ColComment).ToUtf8(), "风速");
        return;
    }
    if (leave.way == Way::Quit) {
        // What the program does once its window has closed.
        ASSERT_FALSE(app.GetMainFrame()->isVisible());
        m_programEnded = true;
        app.ExitInstance();
    } else {
        EXPECT_EQ(app.m_ProjTitle, leave.way == Way::RecentList ? "Other" : "");
        EXPECT_TRUE(app.GetVariableTemplate().GetDocuments().empty());
    }
    const std::string table = TableInArchive();
    if (leave.answer == IDYES) {
        EXPECT_NE(table.find(std::string("风速")), std::string::npos) << table;
        EXPECT_EQ(table.find(std::string("速度")), std::string::npos) << table;
    } else {
        EXPECT_TRUE(table == m_saved) << "No changed the archive's table:\n" << table;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EveryWayOut,
    ::testing::Values(Leave{Way::RecentList, IDYES, "RecentYes"}, Leave{Way::RecentList, IDNO, "RecentNo"},
                      Leave{Way::RecentList, IDCANCEL, "RecentCancel"}, Leave{Way::NewProject, IDNO, "NewNo"},
                      Leave{Way::NewProject, IDCANCEL, "NewCancel"}, Leave{Way::Quit, IDYES, "QuitYes"},
                      Leave{Way::Quit, IDNO, "QuitNo"}, Leave{Way::Quit, IDCANCEL, "QuitCancel"}),
    [](const ::testing::TestParamInfo<Leave>& each) { return std::string(each.param.name); });

// A row that its file cannot keep (no data type) is named after Yes, still
// before anything is written: No there keeps the user in the project at the
// missing cell, Yes leaves the row out, as the user was told.
TEST_F(TableLeaveTest, ARowTheFileCannotKeepIsNamedBeforeTheProjectIsLeft)
{
    TypeIncompleteRow();
    ChangeComment();
    const std::string before = ArchiveBytes();
    WatchQuestions();

    m_box.Expect(IDYES);
    m_box.Expect(IDNO);
    OpenOther();
    ASSERT_EQ(Shown(), (std::vector<UINT>{IDS_VARI_SAVE_QUESTION, IDS_VARI_ROW_INCOMPLETE}));
    EXPECT_NE(m_box.Last().text.find("变量表“变量1”第1行缺少数据类型"), std::string::npos) << m_box.Last().text;
    EXPECT_TRUE(m_atQuestion[1] == before) << "written before the row was named";
    EXPECT_TRUE(ArchiveBytes() == before);
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    EXPECT_EQ(Grid().GetRow(), 2);
    EXPECT_EQ(Grid().GetCol(), CVariableView::ColType) << "the cursor waits at what is missing";
    EXPECT_TRUE(m_doc->IsModified());

    m_box.Clear();
    m_box.Expect(IDYES);
    m_box.Expect(IDYES);
    OpenOther();
    EXPECT_EQ(Shown(), (std::vector<UINT>{IDS_VARI_SAVE_QUESTION, IDS_VARI_ROW_INCOMPLETE}));
    EXPECT_EQ(app.m_ProjTitle, "Other");
    const std::string table = TableInArchive();
    EXPECT_NE(table.find(std::string("风速")), std::string::npos) << table;
    EXPECT_EQ(table.find("TEMP"), std::string::npos) << table;
}

// A changed program and a changed table: both are asked about, the program
// first, before either is written; a Cancel at the table takes back the Yes
// given for the program.
TEST_F(TableLeaveTest, ACancelAtTheTableTakesBackTheYesForTheProgram)
{
    CKRMXMainDoc* program = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(program, nullptr);
    const std::string programFile = krtest::ReadFileBytes(ProgramFile("Main"));
    program->InsertStatement(0, krtest::MakeRow("[X7] ~ (Y7)", program->GetColumns()));
    program->SetModifiedFlag(1);
    ChangeComment(false);
    const std::string before = ArchiveBytes();
    WatchQuestions();

    m_box.Expect(IDYES);
    m_box.Expect(IDCANCEL);
    OpenOther();
    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_NE(m_box.All()[0].text.find("程序“Main”"), std::string::npos) << m_box.All()[0].text;
    EXPECT_EQ(m_box.All()[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(m_box.All()[1].stringId, static_cast<UINT>(IDS_VARI_SAVE_QUESTION));
    EXPECT_TRUE(m_atQuestion[1] == before);
    EXPECT_TRUE(ArchiveBytes() == before) << "the Cancel came after a write";
    EXPECT_TRUE(krtest::ReadFileBytes(ProgramFile("Main")) == programFile) << "the program was saved";
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    EXPECT_TRUE(program->IsModified());
    EXPECT_TRUE(m_doc->IsModified());
}

// Reading from the controller gives the project up once it was saved: its
// question comes first, and Yes saves the changed table with everything
// else, as Ctrl+S does (the reading itself is cancelled here).
TEST_F(TableLeaveTest, ReadingFromTheControllerSavesTheTableAfterItsQuestion)
{
    ChangeComment();
    const std::string before = ArchiveBytes();
    WatchQuestions();
    krtest::ScopedModalRunner cancelled([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    m_box.Expect(IDYES);
    Click(kReadFromController);
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_NE(m_box.Last().text.find("须先保存工程"), std::string::npos) << m_box.Last().text;
    EXPECT_TRUE(m_atQuestion[0] == before);
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    EXPECT_NE(TableInArchive().find("风速"), std::string::npos);
    EXPECT_FALSE(m_doc->IsModified());
}

// A save that does not happen stops the reading: here the user goes back
// to a row the table's file cannot keep, and the controller is not asked.
TEST_F(TableLeaveTest, ReadingFromTheControllerStopsWhenTheSaveDoesNot)
{
    TypeIncompleteRow();
    const std::string before = ArchiveBytes();
    int windows = 0;
    krtest::ScopedModalRunner cancelled([&](QDialog&) {
        ++windows;
        return static_cast<int>(QDialog::Rejected);
    });
    m_box.Expect(IDYES);
    m_box.Expect(IDNO);
    Click(kReadFromController);
    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_ROW_INCOMPLETE));
    EXPECT_EQ(windows, 0) << "the reading went on";
    EXPECT_TRUE(ArchiveBytes() == before);
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    EXPECT_EQ(Grid().GetRow(), 2);
}

// A changed program answered Yes is converted before it is saved, as Save
// does: the project opened again holds the new statement converted.
TEST_F(TableLeaveTest, AProgramAnsweredYesIsConvertedBeforeItIsSaved)
{
    app.OpenLadder(ProgramFile("Main"));
    CKRMXMainDoc* program = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(program, nullptr);
    program->InsertStatement(0, krtest::MakeRow("[X7] ~ (Y7)", program->GetColumns()));
    program->SetModifiedFlag(1);
    ASSERT_EQ(program->GetContactMemZone(0)->IsModified(), 1);

    m_box.Expect(IDYES);
    OpenOther();
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_NE(m_box.Last().text.find("程序“Main”"), std::string::npos) << m_box.Last().text;
    ASSERT_EQ(app.m_ProjTitle, "Other");
    OpenOther("Demo.qvdf2");
    ASSERT_EQ(app.m_ProjTitle, "Demo");
    program = app.FindProgramDocument(ProgramFile("Main"));
    ASSERT_NE(program, nullptr);
    ASSERT_GT(program->GetContactMemZoneSize(), 1);
    const std::string statement = krtest::RowText(program->GetContactMemZone(0));
    EXPECT_NE(statement.find("[X7]"), std::string::npos) << statement;
    EXPECT_EQ(program->GetContactMemZone(0)->IsModified(), 0) << "saved without its conversion";
}

enum class Kept {
    AnsweredNo,
    Closed
};

class RowsOfOtherTables : public TableLeaveTest, public ::testing::WithParamInterface<Kept> { };

// A row a file cannot keep is named only for a table that is to be saved:
// not for a table answered No, nor for one that is not asked about because
// its window was closed after its own save had left the row out.
TEST_P(RowsOfOtherTables, AreNotNamedWhenTheProjectIsLeft)
{
    TypeIncompleteRow();
    if (GetParam() == Kept::Closed) {
        m_box.Expect(IDYES);
        m_box.Expect(IDYES);
        ASSERT_TRUE(m_window->GetChildFrame()->close());
        ASSERT_EQ(Shown(), (std::vector<UINT>{IDS_VARI_SAVE_QUESTION, IDS_VARI_ROW_INCOMPLETE}));
        ASSERT_TRUE(app.GetVariableTemplate().GetDocuments().empty());
        m_box.Clear();
    }
    CVariableDoc* second = nullptr;
    CVariableViewWnd* window = nullptr;
    NewTable("变量2", second, window);
    TypeCells({"VAR_GLOBAL", "LEVEL", "W", "", "液位"});

    std::vector<UINT> asked{IDS_VARI_SAVE_QUESTION};
    if (GetParam() == Kept::AnsweredNo) {
        m_box.Expect(IDNO);
        asked.push_back(IDS_VARI_SAVE_QUESTION);
    }
    m_box.Expect(IDYES);
    OpenOther();
    EXPECT_EQ(Shown(), asked);
    EXPECT_EQ(app.m_ProjTitle, "Other");
    EXPECT_NE(TableInArchive("变量2").find("液位"), std::string::npos);
    EXPECT_EQ(TableInArchive().find("TEMP"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Tables, RowsOfOtherTables, ::testing::Values(Kept::AnsweredNo, Kept::Closed),
                         [](const ::testing::TestParamInfo<Kept>& each) {
                             return each.param == Kept::AnsweredNo ? "AnsweredNo" : "Closed";
                         });

// The backup the crash handler makes keeps the tables as they stand, their
// changes too; the engineer's archive stays as last saved.
TEST_F(TableLeaveTest, TheCrashBackupKeepsATablesChanges)
{
    ChangeComment();
    const std::string before = ArchiveBytes();
    const CString backup = m_tmp.File("temp/backup-1");
    ASSERT_TRUE(kr::CreateDirectories(backup));
    EXPECT_EQ(app.BackupOpenProject(backup), 0);
    // The backup leaves no one to answer a message: the test's boxes again.
    kr::SetMessageBoxService(&m_box);
    const std::string table = TableInArchive("变量1", backup);
    EXPECT_NE(table.find("风速"), std::string::npos) << table;
    EXPECT_TRUE(ArchiveBytes() == before);
}

// The writes of the project that are not a table's own save.
enum class Write {
    SettingsOk,
    Download,
    LeavingAfterNo
};

class WriteForSomethingElse : public TableLeaveTest, public ::testing::WithParamInterface<Write> { };

// Such a write puts a changed table in as it was last saved and leaves it
// changed: its window asks at its close, and Yes there writes the changes.
TEST_P(WriteForSomethingElse, LeavesTheTableChanged)
{
    ChangeComment();
    const CString archive = kr::JoinPath(m_location, "Demo.qvdf2");
    ASSERT_TRUE(kr::RemoveFile(archive));
    switch (GetParam()) {
    case Write::SettingsOk: {
        // The plug-in's Ethernet settings from the parameter pane, OK pressed.
        int windows = 0;
        krtest::ScopedModalRunner ok([&](QDialog& dialog) {
            ++windows;
            krtest::ClickOk(dialog);
            return dialog.result();
        });
        CParameterViewTree& tree = app.GetParameterTree();
        HTREEITEM node = tree.FindNode(LoadResString(IDS_PARA_COMM), LoadResString(IDS_PARA_ETHERNET));
        ASSERT_NE(node, nullptr);
        tree.SelectItem(node);
        tree.OnDblClkTree();
        EXPECT_EQ(windows, 1);
        break;
    }
    case Write::Download: {
        // Every program chosen; no controller answers.
        app.OpenLadder(ProgramFile("Main"));
        int windows = 0;
        krtest::ScopedModalRunner all([&](QDialog& dialog) {
            ++windows;
            auto* select = dynamic_cast<CDownloadSelProgDlg*>(&dialog);
            if (!select)
                return static_cast<int>(QDialog::Rejected);
            select->OnAllSel();
            select->OnOK();
            return dialog.result();
        });
        m_box.Expect(IDOK);
        Click(kWriteToController);
        EXPECT_EQ(windows, 1);
        EXPECT_EQ(m_box.Count(), 1u) << "that the controller cannot be reached";
        break;
    }
    case Write::LeavingAfterNo:
        // Another project that cannot be opened (it is no archive, which
        // only its open finds): Demo stays.
        krtest::WriteFileBytes(kr::JoinPath(m_location, "Other.qvdf2"), "no archive");
        m_box.Expect(IDNO);
        m_box.Expect(IDOK);
        OpenOther();
        EXPECT_EQ(app.m_ProjTitle, "Demo");
        break;
    }
    ASSERT_TRUE(kr::IsFile(archive)) << "the project was not written";
    EXPECT_TRUE(TableInArchive() == m_saved);
    EXPECT_TRUE(m_doc->IsModified());

    m_box.Clear();
    m_box.Expect(IDYES);
    EXPECT_TRUE(m_window->GetChildFrame()->close());
    EXPECT_EQ(Shown(), std::vector<UINT>{IDS_VARI_SAVE_QUESTION});
    EXPECT_NE(TableInArchive().find("风速"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Writes, WriteForSomethingElse,
                         ::testing::Values(Write::SettingsOk, Write::Download, Write::LeavingAfterNo),
                         [](const ::testing::TestParamInfo<Write>& each) {
                             switch (each.param) {
                             case Write::SettingsOk: return "SettingsOk";
                             case Write::Download: return "Download";
                             case Write::LeavingAfterNo: break;
                             }
                             return "LeavingAfterNo";
                         });

} // namespace

} // namespace table_leave_test
