// The operand search and the instruction search, press by press.
#include "SearchSessions.h"

#include <cstdlib>

#include "EditInternal.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "EDR_SearchSessions";

// An empty text passes, so an unused step field does not stop a search.
bool OnlyDigits(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// A decimal number of at most the step field's width; -1 when there is none.
int StepValue(const CString& text)
{
    // The length is tested before the conversion, so strtol only sees short numbers and cannot
    // overflow.
    if (text.IsEmpty() || text.GetLength() > COperandSearch::kStepLimit || !OnlyDigits(text))
        return -1;
    const long value = std::strtol(text.GetString(), nullptr, 10);
    return value > COperandSearch::kHighestStep ? -1 : static_cast<int>(value);
}

// Makes the hit's row the first line of the window and puts the cursor on the hit.
void ShowAt(CKRMXView* view, int column, int row)
{
    view->m_FirstLine = row;
    view->SetVScrollToStatement(row);
    view->m_CursorColumn = column;
    view->m_CursorRow = row;
    view->OnChangeWindowTop();
    view->Invalidate();
}

} // namespace

// ---- operand search ---------------------------------------------------------------------------

void COperandSearch::SearchMain(CKRMXView* view, int mode)
{
    KR_TRACE(kTag);
    m_pView = view;
    // A mode other than contact or destination is taken as kAny.
    m_Mode = mode == kContact || mode == kDestination ? mode : kAny;
    m_strText.Empty();
    // m_Restart makes the next press work out its start row anew, and m_SweepStart makes a search
    // through all programs begin at the first one.
    m_Restart = 1;
    m_SweepStart = 1;
    m_Found = 0;
    CTCoupler* coupler = kr::edit::CouplerOf(view);
    if (!coupler || view->m_CursorColumn <= 0)
        return;
    CContact* element = view->GetContactForView(view->m_CursorColumn, view->m_CursorRow);
    tagOPERAND_INFO info;
    // The search text is proposed from the element at the cursor only when the plug-in can read
    // its operand and it is not a constant; otherwise the text stays empty.
    if (element && !element->GetOperand().IsEmpty() &&
        coupler->GetCustomDLL()->AnalyseOperand(element->GetOperand(), &info, CString()) == 0 &&
        !(info.TableItem && info.TableItem->Kind == MemKindConstant))
        m_strText = coupler->ExtractOM(element->GetOperand());
}

UINT COperandSearch::Caption() const
{
    return m_Mode == kContact ? kCaptionContact : m_Mode == kDestination ? kCaptionDestination : kCaptionAny;
}

// Shows the message and hands its id back, so a caller can report and return in one statement.
UINT COperandSearch::Stop(UINT id, UINT icon)
{
    kr::edit::ShowMessage(id, icon);
    return id;
}

CKRMXView* COperandSearch::LiveView(CKRMXView* view) const
{
    CKRMXApp* app = GetKRMXApp();
    if (!app || !view)
        return nullptr;
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    app->GetProgramDocuments(documents);
    // The window may have been closed between two presses, so the pointer is only compared with
    // the first views of the open documents and not followed until it is found.
    for (CKRMXDoc* doc : documents)
        if (doc && doc->GetFirstView() == static_cast<CView*>(view))
            return view;
    return nullptr;
}

// Answers 0 for no text, -1 for a bad step suffix, else the length of the device text. The options
// are cut out of the text and go to m_Exact and m_StartStep.
int COperandSearch::GetSearchType(CString& text, const Fields& fields)
{
    if (text.IsEmpty())
        return 0;
    if (m_Restart)
        m_StartStep = 0;
    text.MakeUpper();
    text.Trim();
    if (text.IsEmpty())
        return 0;
    // One replacement pass can leave double blanks: four become two, and only the next pass makes
    // them one.
    while (text.Find("  ") >= 0)
        text.Replace("  ", " ");
    m_Exact = 0;
    // "X0 /K 100" becomes "X0 100" with m_Exact set, and the part after the blank is then read as
    // the step.
    if (const int at = text.Find(" /K"); at >= 0) {
        m_Exact = 1;
        text = text.Left(at) + text.Mid(at + 3);
        text.Trim();
    }
    if (const int blank = text.Find(' '); blank >= 0) {
        // The step field takes at most 32767: a longer suffix is no step either.
        const int step = StepValue(text.Mid(blank + 1));
        if (step < 0)
            return -1;
        // The step counts only at a restart. Later presses with the same text go on from the last
        // hit.
        if (m_Restart)
            m_StartStep = step;
        text = text.Left(blank);
    }
    if (fields.exact)
        m_Exact = 1;
    // The step field wins over a suffix in the text. An empty or too large field gives -1, which
    // Begin refuses.
    if (fields.fromStep && m_Restart)
        m_StartStep = StepValue(fields.stepText);
    return text.GetLength();
}

