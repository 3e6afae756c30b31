#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include "Common.h"
#include "DialogKeys.h"
#include "FileSystem.h"
#include "KRP/Document/DocumentResource.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/VariableViewWnd.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/Project/ProjectResource.h"
#include "KRP/Project/WorkFolderLock.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/MonitorResource.h"
#include "KRP/View/VariableView.h"
#include "LadderText.h"
#include "ProjectFixture.h"
#include "PumpEvents.h"
#include "qt/QtCellGrid.h"
#include "qt/QtGbkInput.h"
#include "Screenshot.h"

namespace variable_view_test {

namespace {

using krtest::MakeRow;

// A table as the texts of its records, for comparing.
std::vector<std::string> Texts(const std::map<int, tagVariInfo>& table)
{
    std::vector<std::string> texts;
    for (const auto& [row, r] : table)
        texts.push_back(std::to_string(row) + "|" + r.VariCLASS.ToUtf8() + "|" + r.VariLNAME.ToUtf8() + "|" +
                        r.VariDATA.ToUtf8() + "|" + r.VariCONST.ToUtf8() + "|" + r.VariOM.ToUtf8() + "|" +
                        r.VariCOMM.ToUtf8());
    return texts;
}

class VariableViewTest : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        NewProject("Demo", "LQ60E", {{"Main", "1", 1}, {"Sub", "2", 1}});
    }

    CString TablePath(const char* table) const
    {
        return kr::JoinPath(const_cast<krtest::ScriptedApp&>(app).GetProjectDataPath(),
                            CString::FromUtf8(table) + CVariableDoc::kExtension);
    }
    // Opens the table the way the parameter pane does; the view in its window.
    CVariableView* Open(const char* table)
    {
        app.SetCurVariName(CString::FromUtf8(table));
        app.OpenVariable(TablePath(table));
        CVariableDoc* doc = app.GetVariableTemplate().FindDocument(TablePath(table));
        return doc ? dynamic_cast<CVariableView*>(doc->GetFirstView()) : nullptr;
    }
    // The table's window in front in the main window, which has the keyboard.
    CVariableViewWnd* ShowTable(const char* table)
    {
        CVariableView* view = Open(table);
        CVariableViewWnd* window = view ? app.FindVariableWindow(view->GetDocument()) : nullptr;
        CMainFrame* main = app.GetMainFrame();
        main->show();
        main->activateWindow();
        QApplication::setActiveWindow(main);
        return window;
    }
    tagVariInfo& Record(const char* table, int row) { return app.m_VariInfo[CString::FromUtf8(table)][row]; }
    static CString Cell(CCellGrid& grid, int row, int col) { return grid.GetTextMatrix(row, col); }

    // Clicks the cell, types the text and presses Enter; whether the cursor
    // left the cell.
    static bool Type(CCellGrid& grid, int row, int col, const char* text)
    {
        EXPECT_TRUE(grid.OnClickGrid(row, col));
        grid.OnUpdateEdit(CString::FromUtf8(text));
        grid.PreTranslateKey(CellKey::Enter);
        return grid.GetRow() != row || grid.GetCol() != col;
    }

    // A program of the project open, with one rung whose contact names the
    // variable (as typed) and is unmodified.
    CKRMXMainDoc* ProgramUsing(const char* program, const char* variable)
    {
        CKRMXMainDoc* doc = app.OpenDocumentFile(ProgramFile(program));
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return nullptr;
        CContactMemZone* row = MakeRow("[M5000] ~ (Y0)", doc->GetColumns());
        row->GetAt(0)->SetOperandVL(CString::FromUtf8(variable));
        doc->InsertStatement(0, row);
        doc->SetModifiedFlag(0);
        return doc;
    }
};

