// TEMPORARY: small stand-ins for the instruction analysis, checks, grid and
// continuation services of the editing code, so that the conversion builds
// and runs until that code arrives. Removed when it does.
#include <memory>

#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Model/TCoupler.h"
#include "KRP/Shared/KRMXDoc.h"
#include "KRP/Shared/KRMXView.h"

// Splits at spaces, but a word that starts with a quote runs to its closing quote, so MOV "A B" D0
// gives three words. An unclosed quote returns -1 and leaves the words found so far in the array.
// An empty line adds nothing and returns 0.
int CTCoupler::AnalyzeInstruction(CStringArray& words, CString line)
{
    int i = 0;
    const int n = line.GetLength();
    while (i < n) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        int start = i;
        if (line[i] == '"') {
            int close = line.Find('"', i + 1);
            if (close < 0)
                return -1;
            i = close + 1;
        } else {
            while (i < n && line[i] != ' ')
                ++i;
        }
        words.Add(line.Mid(start, i - start));
    }
    return 0;
}

namespace {
// Tries the plain name, the pulse form with P at the end, then the 32-bit form and its pulse form.
// The last two exist only for rows with a DoubleMask.
bool MatchesForm(const tagINSTRUCTION_TABLE& r, const CString& text)
{
    CString name(r.MnemonicText);
    if (text == name || (r.PulseForm == 1 && text == name + "P"))
        return true;
    if (r.DoubleMask == 0)
        return false;
    int cmp = name.FindOneOf("=<>");
    // The D goes before the compare sign, so AND= becomes ANDD=. BKCMP names and names without a
    // sign take it in front, as in DBKCMP= and DMOV.
    CString dword = cmp > 0 && name.Find("BKCMP") < 0 ? name.Left(cmp) + "D" + name.Mid(cmp) : "D" + name;
    return text == dword || (r.PulseForm == 1 && text == dword + "P");
}
// A compare sign at position 0 or 1 means that the load was left out: = becomes LD= and D> becomes
// LDD>. AND= has its sign at position 3 and stays as it is.
CString LoadForm(const CString& m)
{
    int c = m.FindOneOf("=<>");
    return c == 0 || c == 1 ? "LD" + m : m;
}
} // namespace

// Answers by the mnemonic alone: the first matching row is copied whatever its operand count, and
// row is left untouched when nothing matches.
int CTCoupler::IsInstruction(CString mnemonic, tagINSTRUCTION_TABLE* row)
{
    const tagINSTRUCTION_TABLE* t = GetInstructionTable();
    if (!t || !row)
        return 0;
    CString text = LoadForm(mnemonic);
    for (; t->MnemonicText && *t->MnemonicText; ++t)
        if (MatchesForm(*t, text)) {
            *row = *t;
            return 1;
        }
    return 0;
}

// Looks for a row that fits the mnemonic, the operand count and the kind of each operand, so rows
// of one mnemonic are told apart by what they accept. On success the new operand records are added
// to operands and belong to the caller.
int CTCoupler::IsInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row, CArray<tagOPERAND_INFO*>* operands,
                             int* message)
{
    const tagINSTRUCTION_TABLE* t = GetInstructionTable();
    if (!t || !words || !row || !operands || words->GetSize() == 0)
        return 0;
    CString typed = words->GetAt(0);
    CString text = LoadForm(typed);
    int count = words->GetSize() - 1;
    for (; t->MnemonicText && *t->MnemonicText; ++t) {
        if (!MatchesForm(*t, text) || static_cast<int>(t->OperandCount & 0xFFFF) != count)
            continue;
        // The records stay owned here until the whole row fits. A row refused halfway frees its
        // own, and the caller's list never holds operands of a rejected row.
        std::vector<std::unique_ptr<tagOPERAND_INFO>> parsed;
        bool fits = true;
        for (int k = 0; k < count && fits; ++k) {
            auto info = std::make_unique<tagOPERAND_INFO>();
            // The name of a called function is no device, so it is stored as typed and not parsed.
            if (t->OperandAttr[k] == AttrFuncTarget) {
                info->Device = words->GetAt(k + 1);
                parsed.push_back(std::move(info));
                continue;
            }
            if (Binding().AnalyseOperand(words->GetAt(k + 1), info.get(), typed) != 0) {
                fits = false;
                break;
            }
            // Constants, floats and strings are told by their Device text, which overrides the bit
            // of the table item. The order of the tests below matters: a digit group adds its bit
            // to the one found, while a bit of a word replaces whatever was set before.
            DWORD bit = info->TableItem ? info->TableItem->KindBit : 0;
            if (info->Device == "K" || info->Device == "H")
                bit = kKindBitConstant;
            else if (info->Device == "E")
                bit = kKindBitFloat;
            else if (info->Device == "\"")
                bit = kKindBitString;
            if (info->Bits > 1)
                bit |= kKindBitDigitGroup;
            if (info->BitNo >= 0)
                bit = kKindBitWordBit;
            if (!(t->OperandMask[k] & bit))
                fits = false;
            if (Binding().IsDoubleWordInstruction(typed) && info->TableItem && info->TableItem->Kind != MemKindBit)
                info->IsDouble = 1;
            parsed.push_back(std::move(info));
        }
        if (!fits)
            continue;
        *row = *t;
        for (auto& p : parsed)
            operands->Add(p.release());
        return 1;
    }
    // Set only when the table was searched in vain; the early return for missing arguments leaves
    // message as it was.
    if (message)
        *message = 1102;
    return 0;
}

