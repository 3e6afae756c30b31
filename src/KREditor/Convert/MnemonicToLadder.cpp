// An instruction list read back into ladder: each line becomes elements, a
// stack machine over the block and branch instructions joins them into one
// parse tree per ladder block, and each tree is laid out as rows.
#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ConvertHost.h"
#include "ConvertInternal.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Mnemonic.h"
#include "ParseTree.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "EDR_Convert";

// The same text as the forward conversion's 1140: the list does not hang together.
constexpr UINT kUnbalanced = kr::convert::kBadOperand;
constexpr int kPointerKind = 6;
constexpr int kInterruptKind = 10;

void ShowStop(UINT id)
{
    CDllResourceGuard guard;
    AfxMessageBox(id, MB_ICONSTOP);
}

void ShowLine(const CString& line)
{
    CString text;
    text.Format(kr::convert::Message(kr::convert::kUnknownLine), line.GetString());
    AfxMessageBox(text, MB_ICONSTOP);
}

CContact* NewElement(LadderSymbol symbol, const CString& operand, bool continuesLeft = false)
{
    auto* element = new CContact;
    element->SetLadderSymbol(symbol);
    element->SetOperand(operand);
    element->SetContinueToLeft(continuesLeft ? 1 : 0);
    return element;
}

void DeleteElements(CContactArray* elements)
{
    if (!elements)
        return;
    for (CContact* element : *elements)
        delete element;
    delete elements;
}

void DeleteOperands(CArray<tagOPERAND_INFO*>& operands)
{
    for (tagOPERAND_INFO* operand : operands)
        delete operand;
    operands.RemoveAll();
}

} // namespace

// The first word of a line as AnalyzeInstruction splits it: a line without
// a quoted operand splits at its spaces, and a line that begins with a
// space is one word.
CString CLadderConverter::FirstWord(const CString& line)
{
    if (line.Find('"', 1) >= 0) {
        CStringArray words;
        AnalyzeInstruction(words, line);
        return words.GetSize() > 0 ? words[0] : CString();
    }
    const int space = line.Find(' ');
    return space > 0 ? line.Left(space) : line;
}

namespace {

bool IsMarker(const CParseTree* tree, LadderOperation marker) { return tree && tree->GetOperation() == marker; }

bool IsAnyMarker(const CParseTree* tree) { return IsMarker(tree, LadderPush) || IsMarker(tree, LadderRead); }

// Joins a tree in series with what stands on the stack: at once onto a
// load, or as a pending join (series after a branch point that feeds plain
// conditions, parallel after outputs). The stack takes the tree; false when
// a branch point has nothing below it.
bool JoinInSeries(CTreeStack& trees, CWordStack& joins, CParseTree* tree)
{
    CParseTree* top = trees.Top();
    if (IsMarker(top, LadderPush)) {
        CParseTree* marker = trees.Pop();
        CParseTree* below = trees.Top();
        trees.Push(marker);
        trees.Push(tree);
        if (!below)
            return false;
        joins.Push(below->AllOutEquivalent() ? LadderOr : LadderAnd);
    } else if (top && top->AllLoadEquivalent()) {
        trees.Pop();
        trees.Push(new CParseTree(LadderAnd, top, tree));
    } else {
        trees.Push(tree);
        joins.Push(LadderOr);
    }
    return true;
}

// One line of the list made into elements, with the row that classifies it.
struct CLine {
    CLine() = default;
    CLine(const CLine&) = delete;
    CLine& operator=(const CLine&) = delete;
    ~CLine() { DeleteElements(elements); }

    // Makes the line a new one.
    void Reset()
    {
        DeleteElements(elements);
        elements = nullptr;
        row = tagINSTRUCTION_TABLE{};
    }

    // Hands the elements over to a new leaf.
    CParseTree* TakeLeaf()
    {
        auto* leaf = new CParseTree(elements);
        elements = nullptr;
        return leaf;
    }
    int Category() const { return static_cast<int>(row.Category); }

    tagINSTRUCTION_TABLE row{};
    CContactArray* elements = nullptr;
};

} // namespace

