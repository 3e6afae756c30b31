#include "ContactMemZone.h"

#include <algorithm>

#include "Interface/KRMXDoc.h"
#include "Logger.h"

namespace {
constexpr const char* kTag = "EDR_ContactMemZone";
// The first stream version, which kept the statement's note apart from its cells.
constexpr int kVersionStatementNote = 0x100;

// Cells that end a row with an output, where an old statement note belongs.
bool IsOutputCell(LadderSymbol symbol)
{
    return IsCoilSymbol(symbol) || symbol == SymbolBoxLast || symbol == SymbolOutBoxLast;
}

// A count read from a stream must fit in what the stream still holds, so a
// damaged count can neither run past the data nor size a huge allocation.
void CheckCount(CArchive& ar, int count, ULONGLONG recordSize)
{
    if (count < 0 || static_cast<ULONGLONG>(count) > ar.Remaining() / recordSize) {
        CString file = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
        throw CArchiveException(CArchiveException::badIndex, file);
    }
}
} // namespace

CContactMemZone::CContactMemZone() : m_pCode(new CByteArray) { }

CContactMemZone::CContactMemZone(CKRMXDoc* doc) : m_pCode(new CByteArray), m_pDocument(doc)
{
    if (!doc)
        return;
    GrowAt(doc->GetColumns());
    if (GetSize() > 0)
        GetAt(0)->SetBranch(kLeftRail);
}

CContactMemZone::~CContactMemZone()
{
    for (CContact* c : *this)
        delete c;
    RemoveAll();
    delete m_pCode;
}

void CContactMemZone::SetModified(int flag)
{
    if (flag) {
        m_pCode->RemoveAll();
        m_Step = -1;
        m_ConvertError = 0;
        m_ConvertFacts = 0;
    }
    m_Modified = flag;
}

int CContactMemZone::GetOccupation() const { return m_pCode->GetSize() / 4; }

int CContactMemZone::IsInlineCommentExist()
{
    if (!m_InlineComment.IsEmpty())
        return 1;
    if (m_KeyString.IsEmpty() || !m_pDocument)
        return 0;
    CLdrRoot* coupler = AsLdrRoot(m_pDocument->GetCoupler());
    return coupler && !coupler->GetComment(m_KeyString, 0).IsEmpty() ? 1 : 0;
}

void CContactMemZone::GrowAt(int count)
{
    if (GetSize() >= count)
        return;
    m_ConvertFacts = 0;
    // One allocation for the cells, however many are added.
    std::vector<CContact*>& cells = Std();
    if (cells.capacity() < static_cast<size_t>(count))
        cells.reserve(std::max(static_cast<size_t>(count), 2 * cells.capacity()));
    while (GetSize() < count)
        Add(new CContact);
}

CContactMemZone& CContactMemZone::operator+=(CContactMemZone* other)
{
    if (other) {
        m_ConvertFacts = 0;
        for (CContact* c : *other)
            Add(c);
    }
    return *this;
}

CContactMemZone* CContactMemZone::DupContactMemZone(int count) const
{
    KR_TRACE_DETAIL(kTag);
    // Made without the document so that no row of empty cells is built
    // only to be thrown away; the document is set below.
    auto* dup = new CContactMemZone;
    dup->m_KeyString = m_KeyString;
    dup->m_Modified = m_Modified;
    dup->m_ConvertError = m_ConvertError;
    dup->m_pCode->Copy(*m_pCode);
    dup->m_Step = m_Step;
    dup->m_TopPosition = m_TopPosition;
    dup->m_Reserved = m_Reserved;
    dup->m_InlineComment = m_InlineComment;
    int n = count >= 0 && count <= GetSize() ? count : GetSize();
    for (int i = 0; i < n; ++i)
        dup->Add(GetAt(i)->DupContact());
    dup->m_pDocument = m_pDocument;
    dup->m_BreakPoint = m_BreakPoint;
    return dup;
}

void CContactMemZone::WriteArchive(CArchive& ar) const
{
    ar << m_KeyString;
    ar << m_Step << static_cast<DWORD>(m_TopPosition) << m_Modified << m_ConvertError << m_Reserved;
    ar << m_InlineComment;
    ar << m_pCode->GetSize();
    if (m_pCode->GetSize() > 0)
        ar.Write(m_pCode->GetData(), static_cast<UINT>(m_pCode->GetSize()));
    ar << GetSize();
    for (const CContact* c : *this)
        c->WriteArchive(ar);
}

void CContactMemZone::ReadArchive(CArchive& ar, int version)
{
    ReadArchive(ar, version, m_pDocument ? m_pDocument->GetColumns() : 0);
}

void CContactMemZone::ReadArchive(CArchive& ar, int version, int columns)
{
    DWORD top;
    ar >> m_KeyString;
    ar >> m_Step >> top >> m_Modified >> m_ConvertError >> m_Reserved;
    m_TopPosition = top;
    ar >> m_InlineComment;
    CString statementNote;
    if (version == kVersionStatementNote)
        ar >> statementNote;

    int codeBytes;
    ar >> codeBytes;
    CheckCount(ar, codeBytes, 1);
    if (codeBytes > 0) {
        int first = m_pCode->GetSize();
        m_pCode->SetSize(first + codeBytes);
        if (ar.Read(m_pCode->GetData() + first, static_cast<UINT>(codeBytes)) != static_cast<UINT>(codeBytes))
            throw CArchiveException(CArchiveException::endOfFile);
    }

    int elements;
    ar >> elements;
    CheckCount(ar, elements, CContact::MinRecordSize(version));
    int lastColumn = columns - 1;
    for (int i = 0; i < elements; ++i) {
        auto* c = new CContact;
        try {
            c->ReadArchive(ar, version);
        } catch (...) {
            delete c;
            throw;
        }
        int index = Add(c);
        if (version == kVersionStatementNote && index == lastColumn && !statementNote.IsEmpty() &&
            IsOutputCell(c->GetLadderSymbol()))
            c->SetNote(statementNote);
    }
}

ULONGLONG CContactMemZone::MinRecordSize(int version)
{
    // Key string and inline comment of at least their length byte, four
    // 32-bit words, then the code and element counts.
    ULONGLONG size = 1 + 5 * 4 + 1 + 4 + 4;
    if (version == kVersionStatementNote)
        size += 1;
    return size;
}

namespace {

// The host's holders free and change the elements and statements of this
// library through it. A second copy of the library loaded into the process
// (through a plug-in) takes over while it is there and hands back on unload.
class CLadderObjects final : public ILadderObjects {
public:
    void DeleteStatement(CContactMemZone* statement) override { delete statement; }
    void DeleteElement(CContact* element) override { delete element; }
    void SetMonitorView(CContact* element, CView* view) override { element->SetMonitorView(view); }
};

CLadderObjects g_ladderObjects;

struct CLadderObjectsInstalled {
    CLadderObjectsInstalled() : previous(kr::SetLadderObjects(&g_ladderObjects)) { }
    ~CLadderObjectsInstalled()
    {
        if (kr::GetLadderObjects() == &g_ladderObjects)
            kr::SetLadderObjects(previous);
    }
    ILadderObjects* previous;
} g_ladderObjectsInstalled;

} // namespace
