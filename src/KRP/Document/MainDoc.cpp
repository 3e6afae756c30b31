// The program document: statements, undo records, calculation numbers,
// registered settings files, the status bar texts and the application's
// settings reached through the document.
#include "MainDoc.h"
#include "DocumentResource.h"

#include <algorithm>

#include "Common.h"
#include "DocumentHost.h"
#include "DocumentView.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXView.h"
#include "KREditor/Model/ContactMemZone.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Project/ProjectContainer.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "Resources.h"
#include "UndoRecord.h"

namespace {

// Holds one program in memory as an array of statements, next to a bounded undo list and the views
// attached to it, and passes settings requests on to its host. An edit begins with MakeUndoBuffer,
// which captures the program before anything changes; RemoveUndoBuffer takes that record back,
// while UndoLastEdit applies it. The forwarding methods answer null, zero or an empty string
// without a host, but App and Project dereference it, so callers test m_pHost first. Changes reach
// the windows through UpdateAllViews, whose HintSteps bit also refreshes the size shown in the
// status bar.
constexpr const char* kTag = "KRP_Doc";

// The capacity text of the status bar holds at most this many bytes.
constexpr int kCapacityTextBytes = 29;

} // namespace

CKRMXMainDoc::CKRMXMainDoc(IDocumentHost* host, CLadderDocTemplate* owner) : m_pHost(host), m_pTemplate(owner)
{
    KR_TRACE(kTag);
    // Points into the host's project and is not owned here, so it is good only as long as that
    // project object lives.
    m_pCommentDb = host ? &host->GetProject().m_DaoDatabase : nullptr;
    m_pContactMemZoneArray = new CContactMemZoneArray;
    GrowContactMemZone();
}

CKRMXMainDoc::~CKRMXMainDoc()
{
    KR_TRACE(kTag);
    // The array holds raw pointers, so the statements are deleted while it can still be walked,
    // and the array itself goes afterwards.
    DeleteAllStatements();
    delete m_pContactMemZoneArray;
    m_pContactMemZoneArray = nullptr;
    // Freeing a record looks up the coupler through the host, so the host must still be alive when
    // a document is destroyed.
    for (CUndoBuffer* record : m_UndoBuffers)
        FreeUndoRecord(record);
    m_UndoBuffers.RemoveAll();
    FreeUndoRecord(m_pDroppedUndo);
    m_pDroppedUndo = nullptr;
}

bool CKRMXMainDoc::OnCommand(UINT id)
{
    switch (id) {
    case ID_FILE_CLOSE: OnFileClose(); return true;
    case ID_FILE_SAVE: OnProjSave(); return true;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); return true;
    default: return false;
    }
}

bool CKRMXMainDoc::OnUpdateCommand(CCmdUI& cmdUI)
{
    // The same three ids as in OnCommand; a command added to one switch needs its case in the
    // other.
    switch (cmdUI.m_nID) {
    case ID_FILE_CLOSE:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS: cmdUI.Enable(TRUE); return true;
    default: return false;
    }
}

// ---- undo records ------------------------------------------------------------

void CKRMXMainDoc::ClearEditorUndoPointer(CUndoBuffer* record)
{
    CEditorObject* coupler = AsEditorObject(GetCoupler());
    // Only a pointer to this very record is cleared, as the editor may be holding another one that
    // is still in use.
    if (coupler && record && coupler->GetUndoBuffer() == record)
        coupler->SetUndoBuffer(nullptr);
}

void CKRMXMainDoc::FreeUndoRecord(CUndoBuffer* record)
{
    if (!record)
        return;
    // The editor keeps the record of the edit under way; it must never be
    // left pointing at a record that is gone.
    ClearEditorUndoPointer(record);
    record->RemoveAll();
    delete record;
}

CUndoBuffer* CKRMXMainDoc::MakeUndoBuffer()
{
    KR_TRACE(kTag);
    FreeUndoRecord(m_pDroppedUndo);
    m_pDroppedUndo = nullptr;
    // With ten records stored, record 0 moves to m_pDroppedUndo and nine remain, so the Add below
    // makes ten again. With nine or fewer nothing is dropped, and RemoveUndoBuffer then has
    // nothing to bring back.
    if (m_UndoBuffers.GetSize() >= kUndoRecords) {
        m_pDroppedUndo = m_UndoBuffers[0];
        m_UndoBuffers.RemoveAt(0);
        // A list longer than its limit cannot arise; should it, the rest goes.
        while (m_UndoBuffers.GetSize() >= kUndoRecords) {
            FreeUndoRecord(m_UndoBuffers[0]);
            m_UndoBuffers.RemoveAt(0);
        }
    }
    auto* record = new CLadderUndoBuffer;
    // Made before the edit changes anything: what the record alone keeps of
    // the whole program is taken as it stands now.
    record->KeepProgramState(this);
    // The list owns the record: the caller must not delete it, and the pointer is dead once the
    // record is taken back, undone or pushed out and freed.
    m_UndoBuffers.Add(record);
    return record;
}

