// Conversion of a program view: every modified ladder block is checked,
// turned into a parse tree, an instruction list and object code, and the
// program is numbered, checksummed and finished afterwards.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "BlockLog.h"
#include "ConvertHost.h"
#include "ConvertInternal.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Mnemonic.h"
#include "ParseTree.h"

namespace {

constexpr const char* kTag = "EDR_Convert";

// Steps the statements of a range hold while they count for the program's
// size: converted ones only.
int CountedSteps(CContactMemZoneArray* rows, int first, int last)
{
    int steps = 0;
    for (int i = first; i <= last && i < rows->GetSize(); ++i) {
        CContactMemZone* s = rows->GetAt(i);
        if (i >= 0 && !s->IsModified())
            steps += s->GetOccupation();
    }
    return steps;
}

// The inline comments of a block gather on its first row.
void GatherInlineComments(CContactMemZoneArray* rows, int first, int last)
{
    if (!rows || first < 0 || first >= rows->GetSize())
        return;
    CContactMemZone* head = rows->GetAt(first);
    for (int i = first + 1; i <= last && i < rows->GetSize(); ++i) {
        CContactMemZone* s = rows->GetAt(i);
        if (head->GetInlineComment().IsEmpty() && !s->GetInlineComment().IsEmpty())
            head->SetInlineComment(s->GetInlineComment());
        s->SetInlineComment(CString());
    }
}

// Operands typed as variables take the devices that automatic allocation
// gave them, before code is made from them.
void ApplyAllocation(CContactMemZoneArray* block, const CString& program, kr::convert::CBlockLog* log)
{
    using namespace kr::convert;

    CKRMXApp* app = GetKRMXApp();
    if (!app)
        return;
    auto names = app->m_AutoOmAllocation.find(program);
    if (names == app->m_AutoOmAllocation.end())
        return;
    for (CContactMemZone* row : *block) {
        for (CContact* cell : *row) {
            if (cell->GetOperandVL().IsEmpty())
                continue;
            auto device = names->second.find(cell->GetOperandVL());
            if (device != names->second.end() && !device->second.IsEmpty()) {
                if (log)
                    log->Save(cell);
                cell->SetOperand(device->second);
            }
        }
    }
}

// The working state of one conversion: dropped however the conversion ends.
class CRunState {
public:
    CRunState(int& capacity, bool& linesOn, std::function<void()> clear)
            : m_capacity(capacity), m_linesOn(linesOn), m_clear(std::move(clear))
    {
        m_clear();
        m_linesOn = true;
    }
    ~CRunState()
    {
        m_capacity = -1;
        m_clear();
        m_linesOn = false;
    }
    CRunState(const CRunState&) = delete;
    CRunState& operator=(const CRunState&) = delete;

private:
    int& m_capacity;
    bool& m_linesOn;
    std::function<void()> m_clear;
};

// Tells the program's views that its size may have changed, once the
// conversion is over however it ended: every command that converts comes
// through here, so that none leaves the size shown from before.
class CStepsNotice {
public:
    explicit CStepsNotice(CKRMXDoc* doc) : m_doc(doc) { }
    ~CStepsNotice() { m_doc->UpdateAllViews(nullptr, CKRMXDoc::HintSteps); }
    CStepsNotice(const CStepsNotice&) = delete;
    CStepsNotice& operator=(const CStepsNotice&) = delete;

private:
    CKRMXDoc* m_doc;
};

} // namespace

void CLadderConverter::MoveInlineComment(CKRMXDoc* doc, int first, int last)
{
    GatherInlineComments(m_Editor.GetContactMemZoneArray(doc), first, last);
}

