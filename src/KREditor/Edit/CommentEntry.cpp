// The rules of the device comment dialog.
#include "CommentEntry.h"

#include "EditInternal.h"
#include "EditTextIds.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"

namespace {

constexpr const char* kTag = "EDR_CommentEntry";

} // namespace

// Must succeed before OnOK can store anything, because it sets the document and coupler that OnOK
// tests. A missing or closed database gives a message but does not stop the dialog; OnOK then
// refuses the text.
bool CCommentEntry::Prepare(CKRMXView* view, const CString& operand)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    m_pDoc = view ? view->GetDocument() : nullptr;
    m_pCoupler = m_pDoc ? m_pDoc->GetCoupler() : nullptr;
    if (!m_pCoupler)
        return false;
    m_pView = view;
    m_strOperand = operand;
    // The -1 values remain when there is no plug-in. A first limit of 0 or less also becomes -1,
    // which Limit() turns into the default of 32.
    int limits[4] = {-1, -1, -1, -1};
    if (CCustomDLL* binding = m_pCoupler->GetCustomDLL())
        binding->GetCommentStringLimit(&limits[0], &limits[1], &limits[2], &limits[3]);
    m_nLimit = limits[0] > 0 ? limits[0] : -1;
    // The document's own comment database goes before the coupler's.
    m_pDatabase = m_pDoc->m_pCommentDb ? m_pDoc->m_pCommentDb : m_pCoupler->GetCommentDB();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        kr::edit::ShowMessage(kNoDatabase, MB_ICONERROR);
    m_strComment = m_pCoupler->GetComment(m_strOperand, 1);
    m_pCoupler->DrawSearchOrder(view, 0);
    view->Invalidate(TRUE);
    // Kept as read, so that OnOK can tell whether the text changed and can give the undo record
    // the earlier comment.
    m_strOldComment = m_strComment;
    return true;
}

CString CCommentEntry::Caption() const
{
    CString caption;
    const CString canonical = m_pCoupler ? m_pCoupler->ExtractOM(m_strOperand) : m_strOperand;
    caption.Format(kr::EditorString(kCaption).GetString(), canonical.GetString());
    return caption;
}

bool CCommentEntry::OnOK(const CString& text)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    if (!m_pCoupler || !m_pDoc)
        return false;
    if (text.GetLength() > Limit()) {
        CString message;
        message.Format(kr::EditorString(kTooLong).GetString(), Limit());
        AfxMessageBox(message.GetString(), MB_ICONERROR);
        return false;
    }
    // Without the database nothing could be stored: closing with OK would
    // tell the engineer otherwise.
    if (!m_pDatabase || !m_pDatabase->IsOpen()) {
        kr::edit::ShowMessage(kNoDatabase, MB_ICONERROR);
        return false;
    }
    // The plug-in is handed the document, not the text, so the comment is stored before the check.
    // The stored comment is fetched first, to be put back if the plug-in refuses.
    const CString kept = m_pCoupler->GetComment(m_strOperand, 1);
    m_pCoupler->SetComment(m_strOperand, text, 1);
    CCustomDLL* binding = m_pCoupler->GetCustomDLL();
    if (binding && !binding->CheckInputComment(m_pDoc)) {
        m_pCoupler->SetComment(m_strOperand, kept, 1);
        kr::edit::ShowMessage(kRefused, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // An unchanged text makes no undo record. The record is made only after the plug-in has
    // agreed, so a refusal leaves nothing to undo.
    if (text != m_strOldComment) {
        if (CUndoBuffer* record = m_pDoc->MakeUndoBuffer())
            record->SetComment(OperationDeviceComment, m_strOperand, m_strOldComment);
    }
    m_strComment = text;
    return true;
}
