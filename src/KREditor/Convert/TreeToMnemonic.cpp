// A block's parse tree written as the controller's instruction list, with
// the block and branch-stack instructions where results meet.
#include <algorithm>
#include <memory>

#include "ConvertHost.h"
#include "ConvertInternal.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Logger.h"
#include "Mnemonic.h"
#include "ParseTree.h"

namespace {

constexpr const char* kTag = "EDR_Convert";
constexpr const char* kAndBlock = "AND-BLK";
constexpr const char* kOrBlock = "OR-BLK";
constexpr const char* kPush = "M-PUSH";
constexpr const char* kRead = "M-READ";
constexpr const char* kPop = "M-POP";
constexpr int kMaxOpenLoads = 8;

// The row is the symbol's distance from SymbolContact, so the six contact symbols must keep the
// table's order. A mode other than LadderAnd and LadderOr gives the LD form; distance 2 with
// LadderOr gives "ORP ".
const char* ContactPrefix(LadderSymbol s, int mode)
{
    static const char* const prefixes[6][3] = {
        {"LD ", "AND ", "OR "},       {"LDI ", "ANI ", "ORI "},  {"LDP ", "ANDP ", "ORP "},
        {"LDPI ", "ANDPI ", "ORPI "}, {"LDF ", "ANDF ", "ORF "}, {"LDFI ", "ANDFI ", "ORFI "},
    };
    const int column = mode == LadderAnd ? 1 : mode == LadderOr ? 2 : 0;
    return prefixes[s - SymbolContact][column];
}

} // namespace

// The mode settles how contacts and compares join the result so far (LD, AND or OR); coils and
// boxes ignore it. Without cells, or for a symbol not handled here, the line is empty.
CString CLadderConverter::GetMnemonic(int mode, CArray<CContact*, CContact*>* cells)
{
    CString line;
    if (!cells || cells->GetSize() == 0)
        return line;
    CContact* first = cells->GetAt(0);
    const LadderSymbol s = first->GetLadderSymbol();
    const int n = cells->GetSize();
    // Appended in place: the line is built for every element converted.
    switch (s) {
    case SymbolContact:
    case SymbolContactNot:
    case SymbolRising:
    case SymbolRisingNot:
    case SymbolFalling:
    case SymbolFallingNot:
        line += ContactPrefix(s, mode);
        line += first->GetOperand();
        break;
    case SymbolInv:
    case SymbolMep:
    case SymbolMef:
        line += s == SymbolInv ? "INV " : s == SymbolMep ? "MEP " : "MEF ";
        line += first->GetOperand();
        break;
    case SymbolOut:
    case SymbolOutH:
    case SymbolOutHS: {
        line += s == SymbolOut ? "OUT " : s == SymbolOutH ? "OUTH " : "OUTHS ";
        line += first->GetOperand();
        const CString sub = first->GetSubString();
        if (!sub.IsEmpty()) {
            line += ' ';
            line += sub;
        }
        break;
    }
    case SymbolOneCell: line = first->GetOperand(); break;
    case SymbolBox:
    case SymbolBoxMiddle:
    case SymbolBoxLast:
        line = first->GetOperand();
        for (int k = 1; k < n && cells->GetAt(k - 1)->GetLadderSymbol() != SymbolBoxLast; ++k) {
            line += ' ';
            line += cells->GetAt(k)->GetOperand();
        }
        break;
    case SymbolCompare:
    case SymbolCompareMiddle:
    case SymbolCompareLast: {
        const char* head = mode == LadderAnd ? "AND" : mode == LadderOr ? "OR" : "LD";
        for (int k = 0; k < n; ++k) {
            CString text = cells->GetAt(k)->GetOperand();
            // A cell that holds a comparison sign gets the prefix: cells "=", "D0", "K5" in
            // LadderAnd mode give "AND= D0 K5".
            if (text.FindOneOf("=<>") >= 0)
                text = head + text;
            if (k > 0)
                line += " ";
            line += text;
            if (cells->GetAt(k)->GetLadderSymbol() == SymbolCompareLast)
                break;
        }
        break;
    }
    case SymbolOutBox: line = first->GetOperand() + " " + first->GetSubString(); break;
    default: break;
    }
    return line;
}