int CLadderConverter::ConvertFacts(CContactMemZone* s)
{
    if (!s || s->IsModified())
        return 0;
    if (!(s->m_ConvertFacts & CContactMemZone::FactsKnown)) {
        int facts = CContactMemZone::FactsKnown;
        if (m_Host.IsBlankLine(s))
            facts |= CContactMemZone::FactsBlank;
        const int n = s->GetSize();
        if (n > 0 &&
            (s->GetAt(0)->GetLadderSymbol() == SymbolContinueFirst ||
             s->GetAt(n - 1)->GetLadderSymbol() == SymbolContinue))
            facts |= CContactMemZone::FactsMarked;
        s->m_ConvertFacts = facts;
    }
    return s->m_ConvertFacts;
}

int CLadderConverter::IsRestModified(CKRMXDoc* doc, int& row, int* removed)
{
    CContactMemZoneArray* rows = m_Editor.GetContactMemZoneArray(doc);
    if (!rows || row < 0)
        return 0;
    while (row < rows->GetSize()) {
        CContactMemZone* s = rows->GetAt(row);
        // An unmodified statement is as a conversion left it: what it is
        // made of was learnt once and is not read again.
        const bool blank =
            s->IsModified() ? m_Host.IsBlankLine(s) != 0 : (ConvertFacts(s) & CContactMemZone::FactsBlank) != 0;
        if (s->IsModified() && !blank)
            return 1;
        if (blank) {
            if (m_RunCapacity >= 0)
                m_RunCapacity -= CountedSteps(rows, row, row);
            rows->RemoveAt(row);
            delete s;
            if (removed)
                *removed = 1;
            doc->SetModifiedFlag(1);
        } else {
            ++row;
        }
    }
    return 0;
}

void CLadderConverter::SetModefiedRange(CKRMXDoc* doc, int& first, int& end)
{
    CContactMemZoneArray* rows = m_Editor.GetContactMemZoneArray(doc);
    first = 0;
    end = doc ? doc->m_StepCount : 0;
    if (!rows)
        return;
    int stop = 0;
    for (; stop < rows->GetSize(); ++stop) {
        CContactMemZone* s = rows->GetAt(stop);
        if (s->IsModified() || s->GetStep() > first)
            break;
        first += s->GetOccupation();
    }
    if (stop >= rows->GetSize()) {
        first = end = doc->m_StepCount;
        return;
    }
    for (int j = rows->GetSize() - 1; j >= stop;) {
        int blockFirst = j, blockLast = j;
        if (AnalyzeLadderBlock(doc, blockFirst, blockLast, 0) != 0)
            break;
        int sum = 0;
        bool modified = false;
        for (int k = blockFirst; k <= blockLast && !modified; ++k) {
            modified = rows->GetAt(k)->IsModified() != 0;
            sum += rows->GetAt(k)->GetOccupation();
        }
        if (modified || rows->GetAt(blockFirst)->GetStep() != end - sum)
            break;
        end -= sum;
        j = blockFirst - 1;
    }
}

bool CLadderConverter::IsDoubleWord(const CString& mnemonic)
{
    if (!m_RunLinesOn)
        return Binding().IsDoubleWordInstruction(mnemonic) != 0;
    auto [known, added] = m_RunDoubleWords.try_emplace(mnemonic.Std());
    if (added)
        known->second = Binding().IsDoubleWordInstruction(mnemonic) != 0;
    return known->second;
}

bool CLadderConverter::FitsTheRows(CKRMXDoc* doc, CContactMemZoneArray& rows)
{
    constexpr UINT kRail = 3;
    const int columns = m_Editor.GetColumns(doc);
    m_Host.ShiftCompareIns(&rows, columns);
    m_Host.MoveOutputToNextRPR(&rows, columns);
    for (CContactMemZone* row : rows)
        if (row->GetSize() > 0)
            row->GetAt(0)->SetBranch(kRail);
    return rows.GetSize() > 0 && (rows.GetAt(0)->GetSize() <= columns || columns < 3);
}

