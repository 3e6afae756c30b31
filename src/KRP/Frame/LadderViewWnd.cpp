/*
 * Hosts a ladder view inside a Qt scroll area and translates between the two. Qt events become the
 * view's Windows-style calls, such as OnKeyDown or OnVScroll, and the view's requests for
 * repainting, scroll bars, menus or its frame are answered with Qt widgets. The view keeps the
 * scroll position; the bars follow it, and m_syncing stops their changes from coming back as new
 * scrolling. The window owns the view until CloseFrame gives it up, so event handlers test m_view
 * before using it. Screen and printer both go through OnPrepareDC and then OnDraw on a CQtDC.
 */
#include "LadderViewWnd.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QStandardPaths>
#include <QWheelEvent>

#include "ChildFrm.h"
#include "KRP/Document/MainDoc.h"
#include "Logger.h"
#include "Menu.h"
#include "qt/QtCanvas.h"
#include "qt/QtModal.h"
#include "qt/QtPlatform.h"

namespace {

constexpr const char* kTag = "KRP_ViewWnd";

QString ToQt(const CString& text) { return QString::fromStdString(text.ToUtf8()); }

// The editor's menu as a Qt menu; the actions carry their command ids.
void FillMenu(QMenu* target, CMenu* source)
{
    for (int i = 0; i < source->GetMenuItemCount(); ++i) {
        // Id 0 marks a separator and -1 an entry that opens a submenu, which is filled by
        // recursion. What remains is a command.
        const UINT id = source->GetMenuItemID(i);
        CString text;
        source->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (id == 0) {
            target->addSeparator();
        } else if (id == static_cast<UINT>(-1)) {
            if (CMenu* sub = source->GetSubMenu(i))
                FillMenu(target->addMenu(ToQt(text)), sub);
        } else {
            QAction* action = target->addAction(ToQt(text));
            // TrackPopupMenu reads the id back from here once the user has chosen.
            action->setData(id);
        }
    }
}

// Both bars use these codes; the up and down names stand for left and right on the horizontal one.
// A click on the upper arrow, for instance, arrives as SliderSingleStepSub and gives SB_LINEUP.
UINT ScrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
    }
}

} // namespace

CLadderViewWnd::CLadderViewWnd(std::unique_ptr<CKRMXMainView> view, IViewFrameHost* mainFrame, QWidget* parent)
        : QAbstractScrollArea(parent), m_view(std::move(view)), m_mainFrame(mainFrame)
{
    // The view gets its window first, since it reaches the scroll bars, the frame and repainting
    // through it.
    m_view->SetWindow(this);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    // Without tracking, move events come only while a button is held, which is when the user
    // drags.
    viewport()->setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    // Keys are editing commands and the first letters of elements, never
    // text to compose.
    kr::SetInputMethodOpen(this, false);
    // The vertical position moves only when the thumb is let go.
    verticalScrollBar()->setTracking(false);
    // This signal comes when the slider position has changed but the value has not, so
    // OnScrollAction can still replace the position with the view's own.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { OnSliderReleased(Qt::Vertical); });
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this,
            [this] { OnSliderReleased(Qt::Horizontal); });
}

CLadderViewWnd::~CLadderViewWnd()
{
    // The view is destroyed after this body, with the members; by then it must not call back into
    // a window that is half gone. After CloseFrame there is no view left here.
    if (m_view)
        m_view->SetWindow(nullptr);
}

// ---- what the view asks of its window ---------------------------------------------------

void CLadderViewWnd::InvalidateRect(const CRect* rect, BOOL)
{
    if (rect)
        viewport()->update(QRect(rect->left, rect->top, rect->Width(), rect->Height()));
    else
        viewport()->update();
}