// A table the map does not hold opens empty, and the map holds it from then
// on; a stored table fills its rows, the row numbers counting from 0.
TEST_F(VariableViewTest, TheGridShowsTheTableWithItsHeadingsAndNumberedRows)
{
    app.m_VariLineNum = 40;
    Record("Stored", 1) = tagVariInfo{"VAR", "Pump1", "BOOL", "", "M10", CString::FromUtf8("泵")};
    Record("Stored", 40) = tagVariInfo{"VAR_GLOBAL", "Last", "WORD", "", "D1", ""};
    // No row shows these; they stay as they were read.
    Record("Stored", 0) = tagVariInfo{"VAR", "Zero", "BOOL", "", "", ""};
    Record("Stored", 41) = tagVariInfo{"VAR", "Beyond", "BOOL", "", "", ""};

    CVariableView* empty = Open("Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(app.m_VariInfo.count("Empty"), 1u);
    CCellGrid& grid = empty->Grid();
    EXPECT_EQ(grid.GetRows(), 41);
    EXPECT_EQ(grid.GetCols(), CVariableView::kCols);
    const char* headings[] = {"", "类别", "变量名", "数据类型", "常数值", "软元件", "注释"};
    for (int col = 0; col < CVariableView::kCols; ++col)
        EXPECT_EQ(Cell(grid, 0, col).ToUtf8(), headings[col]) << col;
    EXPECT_EQ(Cell(grid, 1, 0), "0");
    EXPECT_EQ(Cell(grid, 40, 0), "39");
    EXPECT_TRUE(Cell(grid, 1, CVariableView::ColName).IsEmpty());
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), CVariableView::ColClass);

    CVariableView* stored = Open("Stored");
    ASSERT_NE(stored, nullptr);
    CCellGrid& filled = stored->Grid();
    EXPECT_EQ(Cell(filled, 1, CVariableView::ColName), "Pump1");
    EXPECT_EQ(Cell(filled, 1, CVariableView::ColComment).ToUtf8(), "泵");
    EXPECT_EQ(Cell(filled, 40, CVariableView::ColDevice), "D1");
    EXPECT_EQ(filled.GetCellBackColor(40, CVariableView::ColDevice), CVariableView::kGlobalShade);
    EXPECT_EQ(app.m_VariInfo["Stored"].size(), 4u);
    EXPECT_EQ(app.m_VariInfo["Stored"][41].VariLNAME, "Beyond");
    // Opened again, the table's window comes back; no second document.
    EXPECT_EQ(Open("Stored"), stored);
    EXPECT_EQ(app.GetVariableTemplate().GetDocuments().size(), 2u);
}

// Global variables take their device from outside the program: the device
// cell greys and cannot be edited; any other class frees it again.
TEST_F(VariableViewTest, AGlobalClassGreysAndLocksTheDeviceCell)
{
    CVariableView* view = Open("T");
    ASSERT_NE(view, nullptr);
    CCellGrid& grid = view->Grid();
    for (const char* global : {"VAR_GLOBAL_CONSTANT", "VAR_GLOBAL", "VAR_GLOBAL_RETAIN"}) {
        EXPECT_TRUE(Type(grid, 3, CVariableView::ColClass, global));
        EXPECT_EQ(Record("T", 3).VariCLASS, global);
        EXPECT_EQ(grid.GetCellBackColor(3, CVariableView::ColDevice), CVariableView::kGlobalShade) << global;
        EXPECT_FALSE(grid.IsEditable(3, CVariableView::ColDevice)) << global;
    }
    EXPECT_TRUE(Type(grid, 3, CVariableView::ColClass, "VAR"));
    EXPECT_EQ(grid.GetCellBackColor(3, CVariableView::ColDevice), kCellDefaultColor);
    EXPECT_TRUE(grid.IsEditable(3, CVariableView::ColDevice));
}

// Each changed cell goes into the map at once. The programs that name the
// variable must be converted again: each is marked once; the others and an
// unchanged cell mark nothing. A rename reaches the programs of the old name.
TEST_F(VariableViewTest, AChangedCellIsStoredAndMarksTheProgramsThatUseTheVariable)
{
    Record("T", 2) = tagVariInfo{"VAR", "Pump1", "BOOL", "", "", ""};
    CKRMXMainDoc* main = ProgramUsing("Main", "Pump1");
    CKRMXMainDoc* sub = ProgramUsing("Sub", "Other");
    ASSERT_TRUE(main && sub);
    main->InsertStatement(1, MakeRow("[X1] ~ (Y1)", main->GetColumns()));
    main->GetContactMemZone(1)->GetAt(0)->SetOperandVL("Pump1");
    main->SetModifiedFlag(0);
    CVariableView* view = Open("T");
    ASSERT_NE(view, nullptr);
    CCellGrid& grid = view->Grid();

    EXPECT_TRUE(Type(grid, 2, CVariableView::ColComment, "inlet"));
    EXPECT_EQ(Record("T", 2).VariCOMM, "inlet");
    EXPECT_EQ(main->IsModified(), 1);
    EXPECT_EQ(sub->IsModified(), 0);

    main->SetModifiedFlag(0);
    EXPECT_TRUE(Type(grid, 2, CVariableView::ColComment, "inlet"));
    EXPECT_EQ(main->IsModified(), 0) << "an unchanged cell stores and marks nothing";

    EXPECT_TRUE(Type(grid, 2, CVariableView::ColName, "Pump2"));
    EXPECT_EQ(Record("T", 2).VariLNAME, "Pump2");
    EXPECT_EQ(main->IsModified(), 1) << "the program of the old name";
    EXPECT_EQ(sub->IsModified(), 0);
    EXPECT_EQ(m_box.Count(), 0u);
}