namespace {

// The elements of a checked instruction line; null for a block or branch
// instruction. The row is the one the check chose.
CContactArray* ElementsOf(const CStringArray& words, const tagINSTRUCTION_TABLE& row)
{
    const int count = words.GetSize();
    auto word = [&words, count](int i) { return i < count ? words.GetAt(i) : CString(); };
    auto elements = std::make_unique<CContactArray>();
    switch (row.Category) {
    case CategoryLoad:
    case CategorySeries:
    case CategoryParallel:
        if (count == 1) {
            elements->Add(NewElement(row.Symbol, CString()));
        } else if (row.Symbol == SymbolCompare) {
            // The operator is the table's, or the line's own with the data
            // size letter for a 32-bit compare.
            CString rowName(row.MnemonicText);
            CString op = rowName.Mid(std::max(0, rowName.FindOneOf("=<>")));
            const CString mnemonic = word(0);
            const int at = mnemonic.FindOneOf("=<>");
            if (at >= 0) {
                CString head = mnemonic.Left(at);
                if (head == "LDD" || head == "ANDD" || head == "ORD")
                    op = "D" + mnemonic.Mid(at);
            }
            elements->Add(NewElement(SymbolCompare, op));
            elements->Add(NewElement(SymbolCompareMiddle, word(1), true));
            elements->Add(NewElement(SymbolCompareLast, word(2), true));
        } else {
            elements->Add(NewElement(row.Symbol, word(1)));
        }
        break;
    case CategoryCoil: {
        CContact* coil = NewElement(row.Symbol, word(1));
        if (count > 2)
            coil->SetSubString(word(2));
        elements->Add(coil);
        break;
    }
    case CategoryApplication:
    case CategoryStandAlone:
        if (count == 1) {
            elements->Add(NewElement(row.Symbol, word(0)));
        } else {
            for (int i = 0; i < count; ++i) {
                LadderSymbol symbol = i == 0 ? SymbolBox : (i == count - 1 ? SymbolBoxLast : SymbolBoxMiddle);
                elements->Add(NewElement(symbol, word(i), i > 0));
            }
        }
        break;
    default: return nullptr;
    }
    return elements.release();
}

} // namespace

CContactArray* CLadderConverter::MakeContactsFromInstruction(CStringArray* words, tagINSTRUCTION_TABLE* row,
                                                             CArray<tagOPERAND_INFO*>* operands)
{
    if (!words || !row || !operands)
        return nullptr;
    if (IsInstruction(words, row, operands))
        return ElementsOf(*words, *row);
    tagOPERAND_INFO label;
    const CString first = words->GetSize() > 0 ? words->GetAt(0) : CString();
    if (words->GetSize() == 1 && Binding().AnalyseOperand(first, &label, CString()) == 0 && label.TableItem &&
        (label.TableItem->Kind == kPointerKind || label.TableItem->Kind == kInterruptKind)) {
        auto elements = std::make_unique<CContactArray>();
        elements->Add(NewElement(SymbolNone, first));
        row->Category = CategoryLabel;
        row->Symbol = SymbolNone;
        return elements.release();
    }
    ShowStop(kr::convert::kNotALine);
    return nullptr;
}

void CLadderConverter::DeleteParseTree(CParseTree* tree)
{
    if (!tree)
        return;
    // The elements of a reverse conversion's leaves belong to the
    // conversion, not to the tree.
    if (CContactArray* elements = tree->GetContacts()) {
        for (CContact* element : *elements)
            delete element;
        elements->RemoveAll();
    }
    CParseTree* left = tree->GetLeft();
    CParseTree* right = tree->GetRight();
    tree->SetLeft(nullptr);
    tree->SetRight(nullptr);
    DeleteParseTree(right);
    DeleteParseTree(left);
    delete tree;
}

void CLadderConverter::DeleteParseTrees(CTreeStack* trees)
{
    if (!trees)
        return;
    while (CParseTree* tree = trees->Pop())
        DeleteParseTree(tree);
}

int CLadderConverter::ContinueLadderBlock(CMnemonicArray* list, int index, int category)
{
    if (category == CategoryStandAlone || category == CategoryLabel)
        return 0;
    if (category != CategoryLoad)
        return 1;
    if (!list)
        return 0;
    short depth = 1;
    for (int i = index + 1; i < list->GetSize(); ++i) {
        // Only the first word counts; its row's category is looked up once
        // per mnemonic.
        const int next = InstructionCategory(FirstWord(list->GetAt(i)->Text));
        if (next < 0)
            return 1;
        switch (next) {
        case CategoryLoad: ++depth; break;
        case CategoryBlockSeries:
        case CategoryBlockParallel: --depth; break;
        case CategoryCoil:
        case CategoryApplication:
        case CategoryStandAlone: return depth > 0 ? 0 : 1;
        default: break;
        }
    }
    return 0;
}