// Prepares one press: 0 means that the text is in canonical form and the place is set. Any other
// answer is a message already shown, so callers only return it or go on.
UINT COperandSearch::Begin(CKRMXView* view, CString& text, const Fields& fields)
{
    CTCoupler* coupler = kr::edit::CouplerOf(view);
    const int type = GetSearchType(text, fields);
    if (type == 0)
        return Stop(kEmpty, MB_ICONSTOP);
    if (type < 0)
        return Stop(kBadStep, MB_ICONSTOP);
    // The limit holds for the search in one program only; the sweep through all programs does not
    // filter its hits by mode.
    if (!fields.allPrograms && m_Mode != kAny && m_Exact)
        return Stop(kExactNotInMode, MB_ICONSTOP);
    tagOPERAND_INFO info;
    CCustomDLL* binding = coupler->GetCustomDLL();
    if (binding->AnalyseOperand(text, &info, CString()) != 0 || info.Index != -1 || info.Bits != 1 ||
        (info.TableItem && info.TableItem->Kind == MemKindConstant))
        return Stop(kNotADevice, MB_ICONSTOP);
    text = binding->GetCanonicalForm(text);
    coupler->DrawSearchOrder(view, 0);
    if (m_StartStep < 0)
        return Stop(kNegativeStep, MB_ICONSTOP);
    CKRMXDoc* doc = view->GetDocument();
    const int last = doc->GetContactMemZoneSize() - 1;
    // A start step at or past that of the last row leaves nothing to search. Callers tell this
    // answer from the others and put the cursor back.
    if (m_StartStep > 0 && m_StartStep >= coupler->GetStepFromRow(last, view)) {
        view->Invalidate();
        return Stop(kNoMore, MB_ICONINFORMATION);
    }
    if (m_Restart) {
        m_Row = coupler->GetRowFromStep(m_StartStep, view);
        if (m_Row < 0)
            m_Row = 0;
        // Column 0 lies before the first cell: the search loops add one first and so begin at
        // column 1.
        m_Column = 0;
        m_Restart = 0;
    }
    return 0;
}

bool COperandSearch::Accepts(CKRMXView* view, CContact* element, int column, int row) const
{
    if (m_Mode == kContact) {
        // Falling-edge contacts are contacts too.
        const int symbol = element->GetLadderSymbol();
        // The range test relies on the contact symbols standing together in the enumeration, from
        // SymbolContact to SymbolFallingNot.
        return (symbol >= SymbolContact && symbol <= SymbolFallingNot) || symbol == SymbolCompare ||
            symbol == SymbolCompareLast;
    }
    if (m_Mode == kDestination)
        return kr::edit::CouplerOf(view)->IsDistination(view->GetDocument(), column, row) == 1;
    return true;
}

void COperandSearch::ShowHit(CKRMXView* view, bool activate)
{
    if (activate)
        view->BringFrameToTop();
    ShowAt(view, m_Column, m_Row);
    // Remembers the window that shows the hit; in a sweep it can differ from m_pView.
    m_pHitView = view;
}

UINT COperandSearch::OnCmdSearch(const Fields& fields)
{
    KR_TRACE(kTag);
    if (!OnlyDigits(fields.stepText))
        return Stop(kStepNotDigits, MB_ICONEXCLAMATION);
    const UINT result =
        fields.allPrograms ? AllViewCmdSearch(fields.text, fields) : CurViewCmdSearch(fields.text, fields);
    // The view is looked up again because the search may have found it closed. The monitored
    // devices are set anew after a hit and after a miss alike.
    if (CKRMXView* view = LiveView(m_pView); view && view->m_ViewMode != 0)
        kr::edit::CouplerOf(view)->SetMonitorDevices(view);
    return result;
}

