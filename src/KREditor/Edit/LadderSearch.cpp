// The cell-by-cell search of a ladder program, and the search of its
// converted instruction lists.
#include "LadderSearch.h"

#include <memory>

#include "EditInternal.h"
#include "EditTextIds.h"
#include "Interface/DownloadInfo.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Convert/Mnemonic.h"
#include "KREditor/Convert/ParseTree.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Lists/OperandUses.h"
#include "Logger.h"
#include "MessageBox.h"

namespace {

constexpr const char* kTag = "EDR_LadderSearch";

// A coil matches by its symbol, not by its operand text: the word is compared without regard to
// case, and the cell must hold the symbol of that same word, so "out" finds a SymbolOut cell but
// not a SymbolOutH one.
bool IsOutCoilText(const CString& text, int symbol)
{
    CString upper = text;
    upper.MakeUpper();
    return (upper == "OUT" && symbol == SymbolOut) || (upper == "OUTH" && symbol == SymbolOutH) ||
        (upper == "OUTHS" && symbol == SymbolOutHS);
}

// The words of an instruction line: the mnemonic first.
CStringArray LineWords(const CString& line)
{
    CStringArray words;
    CString rest = line;
    rest.Trim();
    while (!rest.IsEmpty()) {
        const int blank = rest.Find(' ');
        if (blank < 0) {
            words.Add(rest);
            break;
        }
        words.Add(rest.Left(blank));
        rest = rest.Mid(blank + 1);
        // Swallows a run of blanks, so "MOV  K1 D0" gives three words and no empty one between MOV
        // and K1.
        rest.TrimLeft();
    }
    return words;
}

} // namespace

// Names the single device at offset within an operand that covers several. Offset runs from 0 to
// Bits - 1; an empty operand, one the plug-in rejects or an offset outside that range gives an
// empty string. With K4X0, offset 9 adds 9 to the number and the plug-in writes the result as X11.
CString CoveredOperand(CCustomDLL& binding, const CString& operand, int offset)
{
    tagOPERAND_INFO info;
    if (operand.IsEmpty() || binding.AnalyseOperand(operand, &info, CString()) != 0 || offset < 0 ||
        offset >= info.Bits)
        return CString();
    // Each covered device in the plug-in's own number form: K4X0 covers X0..X7 and X10..X17.
    info.Number += offset;
    // The description still carries the width of the whole operand; it must be cut to one bit, or
    // the text made from it would name the group again.
    info.Index = -1;
    info.IsDouble = 0;
    info.Bits = 1;
    return binding.GetOperandString(&info);
}

CContact* CLadderSearch::Search(CTCoupler* coupler, CKRMXView* view, int step, CString text, int exact, int* column,
                                int* row)
{
    return SearchReal(coupler, view, step, text, exact, column, row, 0);
}

