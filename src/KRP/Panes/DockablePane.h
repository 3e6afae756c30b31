#pragma once
#include <QDockWidget>

#include "CString.h"

class QMainWindow;
class QToolBar;

// A docking pane of the main frame: captioned from a string resource, known
// by its control id, with the size it starts with. The panes' own classes
// derive from it and fill it in OnCreate.
class CDockablePane : public QDockWidget {
    Q_OBJECT
public:
    explicit CDockablePane(QWidget* parent = nullptr);

    // Makes the pane a child of the frame; FALSE when its contents cannot be made.
    BOOL Create(UINT captionId, QMainWindow* frame, int width, int height, UINT controlId);
    UINT GetDlgCtrlID() const { return m_controlId; }
    // Shows or hides the pane at once, without activating it.
    void ShowPane(BOOL show);
    // Whether the pane is shown (as the frame lays it out, also before the frame is on screen).
    BOOL IsPaneVisible() const;
    QSize sizeHint() const override;

protected:
    // Builds the pane's contents; -1 when that fails.
    virtual int OnCreate();
    // A tool bar for the top of the pane's contents: 16-pixel images, its own
    // fixed height, never moved or torn off.
    static QToolBar* CreateToolBar(QWidget* parent, const char* name);

private:
    UINT m_controlId = 0;
    QSize m_initialSize;
};