UINT COperandSearch::CurViewCmdSearch(CString text, const Fields& fields)
{
    CKRMXView* view = LiveView(m_pView);
    // Nothing is read from the old view here, only the state of this object is reset.
    if (!view) {
        // The searched window was closed: the search ends as at the program's end.
        m_pView = nullptr;
        m_Restart = 1;
        const UINT id = m_Found ? kNoMore : kNotFound;
        m_Found = 0;
        return Stop(id, MB_ICONINFORMATION);
    }
    // Kept so that a search without a hit can leave the cursor where it was.
    const int savedColumn = view->m_CursorColumn;
    const int savedRow = view->m_CursorRow;
    if (UINT id = Begin(view, text, fields)) {
        if (id == kNoMore) {
            view->m_CursorColumn = savedColumn;
            view->m_CursorRow = savedRow;
        }
        return id;
    }
    CTCoupler* coupler = kr::edit::CouplerOf(view);
    for (;;) {
        // Steps past the last hit, or from column 0 to 1 after a restart; without it each press
        // would find the same cell again.
        ++m_Column;
        CContact* element = CLadderSearch::Search(coupler, view, m_StartStep, text, m_Exact, &m_Column, &m_Row);
        if (element) {
            // A match that does not fit the mode is passed over, and the search goes on with the
            // cell after it.
            if (Accepts(view, element, m_Column, m_Row)) {
                m_Found = 1;
                ShowHit(view, false);
                return 0;
            }
            continue;
        }
        // The column was at least 1 before the call, so a 0 comes from the search and stands for a
        // hit on the row itself. Only kAny takes it; the other modes go on at column 1 of the next
        // row.
        if (m_Column == 0) {
            if (m_Mode == kAny) {
                m_Found = 1;
                ShowHit(view, false);
                return 0;
            }
            ++m_Row;
            continue;
        }
        view->m_CursorColumn = savedColumn;
        view->m_CursorRow = savedRow;
        view->Invalidate();
        // The end was reached, so the next press starts over from the start step.
        m_Restart = 1;
        // After an earlier hit the message says that there are no more, otherwise that nothing was
        // found.
        const UINT id = m_Found ? kNoMore : kNotFound;
        m_Found = 0;
        return Stop(id, MB_ICONINFORMATION);
    }
}

// Forgets the sweep, so the next press begins at the first open program.
void COperandSearch::ReSearchInit()
{
    m_pSweepDoc = nullptr;
    m_SweepStart = 1;
}

UINT COperandSearch::AllViewCmdSearch(CString text, const Fields& fields)
{
    CKRMXApp* app = GetKRMXApp();
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    if (app)
        app->GetProgramDocuments(documents);
    // The program being swept, found again by identity: a closed one ends the sweep.
    int index = -1;
    if (m_SweepStart) {
        m_SweepStart = 0;
        // Places left from an earlier search in another program must not be used.
        m_Restart = 1;
        index = documents.IsEmpty() ? -1 : 0;
    } else {
        // When the program is no longer open, the index stays -1, the loop below is skipped and
        // the closing message follows.
        for (int i = 0; i < documents.GetSize(); ++i)
            if (documents[i] == m_pSweepDoc)
                index = i;
    }
    const CString typed = text;
    for (; index >= 0 && index < documents.GetSize(); ++index) {
        CKRMXDoc* doc = documents[index];
        auto* view = doc ? dynamic_cast<CKRMXView*>(doc->GetFirstView()) : nullptr;
        if (!view)
            continue;
        // The window comes to the front when the sweep enters a program, not again on each press
        // within it.
        if (doc != m_pSweepDoc) {
            m_pSweepDoc = doc;
            view->BringFrameToTop();
        }
        const int savedColumn = view->m_CursorColumn;
        const int savedRow = view->m_CursorRow;
        // Begin cuts the options out of its text, so every program starts from the text as typed;
        // otherwise the suffixes would be lost after the first one.
        CString searched = typed;
        Fields each = fields;
        if (UINT id = Begin(view, searched, each)) {
            // A program that ends before the start step is passed over. Any other refusal ends the
            // sweep and sets it back to its beginning.
            if (id != kNoMore) {
                ReSearchInit();
                return id;
            }
            view->m_CursorColumn = savedColumn;
            view->m_CursorRow = savedRow;
            m_Restart = 1;
            continue;
        }
        CTCoupler* coupler = kr::edit::CouplerOf(view);
        for (;;) {
            ++m_Column;
            CContact* element = CLadderSearch::Search(coupler, view, m_StartStep, searched, m_Exact, &m_Column, &m_Row);
            // Both an element and a hit on a row end the press here, whatever the mode.
            if (element || m_Column == 0) {
                m_Found = 1;
                ShowHit(view, true);
                return 0;
            }
            break;
        }
        view->m_CursorColumn = savedColumn;
        view->m_CursorRow = savedRow;
        // The next program must begin at its own start row and not at the place reached in this
        // one.
        m_Restart = 1;
    }
    // The id is chosen before m_Found is cleared below.
    const UINT id = m_Found ? kNoMore : kNotFound;
    ReSearchInit();
    m_Restart = 1;
    m_Found = 0;
    return Stop(id, MB_ICONINFORMATION);
}