int CLadderConverter::CleanParseTreeStack(CTreeStack* trees, CWordStack* joins)
{
    if (!trees || !joins)
        return 0;
    while (!joins->IsEmpty()) {
        if (trees->GetSize() == 1)
            return 1;
        if (trees->IsEmpty()) {
            ShowStop(kUnbalanced);
            return 0;
        }
        CParseTree* right = trees->Pop();
        CParseTree* left = trees->Pop();
        const WORD join = joins->Pop();
        trees->Push(new CParseTree(static_cast<LadderOperation>(join), left, right));
    }
    return 1;
}

CTreeStack* CLadderConverter::ConvertMnemonicToParseTree(CMnemonicArray* list)
{
    KR_TRACE(kTag);
    auto trees = std::make_unique<CTreeStack>();
    CWordStack joins;
    // Deletes whatever was built, elements included.
    auto discard = [&] {
        DeleteParseTrees(trees.get());
        return nullptr;
    };
    const int count = list ? list->GetSize() : 0;
    int step = -1;
    bool stopped = false;

    // What the check made of each distinct instruction line: its words as
    // the check leaves them and the row it chose. Programs repeat their
    // lines, and nothing the check reads changes while the list is read;
    // the lines stay in place, so their texts are the keys.
    struct CChecked {
        CStringArray words;
        tagINSTRUCTION_TABLE row;
    };
    std::unordered_map<std::string_view, CChecked> checked;
    CStringArray words;
    // For the same reason each mnemonic's 32-bit form is asked of the
    // binding once, as while a conversion runs.
    struct CDoubleWordsOnce {
        CLadderConverter* converter;
        bool running;
        ~CDoubleWordsOnce()
        {
            if (running)
                return;
            converter->m_RunLinesOn = false;
            converter->m_RunDoubleWords.clear();
        }
    } doubleWordsOnce{this, m_RunLinesOn};
    m_RunLinesOn = true;
    // Makes the elements of line i; false for a line that is neither an
    // instruction nor a label.
    auto make = [&](int i, CLine& line) {
        const CString& text = list->GetAt(i)->Text;
        line.row.Category = 0;
        if (auto known = checked.find(text.Std()); known != checked.end()) {
            line.row = known->second.row;
            line.elements = ElementsOf(known->second.words, line.row);
            return line.elements || line.Category() != 0;
        }
        words.RemoveAll();
        AnalyzeInstruction(words, text);
        CArray<tagOPERAND_INFO*> operands;
        if (IsInstruction(&words, &line.row, &operands)) {
            line.elements = ElementsOf(words, line.row);
            checked.emplace(text.Std(), CChecked{words, line.row});
        } else {
            // A label, or a line refused with its message.
            line.elements = MakeContactsFromInstruction(&words, &line.row, &operands);
        }
        DeleteOperands(operands);
        return line.elements || line.Category() != 0;
    };

    // The line after an output is made once to look at it, and then kept
    // for its own turn: the current line and the one ahead take turns in
    // two slots.
    CLine slots[2];
    int aheadSlot = 0;
    int aheadIndex = -1;

    int index = 0;
    for (; index < count && !stopped; ++index) {
        CMnemonic* mnemonic = list->GetAt(index);
        const int slot = aheadIndex == index ? aheadSlot : 0;
        if (aheadIndex != index)
            slots[slot].Reset();
        aheadIndex = -1;
        CLine& line = slots[slot];
        if (!line.elements && line.Category() == 0 && !make(index, line)) {
            ShowLine(mnemonic->GetString());
            return discard();
        }

        if (getJumpStep() != -1) {
            if (line.elements && step + 1 == getJumpStep()) {
                line.elements->GetAt(0)->SetSelect(1);
                setJumpStep(-1);
            }
            // A line read from object code takes as many steps as it has
            // words; a label is one step, as in the code.
            const int operands = static_cast<int>(line.row.OperandCount & 0xFFFF);
            if (mnemonic->ObjectCode.GetSize() > 0)
                step += mnemonic->ObjectCode.GetSize() / 4;
            else if (line.Category() == CategoryLabel)
                step += 1;
            else
                step += operands + (line.elements && operands > 3 ? 2 : 1);
        }

        switch (line.Category()) {
        case CategoryLoad: trees->Push(line.TakeLeaf()); break;
        case CategorySeries:
            if (trees->IsEmpty() || !JoinInSeries(*trees, joins, line.TakeLeaf()))
                stopped = true;
            break;
        case CategoryParallel: {
            CParseTree* top = trees->Top();
            if (top && top->AllLoadEquivalent()) {
                trees->Pop();
                trees->Push(new CParseTree(LadderOr, top, line.TakeLeaf()));
            } else {
                stopped = true;
            }
            break;
        }
        case CategoryCoil:
        case CategoryApplication: {
            CParseTree* top = trees->Top();
            if (!top) {
                stopped = true;
                break;
            }
            if (IsMarker(top, LadderRead)) {
                CParseTree* marker = trees->Pop();
                CParseTree* below = trees->Pop();
                trees->Push(marker);
                if (!below) {
                    stopped = true;
                    break;
                }
                trees->Push(new CParseTree(LadderOr, below, line.TakeLeaf()));
                break;
            }
            const LadderOperation join = top->AllLoadEquivalent() ? LadderAnd : LadderOr;
            if (index + 1 >= count) {
                trees->Pop();
                trees->Push(new CParseTree(join, top, line.TakeLeaf()));
                break;
            }
            aheadSlot = 1 - slot;
            aheadIndex = index + 1;
            CLine& next = slots[aheadSlot];
            next.Reset();
            if (!make(index + 1, next)) {
                ShowLine(mnemonic->GetString());
                return discard();
            }
            if (!next.elements) {
                trees->Push(line.TakeLeaf());
                joins.Push(join);
            } else if (ContinueLadderBlock(list, index + 1, next.Category()) == 0) {
                trees->Pop();
                trees->Push(new CParseTree(join, top, line.TakeLeaf()));
                if (!CleanParseTreeStack(trees.get(), &joins))
                    return discard();
            } else {
                trees->Push(line.TakeLeaf());
                joins.Push(join);
            }
            break;
        }
        case CategoryStandAlone:
        case CategoryLabel:
            if (!CleanParseTreeStack(trees.get(), &joins))
                return discard();
            trees->Push(line.TakeLeaf());
            break;
        case CategoryBlockSeries:
            if (trees->GetSize() < 2 || !JoinInSeries(*trees, joins, trees->Pop()))
                stopped = true;
            break;
        case CategoryBlockParallel: {
            if (trees->GetSize() < 2) {
                stopped = true;
                break;
            }
            CParseTree* right = trees->Pop();
            CParseTree* left = trees->Pop();
            trees->Push(new CParseTree(LadderOr, left, right));
            break;
        }
        case CategoryPush: trees->Push(new CParseTree(LadderPush, nullptr, nullptr)); break;
        case CategoryRead:
        case CategoryPop: {
            if (trees->GetSize() < 2) {
                stopped = true;
                break;
            }
            // Fold the trees above the nearest branch marker into one.
            CParseTree* folded = trees->Pop();
            CParseTree* marker = nullptr;
            bool above = false;
            if (IsAnyMarker(folded)) {
                marker = folded;
                folded = nullptr;
            } else {
                above = true;
                for (;;) {
                    CParseTree* below = trees->Pop();
                    if (!below || (!IsAnyMarker(below) && joins.IsEmpty())) {
                        // Nothing to fold into: put back what was taken.
                        if (below)
                            trees->Push(below);
                        trees->Push(folded);
                        stopped = true;
                        break;
                    }
                    if (IsAnyMarker(below)) {
                        marker = below;
                        break;
                    }
                    folded = new CParseTree(static_cast<LadderOperation>(joins.Pop()), below, folded);
                }
                if (stopped)
                    break;
            }
            delete marker;
            if (!above)
                break;
            trees->Push(folded);
            if (line.Category() == CategoryRead)
                trees->Push(new CParseTree(LadderRead, nullptr, nullptr));
            break;
        }
        default: break;
        }
    }

    if (!stopped && !CleanParseTreeStack(trees.get(), &joins))
        return discard();
    // A list that stops before its end, or leaves a join pending, does not
    // hang together; what was built so far is not the program.
    if (stopped || !joins.IsEmpty() || trees->IsEmpty()) {
        ShowStop(kUnbalanced);
        return discard();
    }
    return trees.release();
}