// A name is what operands are replaced by before they are parsed: a device
// name or a name another variable has would capture other operands. A
// device must be one fixed place that fits the data type. Refused text keeps
// the cursor on the cell and leaves the map as it was.
TEST_F(VariableViewTest, NamesAndDevicesThatWouldCaptureOperandsAreRefused)
{
    Record("Other", 1) = tagVariInfo{"VAR", "Valve", "BOOL", "", "M1", ""};
    Record("T", 1) = tagVariInfo{"VAR", "Bit", "BOOL", "", "", ""};
    Record("T", 2) = tagVariInfo{"VAR", "Word", "WORD", "", "", ""};
    CVariableView* view = Open("T");
    ASSERT_NE(view, nullptr);
    CCellGrid& grid = view->Grid();
    struct Case {
        int row;
        int col;
        const char* text;
        UINT message; // 0: stored
    };
    const Case cases[] = {
        {3, CVariableView::ColName, "D100", IDS_VARI_NAME_IS_DEVICE},
        {3, CVariableView::ColName, "d100", IDS_VARI_NAME_IS_DEVICE},
        {3, CVariableView::ColName, "K10", IDS_VARI_NAME_IS_DEVICE},
        {3, CVariableView::ColName, "X7", IDS_VARI_NAME_IS_DEVICE},
        {3, CVariableView::ColName, "Valve", IDS_VARI_NAME_DUPLICATE},
        {3, CVariableView::ColName, "Word", IDS_VARI_NAME_DUPLICATE},
        {3, CVariableView::ColName, "Main Pump", IDS_VARI_NAME_BLANK},
        {3, CVariableView::ColName, "1Pump", IDS_VARI_NAME_DIGIT},
        {3, CVariableView::ColName, "Pump_With_A_Name_Of_32_Character", IDS_VARI_NAME_LONG},
        {3, CVariableView::ColName, "Pump_With_A_Name_Of_31_Characte", 0},
        {3, CVariableView::ColName, "Motor", 0},
        {3, CVariableView::ColClass, "BADCLASS", IDS_VARI_CLASS_BAD},
        {3, CVariableView::ColClass, "VAR_GLOBAL_", IDS_VARI_CLASS_BAD},
        {3, CVariableView::ColClass, "VAR_IN_OUT", 0},
        {1, CVariableView::ColDevice, "Valve", IDS_VARI_DEVICE_BAD},
        {1, CVariableView::ColDevice, "M1Z0", IDS_VARI_DEVICE_BAD},
        {1, CVariableView::ColDevice, "K10", IDS_VARI_DEVICE_BAD},
        {1, CVariableView::ColDevice, "ABC", IDS_VARI_DEVICE_BAD},
        {1, CVariableView::ColDevice, "D10", IDS_VARI_DEVICE_TYPE},
        {1, CVariableView::ColDevice, "D10.3", 0},
        {1, CVariableView::ColDevice, "M20", 0},
        {2, CVariableView::ColDevice, "M20", IDS_VARI_DEVICE_TYPE},
        {2, CVariableView::ColDevice, "K4M0", 0},
        {2, CVariableView::ColDevice, "D20", 0},
        // The type must still fit the device the row has.
        {1, CVariableView::ColType, "WORD", IDS_VARI_DEVICE_TYPE},
        {2, CVariableView::ColType, "DWORD", 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> before = Texts(app.m_VariInfo["T"]);
        m_box.Clear();
        if (c.message)
            m_box.Expect(IDOK);
        const bool left = Type(grid, c.row, c.col, c.text);
        if (c.message == 0) {
            EXPECT_TRUE(left) << c.text;
            EXPECT_EQ(m_box.Count(), 0u) << c.text;
            continue;
        }
        EXPECT_FALSE(left) << c.text;
        ASSERT_EQ(m_box.Count(), 1u) << c.text;
        EXPECT_EQ(m_box.Last().stringId, c.message) << c.text;
        EXPECT_EQ(Cell(grid, c.row, c.col), c.text) << "the text stays to be corrected";
        // Escape puts the stored text back and the cursor may leave.
        grid.PreTranslateKey(CellKey::Escape);
        grid.PreTranslateKey(CellKey::Down);
        EXPECT_EQ(Texts(app.m_VariInfo["T"]), before) << c.text;
    }
    EXPECT_EQ(Record("T", 3).VariLNAME, "Motor");
    EXPECT_EQ(Record("T", 3).VariCLASS, "VAR_IN_OUT");
    EXPECT_EQ(Record("T", 1).VariOM, "M20");
    EXPECT_EQ(Record("T", 2).VariOM, "D20");
    EXPECT_EQ(Record("T", 2).VariDATA, "DWORD");
}

// Leaving for another window skips the move's check; the text is checked
// all the same and, refused, put back.
TEST_F(VariableViewTest, ARefusedTextLeftByTheFocusIsPutBack)
{
    Record("T", 1) = tagVariInfo{"VAR", "Bit", "BOOL", "", "", ""};
    CVariableView* view = Open("T");
    ASSERT_NE(view, nullptr);
    CCellGrid& grid = view->Grid();
    ASSERT_TRUE(grid.OnClickGrid(1, CVariableView::ColName));
    grid.OnUpdateEdit("D5");
    m_box.Expect(IDOK);
    grid.OnKillFocusEdit();
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_NAME_IS_DEVICE));
    EXPECT_EQ(Cell(grid, 1, CVariableView::ColName), "Bit");
    EXPECT_EQ(Record("T", 1).VariLNAME, "Bit");
}