// ---- instruction search ------------------------------------------------------------------------

void CInstructionSearch::SearchMain(CKRMXView* view)
{
    KR_TRACE(kTag);
    m_pView = view;
    // Marks the text as new, so the first press works out the start step and the place.
    m_Changed = 1;
    m_Continuing = 0;
    m_StartStep = 0;
    m_OperandGiven = 0;
    m_strOperand.Empty();
    m_strText.Empty();
    m_Place.Restart(0);
    CTCoupler* coupler = kr::edit::CouplerOf(view);
    CContact* element = coupler ? view->GetContactForView(view->m_CursorColumn, view->m_CursorRow) : nullptr;
    if (!element)
        return;
    const int symbol = element->GetLadderSymbol();
    tagOPERAND_INFO info;
    // Contacts and outputs propose their own text. A box does so only when the plug-in cannot read
    // its text as an operand.
    if (symbol >= SymbolContact && symbol <= SymbolOutHS)
        m_strText = element->GetOperand();
    else if (symbol == SymbolBox &&
             coupler->GetCustomDLL()->AnalyseOperand(element->GetOperand(), &info, CString()) != 0)
        m_strText = element->GetOperand();
}

UINT CInstructionSearch::Stop(UINT id, UINT icon)
{
    kr::edit::ShowMessage(id, icon);
    return id;
}

// Splits the text into the mnemonic, which stays in text, an optional device in m_strOperand and a
// start step. It answers -1 after showing its own message.
int CInstructionSearch::GetOptionSetting(CString& text, bool fromStep, int step)
{
    m_OperandGiven = 0;
    m_strOperand.Empty();
    m_Whole.RemoveAll();
    if (m_Changed) {
        m_StartStep = 0;
        m_Place.Restart(0);
    }
    CTCoupler* coupler = kr::edit::CouplerOf(m_pView);
    CCustomDLL* binding = coupler->GetCustomDLL();
    text.Trim();
    // An instruction with all its operands, as the program holds it, is
    // searched as it stands. With one operand the text is also the
    // mnemonic and its device, the short form, which finds the same and more.
    {
        CStringArray words;
        // Needs at least three words that form a valid combination. They are then analysed again
        // from their canonical line into m_Whole, and a filled m_Whole makes the caller compare
        // entire lines.
        if (coupler->AnalyzeInstruction(words, binding->MakeUpperExceptStrParam(text)) == 0 && words.GetSize() >= 3 &&
            coupler->CheckCombination(&words) == 0 &&
            coupler->AnalyzeInstruction(m_Whole, coupler->CanonicalLine(words)) == 0) {
            if (fromStep && !m_Continuing)
                m_StartStep = step;
            return 0;
        }
        // A failed analysis may have left words behind, and the caller decides by whether m_Whole
        // is empty.
        m_Whole.RemoveAll();
    }
    bool constantTaken = false;
    // Takes up to two words from the end, one device and one constant in either order. From a
    // mnemonic, a device and a constant, the first turn takes the constant, the second the device,
    // and the mnemonic remains.
    for (int turn = 0; turn < 2; ++turn) {
        text.TrimRight();
        const int blank = text.ReverseFind(' ');
        if (blank < 0)
            break;
        const CString word = text.Mid(blank + 1);
        text = text.Left(blank);
        tagOPERAND_INFO info;
        if (binding->AnalyseOperand(word, &info, CString()) != 0) {
            Stop(kNotAnInstruction, MB_ICONSTOP);
            return -1;
        }
        if (info.TableItem && info.TableItem->Kind == MemKindConstant) {
            if (constantTaken) {
                Stop(kTextForm, MB_ICONSTOP);
                return -1;
            }
            constantTaken = true;
            // A constant is the start step, read only for a new text. Clearing the flag here is
            // why OnCmdSearch saves it before the call.
            if (m_Changed) {
                m_StartStep = info.Number;
                m_Changed = 0;
            }
            continue;
        }
        if (m_OperandGiven) {
            Stop(kTextForm, MB_ICONSTOP);
            return -1;
        }
        if (info.Index != -1 || info.Bits != 1) {
            Stop(kNotADevice, MB_ICONSTOP);
            return -1;
        }
        m_strOperand = word;
        m_OperandGiven = 1;
    }
    // The step field wins over a constant in the text, but not while a search is going on from an
    // earlier hit.
    if (fromStep && !m_Continuing)
        m_StartStep = step;
    return 0;
}