void CKRMXMainDoc::RemoveUndoBuffer()
{
    KR_TRACE(kTag);
    const int n = m_UndoBuffers.GetSize();
    if (n == 0)
        return;
    FreeUndoRecord(m_UndoBuffers[n - 1]);
    m_UndoBuffers.RemoveAt(n - 1);
    // The dropped record was the oldest, so it returns to the front: r0..r9 became r1..r10, and
    // removing r10 and inserting r0 gives r0..r9 again.
    if (m_pDroppedUndo) {
        m_UndoBuffers.InsertAt(0, m_pDroppedUndo);
        m_pDroppedUndo = nullptr;
    }
}

int CKRMXMainDoc::UndoLastEdit(CView* view)
{
    KR_TRACE(kTag);
    const int n = m_UndoBuffers.GetSize();
    if (n == 0)
        return 0;
    CUndoBuffer* newest = m_UndoBuffers[n - 1];
    // Off the list before it is applied, so anything UndoData calls back in the document no longer
    // finds it as the newest record. It is freed only after UndoData has returned.
    m_UndoBuffers.RemoveAt(n - 1);
    FreeUndoRecord(m_pDroppedUndo);
    m_pDroppedUndo = nullptr;
    newest->UndoData(this, view);
    FreeUndoRecord(newest);
    UpdateAllViews(nullptr, HintProgram | HintSteps);
    return 1;
}

void CKRMXMainDoc::SetInsertedLinesToUndoBuffer(int start, int count)
{
    KR_TRACE(kTag);
    const int n = m_UndoBuffers.GetSize();
    if (n == 0)
        return;
    // The lines are booked on the newest record, so the edit must have called MakeUndoBuffer
    // first; otherwise they would land on an earlier edit's record.
    m_UndoBuffers[n - 1]->AddLineInsert(start, count);
    // The statement tops are the view's to recompute once views draw them.
}

// ---- program password --------------------------------------------------------

CString CKRMXMainDoc::GetPwdMd5() { return m_pHost ? Project().m_PasswordMap[FileTitleOf(m_ProgramPath)] : CString(); }

void CKRMXMainDoc::SetPwdMd5(CString digest)
{
    if (!m_pHost)
        return;
    // The key is the file title, so paths that differ only in folder or extension share one entry.
    Project().m_PasswordMap[FileTitleOf(m_ProgramPath)] = digest;
    // Set directly instead of through SetModifiedFlag, which would also empty the views' zone
    // arrays although no statement changed.
    m_Modified = 1;
}

void CKRMXMainDoc::SetPwdPass(int entered)
{
    if (m_pHost)
        Project().m_PasswordPass[FileTitleOf(m_ProgramPath)] = entered;
}

// Read where SetPwdPass writes: the project's record of the passwords
// entered since it was opened.
int CKRMXMainDoc::GetPwdPass()
{
    if (!m_pHost)
        return 0;
    // Looked up with find, since operator[] would add an entry for a program nobody has entered a
    // password for.
    const std::map<CString, int>& entered = Project().m_PasswordPass;
    const auto it = entered.find(FileTitleOf(m_ProgramPath));
    return it != entered.end() ? it->second : 0;
}

// ---- the application's settings -----------------------------------------------

DownloadInfo* CKRMXMainDoc::GetDownloadInfo() { return m_pHost ? &App().m_DownloadInfo : nullptr; }

CString CKRMXMainDoc::GetProjLocation() { return m_pHost ? Project().GetProjLocation() : CString(); }

CString CKRMXMainDoc::GetProjFileTitle() { return m_pHost ? Project().m_ProjTitle : CString(); }

int CKRMXMainDoc::SearchOpenedFile(CString name) { return m_pHost ? m_pHost->SearchOpenedFile(name) : 0; }

void CKRMXMainDoc::SetIOModuleFlag(int flag)
{
    if (m_pHost)
        App().SetPlcModelChanged(flag);
}

int CKRMXMainDoc::GetIOModuleFlag() { return m_pHost ? App().IsPlcModelChanged() : 0; }

CTCoupler* CKRMXMainDoc::GetCoupler() { return m_pHost ? App().m_pCoupler : nullptr; }

CPlugIn* CKRMXMainDoc::GetPlugIn() { return m_pHost ? m_pHost->GetEditorPlugIn() : nullptr; }

// ---- statements ------------------------------------------------------------------

void CKRMXMainDoc::GrowContactMemZone() { m_pContactMemZoneArray->Add(new CContactMemZone(this)); }

