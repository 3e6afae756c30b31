/*
 * Keeps what a ladder edit is about to change and puts it back on undo. The recorders for rows and
 * steps go through SetCommonData, which copies the affected statements into m_Statements, while
 * KeepProgramState takes the steps, counters, object code, checksum and code table entry beside
 * them. UndoData hands the copies back to the program in order, then runs RestoreProgramState and
 * RestoreConvertedState over the finished rows. Recording must come before the edit, and an undo
 * uses the record up, since its copies move into the program.
 */
#include "UndoRecord.h"

#include <algorithm>
#include <cstring>

#include "Interface/DownloadInfo.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Model/EditorObject.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "KRP_Undo";

// These are the operations for which SetCommonData copies statements and UndoData reinserts them.
// Another operation that starts copying rows must be added here, or its kept steps and code never
// come back.
bool RestoresStatements(OperationType op)
{
    return op == OperationElementChange || op == OperationElementDelete || op == OperationLineInsert ||
        op == OperationLineDelete || op == OperationReplaceLadder;
}

// The code table the monitor start and the download read the program's
// code from; null without one.
BlockMap* CodeTableOf(CKRMXDoc* doc)
{
    DownloadInfo* settings = doc->GetDownloadInfo();
    return settings ? settings->ProjectMap : nullptr;
}

} // namespace

CLadderUndoBuffer::~CLadderUndoBuffer() { RemoveAll(); }

// The record owns the copies it still holds; those handed out by TakeSaved are no longer in the
// list. The kept steps, code and checksum are left alone, which lets UndoData call this before it
// restores them.
void CLadderUndoBuffer::RemoveAll()
{
    for (CContactMemZone* statement : m_Statements)
        delete statement;
    m_Statements.RemoveAll();
    for (CContact* element : m_Elements)
        delete element;
    m_Elements.RemoveAll();
}

// Without a document the view's own is used, which is how SetReplacingLadder finds its program.
// The document must be both a CKRMXDoc and an IUndoStatements, otherwise the result is null.
CKRMXDoc* CLadderUndoBuffer::DocumentOf(CDocument* doc, CView* view, IUndoStatements** statements)
{
    if (!doc) {
        auto* ladderView = dynamic_cast<CKRMXView*>(view);
        doc = ladderView ? ladderView->GetDocument() : nullptr;
    }
    auto* list = dynamic_cast<IUndoStatements*>(doc);
    if (statements)
        *statements = list;
    return list ? dynamic_cast<CKRMXDoc*>(doc) : nullptr;
}

// Taking from the front returns the statements in the order they were saved, so callers insert
// them at rising rows. Ownership goes to the caller; an empty record gives null.
CContactMemZone* CLadderUndoBuffer::TakeSaved()
{
    if (m_Statements.GetSize() == 0)
        return nullptr;
    CContactMemZone* statement = m_Statements[0];
    m_Statements.RemoveAt(0);
    return statement;
}

// ---- recorders -----------------------------------------------------------------

int CLadderUndoBuffer::SetElementChange(CDocument* doc, CView* view, int mode, int first, int column, int last)
{
    return SetCommonData(OperationElementChange, doc, view, mode, first, column, last);
}

int CLadderUndoBuffer::SetElementDelete(CDocument* doc, CView* view, int mode, int first, int column, int last)
{
    return SetCommonData(OperationElementDelete, doc, view, mode, first, column, last);
}

int CLadderUndoBuffer::SetElementChangeRow(CDocument* doc, CView* view, int mode, int column, int row)
{
    return SetCommonData(OperationElementChange, doc, view, mode, row, column, row);
}

int CLadderUndoBuffer::SetElementDeleteRow(CDocument* doc, CView* view, int mode, int column, int row)
{
    return SetCommonData(OperationElementDelete, doc, view, mode, row, column, row);
}

int CLadderUndoBuffer::SetLineInsert(CDocument* doc, CView* view, int first, int last)
{
    return SetCommonData(OperationLineInsert, doc, view, 1, first, -1, last);
}

int CLadderUndoBuffer::SetLineDelete(CDocument* doc, CView* view, int first, int last, int kept)
{
    if (kept > 0) {
        // The rows that stay are treated as inserted ones, so the undo deletes them before all
        // saved rows return. For rows 3 to 7 with kept 2, the count is 5 - 2 = 3: three rows go
        // from row 3, then five come back.
        m_InsertStart = first;
        m_InsertCount = last - first + 1 - kept;
    }
    return SetCommonData(OperationLineDelete, doc, view, 1, first, -1, last);
}