UINT CInstructionSearch::OnCmdSearch(CString text, bool fromStep, const CString& stepText)
{
    KR_TRACE(kTag);
    if (!OnlyDigits(stepText))
        return Stop(kStepNotDigits, MB_ICONEXCLAMATION);
    CTCoupler* coupler = kr::edit::CouplerOf(m_pView);
    if (!coupler || text.IsEmpty())
        return Stop(kBadText, MB_ICONSTOP);
    // Saved first, because GetOptionSetting can clear m_Changed while the place still has to be
    // set.
    const bool wasChanged = m_Changed != 0;
    // The message has already been shown, so only the id is returned.
    if (GetOptionSetting(text, fromStep, StepValue(stepText)) < 0)
        return kBadText;
    if (m_StartStep < 0)
        return Stop(kNegativeStep, MB_ICONSTOP);
    text.TrimRight();
    tagINSTRUCTION_TABLE row{};
    if (m_Whole.IsEmpty() && !coupler->IsInstruction(text, &row)) {
        // The call above may have cleared the flag; the next press must again be treated as a new
        // text.
        m_Changed = 1;
        // Words left before the options: more than the search takes.
        return Stop(text.Find(' ') >= 0 ? kTextForm : kNotAnInstruction, MB_ICONSTOP);
    }
    coupler->DrawSearchOrder(m_pView, 0);
    // Only a new text or a finished search sets the place; otherwise m_Place goes on from the last
    // hit.
    if (wasChanged || !m_Continuing) {
        const int startRow = coupler->GetRowFromStep(m_StartStep, m_pView);
        if (startRow < 0)
            return Stop(m_Continuing ? kNoMore : kNotFound, MB_ICONINFORMATION);
        m_Place.Restart(startRow);
    }
    m_Changed = 0;
    int column = 1;
    int hitRow = 0;
    const bool hit = !m_Whole.IsEmpty()
        ? m_Place.NextLine(m_pView, m_Whole, column, hitRow)
        : m_Place.Next(m_pView, text, m_OperandGiven ? m_strOperand : CString(), column, hitRow);
    if (hit) {
        ShowAt(m_pView, column, hitRow);
        m_Continuing = 1;
        // A hit with no block after it falls through, so the user sees the hit and learns at once
        // that it was the last.
        const int next = coupler->GetNextBlockRow(hitRow, m_pView);
        if (next >= 0 && next < m_pView->GetDocument()->GetContactMemZoneSize())
            return 0;
    }
    if (m_Continuing) {
        // The next press starts a new search from the start step.
        m_Continuing = 0;
        Stop(kNoMore, MB_ICONINFORMATION);
        // The hit still counts as a success, although the end message was shown.
        return hit ? 0 : kNoMore;
    }
    // Reached only without a hit on this press and without an earlier one to go on from.
    return Stop(kNotFound, MB_ICONINFORMATION);
}