// Copies range, page, step and position from the view to both bars. m_syncing is set meanwhile, so
// a nested call or a scroll action caused by the bars returns at once.
void CLadderViewWnd::OnScrollStateChanged()
{
    if (!m_view || m_syncing)
        return;
    m_syncing = true;
    const int bars[2] = {SB_HORZ, SB_VERT};
    QScrollBar* widgets[2] = {horizontalScrollBar(), verticalScrollBar()};
    bool moved = false;
    for (int i = 0; i < 2; ++i) {
        int min = 0;
        int max = 0;
        m_view->GetScrollRange(bars[i], &min, &max);
        QScrollBar* bar = widgets[i];
        // Qt's maximum is the last position the bar can take, hence the scroll limit and not the
        // end of the range.
        bar->setRange(min, m_view->GetScrollLimit(bars[i]));
        bar->setPageStep(std::max(1, m_view->GetScrollPage(bars[i])));
        bar->setSingleStep(bars[i] == SB_VERT ? m_view->GetLineHeight(0) : m_view->GetColumnWidth());
        // A thumb the user is dragging is left alone, or it would jump away from the mouse.
        if (!bar->isSliderDown() && bar->value() != m_view->GetScrollPos(bars[i])) {
            bar->setValue(m_view->GetScrollPos(bars[i]));
            moved = true;
        }
    }
    m_syncing = false;
    // scrollContentsBy moves no pixels, so a new position needs a full repaint.
    if (moved)
        viewport()->update();
}

// Nothing to do: Qt keeps sending mouse events to the widget where a button was pressed until it
// is released, even from outside it.
void CLadderViewWnd::SetCapture(bool) { }

int CLadderViewWnd::GetLogPixelsY() { return viewport()->logicalDpiY(); }

int CLadderViewWnd::GetDefaultCharWidth() { return QFontMetrics(font()).horizontalAdvance(QLatin1Char('W')); }

int CLadderViewWnd::GetModifierKeys()
{
    // Asks for the keys held at this moment, while TakeModifiers uses the state stored in an
    // event.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    return (held & Qt::ShiftModifier ? KEY_SHIFT : 0) | (held & Qt::ControlModifier ? KEY_CTRL : 0) |
        (held & Qt::AltModifier ? KEY_ALT : 0);
}

void CLadderViewWnd::TrackPopupMenu(CMenu* menu, CPoint screen)
{
    if (!menu)
        return;
    QMenu popup(this);
    FillMenu(&popup, menu);
    // Waits until the menu closes and gives null when it was dismissed. The choice goes through
    // the main frame like any other command.
    QAction* chosen = popup.exec(QPoint(screen.x, screen.y));
    if (chosen && m_mainFrame)
        m_mainFrame->RouteCommand(chosen->data().toUInt());
}

bool CLadderViewWnd::HasActiveMdiChild()
{
    // A window that was closed is hidden until it goes: it is no program
    // window the user sees.
    CChildFrame* active = m_mainFrame ? m_mainFrame->MDIGetActive() : nullptr;
    // The view's own frame does not count: the question is whether another program window is
    // active.
    return active && active != m_frame && active->isVisible();
}

void CLadderViewWnd::MaximizeFrame()
{
    if (!m_frame)
        return;
    m_frame->showMaximized();
    if (QMdiArea* area = m_frame->mdiArea())
        area->setActiveSubWindow(m_frame);
}

void CLadderViewWnd::BringFrameToTop()
{
    if (m_frame)
        m_frame->BringToTop();
}

void CLadderViewWnd::CloseFrame()
{
    KR_TRACE(kTag);
    // The view goes now; the window follows once the event loop is back.
    std::unique_ptr<CKRMXMainView> gone = std::move(m_view);
    if (m_frame) {
        // The frame drops its pointers to the view before the view is destroyed below. deleteLater
        // is used because this call may come from an event handler of this very window.
        m_frame->DetachView();
        m_frame->hide();
        m_frame->deleteLater();
    }
    gone.reset();
}

void CLadderViewWnd::SetFrameTitle(const CString& title)
{
    if (m_frame)
        m_frame->setWindowTitle(ToQt(title));
}

