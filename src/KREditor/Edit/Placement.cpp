// Placing an entered element at the cursor: contacts, coils, labels and
// instruction boxes. Each placement edits an unwrapped copy of the ladder
// block under the cursor and wraps it back into the document; nothing of the
// document changes before the copy is written back, so a refusal on the way
// leaves the program as it was.
#include <algorithm>
#include <array>
#include <string_view>

#include "EditInternal.h"
#include "EditTextIds.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "MessageBox.h"
#include "NameLists.h"
#include "UndoScope.h"

namespace {

constexpr const char* kTag = "EDR_Placement";

// Compare contacts are kept off the wrap cuts only in grids wide enough for
// one between two cuts.
constexpr int kMinAlignColumns = 5;

// The unwrapped copy of the block under the cursor, with the position of the
// cursor in it; its rows are freed with it unless written back.
struct CWorkBlock {
    explicit CWorkBlock(const CKRMXView* view) : position(view->m_CursorColumn - 1, view->m_CursorRow) { }
    ~CWorkBlock()
    {
        for (CContactMemZone* row : rows)
            delete row;
    }
    CWorkBlock(const CWorkBlock&) = delete;
    CWorkBlock& operator=(const CWorkBlock&) = delete;

    CContactMemZone* Row(int y) const { return y >= 0 && y < rows.GetSize() ? rows.GetAt(y) : nullptr; }
    CContactMemZone* Here() const { return Row(position.y); }
    CContact* Cell(int x, int y) const
    {
        CContactMemZone* row = Row(y);
        return row && x >= 0 && x < row->GetSize() ? row->GetAt(x) : nullptr;
    }
    void MarkModified()
    {
        for (CContactMemZone* row : rows)
            row->SetModified(1);
    }

