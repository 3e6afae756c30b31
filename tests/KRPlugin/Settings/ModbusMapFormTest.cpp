// The Modbus mapping table: which entries it takes, which address blocks
// clash, the program's own operand test, and the record it gives its host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KRPlugin/Settings/ModbusMapForm.h"
#include "KRPlugin/Settings/SettingsTexts.h"
#include "PluginDeviceTable.h"
#include "RefusalBoxes.h"

namespace modbus_map_form_test {

namespace {

using namespace kr::settings;

// Texts are compared as UTF-8 because the labels and messages contain characters outside ASCII.
std::string Utf8(UINT id) { return Text(id).ToUtf8(); }

// A grid over an empty mapping, with the plug-in's default device table.
class ModbusMapFormTest : public DefaultTableTest {
protected:
    // The base class goes first so that the device table is set up before the form is used.
    // Loading an empty mapping then gives every test the same blank table.
    void SetUp() override
    {
        DefaultTableTest::SetUp();
        form.OnInitDialog();
        form.Load(ModbusTcpMatchOM());
    }
    // Writes one entry, counted from 0, into its three rows of an area's column. The texts go in
    // unchecked, so wrong ones stay until a check is called.
    void Put(int area, int entry, const char* device, const char* address, const char* count)
    {
        const int col = CModbusMapForm::kFirstArea + area;
        form.Grid().SetTextMatrix(CModbusMapForm::RowOf(entry, 0), col, device);
        form.Grid().SetTextMatrix(CModbusMapForm::RowOf(entry, 1), col, address);
        form.Grid().SetTextMatrix(CModbusMapForm::RowOf(entry, 2), col, count);
    }

