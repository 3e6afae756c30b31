#include "KRP/Panes/MonitorGridWnd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <iterator>

#include "qt/QtCanvas.h"
#include "qt/QtCellGrid.h"
#include "qt/QtText.h"

namespace {

// Row height: the font's height and leading and 4 pixels.
class CRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics metrics(option.font);
        return {QStyledItemDelegate::sizeHint(option, index).width(),
                std::max(metrics.height() + metrics.leading() + 4, 18)};
    }
};

QIcon RowImage(int image)
{
    static const QStyle::StandardPixmap images[] = {QStyle::SP_DirOpenIcon, QStyle::SP_DirClosedIcon,
                                                    QStyle::SP_FileIcon, QStyle::SP_FileIcon, QStyle::SP_DriveHDIcon};
    return QApplication::style()->standardIcon(images[image >= 0 && image < 5 ? image : 2]);
}

UINT DragButtons(Qt::MouseButtons buttons)
{
    UINT held = 0;
    if (buttons & Qt::LeftButton)
        held |= CBaseGridCtrl::DragLeft;
    if (buttons & Qt::RightButton)
        held |= CBaseGridCtrl::DragRight;
    if (buttons & Qt::MiddleButton)
        held |= CBaseGridCtrl::DragMiddle;
    return held;
}

CPoint ToCPoint(const QPoint& point) { return CPoint(point.x(), point.y()); }

// Whether the event is a press of Tab (forward) or Shift+Tab, which the grid
// takes as every grid of the program does.
bool IsTabKey(const QEvent* event, bool& forward)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const CellKey key = kr::CellKeyOf(static_cast<const QKeyEvent*>(event));
    forward = key == CellKey::Tab;
    return key == CellKey::Tab || key == CellKey::BackTab;
}

} // namespace

// ---- text editor ----------------------------------------------------------------

CMonitorEditCtrl::CMonitorEditCtrl(CMonitorGridWnd* grid, int item, int subItem, const CString& initialText)
        : QLineEdit(grid->viewport()), m_item(item), m_subItem(subItem), m_initialText(initialText), m_grid(grid)
{
    setObjectName(item == -1 || subItem == 0 ? "MonitorEdit4659" : "MonitorEdit4660");
    setFont(grid->font());
    setText(kr::ToQString(initialText));
    setCursorPosition(0);
    connect(this, &QLineEdit::textEdited, this, [this] { WidenToText(); });
}

bool CMonitorEditCtrl::event(QEvent* event)
{
    // Before the widget's own Tab handling, which would take the keyboard
    // out of the grid.
    if (bool forward = true; IsTabKey(event, forward)) {
        m_grid->TabKey(forward);
        return true;
    }
    // What is typed into the cell is the cell's: a key with Ctrl held, and
    // Return, Delete and Escape, go to it before the main window's keys.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if ((key->modifiers() & Qt::ControlModifier) || k == Qt::Key_Return || k == Qt::Key_Enter ||
            k == Qt::Key_Delete || k == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CMonitorEditCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        m_escaped = 1;
        m_grid->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: m_grid->setFocus(); return;
    default: QLineEdit::keyPressEvent(event); // Delete edits the text, never the rows
    }
}

void CMonitorEditCtrl::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The line edit's own context menu takes the focus for a moment only.
    // Another window coming to the front (a message of the monitor cycle,
    // another program) ends nothing either: a value half typed is never
    // written; it waits in the cell for the user's Return, Tab or click.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        Commit();
}

void CMonitorEditCtrl::OpenedByTab()
{
    m_byTab = true;
    selectAll();
}

void CMonitorEditCtrl::Cancel()
{
    m_escaped = 1;
    Commit();
}