    CContactMemZoneArray rows;
    CPoint position;
    CStringArray numbers;
};

bool IsVacantCell(const CContact* cell) { return !cell || cell->GetLadderSymbol() == SymbolNone; }

void AddBranch(CContact* cell, UINT bits)
{
    if (cell)
        cell->SetBranch(cell->GetBranch() | bits);
}

// The cell becomes a horizontal line, whatever element stood there.
void MakeLine(CTCoupler* editor, CWorkBlock& block, int x, int y)
{
    editor->ClearContact(&block.rows, CPoint(x, y));
    if (CContact* cell = block.Cell(x, y))
        cell->SetLadderSymbol(SymbolLine);
}

// The row of the position gets a parallel output row below it, joined at the
// position's element, and the position moves into it.
void BranchOutputBelow(CTCoupler* editor, CWorkBlock& block)
{
    CPoint& p = block.position;
    p.x = kr::edit::ElementStart(block.Here(), p.x);
    editor->InsertLineAt(&block.rows, p.y + 1, 1);
    AddBranch(block.Cell(p.x, p.y), kLineDown);
    AddBranch(block.Cell(p.x, p.y + 1), kLineUp);
    ++p.y;
}

int CellCount(CTCoupler* editor, CKRMXView* view)
{
    CContactMemZone* row = editor->GetContactMemZone(static_cast<CView*>(view), view->m_CursorRow);
    return row ? row->GetSize() : 0;
}

// The display attributes of an operand cell, from the instruction's row:
// operand k (from 1) is bit k - 1 of the masks.
void SetOperandDisplay(CContact* cell, const tagINSTRUCTION_TABLE& row, int k, bool isFloat, bool isDouble,
                       const CString& mnemonic)
{
    const DWORD bit = 1u << (k - 1);
    cell->SetMonitorType((row.FloatMask & bit) ? 1 : (row.AltDisplayMask & bit) ? 2 : 0);
    if (isFloat && (row.FloatMask & bit))
        cell->SetFvalflag(1);
    bool isDoubleOperand = isDouble;
    if (!isFloat) {
        if (kr::IsOneOf(mnemonic, std::array<std::string_view, 4>{"MOVEVEL", "MOVEVELP", "DMOVEVEL", "DMOVEVELP"}) &&
            k <= 3)
            isDoubleOperand = false;
        if (kr::IsOneOf(mnemonic, std::array<std::string_view, 4>{"SETHSC", "SETHSCP", "DSETHSC", "DSETHSCP"}) &&
            k == 1)
            isDoubleOperand = false;
    }
    cell->SetDflag(isDoubleOperand ? 1 : 0);
}

// Joins the block under the cursor for an element that may stand in
// parallel with the row above, with the rows its undo record covers; false
// after the message that refuses it.
bool JoinForElement(CTCoupler* editor, CKRMXView* view, CWorkBlock& block, int orFlag, int& first, int& last)
{
    using namespace kr::edit::ids;

    CKRMXDoc* doc = view->GetDocument();
    const int cursorRow = view->m_CursorRow;
    if (int id = editor->RemoveContinuationLines(view, doc, &block.rows, block.position, &block.numbers, orFlag, 1, -1,
                                                 -1)) {
        kr::edit::Stop(static_cast<UINT>(id));
        return false;
    }
    if (orFlag && block.position.y <= 0) {
        kr::edit::Stop(kBadPosition);
        return false;
    }
    const bool insert = editor->m_InputMode == 1;
    first = orFlag ? cursorRow - 1 : cursorRow;
    last = orFlag && insert ? cursorRow - 1 : cursorRow;
    editor->AnalyzeLadderBlock(doc, first, last, 0);
    if (!insert && cursorRow > 0 && orFlag && editor->IsConnect(doc, cursorRow - 1)) {
        kr::edit::Stop(kContinuationConnected);
        return false;
    }
    return true;
}

// The block an element joined into is recorded before any of it changes. A
// row the entry appended above END is in the record as an inserted line
// already, unless a parallel element in insert mode keeps the block above it.
void RecordJoinedBlock(CTCoupler* editor, CKRMXView* view, int orFlag, int first, int last)
{
    int undoLast = last;
    if (editor->IsLineAppended() && !(orFlag && editor->m_InputMode == 1))
        --undoLast;
    editor->GetUndoBuffer()->SetElementChange(view->GetDocument(), view, 1, first, CellCount(editor, view), undoLast);
}

bool IsCompareLine(const CString& mnemonic) { return mnemonic.FindOneOf("=<>") >= 0 && mnemonic.Find("BKCMP") < 0; }

} // namespace

// ---- shared pieces -------------------------------------------------------------------

void CTCoupler::StoreOperand(CContact* cell, const CString& typed)
{
    const bool variable = !PreAllocationOM(typed).IsEmpty();
    cell->SetOperand(OperandDevice(typed));
    cell->SetOperandVL(variable ? typed : CString());
}

// ---- the one entry point -------------------------------------------------------------

