// The windows of the program documents: one child frame with a ladder view
// per open program, made when the program opens and brought back when it
// is opened again; and the frame's panes as the views use them.
#include <algorithm>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "KRP/Document/MainDoc.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/Frame/VariableViewWnd.h"
#include "KRP/Panes/MonitorView.h"
#include "KRP/View/LadderView.h"
#include "KRP/View/MonitorResource.h"
#include "Logger.h"
#include "MainApp.h"
#include "qt/QtCellGrid.h"

namespace {
constexpr const char* kTag = "KRP_AppWindows";
} // namespace

// Gives the first ladder view of the document; a null document or one of another class fails the
// cast and gives null.
CKRMXMainView* CKRMXMainApp::FindProgramView(CKRMXDoc* doc) const
{
    auto* program = dynamic_cast<CKRMXMainDoc*>(doc);
    if (!program)
        return nullptr;
    for (CView* view : program->GetViews())
        if (auto* ladder = dynamic_cast<CKRMXMainView*>(view))
            return ladder;
    return nullptr;
}

// Keeps one window per program: a document that already has a ladder view only gets its frame
// raised.
void CKRMXMainApp::ShowProgramWindow(CKRMXMainDoc* doc)
{
    KR_TRACE(kTag);
    if (!m_pMainFrame || !doc)
        return;
    if (CKRMXMainView* open = FindProgramView(doc)) {
        open->BringFrameToTop();
        return;
    }
    QMdiArea* area = m_pMainFrame->GetMdiArea();
    // The program window the user had in front, whatever is active now.
    QMdiSubWindow* previous = nullptr;
    // Qt lists the windows in the order of their activation, the latest last, so the loop runs to
    // its end and the last visible one wins. This has to happen before the new frame joins the
    // area.
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::ActivationHistoryOrder))
        if (window->isVisible())
            previous = window;
    auto owned = std::make_unique<CKRMXMainView>(doc);
    // Taken before the move below, which leaves the owning pointer empty.
    CKRMXMainView* view = owned.get();
    auto* frame = new CChildFrame;
    auto* window = new CLadderViewWnd(std::move(owned), m_pMainFrame.get());
    window->SetChildFrame(frame);
    frame->SetView(window, view, doc, view);
    frame->setWindowTitle(QString::fromStdString(doc->GetTitle().ToUtf8()));
    // Connected before the frame is added, so its first activation is seen too. The signal reaches
    // the handler of each program window, and each answers only for its own frame. With the window
    // as context object, Qt drops the connection when the window is destroyed.
    QObject::connect(area, &QMdiArea::subWindowActivated, window, [this, frame, window](QMdiSubWindow* active) {
        CKRMXMainView* activated = window->GetView();
        if (active != frame || !activated)
            return;
        // When the same view comes to the front again there is no other view to report as
        // deactivated, so null is passed.
        CView* deactivated = m_pLastActiveView != activated ? m_pLastActiveView : nullptr;
        m_pLastActiveView = activated;
        activated->OnActivateView(TRUE, activated, deactivated);
    });
    area->addSubWindow(frame);
    view->OnInitialUpdate();
    // A new window takes the shape the user gave the others: maximised as
    // they are, or the size of the one last in front.
    if (previous && previous->isMaximized())
        frame->showMaximized();
    else if (previous) {
        frame->showNormal();
        frame->resize(previous->size());
    }
    // Without an earlier program window neither branch above has shown the frame.
    if (!frame->isVisible())
        frame->show();
    area->setActiveSubWindow(frame);
}

// Searches the frames of the area by their content; ladder windows fail the cast and are passed
// over.
CVariableViewWnd* CKRMXMainApp::FindVariableWindow(CVariableDoc* doc) const
{
    if (!m_pMainFrame || !doc)
        return nullptr;
    for (QMdiSubWindow* window : m_pMainFrame->GetMdiArea()->subWindowList()) {
        auto* table = qobject_cast<CVariableViewWnd*>(window->widget());
        if (table && table->GetView() && table->GetView()->GetDocument() == doc)
            return table;
    }
    return nullptr;
}

