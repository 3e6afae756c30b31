/*
 * Keeps the list of open program documents and owns them, while callers get plain pointers that
 * hold until the document is removed. A new or opened document joins the list before it is
 * initialised or read, and is removed again if that fails.
 */
#include "DocTemplate.h"

#include <algorithm>

#include "Logger.h"
#include "MainDoc.h"

namespace {
constexpr const char* kTag = "KRP_DocTemplate";
} // namespace

CLadderDocTemplate::CLadderDocTemplate(IDocumentHost* host) : m_pHost(host) { }

CLadderDocTemplate::~CLadderDocTemplate() { CloseAllDocuments(); }

CKRMXMainDoc* CLadderDocTemplate::Add()
{
    m_Documents.push_back(std::make_unique<CKRMXMainDoc>(m_pHost, this));
    return m_Documents.back().get();
}

CKRMXMainDoc* CLadderDocTemplate::OpenDocumentFile(const CString& path)
{
    KR_TRACE(kTag);
    if (path.IsEmpty()) {
        CKRMXMainDoc* doc = Add();
        CString title;
        // Counted up before use, so the first title is Prog1. A failed attempt uses up its number:
        // if Prog2 fails, the next is Prog3.
        title.Format("%s%d", kNewTitle, ++m_NewCount);
        doc->SetTitle(title);
        if (!doc->OnNewDocument()) {
            RemoveDocument(doc);
            return nullptr;
        }
        return doc;
    }
    for (const auto& open : m_Documents)
        if (open->GetPathName() == path)
            return open.get();
    // The document is read whole before it counts as open: a file that
    // cannot be read leaves no document behind.
    CKRMXMainDoc* doc = Add();
    if (!doc->OnOpenDocument(path)) {
        RemoveDocument(doc);
        return nullptr;
    }
    doc->SetPathName(path);
    return doc;
}

void CLadderDocTemplate::RemoveDocument(CKRMXMainDoc* doc)
{
    auto it = std::find_if(m_Documents.begin(), m_Documents.end(), [doc](const auto& d) { return d.get() == doc; });
    // A pointer that is not in the list is ignored.
    if (it == m_Documents.end())
        return;
    // Out of the list first: the document's destructor may ask for the list.
    std::unique_ptr<CKRMXMainDoc> gone = std::move(*it);
    m_Documents.erase(it);
}

void CLadderDocTemplate::CloseAllDocuments()
{
    while (!m_Documents.empty()) {
        CKRMXMainDoc* doc = m_Documents.back().get();
        doc->OnCloseDocument();
        // OnCloseDocument may already have removed the document, so the last entry is popped only
        // if it is still the same one; otherwise a different document would be deleted unclosed.
        if (!m_Documents.empty() && m_Documents.back().get() == doc)
            m_Documents.pop_back();
    }
}

CKRMXMainDoc* CLadderDocTemplate::GetDocument(int n) const
{
    return n >= 0 && n < GetDocumentCount() ? m_Documents[static_cast<size_t>(n)].get() : nullptr;
}

std::vector<CKRMXMainDoc*> CLadderDocTemplate::GetDocuments() const
{
    std::vector<CKRMXMainDoc*> out;
    for (const auto& d : m_Documents)
        out.push_back(d.get());
    return out;
}
