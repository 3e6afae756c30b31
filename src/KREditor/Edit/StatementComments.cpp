// The rules of the label comment and inline comment dialogs.
#include "StatementComments.h"

#include "EditInternal.h"
#include "EditTextIds.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Edit/UndoScope.h"
#include "KREditor/Model/ContactMemZone.h"
#include "Logger.h"
#include "MessageBox.h"

namespace {

constexpr const char* kTag = "EDR_StatementComment";
constexpr int kLabelKind = 0;

// Fills doc as well as returning the editor object; without a view both are null, so callers need
// to test only the result.
CTCoupler* EditorOf(CKRMXView* view, CKRMXDoc*& doc)
{
    doc = view ? view->GetDocument() : nullptr;
    return doc ? doc->GetCoupler() : nullptr;
}

// Counts carriage returns, so a CR LF pair adds one line. Empty text is one line, and text that
// ends in a break also counts the empty line after it.
int CountLines(const CString& text)
{
    int lines = 1;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == '\r')
            ++lines;
    return lines;
}

// Every line holds at most the given bytes, its line break not counted.
bool LinesFit(const CString& text, int bytes)
{
    int start = 0;
    for (;;) {
        const int end = text.Find("\r\n", start);
        // Without a further break the rest of the text is the last line. In "abc", CR LF, "de" the
        // lines start at 0 and 5 and measure 3 and 2.
        const int length = (end < 0 ? text.GetLength() : end) - start;
        if (length > bytes)
            return false;
        if (end < 0)
            return true;
        start = end + 2;
    }
}

} // namespace

// Loads the state that OnOK works on. OnOK uses the view and document without testing them, so it
// may be called only after this returned true.
bool CLabelCommentEntry::Prepare(CKRMXView* view)
{
    KR_TRACE(kTag);
    m_pCoupler = EditorOf(view, m_pDoc);
    if (!m_pCoupler)
        return false;
    m_pView = view;
    const int row = view->m_CursorRow;
    if (row < 0 || row >= m_pDoc->GetContactMemZoneSize())
        return false;
    m_strLabel = m_pDoc->GetContactMemZone(row)->GetKeyString();
    if (m_strLabel.IsEmpty())
        return false;
    m_pCoupler->DrawSearchOrder(view, 0);
    view->Invalidate();
    // The slots start at -1 so that a missing plug-in reads as no limit given. The label comment
    // uses slot 1; zero or a negative value also becomes -1, which Limit() turns into the default
    // of 64.
    int limits[4] = {-1, -1, -1, -1};
    if (CCustomDLL* binding = m_pCoupler->GetCustomDLL())
        binding->GetCommentStringLimit(&limits[0], &limits[1], &limits[2], &limits[3]);
    m_nLimit = limits[1] > 0 ? limits[1] : -1;
    m_strComment = m_pCoupler->GetComment(m_strLabel, kLabelKind);
    // Kept apart from the edited text: OnOK compares against it and hands it to the undo record.
    m_strOldComment = m_strComment;
    return true;
}

