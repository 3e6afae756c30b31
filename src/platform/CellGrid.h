#pragma once
#include <functional>
#include <vector>

#include "Collections.h"
#include "CString.h"
#include "Types.h"

// The cell table of the configuration dialogs, without a window: texts, a
// fixed header row and label column, per-cell colour and read-only state,
// column widths, and the one cell being edited with its keys. The screen
// layer (kr::CCellGridView) shows it, lays the cell editor over the current
// cell and feeds the user's keys, clicks, typing and scrolling back in;
// dialog models and tests drive it directly.
//
// How a dialog uses it:
//  1. Lay it out: SetRows/SetCols (the header row and label column counted),
//     SetFixedRows/SetFixedCols, SetColWidth (twips), SetRowHeight,
//     SetColAlignment, SetColEditor (how a column's cells are edited: edit box
//     with a GBK byte limit and upper-casing, drop-down list, drop-down with an
//     edit field, or none), SetVisibleRows. Batch long fills between
//     SetRedraw(false) and SetRedraw(true).
//  2. Fill it with SetTextMatrix; grey out cells with SetCellBackColor and
//     SetCellReadOnly (can be current, never edited) or SetCellEnabled(false)
//     (never current: cells past the last device of a kind). A program's text
//     is never reported as an edit.
//  3. Plug in its rules:
//     - SetBeforeMove: asked before every cursor move (keys, clicks) and by
//       Commit; answering false keeps the cursor where it is and puts the
//       editor back over that cell in typing mode, so a value check refuses
//       the move and the user corrects the text in place.
//     - SetAfterEdit: told once when the user leaves a cell whose text he
//       changed (a move, a click elsewhere, the editor losing the focus,
//       Commit), with the text the cell had before: row completion, storing
//       into a record, formatting a row by its type.
//     - SetConfirmRestore: asked before Escape puts back a changed text
//       (false keeps the typed text).
//  4. Place the cursor where the dialog opens (SetCurrentCell, or none), and
//     after a failed check on the offending cell (SetCurrentCell with typing).
//  5. On OK or Apply call Commit() first: false means the cell being edited
//     was refused and the dialog stays open. Then read the texts back with
//     GetTextMatrix; the grid itself is the dialog's working copy, nothing
//     reaches a record before that.
//
// Rows and columns count from 0, the fixed ones included. Every accessor is
// bounds-checked: a cell outside the grid reads as empty and takes nothing.

// The keys the grid acts on; Char is any key that types a character.
enum class CellKey {
    Enter,
    Escape,
    Tab,
    BackTab, // Shift+Tab
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Backspace,
    Delete,
    Char,
    Other
};

enum class CellEditorKind {
    None,     // never edited
    Edit,     // edit box
    List,     // drop-down list: only its entries (and the cell's own text) are taken
    ComboEdit // drop-down with an edit field: the entries or any typed text
};

enum class CellAlign {
    Left,
    Center,
    Right
};

// How the cells of one column are edited.
struct CCellEditor {
    CellEditorKind kind = CellEditorKind::Edit;
    // At most this many GBK bytes (a double-byte character counts twice, and
    // is never cut in half); 0: no limit.
    int maxBytes = 0;
    // ASCII letters are upper-cased as they are typed; double-byte characters
    // stay. Such a column takes names and numbers: its input method is closed.
    bool upperCase = false;
    CStringArray entries; // List and ComboEdit
};

struct CCellMove {
    int fromRow = -1;
    int fromCol = -1;
    int toRow = -1;
    int toCol = -1;
};

// The normal background of a cell, the grid's own.
inline constexpr COLORREF kCellDefaultColor = 0xFF000000u;

// The walk of Tab (forward) and Shift+Tab through the cells of a grid: from
// (row, col) to the next or previous cell in reading order that takes typing,
// across rows, among rows firstRow..rows-1 and columns firstCol..cols-1. A
// start outside those bounds walks from the nearest end (a row past the last
// steps back into the last cell). Row and col become the cell found; false
// when there is none that way, and the keyboard goes on out of the grid.
KRPLATFORM_API bool StepToEditableCell(bool forward, int& row, int& col, int firstRow, int rows, int firstCol, int cols,
                                       const std::function<bool(int row, int col)>& editable);

