#pragma once
#include "KREditor/KREditorExport.h"

class CKRMXDoc;
class CTCoupler;
class CUndoBuffer;

// The undo record of one edit. The record is made when the edit starts,
// before anything changes, and stays only when the edit commits: an edit
// that is refused or changes nothing takes its record back, so that empty
// records never push real history out of the document's short list.
//
// While the scope lives the record is the editor's current record; when the
// record is taken back the editor no longer points at it.
//
// A committed edit is complete when its scope ends: the document then tells
// its views, once, that the program changed. The edit itself repaints nothing.
class KREDITOR_API CUndoScope {
public:
    CUndoScope(CKRMXDoc* doc, CTCoupler* editor);
    ~CUndoScope();
    CUndoScope(const CUndoScope&) = delete;
    CUndoScope& operator=(const CUndoScope&) = delete;

    // Null without a document.
    CUndoBuffer* Get() const { return m_record; }
    CUndoBuffer* operator->() const { return m_record; }
    explicit operator bool() const { return m_record != nullptr; }

    // The edit changed the program: the record stays.
    void Commit() { m_committed = true; }

private:
    CKRMXDoc* m_doc;
    CTCoupler* m_editor;
    CUndoBuffer* m_record = nullptr;
    bool m_committed = false;
};
