#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"

class CContact;
class CKRMXDoc;
class CKRMXView;
class CTCoupler;

// What the remark dialog decides: the remark of a statement is the note of
// its cell in the last ladder column. The dialog edits a copy; the note
// changes only in Finish, inside one undo scope whose record holds the
// statement as it was before.
class KREDITOR_API CRemarkEdit {
public:
    // A copied or stored element keeps its note in a 32-byte field with its
    // terminator: a longer remark would make the statement uncopyable.
    static constexpr int kNoteBytes = 31;
    static constexpr int kDefaultLimit = 32;

    // Takes the statement at the view's cursor; false (nothing opens)
    // without one, while its program is monitored or locked, or when its
    // last cell is no output.
    bool Prepare(CKRMXView* view);
    // The longest remark in GBK bytes.
    int Limit() const;
    // OK's checks on the edited text: length, number of remarks in the
    // program, the plug-in; false after the message that says why not.
    // The statement is as before either way.
    bool Check(const CString& text);
    // Asked before deleting, and before Cancel throws typed text away.
    bool ConfirmDelete();
    bool ConfirmDiscard();
    // Stores text as the remark (empty removes it) with one undo record;
    // nothing when the remark does not change.
    void Finish(const CString& text);

    // Whether the last cell of a row is an output that can carry a remark.
    static bool CarriesRemark(const CContact* cell);

    CString m_strRemark; // the remark as it is, then as the dialog ends
    CString m_strOutput; // what the statement outputs
    int m_nLimit = -1;   // the plug-in's limit, -1 when it gives none
    int m_nRow = -1;

private:
    CContact* RemarkCell() const;

    CKRMXView* m_pView = nullptr;
    CKRMXDoc* m_pDoc = nullptr;
    CTCoupler* m_pCoupler = nullptr;
};

namespace kr::edit {

// The remark of the statement at the view's cursor, edited in its window
// and stored with one undo record; nothing while the program is monitored.
KREDITOR_API void EditRemark(CKRMXView* view);
// The editor's options for the view; the view is redrawn after OK.
KREDITOR_API void Option(CKRMXView* view);

} // namespace kr::edit