int CTCoupler::SetToContactMemZone(CKRMXView* view, LadderSymbol symbol, CString text, int orFlag)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return 0;
    if (auto* app = GetKRMXApp())
        m_InputMode = app->m_InsertMode;
    const int row = view->m_CursorRow;
    const int column = view->m_CursorColumn;
    const int lastRow = GetContactMemZoneSize(doc) - 1;

    if (symbol == SymbolReserved19) {
        if (row >= lastRow) {
            kr::edit::Stop(kEndStatement);
            return 0;
        }
        auto isBoxTail = [&](int r) {
            CContact* cell = GetContact(doc, r, column);
            const int s = cell ? cell->GetLadderSymbol() : SymbolNone;
            return s == SymbolBoxMiddle || s == SymbolBoxLast || s == SymbolCompareMiddle || s == SymbolCompareLast;
        };
        if (isBoxTail(row) || (m_InputMode == 0 && isBoxTail(row + 1))) {
            kr::edit::Stop(kBoxPosition);
            return 0;
        }
        if (m_InputMode == 0 && (IsConnect(doc, row) || IsConnect(doc, row + 1))) {
            kr::edit::Stop(kContinuationConnected);
            return 0;
        }
    }

    bool appended = false;
    if (row >= lastRow && IsContactSymbol(symbol) && column == GetColumns(doc)) {
        kr::edit::Stop(kBadPosition);
        return 0;
    }
    const int statementsBefore = GetContactMemZoneSize(doc);
    CUndoScope undo(doc, this);
    if (!undo)
        return 0;
    m_AppendedLine = 0;
    if (row >= lastRow) {
        // The END statement stays last: the element goes into a new row above it.
        m_AppendedLine = 1;
        appended = true;
        view->m_CursorRow = std::max(lastRow, 0);
        doc->SetInsertedLinesToUndoBuffer(view->m_CursorRow, 1);
        view->InsertStatements(1);
    }

    int result = 0;
    switch (symbol) {
    case SymbolNone: result = SetLabel(view, text); break;
    case SymbolContact:
    case SymbolContactNot:
    case SymbolRising:
    case SymbolRisingNot:
    case SymbolFalling:
    case SymbolFallingNot:
    case SymbolReserved17: result = SetContact(view, symbol, text, orFlag); break;
    case SymbolInv:
    case SymbolMep:
    case SymbolMef: result = SetContact(view, symbol, CString(), orFlag); break;
    case SymbolOut:
    case SymbolOutH:
    case SymbolOutHS: result = SetCoil(view, text, symbol); break;
    case SymbolOneCell: result = SetDataInstruction(view, symbol, text, orFlag); break;
    case SymbolLine:
        if ((view->m_CursorColumn == 1 || view->m_CursorColumn == GetColumns(doc)) && !text.IsEmpty())
            result = SetContinuationLine(view, text);
        else
            result = SetHorizontalLine(view, text.IsEmpty() ? 1 : atoi(text.GetString()));
        break;
    case SymbolReserved19: {
        const int count = text.IsEmpty() ? 1 : atoi(text.GetString());
        if (GetContactMemZoneSize(doc) < view->m_CursorRow + count + 2)
            m_AppendedLine = 1;
        result = SetVerticalLine(view, count, orFlag);
        break;
    }
    default: break;
    }

    if (result) {
        // Every row the entry added (above END, or for a wrapped or branched
        // block) goes again on undo, counted from the block's first row: the
        // rows the record keeps then stand for the whole block. A block
        // written back shorter (a wrapped rung joined again) is undone as a
        // line deletion: what is left of it goes and the kept rows come back.
        const int grown = GetContactMemZoneSize(doc) - statementsBefore;
        if (grown > 0) {
            undo->m_InsertStart = undo->m_First;
            undo->m_InsertCount = grown;
        } else if (grown < 0) {
            undo->m_Operation = OperationLineDelete;
            undo->m_InsertStart = undo->m_First;
            undo->m_InsertCount = std::max(0, undo->m_Last - undo->m_First + 1 + grown);
        }
        undo.Commit();
    } else if (appended) {
        // The row made for the refused element goes again with its record.
        view->m_CursorRow = std::max(lastRow, 0);
        view->DeleteStatements(1);
        view->m_CursorRow = row;
        view->m_CursorColumn = column;
        m_AppendedLine = 0;
    }
    return result;
}

// ---- contacts, coils, labels -------------------------------------------------------