// A stored table is loaded as it is; only new edits are checked.
TEST_F(VariableViewTest, AStoredNameThatIsADeviceStaysEditableInItsOtherCells)
{
    Record("T", 1) = tagVariInfo{"VAR", "D100", "WORD", "", "", ""};
    CVariableView* view = Open("T");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Type(view->Grid(), 1, CVariableView::ColComment, "old"));
    EXPECT_EQ(Record("T", 1).VariCOMM, "old");
    EXPECT_EQ(m_box.Count(), 0u);
}

// The keys of the grid: Enter runs along the row into the next one, Page
// Up and Down by the rows in view; the class is typed upper case and is
// shorter than the other texts; Escape puts back what typing began with.
TEST_F(VariableViewTest, KeysMoveAndTypingIsLimitedByColumn)
{
    CVariableView* view = Open("T");
    ASSERT_NE(view, nullptr);
    CCellGrid& grid = view->Grid();
    const int last = app.m_VariLineNum;
    ASSERT_TRUE(grid.SetCurrentCell(5, CVariableView::ColComment));
    grid.PreTranslateKey(CellKey::Enter);
    EXPECT_EQ(grid.GetRow(), 6);
    EXPECT_EQ(grid.GetCol(), CVariableView::ColClass);
    ASSERT_TRUE(grid.SetCurrentCell(last, CVariableView::ColComment));
    grid.PreTranslateKey(CellKey::Enter);
    EXPECT_EQ(grid.GetRow(), last);
    EXPECT_EQ(grid.GetCol(), CVariableView::ColComment);
    grid.PreTranslateKey(CellKey::Right);
    EXPECT_EQ(grid.GetCol(), CVariableView::ColComment);
    ASSERT_TRUE(grid.SetCurrentCell(10, CVariableView::ColClass));
    grid.PreTranslateKey(CellKey::Left);
    EXPECT_EQ(grid.GetCol(), CVariableView::ColClass);
    grid.PreTranslateKey(CellKey::PageUp);
    EXPECT_EQ(grid.GetRow(), 1);
    ASSERT_TRUE(grid.SetCurrentCell(last - 12, CVariableView::ColName));
    grid.PreTranslateKey(CellKey::PageDown);
    EXPECT_EQ(grid.GetRow(), last);

    ASSERT_TRUE(grid.OnClickGrid(2, CVariableView::ColClass));
    grid.OnUpdateEdit("var_global_constant_xyz");
    EXPECT_EQ(Cell(grid, 2, CVariableView::ColClass), "VAR_GLOBAL_CONSTANT");
    ASSERT_TRUE(grid.OnClickGrid(2, CVariableView::ColComment));
    const std::string long40(40, 'c');
    grid.OnUpdateEdit(long40.c_str());
    EXPECT_EQ(Cell(grid, 2, CVariableView::ColComment).GetLength(), CVariableView::kTextBytes);
    grid.PreTranslateKey(CellKey::Escape);
    EXPECT_TRUE(Cell(grid, 2, CVariableView::ColComment).IsEmpty());
    grid.PreTranslateKey(CellKey::Escape);
    EXPECT_TRUE(Cell(grid, 2, CVariableView::ColComment).IsEmpty());
    // The data type is chosen, not typed.
    ASSERT_TRUE(grid.OnClickGrid(2, CVariableView::ColType));
    grid.OnUpdateEdit("FLOAT");
    EXPECT_TRUE(Cell(grid, 2, CVariableView::ColType).IsEmpty());
}

// Two tables open at once keep their edits apart: the same cell left in
// each is stored in each.
TEST_F(VariableViewTest, TwoTablesStoreTheSameCellEach)
{
    CVariableView* a = Open("A");
    CVariableView* b = Open("B");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(Type(a->Grid(), 3, CVariableView::ColName, "Alpha"));
    EXPECT_TRUE(Type(b->Grid(), 3, CVariableView::ColName, "Beta"));
    EXPECT_EQ(Record("A", 3).VariLNAME, "Alpha");
    EXPECT_EQ(Record("B", 3).VariLNAME, "Beta");
}

