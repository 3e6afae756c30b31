// The link-object grid: what a device type fills in and opens, and the
// rules the window's OK applies to the rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KRPlugin/Settings/LinkObjectGrid.h"
#include "KRPlugin/Settings/SettingsTexts.h"
#include "RefusalBoxes.h"

namespace link_object_grid_test {

namespace {

using namespace kr::settings;
using G = CLinkObjectGrid;

class LinkObjectGridTest : public ::testing::Test {
protected:
    // The second argument is the controller's own address shown in column 4. Open can be called
    // again in the same test after links has been replaced, as the loop over the check cases does.
    void Open(const CString& own = "192.168.1.10") { grid.OnInitDialog(links, own); }
    std::string At(int row, int col) const { return grid.Grid().GetTextMatrix(row, col).Std(); }
    // The columns of a row the user may change, as "1 5 6 7".
    std::string Editable(int row) const
    {
        // Builds the list in column order with single blanks, so a row can be compared with one
        // literal. Column 0 is left out because the loop starts at 1.
        std::string open;
        for (int col = 1; col < G::kCols; ++col)
            if (grid.Grid().IsEditable(row, col))
                open += (open.empty() ? "" : " ") + std::to_string(col);
        return open;
    }
    // The user picks a type in a row's first cell and moves on.
    void Choose(int row, const char* type)
    {
        // Goes through the editing steps rather than SetTextMatrix, because the other cells are
        // filled in when the type is committed. A failed ASSERT leaves only this helper, so the
        // calling test carries on.
        CCellGrid& g = grid.Grid();
        ASSERT_TRUE(g.SetCurrentCell(row, G::kColType));
        g.OnUpdateEdit(type);
        ASSERT_TRUE(g.Commit());
    }
    void Set(int row, const char* local, const char* address, const char* remote)
    {
        // Writes the texts directly, whatever the row's type allows. That lets a case put texts in
        // cells the user could not open, such as "x", "y" and "z" under a blank type.
        grid.Grid().SetTextMatrix(row, G::kColLocalPort, local);
        grid.Grid().SetTextMatrix(row, G::kColRemoteAddress, address);
        grid.Grid().SetTextMatrix(row, G::kColRemotePort, remote);
    }