int CLadderUndoBuffer::SetStepsChange(CDocument* doc, CView* view, int mode, int first, int column, int last)
{
    return SetCommonData(OperationStepsChange, doc, view, mode, first, column, last);
}

int CLadderUndoBuffer::SetStepsChangeAt(CDocument* doc, CView* view, int column)
{
    // SetCommonData clamps row -1 to 0 and copies no statements for this operation, so the undo
    // restores the step count but no rows.
    return SetCommonData(OperationStepsChange, doc, view, column, -1, column, -1);
}

int CLadderUndoBuffer::SetStepsChangeAt2(CDocument* doc, CView* view, int column)
{
    return SetStepsChangeAt(doc, view, column);
}

void CLadderUndoBuffer::AddLineInsert(int start, int count)
{
    m_InsertStart = start;
    // Counts of several insertions add up, while the latest start replaces the earlier one.
    m_InsertCount = m_InsertCount < 1 ? count : m_InsertCount + count;
}

int CLadderUndoBuffer::SetReplacingLadder(CView* view)
{
    return SetCommonData(OperationReplaceLadder, nullptr, view, 0, 0, -1, -1);
}

int CLadderUndoBuffer::SetComment(int kind, CString operand, CString comment)
{
    // No document is looked up, and no rows or step count are taken. UndoData reads the two texts
    // only for the device and label comment kinds.
    m_Operation = static_cast<OperationType>(kind);
    m_Text1 = operand;
    m_Text2 = comment;
    return 1;
}

int CLadderUndoBuffer::SetCommonData(OperationType op, CDocument* d, CView* view, int mode, int first, int column,
                                     int last)
{
    KR_TRACE(kTag);
    m_Operation = op;
    m_Mode = mode;
    CKRMXDoc* doc = DocumentOf(d, view);
    if (!doc)
        return 0;
    m_Column = column >= 0 ? column : doc->GetColumns();
    const int n = doc->GetContactMemZoneSize();
    // The first row is brought into 0 to n - 1: with 5 statements, 7 becomes 4 and -1 becomes 0.
    // An empty program gives -1, and the record is refused before anything is copied.
    m_First = std::min(std::max(first, 0), n - 1);
    if (m_First < 0)
        return 0;
    m_Last = last;

    // Rows are copied as they stand: a range that reaches past the last
    // statement is cut at it, so that recording never adds statements.
    auto save = [&](int from, int to) {
        for (int row = from; row <= to && row < n; ++row)
            m_Statements.Add(doc->GetContactMemZone(row)->DupContactMemZone(-1));
    };
    switch (op) {
    case OperationElementChange:
    case OperationElementDelete:
    case OperationLineDelete:
        // The stored last row must match the copies taken, because the undo loops run up to it.
        // With 5 statements, rows 3 to 9 become 3 to 4, two copies.
        m_Last = std::min(last, n - 1);
        save(m_First, m_Last);
        break;
    case OperationLineInsert:
        // The whole tail is copied because the undo rebuilds it. Inserting behind the last of 5
        // rows clamps the start to 4, so that last row is copied too.
        save(m_First, n - 1);
        AddLineInsert(first, last - first + 1);
        break;
    case OperationReplaceLadder: save(0, n - 1); break;
    default: break;
    }
    m_Steps = doc->m_StepCount;
    return 1;
}

void CLadderUndoBuffer::KeepProgramState(IUndoStatements* statements)
{
    auto* doc = dynamic_cast<CKRMXDoc*>(statements);
    if (!doc)
        return;
    m_StatementSteps.clear();
    m_StatementSteps.reserve(static_cast<size_t>(doc->GetContactMemZoneSize()));
    for (const CContactMemZone* statement : *statements->GetContactMemZoneArray())
        m_StatementSteps.push_back(statement->GetStep());
    m_ContinuationCount = doc->m_ContinuationCount;
    m_NextContinuation = doc->m_NextContinuation;
    m_ProgramStateKept = true;

    m_StatementConversions.clear();
    m_StatementConversions.reserve(m_StatementSteps.size());
    m_StatementCode.RemoveAll();
    for (const CContactMemZone* statement : *statements->GetContactMemZoneArray()) {
        const CByteArray& code = *statement->GetCode();
        // Sizes go in one list and the bytes of all statements in one array, so a statement's code
        // starts at the sum of the sizes before it.
        m_StatementConversions.push_back({code.GetSize(), statement->IsModified(), statement->IsConvertError()});
        m_StatementCode.Append(code);
    }
    m_ProgramCodeIsStatements = doc->m_ProgramCode == m_StatementCode;
    m_ProgramCode.RemoveAll();
    if (!m_ProgramCodeIsStatements)
        m_ProgramCode.Copy(doc->m_ProgramCode);
    m_LadderCheckSum = doc->GetLadderCheckSum();
    m_TableEntry = TableEntry::None;
    m_TableCode.RemoveAll();
    // Only an entry that differs from the program code needs a copy of its own bytes. Without a
    // table the state stays None.
    if (BlockMap* table = CodeTableOf(doc)) {
        const auto entry = table->find(doc->GetTitle());
        if (entry == table->end()) {
            m_TableEntry = TableEntry::None;
        } else if (entry->second == doc->m_ProgramCode) {
            m_TableEntry = TableEntry::ProgramCode;
        } else {
            m_TableEntry = TableEntry::Own;
            m_TableCode.Copy(entry->second);
        }
    }
}

