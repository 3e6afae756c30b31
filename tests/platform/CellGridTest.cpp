/*
 * Drives CCellGrid without a window. Scripts of key names and clicks pass through FakeEditor,
 * which offers each key to the grid first and then, if it was not used up, changes its own text
 * and hands the result back through OnUpdateEdit. The grid answers through the listener calls, so
 * the fake box and the grid's cells can be compared after a script. Most tests build a grid with
 * Layout, set the current cell, attach the editor and then run keys; the tables of cases use a
 * fresh grid for each row where earlier typing would matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "CellGrid.h"

namespace cell_grid_test {

namespace {

// Stands in for the screen: the text of an edit box laid over the current
// cell and whether all of it is selected, as the grid leaves them.
class FakeEditor : public CCellGrid::IListener {
public:
    // The text is taken from the grid here because a cell made current before the listener was
    // attached has already been announced. The initializer reads the parameter, not m_grid, since
    // text is declared first and so is initialized before the reference.
    explicit FakeEditor(CCellGrid& grid) : text(grid.GetText()), allSelected(true), m_grid(grid)
    {
        grid.SetListener(this);
    }
    // The grid keeps a plain pointer to its listener. The tests declare the editor after the grid,
    // so it is destroyed first and must detach itself before the grid goes.
    ~FakeEditor() override { m_grid.SetListener(nullptr); }

    void OnGridLayoutChanged() override { text = m_grid.GetText(); }
    void OnGridCellChanged(int row, int col) override
    {
        // Changes to other cells must not reach the box, which shows the current cell alone.
        if (row == m_grid.GetRow() && col == m_grid.GetCol())
            text = m_grid.GetText();
    }
    void OnGridScrolled() override { }
    void OnGridEditorChanged(bool placed) override
    {
        // A placed box starts with the cell's text fully selected, so the next character replaces
        // it. With placed false the text and the selection stay as they were.
        if (placed) {
            text = m_grid.GetText();
            allSelected = true;
        }
    }

    // A key as the view delivers it: to the grid first, then, unless used
    // up there, to the edit box.
    void Key(CellKey key, char ch = 0)
    {
        // The order matters: PreTranslateKey may bring a hidden editor back into view, and only
        // then does IsEditorShown tell whether the key has a box to land in. Asked the other way
        // round, typing into a cell scrolled out of view would be lost.
        if (m_grid.PreTranslateKey(key) || !m_grid.IsEditorShown())
            return;
        switch (key) {
        // With "123" all selected, 5 gives "5"; once End has dropped the selection, 4 gives
        // "1234". The fake has no caret position, so unselected typing goes to the end wherever
        // Left or Home would have put the caret.
        case CellKey::Char: text = allSelected ? CString(ch) : text + ch; break;
        // The lower bound of 0 covers Backspace in an empty box, where the length minus one would
        // be negative.
        case CellKey::Backspace: text = allSelected ? CString() : text.Left(std::max(0, text.GetLength() - 1)); break;
        // Without a selection Delete leaves the text alone, as if the caret stood at its end; the
        // unchanged text is still reported to the grid below.
        case CellKey::Delete:
            if (allSelected)
                text.Empty();
            break;
        case CellKey::Left:
        case CellKey::Right:
        case CellKey::Home:
        case CellKey::End:
            // Returning here skips OnUpdateEdit: moving the caret is not a change of text.
            allSelected = false; // the caret moves inside the text
            return;
        default: return;
        }
        // Cleared before the grid is told, so that a box placed anew during that call keeps its
        // fresh selection.
        allSelected = false;
        m_grid.OnUpdateEdit(text);
    }

    // Words: Enter Esc Tab BkTab Up Down Left Right Home End PgUp PgDn Bksp Del;
    // t:abc types abc; c:r,c clicks a cell.
    void Run(const std::string& script)
    {
        // Words are split at white space, so a t: word cannot type a blank; a test that needs one
        // calls OnUpdateEdit directly.
        std::istringstream words(script);
        std::string word;
        while (words >> word) {
            if (word.rfind("t:", 0) == 0) {
                for (char ch : word.substr(2))
                    Key(CellKey::Char, ch);
            } else if (word.rfind("c:", 0) == 0) {
                int row = 0;
                int col = 0;
                // A failed ASSERT leaves Run but not the test that called it, which goes on to its
                // own checks. Negative numbers are read too, as in c:-1,1.
                ASSERT_EQ(std::sscanf(word.c_str() + 2, "%d,%d", &row, &col), 2) << word;
                // A click bypasses Key, and its result is dropped: a refused click shows only in
                // the cursor staying where it was.
                m_grid.OnClickGrid(row, col);
            } else {
                Key(Named(word));
            }
        }
    }

    CString text;
    bool allSelected = false;

private:
    // Looks the word up in a fixed table. A misspelt word fails the test, and the run goes on with
    // CellKey::Other, which the switch in Key ignores. ADD_FAILURE is used because the ASSERT
    // macros need a function returning void.
    static CellKey Named(const std::string& word)
    {
        static const std::vector<std::pair<std::string, CellKey>> names = {
            {"Enter", CellKey::Enter},    {"Esc", CellKey::Escape},  {"Tab", CellKey::Tab},
            {"BkTab", CellKey::BackTab},  {"Up", CellKey::Up},       {"Down", CellKey::Down},
            {"Left", CellKey::Left},      {"Right", CellKey::Right}, {"Home", CellKey::Home},
            {"End", CellKey::End},        {"PgUp", CellKey::PageUp}, {"PgDn", CellKey::PageDown},
            {"Bksp", CellKey::Backspace}, {"Del", CellKey::Delete}};
        for (const auto& [name, key] : names)
            if (name == word)
                return key;
        ADD_FAILURE() << "no key " << word;
        return CellKey::Other;
    }

    CCellGrid& m_grid;
};

// A header row, a label column and editable data columns, each data cell
// holding "r,c".
void Layout(CCellGrid& grid, int rows, int cols, int visible)
{
    // The size must be set before the texts, since SetTextMatrix refuses cells outside the grid.
    // The loops start at 1, so row 0 and column 0 get no text.
    grid.SetRows(rows);
    grid.SetCols(cols);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetVisibleRows(visible);
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < cols; ++c) {
            CString text;
            text.Format("%d,%d", r, c);
            grid.SetTextMatrix(r, c, text);
        }
}

// One script and where it must leave the cursor. Rows and columns count the fixed ones, so 65 rows
// mean data rows 1 to 64, while visible counts data rows only; top is the first data row in view,
// 1 when nothing is scrolled.
struct MoveCase {
    const char* name;
    int rows, cols, visible;
    int startRow, startCol;
    const char* keys;
    int row, col, top;
};

TEST(CellGridMoves, KeysMoveTheCursorWithinTheDataCellsAndKeepItInView)
{
    // With 64 data rows and 16 in view, Page Down from row 1 goes to 17, 33 and 49; the next would
    // be 65, so it stops at 64 and the top stays at 64 - 16 + 1 = 49. Down from row 16 needs just
    // one more line: row 17 is shown with top 17 - 16 + 1 = 2. Going up past the page puts the new
    // row on top, as in 33 to 32.
    const MoveCase cases[] = {
        {"Enter goes right", 17, 3, 16, 1, 1, "Enter", 1, 2, 1},
        {"Enter wraps to the first data column", 17, 3, 16, 1, 2, "Enter", 2, 1, 1},
        {"Enter on the last cell stays", 17, 3, 16, 16, 2, "Enter", 16, 2, 1},
        {"Down on the last row stays", 17, 3, 16, 16, 1, "Down", 16, 1, 1},
        {"Up on row 1 stays", 17, 3, 16, 1, 2, "Up", 1, 2, 1},
        {"Left and Home never reach the label column", 17, 3, 16, 1, 2, "Left Home Left", 1, 1, 1},
        {"Right and End stop at the last column", 17, 3, 16, 3, 1, "Right End Right", 3, 2, 1},
        {"Page Up stops at row 1", 17, 3, 16, 10, 1, "PgUp", 1, 1, 1},
        {"Page Down where every row fits does not scroll", 17, 3, 16, 10, 1, "PgDn", 16, 1, 1},
        {"Page Down turns a page", 65, 3, 16, 1, 2, "PgDn", 17, 2, 17},
        {"Page Down near the end: last row, last full page", 65, 3, 16, 1, 2, "PgDn PgDn PgDn PgDn PgDn", 64, 2, 49},
        {"Down past the page scrolls one row", 65, 3, 16, 16, 1, "Down", 17, 1, 2},
        {"Enter past the page scrolls one row", 65, 3, 16, 16, 2, "Enter", 17, 1, 2},
        {"Up above the page scrolls one row", 65, 3, 16, 1, 1, "PgDn PgDn Up", 32, 1, 32},
        {"Page Up above the page puts the row on top", 65, 3, 16, 1, 1, "PgDn PgDn PgUp PgUp", 1, 1, 1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCellGrid grid;
        Layout(grid, c.rows, c.cols, c.visible);
        // Set before the editor is attached, so the editor's constructor has to pick up the start
        // cell's text by itself.
        ASSERT_TRUE(grid.SetCurrentCell(c.startRow, c.startCol));
        FakeEditor editor(grid);
        editor.Run(c.keys);
        EXPECT_EQ(grid.GetRow(), c.row);
        EXPECT_EQ(grid.GetCol(), c.col);
        EXPECT_EQ(grid.GetTopRow(), c.top);
        EXPECT_TRUE(grid.IsEditorShown());
        EXPECT_EQ(editor.text, grid.GetText()) << "the editor follows the cursor with the cell's text";
    }
}

// One script started on cell (1,1), which holds "123"; typing is the mode the grid must be in
// afterwards.
struct TypingCase {
    const char* name;
    const char* keys;
    int row, col;
    bool typing;
    const char* text;   // of cell (1,1)
    const char* editor; // what the edit box shows
};

TEST(CellGridTyping, TypingReplacesTheTextAndEscapePutsItBack)
{
    // Left and Right depend on the mode: they move between cells until a character, Backspace,
    // Delete or a click starts typing, and then they belong to the caret. For "c:1,2 Enter Right"
    // the click starts typing in (1,2), Enter ends it and wraps to (2,1), and Right is a cell move
    // again, to (2,2). A click alone sets the mode without changing the text.
    const TypingCase cases[] = {
        {"a typed digit replaces the whole text", "t:5", 1, 1, true, "5", "5"},
        {"Escape puts the text back and stays", "t:5 Esc", 1, 1, false, "123", "123"},
        {"Escape twice changes nothing more", "t:5 Esc Esc", 1, 1, false, "123", "123"},
        {"Escape without typing changes nothing", "Esc", 1, 1, false, "123", "123"},
        {"Enter keeps the text and moves on", "t:5 Enter", 1, 2, false, "5", "1,2"},
        {"while typing Left and Right move the caret", "t:56 Left Left Right", 1, 1, true, "56", "56"},
        {"after Escape the arrows move the cursor again", "t:5 Esc Right", 1, 2, false, "123", "1,2"},
        {"Up and Down end typing", "t:5 Down", 2, 1, false, "5", "2,1"},
        {"Backspace starts typing over the selection", "Bksp", 1, 1, true, "", ""},
        {"Backspace then Escape", "Bksp Esc", 1, 1, false, "123", "123"},
        {"Delete starts typing", "Del t:9", 1, 1, true, "9", "9"},
        {"after a click Left and Right move the caret", "c:1,1 Left Right Right", 1, 1, true, "123", "123"},
        {"after a click and Enter they move cells", "c:1,2 Enter Right", 2, 2, false, "123", "2,2"},
        {"a click then typing replaces the text", "c:1,1 t:7", 1, 1, true, "7", "7"},
        {"typing after the caret moved appends", "c:1,1 End t:4", 1, 1, true, "1234", "1234"},
        {"Escape after a click restores the clicked cell", "c:1,1 End t:4 Esc", 1, 1, false, "123", "123"},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCellGrid grid;
        Layout(grid, 17, 3, 16);
        // Must come before the editor is attached, because its box is filled from the cell at that
        // moment.
        grid.SetTextMatrix(1, 1, "123");
        ASSERT_TRUE(grid.SetCurrentCell(1, 1));
        FakeEditor editor(grid);
        editor.Run(c.keys);
        EXPECT_EQ(grid.GetRow(), c.row);
        EXPECT_EQ(grid.GetCol(), c.col);
        EXPECT_EQ(grid.IsTyping(), c.typing);
        // The cell follows every keystroke, not just Enter: after "t:5" alone it already holds
        // "5", which is why Escape has to put a text back.
        EXPECT_EQ(grid.GetTextMatrix(1, 1), c.text);
        EXPECT_EQ(editor.text, c.editor);
    }
}

// Escape used to put back whatever text was saved when typing last began,
// which after a click could be the text of another cell.
TEST(CellGridTyping, EscapeNeverBringsAnotherCellsText)
{
    CCellGrid grid;
    Layout(grid, 17, 3, 16);
    grid.SetCurrentCell(1, 1);
    FakeEditor editor(grid);
    // The 5 goes into (1,1) and Enter leaves it there. The click opens (3,2), End drops the
    // selection, 7 makes it "3,27", and Escape must return "3,2", not the "1,1" saved for the
    // first cell.
    editor.Run("t:5 Enter c:3,2 End t:7 Esc");
    EXPECT_EQ(grid.GetTextMatrix(1, 1), "5");
    EXPECT_EQ(grid.GetTextMatrix(3, 2), "3,2");
}

TEST(CellGridTyping, TextsArriveUnderTheColumnsRules)
{
    CCellGrid grid;
    Layout(grid, 17, 4, 16);
    // The number is the longest text and the flag turns letters to upper case, so "add_1" is
    // stored as "ADD_1" and a sixteenth letter is cut.
    grid.SetColEditor(1, {CellEditorKind::Edit, 15, true, {}});
    grid.SetColEditor(2, {CellEditorKind::Edit, 32, false, {}});
    CCellEditor levels{CellEditorKind::List, 0, false, {}};
    for (const char* level : {"1", "2", "3"})
        levels.entries.Add(level);
    grid.SetColEditor(3, levels);
    const CString han = CString::FromUtf8("中");
    CString sixteen;
    // Each of these characters counts two towards the limit, so sixteen of them fill column 2's 32
    // exactly and a following "x" is dropped. With the "x" in front, 1 + 30 = 31 is used and the
    // next character would need 33, so it is left out whole.
    for (int i = 0; i < 16; ++i)
        sixteen += han;

    struct Case {
        int col;
        CString typed;
        CString stored;
    } cases[] = {
        {1, "add_1", "ADD_1"},
        {1, "abcdefghijklmnop", "ABCDEFGHIJKLMNO"},
        {1, CString::FromUtf8("ａ中b"), CString::FromUtf8("ａ中B")}, // double-byte letters stay as typed
        {2, "keep lower case", "keep lower case"},
        {2, sixteen + "x", sixteen},
        {2, "x" + sixteen, "x" + sixteen.Left(30)}, // never half a character
        {2, "a\tb\r\nc", "abc"},                    // one line, as the records hold it
        {3, "2", "2"},
        {3, "", "9"}, // not an entry: the cell keeps its text
        {3, "x", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.ToUtf8());
        // Every case starts from "9", which is not among the list's entries: a text set by the
        // program is not held to the list, and a refused one shows as "9" still standing.
        grid.SetTextMatrix(5, c.col, "9");
        ASSERT_TRUE(grid.SetCurrentCell(5, c.col));
        // The whole text arrives in one call, without a FakeEditor, so the rules are tried on it
        // at once instead of key by key.
        grid.OnUpdateEdit(c.typed);
        EXPECT_EQ(grid.GetText(), c.stored);
    }

    // A read-only cell can still be the current one, but it gets no editor, and a text that
    // arrives all the same is ignored.
    grid.SetCellReadOnly(6, 2, true);
    grid.SetCurrentCell(6, 2);
    grid.OnUpdateEdit("changed");
    EXPECT_EQ(grid.GetText(), "6,2");
    EXPECT_FALSE(grid.IsEditorShown());
}

// A priority that the drop-down does not offer (stored by another version)
// survives moving through the grid, clicking and OK.
TEST(CellGridTyping, ListCellsKeepATextTheListDoesNotOffer)
{
    CCellGrid grid;
    Layout(grid, 65, 3, 16);
    CCellEditor levels{CellEditorKind::List, 0, false, {}};
    for (const char* level : {"1", "2", "3"})
        levels.entries.Add(level);
    // Without an editor of its own, column 1 is passed over by Enter, leaving column 2 as the one
    // place to stop in each row.
    grid.SetColEditor(1, {CellEditorKind::None, 0, false, {}});
    grid.SetColEditor(2, levels);
    grid.SetTextMatrix(5, 2, "9");
    grid.SetCurrentCell(4, 2);
    FakeEditor editor(grid);
    // The keys pass through row 5 on the way from 4 to 6, then the click opens it, so the odd text
    // is met in both ways.
    editor.Run("Down Down c:5,2 Up");
    grid.SetCurrentCell(5, 2);
    EXPECT_TRUE(grid.Commit());
    EXPECT_EQ(grid.GetTextMatrix(5, 2), "9");
    // The "9" was set by the program and no edit followed, so nothing counts as modified.
    EXPECT_FALSE(grid.IsModified());

    // Enter goes to the priority of the next row, never the label beside it.
    editor.Run("Enter");
    EXPECT_EQ(grid.GetRow(), 6);
    EXPECT_EQ(grid.GetCol(), 2);
    grid.SetCurrentCell(64, 2);
    editor.Run("Enter");
    EXPECT_EQ(grid.GetRow(), 64);
    EXPECT_EQ(grid.GetCol(), 2);
}

// A value check before each move: a refused text keeps the cursor on its
// cell in typing mode, also for OK.
TEST(CellGridVeto, ARefusedMoveKeepsTheCursorAndTheText)
{
    CCellGrid grid;
    Layout(grid, 17, 3, 16);
    std::vector<CCellMove> asked;
    // Returning false refuses the move. The typed text is already in the cell when the question is
    // asked, so the check can read it from the grid: "70000" has five characters and is refused,
    // "2,1" and "7" pass.
    grid.SetBeforeMove([&](const CCellMove& move) {
        asked.push_back(move);
        return grid.GetTextMatrix(move.fromRow, move.fromCol).GetLength() <= 4;
    });
    grid.SetCurrentCell(2, 1);
    FakeEditor editor(grid);

    editor.Run("t:70000 Enter");
    // One question for everything so far: neither making the first cell current nor the typed
    // characters ask, only Enter.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].fromRow, 2);
    EXPECT_EQ(asked[0].toCol, 2);
    EXPECT_EQ(grid.GetCol(), 1) << "refused";
    EXPECT_TRUE(grid.IsTyping());
    EXPECT_TRUE(editor.allSelected) << "the refused text is ready to be typed over";
    EXPECT_EQ(grid.GetText(), "70000");

    // Each of these has a cell to go to from (2,1), namely rows 3, 16 and 1 and the clicked cell,
    // so staying put can only come from the refusal.
    for (const char* keys : {"Down", "PgDn", "Up", "c:5,2"}) {
        editor.Run(keys);
        EXPECT_EQ(grid.GetRow(), 2) << keys;
        EXPECT_EQ(grid.GetCol(), 1) << keys;
    }
    // Commit goes nowhere, yet it puts the same question and passes the refusal on to its caller.
    EXPECT_FALSE(grid.Commit());
    EXPECT_EQ(grid.GetRow(), 2);

    editor.Run("Esc");
    EXPECT_EQ(grid.GetText(), "2,1");
    EXPECT_TRUE(grid.Commit());
    editor.Run("t:7 Down");
    EXPECT_EQ(grid.GetRow(), 3);
    EXPECT_EQ(grid.GetTextMatrix(2, 1), "7");
}

// Cells past the last device of a kind: never current, never clicked.
TEST(CellGridCells, DisabledCellsStopTheCursor)
{
    CCellGrid grid;
    grid.SetRows(4);
    grid.SetCols(11);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetVisibleRows(31);
    // Two full rows hold 20 devices, so the third has 5 and its columns 6 to 10 stand for nothing.
    for (int col = 6; col <= 10; ++col)
        grid.SetCellEnabled(3, col, false); // 25 devices, 10 to a row
    FakeEditor editor(grid);

    // Where the target is disabled the cursor stops before it: Page Down from (1,7) would reach
    // row 3 but ends on row 2. The clicks try, in turn, a disabled cell, the header row, the label
    // column, a row past the end and a negative row.
    struct Case {
        int row, col;
        const char* keys;
        int toRow, toCol;
    } cases[] = {
        {3, 5, "Enter", 3, 5},
        {3, 5, "Right End", 3, 5},
        {2, 7, "Down", 2, 7},
        {1, 7, "PgDn", 2, 7},
        {3, 4, "c:3,6 c:0,4 c:3,0 c:4,1 c:-1,1", 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(grid.SetCurrentCell(c.row, c.col));
        editor.Run(c.keys);
        EXPECT_EQ(grid.GetRow(), c.toRow);
        EXPECT_EQ(grid.GetCol(), c.toCol);
    }
    // A refused SetCurrentCell leaves the cursor as it was, still on row 3 from the last case.
    EXPECT_FALSE(grid.SetCurrentCell(3, 6));
    EXPECT_FALSE(grid.SetCurrentCell(0, 1)) << "the header row";
    EXPECT_FALSE(grid.SetCurrentCell(1, 0)) << "the label column";
    EXPECT_EQ(grid.GetRow(), 3);
}

// Every cell access is bounded: the row count itself is past the last row.
TEST(CellGridCells, CellsOutsideTheGridReadEmptyAndTakeNothing)
{
    CCellGrid grid;
    Layout(grid, 17, 3, 16);
    // With 17 rows and 3 columns the valid indexes are 0 to 16 and 0 to 2; the pairs lie one past
    // each end and one before each start.
    for (auto [row, col] : {std::pair{17, 1}, std::pair{1, 3}, std::pair{-1, 1}, std::pair{1, -1}}) {
        EXPECT_EQ(grid.GetTextMatrix(row, col), "");
        EXPECT_FALSE(grid.SetTextMatrix(row, col, "x"));
        EXPECT_FALSE(grid.SetCellBackColor(row, col, RGB(192, 192, 192)));
        EXPECT_FALSE(grid.SetCellReadOnly(row, col, true));
        EXPECT_FALSE(grid.OnClickGrid(row, col));
        EXPECT_FALSE(grid.SetCurrentCell(row, col));
    }

    // A smaller grid keeps the texts that remain and drops a cursor beyond it.
    grid.SetCurrentCell(12, 2);
    // The cursor at (12,2) loses its row here and its column with the next call, so it is dropped,
    // not moved to a cell that remains.
    grid.SetRows(10);
    grid.SetCols(2);
    EXPECT_FALSE(grid.HasCurrentCell());
    EXPECT_EQ(grid.GetTextMatrix(9, 1), "9,1");
    EXPECT_EQ(grid.GetTopRow(), 1);
    // Row 11 held "11,1" before the grid shrank; growing again must not bring that text back.
    grid.SetRows(12);
    EXPECT_EQ(grid.GetTextMatrix(11, 1), "") << "new rows start empty";
}

TEST(CellGridScroll, TheEditorHidesWhileItsRowIsOutOfView)
{
    CCellGrid grid;
    Layout(grid, 65, 3, 16);
    grid.SetCurrentCell(5, 2);
    FakeEditor editor(grid);

    // Rows 20 to 35 are in view now. The cell at row 5 stays current; only its editor is hidden.
    grid.SetTopRow(20);
    EXPECT_TRUE(grid.IsEditorHidden());
    EXPECT_FALSE(grid.IsEditorShown());
    grid.SetTopRow(3);
    EXPECT_TRUE(grid.IsEditorShown());
    EXPECT_EQ(editor.text, "5,2");
    // 64 data rows less a page of 16, plus one, gives 49 as the highest top row.
    grid.SetTopRow(200);
    EXPECT_EQ(grid.GetTopRow(), 49) << "never past the last full page";

    // Typing brings the cell back into view rather than changing it unseen.
    editor.Run("t:8");
    EXPECT_TRUE(grid.IsEditorShown());
    // Row 5 lay above the page, so it became the top row.
    EXPECT_EQ(grid.GetTopRow(), 5);
    EXPECT_EQ(grid.GetTextMatrix(5, 2), "8");

    // A key move brings a hidden editor back to the new cell.
    grid.SetTopRow(40);
    editor.Run("Down");
    EXPECT_EQ(grid.GetRow(), 6);
    EXPECT_TRUE(grid.IsEditorShown());
    EXPECT_EQ(grid.GetTopRow(), 6);

    // Parked until the user comes to the grid.
    grid.ParkEditor();
    EXPECT_FALSE(grid.IsEditorShown());
    editor.Run("Up");
    EXPECT_TRUE(grid.IsEditorShown());
}

// Filling thousands of cells (a device kind) reaches the screen in one step.
TEST(CellGridCells, ABatchOfChangesIsShownOnce)
{
    // Tells the one full refresh apart from the other notifications, which must not occur at all
    // during a batch.
    struct Counter : CCellGrid::IListener {
        int layouts = 0;
        int others = 0;
        void OnGridLayoutChanged() override { ++layouts; }
        void OnGridCellChanged(int, int) override { ++others; }
        void OnGridScrolled() override { ++others; }
        void OnGridEditorChanged(bool) override { ++others; }
    } counter;
    CCellGrid grid;
    grid.SetListener(&counter);
    // From here until redraw is turned on again the grid holds its notifications back; Layout
    // alone sets 1024 x 10 = 10240 texts.
    grid.SetRedraw(false);
    Layout(grid, 1025, 11, 31);
    grid.SetCellEnabled(1024, 10, false);
    grid.SetCurrentCell(1, 1);
    grid.SetRedraw(true);
    // The single layout call also stands for the new current cell, so a listener has to reread the
    // cell's text there, as FakeEditor does.
    EXPECT_EQ(counter.layouts, 1);
    EXPECT_EQ(counter.others, 0);
    grid.SetListener(nullptr);
}

TEST(CellGridEdits, AfterEditIsToldOnceForEachChangedCell)
{
    CCellGrid grid;
    Layout(grid, 17, 3, 16);
    std::vector<std::string> told;
    // Called after the new text is stored: the old one comes as an argument and the new one is
    // read from the grid, giving entries such as "2,1 2,1>6".
    grid.SetAfterEdit([&](int row, int col, const CString& before) {
        told.push_back(std::to_string(row) + "," + std::to_string(col) + " " + before.Std() + ">" +
                       grid.GetTextMatrix(row, col).Std());
    });
    grid.SetCurrentCell(1, 1);
    FakeEditor editor(grid);

    // Enter leaves (1,1) untouched, the 5 in (1,2) is taken back by Escape, and the second Enter
    // wraps to (2,1): nothing to tell.
    editor.Run("Enter t:5 Esc Enter");   // unchanged, restored
    // The 6 goes into (2,1); Right moves only the caret while typing, so Enter is what leaves the
    // cell, for (2,2).
    editor.Run("t:6 Right Right Enter"); // changed, left by Enter
    editor.Run("t:7 c:1,1");             // left by a click
    grid.SetTextMatrix(1, 1, "program"); // the program's own text
    editor.Run("Down t:8");
    // Losing the focus ends the edit and tells "6>8"; the second call finds nothing new and stays
    // silent.
    grid.OnKillFocusEdit(); // the focus went to the OK button
    grid.OnKillFocusEdit();
    grid.OnSetFocusEdit(); // and came back
    // The result is "9" and not "89", so the box was placed anew with its text selected. The edit
    // then starts from 8, the text last told.
    editor.Run("t:9");
    EXPECT_TRUE(grid.Commit());
    EXPECT_EQ(told, (std::vector<std::string>{"2,1 2,1>6", "2,2 2,2>7", "2,1 6>8", "2,1 8>9"}));
    EXPECT_TRUE(grid.IsModified());
}

TEST(CellGridKeys, NoCurrentCellTakesNoTextAndAMoveFindsTheFirstCell)
{
    CCellGrid grid;
    Layout(grid, 257, 5, 31);
    FakeEditor editor(grid);
    // Without a current cell the keys are dropped; typing does not choose a cell, while a move key
    // does.
    editor.Run("t:5 Bksp");
    EXPECT_FALSE(grid.HasCurrentCell());
    EXPECT_FALSE(grid.IsModified());
    editor.Run("Down");
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), 1);
}

// Tab ends the cell being typed and walks the editable cells in reading
// order across rows, Shift+Tab back; past either end the key goes on to the
// window, and a refused text keeps the cursor.
TEST(CellGridKeys, TabWalksTheCellsAndLeavesAtTheEnds)
{
    CCellGrid grid;
    Layout(grid, 4, 4, 3);
    grid.SetCellReadOnly(2, 1, true);
    std::vector<std::string> told;
    grid.SetAfterEdit([&](int row, int col, const CString&) {
        told.push_back(std::to_string(row) + "," + std::to_string(col) + "=" + grid.GetTextMatrix(row, col).Std());
    });
    FakeEditor editor(grid);
    // False means the key was not used and is left for the window to handle.
    EXPECT_FALSE(grid.PreTranslateKey(CellKey::BackTab)) << "no cell yet: the window's";
    // The first Tab enters the grid at (1,1). A and B are each told when the next Tab leaves their
    // cell, and the cursor ends on (1,3).
    editor.Run("Tab t:A Tab t:B Tab");
    EXPECT_EQ(told, (std::vector<std::string>{"1,1=A", "1,2=B"}));
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), 3);
    editor.Run("Tab");
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(grid.GetCol(), 2) << "on to the next row, past the read-only cell";
    EXPECT_FALSE(grid.IsTyping());
    // From (2,2) the way back skips the read-only (2,1) and goes to (1,3), then to (1,2).
    editor.Run("t:C BkTab BkTab");
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetCol(), 2);
    EXPECT_EQ(told.back(), "2,2=C");
    editor.Run("BkTab");
    EXPECT_FALSE(grid.PreTranslateKey(CellKey::BackTab)) << "before the first cell: the window's";
    EXPECT_EQ(grid.GetCol(), 1);
    ASSERT_TRUE(grid.SetCurrentCell(3, 3));
    EXPECT_FALSE(grid.PreTranslateKey(CellKey::Tab)) << "past the last cell: the window's";

    bool accept = false;
    // The flag is captured by reference, so changing it later changes the answer without setting
    // the check again.
    grid.SetBeforeMove([&](const CCellMove&) { return accept; });
    editor.Run("t:D");
    // True although the cursor stays: with false the window would handle the key as well, while
    // the refused text still waits in the cell.
    EXPECT_TRUE(grid.PreTranslateKey(CellKey::BackTab)) << "refused, yet used up";
    EXPECT_EQ(grid.GetCol(), 3);
    EXPECT_TRUE(grid.IsTyping()) << "the user corrects the text in place";
    accept = true;
    editor.Run("BkTab");
    EXPECT_EQ(told.back(), "3,3=D");
    EXPECT_EQ(grid.GetCol(), 2);
}

TEST(CellGridKeys, EscapeAsTheHostChooses)
{
    CCellGrid grid;
    Layout(grid, 9, 8, 16);
    grid.SetCurrentCell(1, 7);
    FakeEditor editor(grid);
    bool restore = false;
    // Asked when Escape would put a text back; false keeps what was typed.
    grid.SetConfirmRestore([&](int, int) { return restore; });
    editor.Run("t:502 Esc");
    EXPECT_EQ(grid.GetText(), "502") << "the user chose to keep his text";
    // A text kept at Escape becomes the cell's own, and the box is selected anew: 80 replaces 502
    // instead of following it.
    editor.Run("t:80 Esc");
    EXPECT_EQ(grid.GetText(), "80");
    restore = true;
    // Escape returns to "80", the text kept last, not to the "1,7" the cell began with.
    editor.Run("t:1 Esc");
    EXPECT_EQ(grid.GetText(), "80");
}

} // namespace

} // namespace cell_grid_test