void CKRMXMainApp::ShowVariableWindow(CVariableDoc* doc)
{
    KR_TRACE(kTag);
    if (!m_pMainFrame || !doc)
        return;
    if (CVariableViewWnd* open = FindVariableWindow(doc)) {
        open->BringFrameToTop();
        return;
    }
    QMdiArea* area = m_pMainFrame->GetMdiArea();
    auto owned = std::make_unique<CVariableView>(doc);
    CVariableView* view = owned.get();
    // The view is created before any frame exists, so on failure the owning pointer just frees it
    // and nothing has to be taken out of the area.
    if (view->OnCreate() != 0)
        return;
    auto* frame = new CChildFrame;
    auto* window = new CVariableViewWnd(std::move(owned));
    window->SetChildFrame(frame);
    frame->SetView(window, view, doc, view);
    frame->SetCloseHandler([window] { return window->OnClose(); });
    frame->setWindowTitle(QString::fromStdString(doc->GetTableName().ToUtf8()));
    area->addSubWindow(frame);
    // Three quarters of the area each way: 1200 by 800 gives 900 by 600.
    frame->resize(area->size() * 3 / 4);
    frame->show();
    area->setActiveSubWindow(frame);
    // The grid was laid out before it had its width: it starts at its left edge.
    window->GetGridView()->horizontalScrollBar()->setValue(0);
    window->GetGridView()->FocusEditor();
}

// Stops at the first table whose edit is refused and puts the user back in that editor. Tables
// before it have already committed theirs.
bool CKRMXMainApp::CommitVariableEdits()
{
    for (CVariableDoc* doc : m_VariableTemplate.GetDocuments()) {
        auto* view = dynamic_cast<CVariableView*>(doc->GetFirstView());
        if (view && !view->CommitEdit()) {
            if (CVariableViewWnd* window = FindVariableWindow(doc)) {
                window->BringFrameToTop();
                window->GetGridView()->FocusEditor();
            }
            return false;
        }
    }
    return true;
}

// Null checks all tables, while an empty list checks none and passes. True means the caller may go
// on, either because no row is incomplete or because the user answered Yes.
bool CKRMXMainApp::CheckVariableRows(const std::vector<CString>* tables)
{
    const CString* firstTable = nullptr;
    int firstRow = 0;
    const tagVariInfo* first = nullptr;
    int count = 0;
    for (const auto& [title, records] : m_VariInfo) {
        if (tables && std::find(tables->begin(), tables->end(), title) == tables->end())
            continue;
        for (const auto& [row, record] : records) {
            if (!IsIncompleteVariable(record))
                continue;
            // Counting goes on after the first hit because the question takes the total: with rows
            // 3 and 7 incomplete in one table, firstRow is 3 and count is 2.
            if (count++ == 0) {
                firstTable = &title;
                firstRow = row;
                first = &record;
            }
        }
    }
    if (count == 0)
        return true;
    if (kr::GetMessageBoxService()->Show(CVariableView::IncompleteRowQuestion(*firstTable, firstRow, *first, count)) ==
        IDYES)
        return true;
    for (CVariableDoc* doc : m_VariableTemplate.GetDocuments()) {
        auto* view = dynamic_cast<CVariableView*>(doc->GetFirstView());
        if (!view || doc->GetTableName() != *firstTable)
            continue;
        // A table without an open window cannot be shown; the answer is still false.
        if (CVariableViewWnd* window = FindVariableWindow(doc)) {
            window->BringFrameToTop();
            view->GoToCell(firstRow, CVariableView::FirstBadColumn(*first));
            window->GetGridView()->FocusEditor();
        }
    }
    return false;
}

// With an empty list no table counts as being saved, so modified ones go out with their last saved
// rows.
int CKRMXMainApp::SaveProjXmlFile() { return SaveProjectWithTables({}); }