// The tables are part of the project: Save in a table's window saves the
// project with them (the cell being edited included), and the project
// opened again shows the same tables.
TEST_F(VariableViewTest, TheTablesAreSavedWithTheProjectAndComeBack)
{
    CVariableView* view = Open("变量1");
    ASSERT_NE(view, nullptr);
    CCellGrid& grid = view->Grid();
    EXPECT_TRUE(Type(grid, 1, CVariableView::ColClass, "VAR"));
    EXPECT_TRUE(Type(grid, 1, CVariableView::ColName, "Pump1"));
    EXPECT_TRUE(Type(grid, 1, CVariableView::ColType, "BOOL"));
    ASSERT_TRUE(grid.OnClickGrid(1, CVariableView::ColDevice));
    grid.OnUpdateEdit("M10");
    // The window in front routes Save to the project.
    CVariableViewWnd* window = app.FindVariableWindow(view->GetDocument());
    ASSERT_NE(window, nullptr);
    app.GetMainFrame()->GetMdiArea()->setActiveSubWindow(window->GetChildFrame());
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_SAVE));
    EXPECT_EQ(Record("变量1", 1).VariOM, "M10");
    const std::string file = krtest::ReadFileBytes(TablePath("变量1"));
    EXPECT_NE(file.find("Pump1"), std::string::npos);
    EXPECT_NE(file.find("M10"), std::string::npos);

    const CString archive = app.GetArchivePath();
    NewProject("Other");
    EXPECT_TRUE(app.GetVariableTemplate().GetDocuments().empty()) << "the table's window went with its project";
    EXPECT_EQ(app.m_VariInfo.count("变量1"), 0u);
    ASSERT_EQ(app.OpenProject(archive), 1);
    EXPECT_EQ(Record("变量1", 1).VariLNAME, "Pump1");
    EXPECT_EQ(Record("变量1", 1).VariOM, "M10");
    CVariableView* again = Open("变量1");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Cell(again->Grid(), 1, CVariableView::ColDevice), "M10");
}

// Save As in a table's window is the project's: the project is saved, then
// written under the new name and opened from there, its tables with it.
TEST_F(VariableViewTest, SaveAsInATableWindowSavesTheProjectUnderANewName)
{
    CVariableView* view = Open("变量1");
    ASSERT_NE(view, nullptr);
    // A record is kept in its file once it has a class, a name and a data type.
    EXPECT_TRUE(Type(view->Grid(), 4, CVariableView::ColClass, "VAR"));
    EXPECT_TRUE(Type(view->Grid(), 4, CVariableView::ColName, "Lamp"));
    EXPECT_TRUE(Type(view->Grid(), 4, CVariableView::ColType, "BOOL"));
    const CString target = kr::JoinPath(m_location, "Line2.qvdf2");
    m_pickers.Answer(target);
    ASSERT_TRUE(view->GetDocument()->OnCommand(ID_FILE_SAVE_AS));
    EXPECT_TRUE(kr::IsFile(target));
    EXPECT_EQ(app.GetProjFileTitle(), "Line2");
    EXPECT_EQ(Record("变量1", 4).VariLNAME, "Lamp");
    EXPECT_TRUE(kr::IsFile(TablePath("变量1")));
}

// A Save As whose new archive is written but does not open (another
// instance holds its work folder) leaves the project as it was before it: a
// table changed before it is still changed, closing the main window asks
// about it, and No gives the change up.
TEST_F(VariableViewTest, ATableChangedBeforeASaveAsThatDoesNotOpenStaysChanged)
{
    CVariableViewWnd* window = ShowTable("变量1");
    ASSERT_NE(window, nullptr);
    CCellGrid& grid = window->GetView()->Grid();
    EXPECT_TRUE(Type(grid, 4, CVariableView::ColClass, "VAR"));
    EXPECT_TRUE(Type(grid, 4, CVariableView::ColName, "Lamp"));
    EXPECT_TRUE(Type(grid, 4, CVariableView::ColType, "BOOL"));
    CVariableDoc* doc = window->GetView()->GetDocument();
    ASSERT_TRUE(doc->IsModified());
    CWorkFolderLock other;
    const CString held = kr::JoinPath(m_location, "~$Line2");
    ASSERT_TRUE(kr::CreateDirectories(held));
    ASSERT_TRUE(other.Acquire(held));

    const CString target = kr::JoinPath(m_location, "Line2.qvdf2");
    m_pickers.Answer(target);
    m_box.Expect(IDOK);
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(ID_FILE_SAVE_AS));
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_PROJECT_IN_USE));
    EXPECT_TRUE(kr::IsFile(target)) << "the new archive was not written";
    EXPECT_EQ(app.GetProjFileTitle(), "Demo");
    ASSERT_EQ(app.GetVariableTemplate().FindDocument(TablePath("变量1")), doc);
    EXPECT_TRUE(doc->IsModified());

    m_box.Clear();
    m_box.Expect(IDNO);
    ASSERT_TRUE(app.GetMainFrame()->close());
    ASSERT_EQ(m_box.Count(), 1u) << "closing asks about the table";
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_SAVE_QUESTION));
    // The project the end of the program writes keeps the table as saved.
    ASSERT_EQ(app.SaveProjXmlFile(), 1);
    EXPECT_EQ(krtest::ReadFileBytes(TablePath("变量1")).find("Lamp"), std::string::npos) << "No kept the change";
}

