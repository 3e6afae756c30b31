#pragma once
#include <vector>

#include "CellGrid.h"
#include "Interface/FuncInfo.h"
#include "KRP/Project/ProjectFiles.h"

class CKRMXDoc;
class IConfigHost;

// What the function settings dialog edits, without its widgets: the names
// and comments of the project's 16 user functions (FUNC 0 to 15) and the
// path of the function library. The grid and the path text are the working
// copy; Commit checks everything and asks every question first, and only then
// stores the table and the path, marks the programs that must be converted
// again and saves the project, in one step. A refused or cancelled OK
// leaves the table, the path, the programs and the files as they were.
class CFuncSettings {
public:
    // Grid columns: the function's number, its name, its comment.
    enum : int {
        ColNumber = 0,
        ColName = 1,
        ColComment = 2,
        kCols = 3
    };
    static constexpr int kMaxName = 15;         // bytes: letters, digits and "_"
    static constexpr int kMaxCommentBytes = 32; // GBK bytes
    static constexpr int kVisibleRows = 16;

    // The refusal of a row check: the message and the grid row whose name
    // takes the cursor; message 0 when every row passes.
    struct Refusal {
        UINT message = 0;
        int row = -1;
    };

    // doc: the program whose view asked; it is marked modified on OK.
    CFuncSettings(IConfigHost& host, CKRMXDoc* doc);

    // Lays the grid out, fills it and the path from the project; the cursor
    // starts typing on the name of function 0.
    void OnInitDialog();
    // true when the table was stored and the dialog closes. Refusals and
    // questions go through message boxes; after a refused row the cursor
    // stands on its name, typing.
    bool Commit();
    // true when the dialog may close without storing: nothing in the table
    // changed, or the user confirmed dropping the changes.
    bool OnCancel();

    // The row checks, first refusal in row order.
    Refusal Check() const;
    // A name or comment differs from the table (the path does not count).
    bool IsChanged() const;
    // The functions whose existing name was changed or removed: programs
    // calling them by name must be converted again.
    std::vector<int> RenamedFunctions() const;

    CCellGrid& Grid() { return m_Grid; }
    static int RowOf(int function) { return function + 1; }
    // A name the controller and the converter accept.
    static bool IsValidName(const CString& name);

    CString m_LibPath;

private:
    CString Name(int function) const;
    CString Comment(int function) const;
    const tagFuncInfo* Stored(int function) const;
    void MarkProgramsForConversion();

    IConfigHost& m_Host;
    CKRMXDoc* m_pDoc;
    CCellGrid m_Grid;
};