// Writes the subtree depth first, left before right. open returns how many loads it leaves
// unjoined, peak the most open at one time. (X0 or X1) and (X2 or X3) gives LD X0, OR X1, LD X2,
// OR X3, AND-BLK with open 1 and peak 2. On false the list is incomplete and the caller has to
// drop it.
bool CLadderConverter::ListOfTree(LadderOperation mode, CParseTree* node, CMnemonicArray& lines, int& open, int& peak,
                                  int* result, CString* text)
{
    using namespace kr::convert;

    open = 0;
    peak = 0;
    // The subtrees write straight into the one list of the block: each
    // subtree's lines are the tail of the list from where it began.
    const int start = lines.GetSize();
    int leftOpen = 0, leftPeak = 0;
    CParseTree* l = node->GetLeft();
    if (l) {
        LadderOperation lm = mode;
        // Here the node is a further branch of an OR. If the branch before it has an output, this
        // one goes on from the result at the junction, so its first contact is an AND; otherwise
        // it starts its own load, which OR-BLK joins later.
        if (mode == LadderOr) {
            CParseTree* parent = node->GetParent();
            lm = parent && parent->GetLeft() && parent->GetLeft()->HasOutEquivalent() ? LadderAnd : LadderLoad;
        }
        bool closeWithBlock = false;
        // AND joins a single contact, not a parallel group. The group therefore starts with its
        // own LD, and AND-BLK joins the two results, leaving one load fewer open.
        if (lm == LadderAnd && !l->HasOutEquivalent() && l->GetOperation() == LadderOr) {
            lm = LadderLoad;
            closeWithBlock = true;
        }
        if (!ListOfTree(lm, l, lines, leftOpen, leftPeak, result, text))
            return false;
        if (closeWithBlock) {
            lines.Add(new CMnemonic(kAndBlock));
            --leftOpen;
        }
        // Must run before the right branch is written, because SetPushPop puts M-POP at the end of
        // the whole list. X0 followed by the branches X1-Y0 and Y1 gives LD X0, M-PUSH, AND X1,
        // OUT Y0, M-POP, OUT Y1.
        if (node->GetOperation() == LadderOr && l->HasAndEquivalent() && l->HasOutEquivalent())
            SetPushPop(&lines, start);
    }
    CParseTree* r = node->GetRight();
    const int rightStart = lines.GetSize();
    int rightOpen = 0, rightPeak = 0;
    if (r) {
        LadderOperation rm = node->GetOperation();
        if (rm == LadderAnd && r->GetOperation() == LadderOr && !r->HasOutEquivalent())
            rm = LadderLoad;
        if (!ListOfTree(rm, r, lines, rightOpen, rightPeak, result, text))
            return false;
    }

    if (l && r) {
        const int rightSize = lines.GetSize() - rightStart;
        // A single line such as OR X1 joins by itself. A longer list that begins with a load has a
        // result of its own, which a block instruction must join, unless the operand holds
        // outputs.
        const bool block = !r->HasOutEquivalent() && rightSize > 1 && lines.GetAt(rightStart)->IsLoadInstruction();
        open = leftOpen + rightOpen;
        // The left operand's loads stay open while the right one is written: 1 left open and a
        // right peak of 2 give 3.
        peak = std::max(leftPeak, leftOpen + rightPeak);
        if (block) {
            lines.Add(new CMnemonic(node->GetOperation() == LadderAnd ? kAndBlock : kOrBlock));
            --open;
        }
    } else if (l || r) {
        // A node with one operand only is not made by the parse; its
        // operand's list stands for it.
        open = l ? leftOpen : rightOpen;
        peak = l ? leftPeak : rightPeak;
    } else if (node->GetContacts() && node->GetContacts()->GetSize() > 0) {
        CString line = GetMnemonic(mode, node->GetContacts());
        if (InstructionCategory(FirstWord(line)) == CategoryLoad) {
            open = 1;
            peak = 1;
        }
        lines.Add(new CMnemonic(std::move(line)));
    }
    if (peak > kMaxOpenLoads) {
        if (result)
            *result = kTooManyLoads;
        if (text)
            *text = Message(kTooManyLoads);
        return false;
    }
    return true;
}