int CTCoupler::SetContact(CKRMXView* view, LadderSymbol symbol, CString operand, int orFlag)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXDoc* doc = view->GetDocument();
    CWorkBlock block(view);
    int first = 0;
    int last = 0;
    if (!JoinForElement(this, view, block, orFlag, first, last))
        return 0;
    CPoint& p = block.position;
    // A parallel contact is joined on both of its sides: the cell right of it
    // must exist in its row and in the row above.
    if (orFlag) {
        const CContactMemZone* above = block.Row(p.y - 1);
        if (!above || p.x < 0 || p.x + 1 >= above->GetSize()) {
            kr::edit::Stop(kBadPosition);
            return 0;
        }
    }
    RecordJoinedBlock(this, view, orFlag, first, last);

    if (p.y >= block.rows.GetSize() && !orFlag)
        InsertLineAt(&block.rows, block.rows.GetSize(), p.y - block.rows.GetSize() + 1);
    if (CContactMemZone* here = block.Here()) {
        if (m_InputMode == 1 && !orFlag)
            p.x = kr::edit::ElementStart(here, p.x);
        else if (m_InputMode == 0)
            ClearContact(&block.rows, p);
    }
    const bool below = p.y >= block.rows.GetSize();
    const bool occupied = !below && m_InputMode == 1 && !IsVacantCell(block.Cell(p.x, p.y));
    const bool railEnd = p.y == 0 && p.x == block.rows.GetAt(0)->GetSize() - 1;
    if (below || occupied || railEnd) {
        if (orFlag)
            InsertLineAt(&block.rows, p.y, 1);
        else
            InsertColumnSecurely(&block.rows, p, CellCount(this, view));
    }
    if (CContactMemZone* here = block.Here())
        here->GrowAt(p.x + (orFlag ? 2 : 1));
    ClearContact(&block.rows, p);
    CContact* cell = block.Cell(p.x, p.y);
    if (!cell) {
        kr::edit::Stop(kBadPosition);
        return 0;
    }
    cell->SetLadderSymbol(symbol);
    StoreOperand(cell, symbol >= SymbolInv && symbol <= SymbolMef ? CString() : operand);
    if (orFlag) {
        AddBranch(cell, kLineUp);
        AddBranch(block.Cell(p.x + 1, p.y), kLineUp);
        AddBranch(block.Cell(p.x, p.y - 1), kLineDown);
        AddBranch(block.Cell(p.x + 1, p.y - 1), kLineDown);
    }

    block.MarkModified();
    if (int id = AddContinuationLines(view, doc, &block.rows, p, &block.numbers, orFlag, -1, -1)) {
        kr::edit::Stop(static_cast<UINT>(id));
        return 0;
    }
    return 1;
}

int CTCoupler::SetCoil(CKRMXView* view, CString text, LadderSymbol symbol)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXDoc* doc = view->GetDocument();
    CWorkBlock block(view);
    if (int id = RemoveContinuationLines(view, doc, &block.rows, block.position, &block.numbers, 0, 1, -1, -1)) {
        kr::edit::Stop(static_cast<UINT>(id));
        return 0;
    }
    int first = view->m_CursorRow;
    int last = first;
    AnalyzeLadderBlock(doc, first, last, 0);
    m_pUndoBuffer->SetElementChange(doc, view, 1, first, CellCount(this, view), m_AppendedLine ? last - 1 : last);

    CPoint& p = block.position;
    if (!block.Here()) {
        kr::edit::Stop(kBadPosition);
        return 0;
    }
    if (m_InputMode == 1 && !IsNextOfCursorBlank(block.Here(), p.x))
        BranchOutputBelow(this, block);
    CStringArray words;
    AnalyzeInstruction(words, text);

    CContactMemZone* row = block.Here();
    p.x = kr::edit::ElementStart(row, p.x);
    const int coil = row->GetSize() - 1;
    for (int x = p.x; x < coil; ++x)
        MakeLine(this, block, x, p.y);
    const int columns = GetColumns(doc);
    const CString note = columns - 1 < row->GetSize() ? row->GetAt(columns - 1)->GetNote() : CString();
    if (coil > 0 && row->GetAt(coil - 1)->GetLadderSymbol() == SymbolLine)
        row->GetAt(coil)->Clear();
    ClearContact(&block.rows, CPoint(coil, p.y));
    CContact* cell = row->GetAt(coil);
    if (!note.IsEmpty())
        cell->SetNote(note);
    StoreOperand(cell, words.GetSize() > 0 ? words[0] : CString());
    if (words.GetSize() >= 2)
        cell->SetSubString(words[1]);
    cell->SetLadderSymbol(symbol);
    p.x = coil;

    block.MarkModified();
    if (int id = AddContinuationLines(view, doc, &block.rows, p, &block.numbers, 0, -1, -1)) {
        kr::edit::Stop(static_cast<UINT>(id));
        return 0;
    }
    return 1;
}

