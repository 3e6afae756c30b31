/*
 * Finds the statements and elements behind a document or a view. An element lookup first finds the
 * statement by row and then the cell by column, and a null argument gives null or 0 instead of
 * failing. Views are cast to CKRMXView without a check, so no other class of view may be passed
 * in.
 */
#include "LdrRoot.h"

#include "ContactMemZone.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "Logger.h"

namespace {
constexpr const char* kTag = "EDR_LdrRoot";

CKRMXView* AsLadderView(CView* view) { return static_cast<CKRMXView*>(view); }

// Turns the column, counted from 1, into an index from 0: column 12 reads entry 11. Callers must
// refuse columns below 1 themselves, as only the upper end is checked here.
CContact* CellOf(CContactMemZone* zone, int column)
{
    if (!zone || column > zone->GetSize())
        return nullptr;
    return zone->GetAt(column - 1);
}
} // namespace

CLdrRoot::CLdrRoot() : m_pConversionError(new CArray<CError*, CError*>) { }

CLdrRoot::~CLdrRoot()
{
    // The list owns its errors, and RemoveAll drops only the pointers, so they are deleted first.
    for (CError* e : *m_pConversionError)
        delete e;
    m_pConversionError->RemoveAll();
    delete m_pConversionError;
}

CContactMemZoneArray* CLdrRoot::GetContactMemZoneArray(CKRMXDoc* doc)
{
    return doc ? doc->m_pContactMemZoneArray : nullptr;
}

CContactMemZoneArray* CLdrRoot::GetContactMemZoneArray(CKRMXDoc* doc, int) { return GetContactMemZoneArray(doc); }

CContactMemZoneArray* CLdrRoot::GetContactMemZoneArray(CKRMXDoc* doc, CView* view)
{
    if (view && AsLadderView(view)->GetLadderViewKind() == 1)
        return AsLadderView(view)->GetLadderViewZoneArray();
    return GetContactMemZoneArray(doc);
}

CContactMemZoneArray* CLdrRoot::GetContactMemZoneArray(CKRMXDoc* doc, CView* view, int selector)
{
    // The selector alone decides here; the view's kind is not asked.
    if (view && selector == 1)
        return AsLadderView(view)->GetLadderViewZoneArray();
    return GetContactMemZoneArray(doc);
}

int CLdrRoot::GetContactMemZoneSize(CKRMXDoc* doc)
{
    KR_TRACE_DETAIL(kTag);
    return doc ? doc->GetContactMemZoneSize() : 0;
}

int CLdrRoot::GetContactMemZoneSize(CView* view)
{
    KR_TRACE_DETAIL(kTag);
    return view ? AsLadderView(view)->GetContactMemZoneSize() : 0;
}

CContactMemZone* CLdrRoot::GetContactMemZone(CKRMXDoc* doc, int row)
{
    if (!doc || row < 0 || row >= doc->GetContactMemZoneSize())
        return nullptr;
    return doc->GetContactMemZone(row);
}

CContactMemZone* CLdrRoot::GetContactMemZone(CView* view, int row)
{
    // No upper check, since a row past the end is a valid request for a view.
    if (!view || row < 0)
        return nullptr;
    return AsLadderView(view)->GetContactMemZone(row);
}

CContact* CLdrRoot::GetContact(CKRMXDoc* doc, int row, int column)
{
    if (column < 1)
        return nullptr;
    return CellOf(GetContactMemZone(doc, row), column);
}

CContact* CLdrRoot::GetContact(CView* view, int row, int column)
{
    if (column < 1)
        return nullptr;
    return CellOf(GetContactMemZone(view, row), column);
}

int CLdrRoot::GetColumns(CKRMXDoc* doc) { return doc ? doc->GetColumns() : 0; }

int CLdrRoot::GetColumns(CView* view)
{
    CKRMXDoc* doc = view ? AsLadderView(view)->GetDocument() : nullptr;
    return GetColumns(doc);
}