CContactMemZoneArray* CLadderConverter::ConvertParseTreeToLadderBlock(CKRMXDoc* doc, CTreeStack* trees, CString& label)
{
    label.Empty();
    CParseTree* tree = trees ? trees->Pop() : nullptr;
    if (!tree)
        return nullptr;
    // The elements belong to the conversion and go with the tree: the
    // rows take them over rather than copies of them.
    CContactMemZoneArray* block = tree->TakeLadderBlock(label);
    if (block)
        for (CContactMemZone* statement : *block)
            statement->SetDocument(doc);
    DeleteParseTree(tree);
    return block;
}

int CLadderConverter::ConvertParseTreeToLadder(CKRMXDoc* doc, CTreeStack* trees)
{
    KR_TRACE(kTag);
    CContactMemZoneArray* document = m_Editor.GetContactMemZoneArray(doc);
    if (!document || !trees)
        return 0;
    // Every block goes in front of what the document holds, the last block
    // first. Putting each at row 0 of the document would move every row
    // below it each time; the rows of each block are kept in order instead,
    // and the blocks go in together at the end, in program order.
    struct CLaid {
        CLaid() = default;
        CLaid(const CLaid&) = delete;
        CLaid& operator=(const CLaid&) = delete;
        ~CLaid()
        {
            for (CContactMemZone* row : rows)
                delete row;
        }
        // The rows of the blocks laid out so far, and where each block's
        // rows begin.
        std::vector<CContactMemZone*> rows;
        std::vector<size_t> starts;
    } laid;
    laid.starts.reserve(static_cast<size_t>(trees->GetSize()));
    auto putIn = [&] {
        CContactMemZoneArray front;
        front.Std().reserve(laid.rows.size());
        size_t end = laid.rows.size();
        for (size_t block = laid.starts.size(); block-- > 0;) {
            const auto first = laid.rows.begin() + static_cast<std::ptrdiff_t>(laid.starts[block]);
            front.Std().insert(front.Std().end(), first, laid.rows.begin() + static_cast<std::ptrdiff_t>(end));
            end = laid.starts[block];
        }
        document->InsertAt(0, &front);
        laid.rows.clear();
        laid.starts.clear();
    };
    auto stop = [&](UINT id) {
        putIn();
        DeleteParseTrees(trees);
        ShowStop(id);
        return 0;
    };
    // One block's rows as the wrapping leaves them.
    CContactMemZoneArray rows;
    while (!trees->IsEmpty()) {
        CString label;
        std::unique_ptr<CContactMemZoneArray> block(ConvertParseTreeToLadderBlock(doc, trees, label));
        if (!block) {
            // A tree that lays out as nothing: the program cannot be rebuilt whole.
            if (label.IsEmpty())
                return stop(kUnbalanced);
            // The label names the first statement of the block after it.
            if (!laid.starts.empty()) {
                if (laid.starts.back() < laid.rows.size())
                    laid.rows[laid.starts.back()]->SetKeyString(label);
            } else if (document->GetSize() > 0) {
                document->GetAt(0)->SetKeyString(label);
            }
            continue;
        }
        CPoint position;
        CStringArray numbers;
        int result = 0;
        {
            // The wrapping puts the rows in front of the document's
            // statements; here the document's statements are the block's own.
            CContactMemZoneArray* const held = document;
            doc->m_pContactMemZoneArray = &rows;
            struct CRestore {
                CKRMXDoc* doc;
                CContactMemZoneArray* held;
                ~CRestore() { doc->m_pContactMemZoneArray = held; }
            } restore{doc, held};
            result = m_Host.AddContinuationLines(nullptr, doc, block.get(), position, &numbers, 0, -1, -1);
        }
        kr::convert::DeleteRows(block.get());
        laid.starts.push_back(laid.rows.size());
        laid.rows.insert(laid.rows.end(), rows.begin(), rows.end());
        rows.RemoveAll();
        if (result != 0)
            return stop(static_cast<UINT>(result));
    }
    putIn();
    return 1;
}

int CLadderConverter::ConvertParseTreeToContactMemZone(CKRMXDoc* doc, CTreeStack* trees, CContactMemZoneArray* rows)
{
    KR_TRACE(kTag);
    if (!trees || !rows)
        return 0;
    const int columns = doc ? doc->GetColumns() : 0;
    while (!trees->IsEmpty()) {
        CString label;
        std::unique_ptr<CContactMemZoneArray> block(ConvertParseTreeToLadderBlock(doc, trees, label));
        if (!block) {
            if (!label.IsEmpty() && rows->GetSize() > 0)
                rows->GetAt(0)->SetKeyString(label);
            continue;
        }
        if (block->IsEmpty())
            break;
        m_Host.ShiftCompareIns(block.get(), columns);
        m_Host.MoveOutputToNextRPR(block.get(), columns);
        for (int r = 0; r < block->GetSize(); ++r) {
            CContactMemZone* statement = block->GetAt(r);
            if (statement->GetSize() > 0)
                statement->GetAt(0)->SetBranch(kLeftRail);
            rows->InsertAt(r, statement->DupContactMemZone(-1));
        }
        kr::convert::DeleteRows(block.get());
    }
    return 0;
}