// Type 0 scans forward from the cell passed in column and row, type 1 goes up and leftwards, type
// 2 down and rightwards. A null result has two meanings, told apart by the column: 0 is a hit on
// the label of that row, anything else is a miss.
CContact* CLadderSearch::SearchReal(CTCoupler* coupler, CKRMXView* view, int step, CString text, int exact, int* column,
                                    int* row, int type)
{
    KR_TRACE_DETAIL(kTag);
    CKRMXDoc* doc = coupler && coupler->GetCustomDLL() && view && column && row ? view->GetDocument() : nullptr;
    if (!doc)
        return nullptr;
    CTCoupler& cp = *coupler;
    CCustomDLL& binding = *cp.GetCustomDLL();

    CString operandPart;
    bool split = false;
    // The last blank divides the text, so "MOV D0" looks for a cell with MOV that has D0 among its
    // operands.
    const int blank = text.ReverseFind(' ');
    if (blank >= 0) {
        operandPart = binding.GetCanonicalForm(text.Mid(blank + 1));
        text = text.Left(blank);
        split = true;
    }
    cp.DrawSearchOrder(view, 0);

    int stepRow = 0;
    if (step >= 0)
        stepRow = cp.GetRowFromStep(step, view);
    else if (type == 1)
        return nullptr;

    const int columns = doc->GetColumns();
    const int count = doc->GetContactMemZoneSize();
    // Set once a stepwise search has had a hit; from then on the start comes from the step and no
    // longer from the cursor.
    const bool continuing = view->m_SearchHighlight[0] != 0;
    int r = *row;
    int c = *column;
    int direction = 1;
    int rowStart = 0;
    if (type == 1) {
        direction = -1;
        rowStart = columns;
        // A step names a block's first row; going on upwards starts at the
        // block's last row, or the rows below the first would be passed.
        const int next = cp.GetNextBlockRow(stepRow, view);
        // If the following block begins at row 7, the scan starts at the right end of row 6. A
        // fresh search starts left of the cursor; from column 0 that gives -1, which skips the
        // inner loop and moves on to the row above.
        r = continuing ? (next < 0 ? count - 1 : next - 1) : view->m_CursorRow;
        c = continuing ? columns : view->m_CursorColumn - 1;
    } else if (type == 2) {
        // Starting afresh, the cells before the cursor are not searched again.
        r = continuing ? stepRow : view->m_CursorRow;
        // Going on starts at column 0, so that the label of the block is tested too.
        c = continuing ? 0 : view->m_CursorColumn + 1;
    }

    const CString labelKey = cp.ExtractOM(text);
    for (; r >= 0 && r < count; r += direction, c = rowStart) {
        CContactMemZone* statement = doc->GetContactMemZone(r);
        for (bool nextRow = false; !nextRow && c >= 0 && c <= columns; c += direction) {
            // Column 0 holds no element but the label, which is kept in the row's statement and
            // must match as a whole.
            if (c == 0) {
                if (!labelKey.IsEmpty() && statement && labelKey == statement->GetKeyString()) {
                    *column = 0;
                    *row = r;
                    return nullptr;
                }
                continue;
            }
            CContact* element = doc->GetContact(c, r);
            if (!element)
                continue;
            const CString operand = element->GetOperand();
            const CString second = element->GetSubString();
            bool hit = false;
            // The exact search compares with the text as given, so the caller has to pass it in
            // canonical form. The second operand may cover a range: each device in it is tried,
            // and X11 is found in K4X0 at k = 9.
            if (exact) {
                hit = !operand.IsEmpty() && operand == text;
                tagOPERAND_INFO info;
                if (!hit && !second.IsEmpty() && binding.AnalyseOperand(second, &info, CString()) == 0)
                    for (int k = 0; k < info.Bits && !hit; ++k)
                        hit = binding.GetCanonicalForm(CoveredOperand(binding, second, k)) == text;
            } else if (cp.ExtractOM(operand).Find(text) >= 0 || cp.ExtractOM(second).Find(text) >= 0) {
                hit = true;
            } else if (operand.Find(text) >= 0) {
                // Here the text is part of the operand as written but not of its extracted form,
                // as with the name of an instruction. Without an operand to check, that is enough.
                if (!split) {
                    hit = true;
                } else if (element->GetLadderSymbol() == SymbolCompareMiddle) {
                    // A comparison has its operands in the cells on both sides of the middle one,
                    // and either may match.
                    CContact* left = doc->GetContact(c - 1, r);
                    CContact* right = doc->GetContact(c + 1, r);
                    if (!left || !right)
                        return nullptr;
                    hit = cp.ExtractOM(left->GetOperand()) == operandPart ||
                        cp.ExtractOM(right->GetOperand()) == operandPart;
                } else {
                    // The operands of other instructions follow to the right in cells marked as
                    // continuing to the left; the first cell without that mark belongs to
                    // something else and ends the scan.
                    for (int k = c + 1; k <= columns && !hit; ++k) {
                        CContact* cell = doc->GetContact(k, r);
                        if (!cell)
                            return nullptr;
                        if (!cell->IsContinueToLeft())
                            break;
                        hit = cp.ExtractOM(cell->GetOperand()) == operandPart;
                    }
                }
                // A named instruction whose operands do not match ends this row's scan.
                nextRow = split && !hit;
            } else if (IsOutCoilText(text, element->GetLadderSymbol())) {
                // For "OUT Y0" the symbol has settled the OUT, which leaves Y0 to be compared with
                // either operand of the coil.
                hit = !split || cp.ExtractOM(operand) == operandPart || cp.ExtractOM(second) == operandPart;
                nextRow = !hit;
            }
            if (hit) {
                *column = c;
                *row = r;
                return element;
            }
        }
    }
    *column = 1;
    // Column 1 keeps a miss from being taken for a label hit, which reports column 0.
    return nullptr;
}