int CTCoupler::SetLabel(CKRMXView* view, CString label)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXDoc* doc = view->GetDocument();
    const int cursorRow = view->m_CursorRow;
    int first = cursorRow;
    int last = cursorRow;
    AnalyzeLadderBlock(doc, first, last, 0);
    // A label the plug-in does not parse names no device; it is kept as typed and compared as stored.
    const auto keyOf = [this](const CString& text) {
        const CString canonical = ExtractOM(text);
        return canonical.IsEmpty() ? text : canonical;
    };
    const CString canonical = keyOf(label);
    const int n = GetContactMemZoneSize(doc);
    for (int r = 0; r < n; ++r) {
        if (r == cursorRow)
            continue;
        const CString key = GetContactMemZone(doc, r)->GetKeyString();
        if (!key.IsEmpty() && keyOf(key) == canonical) {
            kr::edit::Stop(kDuplicateLabel);
            return 0;
        }
    }
    m_pUndoBuffer->SetElementChange(doc, view, 0, first, 0, m_AppendedLine ? last - 1 : last);
    CContactMemZone* statement = GetContactMemZone(doc, cursorRow);
    statement->SetKeyString(canonical);
    statement->SetStep(-1);
    for (int r = first; r <= last && r < n; ++r)
        GetContactMemZone(doc, r)->SetModified(1);
    return 1;
}

// ---- instruction boxes and compare contacts --------------------------------------

