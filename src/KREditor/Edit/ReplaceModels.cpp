// The index-register replace and the contact replace, and what the three
// replace dialogs share when they open.
#include "ReplaceModels.h"

#include <cstdlib>

#include "Interface/DownloadInfo.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"

namespace kr::replace {

namespace {

constexpr const char* kTag = "EDR_Replace";

} // namespace

// Each pointer is taken from the one before, so a plug-in binding that is not null proves that the
// view, document and editor object were found as well. The OK handlers below rely on this and test
// only the binding.
bool CReplaceTarget::Target(CKRMXView* view)
{
    m_pView = view;
    m_pDoc = view ? view->GetDocument() : nullptr;
    m_pCoupler = m_pDoc ? m_pDoc->GetCoupler() : nullptr;
    m_pCustomDLL = m_pCoupler ? m_pCoupler->GetCustomDLL() : nullptr;
    if (!m_pCustomDLL)
        return false;
    m_pCoupler->DrawSearchOrder(view, 0);
    view->Invalidate();
    return true;
}

// ---- the index-register replace ---------------------------------------------------------

void CIxReplace::InvokeDialog(CKRMXView* view)
{
    KR_TRACE(kTag);
    m_First = 0;
    // Cleared before the target is known, so a failed start shows an empty table rather than the
    // registers and values of an earlier opening.
    m_Values.clear();
    if (Target(view))
        m_Values = IndexRegisters(*m_pCustomDLL);
}

void CIxReplace::OnCmdUp()
{
    // m_First moves only by whole pages from 0, so it stays a multiple of eight and never goes
    // negative.
    if (m_First - kRows >= 0)
        m_First -= kRows;
}

void CIxReplace::OnCmdDown()
{
    // With 20 registers the pages start at 0, 8 and 16; a further step to 24 would show nothing
    // and is not taken.
    if (m_First + kRows < static_cast<int>(m_Values.size()))
        m_First += kRows;
}

// The pointer leads into m_Values itself, so what is written through it is what OnOK checks and
// uses. It holds only until InvokeDialog rebuilds the table. On the page starting at 8, row 3 is
// entry 11.
IndexRegisterValue* CIxReplace::Shown(int row)
{
    const int n = m_First + row;
    return row >= 0 && row < kRows && n < static_cast<int>(m_Values.size()) ? &m_Values[static_cast<size_t>(n)]
                                                                            : nullptr;
}

ReplaceEnd CIxReplace::OnOK(bool allSteps, const CString& firstStep, const CString& lastStep, bool confirm,
                            IReplaceConfirm& answers)
{
    KR_TRACE(kTag);
    m_Refused = 0;
    if (!m_pCustomDLL)
        return ReplaceEnd::Close;
    RowRange rows;
    const IndexRegisterValue* outside = nullptr;
    m_Refused = CheckIndexValues(m_Values, &outside);
    // This refusal has its own text, as it names the register and its lowest and highest value.
    // Without an entry to name, it falls through to the general message below.
    if (m_Refused == kValueOutOfRange && outside) {
        CString text;
        text.Format(kr::EditorString(kValueOutOfRange).GetString(), outside->name.GetString(),
                    static_cast<int>(IndexRegisterLowest(*outside)), static_cast<int>(IndexRegisterHighest(*outside)));
        ShowReplaceText(kValueOutOfRange, text, MB_OK | MB_ICONSTOP);
        return ReplaceEnd::Stay;
    }
    // The step range is examined only when the values passed, so one press shows one refusal, and
    // rows is filled before the run needs it.
    if (!m_Refused)
        m_Refused = CheckStepRange(m_pView, allSteps, firstStep, lastStep, rows);
    if (m_Refused) {
        ShowReplaceMessage(m_Refused, MB_OK, m_pCustomDLL);
        return ReplaceEnd::Stay;
    }
    // No leaves m_Refused at 0, which tells it apart from a refused request although both keep the
    // dialog open.
    if (ShowReplaceMessage(kAskStart, MB_YESNO) != IDYES)
        return ReplaceEnd::Stay;
    CReplaceRun run(m_pView, answers);
    if (!run.IsReady())
        return ReplaceEnd::Close;
    RunIxReplace(run, m_Values, rows, confirm);
    // Reached after a cancelled run as well, because RunIxReplace simply returns when the user
    // stops it.
    run.Finish();
    return ReplaceEnd::Close;
}

// Rewrites the indexed operands in the given rows one by one. Each is analysed, matched to its
// register's value, confirmed if asked for, converted and written back as text. Cancelling ends
// the walk but does not take back operands already replaced here.
void RunIxReplace(CReplaceRun& run, const std::vector<IndexRegisterValue>& values, const RowRange& rows, bool ask)
{
    CKRMXDoc* doc = run.Doc();
    CCustomDLL& binding = run.Binding();
    const int columns = doc->GetColumns();
    // The row count is tested along with the range, so a last row beyond the program ends the walk
    // at its final statement. Columns count from 1 in GetContact.
    for (int row = rows.first; row <= rows.last && row < doc->GetContactMemZoneSize(); ++row) {
        for (int column = 1; column <= columns; ++column) {
            CContact* element = doc->GetContact(column, row);
            if (!element || element->GetOperand().IsEmpty())
                continue;
            tagOPERAND_INFO info;
            // An Index of -1 marks an operand without an index register, which has nothing to
            // convert.
            if (binding.AnalyseOperand(element->GetOperand(), &info, CString()) != 0 || info.Index == -1 ||
                !info.TableItem)
                continue;
            // A register the table does not hold has no value: its operands stay.
            const IndexRegisterValue* value = ValueOfRegister(values, info.Index);
            if (!value)
                continue;
            if (ask && !run.Ask(column, row, true)) {
                // No to one operand skips just that one, while a cancel ends the whole run; Ask
                // returns false for both, so Cancelled has to tell them apart.
                if (run.Cancelled())
                    return;
                continue;
            }
            tagOPERAND_INFO direct;
            const UINT refused = IndexedToDirect(info, std::strtoll(value->value.GetString(), nullptr, 10), direct);
            const CString text = refused ? CString() : binding.GetOperandString(&direct);
            tagOPERAND_INFO check;
            // The new text is analysed once more before it is stored, so an operand that passes
            // the number check but that the binding rejects is refused at its position and left as
            // it was.
            if (refused || binding.AnalyseOperand(text, &check, CString()) != 0) {
                run.Refuse(kPastDevice, column, row);
                if (run.Cancelled())
                    return;
                continue;
            }
            run.Found();
            run.SetOperand(element, row, text);
        }
    }
}

UINT IndexedToDirect(const tagOPERAND_INFO& indexed, long long value, tagOPERAND_INFO& direct)
{
    // Computed in 64 bits so that the sum is not cut to an int before the range test. A bit
    // operand 100 with value 5 gives 105; a 16-bit operand at 32 with value 2 gives 64.
    const long long number = static_cast<long long>(indexed.Number) + value * indexed.Bits;
    const long long low = indexed.TableItem ? indexed.TableItem->Low : 0;
    // The last bit must fit too: a 16-bit operand at 64 reaches 79, so a MaxNumber of 78 refuses
    // it. Negative numbers are caught before the unsigned cast, which would turn them into huge
    // ones. On refusal direct is not written.
    if (number < 0 || number < low || static_cast<unsigned long long>(number + indexed.Bits - 1) > indexed.MaxNumber)
        return kPastDevice;
    direct = indexed;
    direct.Number = static_cast<int>(number);
    direct.Index = -1;
    return 0;
}

// ---- the contact replace ----------------------------------------------------------------

ReplaceEnd CContactReplace::OnCmdReplace(const CString& typed, bool confirm, IReplaceConfirm& answers)
{
    KR_TRACE(kTag);
    m_Refused = 0;
    if (!m_pCustomDLL)
        return ReplaceEnd::Close;
    // The check works on this copy, and what the copy holds afterwards is the device the run
    // compares with.
    CString device = typed;
    m_Refused = CheckContactDevice(*m_pCustomDLL, device);
    if (m_Refused) {
        ShowReplaceMessage(m_Refused);
        return ReplaceEnd::Stay;
    }
    if (ShowReplaceMessage(kAskStart, MB_YESNO) != IDYES)
        return ReplaceEnd::Stay;
    CReplaceRun run(m_pView, answers);
    if (!run.IsReady())
        return ReplaceEnd::Close;
    RunContactReplace(run, device, confirm);
    run.Finish();
    return ReplaceEnd::Close;
}

// Covers every row of the program, with no step range. Each cell is visited once, so a contact
// that was inverted is not met again and turned back.
void RunContactReplace(CReplaceRun& run, const CString& device, bool ask)
{
    CKRMXDoc* doc = run.Doc();
    CTCoupler* coupler = run.Coupler();
    const int columns = doc->GetColumns();
    for (int row = 0; row < doc->GetContactMemZoneSize(); ++row) {
        for (int column = 1; column <= columns; ++column) {
            CContact* element = doc->GetContact(column, row);
            if (!element)
                continue;
            const int symbol = element->GetLadderSymbol();
            // Only the device itself: M1 is not M10 or M100, while M1Z0
            // is an M1 contact with an index.
            if ((symbol != SymbolContact && symbol != SymbolContactNot) ||
                coupler->ExtractOM(element->GetOperand()) != device)
                continue;
            if (ask && !run.Ask(column, row, true)) {
                if (run.Cancelled())
                    return;
                continue;
            }
            // Counted only when the symbol was really inverted.
            if (ReplaceAandB(run, element, row))
                run.Found();
        }
    }
}

int ReplaceAandB(CReplaceRun& run, CContact* element, int row)
{
    switch (element->GetLadderSymbol()) {
    case SymbolContact: run.SetSymbol(element, row, SymbolContactNot); return 1;
    case SymbolContactNot: run.SetSymbol(element, row, SymbolContact); return 1;
    default: return 0;
    }
}

} // namespace kr::replace