// ---- the step-wise search of the operand at the cursor ------------------------------------------

void CTCoupler::UpperAndUnderSearch(CKRMXView* view, int type)
{
    using namespace kr::edit::ids;

    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || (type != 1 && type != 2) || IsNotConverted(view))
        return;
    KR_TRACE(kTag);
    const bool showedList = view->GetLadderViewKind() != 0;
    // Kept so that a search that ends without a hit can put the cursor back where it stood in the
    // list.
    const int oldColumn = showedList ? view->m_CursorColumn : 0;
    const int oldRow = showedList ? view->m_CursorRow : 0;
    auto backToList = [&] {
        DrawSearchOrder(view, 1);
        view->m_CursorColumn = oldColumn;
        view->m_CursorRow = oldRow;
        view->Invalidate();
    };
    DrawSearchOrder(view, 0);

    const int cursorRow = view->m_CursorRow;
    CContact* element = doc->GetContact(view->m_CursorColumn, cursorRow);
    if (!element && view->m_CursorColumn != 0) {
        kr::edit::ShowMessage(kBadPosition, MB_ICONSTOP);
        return;
    }
    // The operand comes from the element under the cursor or, in column 0, from the label of the
    // row. Constants are refused below, as are texts the plug-in cannot analyse.
    CString text;
    if (element)
        text = ExtractOM(element->GetOperand());
    else if (CContactMemZone* statement = doc->GetContactMemZone(cursorRow))
        text = statement->GetKeyString();
    tagOPERAND_INFO info;
    if (text.IsEmpty() || !GetCustomDLL() || GetCustomDLL()->AnalyseOperand(text, &info, CString()) != 0 ||
        (info.TableItem && info.TableItem->Kind == MemKindConstant)) {
        kr::edit::ShowMessage(kBadPosition, MB_ICONSTOP);
        return;
    }

    // The flag and the next step live in the view, so that a key or a click
    // there starts the next search afresh from the cursor.
    int& searching = view->m_SearchHighlight[0];
    int& nextStep = view->m_SearchHighlight[1];
    int step = 0;
    if (searching) {
        step = nextStep;
        // A negative step means that the last upward hit lay in the first block, so nothing is
        // left above it.
        if (step < 0 && type == 1) {
            backToList();
            kr::edit::ShowMessage(kNoMoreUpwards, MB_ICONINFORMATION);
            return;
        }
    } else {
        // The block's bounds are found first because a step belongs to a block's first row, while
        // the cursor may stand on a lower one.
        int first = cursorRow;
        int last = cursorRow;
        if (AnalyzeLadderBlock(doc, first, last, 0) != 0)
            return;
        step = GetStepFromRow(first, view);
    }

    // Must not start as 0: the search can return early without setting the column, and 0 would
    // then pass for a label hit.
    int column = 1;
    int row = 0;
    CContact* hit = CLadderSearch::SearchReal(this, view, step, text, 0, &column, &row, type);
    if (!hit && column != 0) {
        if (showedList)
            backToList();
        kr::edit::ShowMessage(type == 1 ? kNoMoreUpwards : kNoMoreDownwards, MB_ICONINFORMATION);
        return;
    }
    // A label hit has no element: its row is its block's first.
    int blockRow = GetRowFromStep(GetStepFromRow(row, view), view);
    if (hit && type == 1) {
        int last = row;
        blockRow = row;
        if (AnalyzeLadderBlock(doc, blockRow, last, 0) != 0)
            return;
    }
    AddSearchOrder(view, row, hit ? column : 0);
    // Either way the next search leaves the block of this hit, so a block is reported once at most
    // per direction. With a block on rows 4 to 6 and a hit on row 5, going up continues with the
    // step of row 3.
    if (type == 2)
        nextStep = GetStepFromRow(GetNextBlockRow(row, view), view);
    else // the block above the hit's; -1 once the hit's block is the first
        nextStep = blockRow <= 0 ? -1 : GetStepFromRow(blockRow - 1, view);
    // Set only after a hit has been recorded, together with the next step that the following call
    // relies on.
    searching = 1;
    DrawSearchOrderAndSetCursor(view);
}

// ---- the converted instruction lists ---------------------------------------------------------

