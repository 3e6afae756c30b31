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

#include "DialogKeys.h"
#include "FileSystem.h"
#include "KRP/Document/DocumentResource.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Frame/VariableViewWnd.h"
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

// The ribbon's 从PLC读取.
constexpr UINT kReadFromController = 2052;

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
        QAction* newTable = nullptr;
        for (QAction* action : main->GetParameterView()->findChildren<QAction*>())
            if (action->text() == QString::fromUtf8("新建变量表"))
                newTable = action;
        ASSERT_NE(newTable, nullptr);
        newTable->trigger();
        ASSERT_EQ(app.GetVariableTemplate().GetDocuments().size(), 1u);
        m_doc = app.GetVariableTemplate().GetDocuments()[0];
        ASSERT_EQ(m_doc->GetTableName().ToUtf8(), "变量1");
        m_window = app.FindVariableWindow(m_doc);
        ASSERT_NE(m_window, nullptr);
        m_window->GetGridView()->FocusEditor();
        TypeCells({"VAR_GLOBAL", "SPEED", "W", "", "速度"});
        Save();
        ASSERT_EQ(m_box.Count(), 0u);
        m_saved = TableInArchive();
        ASSERT_NE(m_saved.find(std::string("速度")), std::string::npos);
        ASSERT_FALSE(m_doc->IsModified());
    }

    CCellGrid& Grid() { return m_window->GetView()->Grid(); }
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
    // Another project from the recent list ("Other", made first, is second).
    void OpenOther()
    {
        app.GetMainFrame()->UpdateCommandUI();
        QAction* second = app.GetMainFrame()->GetRibbonBar()->FindCommand(ID_FILE_MRU_FILE1 + 1);
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(second->text().toStdString(), "Other.qvdf2");
        second->trigger();
    }
    // The table's file as Demo's archive holds it; empty when it has none.
    std::string TableInArchive()
    {
        krtest::TempDir unpacked;
        CZipImplement zip;
        CString archive = kr::JoinPath(m_location, "Demo.qvdf2"), folder = unpacked.File("x"), name;
        EXPECT_EQ(zip.Zip_UnPackFiles(archive, folder, name), 1);
        const CString file = folder + "/~$Demo/Demo/" + CString::FromUtf8("变量1") + CVariableDoc::kExtension;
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
    ASSERT_TRUE(Grid().SetCurrentCell(2, CVariableView::ColClass));
    m_window->GetGridView()->FocusEditor();
    TypeCells({"VAR_GLOBAL", "TEMP", ""});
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

} // namespace

} // namespace table_leave_test