CContactMemZone* CKRMXMainDoc::GetContactMemZone(int n)
{
    if (n < 0)
        return nullptr;
    // Asking for a row past the end grows the program: with 3 statements, n = 5 appends three so
    // that index 5 exists. Code that only wants to look must check GetContactMemZoneSize first.
    while (n >= m_pContactMemZoneArray->GetSize())
        GrowContactMemZone();
    return m_pContactMemZoneArray->GetAt(n);
}

CContact* CKRMXMainDoc::GetContact(int column, int row)
{
    // Rows count from 0 but columns from 1: column 1 is index 0, and in a statement of 4 contacts
    // column 5 gives null. Unlike GetContactMemZone, this never adds statements.
    if (row < 0 || row >= GetContactMemZoneSize() || column < 1)
        return nullptr;
    CContactMemZone* statement = m_pContactMemZoneArray->GetAt(row);
    return column <= statement->GetSize() ? statement->GetAt(column - 1) : nullptr;
}

void CKRMXMainDoc::InsertStatement(int n, CContactMemZone* statement)
{
    if (!statement)
        return;
    // The document owns the statement from here on and deletes it with its line, so the caller
    // must neither delete it nor leave it in another program.
    statement->SetDocument(this);
    // A negative n appends as well, just like one beyond the end.
    if (n < 0 || n >= m_pContactMemZoneArray->GetSize())
        m_pContactMemZoneArray->Add(statement);
    else
        m_pContactMemZoneArray->InsertAt(n, statement);
}

void CKRMXMainDoc::InsertLine(int n)
{
    KR_TRACE(kTag);
    InsertStatement(n, new CContactMemZone(this));
    // The statement tops are the view's to recompute once views draw them.
}

void CKRMXMainDoc::DeleteLine(int n)
{
    if (n < 0 || n >= m_pContactMemZoneArray->GetSize())
        return;
    // Pointers to this statement die here and the later ones move down one row, so a run of lines
    // is best deleted from its highest index.
    delete m_pContactMemZoneArray->GetAt(n);
    m_pContactMemZoneArray->RemoveAt(n);
}

void CKRMXMainDoc::DeleteAllStatements()
{
    if (!m_pContactMemZoneArray)
        return;
    for (CContactMemZone* statement : *m_pContactMemZoneArray)
        delete statement;
    // The program is left with no statement at all, not with the single one the constructor makes.
    m_pContactMemZoneArray->RemoveAll();
}

// ---- calculation numbers, settings files, views ------------------------------------

int CKRMXMainDoc::SetCalcFlag(int n, int flag)
{
    if (n < 0 || n >= kCalcNumbers)
        return -1;
    m_CalcFlags[n] = flag;
    return 0;
}

int CKRMXMainDoc::GetEmptyCalcNo()
{
    // Zero marks a free number. Finding one does not reserve it: a second call returns the same
    // number until SetCalcFlag gives it a nonzero flag.
    for (int n = 0; n < kCalcNumbers; ++n)
        if (m_CalcFlags[n] == 0)
            return n;
    return -1;
}

void CKRMXMainDoc::AddTempFile(CString path)
{
    // The path is the target, not the temporary file. One registered twice stays in the list
    // twice; FlushTempFiles skips the repeat once the file was moved.
    if (!path.IsEmpty())
        m_TempFiles.Add(path);
}

void CKRMXMainDoc::SetModifiedFlag(int modified)
{
    // Only the exact value 1 empties the views' zone arrays; clearing the flag leaves them alone.
    if (modified == 1) {
        for (CView* v : m_Views) {
            auto* view = dynamic_cast<CKRMXView*>(v);
            if (view && view->GetLadderViewZoneArray())
                view->GetLadderViewZoneArray()->RemoveAll();
        }
    }
    m_Modified = modified;
}

CString CKRMXMainDoc::FileTitleOf(const CString& path)
{
    CString name = ExtractFileName(path);
    // Only the last dot counts: "Prog.v2.tld" gives "Prog.v2", and a name without a dot is
    // returned whole.
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

CKRMXApp& CKRMXMainDoc::App() const { return m_pHost->GetAppRecord(); }

CProjectContainer& CKRMXMainDoc::Project() const { return m_pHost->GetProject(); }

void CKRMXMainDoc::UpdateAllViews(CView* sender, int hint)
{
    // The live list is walked, so OnUpdate must not add or remove views. The sender is not
    // skipped; it is called too and can recognize itself by the argument.
    for (CView* v : m_Views)
        if (auto* view = dynamic_cast<CKRMXView*>(v))
            view->OnUpdate(sender, hint);
    if (hint & HintSteps)
        ShowSizeOfProgramInFront();
}

void CKRMXMainDoc::SetPathName(const CString& path)
{
    // Stored before the title, so a view reading the path in OnTitleChanged already gets the new
    // one.
    m_strPathName = path;
    SetTitle(FileTitleOf(path));
}

void CKRMXMainDoc::SetTitle(const char* title)
{
    CDocument::SetTitle(title);
    // Walks a copy, so a view list changed during OnTitleChanged does not upset the loop.
    for (CView* v : std::vector<CView*>(m_Views))
        if (auto* view = dynamic_cast<IDocumentView*>(v))
            view->OnTitleChanged();
}

void CKRMXMainDoc::AddView(CView* view)
{
    // A view is listed once however often it is added, and the earliest one still attached is what
    // GetFirstView returns.
    if (view && std::find(m_Views.begin(), m_Views.end(), view) == m_Views.end())
        m_Views.push_back(view);
}

void CKRMXMainDoc::RemoveView(CView* view)
{
    m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), view), m_Views.end());
}