void CMonitorEditCtrl::Commit()
{
    if (m_committed)
        return;
    m_committed = true;
    hide();
    CGridEdit edit;
    edit.Item = m_item;
    edit.SubItem = m_subItem;
    // A cell Tab only passed through keeps its text: its shown value is not
    // written back to the controller.
    edit.HasText = !m_escaped && (!m_byTab || isModified());
    edit.Text = edit.HasText ? kr::FromQString(text()) : CString();
    edit.Origin = EditsValue() ? CGridEdit::TypedValue : CGridEdit::Other;
    QPointer<CMonitorGridWnd> grid = m_grid;
    deleteLater();
    grid->EndEdit(edit);
}

void CMonitorEditCtrl::WidenToText()
{
    // The text, 5 pixels, and the margins of the line edit itself.
    const int wanted = fontMetrics().horizontalAdvance(text()) + 5 + 8;
    if (wanted <= width())
        return;
    const int right = std::min(x() + wanted, parentWidget()->width());
    resize(std::max(width(), right - x()), height());
}

// ---- drop-down list --------------------------------------------------------------

CMonitorCombo::CMonitorCombo(CMonitorGridWnd* grid, int item, int subItem, const CStringList& items)
        : QComboBox(grid->viewport()), m_item(item), m_subItem(subItem), m_listItems(items), m_grid(grid)
{
    setObjectName("MonitorCombo4661");
    setFont(grid->font());
    for (int i = 0; i < items.GetSize(); ++i)
        addItem(kr::ToQString(items[i]));
    setMaxVisibleItems(10);
}

void CMonitorCombo::hidePopup()
{
    QComboBox::hidePopup();
    // Closing the list, by a choice or otherwise, commits.
    m_grid->setFocus();
    Commit();
}

bool CMonitorCombo::event(QEvent* event)
{
    if (bool forward = true; IsTabKey(event, forward)) {
        m_grid->TabKey(forward);
        return true;
    }
    return QComboBox::event(event);
}

void CMonitorCombo::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        m_escaped = 1;
        m_grid->setFocus();
        Commit();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_grid->setFocus();
        Commit();
        return;
    default: QComboBox::keyPressEvent(event);
    }
}

void CMonitorCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The dropped list is part of the editor; closing it commits.
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        Commit();
}

void CMonitorCombo::Commit()
{
    if (m_committed)
        return;
    m_committed = true;
    hide();
    QPointer<CMonitorGridWnd> grid = m_grid;
    deleteLater();
    // Without a chosen item there is nothing to say.
    if (currentIndex() < 0)
        return;
    CGridEdit edit;
    edit.Item = m_item;
    edit.SubItem = m_subItem;
    edit.HasText = !m_escaped;
    edit.Text = m_escaped ? CString() : kr::FromQString(currentText());
    edit.Origin = CGridEdit::Other;
    grid->EndEdit(edit);
}

// ---- model ------------------------------------------------------------------------

CGridModel::CGridModel(CBaseGridCtrl& grid, QStringList headers, QObject* parent)
        : QAbstractTableModel(parent), m_grid(grid), m_headers(std::move(headers))
{ }

int CGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.GetItemCount(); }

int CGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant CGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return kr::ToQString(m_grid.GetItemText(index.row(), index.column()));
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- window ------------------------------------------------------------------------