int CLadderConverter::ConvertLadderBlock(CKRMXView* view, int& first, int& last, tagLadderError* error)
{
    using namespace kr::convert;

    KR_TRACE_DETAIL(kTag);
    if (!view)
        return kNoDocument;
    CKRMXDoc* doc = view->GetDocument();
    CContactMemZoneArray* rows = m_Editor.GetContactMemZoneArray(doc);
    if (!rows || !error)
        return kNoDocument;
    *error = tagLadderError();

    if (CheckLabelPosition(doc, first, last, error) != 0)
        return error->MessageId;

    const CString label = rows->GetAt(first)->GetKeyString();
    const int countedBefore = CountedSteps(rows, first, last);
    CContactMemZoneArray block;
    CStringArray numbers;
    view->m_CursorColumn = 1;
    view->m_CursorRow = first;
    // A block without continuation rows is converted on its own statements,
    // with what they were logged first: a failure puts that back. A block
    // over continuation rows is joined into copies.
    // The log's storage serves one block after the other.
    static thread_local CBlockLog blockLog;
    CBlockLog* log = nullptr;
    int r = 0;
    if (first >= 0 && first <= last && last < rows->GetSize() && !m_Host.HasContinuationLines(rows, first, last)) {
        for (int i = first; i <= last; ++i)
            rows->GetAt(i)->GetCode()->RemoveAll();
        blockLog.Take(*rows, first, last);
        log = &blockLog;
        for (int i = first; i <= last; ++i)
            block.Add(rows->GetAt(i));
    } else {
        CPoint position(1, first);
        r = m_Host.RemoveContinuationLines(view, doc, &block, position, &numbers, 0, 0, first, last);
        if (r != 0) {
            error->Column = 1;
            error->Row = 0;
            error->Text = Message(static_cast<UINT>(r));
            DeleteRows(&block);
            return r;
        }
    }
    GatherInlineComments(&block, 0, block.GetSize() - 1);
    ApplyAllocation(&block, doc->m_ProgramName, log);

    // The block's statements hold no code when the size of the programs is
    // counted, so what counts is every other converted statement of every
    // program. Counted before the statements of a block converted in place
    // change.
    int others = -1;
    if (log)
        others = m_RunCapacity >= 0 ? m_RunCapacity - countedBefore : GetAllViewCapacity(view);

    CByteArray code;
    int delta = 0;
    auto atStart = [&](int failure) {
        error->Column = 1;
        error->Row = 0;
        r = failure;
        return false;
    };
    const bool converted = [&]() -> bool {
        // Rows and cells that compaction and layout take out of statements
        // of the document stay alive until the document no longer names them.
        m_BlockLog = log;
        CompressCM(&block);
        if (block.GetSize() == 0) {
            error->MessageId = kConnection;
            error->Text = Message(kConnection);
            return atStart(kConnection);
        }
        if (IsTooLarge(&block)) {
            error->Text = TooLargeText();
            return atStart(kOverCapacity);
        }
        if ((r = CheckConnection(&block, error)) != 0)
            return false;
        if (!log)
            for (int i = first; i <= last && i < rows->GetSize(); ++i)
                rows->GetAt(i)->GetCode()->RemoveAll();

        CPoint from(0, 0);
        CPoint to(block.GetAt(0)->GetSize(), block.GetSize() - 1);
        std::unique_ptr<CParseTree> tree(ConvertDocumentToParseTree(&block, from, to, &r, error));
        if (!tree)
            return false;
        std::unique_ptr<CMnemonicArray> list(ConvertParseTreeToMnemonic(LadderLoad, tree.get(), &r, &error->Text));
        tree.reset();
        if (!list)
            return atStart(r);
        if (!label.IsEmpty())
            list->InsertAt(0, new CMnemonic(label));
        const int encoded = ConvertMnemonicToObject(doc, list.get(), &code, &error->Text);
        if (encoded != 0)
            return atStart(encoded);
        if (others < 0)
            others = m_RunCapacity >= 0 ? m_RunCapacity - countedBefore : GetAllViewCapacity(view);
        if (code.GetSize() / 4 + others > m_Editor.GetProgramCapacity())
            return atStart(kOverCapacity);
        const int before = rows->GetSize();
        CPoint end(block.GetAt(block.GetSize() - 1)->GetSize() - 1, block.GetSize() - 1);
        const bool fits = log && FitsTheRows(doc, block);
        // Layout is over: nothing more is handed to the log.
        m_BlockLog = nullptr;
        if (fits) {
            // The block's own statements, laid out again, take its place.
            view->m_CursorColumn = end.x + 1;
            view->m_CursorRow = first + end.y;
            log->Commit(*rows, first, block);
        } else {
            // Wrapped over continuation rows by the editing code, which finds
            // the block in the document: the document gets its statements
            // back first, the block keeps the laid out rows.
            if (log)
                log->Restore(*rows, first, block, true);
            log = nullptr;
            if (const int added = m_Host.AddContinuationLines(view, doc, &block, end, &numbers, 0, first, last)) {
                error->Text = Message(static_cast<UINT>(added));
                return atStart(added);
            }
        }
        delta = rows->GetSize() - before;
        rows->GetAt(first)->GetCode()->Append(code);
        return true;
    }();
    m_BlockLog = nullptr;
    if (!converted && log)
        log->Restore(*rows, first, block, false);

    if (!converted) {
        if (error->Column < 0 || error->Column > m_Editor.GetColumns(doc))
            error->Column = 1;
        if (error->Row < 0 || error->Row > rows->GetSize() - 1)
            error->Row = 0;
        if (r == 0)
            r = error->MessageId;
        // A failure never reads as success, whatever its source left unsaid.
        if (r == 0)
            r = kConnection;
    }
    DeleteRows(&block);
    for (int i = first; i <= last + delta && i < rows->GetSize(); ++i) {
        rows->GetAt(i)->SetModified(r != 0 ? 1 : 0);
        rows->GetAt(i)->SetConvertError(r != 0 ? 1 : 0);
        // Learnt while the rows are at hand.
        ConvertFacts(rows->GetAt(i));
    }
    if (m_RunCapacity >= 0)
        m_RunCapacity += CountedSteps(rows, first, last + delta) - countedBefore;
    return r;
}

