/*
 * Manages the open variable-table documents and settles whether closing one saves, drops or keeps
 * its changes. The template owns the documents and finds them by path; a closing document tells
 * its views and then has the template delete it. MarkSaved copies the complete rows into m_Saved
 * and raises a counter, and SaveModified relies on the copy to drop changes and on the counter to
 * see that a save took place.
 */
#include "VariableDoc.h"

#include <algorithm>

#include "Common.h"
#include "DocumentHost.h"
#include "DocumentResource.h"
#include "DocumentView.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_VariableDoc";

CString FileTitle(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

} // namespace

CVariableDoc::CVariableDoc(IDocumentHost* host, CVariableDocTemplate* owner) : m_pHost(host), m_pTemplate(owner) { }

CVariableDoc::~CVariableDoc() = default;

void CVariableDoc::SetPathName(const CString& path)
{
    m_strPathName = path;
    SetTitle(FileTitle(path));
}

CString CVariableDoc::GetTableName() const
{
    const CString& title = GetTitle();
    if (title.IsEmpty())
        return m_FallbackName;
    // Only the last extension goes: a.b.vri names the table a.b. A dot in first place is kept, so
    // a title of .vri does not become an empty name.
    const int dot = title.ReverseFind('.');
    return dot > 0 ? title.Left(dot) : title;
}

void CVariableDoc::AddView(CView* view)
{
    if (view && std::find(m_Views.begin(), m_Views.end(), view) == m_Views.end())
        m_Views.push_back(view);
}

void CVariableDoc::RemoveView(CView* view)
{
    m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), view), m_Views.end());
}

void CVariableDoc::OnCloseDocument()
{
    KR_TRACE(kTag);
    // A view may take its window along, and with it its own entry here.
    const std::vector<CView*> views = m_Views;
    m_Views.clear();
    for (CView* v : views)
        if (auto* view = dynamic_cast<IDocumentView*>(v))
            view->OnDocumentClosed();
    // This must stay the last step, because the template deletes this object inside the call.
    if (m_pTemplate)
        m_pTemplate->RemoveDocument(this);
}

void CVariableDoc::OnFileSave()
{
    KR_TRACE(kTag);
    if (m_pHost)
        m_pHost->OnProjSave();
}

void CVariableDoc::OnFileSaveAs()
{
    KR_TRACE(kTag);
    if (m_pHost)
        m_pHost->OnProjSaveAs();
}

void CVariableDoc::MarkSaved()
{
    if (!m_pHost)
        return;
    const std::map<int, tagVariInfo>& table = m_pHost->GetAppRecord().m_VariInfo[GetTableName()];
    ++m_SaveCount;
    m_Saved.clear();
    m_bModified = false;
    // Rows that are neither complete nor incomplete are passed over: they are not kept as saved
    // and do not leave the table changed.
    for (const auto& [row, record] : table) {
        if (IsCompleteVariable(record))
            m_Saved.emplace(row, record);
        else if (IsIncompleteVariable(record))
            m_bModified = true;
    }
}

int CVariableDoc::AskToSave()
{
    if (!m_bModified || !m_pHost)
        return 0;
    kr::MessageBoxRequest request;
    request.stringId = IDS_VARI_SAVE_QUESTION;
    request.text.Format(LoadResString(IDS_VARI_SAVE_QUESTION).GetString(), GetTableName().GetString());
    request.type = MB_YESNOCANCEL | MB_ICONQUESTION;
    return kr::GetMessageBoxService()->Show(request);
}

BOOL CVariableDoc::SaveModified()
{
    KR_TRACE(kTag);
    const int answer = AskToSave();
    if (answer == 0)
        return TRUE;
    if (answer == IDCANCEL)
        return FALSE;
    if (answer == IDYES) {
        // Saved when the project wrote the table, whatever it had to leave out.
        const int before = m_SaveCount;
        // MarkSaved is what moves the counter: 3 before and 4 after means the table was written,
        // while a save that did not happen leaves 3 and returns FALSE. The host is known to exist
        // here, as AskToSave answers 0 without one.
        m_pHost->OnProjSave();
        return m_SaveCount != before ? TRUE : FALSE;
    }
    // The conversion reads the map: a change given up must leave it too.
    m_pHost->GetAppRecord().m_VariInfo[GetTableName()] = m_Saved;
    m_bModified = false;
    return TRUE;
}

// Save As opens the project again, which closes this document before the
// command returns: the handlers keep nothing of it to use afterwards.
bool CVariableDoc::OnCommand(UINT id)
{
    switch (id) {
    case ID_FILE_SAVE: OnFileSave(); return true;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); return true;
    default: return false;
    }
}

bool CVariableDoc::OnUpdateCommand(CCmdUI& cmdUI)
{
    switch (cmdUI.m_nID) {
    case ID_FILE_SAVE:
    // Enabled for an unchanged table too, since the command saves the whole project.
    case ID_FILE_SAVE_AS: cmdUI.Enable(TRUE); return true;
    default: return false;
    }
}

// ---- the template ----------------------------------------------------------------

CVariableDocTemplate::~CVariableDocTemplate() { CloseAllDocuments(); }

CVariableDoc* CVariableDocTemplate::FindDocument(const CString& path) const
{
    for (const auto& doc : m_Documents)
        if (doc->GetPathName() == path)
            return doc.get();
    return nullptr;
}

CVariableDoc* CVariableDocTemplate::OpenDocumentFile(const CString& path)
{
    KR_TRACE(kTag);
    if (CVariableDoc* open = FindDocument(path))
        return open;
    m_Documents.push_back(std::make_unique<CVariableDoc>(m_pHost, this));
    // The pointer stays valid when the vector grows, as only the owning pointers move.
    CVariableDoc* doc = m_Documents.back().get();
    doc->SetPathName(path);
    return doc;
}

void CVariableDocTemplate::RemoveDocument(CVariableDoc* doc)
{
    auto it = std::find_if(m_Documents.begin(), m_Documents.end(), [doc](const auto& d) { return d.get() == doc; });
    if (it == m_Documents.end())
        return;
    // Out of the list first: what the document's going sets off may ask for the list.
    std::unique_ptr<CVariableDoc> gone = std::move(*it);
    m_Documents.erase(it);
}

void CVariableDocTemplate::CloseAllDocuments()
{
    // Each close takes its document out of the list through RemoveDocument, and the loop ends only
    // because of that. The last opened goes first.
    while (!m_Documents.empty())
        m_Documents.back()->OnCloseDocument();
}

std::vector<CVariableDoc*> CVariableDocTemplate::GetDocuments() const
{
    // A separate list lets the caller close documents while going through it; each pointer lasts
    // only as long as its document.
    std::vector<CVariableDoc*> out;
    for (const auto& d : m_Documents)
        out.push_back(d.get());
    return out;
}