bool CInstructionListSearch::Matches(CTCoupler& coupler, const CString& line, const CString& mnemonic,
                                     const CString& operand)
{
    // The operand must already be in its extracted form, since only the words of the line are
    // extracted here. It may stand at any place after the mnemonic; an empty one accepts the
    // mnemonic alone.
    const CStringArray words = LineWords(line);
    if (words.IsEmpty())
        return false;
    CString head = words[0];
    head.MakeUpper();
    CString wanted = mnemonic;
    wanted.MakeUpper();
    if (head != wanted)
        return false;
    if (operand.IsEmpty())
        return true;
    for (int i = 1; i < words.GetSize(); ++i)
        if (coupler.ExtractOM(words[i]) == operand)
            return true;
    return false;
}

bool CInstructionListSearch::MatchesLine(CTCoupler& coupler, const CString& line, const CStringArray& words)
{
    // The mnemonic first: most lines are passed over without parsing an operand.
    const CStringArray listed = LineWords(line);
    if (listed.IsEmpty() || words.IsEmpty() || listed[0].CompareNoCase(words[0]) != 0)
        return false;
    // The parsed line must have as many parts as the words wanted, and each operand must agree at
    // its own place. Only the line's side is brought into canonical form, so the words must come
    // in that form.
    CStringArray operands;
    if (coupler.AnalyzeInstruction(operands, line) != 0 || operands.GetSize() != words.GetSize())
        return false;
    CCustomDLL* binding = coupler.GetCustomDLL();
    for (int i = 1; i < words.GetSize(); ++i)
        if ((binding ? binding->GetCanonicalForm(operands[i]) : operands[i]) != words[i])
            return false;
    return true;
}

bool CInstructionListSearch::Next(CKRMXView* view, const CString& mnemonic, const CString& operand, int& column,
                                  int& row)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    CTCoupler* coupler = doc ? doc->GetCoupler() : nullptr;
    if (!coupler)
        return false;
    const CString wanted = operand.IsEmpty() ? CString() : coupler->ExtractOM(operand);
    // An operand that extracts to nothing must stop here, because an empty one would match every
    // line with the mnemonic.
    if (!operand.IsEmpty() && wanted.IsEmpty())
        return false;
    return Find(
        view, [&](CTCoupler& editor, const CString& line) { return Matches(editor, line, mnemonic, wanted); }, column,
        row);
}

// Shares its position with Next, so both go on from wherever the last hit of either was.
bool CInstructionListSearch::NextLine(CKRMXView* view, const CStringArray& words, int& column, int& row)
{
    return Find(
        view, [&](CTCoupler& editor, const CString& line) { return MatchesLine(editor, line, words); }, column, row);
}

bool CInstructionListSearch::Find(CKRMXView* view, const std::function<bool(CTCoupler&, const CString&)>& matches,
                                  int& column, int& row)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    CTCoupler* coupler = doc ? doc->GetCoupler() : nullptr;
    if (!coupler)
        return false;
    const int count = doc->GetContactMemZoneSize();
    // The line to resume at counts for the first row only; the loop step clears it, so later
    // blocks are read from their first line.
    for (int r = m_BlockRow < 0 ? 0 : m_BlockRow; r < count; ++r, m_NextLine = 0) {
        CContactMemZone* statement = doc->GetContactMemZone(r);
        if (!statement || statement->GetStep() < 0 || !statement->GetCode())
            continue;
        std::unique_ptr<CMnemonicArray> list(coupler->ConvertObjectToMnemonic(*statement->GetCode()));
        if (!list)
            continue;
        int offset = 0;
        // Lines before the resume point are walked as well, because their code lengths add up to
        // the offset. Entries with code sizes 4 and 12 put the third one at offset 1 + 3 = 4.
        for (int k = 0; k < list->GetSize(); ++k) {
            CMnemonic* entry = list->GetAt(k);
            if (k >= m_NextLine && matches(*coupler, entry->GetString())) {
                row = r;
                column = 1;
                kr::lists::ElementOfCode(*coupler, doc, r, offset, column, row);
                // The next press goes on after this line.
                m_BlockRow = r;
                m_NextLine = k + 1;
                return true;
            }
            offset += static_cast<int>(entry->ObjectCode.GetSize() / 4);
        }
    }
    // Leaves the position behind the last row, so further calls keep returning false until it is
    // set back or rows are added.
    m_BlockRow = count;
    m_NextLine = 0;
    return false;
}