class KRPLATFORM_API CCellGrid {
public:
    // The screen layer that shows the grid.
    class IListener {
    public:
        virtual ~IListener() = default;
        // Counts, widths, heights, alignments, editors or spans changed, or a
        // batch of changes ended: everything is read again.
        virtual void OnGridLayoutChanged() = 0;
        // One cell's text, colour or state.
        virtual void OnGridCellChanged(int row, int col) = 0;
        // The first visible row.
        virtual void OnGridScrolled() = 0;
        // The current cell, typing mode or hidden flag changed. placed: the
        // editor is laid over the current cell anew, showing the cell's text
        // all selected.
        virtual void OnGridEditorChanged(bool placed) = 0;
        // The grid goes: nothing of it may be read any more.
        virtual void OnGridDestroyed() { }
    };

    using BeforeMoveHook = std::function<bool(const CCellMove& move)>;
    using AfterEditHook = std::function<void(int row, int col, const CString& before)>;
    using ConfirmRestoreHook = std::function<bool(int row, int col)>;

    CCellGrid() = default;
    ~CCellGrid();
    CCellGrid(const CCellGrid&) = delete;
    CCellGrid& operator=(const CCellGrid&) = delete;

    // ---- layout
    // A smaller size keeps the texts of the cells that remain; a current cell
    // that no longer exists leaves no current cell.
    void SetRows(int rows);
    void SetCols(int cols);
    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }
    // 0 or 1 header row; 0 or more label columns. Fixed cells never become current.
    void SetFixedRows(int rows);
    void SetFixedCols(int cols);
    int GetFixedRows() const { return m_fixedRows; }
    int GetFixedCols() const { return m_fixedCols; }
    void SetColWidth(int col, int twips);
    int GetColWidth(int col) const;
    // Height of every data row in twips; 0: as the font needs.
    void SetRowHeight(int twips);
    int GetRowHeight() const { return m_rowHeight; }
    void SetColAlignment(int col, CellAlign align);
    CellAlign GetColAlignment(int col) const;
    void SetColEditor(int col, const CCellEditor& editor);
    const CCellEditor& GetColEditor(int col) const;
    // A label cell drawn over rows x cols cells (fixed cells only).
    void SetSpan(int row, int col, int rows, int cols);
    struct Span {
        int row, col, rows, cols;
    };
    const std::vector<Span>& GetSpans() const { return m_spans; }
    // Data rows in view at once, also the step of Page Up and Page Down. The
    // view reports its own when its size changes.
    void SetVisibleRows(int rows);
    int GetVisibleRows() const { return m_visibleRows; }
    // The text colour of the data cells; kCellDefaultColor: the screen's.
    void SetForeColor(COLORREF color);
    COLORREF GetForeColor() const { return m_foreColor; }
    // false: changes are collected and shown in one step at true.
    void SetRedraw(bool redraw);

    // ---- cells
    CString GetTextMatrix(int row, int col) const;
    // The program's own text, not an edit of the user: no AfterEdit, no
    // modified mark; on the current cell it becomes what Escape restores.
    bool SetTextMatrix(int row, int col, const CString& text);
    bool SetCellBackColor(int row, int col, COLORREF color);
    COLORREF GetCellBackColor(int row, int col) const;
    bool SetCellReadOnly(int row, int col, bool readOnly);
    bool IsCellReadOnly(int row, int col) const;
    // A disabled cell is never current and ignores clicks.
    bool SetCellEnabled(int row, int col, bool enabled);
    bool IsCellEnabled(int row, int col) const;
    // A cell the cursor may stand on: inside, not fixed, enabled.
    bool IsSelectable(int row, int col) const;
    // A cell the user may change: selectable, not read-only, its column has an editor.
    bool IsEditable(int row, int col) const;

    // ---- the current cell; -1, -1 when there is none
    int GetRow() const { return m_row; }
    int GetCol() const { return m_col; }
    bool HasCurrentCell() const { return m_row >= 0; }
    // The text of the current cell.
    CString GetText() const { return GetTextMatrix(m_row, m_col); }
    // The program's placement (the dialog opening, a jump, a failed check):
    // no BeforeMove; the cell scrolls into view and gets the editor; false
    // for a cell that cannot be current.
    bool SetCurrentCell(int row, int col, bool typing = false);
    void ClearCurrentCell();
    // Puts the editor out of sight until the next move, click, typed key or
    // scroll back to its row.
    void ParkEditor();
    // First visible data row (the header row not counted as scrolling).
    int GetTopRow() const { return m_topRow; }
    // The user's scrolling or the program's: the editor hides while its row
    // is out of view and comes back when it is in view again.
    void SetTopRow(int row);
    // Typing: Left, Right, Home and End move the caret in the editor instead
    // of the cursor between cells.
    bool IsTyping() const { return m_typing; }
    bool IsEditorHidden() const { return m_hidden; }
    // The editor stands over the current cell (a cell the user may change, not hidden).
    bool IsEditorShown() const;
    // Any cell changed by the user since SetModified(false).
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // ---- moves; each asks BeforeMove first and answers false when refused
    bool MoveCurRight();  // next editable cell in reading order (Enter); stays after the last
    bool MoveCurRight2(); // one column right (Right, End)
    bool MoveCurLeft();   // one column left (Left, Home)
    bool MoveCurUp();
    bool MoveCurDown();
    bool MoveCurPageUp();
    bool MoveCurPageDown();

    // ---- what the screen layer reports
    // A key pressed while the grid or its editor has the focus; true when the
    // grid used it up, false when it goes on to the editor (typing, the caret)
    // or the dialog (Tab past the last cell, Shift+Tab before the first;
    // Escape with nothing typed).
    bool PreTranslateKey(CellKey key);
    // A click on a cell: it becomes current with the editor over it in typing mode.
    bool OnClickGrid(int row, int col);
    // The editor's text after the user changed it.
    void OnUpdateEdit(const CString& text);
    // The editor got the focus from another control.
    void OnSetFocusEdit();
    // The focus went to another control of the dialog.
    void OnKillFocusEdit();
    // The end of editing for OK or Apply: BeforeMove for the current cell,
    // then AfterEdit when its text changed. false: refused, the editor is
    // back over the cell in typing mode.
    bool Commit();

    void SetBeforeMove(BeforeMoveHook hook) { m_beforeMove = std::move(hook); }
    void SetAfterEdit(AfterEditHook hook) { m_afterEdit = std::move(hook); }
    void SetConfirmRestore(ConfirmRestoreHook hook) { m_confirmRestore = std::move(hook); }
    void SetListener(IListener* listener) { m_listener = listener; }

