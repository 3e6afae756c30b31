#include "UndoScope.h"

#include "Interface/KRMXDoc.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Model/EditorObject.h"

CUndoScope::CUndoScope(CKRMXDoc* doc, CEditorObject* editor) : m_doc(doc), m_editor(editor)
{
    if (!m_doc)
        return;
    m_record = m_doc->MakeUndoBuffer();
    if (m_editor && m_record)
        m_editor->SetUndoBuffer(m_record);
}

CUndoScope::~CUndoScope()
{
    if (!m_record || m_committed)
        return;
    if (m_editor && m_editor->GetUndoBuffer() == m_record)
        m_editor->SetUndoBuffer(nullptr);
    // The record may be gone already: the conversion takes back the record
    // of a run that changed nothing. Only the newest record can be ours.
    const int n = m_doc->m_UndoBuffers.GetSize();
    if (n > 0 && m_doc->m_UndoBuffers[n - 1] == m_record)
        m_doc->RemoveUndoBuffer();
}
