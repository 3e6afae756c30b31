/*
 * Finds where devices are used in the ladder programs, by walking the cells, parsing their
 * operands and comparing the result with the wanted device. FindElementUses describes each
 * matching cell, while ListOperandUses counts uses over a run of consecutive numbers. Both count
 * the register of an indexed operand as a use of its own. JumpToUse takes a found use back to its
 * cell, and the list functions turn a filled list into clipboard text. For contacts and coils the
 * instruction name is recovered by laying the block's code out again and matching the marked
 * element to the document's cell.
 */
#include "OperandUses.h"

#include <algorithm>
#include <memory>

#include "Clipboard.h"
#include "Interface/DownloadInfo.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Convert/Mnemonic.h"
#include "KREditor/Convert/ParseTree.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Model/Contact.h"
#include "KREditor/Model/ContactMemZone.h"
#include "ListCtrl.h"
#include "MessageBox.h"
#include "Resources.h"

namespace kr::lists {

namespace {

// A record without a table row counts as a constant, so the callers may rely on TableItem once
// this returned false.
bool IsConstantRow(const tagOPERAND_INFO& info) { return !info.TableItem || info.TableItem->Kind == MemKindConstant; }

// Parses an operand; false for text that is no operand of a device row.
bool ParseOperand(CCustomDLL& binding, const CString& text, tagOPERAND_INFO& info, bool acceptRange = false,
                  bool* exact = nullptr)
{
    if (text.IsEmpty())
        return false;
    // The record is reset first so that nothing from an earlier parse remains in a reused info.
    info = tagOPERAND_INFO();
    const int result = binding.AnalyseOperand(text, &info, "");
    if (exact)
        *exact = result == 0;
    // A number past the range or a device the model lacks still names the
    // device the engineer wrote.
    const bool parsed = result == 0 || (acceptRange && (result == -2 || result == -3));
    return parsed && !info.Device.IsEmpty() && info.TableItem && !IsConstantRow(info);
}

// The step shown for a row: that of the nearest numbered statement at or
// above it.
int StepOfRow(CKRMXDoc* doc, int row)
{
    for (int i = row; i >= 0; --i) {
        const int step = doc->GetContactMemZone(i)->GetStep();
        if (step != -1)
            return step;
    }
    // No row up to the top of the document had a step number.
    return -1;
}

// Symbols with a text of their own are looked up first; the box and compare ranges share one text,
// and anything else shows question marks.
CString KindText(int symbol)
{
    static const std::pair<int, UINT> kinds[] = {
        {SymbolContact, 3001}, {SymbolContactNot, 3002}, {SymbolRising, 3009}, {SymbolRisingNot, 3013},
        {SymbolFalling, 3010}, {SymbolFallingNot, 3014}, {SymbolInv, 3017},    {SymbolMep, 3018},
        {SymbolMef, 3019},     {SymbolOut, 3005},        {SymbolOutH, 3006},   {SymbolOutHS, 3007},
    };
    for (const auto& [s, id] : kinds)
        if (s == symbol)
            return kr::EditorString(id);
    if ((symbol >= SymbolOneCell && symbol <= SymbolBoxLast) || (symbol >= SymbolCompare && symbol <= SymbolOutBoxLast))
        return kr::EditorString(3008);
    return "????";
}

// The operand of the nearest cell left of a column whose symbol is a head;
// the walk stops at the first column, so a damaged row gives no text.
CString HeadLeft(CKRMXDoc* doc, int column, int row, int head, int otherHead = -1)
{
    // Columns count from 1, and the search starts left of the given cell. Where two heads are
    // accepted, the nearer one decides.
    for (int c = column - 1; c >= 1; --c) {
        const CContact* left = doc->GetContact(c, row);
        if (left && (left->GetLadderSymbol() == head || left->GetLadderSymbol() == otherHead))
            return left->GetOperand();
    }
    return CString();
}

// The instruction an element belongs to: a box's mnemonic, or a compare
// contact's operator, which this editor keeps in the compare's first cell.
CString InstructionText(CKRMXDoc* doc, const CContact& element, int column, int row)
{
    switch (element.GetLadderSymbol()) {
    case SymbolOneCell:
    case SymbolBox:
    case SymbolOutBox:
    case SymbolCompare: return element.GetOperand();
    case SymbolBoxMiddle:
    case SymbolBoxLast: return HeadLeft(doc, column, row, SymbolBox);
    case SymbolOutBoxInner:
    case SymbolOutBoxClosing:
    case SymbolOutBoxLast: return HeadLeft(doc, column, row, SymbolOutBox, SymbolBox);
    case SymbolCompareMiddle:
    case SymbolCompareLast: return HeadLeft(doc, column, row, SymbolCompare);
    default: return CString();
    }
}

} // namespace

int ShowListMessage(UINT id, UINT type)
{
    // The guard is a named local so that it is still alive while the message box loads its text by
    // id.
    kr::CResourceModuleGuard resources(kr::kEditorModule);
    return AfxMessageBox(id, type);
}

// Writes the device with the given number, without index, bit run or double marking, working on a
// copy of the record. BitNo is kept, so a bit of a word still comes out with its point, as in
// D100.5.
CString PlainDevice(CCustomDLL& binding, const tagOPERAND_INFO& info, int number)
{
    tagOPERAND_INFO one = info;
    one.Number = number;
    one.Index = -1;
    one.Bits = 1;
    one.IsDouble = 0;
    return binding.GetOperandString(&one);
}

// Gets the index register by writing the operand twice, with and without its index, and parsing
// the difference. For D100Z2 the texts are D100 and D100Z2, so Z2 is parsed into reg. Returns
// false for an operand without an index.
bool IndexRegister(CCustomDLL& binding, const tagOPERAND_INFO& info, tagOPERAND_INFO& reg)
{
    if (info.Index == -1 || !info.TableItem)
        return false;
    // The plug-in writes the register behind the plain device: what the
    // indexed text adds is the register's own name.
    tagOPERAND_INFO plain = info;
    plain.Bits = 1;
    plain.BitNo = -1;
    plain.IsDouble = 0;
    tagOPERAND_INFO indexed = plain;
    plain.Index = -1;
    const CString base = binding.GetOperandString(&plain);
    const CString full = binding.GetOperandString(&indexed);
    // Cutting at the base's length is valid only if the indexed text really starts with the base
    // and is longer.
    if (base.IsEmpty() || full.GetLength() <= base.GetLength() || full.Left(base.GetLength()) != base)
        return false;
    return ParseOperand(binding, full.Mid(base.GetLength()), reg);
}

// Gives the text a dialog can start with: the cell's device without index or run, or nothing for
// an empty cell, a constant or an operand that does not parse exactly.
CString PresetDevice(CCustomDLL& binding, const CContact* element)
{
    tagOPERAND_INFO info;
    if (!element || !ParseOperand(binding, element->GetOperand(), info))
        return CString();
    return PlainDevice(binding, info, info.Number);
}

// Without the application object, even a request for all programs falls back to the own document;
// a null document gives an empty list.
std::vector<CKRMXDoc*> ProgramsInScope(CKRMXDoc* own, bool all)
{
    auto* app = GetKRMXApp();
    if (!all || !app)
        return own ? std::vector<CKRMXDoc*>{own} : std::vector<CKRMXDoc*>{};
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    app->GetProgramDocuments(documents);
    std::vector<CKRMXDoc*> programs;
    for (CKRMXDoc* doc : documents)
        if (doc)
            programs.push_back(doc);
    return programs;
}

// Returns 1 when the cursor was moved and 0 otherwise. The stored document pointer is only
// compared until it has matched the current view's document or one of the open ones, since it may
// point to a program closed since the search.
int JumpToUse(const ElementUse& use, CKRMXView* current)
{
    CKRMXView* view = current && current->GetDocument() == use.doc ? current : nullptr;
    if (!view) {
        // The list may outlive a program it names: only a program still open
        // is reached.
        const std::vector<CKRMXDoc*> open = ProgramsInScope(nullptr, true);
        if (std::find(open.begin(), open.end(), use.doc) == open.end())
            return 0;
        view = dynamic_cast<CKRMXView*>(use.doc->GetFirstView());
        if (!view)
            return 0;
        view->ShowFrameMaximized();
    }
    CKRMXDoc* doc = view->GetDocument();
    CTCoupler* coupler = doc->GetCoupler();
    // The program may have lost rows since the list was made, so the stored row is checked against
    // the present size.
    if (!coupler || use.row >= doc->GetContactMemZoneSize())
        return 0;
    view->m_CursorRow = use.row;
    view->m_CursorColumn = use.column;
    coupler->MoveScrollbarWithCursor(view);
    view->OnChangeWindowTop();
    view->Invalidate();
    return 1;
}

// Rewrites device in the binding's canonical spelling, which matters because FindElementUses
// compares device texts. The text is already changed when the device is then refused for an index
// or a bit run.
UINT CheckSingleDevice(CCustomDLL& binding, CString& device)
{
    device.Trim();
    if (device.IsEmpty())
        return kNoDevice;
    device = binding.GetCanonicalForm(device);
    tagOPERAND_INFO info;
    if (!ParseOperand(binding, device, info) || info.Index != -1 || info.Bits != 1)
        return kDeviceRefused;
    return 0;
}

// Visits rows from 0 and columns from 1, passing on each operand that names a device. Out-of-range
// numbers and devices the model lacks are passed too, with exact set to false, so a visitor that
// needs valid operands must test it.
void ForEachOperand(CCustomDLL& binding, const std::vector<CKRMXDoc*>& programs, const ElementVisitor& visit)
{
    for (CKRMXDoc* doc : programs) {
        if (!doc)
            continue;
        const int rows = doc->GetContactMemZoneSize();
        const int columns = doc->GetColumns();
        for (int row = 0; row < rows; ++row) {
            for (int column = 1; column <= columns; ++column) {
                const CContact* element = doc->GetContact(column, row);
                tagOPERAND_INFO info;
                bool exact = false;
                if (element && ParseOperand(binding, element->GetOperand(), info, true, &exact))
                    visit(doc, row, column, *element, info, exact);
            }
        }
    }
}

// Expects device in the spelling PlainDevice produces, because hits are found by comparing text.
// The optional each callback sees the operands of all visited cells, before it is known whether
// they match.
std::vector<ElementUse> FindElementUses(CCustomDLL& binding, const std::vector<CKRMXDoc*>& programs,
                                        const CString& device, bool notes, const OperandVisitor& each)
{
    std::vector<ElementUse> uses;
    ForEachOperand(
        binding, programs,
        [&](CKRMXDoc* doc, int row, int column, const CContact& element, const tagOPERAND_INFO& info, bool exact) {
            if (each)
                each(info, exact);
            bool hit = false;
            // An operand covering several bits hits if any of its numbers matches: with Number 0
            // and Bits 8 the numbers 0 to 7 are tried, so a search for M5 finds it.
            for (int n = info.Number; n < info.Number + info.Bits && !hit; ++n)
                hit = PlainDevice(binding, info, n) == device;
            // The register is tried only when the device itself did not match, so one cell gives
            // at most one use.
            tagOPERAND_INFO reg;
            if (!hit && IndexRegister(binding, info, reg))
                hit = PlainDevice(binding, reg, reg.Number) == device;
            if (!hit)
                return;
            ElementUse use;
            use.doc = doc;
            use.row = row;
            use.column = column;
            // A statement awaiting conversion has no step of its own yet.
            static const CString unconverted("?");
            if (doc->GetContactMemZone(row)->IsModified() == 1)
                use.step = unconverted;
            else
                use.step.Format("%d", StepOfRow(doc, row));
            use.kind = KindText(element.GetLadderSymbol());
            use.instruction = InstructionText(doc, element, column, row);
            // A contact or coil is named by the instruction the controller runs for it.
            const int symbol = element.GetLadderSymbol();
            // This lays the block out again, possibly many times, so it is done only for a hit
            // that has no instruction text yet.
            if (use.instruction.IsEmpty() && (IsContactSymbol(symbol) || IsCoilSymbol(symbol)) && doc->GetCoupler())
                use.instruction = ElementInstruction(*doc->GetCoupler(), doc, column, row);
            if (notes) {
                // The device's own comment, as the cross reference shows it; the
                // row's note where the device has none.
                use.note = doc->GetCoupler() ? doc->GetCoupler()->GetComment(device, 1) : CString();
                // The row's note is read from the cell in the last column.
                const CContact* last = doc->GetContact(doc->GetColumns(), row);
                if (use.note.IsEmpty() && last)
                    use.note = last->GetNote();
            }
            uses.push_back(use);
        });
    return uses;
}

// Builds a run of consecutive numbers beginning at the requested device. Uses and comments are
// entered by their distance from the start number, and the rows are made from the run last, so
// that unused numbers can be left out. A refused device returns only a message.
UseListResult ListOperandUses(CTCoupler& coupler, const std::vector<CKRMXDoc*>& programs, const UseListRequest& request)
{
    UseListResult result;
    CCustomDLL* binding = coupler.GetCustomDLL();
    CString device = request.device;
    device.Trim();
    if (device.IsEmpty()) {
        result.message = kNoDevice;
        return result;
    }
    tagOPERAND_INFO start;
    if (!binding || binding->IsSpecifiedTcArea(device) || !ParseOperand(*binding, device, start) || start.Index != -1 ||
        start.Bits != 1) {
        result.message = kDeviceRefused;
        return result;
    }
    // Both ends count: starting at 100 with a maximum of 199 leaves 100 numbers. The sum is done
    // in 64 bits so that large device numbers do not overflow.
    const long long available = static_cast<long long>(start.MaxNumber) - start.Number + 1;
    // A negative count becomes 0 and one beyond the device's end is shortened. Only what kMaxRun
    // removes afterwards is reported in cut.
    long long count = request.all ? available : std::min<long long>(std::max(request.count, 0), available);
    if (count > kMaxRun) {
        result.cut = static_cast<int>(count - kMaxRun);
        count = kMaxRun;
    }
    result.count = static_cast<int>(std::max<long long>(count, 0));
    std::vector<NumberUse> run(static_cast<size_t>(result.count));
    std::vector<bool> used(run.size(), false);
    // Counts the part of an operand that falls inside the run. If the run starts at 10, an operand
    // covering 8 to 15 marks the places 0 to 5, and 8 and 9 are passed over.
    auto mark = [&](const tagOPERAND_INFO& info, int from, int bits) {
        if (info.Device != start.Device)
            return;
        for (long long n = from; n < static_cast<long long>(from) + bits; ++n) {
            const long long at = n - start.Number;
            if (at >= 0 && at < result.count) {
                used[static_cast<size_t>(at)] = true;
                ++run[static_cast<size_t>(at)].uses;
            }
        }
    };
    for (CKRMXDoc* doc : programs) {
        if (!doc)
            continue;
        const int rows = doc->GetContactMemZoneSize();
        const int columns = doc->GetColumns();
        for (int row = 0; row < rows; ++row) {
            for (int column = 1; column <= columns; ++column) {
                const CContact* element = doc->GetContact(column, row);
                tagOPERAND_INFO info;
                // Unlike ForEachOperand, this accepts exact parses only, so operands out of range
                // are not counted.
                if (!element || !ParseOperand(*binding, element->GetOperand(), info))
                    continue;
                mark(info, info.Number, info.Bits);
                tagOPERAND_INFO reg;
                if (IndexRegister(*binding, info, reg))
                    mark(reg, reg.Number, 1);
            }
        }
    }
    // Comments are fetched for the whole device at once and placed by their parsed number, not by
    // their text. A second comment for the same number would replace the first.
    CArray<tagOmComment> comments;
    coupler.GetAllComment(start.Device, &comments);
    for (int i = 0; i < comments.GetSize(); ++i) {
        tagOPERAND_INFO info;
        if (!ParseOperand(*binding, comments[i].DevOM, info) || info.Device != start.Device || info.Index != -1)
            continue;
        const long long at = static_cast<long long>(info.Number) - start.Number;
        if (at >= 0 && at < result.count)
            run[static_cast<size_t>(at)].comment = comments[i].Cmt;
    }
    // Skipping unused numbers shortens rows but not result.count, which remains the length of the
    // examined run.
    for (size_t i = 0; i < run.size(); ++i) {
        if (request.usedOnly && !used[i])
            continue;
        CString text = PlainDevice(*binding, start, start.Number + static_cast<int>(i));
        // PlainDevice keeps a bit number, so a start device given as a bit of a word would write
        // its point into each row; the row stands for the word.
        const int point = text.Find('.');
        if (point >= 0)
            text = text.Left(point);
        run[i].device = text;
        result.rows.push_back(run[i]);
    }
    return result;
}

int FirstSelected(const CListCtrl* list) { return list ? list->GetFirstSelectedItem() : -1; }

// Puts tabs between columns and a line end after every row, the last included. Two rows of two
// columns become a, tab, b, line end, c, tab, d, line end.
CString ListText(const CListCtrl& list, int columns)
{
    CString text;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                text += "\t";
            text += list.GetItemText(row, column);
        }
        text += "\r\n";
    }
    return text;
}

