// Where programs written as ladder text use a device, on the bound plug-in's
// default device table: the element list, the per-number counts and the
// list's clipboard text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoundEditor.h"
#include "Clipboard.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Lists/OperandUses.h"
#include "LadderText.h"
#include "ListCtrl.h"
#include "TempDir.h"

namespace operand_uses_test {

namespace {

using namespace kr::lists;

// Each test gets its own empty comment database in a temporary directory, attached to the coupler
// while the test runs.
class OperandUses : public krtest::BoundEditor {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without an open
        // database.
        ASSERT_TRUE(CDaoDatabase::Create(m_path));
        ASSERT_TRUE(m_db.Open(m_path));
        coupler->SetDaoPointer(&m_db);
    }
    // The database is a member of this class and is destroyed before the base class, so the
    // coupler must let go of it first.
    void TearDown() override { coupler->SetDaoPointer(nullptr); }

    // Rows of the program, each as wide as its cells: every later column of
    // a row is a missing cell. Steps 0, 4, 8 ...; a "*" row is modified.
    void Program(krtest::TestDoc& program, const std::vector<std::string>& rows)
    {
        // The step count moves on for modified rows too, although such a row stores -1. A modified
        // fifth row therefore leaves its successor at step 20, not 16.
        int step = 0;
        for (std::string text : rows) {
            const bool modified = text[0] == '*';
            CContactMemZone* row = krtest::MakeRow(modified ? text.substr(1) : text, 0, &program);
            row->SetModified(modified ? 1 : 0);
            row->SetStep(modified ? -1 : step);
            step += 4;
            program.m_pContactMemZoneArray->Add(row);
        }
    }

    // Each use becomes "row/column step kind instruction", with rows counted from 0 and columns
    // from 1. An element without an instruction leaves a trailing blank, which the expected texts
    // must keep. Uses outside the fixture's own program start with "other ".
    std::vector<std::string> Uses(const std::vector<CKRMXDoc*>& programs, const char* device, bool notes = false)
    {
        std::vector<std::string> lines;
        for (const ElementUse& u : FindElementUses(*coupler->GetCustomDLL(), programs, device, notes))
            lines.push_back((u.doc == &doc ? "" : "other ") + std::to_string(u.row) + "/" + std::to_string(u.column) +
                            " " + u.step.Std() + " " + u.kind.Std() + " " + u.instruction.Std() +
                            (notes ? " " + u.note.Std() : ""));
        return lines;
    }

    static std::string Kind(UINT id) { return kr::EditorString(id).Std(); }