bool CLadderConverter::FindJumpWithoutLabel(CKRMXDoc* doc, int& column, int& row, CString& label)
{
    constexpr int kPointerKind = 6;
    // Labels compare by number: "P05" is the label P5.
    auto pointer = [this](const CString& text, int& number) {
        tagOPERAND_INFO info;
        if (text.IsEmpty() || Binding().AnalyseOperand(text, &info, CString()) != 0 || !info.TableItem ||
            info.TableItem->Kind != kPointerKind || info.Index != -1)
            return false;
        number = info.Number;
        return true;
    };
    CContactMemZoneArray* rows = m_Editor.GetContactMemZoneArray(doc);
    std::set<int> labels;
    for (const CContactMemZone* statement : *rows)
        if (int number = 0; pointer(statement->GetKeyString(), number))
            labels.insert(number);
    for (int r = std::max(row, 0); r < rows->GetSize(); ++r) {
        const CContactMemZone& statement = *rows->GetAt(r);
        for (int c = 0; c + 1 < statement.GetSize(); ++c) {
            const CContact* cell = statement.GetAt(c);
            if (cell->GetLadderSymbol() != SymbolBox || (cell->GetOperand() != "CJ" && cell->GetOperand() != "CJP"))
                continue;
            const CString target = statement.GetAt(c + 1)->GetOperand();
            if (int number = 0; pointer(target, number) && labels.count(number) == 0) {
                column = c + 1;
                row = r;
                label = target;
                return true;
            }
        }
    }
    return false;
}