void CLadderUndoBuffer::RestoreProgramState(CKRMXDoc* doc, IUndoStatements* list) const
{
    if (!m_ProgramStateKept || !RestoresStatements(m_Operation))
        return;
    doc->m_ContinuationCount = m_ContinuationCount;
    doc->m_NextContinuation = m_NextContinuation;
    // The rows are back as they were: so is every statement's place in the
    // program's steps.
    CContactMemZoneArray* statements = list->GetContactMemZoneArray();
    // With another number of rows the kept steps cannot be matched to statements, so none is
    // applied; the two counters are already back by then.
    if (static_cast<size_t>(statements->GetSize()) != m_StatementSteps.size())
        return;
    for (int i = 0; i < statements->GetSize(); ++i)
        statements->GetAt(i)->SetStep(m_StatementSteps[static_cast<size_t>(i)]);
}

// Stops at the first difference in size, marks or bytes. Kept sizes 4, 0 and 6 are read from
// m_StatementCode at offsets 0, 4 and 4, and since each size has just matched the kept one, the
// read stays within that array.
bool CLadderUndoBuffer::ConvertedAsKept(const CContactMemZoneArray& statements) const
{
    if (static_cast<size_t>(statements.GetSize()) != m_StatementConversions.size())
        return false;
    int at = 0;
    for (int i = 0; i < statements.GetSize(); ++i) {
        const CContactMemZone* statement = statements.GetAt(i);
        const CByteArray& code = *statement->GetCode();
        const StatementConversion now{code.GetSize(), statement->IsModified(), statement->IsConvertError()};
        if (now != m_StatementConversions[static_cast<size_t>(i)])
            return false;
        // Empty code is skipped because memcmp must not be given a null pointer, even for zero
        // bytes.
        if (now.codeSize > 0 &&
            std::memcmp(code.GetData(), m_StatementCode.GetData() + at, static_cast<size_t>(now.codeSize)) != 0)
            return false;
        at += now.codeSize;
    }
    return true;
}

void CLadderUndoBuffer::RestoreConvertedState(CKRMXDoc* doc, IUndoStatements* list, int first, int count) const
{
    if (!m_ProgramStateKept || !RestoresStatements(m_Operation))
        return;
    CContactMemZoneArray* statements = list->GetContactMemZoneArray();
    // The program is the one the record was made for, converted as far as
    // it was then: the code the controller is compared with is that
    // program's again, and so is the checksum a change made while the
    // controller runs is checked against.
    if (ConvertedAsKept(*statements)) {
        const CByteArray& code = m_ProgramCodeIsStatements ? m_StatementCode : m_ProgramCode;
        doc->m_ProgramCode.Copy(code);
        doc->SetLadderCheckSum(m_LadderCheckSum);
        if (BlockMap* table = CodeTableOf(doc)) {
            // A title that had no entry loses the one it may have gained since, rather than
            // keeping code from a later conversion.
            switch (m_TableEntry) {
            case TableEntry::None: table->erase(doc->GetTitle()); break;
            case TableEntry::ProgramCode: (*table)[doc->GetTitle()] = code; break;
            case TableEntry::Own: (*table)[doc->GetTitle()] = m_TableCode; break;
            }
        }
        return;
    }
    // The program changed beside the record. One that waits for a
    // conversion anyway is shown so already, and the conversion builds its
    // code anew; converted rows whose code the record cannot vouch for are
    // made to wait for one too.
    for (const CContactMemZone* statement : *statements)
        if (statement->IsModified() || statement->IsConvertError())
            return;
    // Rows first to first + count - 1 are marked, cut at the program's end: first 3 with 2 rows
    // marks 3 and 4.
    for (int row = std::max(first, 0); row < first + count && row < statements->GetSize(); ++row)
        statements->GetAt(row)->SetModified(1);
}

