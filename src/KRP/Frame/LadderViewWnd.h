#pragma once
#include <QAbstractScrollArea>

#include <memory>

#include "KRP/View/LadderView.h"
#include "ViewFrameHost.h"

class CChildFrame;
class QPrinter;

// The window of a ladder view: a scroll area that hands the view its
// events and its paint, and shows the view's scroll state in its bars. The
// window owns the view.
class CLadderViewWnd : public QAbstractScrollArea, public ILadderViewWindow {
    Q_OBJECT
public:
    CLadderViewWnd(std::unique_ptr<CKRMXMainView> view, IViewFrameHost* mainFrame, QWidget* parent = nullptr);
    ~CLadderViewWnd() override;

    CKRMXMainView* GetView() const { return m_view.get(); }
    void SetChildFrame(CChildFrame* frame) { m_frame = frame; }
    CChildFrame* GetChildFrame() const { return m_frame; }

    // Prints every page of the view into the printer as it is set up
    // (a PDF file, for one); false when nothing could be printed.
    static bool PrintView(CKRMXMainView* view, QPrinter* printer);
    // On a machine without a printer the pages go into a PDF file named
    // after the program, in the folder the last one went to (at first the
    // user's documents folder).
    static void PrepareOutput(QPrinter& printer, const CString& title);

    // ---- what the view asks of its window -------------------------------------
    void InvalidateRect(const CRect* rect, BOOL erase) override;
    void OnScrollStateChanged() override;
    void SetCapture(bool capture) override;
    int GetLogPixelsY() override;
    int GetDefaultCharWidth() override;
    int GetModifierKeys() override;
    void TrackPopupMenu(CMenu* menu, CPoint screen) override;
    bool HasActiveMdiChild() override;
    void MaximizeFrame() override;
    void BringFrameToTop() override;
    void CloseFrame() override;
    void SetFrameTitle(const CString& title) override;
    bool RunPrintJob(bool preview) override;
    bool IsFrameVisible() override;
    bool IsFrameZoomed() override;
    bool IsFrameIconic() override;
    HWND GetFrameHandle() override;
    void ShowFramePane(HWND pane, bool show) override;
    bool ClientToScreen(CPoint& point) override;

    // The key code the view knows for a Qt key; 0 for a key it has none for.
    static UINT VirtualKeyOf(int qtKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void OnScrollAction(Qt::Orientation orientation, int action);
    void OnSliderReleased(Qt::Orientation orientation);
    void TakeModifiers(Qt::KeyboardModifiers modifiers);

    std::unique_ptr<CKRMXMainView> m_view;
    IViewFrameHost* m_mainFrame;
    CChildFrame* m_frame = nullptr;
    bool m_syncing = false;
};