void CLadderViewWnd::PrepareOutput(QPrinter& printer, const CString& title)
{
    // A real printer is left as it is. Only a job already set to PDF, or a system without a
    // default printer, gets a file name here.
    if (printer.outputFormat() != QPrinter::PdfFormat && !QPrinterInfo::defaultPrinter().isNull())
        return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString last = printer.outputFileName();
    // The folder of the last PDF is used again with the new title: after "/home/user/A.pdf", a
    // program titled MAIN goes to "/home/user/MAIN.pdf". The first job starts in the documents
    // folder, or in the home folder if there is none.
    QString folder = last.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                    : QFileInfo(last).absolutePath();
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString name = title.IsEmpty() ? QString::fromUtf8("ladder") : ToQt(title);
    printer.setOutputFileName(QDir(folder).filePath(name + ".pdf"));
}

// Returns false only when printing itself failed; a cancelled dialog or a missing view counts as
// true.
bool CLadderViewWnd::RunPrintJob(bool preview)
{
    if (!m_view)
        return true;
    // The page set-up is the program's, kept by the main window for every job.
    QPrinter own(QPrinter::HighResolution);
    QPrinter* printer = m_mainFrame ? m_mainFrame->GetPrinter() : &own;
    CKRMXMainDoc* doc = m_view->GetMainDocument();
    PrepareOutput(*printer, doc ? doc->GetTitle() : CString());
    if (preview) {
        QPrintPreviewDialog dialog(printer, this);
        // The preview asks for the pages again whenever its layout changes and when it prints.
        // PrintView stands before the && so that it runs each time, and one failure keeps the
        // result false.
        bool printed = true;
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [this, &printed](QPrinter* target) { printed = PrintView(m_view.get(), target) && printed; });
        kr::RunModal(dialog);
        return printed;
    }
    QPrintDialog dialog(printer, this);
    if (kr::RunModal(dialog) != QDialog::Accepted)
        return true;
    return PrintView(m_view.get(), printer);
}

bool CLadderViewWnd::PrintView(CKRMXMainView* view, QPrinter* printer)
{
    KR_TRACE(kTag);
    if (!view || !printer)
        return false;
    CQtDC dc(printer);
    if (!dc.IsPrinting())
        return false;
    CPrintInfo info;
    // Must come before the loop, which takes its page range from the info the view has been given
    // here.
    view->OnBeginPrinting(&dc, &info);
    for (UINT page = info.GetMinPage(); page <= info.GetMaxPage(); ++page) {
        // The printer starts on its first page by itself, so for pages 1 to 3 newPage is called
        // twice, before 2 and before 3.
        if (page > info.GetMinPage())
            printer->newPage();
        info.m_nCurPage = page;
        // The view learns the current page from the info, so the DC is prepared anew for each page
        // before drawing.
        view->OnPrepareDC(&dc, &info);
        view->OnDraw(&dc);
    }
    view->OnEndPrinting(&dc, &info);
    return true;
}

// ---- events -------------------------------------------------------------------------------

void CLadderViewWnd::paintEvent(QPaintEvent* event)
{
    if (!m_view)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    // QRect's right and bottom are the last pixels inside, CRect's the first ones outside: an area
    // of 100 pixels from 0 has right() 99 and becomes 0 to 100.
    const CRect paintArea(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    CQtDC dc(&painter, &paintArea);
    m_view->OnPrepareDC(&dc);
    m_view->OnDraw(&dc);
}

void CLadderViewWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The view is given the size of the viewport, which leaves out the scroll bars.
    if (m_view)
        m_view->OnSize(0, viewport()->width(), viewport()->height());
}

void CLadderViewWnd::TakeModifiers(Qt::KeyboardModifiers modifiers)
{
    if (!m_view)
        return;
    m_view->m_KeyState = (modifiers & Qt::ShiftModifier ? KEY_SHIFT : 0) |
        (modifiers & Qt::ControlModifier ? KEY_CTRL : 0) | (modifiers & Qt::AltModifier ? KEY_ALT : 0);
}

void CLadderViewWnd::mousePressEvent(QMouseEvent* event)
{
    if (!m_view)
        return;
    // Stored before the click is passed on, so that the view handles it with the modifiers held at
    // that moment.
    TakeModifiers(event->modifiers());
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_view->OnLButtonDown(0, CPoint(at.x(), at.y()));
}

void CLadderViewWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_view)
        return;
    const QPoint at = event->position().toPoint();
    m_view->OnMouseMove(0, CPoint(at.x(), at.y()));
}

void CLadderViewWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_view)
        return;
    const QPoint at = event->position().toPoint();
    // The left button is reported on press and release, the right one only on release.
    if (event->button() == Qt::LeftButton)
        m_view->OnLButtonUp(0, CPoint(at.x(), at.y()));
    else if (event->button() == Qt::RightButton)
        m_view->OnRButtonUp(0, CPoint(at.x(), at.y()));
}

void CLadderViewWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press, so the view gets OnLButtonDown for the first
    // click and OnLButtonDblClk for the second.
    if (!m_view || event->button() != Qt::LeftButton)
        return;
    TakeModifiers(event->modifiers());
    const QPoint at = event->position().toPoint();
    m_view->OnLButtonDblClk(0, CPoint(at.x(), at.y()));
}

void CLadderViewWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_view)
        return;
    // Passed in screen coordinates, the kind TrackPopupMenu takes.
    m_view->OnContextMenu(CPoint(event->globalPos().x(), event->globalPos().y()));
}

void CLadderViewWnd::wheelEvent(QWheelEvent* event)
{
    if (!m_view)
        return;
    const int delta = event->angleDelta().y();
    // Each event counts as one notch whatever its size: a delta of 30 and one of 240 both give
    // 120. A purely horizontal turn is accepted but does nothing.
    if (delta != 0)
        m_view->OnMouseWheel(0, static_cast<short>(delta > 0 ? 120 : -120), CPoint());
    event->accept();
}