// An archive inside the project's work folder would be packed into itself
// and deleted with the old project: Save As refuses it and keeps the project.
TEST_F(VariableViewTest, SaveAsIntoTheWorkFolderIsRefused)
{
    CVariableView* view = Open("变量1");
    ASSERT_NE(view, nullptr);
    const CString inside = kr::JoinPath(app.GetWorkRootPath(), "Inside.qvdf2");
    m_pickers.Answer(inside);
    m_box.Expect(IDOK);
    ASSERT_TRUE(view->GetDocument()->OnCommand(ID_FILE_SAVE_AS));
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_SAVE_AS_IN_WORK_FOLDER));
    EXPECT_FALSE(kr::PathExists(inside));
    EXPECT_EQ(app.GetProjFileTitle(), "Demo");
    EXPECT_EQ(app.GetVariableTemplate().GetDocuments().size(), 1u) << "the project and its table stay open";
}

// The real window: a child of the main window's program area; closing it
// stores the cell being edited, and a refused text keeps it open.
TEST_F(VariableViewTest, TheWindowClosesOnlyWithItsEditStored)
{
    Record("变量1", 1) = tagVariInfo{"VAR", "Pump1", "BOOL", "", "M10", CString::FromUtf8("进水泵")};
    Record("变量1", 2) = tagVariInfo{"VAR_GLOBAL", "Speed", "WORD", "100", "", CString::FromUtf8("转速设定")};
    Record("变量1", 3) = tagVariInfo{"VAR_CONSTANT", "Limit", "DWORD", "5000", "D200", ""};
    // The parameter pane's node opens it.
    CParameterViewTree& tree = app.GetParameterTree();
    tree.SetTreeNode(1);
    HTREEITEM node = tree.FindNode(LoadResString(IDS_PARA_VARI_LIST), CString::FromUtf8("变量1"));
    ASSERT_NE(node, nullptr);
    tree.SelectItem(node);
    tree.OnDblClkTree();
    CVariableDoc* doc = app.GetVariableTemplate().FindDocument(TablePath("变量1"));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CVariableView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    CVariableViewWnd* window = app.FindVariableWindow(view->GetDocument());
    ASSERT_NE(window, nullptr);
    CChildFrame* frame = window->GetChildFrame();
    EXPECT_EQ(frame->mdiArea(), app.GetMainFrame()->GetMdiArea());
    EXPECT_EQ(app.GetActiveView(), nullptr) << "the libraries see no ladder view in front";
    CMainFrame* main = app.GetMainFrame();
    main->resize(1400, 880);
    frame->showMaximized();
    main->move(0, 0);
    krtest::SaveScreenshot(main, "variable-table");

    // The title is the table's name; the class drop-down shows every class whole.
    EXPECT_EQ(frame->windowTitle().toStdString(), "变量1");
    auto* gridView = window->findChild<kr::CCellGridView*>("variableGrid");
    ASSERT_NE(gridView, nullptr);
    CCellGrid& grid = view->Grid();
    ASSERT_TRUE(grid.OnClickGrid(4, CVariableView::ColClass));
    QApplication::processEvents();
    auto* classes = qobject_cast<QComboBox*>(gridView->Editor());
    ASSERT_NE(classes, nullptr);
    EXPECT_GE(gridView->columnWidth(CVariableView::ColClass), classes->sizeHint().width());
    krtest::SaveScreenshot(main, "variable-table-classes");
    grid.PreTranslateKey(CellKey::Escape);

    ASSERT_TRUE(grid.OnClickGrid(4, CVariableView::ColName));
    grid.OnUpdateEdit("Y0");
    m_box.Expect(IDOK);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_NAME_IS_DEVICE));
    EXPECT_EQ(app.GetVariableTemplate().GetDocuments().size(), 1u);
    grid.OnUpdateEdit("Heater");
    // The table changed: its close asks, and the save names the row that
    // lacks its class and data type; saved all the same, the window goes.
    m_box.Expect(IDYES);
    m_box.Expect(IDYES);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_ROW_INCOMPLETE));
    EXPECT_EQ(Record("变量1", 4).VariLNAME, "Heater");
    EXPECT_TRUE(app.GetVariableTemplate().GetDocuments().empty());
    QPointer<CChildFrame> gone(frame);
    EXPECT_TRUE(krtest::Pump([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gone.isNull();
    }));
}