    krtest::RefusalBoxes boxes;
    CModbusMapForm form;
};

TEST_F(ModbusMapFormTest, TheLayoutLabelsEveryEntryAndOpensOnlyTheAreas)
{
    const CCellGrid& g = form.Grid();
    // One heading row and three rows for each of 16 entries make 49. Two label columns and four
    // area columns make 6. Entry 15 therefore starts at row 1 + 3 * 15 = 46.
    EXPECT_EQ(g.GetRows(), 49);
    EXPECT_EQ(g.GetCols(), 6);
    EXPECT_EQ(g.GetTextMatrix(0, 5).ToUtf8(), Utf8(IDS_MAP_HEAD_FIRST + 5));
    EXPECT_EQ(g.GetTextMatrix(46, 0).ToUtf8(), "映射16");
    EXPECT_EQ(g.GetTextMatrix(47, 1).ToUtf8(), Utf8(IDS_MAP_ROW_ADDRESS));
    EXPECT_FALSE(g.IsSelectable(2, 1));
    EXPECT_TRUE(g.IsEditable(48, 5));
    // One span for each of the 16 entries.
    EXPECT_EQ(g.GetSpans().size(), 16u);
}

TEST_F(ModbusMapFormTest, AnEmptyTableAndTheNewProjectTablePassAndComeBackAsLoaded)
{
    EXPECT_TRUE(form.Check());
    // Four areas of 16 entries with three texts each make the 192. The comparison also shows that
    // no label text gets into the record.
    EXPECT_EQ(form.Collect(), ModbusTcpMatchOM()) << "192 empty texts";

    // A new project's mapping.
    ModbusTcpMatchOM factory;
    // Some of these blocks touch without overlapping: SM0 covers 8192 to 10239 and L0 starts at
    // 10240. The table must pass with such neighbours.
    const struct {
        int table, row;
        const char *om, *modbus, *points;
    } rows[] = {
        {MdbCoils, 0, "Y0", "0", "256"},          {MdbCoils, 1, "M0", "2048", "4096"},
        {MdbCoils, 2, "SM0", "8192", "2048"},     {MdbCoils, 3, "L0", "10240", "4096"},
        {MdbCoils, 4, "B0", "15360", "256"},      {MdbCoils, 5, "F0", "16640", "128"},
        {MdbCoils, 6, "SB0", "16896", "512"},     {MdbDiscInput, 0, "X0", "0", "256"},
        {MdbRegiHolding, 0, "D0", "0", "4096"},   {MdbRegiHolding, 1, "SD0", "5120", "2048"},
        {MdbRegiHolding, 2, "W0", "8192", "512"}, {MdbRegiHolding, 3, "SW0", "9216", "512"},
    };
    // The rows not listed stay empty, so the check also has to accept columns that are only partly
    // filled.
    for (const auto& r : rows)
        factory.Row[r.table][r.row] = {r.om, r.modbus, r.points};
    form.Load(factory);
    EXPECT_TRUE(form.Check());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(form.Collect(), factory);
}

// The program's operand test refuses a device text the table would take;
// without one the table's test alone decides.
TEST_F(ModbusMapFormTest, TheProgramsOperandTestRefusesAtTheDeviceCell)
{
    std::vector<std::string> asked;
    // The test function notes each device text it is asked about and refuses only D100. It holds
    // asked by reference, so asked has to outlive the form.
    CModbusMapForm checked{[&asked](const CString& device) {
        asked.push_back(device.ToUtf8());
        return device != "D100";
    }};
    checked.OnInitDialog();
    // Both forms get the same entry, so a difference in their results can come only from the
    // operand test.
    for (CModbusMapForm* f : {&form, &checked}) {
        f->Load(ModbusTcpMatchOM());
        f->Grid().SetTextMatrix(CModbusMapForm::RowOf(2, 0), CModbusMapForm::kFirstArea + MdbRegiHolding, "d100");
        f->Grid().SetTextMatrix(CModbusMapForm::RowOf(2, 1), CModbusMapForm::kFirstArea + MdbRegiHolding, "0");
        f->Grid().SetTextMatrix(CModbusMapForm::RowOf(2, 2), CModbusMapForm::kFirstArea + MdbRegiHolding, "10");
    }
    EXPECT_TRUE(form.Check());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(checked.Check());
    // The entry was typed as "d100", but the operand test sees it in capitals. It is asked once,
    // and not for the empty entries.
    EXPECT_EQ(asked, std::vector<std::string>{"D100"});
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, UINT(IDS_MAP_BAD_ENTRY));
    EXPECT_EQ(checked.Grid().GetRow(), CModbusMapForm::RowOf(2, 0));
}

// Each entry alone in a column: what it is refused with and where the
// cursor goes (field 0 device, 1 address, 2 count).
TEST_F(ModbusMapFormTest, EntriesAreRefusedWithTheirReasonAtTheirCell)
{
    const std::string prefix = Utf8(IDS_MAP_ALIGN_PREFIX);
    // X and Y numbers are octal: X20 is 16 and passes, X10 is 8 and is not aligned, and X18 has a
    // digit octal does not know. In a register area bit devices are packed sixteen to a register,
    // so 32 bits from address 65534 end exactly at 65535, while from 65535 they would run past the
    // end. L8 is accepted among the coils but refused as a register, which has to start at a
    // multiple of sixteen.
    const struct {
        int area;
        const char *device, *address, *count;
        UINT message; // 0: passes; a string id, or the composed reason below
        UINT reason;  // after the prefix
        int field;
    } cases[] = {
        {MdbRegiHolding, "D0", "1A", "1", IDS_MAP_BAD_ENTRY, 0, 1},
        {MdbRegiHolding, "D0", "+5", "1", IDS_MAP_BAD_ENTRY, 0, 1},
        {MdbRegiHolding, "D0", " 5", "1", IDS_MAP_BAD_ENTRY, 0, 1},
        {MdbRegiHolding, "D0", "0", "ten", IDS_MAP_BAD_ENTRY, 0, 2},
        {MdbRegiHolding, "TP5", "0", "1", IDS_MAP_BAD_ENTRY, 0, 0},
        {MdbRegiHolding, "NOPE1", "0", "1", IDS_MAP_BAD_ENTRY, 0, 0},
        {MdbRegiHolding, "d100", "0", "10", 0, 0, 0},
        {MdbCoils, "X20", "0", "16", 0, 0, 0},
        {MdbCoils, "X10", "0", "16", 0, IDS_MAP_XY_ALIGN, 0},
        {MdbCoils, "X18", "0", "1", 0, IDS_MAP_XY_OCTAL, 0},
        {MdbCoils, "M16", "0", "1", 0, 0, 0},
        {MdbCoils, "M8", "0", "1", 0, IDS_MAP_BIT_ALIGN, 0},
        {MdbCoils, "SB10", "0", "16", 0, 0, 0}, // hexadecimal 10 is 16
        {MdbCoils, "D", "0", "1", 0, IDS_MAP_NO_NUMBER, 0},
        {MdbCoils, "BA", "0", "1", 0, 0, 0}, // B10 in its own hexadecimal form
        // Bounds of the Modbus addresses.
        {MdbRegiHolding, "D0", "65535", "1", 0, 0, 0},
        {MdbRegiHolding, "D0", "65536", "1", IDS_MAP_OUT_OF_RANGE, 0, 1},
        {MdbRegiHolding, "D0", "99999999999", "1", IDS_MAP_OUT_OF_RANGE, 0, 1},
        {MdbRegiHolding, "D0", "0", "0", IDS_MAP_OUT_OF_RANGE, 0, 2},
        {MdbRegiHolding, "D0", "65530", "100", IDS_MAP_OUT_OF_RANGE, 0, 2},
        {MdbRegiHolding, "M0", "65534", "32", 0, 0, 0},
        {MdbRegiHolding, "M0", "65535", "32", IDS_MAP_OUT_OF_RANGE, 0, 2},
        // All three texts or none.
        {MdbCoils, "M0", "", "", IDS_MAP_INCOMPLETE, 0, 1},
        {MdbCoils, "", "0", "16", IDS_MAP_INCOMPLETE, 0, 0},
        {MdbCoils, "M0", "0", "", IDS_MAP_INCOMPLETE, 0, 2},
        // Devices that move or are no memory.
        {MdbRegiHolding, "D100Z1", "0", "1", IDS_MAP_NOT_A_DEVICE, 0, 0},
        {MdbCoils, "K4M0", "0", "1", IDS_MAP_NOT_A_DEVICE, 0, 0},
        {MdbRegiHolding, "K10", "0", "1", IDS_MAP_NOT_A_DEVICE, 0, 0},
        {MdbRegiHolding, "D0.1", "0", "1", IDS_MAP_NOT_A_DEVICE, 0, 0},
        // A register holds sixteen bits from a multiple of sixteen on.
        {MdbRegiInput, "L8", "0", "16", 0, IDS_MAP_BIT_ALIGN, 0},
        {MdbCoils, "L8", "0", "16", 0, 0, 0},
        {MdbRegiInput, "L16", "0", "16", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.address + " " + c.count);
        // A fresh empty mapping removes the previous case's entry, which may lie in another area
        // and would otherwise be refused again.
        form.Load(ModbusTcpMatchOM());
        // A refusal leaves its cell current and open for typing. Clearing it makes sure that the
        // position checked below was set by this case.
        form.Grid().ClearCurrentCell();
        boxes.Clear();
        // Entry 3 rather than the first, so that the cursor row depends on the entry as well as on
        // the field: rows 10, 11 and 12.
        Put(c.area, 3, c.device, c.address, c.count);
        // Both must be 0. A message of 0 alone also marks the cases whose text is composed from
        // the prefix and a reason.
        const bool passes = c.message == 0 && c.reason == 0;
        EXPECT_EQ(form.ModbusOMCheck(), passes ? 1 : 0);
        if (passes) {
            EXPECT_EQ(boxes.Count(), 0u);
            continue;
        }
        ASSERT_EQ(boxes.Count(), 1u);
        // There are two kinds of refusal: a plain string id under the error icon, and an alignment
        // reason joined to the common prefix under the exclamation icon.
        if (c.message) {
            EXPECT_EQ(boxes.Last().stringId, c.message);
            EXPECT_EQ(boxes.Last().type & MB_ICONMASK, UINT(MB_ICONERROR));
        } else {
            EXPECT_EQ(boxes.Last().text, prefix + Utf8(c.reason));
            EXPECT_EQ(boxes.Last().type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        }
        EXPECT_EQ(form.Grid().GetRow(), CModbusMapForm::RowOf(3, c.field));
        EXPECT_EQ(form.Grid().GetCol(), CModbusMapForm::kFirstArea + c.area);
        EXPECT_TRUE(form.Grid().IsTyping()) << "the user corrects the text in place";
    }
}

TEST_F(ModbusMapFormTest, ADeviceBlockEndsAtTheDeviceTablesLastNumber)
{
    // D100 with a count of 10 ends at D109. A table of 110 numbers, 0 to 109, just holds it.
    block.SetCount(OmD, 110);
    Put(MdbRegiHolding, 0, "D100", "0", "10");
    EXPECT_EQ(form.ModbusOMCheck(), 1);
    // With 109 numbers the last is D108 and the same entry no longer fits. The form is not loaded
    // again, so the check has to ask the device table each time it runs.
    block.SetCount(OmD, 109);
    EXPECT_EQ(form.ModbusOMCheck(), 0);
    EXPECT_EQ(boxes.Last().stringId, UINT(IDS_MAP_BAD_ENTRY));
    // The device itself exists, so the cursor goes to the count, which is what makes the block too
    // long.
    EXPECT_EQ(form.Grid().GetRow(), CModbusMapForm::RowOf(0, 2));
}

// Two entries of one column (or of two columns): whether their address
// blocks overlap, and the entry the cursor is put on.
TEST_F(ModbusMapFormTest, OverlappingBlocksAreFoundPerArea)
{
    struct Entry {
        int area;
        const char *device, *address, *count;
    };
    // A block runs from its address to address + size - 1. In register areas the size is in
    // registers: 24 bits are rounded up to two, so M0 covers 0 and 1 and meets D0 at 1. Each LCV
    // counter takes two, so two of them cover 0 to 3, which clashes at 3 but not at 4. The cursor
    // goes to the block that starts later: with 100 to 115 and 0 to 100 that is entry 0.
    const struct {
        const char* what;
        Entry first, second;
        int clash; // entry of the address cursor; -1 none
    } cases[] = {
        {"bits 0-9 and 5-14", {MdbCoils, "M0", "0", "10"}, {MdbCoils, "M16", "5", "10"}, 1},
        {"bits 0-9 and 10-19", {MdbCoils, "M0", "0", "10"}, {MdbCoils, "M16", "10", "10"}, -1},
        {"the later start first", {MdbDiscInput, "X0", "100", "16"}, {MdbDiscInput, "X20", "0", "101"}, 0},
        {"32 bits are two registers", {MdbRegiHolding, "M0", "0", "32"}, {MdbRegiHolding, "D0", "2", "1"}, -1},
        {"24 bits reach into a second register",
         {MdbRegiHolding, "M0", "0", "24"},
         {MdbRegiHolding, "D0", "1", "1"},
         1},
        {"8 bits still take a register", {MdbRegiInput, "M0", "0", "8"}, {MdbRegiInput, "D0", "0", "1"}, 1},
        {"a long counter takes two registers", {MdbRegiHolding, "LCV0", "0", "2"}, {MdbRegiHolding, "D0", "3", "1"}, 1},
        {"and no more", {MdbRegiHolding, "LCV0", "0", "2"}, {MdbRegiHolding, "D0", "4", "1"}, -1},
        {"the same blocks in two areas", {MdbCoils, "M0", "0", "10"}, {MdbDiscInput, "X0", "0", "10"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form.Load(ModbusTcpMatchOM());
        boxes.Clear();
        Put(c.first.area, 0, c.first.device, c.first.address, c.first.count);
        Put(c.second.area, 1, c.second.device, c.second.address, c.second.count);
        // Each entry must be valid by itself first. Otherwise a failure below could come from a
        // bad entry rather than from an overlap.
        ASSERT_EQ(form.ModbusOMCheck(), 1);
        // Like ModbusOMCheck, this returns 1 when all is well and 0 when there is a clash.
        EXPECT_EQ(form.MdbAddrOlCheck(), c.clash < 0 ? 1 : 0);
        if (c.clash < 0)
            continue;
        EXPECT_EQ(boxes.Last().stringId, UINT(IDS_MAP_OVERLAP));
        EXPECT_EQ(form.Grid().GetRow(), CModbusMapForm::RowOf(c.clash, 1));
    }

    // The pairs are first and last address, both included. Blocks ending at 9 and starting at 10
    // are apart, while a shared 10 is a clash, and an empty list passes.
    EXPECT_EQ(CModbusMapForm::ModbusAddrCheck({{0, 9}, {10, 19}}), 1);
    EXPECT_EQ(CModbusMapForm::ModbusAddrCheck({{0, 10}, {10, 19}}), 0);
    EXPECT_EQ(CModbusMapForm::ModbusAddrCheck({{5, 5}, {5, 5}}), 0);
    EXPECT_EQ(CModbusMapForm::ModbusAddrCheck({}), 1);
}

TEST_F(ModbusMapFormTest, EscapeAsksBeforeItPutsTheOldTextBack)
{
    CCellGrid& g = form.Grid();
    Put(MdbCoils, 0, "M0", "0", "16");
    // Yes drops the typed 32 and shows 16 again. No keeps the 32 in the cell.
    for (int answer : {IDYES, IDNO}) {
        g.SetCurrentCell(CModbusMapForm::RowOf(0, 2), 2, true);
        g.OnUpdateEdit("32");
        // The answer must be set before the key is sent, because the question is asked and
        // answered inside PreTranslateKey.
        boxes.Expect(answer);
        g.PreTranslateKey(CellKey::Escape);
        EXPECT_EQ(boxes.Last().stringId, UINT(IDS_DISCARD_EDIT));
        EXPECT_EQ(g.GetTextMatrix(CModbusMapForm::RowOf(0, 2), 2), CString(answer == IDYES ? "16" : "32"));
        // Puts the starting text back so that the second answer is tried from the same state as
        // the first.
        g.SetTextMatrix(CModbusMapForm::RowOf(0, 2), 2, "16");
    }
}

} // namespace

} // namespace modbus_map_form_test