// The caller owns the returned list. Null means no node or a refusal by ListOfTree; the partly
// written list is then freed here.
CMnemonicArray* CLadderConverter::ConvertParseTreeToMnemonic(LadderOperation mode, CParseTree* node, int* result,
                                                             CString* text)
{
    if (!node)
        return nullptr;
    int open = 0, peak = 0;
    auto lines = std::make_unique<CMnemonicArray>();
    // Most blocks make a few lines: one allocation holds them.
    lines->Std().reserve(8);
    return ListOfTree(mode, node, *lines, open, peak, result, text) ? lines.release() : nullptr;
}

// Keeps the result at a junction for the branch written next. Leading outputs are passed over,
// M-PUSH goes before the first contact and M-POP to the end. If a push is met first, an earlier
// branch has already opened the pair, so it is extended rather than nested.
void CLadderConverter::SetPushPop(CMnemonicArray* lines, int from)
{
    if (!lines)
        return;
    for (int i = std::max(from, 0); i < lines->GetSize(); ++i) {
        CMnemonic* line = lines->GetAt(i);
        if (line->Text == kPush) {
            ConvertPopToRead(lines, from);
            return;
        }
        if (IsAndEquivarentMnemonic(line)) {
            lines->InsertAt(i, new CMnemonic(kPush));
            lines->Add(CString(kPop));
            return;
        }
    }
}

// Extends a pair by one branch: M-PUSH, AND X1, OUT Y1, M-POP, AND X2, OUT Y2 becomes M-PUSH, AND
// X1, OUT Y1, M-READ, AND X2, OUT Y2, M-POP. Without a matching pop the list stays as it is.
void CLadderConverter::ConvertPopToRead(CMnemonicArray* lines, int from)
{
    if (!lines)
        return;
    // From -1 the first push brings the depth to 0, so a pop met at depth 0 is the one that closes
    // that push.
    int depth = -1;
    int pop = -1;
    for (int i = std::max(from, 0); i < lines->GetSize() && pop < 0; ++i) {
        const CString& t = lines->GetAt(i)->Text;
        if (t == kPush)
            ++depth;
        else if (t == kPop && depth == 0)
            pop = i;
        else if (t == kPop)
            --depth;
    }
    if (pop < 0)
        return;
    // Contacts inside a nested pair do not count, since its pop brings the earlier result back.
    // With no contact outside such pairs, the next branch can go on from the popped result and no
    // read is needed.
    depth = 0;
    for (int i = pop + 1; i < lines->GetSize(); ++i) {
        CMnemonic* line = lines->GetAt(i);
        if (line->Text == kPush) {
            ++depth;
        } else if (line->Text == kPop) {
            --depth;
        } else if (depth == 0 && IsAndEquivarentMnemonic(line)) {
            lines->GetAt(pop)->Text = kRead;
            lines->Add(CString(kPop));
            return;
        }
    }
}

// The flat-list counterpart of the peak in ListOfTree: loads add one, block instructions take one
// off. Returns -1 at the ninth open load, otherwise 0, also for a null list.
int CLadderConverter::CheckContinuousLD(CMnemonicArray* lines)
{
    if (!lines)
        return 0;
    int count = 0;
    for (CMnemonic* line : *lines) {
        CStringArray words;
        AnalyzeInstruction(words, line->Text);
        if (words.GetSize() == 0)
            continue;
        const int category = InstructionCategory(words[0]);
        if (category == CategoryLoad && ++count > kMaxOpenLoads)
            return -1;
        if (category == CategoryBlockSeries || category == CategoryBlockParallel)
            --count;
    }
    return 0;
}

int CLadderConverter::IsAndEquivarentMnemonic(CMnemonic* line)
{
    if (!line)
        return 0;
    const int category = InstructionCategory(FirstWord(line->Text));
    return category == CategoryLoad || category == CategorySeries || category == CategoryParallel ? 1 : 0;
}

int CLadderConverter::IsOutEquivarentMnemonic(CMnemonic* line)
{
    if (!line)
        return 0;
    const int category = InstructionCategory(FirstWord(line->Text));
    return category == CategoryCoil || category == CategoryApplication || category == CategoryStandAlone ? 1 : 0;
}