CMonitorGridWnd::CMonitorGridWnd(CBaseGridCtrl& grid, QStringList headers, QWidget* parent)
        : QTreeView(parent), m_grid(grid), m_model(new CGridModel(grid, std::move(headers), this))
{
    setModel(m_model);
    setItemDelegate(new CRowHeight(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAllColumnsShowFocus(true);
    header()->setSectionsMovable(false); // the current column is a column index
    header()->setStretchLastSection(false);
    // Wide enough for the longest texts of each column (a device with its
    // index, a 32-bit binary value needs scrolling), so that a pane of half
    // the frame's width shows the name, value, format and type at once.
    static constexpr int kWidths[] = {120, 170, 100, 110, 200};
    for (int c = 0; c < m_model->columnCount(); ++c)
        header()->resizeSection(c, c < static_cast<int>(std::size(kWidths)) ? kWidths[c] : 120);
    m_grid.SetHost(this);
    connect(&m_dragTimer, &QTimer::timeout, this, [this] { m_grid.OnTimer(); });
}

CMonitorGridWnd::~CMonitorGridWnd()
{
    m_grid.EndDrag();
    m_grid.SetHost(nullptr);
}

void CMonitorGridWnd::EndEdit(const CGridEdit& edit)
{
    m_openEditor = nullptr;
    m_grid.OnEndlabeledit(edit);
    viewport()->update();
}

void CMonitorGridWnd::BeginInsertRows(int first, int last) { m_model->beginInsertRows(QModelIndex(), first, last); }
void CMonitorGridWnd::EndInsertRows() { m_model->endInsertRows(); }
void CMonitorGridWnd::BeginRemoveRows(int first, int last) { m_model->beginRemoveRows(QModelIndex(), first, last); }
void CMonitorGridWnd::EndRemoveRows() { m_model->endRemoveRows(); }

void CMonitorGridWnd::RowsChanged(int first, int last)
{
    if (first > last || first < 0 || last >= m_model->rowCount())
        return;
    emit m_model->dataChanged(m_model->index(first, 0), m_model->index(last, m_model->columnCount() - 1));
    viewport()->update();
}

void CMonitorGridWnd::EnsureVisible(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        scrollTo(m_model->index(row, 0));
}

void CMonitorGridWnd::SetRedraw(bool on)
{
    setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

int CMonitorGridWnd::ColumnCount() const { return m_model->columnCount(); }

void CMonitorGridWnd::InvalidateParent()
{
    if (parentWidget())
        parentWidget()->update();
}

void CMonitorGridWnd::BeginDragImage(int row, CPoint point)
{
    // The row's image and first-column text, as the row shows them.
    const QRect rowRect = visualRect(m_model->index(row, 0));
    QPixmap image(std::max(header()->length(), 1), std::max(rowRect.height(), 1));
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        const int width = m_grid.m_imageWidth;
        RowImage(m_grid.GetIcon(m_grid.GetTreeItem(row))).paint(&painter, QRect(0, 0, width, m_grid.m_imageHeight));
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(width + 4, 0, image.width() - width - 4, image.height()), Qt::AlignLeft | Qt::AlignTop,
                         kr::ToQString(m_grid.GetItemText(row, 0)));
    }
    m_dragImage = image;
    m_dragAt = QPoint(point.x, point.y);
    viewport()->grabMouse();
    viewport()->update();
}

void CMonitorGridWnd::MoveDragImage(CPoint point)
{
    m_dragAt = QPoint(point.x, point.y);
    viewport()->update();
}

void CMonitorGridWnd::EndDragImage()
{
    m_dragTimer.stop();
    m_dragImage = QPixmap();
    if (HasCapture())
        viewport()->releaseMouse();
    viewport()->unsetCursor();
    viewport()->update();
}

bool CMonitorGridWnd::HasCapture() const { return QWidget::mouseGrabber() == viewport(); }

void CMonitorGridWnd::SetDropFeedback(bool allowed)
{
    viewport()->setCursor(allowed ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

int CMonitorGridWnd::RowAt(CPoint point) const { return indexAt(QPoint(point.x, point.y)).row(); }

CRect CMonitorGridWnd::ClientRect() const { return CRect(0, 0, viewport()->width(), viewport()->height()); }

bool CMonitorGridWnd::ScrollByLine(int step)
{
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    bar->triggerAction(step < 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    return bar->value() != before;
}

void CMonitorGridWnd::StartDragTimer(UINT ms) { m_dragTimer.start(static_cast<int>(ms)); }

void CMonitorGridWnd::StopDragTimer() { m_dragTimer.stop(); }

QRect CMonitorGridWnd::CellRect(int row, int column) const
{
    const int x = header()->sectionViewportPosition(column);
    const int width = header()->sectionSize(column);
    if (row >= 0 && row < m_model->rowCount()) {
        const QRect rowRect = visualRect(m_model->index(row, 0));
        return {x, rowRect.top(), width, rowRect.height()};
    }
    // The new-row editor: below the last row, or at the top of an empty list.
    const int count = m_model->rowCount();
    if (count == 0)
        return {0, 1, 200, 24};
    const QRect last = visualRect(m_model->index(count - 1, 0));
    return {x, last.bottom() + 1, width, last.height() + 4};
}

void CMonitorGridWnd::Place(QWidget* editor, int row, int column)
{
    if (m_openEditor)
        m_openEditor->clearFocus(); // commits the editor still open
    QRect rect = CellRect(row, column);
    rect.setRight(std::min(rect.right(), viewport()->width() - 1));
    editor->setGeometry(rect);
    editor->show();
    editor->setFocus();
    m_openEditor = editor;
}

void CMonitorGridWnd::ShowCell(int row, int column)
{
    if (row >= 0 && row < m_model->rowCount() && column >= 0 && column < m_model->columnCount())
        scrollTo(m_model->index(row, column));
}

void CMonitorGridWnd::OpenTextEditor(int row, int column, const CString& text, Opening how)
{
    column = column < 0 ? 0 : column;
    ShowCell(row, column);
    auto* edit = new CMonitorEditCtrl(this, row, column, text);
    if (how == Opening::Tab)
        edit->OpenedByTab();
    Place(edit, row, column);
}

void CMonitorGridWnd::OpenList(int row, int column, const CStringList& list, const CString& current, Opening how)
{
    ShowCell(row, column);
    auto* combo = new CMonitorCombo(this, row, column, list);
    combo->setCurrentIndex(combo->findText(kr::ToQString(current)));
    Place(combo, row, column);
    // Passing through by Tab, the list drops down only when asked (F4, Alt+Down).
    if (how == Opening::User)
        combo->showPopup();
}

void CMonitorGridWnd::EndOpenEditor()
{
    QPointer<QWidget> editor = m_openEditor;
    if (!editor)
        return;
    // The grid keeps the keyboard while the editor goes, as Return hands it
    // over; that loss of focus commits. An editor that had not the keyboard
    // is told directly (a commit happens once only).
    setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<CMonitorEditCtrl*>(editor))
        edit->Commit();
    else if (auto* combo = qobject_cast<CMonitorCombo*>(editor))
        combo->Commit();
    m_openEditor = nullptr;
}

void CMonitorGridWnd::TabKey(bool forward)
{
    // While a row is dragged the keys change nothing.
    if (m_grid.m_dragging)
        return;
    int row = m_grid.GetSelectedItem();
    int column = m_grid.m_curColumn;
    bool newRow = false;
    if (auto* edit = qobject_cast<CMonitorEditCtrl*>(m_openEditor)) {
        row = edit->m_item;
        column = edit->m_subItem;
        newRow = row == -1;
    } else if (auto* combo = qobject_cast<CMonitorCombo*>(m_openEditor)) {
        row = combo->m_item;
        column = combo->m_subItem;
    }
    const int rowsBefore = m_grid.GetItemCount();
    EndOpenEditor();
    if (newRow) {
        // The new-row editor stands below the last row: its name went into a
        // row of its own when the grid took it, and Tab goes on from there.
        const int rows = m_grid.GetItemCount();
        row = rows > rowsBefore ? rows - 1 : rows;
        column = 0;
    }
    if (m_grid.OnTab(forward, row, column)) {
        if (!m_openEditor)
            setFocus(Qt::OtherFocusReason);
        viewport()->update();
        return;
    }
    setFocus(Qt::OtherFocusReason);
    kr::FocusPastGrid(this, forward);
}

bool CMonitorGridWnd::DropTypedValue(CString& device, CString& typed)
{
    auto* edit = qobject_cast<CMonitorEditCtrl*>(m_openEditor);
    if (!edit || !edit->EditsValue())
        return false;
    const bool wasTyped = !edit->m_escaped && edit->isModified();
    device = m_grid.GetItemText(edit->m_item, 0);
    typed = kr::FromQString(edit->text());
    // Closed as Escape closes it: the keyboard stays in the grid.
    edit->m_escaped = 1;
    if (edit->hasFocus())
        setFocus(Qt::OtherFocusReason);
    edit->Cancel();
    m_openEditor = nullptr;
    return wasTyped;
}

void CMonitorGridWnd::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const QRect r = option.rect;
    std::vector<int> widths;
    std::vector<int> alignments;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        widths.push_back(header()->sectionSize(c));
        alignments.push_back(DT_LEFT);
    }
    const int left = -horizontalOffset();
    painter->fillRect(QRect(left, r.top(), widths[0], r.height()), palette().base());
    {
        CQtDC dc(painter);
        m_grid.DrawItem(&dc, row, CRect(left, r.top(), left + header()->length(), r.bottom() + 1), widths, alignments,
                        row == m_grid.GetSelectedItem());
    }
    // The row's image, cut at the edge of the first column.
    const CBaseGridCtrl::CTreeItem* node = m_grid.GetTreeItem(row);
    const int imageLeft = left + (node ? node->m_indent : 1) * m_grid.m_imageWidth;
    if (node && imageLeft + m_grid.m_imageWidth <= left + widths[0]) {
        const int image = const_cast<CBaseGridCtrl&>(m_grid).GetIcon(node);
        const QRect place(imageLeft, r.top() + (r.height() - m_grid.m_imageHeight) / 2, m_grid.m_imageWidth,
                          m_grid.m_imageHeight);
        if (m_grid.IsDropHilited(row)) {
            // The drop target's image is drawn blended with the highlight colour.
            QPixmap tinted = RowImage(image).pixmap(place.size());
            QPainter blend(&tinted);
            blend.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            QColor highlight = palette().color(QPalette::Highlight);
            highlight.setAlpha(200);
            blend.fillRect(tinted.rect(), highlight);
            blend.end();
            painter->drawPixmap(place, tinted);
        } else {
            RowImage(image).paint(painter, place);
        }
    }
    // Grid lines.
    painter->save();
    painter->setPen(QColor(0xD8, 0xD8, 0xD8));
    int x = left;
    for (int w : widths) {
        x += w;
        painter->drawLine(x - 1, r.top(), x - 1, r.bottom());
    }
    painter->drawLine(left, r.bottom(), x - 1, r.bottom());
    painter->restore();
}

void CMonitorGridWnd::mousePressEvent(QMouseEvent* event)
{
    if (!hasFocus())
        setFocus();
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() != Qt::LeftButton)
        return;
    if (!index.isValid()) {
        m_grid.SetSelectedItem(-1);
        viewport()->update();
        return;
    }
    const QRect rowRect = visualRect(m_model->index(index.row(), 0));
    const int left = -horizontalOffset();
    const BOOL listClick = m_grid.OnLButtonDown(
        index.row(), index.column(), CPoint(at.x(), at.y()),
        CRect(left, rowRect.top(), left + header()->length(), rowRect.bottom() + 1), rowRect.height());
    // A click that opened or closed a node, or dropped a list down, drags nothing.
    m_pressRow = listClick && !qobject_cast<CMonitorCombo*>(m_openEditor) ? index.row() : -1;
    m_pressPoint = at;
    viewport()->update();
}

void CMonitorGridWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const UINT buttons = DragButtons(event->buttons());
    if (m_grid.m_dragging) {
        m_grid.OnMouseMove(ToCPoint(at), buttons);
    } else if (m_pressRow >= 0 && (event->buttons() & Qt::LeftButton) &&
               (at - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = m_pressRow;
        m_pressRow = -1;
        // The press meant a drag, not an edit of the cell it opened.
        if (auto* edit = qobject_cast<CMonitorEditCtrl*>(m_openEditor)) {
            edit->Cancel();
            setFocus();
        }
        if (m_grid.OnBegindrag(row, ToCPoint(m_pressPoint)))
            m_grid.OnMouseMove(ToCPoint(at), buttons);
    }
    QTreeView::mouseMoveEvent(event);
}

void CMonitorGridWnd::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressRow = -1;
    if (event->button() == Qt::LeftButton && m_grid.m_dragging) {
        m_grid.OnLButtonUp();
        viewport()->update();
    }
    QTreeView::mouseReleaseEvent(event);
}

void CMonitorGridWnd::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    // Reached by Tab from the control before the grid, its first cell that
    // takes typing opens; by Shift+Tab from the one after, its last, so that
    // the keys walk the cells as they walk the window. An editor on its way
    // out that hands the keyboard on opens nothing.
    const Qt::FocusReason reason = event->reason();
    if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || m_openEditor || m_grid.m_dragging)
        return;
    const bool forward = reason == Qt::TabFocusReason;
    if (m_grid.OnTab(forward, forward ? -1 : m_grid.GetItemCount(), 0))
        viewport()->update();
}