// ---- status bar ----------------------------------------------------------------------

void CKRMXMainDoc::ShowSizeOfProgramInFront()
{
    // The size counts every program, so a change to one that is not in
    // front changes it as well.
    if (!m_pHost || !m_pHost->HasMainWindow())
        return;
    CKRMXApp& app = App();
    if (auto* front = dynamic_cast<CKRMXView*>(app.GetActiveView())) {
        if (CKRMXDoc* shown = front->GetDocument()) {
            // The program in front may be another document, so the refresh goes to that one, with
            // its own view's mode.
            shown->SetStatusBar(front->m_ViewMode);
            front->m_StatusRefresh = 0;
        }
        return;
    }
    // No program window in front (a variable table's, or none): the bar
    // still shows the size, unless a monitored program left its
    // controller's state there.
    if (app.m_MultiMonitor.GetSizeMultiMonitorView() == 0)
        ShowProgramSize(nullptr);
}

void CKRMXMainDoc::ShowProgramSize(CView* view)
{
    CKRMXApp& app = App();
    // The guard must outlive the LoadResString call below; without a resource handle from the host
    // it falls back to "KRP".
    kr::CResourceModuleGuard guard(m_pHost->GetResourceHandle() ? m_pHost->GetResourceHandle() : "KRP");
    CEditorObject* coupler = AsEditorObject(GetCoupler());
    const int used = coupler ? coupler->GetAllViewCapacity(view) : 0;
    const int capacity = coupler ? coupler->GetProgramCapacity() : 0;
    CString capacityText;
    // The resource text is the format string, so it has to take two integers in this order: used,
    // then capacity. Without a coupler both are 0.
    capacityText.Format(LoadResString(IDS_STATUS_CAPACITY).GetString(), used, capacity);
    app.SetStatusBarText(ID_INDICATOR_STATE, capacityText.Left(kCapacityTextBytes));
}

void CKRMXMainDoc::SetStatusBar(int viewMode)
{
    KR_TRACE(kTag);
    if (!m_pHost || !m_pHost->HasMainWindow())
        return;
    CKRMXApp& app = App();
    CView* active = app.GetActiveView();
    // Null when the active window shows no program; the uses of it below allow for that.
    auto* view = dynamic_cast<CKRMXView*>(active);
    kr::CResourceModuleGuard guard(m_pHost->GetResourceHandle() ? m_pHost->GetResourceHandle() : "KRP");
    app.SetStatusBarText(ID_INDICATOR_MODEL,
                         LoadResString(IDS_PLC_MODEL_PREFIX) + CKRMXApp::GetPlcModelName(app.GetPlcModel()));
    // Any nonzero mode blanks the overwrite and download texts and leaves the capacity text as it
    // was.
    if (viewMode != 0) {
        app.SetStatusBarText(ID_INDICATOR_OVR, CString());
        app.SetStatusBarText(ID_INDICATOR_DOWNLOAD, CString());
    } else {
        ShowProgramSize(view);
        app.SetStatusBarText(ID_INDICATOR_OVR,
                             LoadResString(app.m_InsertMode ? IDS_STATUS_INSERT : IDS_STATUS_OVERWRITE));
        CEditorObject* coupler = AsEditorObject(GetCoupler());
        // Asked for this document, whereas the size and view kind come from the active view.
        const bool pending = coupler && coupler->QueryDownloadingAfterConversion(this) != 0;
        app.SetStatusBarText(ID_INDICATOR_DOWNLOAD, pending ? LoadResString(IDS_DOWNLOAD_PENDING) : CString());
    }
    const bool searchOrder = view && view->GetLadderViewKind() == 1;
    app.SetStatusBarText(ID_INDICATOR_VIEW_KIND,
                         LoadResString(searchOrder ? IDS_STATUS_SEARCH_ORDER : IDS_STATUS_LADDER));
}