// The real window, as a user types: a row without its data type, Ctrl+S
// with the cursor still in the device cell. The row reaches the table at
// once; the save points out what it lacks, and No keeps the user at the
// missing cell with nothing written. Completed, it is saved and comes back
// with the project. A changed table asks at its close and when the program
// ends: No puts back what was saved, Cancel keeps the window.
TEST_F(VariableViewTest, TypedRowsAreSavedAndWhatTheTableCannotKeepIsPointedOut)
{
    CVariableViewWnd* window = ShowTable("变量1");
    ASSERT_NE(window, nullptr);
    CVariableView* view = window->GetView();
    CMainFrame* main = app.GetMainFrame();
    CCellGrid& grid = view->Grid();
    window->GetGridView()->FocusEditor();
    krtest::Type("var");
    krtest::Press(Qt::Key_Return);
    krtest::Type("Speed");
    krtest::Press(Qt::Key_Return);
    krtest::Press(Qt::Key_Return); // no data type
    krtest::Press(Qt::Key_Return);
    krtest::Type("D100");
    // The commands' states as the frame keeps them while the program idles.
    auto save = [main] {
        main->UpdateCommandUI();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    };
    m_box.Expect(IDNO);
    save();
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_ROW_INCOMPLETE));
    EXPECT_NE(m_box.Last().text.find("第0行缺少数据类型"), std::string::npos) << m_box.Last().text;
    const tagVariInfo typed{"VAR", "Speed", "", "", "D100", ""};
    EXPECT_EQ(Texts(app.m_VariInfo[CString::FromUtf8("变量1")]), Texts({{1, typed}}));
    EXPECT_EQ(krtest::ReadFileBytes(TablePath("变量1")).find("Speed"), std::string::npos);
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), CVariableView::ColType);
    // Saved without the row all the same: the table is still not as saved,
    // so its close asks.
    m_box.Expect(IDYES);
    save();
    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(krtest::ReadFileBytes(TablePath("变量1")).find("Speed"), std::string::npos);
    EXPECT_TRUE(view->GetDocument()->IsModified());
    m_box.Expect(IDCANCEL);
    EXPECT_FALSE(window->GetChildFrame()->close());
    ASSERT_EQ(m_box.Count(), 3u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_SAVE_QUESTION));

    grid.OnUpdateEdit("WORD");
    save();
    EXPECT_EQ(m_box.Count(), 3u) << "a complete row saves without a word";
    const std::string file = krtest::ReadFileBytes(TablePath("变量1"));
    EXPECT_NE(file.find("Speed"), std::string::npos);
    EXPECT_NE(file.find("D100"), std::string::npos);
    EXPECT_NE(file.find("WORD"), std::string::npos);
    EXPECT_FALSE(view->GetDocument()->IsModified());

    // A comment typed and the window closed: No gives it up.
    ASSERT_TRUE(grid.SetCurrentCell(1, CVariableView::ColComment));
    window->GetGridView()->FocusEditor();
    krtest::Type("lost");
    m_box.Expect(IDNO);
    EXPECT_TRUE(window->GetChildFrame()->close());
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_SAVE_QUESTION));
    EXPECT_EQ(m_box.Last().text, "变量表“变量1”已修改。\n是否保存修改？") << "named as a table";
    EXPECT_TRUE(app.m_VariInfo[CString::FromUtf8("变量1")][1].VariCOMM.IsEmpty());

    // Typed again: the program's end asks too, and Cancel keeps everything;
    // the window's close then saves with Yes.
    view = Open("变量1");
    ASSERT_NE(view, nullptr);
    window = app.FindVariableWindow(view->GetDocument());
    ASSERT_TRUE(view->Grid().SetCurrentCell(1, CVariableView::ColComment));
    window->GetGridView()->FocusEditor();
    krtest::Type("kept");
    m_box.Expect(IDCANCEL);
    EXPECT_FALSE(app.SaveAllModified());
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_SAVE_QUESTION));
    m_box.Expect(IDCANCEL);
    EXPECT_FALSE(window->GetChildFrame()->close());
    m_box.Expect(IDYES);
    EXPECT_TRUE(window->GetChildFrame()->close());

    const CString archive = app.GetArchivePath();
    NewProject("Other");
    ASSERT_EQ(app.OpenProject(archive), 1);
    const tagVariInfo saved{"VAR", "Speed", "WORD", "", "D100", "kept"};
    EXPECT_EQ(Texts(app.m_VariInfo[CString::FromUtf8("变量1")]), Texts({{1, saved}}));
}

// The real window as a user fills it in: Tab ends each cell and moves on,
// past a grey device cell and into the next row; Shift+Tab goes back. Each
// cell keeps what was typed into it and nothing more.
TEST_F(VariableViewTest, TabEndsTheCellAndMovesOnAsTheUserTypes)
{
    CVariableViewWnd* window = ShowTable("变量1");
    ASSERT_NE(window, nullptr);
    CCellGrid& grid = window->GetView()->Grid();
    window->GetGridView()->FocusEditor();
    ASSERT_EQ(grid.GetRow(), 1);
    ASSERT_EQ(grid.GetCol(), CVariableView::ColClass);
    const auto typeAndTab = [](std::initializer_list<const char*> cells) {
        for (const char* text : cells) {
            krtest::Type(QString::fromUtf8(text));
            krtest::Press(Qt::Key_Tab);
        }
    };
    // The data type is a list: a typed letter picks its first entry.
    typeAndTab({"VAR_GLOBAL", "Speed", "W", "100", "转速"});
    EXPECT_EQ(grid.GetRow(), 2) << "a global row's device cell is passed";
    EXPECT_EQ(grid.GetCol(), CVariableView::ColClass);
    typeAndTab({"var", "Pump", "B", "", "M10", "泵"});
    EXPECT_EQ(grid.GetRow(), 3);
    EXPECT_EQ(grid.GetCol(), CVariableView::ColClass);
    EXPECT_EQ(Texts(app.m_VariInfo[CString::FromUtf8("变量1")]),
              (std::vector<std::string>{"1|VAR_GLOBAL|Speed|WORD|100||转速", "2|VAR|Pump|BOOL||M10|泵"}));

    krtest::Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(grid.GetCol(), CVariableView::ColComment);
    krtest::Type("x");
    krtest::Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetCol(), CVariableView::ColDevice);
    EXPECT_EQ(Record("变量1", 2).VariCOMM, "x");
    EXPECT_EQ(m_box.Count(), 0u);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && window->GetGridView()->isAncestorOf(focus)) << "the keyboard stays in the table";
}