bool CLabelCommentEntry::OnOK(const CString& text)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    if (!m_pCoupler)
        return false;
    if (text.GetLength() > Limit()) {
        CString message;
        message.Format(kr::EditorString(1025).GetString(), Limit());
        AfxMessageBox(message.GetString(), MB_ICONERROR);
        return false;
    }
    // The plug-in is given the document, not the text, so the new comment has to be stored before
    // it can be checked. The previous one is held here and put back on refusal.
    const CString kept = m_pCoupler->GetComment(m_strLabel, kLabelKind);
    m_pCoupler->SetComment(m_strLabel, text, kLabelKind);
    CCustomDLL* binding = m_pCoupler->GetCustomDLL();
    if (binding && !binding->CheckInputComment(m_pDoc)) {
        m_pCoupler->SetComment(m_strLabel, kept, kLabelKind);
        kr::edit::ShowMessage(kRefused, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Pressing OK on unchanged text leaves neither an undo record nor a modified mark. If no
    // record can be made, the comment still stands and the document is still marked.
    if (text != m_strOldComment) {
        if (CUndoBuffer* record = m_pDoc->MakeUndoBuffer())
            record->SetComment(OperationLabelComment, m_strLabel, m_strOldComment);
        m_pDoc->SetModifiedFlag(TRUE);
    }
    m_strComment = text;
    m_pView->Invalidate();
    return true;
}

bool CInlineCommentEntry::Prepare(CKRMXView* view)
{
    KR_TRACE(kTag);
    m_pCoupler = EditorOf(view, m_pDoc);
    if (!m_pCoupler || m_pDoc->IsEditLocked())
        return false;
    const int row = view->m_CursorRow;
    const int count = m_pDoc->GetContactMemZoneSize();
    // The last statement is excluded too: with 8 statements only rows 0 to 6 are accepted.
    if (row < 0 || row >= count - 1)
        return false;
    int first = row;
    int last = row;
    // The search starts with both ends at the cursor row. A nonzero result, or a first row outside
    // the program, means there is no block to comment.
    if (m_pCoupler->AnalyzeLadderBlock(m_pDoc, first, last, 0) != 0 || first < 0 || first >= count)
        return false;
    m_pView = view;
    // Check and Finish address the block through this index, so statements must not be inserted or
    // removed before it while the dialog is open.
    m_nStatement = first;
    CContactMemZone* statement = m_pDoc->GetContactMemZone(first);
    m_strComment = statement->GetInlineComment();
    const int step = statement->GetStep();
    // A negative step is no usable number, so question marks are shown in its place.
    if (step >= 0)
        m_strStep.Format("%d", step);
    else
        m_strStep = "?????";
    m_pCoupler->DrawSearchOrder(view, 0);
    view->Invalidate();
    int limits[4] = {-1, -1, -1, -1};
    if (CCustomDLL* binding = m_pCoupler->GetCustomDLL())
        binding->GetCommentStringLimit(&limits[0], &limits[1], &limits[2], &limits[3]);
    // Inline comments take their limit from slot 2, where label comments use slot 1.
    m_nLimit = limits[2] > 0 ? limits[2] : -1;
    return true;
}

// Runs the tests in order and stops at the first failure, so at most one message appears. The
// statement's comment is the same afterwards as before; storing is left to Finish.
bool CInlineCommentEntry::Check(const CString& text)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    if (!m_pCoupler || m_nStatement < 0)
        return false;
    CCustomDLL* binding = m_pCoupler->GetCustomDLL();
    int lineLimit = -1;
    if (binding)
        binding->GetCommentLineLimit(&lineLimit);
    // A limit of -1, also the value when there is no plug-in, switches this test off.
    if (lineLimit != -1 && CountLines(text) > lineLimit) {
        CString message;
        message.Format(kr::EditorString(kTooManyLines).GetString(), lineLimit);
        AfxMessageBox(message.GetString(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    int numberLimit = -1;
    int unused = -1;
    if (binding)
        binding->GetCommentNumLimit(&numberLimit, &unused);
    CContactMemZone* statement = m_pDoc->GetContactMemZone(m_nStatement);
    // The number of commented blocks grows only when a block without a comment receives one, so
    // editing or clearing an existing comment passes even at the limit. With a limit of 10, the
    // tenth comment is accepted and the eleventh refused.
    if (numberLimit != -1 && statement->GetInlineComment().IsEmpty() && !text.IsEmpty()) {
        int commented = 0;
        for (int i = 0; i < m_pDoc->GetContactMemZoneSize(); ++i)
            if (!m_pDoc->GetContactMemZone(i)->GetInlineComment().IsEmpty())
                ++commented;
        if (commented >= numberLimit) {
            kr::edit::ShowMessage(kTooManyBlocks, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    // The text is put on the statement just for the plug-in's check and taken off again before the
    // result is looked at, so acceptance and refusal both leave the old comment in place.
    if (binding) {
        const CString kept = statement->GetInlineComment();
        statement->SetInlineComment(text);
        const BOOL accepted = binding->CheckInputComment(m_pDoc);
        statement->SetInlineComment(kept);
        if (!accepted) {
            kr::edit::ShowMessage(kRefused, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    // A line of exactly 64 bytes passes and one of 65 fails.
    if (!LinesFit(text, kLineBytes)) {
        kr::edit::ShowMessage(kLineTooLong, MB_ICONERROR);
        return false;
    }
    return true;
}

bool CInlineCommentEntry::ConfirmDelete()
{
    using namespace kr::edit::ids;

    return kr::edit::ShowMessage(kDeleteQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Does not test the text itself, so Check has to accept it before this is called with IDOK. Unlike
// the label dialog, it records and marks the document even when the text is unchanged.
void CInlineCommentEntry::Finish(int result, const CString& text)
{
    KR_TRACE(kTag);
    if (result == IDCANCEL || !m_pCoupler || m_nStatement < 0)
        return;
    CUndoScope undo(m_pDoc, m_pCoupler);
    if (!undo)
        return;
    // Must come before SetInlineComment, or the recorded block would already carry the new
    // comment.
    m_pCoupler->AddLadderBlockToUndoBuffer(m_pView, 0);
    // Any result other than IDOK and IDCANCEL clears the comment, not kDelete alone.
    m_pDoc->GetContactMemZone(m_nStatement)->SetInlineComment(result == IDOK ? text : CString());
    m_pDoc->SetModifiedFlag(TRUE);
    undo.Commit();
}