int CTCoupler::SetDataInstruction(CKRMXView* view, LadderSymbol, CString line, int orFlag)
{
    using namespace kr::edit::ids;

    KR_TRACE(kTag);
    CKRMXDoc* doc = view->GetDocument();
    CWorkBlock block(view);
    int first = 0;
    int last = 0;
    if (!JoinForElement(this, view, block, orFlag, first, last))
        return 0;
    RecordJoinedBlock(this, view, orFlag, first, last);
    CPoint& p = block.position;

    CStringArray words;
    AnalyzeInstruction(words, line);
    const int n = GetInstructionColumns(words);
    if (n == 0) {
        kr::edit::Stop(kBoxPosition);
        return 0;
    }
    const bool isFloat = CCustomDLL::IsFloatInstruction(words[0]) != 0;
    const bool isDouble = Binding().IsDoubleWordInstruction(words[0]) != 0;
    words[0] = Binding().MakeUpperExceptStrParam(words[0]);
    const bool compare = IsCompareLine(words[0]);
    const int cells = CellCount(this, view);
    if (!block.Here())
        InsertLineAt(&block.rows, block.rows.GetSize(), p.y - block.rows.GetSize() + 1);

    if (!compare) {
        if (m_InputMode == 1 && !IsNextOfCursorBlank(block.Here(), p.x))
            BranchOutputBelow(this, block);
        p.x = kr::edit::ElementStart(block.Here(), p.x);
        const int width = block.Here()->GetSize();
        // An output ends at the right rail: one wider than the room left of
        // it would run past the row.
        if (p.x + n > width) {
            kr::edit::Stop(kBoxPosition);
            return 0;
        }
        while (p.x < width - n) {
            MakeLine(this, block, p.x, p.y);
            ++p.x;
        }
    } else {
        if (m_InputMode == 1 && !orFlag)
            p.x = kr::edit::ElementStart(block.Here(), p.x);
        if (cells >= kMinAlignColumns) {
            while (p.x % (cells - 2) >= cells - 3) {
                InsertColumnSecurely(&block.rows, p, cells);
                MakeLine(this, block, p.x, p.y);
                ++p.x;
                for (CContactMemZone* row : block.rows)
                    row->GrowAt(p.x + 3);
            }
        }
        if (m_InputMode == 1) {
            if (orFlag) {
                InsertLineAt(&block.rows, p.y, 1);
            } else {
                for (int i = 0; i < n; ++i)
                    InsertColumnSecurely(&block.rows, CPoint(p.x + i, p.y), cells);
            }
        } else if (CContact* old = block.Cell(p.x, p.y);
                   old && (old->GetLadderSymbol() == SymbolBox || old->GetLadderSymbol() == SymbolCompare)) {
            CContactMemZone* row = block.Here();
            int end = p.x + 1;
            while (end < row->GetSize() && row->GetAt(end)->IsContinueToLeft())
                ++end;
            ClearContact(&block.rows, p);
            // What the longer old element leaves behind becomes wiring; the
            // cells after it belong to other elements and stay.
            for (int x = p.x + n; x < end; ++x)
                MakeLine(this, block, x, p.y);
        }
        block.Here()->GrowAt(p.x + n);
    }

    if (orFlag) {
        const int tail = p.x + n - 1;
        const CContactMemZone* above = block.Row(p.y - 1);
        if (!above || tail + 1 >= above->GetSize() || tail + 1 >= block.Here()->GetSize() || tail - 2 < 0) {
            kr::edit::Stop(kBadPosition);
            return 0;
        }
    }

    CContactMemZone* row = block.Here();
    const int columns = GetColumns(doc);
    const CString note = row->GetSize() == columns ? row->GetAt(columns - 1)->GetNote() : CString();
    if (p.x > 0 && row->GetAt(p.x - 1)->GetLadderSymbol() == SymbolLine)
        row->GetAt(p.x)->Clear();
    ClearContact(&block.rows, p);
    CContact* head = row->GetAt(p.x);
    if (n == 1) {
        head->SetLadderSymbol(SymbolOneCell);
        StoreOperand(head, line.Trim());
    } else {
        head->SetLadderSymbol(compare ? SymbolCompare : SymbolBox);
        head->SetOperand(words[0]);
        head->SetOperandVL(CString());
        head->SetContinueToLeft(0);
        tagINSTRUCTION_TABLE table{};
        CArray<tagOPERAND_INFO*> operands;
        IsInstruction(&words, &table, &operands, nullptr);
        for (int k = 1; k < n; ++k) {
            const int x = p.x + k;
            if (x >= row->GetSize())
                row->Add(new CContact());
            CContact* cell = row->GetAt(x);
            // Only this cell: a cell left of it continues into the new head.
            if (!cell->IsContinueToLeft())
                ClearContact(&block.rows, CPoint(x, p.y));
            cell->Clear();
            cell->SetBranch(0);
            const bool lastCell = k == n - 1;
            cell->SetLadderSymbol(compare ? (lastCell ? SymbolCompareLast : SymbolCompareMiddle)
                                          : (lastCell ? SymbolBoxLast : SymbolBoxMiddle));
            StoreOperand(cell, words[k]);
            cell->SetContinueToLeft(1);
            SetOperandDisplay(cell, table, k, isFloat, isDouble, words[0]);
        }
        // Cells of an old element that ran on behind the new one are left over.
        for (int x = p.x + n; x < row->GetSize() && row->GetAt(x)->IsContinueToLeft(); ++x)
            row->GetAt(x)->Clear();
        for (tagOPERAND_INFO* operand : operands)
            delete operand;
        if (orFlag) {
            const int tail = p.x + n - 1;
            AddBranch(block.Cell(tail - 2, p.y), kLineUp);
            AddBranch(block.Cell(tail + 1, p.y), kLineUp);
            AddBranch(block.Cell(tail - 2, p.y - 1), kLineDown);
            AddBranch(block.Cell(tail + 1, p.y - 1), kLineDown);
        }
    }
    if (!note.IsEmpty() && columns - 1 < row->GetSize())
        row->GetAt(columns - 1)->SetNote(note);

    block.MarkModified();
    if (int id = AddContinuationLines(view, doc, &block.rows, p, &block.numbers, orFlag, -1, -1)) {
        kr::edit::Stop(static_cast<UINT>(id));
        return 0;
    }
    if (!compare) {
        view->m_CursorColumn = 0;
        view->m_CursorRow = std::min(view->m_CursorRow + 1, GetContactMemZoneSize(doc) - 1);
    }
    return 1;
}