int CLadderConverter::ConvertLadder(CView* v)
{
    using namespace kr::convert;

    KR_TRACE(kTag);
    auto* view = static_cast<CKRMXView*>(v);
    if (!view || !view->GetDocument())
        return -1;
    m_Editor.DrawSearchOrder(view, 0);
    CKRMXDoc* doc = view->GetDocument();
    const CStepsNotice notice(doc);
    view->m_SelectStartColumn = view->m_SelectStartRow = 0;
    view->m_SelectEndColumn = view->m_SelectEndRow = 0;
    view->m_DragAnchorColumn = view->m_DragAnchorRow = 0;

    CArray<CError*, CError*>& errors = *m_Editor.GetConversionError();
    for (CError* e : errors)
        delete e;
    errors.RemoveAll();
    auto record = [&errors](int column, int row, int id, const CString& text) {
        errors.Add(new CError(column, row, id, text));
    };

    int first = 0;
    int end = doc->m_StepCount;
    int steps = -1;
    const bool downloadAfter = m_Editor.QueryDownloadingAfterConversion(doc) != 0;
    if (downloadAfter)
        SetModefiedRange(doc, first, end);

    // The size of all programs is counted once and then kept up to date
    // block by block, so that a long program does not count itself again
    // for every block.
    CRunState running(m_RunCapacity, m_RunLinesOn, [this] {
        m_RunLines.Clear();
        m_RunDoubleWords.clear();
    });
    m_RunCapacity = GetAllViewCapacity(view);

    CContactMemZoneArray* rows = m_Editor.GetContactMemZoneArray(doc);
    int row = 0;
    int removed = 0;
    bool found = false;
    // The row just after the last block converted: the step there, once
    // the program is numbered, is where the new code of the changed blocks
    // ends.
    int afterConverted = -1;
    // The display flags of the statements of each block this conversion
    // works on, set while its cells are at hand: a pass over the whole
    // program afterwards would read every cell from memory again. The
    // others keep theirs from the conversion that made their code. A block
    // whose box has fewer cells than operands stops the marking there.
    bool marking = true;
    auto mark = [&](int from, int to) { marking = marking && SetDESInstructions(doc, from, to) == 0; };
    tagLadderError error;
    // The row just after a block converted whole: the block above it was
    // laid out by the conversion and ends there unless this row joins it.
    int afterGood = -1;
    while (IsRestModified(doc, row, &removed) == 1) {
        found = true;
        if (row > 0 && (row != afterGood || IsContinueToUpper(doc, row))) {
            int above = row - 1;
            int aboveLast = row - 1;
            const int result = AnalyzeLadderBlock(doc, above, aboveLast, 1);
            if (result != 0 || aboveLast >= row) {
                record(m_Editor.GetColumns(doc), above, kBlockNotClosed, CString());
                break;
            }
        }
        int last = row;
        if (AnalyzeLadderBlock(doc, row, last, 1) != 0) {
            record(1, row, kBlockNotClosed, CString());
            break;
        }
        const int count = rows->GetSize();
        doc->SetModifiedFlag(1);
        const int r = ConvertLadderBlock(view, row, last, &error);
        if (r != 0)
            record(error.Column, error.Row + row, r, error.Text);
        const int delta = rows->GetSize() - count;
        mark(row, last + delta);
        row = last + 1 + delta;
        if (r == 0)
            afterConverted = afterGood = row;
    }
    if (!found && !removed)
        doc->RemoveUndoBuffer();

    const int n = rows->GetSize();
    if (n > 0 && rows->GetAt(n - 1)->GetCode()->GetSize() == 0) {
        doc->SetModifiedFlag(1);
        int endFirst = n - 1;
        int endLast = n - 1;
        const int r = ConvertLadderBlock(view, endFirst, endLast, &error);
        if (r != 0)
            record(error.Column, n - 1, r, error.Text);
        mark(n - 1, static_cast<int>(rows->GetSize()) - 1);
    }

    // Every block converts on its own; a jump whose label no statement
    // carries would send the running controller nowhere. Its block is
    // refused as a block that fails to convert is: no code, not numbered,
    // not counted.
    for (int jumpRow = 0; jumpRow < rows->GetSize(); ++jumpRow) {
        int column = 0;
        CString label;
        if (!FindJumpWithoutLabel(doc, column, jumpRow, label))
            break;
        int blockFirst = jumpRow;
        int blockLast = jumpRow;
        if (AnalyzeLadderBlock(doc, blockFirst, blockLast, 1) != 0)
            blockFirst = blockLast = jumpRow;
        // A block refused by its own conversion has said why already.
        if (!rows->GetAt(jumpRow)->IsConvertError()) {
            CString text;
            text.Format(Message(kJumpNowhere).GetString(), label.GetString());
            record(column, jumpRow, kJumpNowhere, text);
        }
        for (int i = blockFirst; i <= blockLast && i < rows->GetSize(); ++i) {
            CContactMemZone* statement = rows->GetAt(i);
            statement->GetCode()->RemoveAll();
            statement->SetModified(1);
            statement->SetConvertError(1);
        }
        jumpRow = std::max(jumpRow, blockLast);
    }

    RenumContinuationNumber(doc);
    if (view->m_CursorRow >= rows->GetSize())
        view->m_CursorRow = std::max(0, static_cast<int>(rows->GetSize()) - 1);

    // The program's code: the array keeps its storage from one conversion
    // to the next, so the statements' code is only copied in.
    bool wholeWords = true;
    doc->m_ProgramCode.RemoveAll();
    for (const CContactMemZone* s : *rows) {
        const CByteArray& code = *s->GetCode();
        if (code.GetSize() == 0)
            continue;
        wholeWords = wholeWords && code.GetSize() % 4 == 0;
        doc->m_ProgramCode.Append(code);
    }
    if (errors.GetSize() > 0) {
        view->BringFrameToTop();
        view->Invalidate();
        int column = 0, errorRow = 0, id = 0;
        CString text;
        errors.GetAt(0)->GetErrorInfo(column, errorRow, id, text);
        view->m_CursorColumn = column;
        view->m_CursorRow = errorRow;
        view->Invalidate();
        view->UpdateWindow();
        if (!text.IsEmpty())
            AfxMessageBox(text, MB_ICONSTOP);
        else if (id > 0 && !Message(static_cast<UINT>(id)).IsEmpty())
            AfxMessageBox(static_cast<UINT>(id), MB_ICONSTOP);
        else
            AfxMessageBox(Message(kNoInstruction), MB_ICONSTOP);
        KR_LOG_INFO(kTag, "conversion failed: " << errors.GetSize() << " blocks");
        return -1;
    }
    RenumSteps(view);
    view->Invalidate();
    if (afterConverted >= 0) {
        steps = doc->m_StepCount;
        for (int j = afterConverted; j < rows->GetSize(); ++j) {
            if (rows->GetAt(j)->GetStep() >= 0) {
                steps = rows->GetAt(j)->GetStep();
                break;
            }
        }
    }
    // While the controller runs the program, its checksum stays the one of
    // the program the controller holds until the change went through.
    bool written = true;
    if (downloadAfter && steps >= 0)
        m_Host.DownloadDuringRun(view, first, end, steps, &written);
    // The ladder checksum sums the words of every statement's code: the
    // words of the program's code when each statement's code is whole words.
    if (written && wholeWords)
        doc->SetLadderCheckSum(WordSum(doc->m_ProgramCode));
    else if (written)
        SetLadderCheckSum(doc);
    SaveAfterConversion(doc);
    if (CKRMXApp* app = GetKRMXApp()) {
        CContactMemZoneArray* shown = view->GetContactMemZoneArray(view->GetLadderViewKind());
        if (shown == rows) {
            app->m_ProgramObjects[doc->GetTitle()] = doc->m_ProgramCode;
        } else {
            CByteArray program;
            for (CContactMemZone* s : *shown)
                program.Append(*s->GetCode());
            app->m_ProgramObjects[doc->GetTitle()] = program;
        }
    }
    KR_LOG_INFO(kTag, "converted: " << doc->m_StepCount << " steps");
    return 0;
}