    krtest::RefusalBoxes boxes;
    LinkObjInfo links;
    CLinkObjectGrid grid;
};

TEST_F(LinkObjectGridTest, StoredRowsShowWithTheCellsTheirTypeUses)
{
    links.Obj[0] = {"MODBUS/TCP DEV", "MODBUS/TCP", "TCP", "502", "", ""};
    links.Obj[1] = {"ACTIVE DEV", "Socket Link", "TCP", "", "192.168.1.20", "8000"};
    // The type is a single blank, not an empty text, and the remote texts are filled, so the row
    // shows that a blank type hides what was stored with it.
    links.Obj[2] = {" ", "", "", "", "10.0.0.1", "9"};
    Open("");
    EXPECT_EQ(At(0, 1), Text(IDS_LINK_HEAD_FIRST + 1).Std());
    EXPECT_EQ(At(1, 4), "0.0.0.0") << "no address of its own yet";
    EXPECT_EQ(At(2, 6), "192.168.1.20");
    EXPECT_EQ(At(3, 1), "") << "a blank type is no device";
    EXPECT_EQ(At(3, 6), "");
    // Row 0 is the heading, so Obj[n] is shown in row n + 1 and labelled n: row 8 carries the
    // label 7.
    EXPECT_EQ(At(8, 0), "7");
    EXPECT_EQ(Editable(1), "1 5");
    EXPECT_EQ(Editable(2), "1 5 6 7");
    EXPECT_EQ(Editable(3), "1");
    // The grey background goes with a cell that is closed for the row's type. Column 6 is closed
    // for the server in row 1 and open for the active device in row 2.
    EXPECT_EQ(grid.Grid().GetCellBackColor(1, 6), RGB(169, 169, 169));
    EXPECT_EQ(grid.Grid().GetCellBackColor(2, 6), kCellDefaultColor);
}

TEST_F(LinkObjectGridTest, ChoosingATypeFillsInWhatFollowsFromIt)
{
    // The stored local port 4000 is there to be lost: choosing the blank type in row 2 empties it,
    // and choosing the active type again does not bring it back.
    links.Obj[1] = {"ACTIVE DEV", "Socket Link", "TCP", "4000", "192.168.1.20", "8000"};
    Open();
    // Row 6 has no type yet. The port typed here must survive the later choice of a server type,
    // which fills in 502 only where the port cell is empty.
    grid.Grid().SetTextMatrix(6, G::kColLocalPort, "600");
    const struct {
        int row;
        const char* type;
        std::vector<std::string> texts; // columns 2 to 7
        const char* open;
    } cases[] = {
        {1, "MODBUS/TCP DEV", {"MODBUS/TCP", "TCP", "192.168.1.10", "502", "", ""}, "1 5"},
        {5, "ACTIVE DEV", {"Socket Link", "TCP", "192.168.1.10", "", "", ""}, "1 5 6 7"},
        // The remote texts stay under a blank type; the rest is emptied.
        {2, " ", {"", "", "", "", "192.168.1.20", "8000"}, "1"},
        {2, "ACTIVE DEV", {"Socket Link", "TCP", "192.168.1.10", "", "192.168.1.20", "8000"}, "1 5 6 7"},
        // A port already there is the server's.
        {6, "MODBUS/TCP DEV", {"MODBUS/TCP", "TCP", "192.168.1.10", "600", "", ""}, "1 5"},
        {5, " ", {"", "", "", "", "", ""}, "1"},
    };
    // The cases share one grid and build on each other, so their order matters. Row 2 is blanked
    // and then made active again, and row 5 is made active and then blanked.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.type);
        Choose(c.row, c.type);
        for (int col = 2; col < G::kCols; ++col)
            EXPECT_EQ(At(c.row, col), c.texts[static_cast<size_t>(col - 2)]) << "column " << col;
        EXPECT_EQ(Editable(c.row), c.open);
    }
    LinkObjInfo saved;
    // Filled beforehand to show that Save overwrites a record whose row is empty instead of
    // skipping it.
    saved.Obj[7].LocalPort = "junk";
    grid.Save(saved);
    // A record has no field for the own address in column 4. Its six texts belong to columns 1, 2,
    // 3, 5, 6 and 7.
    EXPECT_EQ(saved.Obj[0], (LinkObject{"MODBUS/TCP DEV", "MODBUS/TCP", "TCP", "502", "", ""}));
    EXPECT_EQ(saved.Obj[1], (LinkObject{"ACTIVE DEV", "Socket Link", "TCP", "", "192.168.1.20", "8000"}));
    EXPECT_EQ(saved.Obj[4], LinkObject()) << "a blank type is stored as none";
    EXPECT_EQ(saved.Obj[7], LinkObject()) << "an empty row is stored empty";
}

TEST_F(LinkObjectGridTest, TheOwnAddressFollowsTheGeneralPageInEveryRowWithAType)
{
    links.Obj[0] = {"MODBUS/TCP DEV", "MODBUS/TCP", "TCP", "502", "", ""};
    Open();
    // Row 2 had no type before. After this choice it takes part in the address update, while row
    // 3, where nothing was chosen, stays empty.
    Choose(2, " ");
    grid.LocIpAddrUpdate("10.1.1.1");
    EXPECT_EQ(At(1, 4), "10.1.1.1");
    EXPECT_EQ(At(2, 4), "10.1.1.1");
    EXPECT_EQ(At(3, 4), "");
}

TEST_F(LinkObjectGridTest, TheRowsAreCheckedInOrderAndTheFirstFaultIsShownAtItsCell)
{
    const struct {
        const char* what;
        const char* type1;
        std::vector<const char*> row1; // local port, remote address, remote port
        const char* type2;
        std::vector<const char*> row2;
        UINT message; // 0: passes
        int row, col;
    } cases[] = {
        {"one server port", "MODBUS/TCP DEV", {"502", "", ""}, "MODBUS/TCP DEV", {"502", "", ""}, 0, 0, 0},
        {"two server ports",
         "MODBUS/TCP DEV",
         {"502", "", ""},
         "MODBUS/TCP DEV",
         {"503", "", ""},
         IDS_LINK_PORTS_DIFFER,
         2,
         5},
        {"a server without port", "MODBUS/TCP DEV", {"", "", ""}, " ", {"", "", ""}, IDS_LINK_NO_PORT, 1, 5},
        {"port 0", "MODBUS/TCP DEV", {"0", "", ""}, " ", {"", "", ""}, IDS_LINK_BAD_PORT, 1, 5},
        {"port 70000", "ACTIVE DEV", {"", "10.0.0.2", "70000"}, " ", {"", "", ""}, IDS_LINK_BAD_PORT, 1, 7},
        {"an active device may leave its own port", "ACTIVE DEV", {"", "10.0.0.2", "502"}, " ", {"", "", ""}, 0, 0, 0},
        {"three parts", "ACTIVE DEV", {"", "1.2.3", "502"}, " ", {"", "", ""}, IDS_LINK_BAD_ADDRESS, 1, 6},
        {"a part above 255", "ACTIVE DEV", {"", "10.0.0.256", "502"}, " ", {"", "", ""}, IDS_LINK_BAD_ADDRESS, 1, 6},
        {"no address", "ACTIVE DEV", {"", "0.0.0.0", "502"}, " ", {"", "", ""}, IDS_LINK_BAD_ADDRESS, 1, 6},
        {"a sign", "ACTIVE DEV", {"+80", "10.0.0.2", "502"}, " ", {"", "", ""}, IDS_LINK_BAD_PORT, 1, 5},
        {"a blank row is not looked at", " ", {"x", "y", "z"}, " ", {"", "", ""}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the types come from the records. The ports and addresses are written after Open, so
        // that loading cannot change the texts under test.
        links = LinkObjInfo();
        links.Obj[0].DevType = c.type1;
        links.Obj[1].DevType = c.type2;
        Open();
        boxes.Clear();
        Set(1, c.row1[0], c.row1[1], c.row1[2]);
        Set(2, c.row2[0], c.row2[1], c.row2[2]);
        EXPECT_EQ(grid.Check(), c.message == 0);
        if (c.message == 0) {
            EXPECT_EQ(boxes.Count(), 0u);
            continue;
        }
        // Exactly one box: the check stops at the first fault and does not go on to report others.
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().stringId, c.message);
        EXPECT_EQ(grid.Grid().GetRow(), c.row);
        EXPECT_EQ(grid.Grid().GetCol(), c.col);
    }
}

TEST(DottedAddress, FourPartsOfZeroTo255)
{
    // The nines make sure that a[2] == 1 was written by the call. The part "001" is read as
    // decimal 1, so leading zeros are accepted.
    BYTE a[4] = {9, 9, 9, 9};
    EXPECT_TRUE(ParseDottedAddress("192.168.001.2", a));
    EXPECT_EQ(a[2], 1);
    // Covers empty parts at the start, middle and end, too few and too many parts, a letter, a
    // value that is too large, and blanks on either side, which are not trimmed.
    for (const char* bad :
         {"", "1.2.3", "1.2.3.4.5", "1.2.3.", ".1.2.3", "1..2.3", "1.2.3.a", "1.2.3.1000", " 1.2.3.4", "1.2.3.4 "}) {
        EXPECT_FALSE(ParseDottedAddress(bad, a)) << bad;
    }
}

} // namespace

} // namespace link_object_grid_test