bool CLadderViewWnd::viewportEvent(QEvent* event)
{
    // The wheel is the view's own: one row a notch, never Qt's scrolling.
    if (event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Translates a Qt key to the virtual key code the view expects; 0 means the key has none here, and
// keyPressEvent then goes by its text alone.
UINT CLadderViewWnd::VirtualKeyOf(int qtKey)
{
    struct KeyPair {
        int qt;
        UINT vk;
    };
    // Qt reports Shift+Tab as Key_Backtab and the keypad's Enter as Key_Enter; both share the code
    // of the plain key.
    static constexpr KeyPair kKeys[] = {
        {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
    };
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    // Function keys are numbered in sequence in both sets, so Key_F5 becomes VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    // Digits and capital letters have the same numbers in both sets, their ASCII codes.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<UINT>(qtKey);
    return 0;
}

bool CLadderViewWnd::event(QEvent* event)
{
    // Tab belongs to the ladder (next element), not to focus changes.
    if (event->type() == QEvent::KeyPress) {
        // QWidget::event would use Tab to move the focus before keyPressEvent saw it, so it has to
        // be caught here.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CLadderViewWnd::keyPressEvent(QKeyEvent* event)
{
    if (!m_view)
        return;
    // Accepted even when the view does nothing with it, so that the key does not go on to the
    // parent widgets.
    event->accept();
    const UINT vk = VirtualKeyOf(event->key());
    if (vk == 0 && event->text().isEmpty())
        return;
    // Asked before both calls below: a dropped key causes neither OnKeyDown nor OnChar.
    if (m_view->IsKeyDropped(vk, false))
        return;
    // The view is told 2 for a key that repeats because it is held down, and 1 for a fresh press.
    const UINT repeat = event->isAutoRepeat() ? 2 : 1;
    const UINT scan = event->nativeScanCode();
    if (vk != 0)
        m_view->OnKeyDown(vk, repeat, scan);
    // The character the key typed, as the keyboard layout made it; Ctrl with
    // a letter types its control character, and no other key does: Ctrl with
    // Backspace must not count as Ctrl+H (paste a row).
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool letterKey = event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z;
    // Ctrl+C gives 'C' - 'A' + 1 = 3. Otherwise only a single ASCII character counts, so a typed
    // "é" leaves 0 and no OnChar follows.
    UINT ch = 0;
    if (ctrl && letterKey)
        ch = static_cast<UINT>(event->key() - Qt::Key_A + 1);
    else if (event->text().size() == 1 && event->text().at(0).unicode() < 0x80)
        ch = event->text().at(0).unicode();
    if (ctrl && !letterKey && ch < 0x20)
        ch = 0;
    // m_view is tested again because OnKeyDown may have run a command that closed the window
    // through CloseFrame.
    if (ch != 0 && m_view)
        m_view->OnChar(ch, repeat, scan);
}

void CLadderViewWnd::keyReleaseEvent(QKeyEvent* event)
{
    // A held key can send a release with every repeat; the view hears only of the real one.
    if (!m_view || event->isAutoRepeat())
        return;
    event->accept();
    if (const UINT vk = VirtualKeyOf(event->key()))
        m_view->OnKeyUp(vk, 1, event->nativeScanCode());
}

// A widget is visible only if its parents are, so this is also false while the frame around it is
// hidden.
bool CLadderViewWnd::IsFrameVisible() { return isVisible(); }

bool CLadderViewWnd::IsFrameZoomed() { return m_frame && m_frame->isMaximized(); }

bool CLadderViewWnd::IsFrameIconic() { return m_frame && m_frame->isMinimized(); }

// The handle is the frame as a QWidget pointer, the same type to which ShowFramePane casts the
// handle of a pane.
HWND CLadderViewWnd::GetFrameHandle() { return m_frame ? static_cast<QWidget*>(m_frame) : nullptr; }

void CLadderViewWnd::ShowFramePane(HWND pane, bool show)
{
    if (m_frame)
        m_frame->ShowPane(static_cast<QWidget*>(pane), show);
}

bool CLadderViewWnd::ClientToScreen(CPoint& point)
{
    // The view draws into the viewport: its client area starts there.
    const QPoint global = viewport()->mapToGlobal(QPoint(point.x, point.y));
    point = CPoint(global.x(), global.y());
    return true;
}

void CLadderViewWnd::scrollContentsBy(int, int)
{
    // The view keeps the scroll position; the bars only show it.
}

// Passes one action of a bar to the view as a Windows scroll message, then sets the bar to the
// position the view chose. Actions that come while the bars are being synchronised are ignored.
void CLadderViewWnd::OnScrollAction(Qt::Orientation orientation, int action)
{
    if (!m_view || m_syncing || action == QAbstractSlider::SliderNoAction)
        return;
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const UINT code = ScrollCode(action);
    // The slider position already includes the action, so while dragging it is the place of the
    // thumb.
    const UINT track = static_cast<UINT>(std::max(0, bar->sliderPosition()));
    if (orientation == Qt::Vertical) {
        m_view->OnVScroll(code, track);
        // A vertical drag ends here and leaves the thumb under the mouse; the position follows in
        // OnSliderReleased. A horizontal drag goes on and scrolls at once.
        if (code == SB_THUMBTRACK)
            return;
        m_view->OnVScroll(SB_ENDSCROLL, 0);
    } else {
        m_view->OnHScroll(code, track);
        if (code != SB_THUMBTRACK)
            m_view->OnHScroll(SB_ENDSCROLL, 0);
    }
    // The scroll call may have led to CloseFrame, after which there is no position to ask for.
    if (!m_view)
        return;
    // The view decided where the bar stands, not the bar itself.
    m_syncing = true;
    // Qt takes the bar's value from the slider position after this handler, so the view's position
    // becomes the value.
    bar->setSliderPosition(m_view->GetScrollPos(orientation == Qt::Vertical ? SB_VERT : SB_HORZ));
    m_syncing = false;
    viewport()->update();
}

// Ends a drag: the view gets the final thumb position and may settle on another one, which
// OnScrollStateChanged then copies to the bar.
void CLadderViewWnd::OnSliderReleased(Qt::Orientation orientation)
{
    if (!m_view)
        return;
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const UINT track = static_cast<UINT>(std::max(0, bar->sliderPosition()));
    if (orientation == Qt::Vertical) {
        m_view->OnVScroll(SB_THUMBPOSITION, track);
        m_view->OnVScroll(SB_ENDSCROLL, 0);
    } else {
        m_view->OnHScroll(SB_THUMBPOSITION, track);
    }
    OnScrollStateChanged();
    // OnScrollStateChanged repaints only if a bar moved, but the view may have scrolled to exactly
    // where the thumb already is.
    viewport()->update();
}
