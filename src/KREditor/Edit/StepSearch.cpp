// The step number search: the typed step, the statement holding it and the
// view moved onto it.
#include "StepSearch.h"

#include <cstdlib>

#include "EditInternal.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "EDR_StepSearch";

} // namespace

// This has to succeed before OnCmdSearch and MoveView, which work on the view stored here. m_nStep
// is left alone, so InitialText offers the last step that was accepted.
bool CStepSearch::Prepare(CKRMXView* view)
{
    KR_TRACE(kTag);
    CTCoupler* coupler = kr::edit::CouplerOf(view);
    if (!coupler)
        return false;
    m_pView = view;
    m_bAtEnd = 0;
    coupler->DrawSearchOrder(view, 0);
    view->OnChangeWindowTop();
    view->Invalidate();
    return true;
}

CString CStepSearch::InitialText() const
{
    CString text;
    text.Format("%u", m_nStep);
    return text;
}

// The checks run from the text to the range, and m_nStep changes only after both pass. A refused
// entry therefore leaves the previous step and row in place.
bool CStepSearch::OnCmdSearch(const CString& typed)
{
    KR_TRACE(kTag);
    CTCoupler* coupler = kr::edit::CouplerOf(m_pView);
    if (!coupler)
        return false;
    CString text = typed;
    text.Trim();
    // A plain decimal number: a sign or a letter is a typing error.
    bool digits = !text.IsEmpty();
    for (int i = 0; i < text.GetLength(); ++i)
        digits = digits && text[i] >= '0' && text[i] <= '9';
    if (!digits) {
        kr::edit::ShowMessage(kNotAStep, MB_ICONEXCLAMATION);
        return false;
    }
    const int capacity = coupler->GetProgramCapacity();
    // A number too long for the type comes back as its largest value, so it fails the range check
    // instead of wrapping to a small step.
    const unsigned long long step = std::strtoull(text.GetString(), nullptr, 10);
    // The negative test comes first, because the cast would turn a negative capacity into a huge
    // limit.
    if (capacity < 0 || step > static_cast<unsigned long long>(capacity)) {
        CString message;
        message.Format(kr::EditorString(kStepOutOfRange).GetString(),
                       static_cast<unsigned>(capacity < 0 ? 0 : capacity));
        AfxMessageBox(message.GetString(), MB_ICONEXCLAMATION);
        return false;
    }
    m_nStep = static_cast<UINT>(step);

    CKRMXDoc* doc = m_pView->GetDocument();
    const int statements = doc->GetContactMemZoneSize();
    // An unconverted last statement (step -1) reads as the largest step:
    // nothing lies beyond it.
    const UINT lastStep = statements > 0 ? static_cast<UINT>(doc->GetContactMemZone(statements - 1)->GetStep()) : 0;
    m_bAtEnd = 0;
    // A step past the end is still accepted. With a last step of 120, typing 500 shows the
    // message, sets m_bAtEnd and returns true. Without statements lastStep is 0, so only step 0
    // passes quietly.
    if (m_nStep > lastStep) {
        kr::edit::ShowMessage(kBeyondLastStep, MB_ICONINFORMATION);
        m_bAtEnd = 1;
    }
    m_nResultRow = coupler->GetRowFromStep(static_cast<int>(m_nStep), m_pView);
    // MoveView uses this as a row index, so a negative answer falls back to the first row.
    if (m_nResultRow < 0)
        m_nResultRow = 0;
    m_pView->OnChangeWindowTop();
    return true;
}

void CStepSearch::MoveView()
{
    KR_TRACE(kTag);
    CTCoupler* coupler = kr::edit::CouplerOf(m_pView);
    if (!coupler)
        return;
    m_pView->m_FirstLine = m_nResultRow;
    if (m_bAtEnd)
        coupler->MoveCursorToEnd(m_pView);
    else
        m_pView->SetVScrollToStatement(m_nResultRow);
    // Set after both branches, so the cursor row is the found row whichever way the view was
    // scrolled.
    m_pView->m_CursorColumn = 1;
    m_pView->m_CursorRow = m_nResultRow;
    m_pView->OnChangeWindowTop();
    m_pView->Invalidate();
}