int CopyList(const CListCtrl* list, int columns)
{
    if (!list)
        return -1;
    IClipboard& clipboard = GetClipboard();
    // The clipboard is emptied before the text is set, so its former content is gone even if
    // SetText then fails.
    if (!clipboard.Empty())
        return -1;
    return clipboard.SetText(ListText(*list, columns)) ? 0 : -1;
}

// Finds the document cell that belongs to a step offset within the block starting at blockRow. On
// false, column and row are not written. Columns are returned counting from 1, as GetContact takes
// them.
bool ElementOfCode(CTCoupler& coupler, CKRMXDoc* doc, int blockRow, int offset, int& column, int& row)
{
    // The block laid out again from its code marks the element of the line's step; the
    // document's rows of a converted block are that layout.
    CContactMemZone* statement = doc->GetContactMemZone(blockRow);
    std::unique_ptr<CMnemonicArray> list(coupler.ConvertObjectToMnemonic(*statement->GetCode()));
    if (!list)
        return false;
    // The jump step has to be set before the parse tree is built from the code. It is reset to -1
    // right after, ahead of the null check, so that a failed conversion does not leave it set in
    // the coupler.
    coupler.setJumpStep(offset);
    std::unique_ptr<CTreeStack> trees(coupler.ConvertMnemonicToParseTree(list.get()));
    coupler.setJumpStep(-1);
    if (!trees)
        return false;
    CContactMemZoneArray rows;
    coupler.ConvertParseTreeToContactMemZone(doc, trees.get(), &rows);
    bool placed = false;
    bool found = false;
    // The first marked element ends both loops, whether or not a matching document cell is found
    // for it.
    for (int i = 0; i < rows.GetSize() && !placed; ++i)
        for (int j = 0; j < rows[i]->GetSize() && !placed; ++j) {
            CContact* element = rows[i]->GetAt(j);
            if (!element || !element->GetStepSelect())
                continue;
            placed = true;
            // The document's row may be drawn with other spacing: take its cell of the same element.
            const int r = blockRow + i;
            // Starts at the element's own column, goes right and wraps round to the first. With 11
            // columns and j = 3 the order is 4 to 11, then 1 to 3. Symbol and operand must both
            // agree.
            for (int k = 0; k < doc->GetColumns(); ++k) {
                const int c = (j + k) % doc->GetColumns() + 1;
                CContact* cell = doc->GetContact(c, r);
                if (cell && cell->GetLadderSymbol() == element->GetLadderSymbol() &&
                    cell->GetOperand() == element->GetOperand()) {
                    row = r;
                    column = c;
                    found = true;
                    break;
                }
            }
        }
    // The laid-out rows belong to this function and are deleted one by one, on the matched and the
    // unmatched path alike.
    for (CContactMemZone* laid : rows)
        delete laid;
    // The trees are deleted through the coupler while the stack still exists; the unique_ptr then
    // deletes the stack.
    CTCoupler::DeleteParseTrees(trees.get());
    return found;
}