int CTCoupler::CheckInstruction(CString& line)
{
    return Binding().CheckInstructionString(line) == 0 ? 0 : -1;
}

// Moves the output that ends a row to the last column and fills the gap with lines. With 12
// columns and a coil at index 5 the shift is 6: the coil goes to index 11, and 5 to 10 become
// lines.
void CTCoupler::MoveOutputToNextRPR(CContactMemZoneArray* rows, int columns)
{
    for (CContactMemZone* row : *rows) {
        int end = row->GetSize() - 1;
        while (end >= 0 && row->GetAt(end)->GetLadderSymbol() == SymbolNone)
            --end;
        if (end >= 0) {
            LadderSymbol s = row->GetAt(end)->GetLadderSymbol();
            int start = end;
            // A box covers several cells, so its start is searched to the left and the whole box
            // moves together.
            if (s == SymbolBoxLast)
                while (start > 0 && row->GetAt(start)->GetLadderSymbol() != SymbolBox)
                    --start;
            if ((s == SymbolOut || s == SymbolOutH || s == SymbolOutHS || s == SymbolOneCell || s == SymbolBoxLast) &&
                end < columns - 1) {
                int shift = columns - 1 - end;
                row->GrowAt(columns);
                // Goes from right to left because the old and new places of a box can overlap; the
                // other way round, a cell already moved would be moved again.
                for (int c = end; c >= start; --c) {
                    CContact* from = row->GetAt(c);
                    CContact* to = row->GetAt(c + shift);
                    // The cells change places but their branch bits change back, so vertical lines
                    // stay in their columns and still meet the rows above and below.
                    UINT fb = from->GetBranch(), tb = to->GetBranch();
                    row->SetAt(c + shift, from);
                    row->SetAt(c, to);
                    from->SetBranch(tb);
                    to->SetBranch(fb);
                }
                for (int c = start; c < start + shift; ++c)
                    row->GetAt(c)->SetLadderSymbol(SymbolLine);
            }
        }
        row->GrowAt(columns);
    }
}

// A label makes a row non-blank even without cells. The branch bits of column 0 are not looked at,
// since AddContinuationLines sets them on each row it inserts that has cells.
int CTCoupler::IsBlankLine(CContactMemZone* row)
{
    if (!row || !row->GetKeyString().IsEmpty())
        return 0;
    for (int i = 0; i < row->GetSize(); ++i) {
        if (row->GetAt(i)->GetLadderSymbol() != SymbolNone)
            return 0;
        if (i > 0 && row->GetAt(i)->GetBranch() != 0)
            return 0;
    }
    return 1;
}

// Hands out duplicates of the block's rows and leaves those of the document in place. A negative
// first or last selects the cursor row, or row 0 without a view. point.y is made relative to the
// first row of the block.
int CTCoupler::RemoveContinuationLines(CKRMXView* view, CKRMXDoc* doc, CContactMemZoneArray* rows, CPoint& point,
                                       CStringArray*, int, int, int first, int last)
{
    if (!rows || !doc)
        return 1030;
    if (first < 0 || last < 0) {
        first = last = view ? view->m_CursorRow : 0;
    }
    if (int r = AnalyzeLadderBlock(doc, first, last, 0))
        return r;
    CContactMemZoneArray* d = GetContactMemZoneArray(doc);
    for (int i = first; i <= last; ++i)
        rows->Add(d->GetAt(i)->DupContactMemZone(-1));
    point.y -= first;
    return 0;
}

// Replaces the rows first to last of the document with duplicates of rows. A negative first
// deletes nothing and inserts at the top. The caller keeps its own rows, but their outputs are
// moved to the last column too.
int CTCoupler::AddContinuationLines(CKRMXView*, CKRMXDoc* doc, CContactMemZoneArray* rows, CPoint&, CStringArray*,
                                    int, int first, int last)
{
    CContactMemZoneArray* d = GetContactMemZoneArray(doc);
    if (!d || !rows)
        return 1030;
    if (first < 0) {
        first = 0;
        last = -1;
    }
    // Deletes at the same index each time, because the rows below move up by one.
    for (int i = first; i <= last && first < d->GetSize(); ++i) {
        delete d->GetAt(first);
        d->RemoveAt(first);
    }
    MoveOutputToNextRPR(rows, GetColumns(doc));
    for (int i = 0; i < rows->GetSize(); ++i) {
        CContactMemZone* copy = rows->GetAt(i)->DupContactMemZone(-1);
        copy->SetDocument(doc);
        if (copy->GetSize() > 0)
            copy->GetAt(0)->SetBranch(3);
        d->InsertAt(first + i, copy);
    }
    return 0;
}

#include "KREditor/Binding/EditorStrings.h"
#include "Resources.h"
namespace {
// The ids from 4095 on are results of CheckMessage that the table in ConvertStrings.cpp does not
// list; the two tables share no id.
struct CStandInStrings {
    CStandInStrings()
    {
        kr::RegisterStringTable(kr::kEditorModule, {
            {1102, "指令格式错误。"}, {1114, "梯形图块的连接不正确。"}, {1144, "输出之前缺少条件。"},
            {4095, "4095"}, {4096, "4096"}, {4099, "4099"}, {4102, "4102"}, {4125, "4125"}, {4126, "4126"},
            {4211, "4211"},
        });
    }
} g_standInStrings;
} // namespace