void CMonitorGridWnd::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    // Another window took over: the drag has lost the mouse.
    if (m_grid.m_dragging && event->reason() != Qt::PopupFocusReason)
        m_grid.EndDrag();
}

void CMonitorGridWnd::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (m_dragImage.isNull())
        return;
    QPainter painter(viewport());
    painter.setOpacity(0.75);
    painter.drawPixmap(m_dragAt, m_dragImage);
}

void CMonitorGridWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!indexAt(event->position().toPoint()).isValid())
        m_grid.SetSelectedItem(-1);
    m_grid.OnDblclk();
    viewport()->update();
}

bool CMonitorGridWnd::event(QEvent* event)
{
    // Before the widget's own Tab handling, which would move the focus on.
    if (bool forward = true; IsTabKey(event, forward)) {
        TabKey(forward);
        return true;
    }
    return QTreeView::event(event);
}

void CMonitorGridWnd::keyPressEvent(QKeyEvent* event)
{
    // While a row is dragged the keys change no rows; Escape gives the drag up.
    if (m_grid.m_dragging) {
        if (event->key() == Qt::Key_Escape)
            m_grid.EndDrag();
        return;
    }
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    bool handled = false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: handled = m_grid.OnKey(CBaseGridCtrl::KeyReturn); break;
    case Qt::Key_Left: handled = m_grid.OnKey(CBaseGridCtrl::KeyLeft); break;
    case Qt::Key_Right: handled = m_grid.OnKey(CBaseGridCtrl::KeyRight); break;
    case Qt::Key_Delete: handled = m_grid.OnKey(CBaseGridCtrl::KeyDelete); break;
    case Qt::Key_Asterisk: handled = keypad && m_grid.OnKey(CBaseGridCtrl::KeyMultiply); break;
    case Qt::Key_Plus: handled = keypad && m_grid.OnKey(CBaseGridCtrl::KeyAdd); break;
    case Qt::Key_Minus: handled = keypad && m_grid.OnKey(CBaseGridCtrl::KeySubtract); break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        const int row = std::clamp(m_grid.GetSelectedItem() + step, 0, m_grid.GetItemCount() - 1);
        m_grid.SetSelectedItem(row);
        EnsureVisible(row);
        handled = true;
        break;
    }
    default: break;
    }
    if (handled) {
        viewport()->update();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CMonitorGridWnd::scrollContentsBy(int dx, int dy)
{
    // Scrolling ends an open in-cell editor, as taking the focus does.
    if (m_openEditor && !hasFocus())
        setFocus();
    QTreeView::scrollContentsBy(dx, dy);
}
