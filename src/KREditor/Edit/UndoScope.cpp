#include "UndoScope.h"

#include <vector>

#include "Archive.h"
#include "File.h"
#include "Interface/KRMXDoc.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Coupler/TCoupler.h"

namespace {

std::vector<BYTE> StoredBytes(const CContactMemZone* statement)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        statement->WriteArchive(ar);
        ar.Close();
    }
    return file.Detach();
}

// An element edit that left every row it kept as the row stands now, and
// added no line, changed nothing (the same element entered again over
// itself, cells pasted over their equals): its record would only push real
// history out.
bool ChangedNothing(CKRMXDoc* doc, const CUndoBuffer* record)
{
    if (record->m_Operation != OperationElementChange && record->m_Operation != OperationElementDelete)
        return false;
    if (record->m_InsertStart >= 0 && record->m_InsertCount > 0)
        return false;
    const int kept = record->m_Statements.GetSize();
    if (kept == 0 || record->m_First < 0 || record->m_First + kept > doc->GetContactMemZoneSize() ||
        record->m_Steps != doc->m_StepCount)
        return false;
    for (int i = 0; i < kept; ++i) {
        const CContactMemZone* before = record->m_Statements[i];
        CContactMemZone* now = doc->m_pContactMemZoneArray->GetAt(record->m_First + i);
        // Where a row is drawn is the views' to lay out again, not a change.
        const DWORD top = now->GetTopPosition();
        now->SetTopPosition(before->GetTopPosition());
        const bool same = StoredBytes(before) == StoredBytes(now);
        now->SetTopPosition(top);
        if (!same)
            return false;
    }
    return true;
}

} // namespace

CUndoScope::CUndoScope(CKRMXDoc* doc, CTCoupler* editor) : m_doc(doc), m_editor(editor)
{
    if (!m_doc)
        return;
    // A view showing a search list holds statements the edit may replace:
    // it shows the program again before anything changes.
    if (m_editor)
        m_editor->DrawSearchOrder(m_doc->GetFirstView(), 0);
    m_record = m_doc->MakeUndoBuffer();
    if (m_editor && m_record)
        m_editor->SetUndoBuffer(m_record);
}

CUndoScope::~CUndoScope()
{
    if (!m_record)
        return;
    // The record may be gone already: the conversion takes back the record
    // of a run that changed nothing. Only the newest record can be ours, and
    // only then may it be read.
    const int n = m_doc->m_UndoBuffers.GetSize();
    const bool present = n > 0 && m_doc->m_UndoBuffers[n - 1] == m_record;
    if (m_committed) {
        // Rows written back equal to what they were are new rows all the
        // same: the views lay them out again either way.
        m_doc->UpdateAllViews(nullptr, CKRMXDoc::HintProgram);
        if (!present || !ChangedNothing(m_doc, m_record))
            return;
    }
    if (m_editor && m_editor->GetUndoBuffer() == m_record)
        m_editor->SetUndoBuffer(nullptr);
    if (present)
        m_doc->RemoveUndoBuffer();
}
