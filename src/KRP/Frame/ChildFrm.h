#pragma once
#include <QMdiSubWindow>

#include <functional>

#include "Framework.h"
#include "KRP/Commands/CommandTarget.h"

// The window of one program inside the main frame. Closing it stops the
// monitoring of its view and only hides it: its document and view stay and
// the program opens again in the same window. Moving it lets every
// monitored view collect again the devices it shows. A window given a close
// handler (a variable table's) closes for good when the handler agrees.
class CChildFrame : public QMdiSubWindow, public ICommandTarget {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr);

    // The view the window holds: its widget, the view object the editor
    // knows, its document and the view's command handlers.
    void SetView(QWidget* widget, CView* view, CDocument* document, ICommandTarget* viewTarget);
    // The view is gone; the window only waits to be deleted.
    void DetachView();
    // Asked on the user's close instead of hiding: true lets the window go.
    void SetCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }
    // Shown, raised and made the active window of its area.
    void BringToTop();
    // Docks a pane of the view at the top of the window, above the view,
    // and shows or hides it there.
    void ShowPane(QWidget* pane, bool show);
    CView* GetActiveView() const { return m_pView; }
    CDocument* GetActiveDocument() const { return m_pDocument; }

    // The editor's text of a command when the window holds a ladder
    // program; FALSE otherwise.
    BOOL GetEditorCommandText(UINT id, CString& text) const;

    void OnClose();
    void OnMove();
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& cmdUI) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    CView* m_pView = nullptr;
    CDocument* m_pDocument = nullptr;
    ICommandTarget* m_pViewTarget = nullptr;
    std::function<bool()> m_closeHandler;
    CCommandMap m_commands;
};
