#pragma once
// One replacement run over a ladder program, shared by the operand, the
// index-register and the contact replace: one undo record for the whole
// run, a question before each element when the user wants one, the changed
// ladder blocks converted after a run that went to its end.
#include <memory>
#include <set>
#include <string>

#include "CString.h"
#include "EditTextIds.h"
#include "Geometry.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"
#include "MessageBox.h"

class CContact;
class CCustomDLL;
class CKRMXDoc;
class CKRMXView;
class CTCoupler;
class CUndoScope;

namespace kr::replace {

// Shows a message of the replace dialogs with its icon; the button pressed.
// The capacity message names the steps a program may use.
KREDITOR_API int ShowReplaceMessage(UINT id, UINT buttons = MB_OK, CCustomDLL* binding = nullptr);
// A message of the replace dialogs whose text is already formatted.
KREDITOR_API int ShowReplaceText(UINT id, const CString& text, UINT type);

// An element's cell and its row in the view's client coordinates. The row
// below the last has no statement: the last row's bottom is its top plus its
// height, read without adding a statement to the program.
struct CellPlace {
    int left = 0;
    int top = 0;
    int bottom = 0;
};
KREDITOR_API CellPlace ElementPlace(CKRMXView* view, int column, int row);

// Where a dialog of a size goes beside a cell (screen coordinates): under
// the cell's row from the cell's left edge, above the row where the screen
// ends below it, and inside the screen's width.
KREDITOR_API CRect PlaceBeside(const CellPlace& onScreen, CSize dialog, CSize screen);

// The questions of a run. The view's cursor is on the element and the view
// shows it before either is asked.
class KREDITOR_API IReplaceConfirm {
public:
    virtual ~IReplaceConfirm() = default;
    // Before an element changes; beside: the replace dialog may move next
    // to the element. IDYES changes it, IDNO passes it over, IDCANCEL ends
    // the run.
    virtual int Confirm(CKRMXView* view, int column, int row, bool beside) = 0;
    // An element that cannot take its new operand, with the message that
    // says why; IDCANCEL ends the run, any other answer goes on.
    virtual int Refused(CKRMXView* view, UINT id, int column, int row) = 0;
};

// The questions as the editor's message boxes: the confirmation with Yes,
// No and Cancel; a refusal with OK and Cancel, so that a run over hundreds
// of elements can be stopped at any of them. A window that stands beside
// the element moves itself in MoveBeside.
class KREDITOR_API CMessageBoxConfirm : public IReplaceConfirm {
public:
    int Confirm(CKRMXView* view, int column, int row, bool beside) override;
    int Refused(CKRMXView* view, UINT id, int column, int row) override;

protected:
    // The element's cell and row in the view's client coordinates.
    virtual void MoveBeside(CKRMXView* view, const CellPlace& place)
    {
        (void)view;
        (void)place;
    }
};

// One run. Made after the user's Yes: it records the whole program for
// undo at once, and the record stays only when an element changed.
class KREDITOR_API CReplaceRun {
public:
    CReplaceRun(CKRMXView* view, IReplaceConfirm& confirm);
    ~CReplaceRun();
    CReplaceRun(const CReplaceRun&) = delete;
    CReplaceRun& operator=(const CReplaceRun&) = delete;

    // False without a document or an undo record: nothing may change then.
    bool IsReady() const;
    CKRMXView* View() const { return m_view; }
    CKRMXDoc* Doc() const { return m_doc; }
    CTCoupler* Coupler() const { return m_coupler; }
    CCustomDLL& Binding() const;

    // Puts the cursor on the element and asks; true for Yes. Cancel ends
    // the run as well.
    bool Ask(int column, int row, bool beside);
    // Puts the cursor on a refused element and says why; the user may end
    // the run there.
    void Refuse(UINT id, int column, int row);
    bool Cancelled() const { return m_cancelled; }

    // An element of the run matched, whether or not it then changed.
    void Found() { m_found = true; }
    // The element takes a new operand or contact form; its ladder block
    // waits for the conversion.
    void SetOperand(CContact* element, int row, const CString& operand);
    void SetSymbol(CContact* element, int row, LadderSymbol symbol);
    // Whether the instruction holding the element would still be one with
    // the operand in the element's cell. The check reads the view's cursor,
    // which is put back afterwards.
    bool InstructionAccepts(int column, int row, const CString& operand);
    // A device comment of the run; the record keeps what it was, so that
    // Undo brings the comments back with the program.
    void SetComment(const CString& device, const CString& comment);

    // The end of the run. Unless it was cancelled: the summary, and the
    // conversion of the changed blocks when an element matched. The
    // document is marked modified when an element changed; otherwise the
    // record goes again.
    void Finish();

private:
    void PutCursor(int column, int row);
    void Changed(int row);

    CKRMXView* m_view;
    IReplaceConfirm& m_confirm;
    CKRMXDoc* m_doc = nullptr;
    CTCoupler* m_coupler = nullptr;
    std::unique_ptr<CUndoScope> m_undo;
    // The devices whose first comment the record keeps.
    std::set<std::string> m_commented;
    bool m_cancelled = false;
    bool m_found = false;
    bool m_changed = false;
};

} // namespace kr::replace
