#pragma once
#include "CellGrid.h"
#include "Framework.h"
#include "KRP/Commands/CommandTarget.h"
#include "KRP/Document/DocumentView.h"
#include "MessageBox.h"

class CKRMXApp;
class CVariableDoc;
struct tagVariInfo;

// What the view asks of the window that shows it.
class IVariableViewWindow {
public:
    // Closes the window as the user's own close does.
    virtual void CloseFrame() = 0;
    // The document closed: the window goes and takes the view along, once
    // the call that closed it has returned.
    virtual void OnViewClosed() = 0;
    virtual void SetFrameTitle(const CString& title) = 0;

protected:
    ~IVariableViewWindow() = default;
};

// The view of one variable table: the table's declarations in a cell grid
// of VariLineNum rows, grid row r showing the record numbered r. Each cell
// the user leaves with a changed text is checked and stored at once into
// the application's variable map, and every program that names the
// variable is marked changed; the map is what the conversion reads and
// what the project saves. A refused text keeps the cursor on its cell.
//
// Records numbered 0 or above VariLineNum have no row: they stay in the
// map as they were read.
class CVariableView : public CScrollView, public IDocumentView, public ICommandTarget {
public:
    enum Column : int {
        ColNumber = 0,
        ColClass = 1,
        ColName = 2,
        ColType = 3,
        ColConst = 4,
        ColDevice = 5,
        ColComment = 6,
        kCols = 7
    };
    static constexpr COLORREF kGlobalShade = 0x808080;
    // The class is typed and chosen in one editor: it takes the longest
    // class of its list, "VAR_GLOBAL_CONSTANT".
    static constexpr int kClassBytes = 19;
    static constexpr int kTextBytes = 32;
    // An element keeps the operand as typed, a variable's name, in 31 bytes.
    static constexpr int kNameBytes = 31;
    static constexpr int kRowHeight = 285; // twips
    static constexpr int kVisibleRows = 16;

    // The refusal of a cell's new text: the message and its text, 0 when
    // the text may be stored.
    struct Refusal {
        UINT message = 0;
        CString text;
    };

    explicit CVariableView(CVariableDoc* doc);
    ~CVariableView() override;
    CVariableView(const CVariableView&) = delete;
    CVariableView& operator=(const CVariableView&) = delete;

    // Lays the grid out and fills it from the table the document names
    // (made empty in the map when it is not there); the cursor starts on the
    // first class cell. -1 without a document.
    int OnCreate();
    CVariableDoc* GetDocument() const { return m_pDocument; }
    CCellGrid& Grid() { return m_Grid; }
    void SetWindow(IVariableViewWindow* window) { m_pWindow = window; }
    // The table's name in the variable map.
    CString GetTableName() const;

    // Greys and locks the device cell of a global variable's row.
    void UpdateGlobalShade(long row);
    void SetCellBackColor(long row, long col, unsigned long colour);
    // Checks a cell's new text against the table, the other tables and the
    // controller model's devices.
    Refusal CheckCell(int row, int col, const CString& text) const;
    // Checks and stores the cell being edited; false, after the message,
    // when its text was refused (the cursor stays on it).
    bool CommitEdit();
    // Puts the cursor on a cell, ready for typing.
    void GoToCell(int row, int col);
    // The first of the class, name and data type that keeps a record from
    // its file (missing, or a class the list does not offer); -1 for none.
    static int FirstBadColumn(const tagVariInfo& record);
    // What the save asks of an incomplete row (Yes: save without it): the
    // table, the row as the grid numbers it, what it lacks or the class it
    // may not have, and how many rows stay out of the files.
    static kr::MessageBoxRequest IncompleteRowQuestion(const CString& table, int row, const tagVariInfo& record,
                                                       int count);

    // ---- what the document tells its views
    void OnTitleChanged() override;
    void OnDocumentClosed() override;

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;

    // The list entries of the class and data type columns.
    static CStringArray ClassEntries();
    static CStringArray TypeEntries();

private:
    CKRMXApp* App() const;
    static CString Field(const tagVariInfo& record, int col);
    static void SetField(tagVariInfo& record, int col, const CString& text);
    // The stored text of a cell; empty for a record not in the map.
    CString StoredText(int row, int col) const;
    bool BeforeMove(const CCellMove& move);
    void AfterEdit(int row, int col, const CString& before);
    void ShowRefusal(const Refusal& refusal) const;
    // Marks every program that names the variable as changed, each once.
    void MarkPrograms(const CString& name) const;

    CVariableDoc* m_pDocument;
    IVariableViewWindow* m_pWindow = nullptr;
    CCellGrid m_Grid;
    CCommandMap m_commands;
};