// A class the list does not offer is refused when its cell ends, with the
// row and the column named, and again at Save with the cursor still in the
// cell; one that a file brought along is pointed out by the save, which
// keeps it out of the file only when the user agrees.
TEST_F(VariableViewTest, AClassTheListDoesNotOfferNeverReachesTheFile)
{
    Record("变量1", 3) = tagVariInfo{"OLDCLASS", "Old", "BOOL", "", "", ""};
    CVariableViewWnd* window = ShowTable("变量1");
    ASSERT_NE(window, nullptr);
    CCellGrid& grid = window->GetView()->Grid();
    window->GetGridView()->FocusEditor();
    krtest::Type("badclass");
    m_box.Expect(IDOK);
    krtest::Press(Qt::Key_Tab);
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_CLASS_BAD));
    EXPECT_EQ(m_box.Last().text, "第0行“类别”：“BADCLASS”不是可选的类别，请从列表中选择。");
    EXPECT_EQ(grid.GetCol(), CVariableView::ColClass) << "the cursor stays to correct it";
    EXPECT_TRUE(Record("变量1", 1).VariCLASS.IsEmpty());

    const auto save = [this] {
        app.GetMainFrame()->UpdateCommandUI();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    };
    m_box.Expect(IDOK);
    save();
    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_CLASS_BAD)) << "the save stops at the cell";
    EXPECT_FALSE(kr::IsFile(TablePath("变量1")) &&
                 krtest::ReadFileBytes(TablePath("变量1")).find("BADCLASS") != std::string::npos);

    krtest::Type("var");
    krtest::Press(Qt::Key_Tab);
    krtest::Type("Lamp");
    krtest::Press(Qt::Key_Tab);
    krtest::Type("B");
    m_box.Expect(IDNO);
    save();
    ASSERT_EQ(m_box.Count(), 3u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_VARI_ROW_BAD_CLASS));
    EXPECT_NE(m_box.Last().text.find("第2行的类别“OLDCLASS”不可选"), std::string::npos) << m_box.Last().text;
    EXPECT_EQ(grid.GetRow(), 3) << "No goes to the class to be chosen";
    EXPECT_EQ(grid.GetCol(), CVariableView::ColClass);

    m_box.Expect(IDYES);
    save();
    const std::string file = krtest::ReadFileBytes(TablePath("变量1"));
    EXPECT_NE(file.find("Lamp"), std::string::npos);
    EXPECT_EQ(file.find("OLDCLASS"), std::string::npos) << "left out, as the user was told";
    EXPECT_EQ(Record("变量1", 3).VariCLASS, "OLDCLASS") << "still shown until the user changes it";
}

// Names and comments are stored in GBK: a character it cannot hold is
// refused as it is typed, and the message names the column.
TEST_F(VariableViewTest, CellsRefuseWhatGbkCannotHold)
{
    CVariableViewWnd* window = ShowTable("变量1");
    ASSERT_NE(window, nullptr);
    CVariableView* view = window->GetView();
    const struct {
        int col;
        const char* heading;
        const char* typed;
        const char* kept;
    } cases[] = {
        {CVariableView::ColName, "变量名", "äSpeed", "Speed"},
        {CVariableView::ColComment, "注释", "äö€X3", "€X3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        m_box.Clear();
        ASSERT_TRUE(view->Grid().SetCurrentCell(2, c.col));
        window->GetGridView()->FocusEditor();
        m_box.Expect(IDOK);
        m_box.Expect(IDOK);
        krtest::Type(QString::fromUtf8(c.typed));
        krtest::Press(Qt::Key_Return);
        EXPECT_EQ(Record("变量1", 2).*
                      (c.col == CVariableView::ColName ? &tagVariInfo::VariLNAME : &tagVariInfo::VariCOMM),
                  CString::FromUtf8(c.kept));
        ASSERT_GE(m_box.Count(), 1u);
        EXPECT_EQ(m_box.All()[0].stringId, kr::kIdsTextOutsideGbk);
        EXPECT_NE(m_box.All()[0].text.find(std::string("“") + c.heading + "”"), std::string::npos)
            << m_box.All()[0].text;
    }
    m_box.Clear();
}

} // namespace

} // namespace variable_view_test