    // The order of these members matters: the path is built from the directory, and destruction in
    // reverse order drops the database before the directory.
    krtest::TempDir m_tmp;
    CString m_path = m_tmp.File("LdrDb.~tmp");
    CDaoDatabase m_db;
};

TEST_F(OperandUses, TheElementListFindsEveryFormOfTheDevice)
{
    // The rows mix hits and near misses for M5. K4M0 covers four digits of four bits, M0 to M15,
    // and so contains M5. K4M8 covers M8 to M23, and M50 merely begins with the same characters.
    Program(doc,
            {
                "[M5] (M5)",
                "[M5Z0] {MOV K4M0 D0}",
                "[M50] [D5] {MOV K4M8 D1}",
                "?{LD= D5 K1} (Y0)",
                "*[M5]",
                "[X0]",
                "[X1] @OutH:M5",
                "[D7Z1] {MOV D5Z0 D2}",
            });
    const std::string contact = Kind(3001), coil = Kind(3005), box = Kind(3008);
    // The modified row shows "?" but keeps its row; rows with missing cells
    // do not end the list.
    EXPECT_EQ(Uses({&doc}, "M5"),
              (std::vector<std::string>{
                  "0/1 0 " + contact + " ",
                  "0/2 0 " + coil + " ",
                  "1/1 4 " + contact + " ",
                  "1/3 4 " + box + " MOV",
                  "4/1 ? " + contact + " ",
                  "6/2 24 " + Kind(3006) + " ",
              }));
    // Cells of a compare contact name its operator; an indexed operand lists
    // for its device.
    EXPECT_EQ(Uses({&doc}, "D5"),
              (std::vector<std::string>{
                  "2/2 8 " + contact + " ",
                  "3/2 12 " + box + " LD=",
                  "7/3 28 " + box + " MOV",
              }));
    // The index register is used by every element it indexes.
    EXPECT_EQ(Uses({&doc}, "Z0"), (std::vector<std::string>{"1/1 4 " + contact + " ", "7/3 28 " + box + " MOV"}));
    // Z1 indexes only D7 in the last row. The box beside it uses Z0 and must not be listed.
    EXPECT_EQ(Uses({&doc}, "Z1"), (std::vector<std::string>{"7/1 28 " + contact + " "}));
    EXPECT_TRUE(Uses({&doc}, "M24").empty()); // past K4M8

    // Over two programs, in program order.
    krtest::TestDoc other(coupler);
    Program(other, {"[X0] (M5)"});
    // The uses in the second program come after all those of the first, and their row numbers
    // start again at 0.
    EXPECT_EQ(Uses({&doc, &other}, "M5").back(), "other 0/2 0 " + coil + " ");
}

TEST_F(OperandUses, NotesComeFromTheRowsLastCell)
{
    doc.m_Columns = 3;
    Program(doc, {"[M5] - (Y0)"});
    // The note is put on the third cell while the use found is in the first, which shows that the
    // note belongs to the row. In the expected text the first of the two blanks ends the empty
    // instruction and the second leads in the note.
    doc.GetContact(3, 0)->SetNote("pump");
    EXPECT_EQ(Uses({&doc}, "M5", true), (std::vector<std::string>{"0/1 0 " + Kind(3001) + "  pump"}));
    EXPECT_EQ(Uses({&doc}, "M5", false), (std::vector<std::string>{"0/1 0 " + Kind(3001) + " "}));
}

// Digit groups, indexed operands and constants are refused here although they are valid in a
// program. Empty input gets a message of its own.
TEST_F(OperandUses, OnlyOnePlainDeviceIsSearched)
{
    struct {
        const char* typed;
        UINT message;
        const char* checked;
    } cases[] = {
        {"m5", 0, "M5"},
        {" D5 ", 0, "D5"},
        {"", kNoDevice, ""},
        {"K4M0", kDeviceRefused, ""},
        {"M0Z1", kDeviceRefused, ""},
        {"K10", kDeviceRefused, ""},
        {"nonsense", kDeviceRefused, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The text is passed by reference and comes back trimmed and in upper case, so callers
        // should go on with the changed string.
        CString device = c.typed;
        EXPECT_EQ(CheckSingleDevice(*coupler->GetCustomDLL(), device), c.message);
        if (c.message == 0) {
            EXPECT_EQ(device.Std(), c.checked);
        }
    }
}

TEST_F(OperandUses, TheCursorsElementPresetsItsFirstPlainDevice)
{
    struct {
        const char* row;
        int cell;
        // Operands are reduced to the plain device the search accepts: M3Z1 gives M3 and K4M0
        // gives M0. A cell holding a constant gives an empty preset, and the search does not move
        // on to D0 in a later cell.
        const char* preset;
    } cases[] = {{"[M3Z1]", 0, "M3"},
                 {"{MOV K4M0 D0}", 1, "M0"},
                 {"{MOV K10 D0}", 1, ""},
                 {"{MOV K10 D0}", 0, ""},
                 {"[X10]", 0, "X10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        std::unique_ptr<CContactMemZone> row(krtest::MakeRow(c.row));
        EXPECT_EQ(PresetDevice(*coupler->GetCustomDLL(), row->GetAt(c.cell)).Std(), c.preset);
    }
    // With no element under the cursor the preset is empty.
    EXPECT_EQ(PresetDevice(*coupler->GetCustomDLL(), nullptr).Std(), "");
}

// ---- the counts of a run ------------------------------------------------------------

std::vector<std::string> UseLines(const UseListResult& r)
{
    // The comment is added only where there is one, so a row without a comment ends at its count.
    std::vector<std::string> lines;
    for (const NumberUse& n : r.rows)
        lines.push_back(n.device.Std() + " " + std::to_string(n.uses) +
                        (n.comment.IsEmpty() ? "" : " " + n.comment.Std()));
    return lines;
}

TEST_F(OperandUses, EachNumberOfTheRunCountsItsUses)
{
    // D100 is counted in the MOV of the first row and as D100Z0 in the second. D101 is counted as
    // a contact and as the target of a MOV.
    Program(doc, {"[X20] {MOV K4X0 D100}", "[D101] [D100Z0] {MOV D5 D101}", "[X17] {MOV D5Z0 D6}"});
    coupler->SetComment("D101", "speed", 1);
    // D999 lies outside the run of four, so its comment must not turn up in the result.
    coupler->SetComment("D999", "far", 1);

    UseListResult r = ListOperandUses(*coupler, {&doc}, {"D100", 4, false, false});
    EXPECT_EQ(r.message, 0u);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(UseLines(r), (std::vector<std::string>{"D100 2", "D101 2 speed", "D102 0", "D103 0"}));

    // Digit groups count once for each covered bit, in the device's radix.
    r = ListOperandUses(*coupler, {&doc}, {"X0", 16, false, true});
    // K4X0 covers 16 inputs, which in octal are X0 to X17 with no X8 or X9. X17 reaches 2 through
    // its own contact in the third row, while X20 is just past the run.
    std::vector<std::string> bits;
    for (const char* x :
         {"X0", "X1", "X2", "X3", "X4", "X5", "X6", "X7", "X10", "X11", "X12", "X13", "X14", "X15", "X16"})
        bits.push_back(std::string(x) + " 1");
    bits.push_back("X17 2");
    EXPECT_EQ(UseLines(r), bits);

    // The index register counts for itself, not for the number it indexes.
    r = ListOperandUses(*coupler, {&doc}, {"Z0", 6, false, true});
    // The run asks for Z0 to Z5, but the last flag of the request leaves out numbers without uses,
    // so one row remains.
    EXPECT_EQ(UseLines(r), (std::vector<std::string>{"Z0 2"}));

    // All programs in scope.
    krtest::TestDoc other(coupler);
    Program(other, {"[X0] (D100)"});
    // The two uses in the first program and the coil in the second add up to 3.
    r = ListOperandUses(*coupler, {&doc, &other}, {"D100", 1, false, false});
    EXPECT_EQ(UseLines(r), (std::vector<std::string>{"D100 3"}));
}

TEST_F(OperandUses, TheRunIsCheckedCutAndCapped)
{
    // The limit is read from the device table, so the cases follow its default size. Starting at
    // high - 9 leaves ten numbers, high included. The program uses just the last of them, which is
    // why the request for used numbers gives one row.
    const int high = settingsBlock.Row("D").High;
    const CString last = "D" + CString(std::to_string(high).c_str());
    const CString nearEnd = "D" + CString(std::to_string(high - 9).c_str());
    Program(doc, {"[garbage] (" + last.Std() + ")"});
    struct {
        UseListRequest request;
        UINT message;
        int count;
        size_t rows;
    } cases[] = {
        {{"", 16}, kNoDevice, 0, 0},
        {{"TS0", 16}, kDeviceRefused, 0, 0},
        {{"K10", 16}, kDeviceRefused, 0, 0},
        {{"D0Z1", 16}, kDeviceRefused, 0, 0},
        {{"K4M0", 16}, kDeviceRefused, 0, 0},
        {{"D0", 0}, 0, 0, 0},
        {{nearEnd, 16}, 0, 10, 10}, // past the highest number: cut there
        {{nearEnd, 16, true}, 0, 10, 10},
        {{nearEnd, 16, false, true}, 0, 10, 1}, // the text that is no operand counts for nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.device.Std() + " " + std::to_string(c.request.count));
        const UseListResult r = ListOperandUses(*coupler, {&doc}, c.request);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.count, c.count);
        // Ending at the highest number does not count as a cut. This value tells only of numbers
        // left out by the cap on the length of a run.
        EXPECT_EQ(r.cut, 0);
        EXPECT_EQ(r.rows.size(), c.rows);
    }

    // A device range of a million numbers lists the first 65535 and says
    // how many it left out.
    settingsBlock.SetCount(OmD, 1000000);
    // The changed device count is handed to the plug-in before the list is asked for. The third
    // request value makes the run go on to the end of the device and overrides the count of 16, so
    // a million numbers meet the cap.
    coupler->GetCustomDLL()->UpdataMemTable(&settingsBlock.info);
    const UseListResult r = ListOperandUses(*coupler, {&doc}, {"D0", 16, true});
    ASSERT_EQ(r.message, 0u);
    EXPECT_EQ(r.count, kMaxRun);
    EXPECT_EQ(r.cut, 1000000 - kMaxRun);
    EXPECT_EQ(r.rows.size(), static_cast<size_t>(kMaxRun));
    // The run starts at D0, so 65535 rows end at D65534.
    EXPECT_EQ(r.rows.back().device.Std(), "D65534");
}

// ---- the list's text ------------------------------------------------------------------

// A clipboard that refuses one step of the writing.
class RefusingClipboard : public kr::CMemoryClipboard {
public:
    // Each flag blocks one step, so the failure of emptying and the failure of writing can be
    // tested apart. A refused step does not reach the real clipboard object underneath.
    bool refuseEmpty = false;
    bool refuseText = false;
    bool Empty() override { return !refuseEmpty && CMemoryClipboard::Empty(); }
    bool SetText(const CString& text) override { return !refuseText && CMemoryClipboard::SetText(text); }
};

TEST(ListHelpers, CopyPutsTabbedLinesOnTheClipboard)
{
    RefusingClipboard clipboard;
    // The clipboard is global and this one lives on the stack, so the previous one has to be put
    // back before the test returns. The checks in between are all EXPECT, which do not leave the
    // function early.
    kr::IClipboard* previous = kr::SetClipboard(&clipboard);
    CListCtrl list;
    for (int c = 0; c < 4; ++c)
        list.InsertColumn(c, "h");
    // Copying an empty list succeeds and leaves an empty text, not an error.
    EXPECT_EQ(CopyList(&list, 3), 0);
    CString text;
    EXPECT_TRUE(clipboard.GetText(text));
    EXPECT_EQ(text.Std(), "");

    list.InsertItem(0, "a");
    list.SetItemText(0, 1, "b");
    list.SetItemText(0, 2, "c");
    list.SetItemText(0, 3, "not copied");
    list.InsertItem(1, "\xB5\xE7"); // GBK bytes pass unchanged
    // Column 1 of this row is never set and must still appear as an empty cell, giving two tabs in
    // a row. Every line, the last included, ends in CR LF.
    list.SetItemText(1, 2, "f");
    EXPECT_EQ(CopyList(&list, 3), 0);
    EXPECT_TRUE(clipboard.GetText(text));
    EXPECT_EQ(text.Std(), "a\tb\tc\r\n\xB5\xE7\t\tf\r\n");

    clipboard.refuseEmpty = true;
    EXPECT_EQ(CopyList(&list, 3), -1);
    clipboard.refuseEmpty = false;
    clipboard.refuseText = true;
    EXPECT_EQ(CopyList(&list, 3), -1);
    EXPECT_EQ(CopyList(nullptr, 3), -1);
    kr::SetClipboard(previous);

    EXPECT_EQ(FirstSelected(nullptr), -1);
    EXPECT_EQ(FirstSelected(&list), -1);
    list.InsertItem(2, "g");
    // Row 2 is selected before row 1, yet 1 is expected: the lowest index counts, not the order of
    // selecting.
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(FirstSelected(&list), 1);
}

} // namespace

} // namespace operand_uses_test