// Looks a row up by the low 12 bits of the word; where rows share a code, the first wins. The
// index is rebuilt only when the table pointer changes, so a table altered in place keeps its old
// index.
const tagINSTRUCTION_TABLE* CLadderConverter::RowOfCode(DWORD word)
{
    const tagINSTRUCTION_TABLE* table = GetInstructionTable();
    if (!table)
        return nullptr;
    if (m_RowOfCodeOf != table) {
        m_RowOfCode.assign(0x1000, -1);
        m_RowOfCodeOf = table;
        for (const tagINSTRUCTION_TABLE* r = table; r->MnemonicText && *r->MnemonicText; ++r) {
            int& first = m_RowOfCode[r->InsCode & 0xFFF];
            if (first < 0)
                first = static_cast<int>(r - table);
        }
    }
    const int index = m_RowOfCode[word & 0xFFF];
    return index >= 0 ? table + index : nullptr;
}

// Bit 18 marks the 32-bit form and bit 19 the pulse form; for labels the bits from 20 up hold the
// number, so 5 there gives P5 or I5. Null or an unknown code gives an empty string.
CString CLadderConverter::GetInstructionString(const DWORD* word)
{
    const tagINSTRUCTION_TABLE* row = word ? RowOfCode(*word) : nullptr;
    if (!row)
        return CString();
    const DWORD w = *word;
    CString name(row->MnemonicText);
    if (w & (1u << 18)) {
        // Instructions that are 32-bit by name (SIN, MOVEJOG, the E family)
        // carry the bit without a D form of their own.
        const bool floating = name.GetLength() > 0 && name[0] == 'E' && name != "EI" && name != "EXTR" &&
            name != "END" && name != "ENDS" && name != "ENCO";
        if (!floating && !Binding().IsDoubleWordInstruction(name)) {
            const int op = name.FindOneOf("=<>");
            CString head = op >= 0 ? name.Left(op) : CString();
            head.MakeUpper();
            // A compare contact takes the D before its sign, so LD= becomes LDD=, while other
            // names take it in front, as in DBKCMP=.
            if (op >= 0 && name.Find("BKCMP") < 0 && (head == "LD" || head == "AND" || head == "OR"))
                name.Insert(op, 'D');
            else
                name = "D" + name;
        }
    }
    if (name == "Label" || name == "LabelI") {
        CString label;
        label.Format(name == "Label" ? "P%u" : "I%u", static_cast<unsigned>(w >> 20));
        return label;
    }
    if (w & (1u << 19))
        name += "P";
    return name;
}

// Works on a copy of the block, so compressing it leaves the document alone, but the view's cursor
// does move to the first row. Each step runs only while result is 0, and lines are added only once
// the whole list exists, so a block without a list adds none.
int CLadderConverter::OutputLadderBlock(CKRMXView* view, int& first, int& last, std::vector<CString>& lines)
{
    using namespace kr::convert;

    KR_TRACE_DETAIL(kTag);
    if (!view)
        return kNoDocument;
    CKRMXDoc* doc = view->GetDocument();
    tagLadderError error;
    if (CheckLabelPosition(doc, first, last, &error) != 0)
        return kLabelPosition;
    view->m_CursorColumn = 1;
    view->m_CursorRow = first;
    CContactMemZoneArray block;
    CStringArray numbers;
    CPoint position(1, first);
    int result = m_Host.RemoveContinuationLines(view, doc, &block, position, &numbers, 0, 0, first, last);
    if (result == 0) {
        CompressCM(&block);
        if (block.GetSize() == 0)
            result = kConnection;
        else if (IsTooLarge(&block))
            result = kOverCapacity;
    }
    if (result == 0)
        result = CheckConnection(&block, &error);
    std::unique_ptr<CMnemonicArray> list;
    if (result == 0) {
        CPoint from(0, 0);
        CPoint to(block.GetAt(0)->GetSize(), block.GetSize() - 1);
        std::unique_ptr<CParseTree> tree(ConvertDocumentToParseTree(&block, from, to, &result, &error));
        // A missing tree must not leave result at 0, or the caller would take the block for
        // written.
        if (!tree && result == 0)
            result = error.MessageId ? error.MessageId : kConnection;
        if (tree) {
            list.reset(ConvertParseTreeToMnemonic(LadderLoad, tree.get(), &result, &error.Text));
            if (!list && result == 0)
                result = kTooManyLoads;
        }
    }
    if (list) {
        for (CMnemonic* line : *list)
            lines.push_back(line->Text);
        CContactMemZone* head = m_Editor.GetContactMemZone(doc, first);
        if (head && !head->GetKeyString().IsEmpty())
            lines.push_back(head->GetKeyString());
    }
    DeleteRows(&block);
    return result;
}
