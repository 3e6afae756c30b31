/*
 * Drives the monitor grid through its own event handlers, with a fake editor behind it and no real
 * window. Finished edits, keys and drags go in; each test then compares the cell texts with the
 * entries and calls that the fake editor recorded. The fixture connects the editor before any row
 * is typed. A host is attached where a test needs dragging or in-cell editors, and is detached
 * again before it goes out of scope because the grid outlives it. Several tests clear the recorded
 * calls after their set-up, so that only the step being tested is counted.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KRP/View/MonitorGridCtrl.h"
#include "KRP/View/MonitorResource.h"
#include "KRP/View/MonitorValue.h"
#include "ScriptedMessageBox.h"
#include "View/FakeMonitorEditor.h"

namespace monitor_grid_test {

namespace {

using krtest::FakeEditor;

// A window of rows 20 pixels high that records the in-cell editors it is asked
// to open and holds the mouse while a row is dragged.
struct GridHost : CBaseGridCtrl::CNullHost {
    // Packs the cell into one number, row * 10 + column, so row 1, column 3 is recorded as 13.
    // This stays unambiguous as long as the column is a single digit.
    void OpenTextEditor(int row, int column, const CString&, Opening) override { texts.push_back(row * 10 + column); }
    void OpenList(int row, int column, const CStringList&, const CString&, Opening) override
    {
        lists.push_back(row * 10 + column);
    }
    bool HasCapture() const override { return true; }
    // Whole-number division: y 38 is row 1. There is no check against the row count, so a point
    // below the last row yields an index past the end.
    int RowAt(CPoint point) const override { return point.y / 20; }
    CRect ClientRect() const override { return CRect(0, 0, 400, 400); }
    // No real timer runs. The flag tells Drag whether the grid still wants ticks, and Drag
    // delivers them itself.
    void StartDragTimer(UINT) override { timer = true; }
    void StopDragTimer() override { timer = false; }
    std::vector<int> texts, lists;
    bool timer = false;
};

struct MonitorGrid : ::testing::Test {
    MonitorGrid() { grid.SetEditorSource(&editor); }

    // Adds a row as the new-row editor does.
    void Type(const char* name)
    {
        CGridEdit edit;
        // An item of -1 marks the edit as coming from the new-row editor instead of an existing
        // row.
        edit.Item = -1;
        edit.HasText = true;
        edit.Text = name;
        grid.OnEndlabeledit(edit);
    }
    // The origin matters for the value column: tests that expect a write to the editor pass
    // TypedValue, while edits of names, formats, types and comments use the default.
    void Commit(int row, int column, const CString& text, int origin = CGridEdit::Other)
    {
        CGridEdit edit;
        edit.Item = row;
        edit.SubItem = column;
        edit.HasText = true;
        edit.Text = text;
        edit.Origin = origin;
        grid.OnEndlabeledit(edit);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int r = 0; r < grid.GetItemCount(); ++r)
            names.push_back(grid.GetItemText(r, 0).GetString());
        return names;
    }
    // Joins the row's cells with "|". A new D row ends in "|" because its last cell, the comment,
    // is empty.
    std::string Cells(int row) const
    {
        std::string cells;
        for (int c = 0; c < CMonitorGridCtrl::ColCount; ++c)
            cells += std::string(c ? "|" : "") + grid.GetItemText(row, c).ToUtf8();
        return cells;
    }
    // Expected texts are looked up by id, so the tests do not depend on the wording of the formats
    // and types.
    static std::string T(UINT id) { return MonitorText(id).ToUtf8(); }
    // Drags a row with the mouse onto another and holds it there before letting go.
    BOOL Drag(int from, int to, int heldMs)
    {
        GridHost host;
        grid.SetHost(&host);
        BOOL moved = 0;
        // The pointer is placed 18 pixels into a row 20 pixels high, near its lower edge: row 1
        // gives y 38, which RowAt maps back to 1. If the grid refuses the drag, no move, tick or
        // release follows and the result stays 0.
        if (grid.OnBegindrag(from, CPoint(50, from * 20 + 18))) {
            grid.OnMouseMove(CPoint(50, to * 20 + 18), CBaseGridCtrl::DragLeft);
            // One tick for each full timer period within heldMs. With 0 the loop does not run, so
            // the row is let go at once; it also ends early if the grid stops the timer.
            for (int t = CBaseGridCtrl::kDragTimerMs; t <= heldMs && host.timer; t += CBaseGridCtrl::kDragTimerMs)
                grid.OnTimer();
            moved = grid.OnLButtonUp();
        }
        // The host is a local variable, so the grid must let go of it before this method returns.
        grid.SetHost(nullptr);
        return moved;
    }

    // Declared before the grid on purpose of lifetime: members are destroyed in reverse order, so
    // the pointer given to SetEditorSource stays valid until the grid is gone.
    FakeEditor editor;
    CMonitorGridCtrl grid;
    krtest::ScriptedMessageBox boxes;
};

TEST_F(MonitorGrid, NewRowsUpperCasedWithTheDefaultsOfTheirKind)
{
    Type("m0");
    Type("d0");
    Type("r0");
    EXPECT_EQ(Cells(0), "M0|-|" + T(IDS_MONITOR_FORMAT_BIN) + "|" + T(IDS_MONITOR_TYPE_BIT) + "|");
    EXPECT_EQ(Cells(1), "D0|-|" + T(IDS_MONITOR_FORMAT_DEC) + "|" + T(IDS_MONITOR_TYPE_S16) + "|");
    EXPECT_EQ(Cells(2), "R0|-|" + T(IDS_MONITOR_FORMAT_DEC) + "|" + T(IDS_MONITOR_TYPE_S32) + "|");
    EXPECT_EQ(editor.entries, (std::vector<std::string>{"M0", "D0", "R0"}));
    CStringList* list = nullptr;
    EXPECT_FALSE(grid.GetTreeItem(0)->m_info->GetComboList(2, list));
    // ASSERT instead of EXPECT, because the list pointer may still be null after a failed call and
    // the next line dereferences it.
    ASSERT_TRUE(grid.GetTreeItem(2)->m_info->GetComboList(2, list));
    EXPECT_EQ(list->GetSize(), 4);
    EXPECT_EQ(grid.GetIcon(grid.GetTreeItem(0)), 4);
}

TEST_F(MonitorGrid, SetValuesOfTimersAndCountersAreRefusedBeforeTheEditorIsAsked)
{
    // Each of the four names raises its own message box, and none of them is announced with
    // Expect.
    boxes.AllowUnscripted();
    for (const char* name : {"tp5", "CP0", "STP2", "lcp1"})
        Type(name);
    EXPECT_EQ(boxes.Count(), 4u);
    EXPECT_EQ(boxes.Last().stringId, IDS_MONITOR_SET_VALUE);
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(editor.calls.empty());
    Type("T5");
    Type("C5");
    EXPECT_EQ(Names(), (std::vector<std::string>{"T5", "C5"}));
}

// Row i and entry i name the same device after every step of each sequence.
TEST_F(MonitorGrid, RowsAndEntriesStayAligned)
{
    // What a step's fields mean depends on its kind. The text is a name for "add" and "rename" but
    // the target row for both moves; "type" and "delete" use it only in the failure message. "add"
    // ignores the row.
    struct Step {
        const char* what;
        int row;
        const char* text;
    };
    const std::vector<std::vector<Step>> sequences = {
        // Every row is a root: dragging one onto another, held or not, changes nothing.
        {{"add", 0, "D0"},
         {"add", 0, "M1"},
         {"add", 0, "R5"},
         {"move", 2, "0"},
         {"move held", 0, "1"},
         {"move", 1, "1"},
         {"rename", 1, "M2"},
         {"delete", 1, ""},
         {"move held", 1, "0"}},
        {{"add", 0, "D0"}, {"add", 0, "D1"}, {"rename", 0, "X0"}, {"rename", 1, "R3"}, {"delete", 0, ""}},
        {{"add", 0, "D0"}, {"add", 0, "BAD"}, {"add", 0, "TP1"}, {"rename", 0, "BAD"}, {"add", 0, "D9"}},
        {{"add", 0, "D0"},
         {"add", 0, "D1"},
         {"type", 0, "S32"},
         {"rename", 0, "D7"},
         {"delete", 1, ""},
         {"add", 0, "M0"},
         {"delete", 0, ""},
         {"delete", 0, ""}},
    };
    boxes.AllowUnscripted();
    for (size_t s = 0; s < sequences.size(); ++s) {
        // The fixture lives through all the sequences, so both sides are emptied to start each one
        // from the same state.
        editor.entries.clear();
        grid.DeleteAll();
        for (const Step& step : sequences[s]) {
            const std::string what = step.what;
            // "type" always commits S32. On a D row, which starts as S16, that crosses widths and
            // makes the editor remake the entry, the case where the two sides could drift apart.
            if (what == "add")
                Type(step.text);
            else if (what == "rename")
                Commit(step.row, CMonitorGridCtrl::ColName, step.text);
            else if (what == "type")
                Commit(step.row, CMonitorGridCtrl::ColType, MonitorText(IDS_MONITOR_TYPE_S32));
            else if (what == "move" || what == "move held")
                EXPECT_FALSE(Drag(step.row, std::atoi(step.text), what == "move" ? 0 : 900));
            else {
                // The Delete key acts on the selected row, so the selection has to be set first.
                grid.SetSelectedItem(step.row);
                grid.OnKey(CBaseGridCtrl::KeyDelete);
            }
            EXPECT_EQ(Names(), editor.entries) << "sequence " << s << " after " << what << " " << step.text;
        }
    }
}

TEST_F(MonitorGrid, DraggingCallsNoEditorAndCanBeTurnedOff)
{
    Type("D0");
    Type("M0");
    editor.calls.clear();
    EXPECT_FALSE(Drag(1, 0, 600));
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_FALSE(grid.m_dragging);

    grid.m_dragEnabled = 0;
    EXPECT_FALSE(grid.OnBegindrag(1, CPoint(50, 30)));
    EXPECT_FALSE(grid.m_dragging);
}

TEST_F(MonitorGrid, RenameKeepsCellsWithinAKindAndReplacesTheRowAcross)
{
    Type("D0");
    Type("D1");
    Commit(0, CMonitorGridCtrl::ColType, MonitorText(IDS_MONITOR_TYPE_U16));
    Commit(0, CMonitorGridCtrl::ColComment, "flow");
    // Taken after the type and comment were changed from their defaults. Dropping the two
    // characters of the name leaves the other cells, so the comparison below proves that they
    // survive a rename from D0 to D5.
    const std::string before = Cells(0);
    Commit(0, CMonitorGridCtrl::ColName, "d5");
    EXPECT_EQ(Cells(0), "D5" + before.substr(2));

    editor.calls.clear();
    Commit(0, CMonitorGridCtrl::ColName, "D5"); // the same text: nothing
    EXPECT_TRUE(editor.calls.empty());

    // From a word device to a bit device: the old type and the comment "flow" are dropped, and the
    // row gets the defaults of a new M row. The editor receives the text as typed, "m3", while the
    // cell shows it in upper case.
    Commit(0, CMonitorGridCtrl::ColName, "m3");
    EXPECT_EQ(Cells(0), "M3|-|" + T(IDS_MONITOR_FORMAT_BIN) + "|" + T(IDS_MONITOR_TYPE_BIT) + "|");
    EXPECT_EQ(Names(), (std::vector<std::string>{"M3", "D1"}));
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"update m3 0 0"}));
}

TEST_F(MonitorGrid, TypeChangesRemakeTheEntryOnlyAcrossWidths)
{
    Type("D0");
    editor.calls.clear();
    // The steps build on each other, each starting from the type the one before left. U16 to S32
    // widens the entry and FLOAT to CHARS narrows it, so both ask for an update; S32 to FLOAT
    // stays at 32 bits and does not. The last number in the call is 1 for the wide type and 0 for
    // the narrow one.
    const struct {
        UINT type;
        const char* call; // "" when the editor is not asked
    } steps[] = {
        {IDS_MONITOR_TYPE_U16, ""},   {IDS_MONITOR_TYPE_S32, "update D0 0 1"},
        {IDS_MONITOR_TYPE_FLOAT, ""}, {IDS_MONITOR_TYPE_CHARS, "update D0 0 0"},
        {IDS_MONITOR_TYPE_S16, ""},
    };
    for (const auto& step : steps) {
        editor.calls.clear();
        Commit(0, CMonitorGridCtrl::ColType, MonitorText(step.type));
        EXPECT_EQ(grid.GetItemText(0, CMonitorGridCtrl::ColType), MonitorText(step.type));
        EXPECT_EQ(editor.calls.empty() ? "" : editor.calls.front(), std::string(step.call)) << step.type;
    }
    // A text that the row's list does not offer is no type.
    Commit(0, CMonitorGridCtrl::ColType, "WHATEVER");
    EXPECT_EQ(grid.GetItemText(0, CMonitorGridCtrl::ColType), MonitorText(IDS_MONITOR_TYPE_S16));
}

TEST_F(MonitorGrid, FixedFormatTypesHideTheFormatAndItsList)
{
    Type("D0");
    Commit(0, CMonitorGridCtrl::ColFormat, MonitorText(IDS_MONITOR_FORMAT_HEX));
    Commit(0, CMonitorGridCtrl::ColType, MonitorText(IDS_MONITOR_TYPE_FLOAT));
    EXPECT_EQ(grid.GetItemText(0, CMonitorGridCtrl::ColFormat), CString("-"));

    GridHost host;
    grid.SetHost(&host);
    grid.SetSelectedItem(0);
    grid.m_curColumn = CMonitorGridCtrl::ColFormat;
    EXPECT_TRUE(grid.OnVkReturn()); // handled, but no list
    EXPECT_TRUE(host.lists.empty());
    grid.OnLButtonDown(0, CMonitorGridCtrl::ColValue, CPoint(250, 5), CRect(0, 0, 1000, 20), 20);
    EXPECT_TRUE(host.texts.empty() && host.lists.empty()); // a click on the value opens nothing
    grid.m_curColumn = CMonitorGridCtrl::ColValue;
    EXPECT_TRUE(grid.OnKey(CBaseGridCtrl::KeyReturn)); // Return there opens the text editor
    EXPECT_EQ(host.texts, std::vector<int>{1});

    // The format chosen before FLOAT was only hidden, not lost: back at S16 the cell shows HEX
    // again and its list can be opened.
    Commit(0, CMonitorGridCtrl::ColType, MonitorText(IDS_MONITOR_TYPE_S16));
    EXPECT_EQ(grid.GetItemText(0, CMonitorGridCtrl::ColFormat), MonitorText(IDS_MONITOR_FORMAT_HEX));
    grid.m_curColumn = CMonitorGridCtrl::ColFormat;
    EXPECT_TRUE(grid.OnVkReturn());
    EXPECT_EQ(host.lists, std::vector<int>{2});

    // A bit row's type has no list: Return falls through to the text editor.
    Type("M0");
    grid.SetSelectedItem(1);
    grid.m_curColumn = CMonitorGridCtrl::ColType;
    EXPECT_FALSE(grid.OnVkReturn());
    EXPECT_TRUE(grid.OnKey(CBaseGridCtrl::KeyReturn));
    EXPECT_EQ(host.texts.back(), 13);
    grid.SetHost(nullptr);
}

TEST_F(MonitorGrid, TypedValuesAreWrittenOrRefused)
{
    Type("D0");
    Type("M0");
    Commit(0, CMonitorGridCtrl::ColFormat, MonitorText(IDS_MONITOR_FORMAT_HEX));
    editor.calls.clear();

    // Small letters are accepted. FFFF in a signed 16-bit row is -1, and the cell keeps that
    // decimal text after the write, although the row's format is HEX.
    Commit(0, CMonitorGridCtrl::ColValue, "hffff", CGridEdit::TypedValue);
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"change D0 -1 0"}));
    EXPECT_EQ(grid.GetItemText(0, 1), CString("-1"));

    editor.calls.clear();
    boxes.Expect(IDOK);
    Commit(0, CMonitorGridCtrl::ColValue, "12", CGridEdit::TypedValue); // no "H"
    EXPECT_EQ(boxes.Last().stringId, IDS_MONITOR_VALUE_REFUSED);
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_EQ(grid.GetItemText(0, 1), CString("-1"));

    // H10 is 16. The call is recorded although it fails, and the cell must keep its old text
    // because nothing was written.
    editor.writeOk = 0; // the editor refused the write and said why
    Commit(0, CMonitorGridCtrl::ColValue, "H10", CGridEdit::TypedValue);
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"change D0 16 0"}));
    EXPECT_EQ(grid.GetItemText(0, 1), CString("-1"));

    editor.writeOk = 1;
    Commit(1, CMonitorGridCtrl::ColValue, "on", CGridEdit::TypedValue);
    EXPECT_EQ(editor.calls.back(), "set M0 1");
    EXPECT_EQ(grid.GetItemText(1, 1), CString("ON"));

    // Two characters keep their case in the cell.
    Commit(0, CMonitorGridCtrl::ColType, MonitorText(IDS_MONITOR_TYPE_CHARS));
    // The first character goes into the low byte: 'a' is 97 and 'b' is 98, so 98 * 256 + 97 =
    // 25185.
    Commit(0, CMonitorGridCtrl::ColValue, "ab", CGridEdit::TypedValue);
    EXPECT_EQ(editor.calls.back(), "change D0 25185 0");
    EXPECT_EQ(grid.GetItemText(0, 1), CString("ab"));
}

TEST_F(MonitorGrid, RefreshShowsEachRowInItsFormat)
{
    Type("D0");
    Type("M0");
    Type("R0");
    Commit(0, CMonitorGridCtrl::ColFormat, MonitorText(IDS_MONITOR_FORMAT_HEX));
    Commit(2, CMonitorGridCtrl::ColType, MonitorText(IDS_MONITOR_TYPE_TIME));
    // The third row has no value to show and falls back to "-".
    editor.values = {"255", "ON"}; // fewer entries than rows
    grid.RefreshValues();
    EXPECT_EQ(grid.GetItemText(0, 1), CString("H00FF"));
    EXPECT_EQ(grid.GetItemText(1, 1), CString("ON"));
    EXPECT_EQ(grid.GetItemText(2, 1), CString("-"));
    editor.values = {"1", "OFF", "-1000"};
    grid.RefreshValues();
    EXPECT_EQ(grid.GetItemText(2, 1), CString("T#-0d0h0m1s0ms"));

    // New values are waiting, but without a document the refresh leaves the cells alone: H0001
    // comes from the earlier 1, not from the 2.
    editor.hasDocument = false;
    editor.values = {"2", "ON", "0"};
    grid.RefreshValues();
    EXPECT_EQ(grid.GetItemText(0, 1), CString("H0001"));
}

TEST_F(MonitorGrid, WithoutADocumentNothingChanges)
{
    Type("D0");
    editor.hasDocument = false;
    grid.SetSelectedItem(0);
    grid.OnKey(CBaseGridCtrl::KeyDelete);
    Type("D1");
    Commit(0, CMonitorGridCtrl::ColComment, "x");
    EXPECT_EQ(Names(), (std::vector<std::string>{"D0"}));
    EXPECT_EQ(editor.entries, (std::vector<std::string>{"D0"}));
    EXPECT_EQ(grid.GetItemText(0, 4), CString());
}

TEST_F(MonitorGrid, TheLoaderInsertsExistingEntriesByPosition)
{
    // The entry must be there before the row, since the insert checks the row against the entry at
    // its position. The lower-case "d0" still ends up as "D0".
    editor.entries = {"D0"};
    auto* info = new CItemInfo;
    info->SetItemText("d0");
    ASSERT_NE(grid.InsertRootItem(info, -1), nullptr);
    EXPECT_EQ(Names(), editor.entries);
    EXPECT_EQ(editor.calls, std::vector<std::string>{}); // checked, not added
    // A stack object works here only because a refused insert leaves the item with the caller; the
    // grid must not delete it.
    CItemInfo refused;
    refused.SetItemText("BAD");
    EXPECT_EQ(grid.InsertRootItem(&refused, -1), nullptr);
}

} // namespace

} // namespace monitor_grid_test
