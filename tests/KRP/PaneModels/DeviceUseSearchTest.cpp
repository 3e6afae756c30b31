/*
 * Runs the two device searches kept by the application against a small project of two ladder
 * programs. OpenDemo replaces the statements of each opened program with known rows, Search types
 * a device and returns the message id, and the tests read the results from the grids and the use
 * list. Both searches and the project belong to the same app object, so a test has to open the
 * demo before it expects any hits.
 */
#include "KRP/PaneModels/DeviceUseSearch.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/View/LadderView.h"
#include "LadderText.h"
#include "ProjectFixture.h"

namespace device_use_search_test {

namespace {

using Kind = CDeviceUseSearch::Kind;

// Two programs of a project, searched by the device-use list and the cross
// reference the application keeps for its panes.
class DeviceUseSearchTest : public krtest::ProjectTest {
protected:
    // The expected counts below come from these rows. X10 stands twice in Sub and X12 once in
    // Main. M3 is a contact in both programs, and K4M0 in the MOV covers M0 to M15 as well.
    void OpenDemo()
    {
        NewProject("Demo", "LQ60E", {{"Main", "1", 1}, {"Sub", "2", 1}});
        main = Program("Main", {"[X0] [X12] ~ (Y0)", "[M3] ~ {MOV K4M0 D0}", "~ #{END}"});
        sub = Program("Sub", {"[X10] ~ (Y1)", "[X10] [M3] ~ (M5)", "~ #{END}"});
    }
    CKRMXMainDoc* Program(const char* name, std::initializer_list<const char*> rows)
    {
        CKRMXMainDoc* doc = app.OpenDocumentFile(ProgramFile(name));
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return nullptr;
        CContactMemZoneArray* statements = doc->m_pContactMemZoneArray;
        // The array holds plain pointers, so the statements are deleted before RemoveAll drops
        // them; in the other order they could no longer be reached.
        for (CContactMemZone* s : *statements)
            delete s;
        statements->RemoveAll();
        for (const char* row : rows) {
            CContactMemZone* statement = krtest::MakeRow(row, doc->GetColumns(), doc);
            statement->SetModified(1);
            statements->Add(statement);
        }
        return doc;
    }
    // The result is 0 when the search ran, otherwise the string id of the message that was shown.
    UINT Search(CDeviceUseSearch& search, const char* device)
    {
        search.SetDeviceText(device);
        return search.OnCmdSearch();
    }
    // Returns a reference into the application's own table, so a test can shrink a device range in
    // place. An unknown name is recorded as a failure and the first entry is returned, because a
    // reference has to refer to something.
    tagMEMORY_TABLE& Row(const char* name)
    {
        for (tagMEMORY_TABLE& row : app.m_DownloadInfo.MemTable)
            if (row.OmName && CString(row.OmName) == name)
                return row;
        ADD_FAILURE() << name;
        return app.m_DownloadInfo.MemTable[0];
    }
    std::vector<std::string> RowTexts(CCellGrid& grid, int row)
    {
        std::vector<std::string> texts;
        for (int col = 0; col < grid.GetCols(); ++col)
            texts.push_back(grid.GetTextMatrix(row, col).ToUtf8());
        return texts;
    }