int CKRMXMainApp::SaveProjectWithTables(const std::vector<CVariableDoc*>& tables)
{
    // WriteVariableFiles reads this list to tell the tables being saved from those with pending
    // changes, so it must be set before the project is written.
    m_TablesToWrite = tables;
    // The class name is needed: the plain name would call this class's own SaveProjXmlFile, which
    // leads back here without end.
    const int saved = CProjectContainer::SaveProjXmlFile();
    // Only a successful write makes the rows count as saved; after a failure the tables stay
    // modified.
    if (saved)
        for (CVariableDoc* doc : m_TablesToWrite)
            doc->MarkSaved();
    // Cleared after a failure as well, or the next write of the project would take these tables
    // along.
    m_TablesToWrite.clear();
    return saved;
}

bool CKRMXMainApp::WriteVariableFiles(const CString& folder)
{
    // A table's changes reach the project only through its own save, never
    // with a write of the project for something else (a dialog, a download,
    // leaving the project after No): the file keeps what was last saved.
    VariInfoMap lastSaved;
    // Collects the saved rows of modified tables outside the list: if A and B are modified and
    // only A is being saved, just B is entered here.
    for (CVariableDoc* doc : m_VariableTemplate.GetDocuments())
        if (doc->IsModified() &&
            std::find(m_TablesToWrite.begin(), m_TablesToWrite.end(), doc) == m_TablesToWrite.end())
            lastSaved.emplace(doc->GetTableName(), doc->GetSavedRows());
    return SaveVariXmlFile(folder, lastSaved) != 0;
}

void CKRMXMainApp::MarkTablesSaved()
{
    for (CVariableDoc* doc : m_VariableTemplate.GetDocuments())
        doc->MarkSaved();
}

// The activation handler passes the remembered view on as the deactivated one, so it must be
// forgotten before its memory goes.
void CKRMXMainApp::OnViewDestroyed(CView* view)
{
    if (m_pLastActiveView == view)
        m_pLastActiveView = nullptr;
}

bool CKRMXMainApp::IsCommentEntryMode(int kind) const { return kind >= 0 && kind < 3 && m_CommentEntryMode[kind] != 0; }

// At most one mode is on. With kind 0 set, choosing kind 1 turns 1, 0, 0 into 0, 1, 0; switching
// any valid kind off clears all of them.
void CKRMXMainApp::SelectCommentEntryMode(int kind, bool on)
{
    if (kind < 0 || kind >= 3)
        return;
    for (int& flag : m_CommentEntryMode)
        flag = 0;
    m_CommentEntryMode[kind] = on ? 1 : 0;
}

void CKRMXMainApp::ShowMonitorPane(BOOL show)
{
    if (m_pMainFrame)
        m_pMainFrame->ShowMonitorView(show);
}

// Gives an empty string when there is no main frame or its monitor pane is not a CMonitorView.
CString CKRMXMainApp::DropMonitorValue()
{
    auto* pane = m_pMainFrame ? dynamic_cast<CMonitorView*>(m_pMainFrame->GetMonitorView()) : nullptr;
    return pane ? pane->DropTypedValue() : CString();
}

void CKRMXMainApp::AppendOutputTab1Line(const CString& text)
{
    if (m_pMainFrame)
        m_pMainFrame->GetOutputWnd()->AppendTab1Line(text);
}

void CKRMXMainApp::SelectProgramNode(const CString& name) { m_ProgramTree.SetTreeNodeSel(name); }

void CKRMXMainApp::ModifyProgramNode(const CString& find, const CString& text)
{
    m_ProgramTree.ModifyTreeNode(find, text);
}

// Reaches the ladder views of the open programs only; views of another class are passed over.
void CKRMXMainApp::ApplyDisplaySettings()
{
    KR_TRACE(kTag);
    for (CKRMXMainDoc* doc : m_ProgramTemplate.GetDocuments())
        for (CView* view : doc->GetViews())
            if (auto* ladder = dynamic_cast<CKRMXMainView*>(view))
                ladder->ApplyDisplaySettings();
}