// ---- undo ------------------------------------------------------------------------

int CLadderUndoBuffer::UndoData(CDocument* d, CView* v)
{
    KR_TRACE(kTag);
    IUndoStatements* list = nullptr;
    CKRMXDoc* doc = DocumentOf(d, v, &list);
    if (!doc)
        return 0;
    auto* view = dynamic_cast<CKRMXView*>(v);
    doc->SetModifiedFlag(1);
    if (view) {
        view->m_SelectStartColumn = view->m_SelectStartRow = 0;
        view->m_SelectEndColumn = view->m_SelectEndRow = 0;
        view->m_SelectActive = 0;
        view->m_SelectAll = 0;
    }
    // The rows the record puts back: from its first row, as many as it kept.
    const int restoredFirst = m_Operation == OperationReplaceLadder ? 0 : m_First;
    // Counted now because TakeSaved empties the list during the switch, and RestoreConvertedState
    // needs the number afterwards.
    const int restoredCount = m_Statements.GetSize();
    auto removeInsertedLines = [&] {
        if (m_InsertStart < 0)
            return;
        // The rows below move up after each deletion, so the same index reaches the next inserted
        // line.
        for (int i = 0; i < m_InsertCount; ++i)
            list->DeleteLine(m_InsertStart);
    };

    switch (m_Operation) {
    case OperationElementChange:
    case OperationElementDelete:
        // The cursor follows the rows only when it stands below the insertion start: from row 8,
        // with 3 lines inserted at 4, it goes to 5. The lines themselves go next, so that the row
        // numbers are again those the copies were taken under.
        if (m_InsertStart >= 0 && view && view->m_CursorRow > m_InsertStart)
            view->m_CursorRow = std::max(0, view->m_CursorRow - m_InsertCount);
        removeInsertedLines();
        doc->GetContactMemZone(m_First);
        for (int row = m_First; row <= m_Last && m_Statements.GetSize() > 0; ++row) {
            list->DeleteLine(row);
            list->InsertStatement(row, TakeSaved());
        }
        break;
    case OperationLineInsert: {
        // The number of rows to delete is taken once, before the program shrinks. If 2 lines went
        // into 10 rows at row 4, six copies were kept: the undo deletes 12 - 4 = 8 rows and
        // inserts 6, giving 10 again.
        for (int i = doc->GetContactMemZoneSize() - m_First; i > 0; --i)
            list->DeleteLine(m_First);
        for (int row = m_First; m_Statements.GetSize() > 0; ++row)
            list->InsertStatement(row, TakeSaved());
        const int n = doc->GetContactMemZoneSize();
        if (view && view->m_CursorRow >= n)
            view->m_CursorRow = std::max(0, n - 1);
        break;
    }
    case OperationLineDelete:
        removeInsertedLines();
        for (int row = m_First; row <= m_Last && m_Statements.GetSize() > 0; ++row)
            list->InsertStatement(row, TakeSaved());
        break;
    case OperationReplaceLadder:
        list->DeleteAllStatements();
        while (m_Statements.GetSize() > 0)
            list->InsertStatement(doc->GetContactMemZoneSize(), TakeSaved());
        break;
    case OperationDeviceComment:
    case OperationLabelComment:
        if (CEditorObject* coupler = AsEditorObject(doc->GetCoupler()))
            coupler->SetComment(m_Text1, m_Text2, m_Operation == OperationDeviceComment ? 1 : 0);
        break;
    default: break;
    }
    // Comments the edit moved along with the program come back with it.
    if (m_CommentOperands.GetSize() > 0)
        if (CEditorObject* coupler = AsEditorObject(doc->GetCoupler()))
            for (int i = m_CommentOperands.GetSize() - 1; i >= 0 && i < m_CommentsBefore.GetSize(); --i)
                coupler->SetComment(m_CommentOperands[i], m_CommentsBefore[i], 1);
    // Copies a loop above left over are deleted here; the replace branch has already drained the
    // list.
    if (m_Operation != OperationReplaceLadder)
        RemoveAll();
    // Both calls need the rows in place: the first matches steps to them by position, the second
    // compares their code with the kept code.
    RestoreProgramState(doc, list);
    RestoreConvertedState(doc, list, restoredFirst, restoredCount);
    if (m_Steps != -1)
        doc->m_StepCount = m_Steps;
    return 1;
}