// Works backwards from the cell: each instruction of the block is laid out in turn until one lands
// on the given column and row. The cost therefore grows with the block's length. An empty text
// means that no instruction could be matched.
CString ElementInstruction(CTCoupler& coupler, CKRMXDoc* doc, int column, int row)
{
    if (!doc || row < 0 || row >= doc->GetContactMemZoneSize())
        return CString();
    // The block's code is held by its first row: the nearest one at or above
    // the row with code of its own.
    int head = row;
    for (; head >= 0; --head) {
        CContactMemZone* statement = doc->GetContactMemZone(head);
        if (statement && statement->GetStep() >= 0 && statement->GetCode() && statement->GetCode()->GetSize() > 0)
            break;
    }
    // A row awaiting conversion no longer corresponds to the stored code, so matching it would
    // give a wrong name.
    if (head < 0 || doc->GetContactMemZone(head)->IsModified() == 1 || doc->GetContactMemZone(row)->IsModified() == 1)
        return CString();
    std::unique_ptr<CMnemonicArray> list(coupler.ConvertObjectToMnemonic(*doc->GetContactMemZone(head)->GetCode()));
    if (!list)
        return CString();
    int offset = 0;
    for (int k = 0; k < list->GetSize(); ++k) {
        CMnemonic* entry = list->GetAt(k);
        int c = 0;
        int r = 0;
        if (ElementOfCode(coupler, doc, head, offset, c, r) && c == column && r == row) {
            CString line = entry->GetString();
            line.Trim();
            // Only the first word is the instruction: LD X0 gives LD, and a line without a blank
            // is returned whole.
            const int blank = line.Find(' ');
            return blank < 0 ? line : line.Left(blank);
        }
        // The offset advances after the test, so each entry is tried at its own first step. Code
        // sizes of 4, 8 and 4 give the offsets 0, 1 and 3.
        offset += static_cast<int>(entry->ObjectCode.GetSize() / 4);
    }
    return CString();
}

} // namespace kr::lists
