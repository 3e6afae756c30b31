#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"

class CKRMXDoc;
class CKRMXView;
class CTCoupler;

// What the label comment dialog decides: the comment of the label that
// begins the statement at the cursor, read from and stored in the comment
// database under the label kind, checked by the plug-in and recorded for
// undo only when it changed and was accepted.
class KREDITOR_API CLabelCommentEntry {
public:
    static constexpr int kDefaultLimit = 64;

    // Takes the view's document, editor object and the cursor statement's
    // label; false (no dialog) without them or when the statement has no
    // label, whose comment nobody could ever see.
    bool Prepare(CKRMXView* view);
    int Limit() const { return m_nLimit == -1 ? kDefaultLimit : m_nLimit; }
    // Stores the text; false after the message that says why not.
    bool OnOK(const CString& text);

    CString m_strLabel;
    CString m_strComment;
    CString m_strOldComment;
    int m_nLimit = -1;

private:
    CKRMXView* m_pView = nullptr;
    CKRMXDoc* m_pDoc = nullptr;
    CTCoupler* m_pCoupler = nullptr;
};

// What the inline comment dialog decides: the free text shown with a ladder
// block, kept in the block's first statement.
class KREDITOR_API CInlineCommentEntry {
public:
    static constexpr int kLineBytes = 64;
    // The dialog's end codes besides OK and Cancel: delete the comment.
    static constexpr int kDelete = 1016;

    // Finds the block at the cursor; false (no dialog) without a view, on a
    // locked program, on the END row or where no block is.
    bool Prepare(CKRMXView* view);
    // Checks the edited text (line count, number of commented blocks, the
    // plug-in, line length); false after the message that says why not.
    bool Check(const CString& text);
    // Stores the dialog's outcome: IDOK the text, kDelete an empty comment,
    // IDCANCEL nothing. The block is recorded for undo first.
    void Finish(int result, const CString& text);
    // Asks whether to delete; true on Yes.
    bool ConfirmDelete();

    CString m_strComment;
    CString m_strStep;
    int m_nLimit = -1;
    int m_nStatement = -1;

private:
    CKRMXView* m_pView = nullptr;
    CKRMXDoc* m_pDoc = nullptr;
    CTCoupler* m_pCoupler = nullptr;
};