private:
    struct Cell {
        CString text;
        COLORREF back = kCellDefaultColor;
        bool readOnly = false;
        bool enabled = true;
    };
    struct Column {
        int width = 1000;
        CellAlign align = CellAlign::Left;
        CCellEditor editor;
    };
    enum class Scroll {
        Line,
        PageUp,
        PageDown
    };

    bool IsInside(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    const Cell* At(int row, int col) const;
    Cell* At(int row, int col);
    void Resize(int rows, int cols);
    int MaxTopRow() const;
    bool IsRowVisible(int row) const;
    bool FirstCell(int& row, int& col) const;
    bool NextEditable(int& row, int& col) const;
    bool PreviousEditable(int& row, int& col) const;
    // Where Tab (forward) or Shift+Tab goes: the next or previous editable
    // cell in reading order, across rows; false when there is none, or for
    // Shift+Tab without a current cell.
    bool TabTarget(bool forward, int& row, int& col) const;
    bool MoveTo(int row, int col, Scroll scroll);
    bool AskBeforeMove(int row, int col);
    void Refused();
    void EndEdit();
    void Arrive(int row, int col, bool typing);
    void ScrollIntoView(Scroll scroll);
    void StartTyping();
    CString Conform(int col, const CString& text) const;

    void NotifyLayout();
    void NotifyCell(int row, int col);
    void NotifyScrolled();
    void NotifyEditor(bool placed);

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_rowHeight = 0;
    int m_visibleRows = 1;
    COLORREF m_foreColor = kCellDefaultColor;
    std::vector<Cell> m_cells;
    std::vector<Column> m_columns;
    std::vector<Span> m_spans;

    int m_row = -1;
    int m_col = -1;
    int m_topRow = 0;
    bool m_typing = false;
    bool m_hidden = false;
    bool m_modified = false;
    // What Escape puts back: the text when typing began.
    CString m_savedText;
    // The text when the cursor arrived, to tell an edit at leaving.
    CString m_entryText;

    bool m_redraw = true;
    bool m_pendingLayout = false;
    BeforeMoveHook m_beforeMove;
    AfterEditHook m_afterEdit;
    ConfirmRestoreHook m_confirmRestore;
    IListener* m_listener = nullptr;
};
