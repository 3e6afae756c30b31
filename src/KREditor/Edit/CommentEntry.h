#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"

class CDaoDatabase;
class CKRMXDoc;
class CKRMXView;
class CTCoupler;

// What the device comment dialog decides: the comment of one device read
// from the comment database, and the new text checked, stored, accepted by
// the plug-in and recorded for undo, in that order, so that a refused text
// leaves neither a changed database nor an undo record.
class KREDITOR_API CCommentEntry {
public:
    // Comments are at most this many GBK bytes unless the plug-in sets its own limit.
    static constexpr int kDefaultLimit = 32;
    static constexpr UINT kCaption = 4051;

    // Takes the view's document and editor object and reads the comment;
    // false when either is missing (nothing is shown then).
    bool Prepare(CKRMXView* view, const CString& operand);
    // The dialog's caption: the operand in its canonical form.
    CString Caption() const;
    // The limit of the edit text in GBK bytes.
    int Limit() const { return m_nLimit == -1 ? kDefaultLimit : m_nLimit; }
    // Stores the text; true when it was stored and the dialog may close,
    // false after the message that says why not.
    bool OnOK(const CString& text);

    CString m_strOperand;
    CString m_strComment;
    CString m_strOldComment;
    CKRMXView* m_pView = nullptr;
    CTCoupler* m_pCoupler = nullptr;
    CDaoDatabase* m_pDatabase = nullptr;
    int m_nLimit = -1;

private:
    CKRMXDoc* m_pDoc = nullptr;
};