    // These bind to objects inside app, which comes from the base fixture and therefore exists
    // before the members here are initialised.
    CDeviceUseSearch& uses = app.GetDeviceUseSearch();
    CDeviceUseSearch& cross = app.GetDeviceCrossSearch();
    CKRMXMainDoc* main = nullptr;
    CKRMXMainDoc* sub = nullptr;
};

TEST_F(DeviceUseSearchTest, TheListsStartEmptyAndSearchNothingWithoutAProject)
{
    for (CDeviceUseSearch* search : {&uses, &cross}) {
        CCellGrid& grid = search->Grid();
        EXPECT_EQ(grid.GetRows(), CDeviceUseSearch::kGridRows);
        EXPECT_EQ(grid.GetCols(), search->GetColumnCount());
        EXPECT_EQ(search->GetDeviceText(), "X0");
        EXPECT_EQ(Search(*search, "X10"), 0u);
        EXPECT_EQ(grid.GetRows(), CDeviceUseSearch::kGridRows);
    }
    EXPECT_EQ(RowTexts(uses.Grid(), 0), (std::vector<std::string>{"软元件名", "使用次数", "参数次数", "注释"}));
    EXPECT_EQ(RowTexts(cross.Grid(), 0),
              (std::vector<std::string>{"软元件名", "梯形图符号", "命令", "步号", "程序名", "注释"}));
    EXPECT_EQ(m_box.Count(), 0u);
}

// Every number of the kind is listed, its uses counted over all open
// programs from the typed number on; the typed number's row takes the
// cursor. A digit group uses each of its bits.
TEST_F(DeviceUseSearchTest, TheUseListCountsEveryNumberFromTheStart)
{
    OpenDemo();
    ASSERT_EQ(Search(uses, "x10"), 0u);
    EXPECT_EQ(uses.GetDeviceText(), "X10");
    CCellGrid& grid = uses.Grid();
    const int count = Row("X").Count;
    ASSERT_EQ(grid.GetRows(), count + 1);
    // X0 is used once in Main, yet shows 0 because the count starts at the typed X10.
    EXPECT_EQ(RowTexts(grid, 1), (std::vector<std::string>{"X0", "0", "", ""})) << "below the start nothing counts";
    // X numbers are octal and row 0 is the header: X10 is number 8 and sits in row 9, X12 is
    // number 10 and sits in row 11. The last row, X377, is number 255, which makes 256 numbers.
    EXPECT_EQ(RowTexts(grid, 9), (std::vector<std::string>{"X10", "2", "", ""}));
    EXPECT_EQ(RowTexts(grid, 11), (std::vector<std::string>{"X12", "1", "", ""}));
    EXPECT_EQ(grid.GetTextMatrix(count, 0), "X377");
    EXPECT_EQ(grid.GetRow(), 9);
    EXPECT_EQ(grid.GetCellBackColor(9, 1), CDeviceUseSearch::kCellColor);

    ASSERT_EQ(Search(uses, "M0"), 0u);
    const std::vector<tagUSE_DEVICE_LIST>& list = uses.GetUseList();
    // K4M0 gives each of M0 to M15 one use. M3 adds a contact in Main and one in Sub, which makes
    // 3; M5 adds the coil in Sub, which makes 2. M16 lies just past the group and stays at 0.
    for (int m = 0; m < 16; ++m)
        EXPECT_EQ(list[static_cast<size_t>(m)].UseCount, m == 3 ? 3 : (m == 5 ? 2 : 1)) << "M" << m;
    EXPECT_EQ(list[16].UseCount, 0);
    EXPECT_EQ(m_box.Count(), 0u);
}

// The list never goes past the numbers the device table gives the kind:
// a comment kept from a larger range stays out of it.
TEST_F(DeviceUseSearchTest, CommentsFollowTheNumbersOfAReducedRange)
{
    OpenDemo();
    CEditorObject* editor = AsEditorObject(app.m_pCoupler);
    editor->SetComment("M5", CString::FromUtf8("阀门"), 1);
    editor->SetComment("M150", CString::FromUtf8("旧注释"), 1);
    // Count and High are changed together, since 100 devices numbered from 0 end at 99. With the
    // header the grid then has 101 rows, M5 is in row 6 and M99 in row 100, and the comment on
    // M150 has no row.
    Row("M").Count = 100;
    Row("M").High = 99;
    ASSERT_EQ(Search(uses, "M0"), 0u);
    CCellGrid& grid = uses.Grid();
    EXPECT_EQ(grid.GetRows(), 101);
    EXPECT_EQ(grid.GetTextMatrix(6, CDeviceUseSearch::UseColComment).ToUtf8(), "阀门");
    EXPECT_EQ(grid.GetTextMatrix(100, 0), "M99");
    EXPECT_EQ(uses.GetUseList().size(), 100u);

    // A kind given no devices lists nothing: the parser no longer knows it.
    Row("B").Count = 0;
    Row("B").High = -1;
    m_box.Expect(IDOK);
    EXPECT_EQ(Search(uses, "B0"), static_cast<UINT>(IDS_DEVICE_NOT_IN_MODEL));
}

TEST_F(DeviceUseSearchTest, DevicesThatCannotBeCountedByNumberAreRefused)
{
    OpenDemo();
    ASSERT_EQ(Search(uses, "M0"), 0u);
    const int rows = uses.Grid().GetRows();
    struct Case {
        const char* device;
        UINT message;
    };
    // X8 is refused because 8 is not an octal digit. K4M0 is refused as a search text although its
    // bits count as uses when it stands in a program. Only the empty text has a message of its
    // own.
    const Case cases[] = {
        {"", IDS_DEVICE_NO_DEVICE},   {"TS0", IDS_DEVICE_REFUSED},  {"CV3", IDS_DEVICE_REFUSED},
        {"LCP1", IDS_DEVICE_REFUSED}, {"K4M0", IDS_DEVICE_REFUSED}, {"D0Z1", IDS_DEVICE_REFUSED},
        {"K10", IDS_DEVICE_REFUSED},  {"PUMP", IDS_DEVICE_REFUSED}, {"X8", IDS_DEVICE_REFUSED},
    };
    for (CDeviceUseSearch* search : {&uses, &cross}) {
        for (const Case& c : cases) {
            // Clearing the box for each case lets the count of exactly one message below apply to
            // that case alone.
            m_box.Clear();
            m_box.Expect(IDOK);
            EXPECT_EQ(Search(*search, c.device), c.message) << c.device;
            ASSERT_EQ(m_box.Count(), 1u) << c.device;
            EXPECT_EQ(m_box.Last().stringId, c.message);
            EXPECT_EQ(m_box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        }
    }
    EXPECT_EQ(uses.Grid().GetRows(), rows) << "a refused search leaves the list as it was";
}

// The cross reference lists each element that uses the device, with its
// ladder symbol, instruction, step, program and the device's comment, and
// a double-click puts that program's cursor on it.
TEST_F(DeviceUseSearchTest, TheCrossReferenceListsEachUseAndJumpsToIt)
{
    OpenDemo();
    AsEditorObject(app.m_pCoupler)->SetComment("D0", CString::FromUtf8("计数值"), 1);
    CKRMXMainView* mainView = app.FindProgramView(main);
    ASSERT_NE(mainView, nullptr);
    // Main is converted first so that its elements have step numbers; Sub is left unconverted, and
    // its step is shown as "?" further down.
    ASSERT_EQ(AsLdrRoot(app.m_pCoupler)->ConvertLadder(mainView), 0);

    ASSERT_EQ(Search(cross, "D0"), 0u);
    CCellGrid& grid = cross.Grid();
    ASSERT_EQ(grid.GetRows(), 2);
    const std::vector<std::string> row = RowTexts(grid, 1);
    EXPECT_EQ(row[CDeviceUseSearch::CrossColName], "D0");
    EXPECT_EQ(row[CDeviceUseSearch::CrossColSymbol], "应用指令");
    EXPECT_EQ(row[CDeviceUseSearch::CrossColInstruction], "MOV");
    EXPECT_NE(row[CDeviceUseSearch::CrossColStep], "?");
    EXPECT_EQ(row[CDeviceUseSearch::CrossColProgram], "Main");
    EXPECT_EQ(row[CDeviceUseSearch::CrossColComment], "计数值");

    // M3 in both programs, unconverted in Sub; a bit of K4M0 is a use too.
    ASSERT_EQ(Search(cross, "M3"), 0u);
    // The header and three uses: the M3 contact in Main, the MOV in Main through K4M0, and the M3
    // contact in Sub.
    ASSERT_EQ(grid.GetRows(), 4);
    EXPECT_EQ(grid.GetTextMatrix(1, CDeviceUseSearch::CrossColProgram), "Main");
    EXPECT_EQ(grid.GetTextMatrix(2, CDeviceUseSearch::CrossColProgram), "Main");
    EXPECT_EQ(grid.GetTextMatrix(3, CDeviceUseSearch::CrossColProgram), "Sub");
    EXPECT_EQ(grid.GetTextMatrix(3, CDeviceUseSearch::CrossColStep), "?");
    EXPECT_EQ(grid.GetTextMatrix(3, CDeviceUseSearch::CrossColSymbol).ToUtf8(), "常开触点");

    EXPECT_EQ(cross.OnDblClickGrid(3, 0), 1);
    CKRMXMainView* subView = app.FindProgramView(sub);
    ASSERT_NE(subView, nullptr);
    // M3 is the second contact in Sub's second row. Rows count from 0, which gives 1, while the
    // second contact stands in column 2.
    EXPECT_EQ(subView->m_CursorRow, 1);
    EXPECT_EQ(subView->m_CursorColumn, 2);
    EXPECT_EQ(cross.OnDblClickGrid(0, 0), 0) << "the header row";
    EXPECT_EQ(uses.OnDblClickGrid(3, 0), 0) << "the use list has nowhere to go";
    EXPECT_EQ(m_box.Count(), 0u);
}

} // namespace

} // namespace device_use_search_test
