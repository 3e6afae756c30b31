/*
 * Shows a CCellGrid in a Qt table view and hands the user's input back to it. Keys, clicks, typed
 * text and scrolling become calls on the grid; the grid answers through its listener callbacks,
 * which rebuild the layout, refresh a cell, scroll, or move the editor. The item model turns grid
 * rows into table rows by subtracting the fixed rows, and the delegate builds the cell editors and
 * filters their events into the view. While m_syncing is set, scroll bar changes come from the
 * view itself and are not sent back. Once m_detached is set, the grid may no longer exist and must
 * not be touched.
 */
#include "QtCellGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

#include "QtGbkValidator.h"
#include "QtPlatform.h"
#include "QtText.h"

namespace kr {

namespace {

QColor GridColor(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

// What a drop-down over the column needs to show its widest entry beside
// its button; 0 for a column without one. A cut entry cannot be told from a
// longer one ("VAR_GLOBAL" and "VAR_GLOBAL_RETAIN").
int ChoiceWidth(const QWidget& view, const CCellEditor& cellEditor)
{
    if (cellEditor.kind != CellEditorKind::List && cellEditor.kind != CellEditorKind::ComboEdit)
        return 0;
    // Measured as the editor's own kind of box measures itself.
    QComboBox probe;
    // Font, frame and editable state repeat what CreateEditorOf gives the real box; a difference
    // there would make this width wrong for the cell.
    probe.setFont(view.font());
    probe.setFrame(false);
    probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    probe.setEditable(cellEditor.kind == CellEditorKind::ComboEdit);
    for (int i = 0; i < cellEditor.entries.GetSize(); ++i)
        probe.addItem(ToQString(cellEditor.entries[i]));
    return probe.sizeHint().width();
}

// Each case adds the vertical flag, since a Qt alignment without one puts the text at the top of
// the cell.
Qt::Alignment ToQt(CellAlign align)
{
    switch (align) {
    case CellAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case CellAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case CellAlign::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Clicks and setFocus calls with OtherFocusReason do not count. A click reaches the grid through
// OnClickGrid, and the view's own focus moves must not look like the user arriving.
bool IsMoveOfTheUser(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace

// Control and Alt combinations belong to the editor (copy, paste, opening a
// drop-down) or to the dialog's shortcuts.
CellKey CellKeyOf(const QKeyEvent* event)
{
    // Shift and the keypad flag may stay, so Shift+A and a keypad digit still count as typing.
    // Ctrl+C leaves the Control bit over and becomes Other.
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return CellKey::Other;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return CellKey::Enter;
    case Qt::Key_Escape: return CellKey::Escape;
    // Shift+Tab can arrive as Key_Tab with Shift or as Key_Backtab; both end as BackTab.
    case Qt::Key_Tab: return event->modifiers() & Qt::ShiftModifier ? CellKey::BackTab : CellKey::Tab;
    case Qt::Key_Backtab: return CellKey::BackTab;
    case Qt::Key_Up: return CellKey::Up;
    case Qt::Key_Down: return CellKey::Down;
    case Qt::Key_Left: return CellKey::Left;
    case Qt::Key_Right: return CellKey::Right;
    case Qt::Key_Home: return CellKey::Home;
    case Qt::Key_End: return CellKey::End;
    case Qt::Key_PageUp: return CellKey::PageUp;
    case Qt::Key_PageDown: return CellKey::PageDown;
    case Qt::Key_Backspace: return CellKey::Backspace;
    case Qt::Key_Delete: return CellKey::Delete;
    default: break;
    }
    // Reached only by keys not named above. F2 carries no text and gives Other, while "a" or a
    // space is printable and gives Char.
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() ? CellKey::Char : CellKey::Other;
}

void FocusPastGrid(QWidget* grid, bool forward)
{
    // The editors stand in the focus chain among the grid's own children,
    // so the chain is walked past everything inside the grid.
    for (QWidget* next = forward ? grid->nextInFocusChain() : grid->previousInFocusChain(); next && next != grid;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        // Skips the grid's own children and whatever Tab could not reach. If the chain comes round
        // to the grid without a hit, the focus stays where it is.
        if (grid->isAncestorOf(next) || !next->isVisible() || !next->isEnabled() ||
            !(next->focusPolicy() & Qt::TabFocus))
            continue;
        // The Tab reason makes the target behave as if reached by the keyboard: a line edit
        // selects its text, and another grid view reports the arrival to its grid.
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

// The grid's data rows as the table reads them; the fixed row is the header.
class CCellGridItemModel : public QAbstractTableModel {
public:
    CCellGridItemModel(CCellGrid& grid, QObject* parent) : QAbstractTableModel(parent), m_grid(&grid) { }

    // The grid is gone: an empty table from now on.
    void Detach()
    {
        // The pointer changes between begin and end, so views that read the model again after the
        // reset already find zero rows and columns.
        beginResetModel();
        m_grid = nullptr;
        endResetModel();
    }
    void Reset()
    {
        // Changes no data itself. It makes the view read all counts and cells again and
        // invalidates persistent indexes, so an open editor has to be closed before it.
        beginResetModel();
        endResetModel();
    }
    void CellChanged(int row, int col)
    {
        // A fixed row has no model index, so its change is announced as a header change. With one
        // fixed row, grid row 3 is table row 2.
        if (row < m_grid->GetFixedRows()) {
            emit headerDataChanged(Qt::Horizontal, col, col);
            return;
        }
        const QModelIndex cell = index(row - m_grid->GetFixedRows(), col);
        emit dataChanged(cell, cell);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A table has no child rows, hence 0 under a valid parent. The lower bound keeps a grid
        // with fewer rows than fixed rows from giving a negative count.
        return parent.isValid() || !m_grid ? 0 : std::max(0, m_grid->GetRows() - m_grid->GetFixedRows());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() || !m_grid ? 0 : m_grid->GetCols();
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || !m_grid)
            return {};
        const CCellGrid& grid = *m_grid;
        const int row = index.row() + grid.GetFixedRows();
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return ToQString(grid.GetTextMatrix(row, col));
        case Qt::BackgroundRole: {
            // An empty variant leaves the background to the palette; a brush is returned only for
            // a colour set on the cell or grid.
            const COLORREF back = grid.GetCellBackColor(row, col);
            return back == kCellDefaultColor ? QVariant() : QVariant(QBrush(GridColor(back)));
        }
        case Qt::ForegroundRole:
            // Label columns take their text colour from initStyleOption, not from the grid's
            // foreground.
            if (col < grid.GetFixedCols() || grid.GetForeColor() == kCellDefaultColor)
                return {};
            return QBrush(GridColor(grid.GetForeColor()));
        case Qt::TextAlignmentRole:
            if (col < grid.GetFixedCols())
                return static_cast<int>(Qt::AlignCenter);
            return static_cast<int>(ToQt(grid.GetColAlignment(col)));
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        // Grid row 0 supplies the titles, whatever the number of fixed rows.
        if (!m_grid || orientation != Qt::Horizontal || m_grid->GetFixedRows() == 0 || role != Qt::DisplayRole)
            return {};
        return ToQString(m_grid->GetTextMatrix(0, section));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || !m_grid)
            return Qt::NoItemFlags;
        const int row = index.row() + m_grid->GetFixedRows();
        const int col = index.column();
        // Label cells look enabled but cannot be selected. Disabled cells further down get no
        // flags at all, so the table draws them greyed.
        if (col < m_grid->GetFixedCols())
            return Qt::ItemIsEnabled;
        if (!m_grid->IsCellEnabled(row, col))
            return Qt::NoItemFlags;
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_grid->IsEditable(row, col))
            result |= Qt::ItemIsEditable;
        return result;
    }

private:
    // Null after Detach. The methods the table calls check for that; CellChanged relies on a
    // living grid.
    CCellGrid* m_grid;
};

// The cell editors, and the painting of the label column as fixed cells.
class CCellGridDelegate : public QStyledItemDelegate {
public:
    explicit CCellGridDelegate(CCellGridView& view) : QStyledItemDelegate(&view), m_view(view) { }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QWidget* editor = CreateEditorOf(parent, index.column());
        // A message about what the editor refused names the column.
        if (editor && m_view.Grid().GetFixedRows() > 0)
            editor->setAccessibleName(ToQString(m_view.Grid().GetTextMatrix(0, index.column())));
        return editor;
    }

    // Gives null for an editor kind without a widget, and callers must expect that. The
    // connections use the editor as context object, so they end when it is destroyed.
    QWidget* CreateEditorOf(QWidget* parent, int column) const
    {
        const CCellEditor& cellEditor = m_view.Grid().GetColEditor(column);
        if (cellEditor.kind == CellEditorKind::Edit) {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            edit->setAlignment(ToQt(m_view.Grid().GetColAlignment(column)));
            edit->setValidator(new CGbkValidator(cellEditor.maxBytes, cellEditor.upperCase, edit));
            // textEdited fires for the user's typing but not for setText, so loading a value in
            // setEditorData does not echo back to the grid.
            QObject::connect(edit, &QLineEdit::textEdited, edit,
                             [this](const QString& text) { m_view.EditorTextEdited(text); });
            SetInputMethodOpen(edit, !cellEditor.upperCase);
            return edit;
        }
        if (cellEditor.kind == CellEditorKind::List || cellEditor.kind == CellEditorKind::ComboEdit) {
            auto* combo = new QComboBox(parent);
            combo->setFrame(false);
            for (int i = 0; i < cellEditor.entries.GetSize(); ++i)
                combo->addItem(ToQString(cellEditor.entries[i]));
            if (cellEditor.kind == CellEditorKind::ComboEdit) {
                combo->setEditable(true);
                // By default, Enter in an editable box would add the typed text to the list.
                combo->setInsertPolicy(QComboBox::NoInsert);
                // Completion would put text into the cell that the user did not type.
                combo->setCompleter(nullptr);
                combo->lineEdit()->setValidator(new CGbkValidator(cellEditor.maxBytes, cellEditor.upperCase, combo));
                QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                                 [this](const QString& text) { m_view.EditorTextEdited(text); });
                SetInputMethodOpen(combo, !cellEditor.upperCase);
            }
            // Choosing an entry does not emit textEdited, so the choice is reported here by the
            // same path as typing. Setting the index from code does not emit activated.
            QObject::connect(combo, &QComboBox::activated, combo,
                             [this, combo](int entry) { m_view.EditorTextEdited(combo->itemText(entry)); });
            return combo;
        }
        return nullptr;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const QSignalBlocker quiet(combo);
            // The whole text must match, case included: "Run" does not find "RUN".
            int entry = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (combo->isEditable()) {
                if (entry >= 0)
                    combo->setCurrentIndex(entry);
                // A text outside the list goes straight into the edit field. An equal text is left
                // alone so that the caret does not jump.
                if (combo->currentText() != text)
                    combo->setEditText(text);
                return;
            }
            // A stored text the list does not offer is shown as it is, not as an empty choice.
            if (entry < 0) {
                // The extra entry lives in this editor's list only; the column's entries stay as
                // they are.
                combo->addItem(text);
                entry = combo->count() - 1;
            }
            combo->setCurrentIndex(entry);
            return;
        }
        // The table also calls this when dataChanged names the cell being edited, which happens
        // while the user types. Writing an equal text again would move the caret to the end.
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && edit->text() != text)
            edit->setText(text);
    }

    // Every change reaches the grid as it is typed.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override { }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The editor covers the whole cell, so no part of the old text shows beside it.
        editor->setGeometry(option.rect);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class goes first because it fills the brush and palette from the model; the
        // label colours would otherwise be overwritten. A detached view must not ask the grid for
        // its fixed columns.
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_view.m_detached && index.column() < m_view.Grid().GetFixedCols()) {
            option->backgroundBrush = option->palette.button();
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::ButtonText));
        }
    }

    // Replaces the base filter, which would commit or close the editor on Tab, Enter, Escape or
    // loss of focus. Returning true keeps the event from the editor.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: return m_view.RouteEditorKey(static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn: m_view.EditorFocusIn(static_cast<QFocusEvent*>(event)); return false;
        case QEvent::FocusOut: m_view.EditorFocusOut(static_cast<QFocusEvent*>(event)); return false;
        case QEvent::MouseButtonPress: return m_view.EditorClicked(static_cast<QMouseEvent*>(event));
        default: return false;
        }
    }

private:
    CCellGridView& m_view;
};

CCellGridView::CCellGridView(CCellGrid& grid, QWidget* parent)
        : QTableView(parent), m_grid(grid), m_model(new CCellGridItemModel(grid, this)),
          m_delegate(new CCellGridDelegate(*this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The table opens no editor by itself; SyncEditor does so when the grid shows one.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    // Otherwise setting the current index would scroll the table by itself, apart from SyncScroll
    // and ShowColumn.
    setAutoScroll(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    // Makes the scroll bar's value a row number, on which the conversion to and from the grid's
    // top row depends.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncing && !m_detached)
            m_grid.SetTopRow(value + m_grid.GetFixedRows());
    });
    // Model and delegate must be in place first, since any callback from here on uses them.
    // ApplyLayout then takes over the grid's present state.
    m_grid.SetListener(this);
    ApplyLayout();
}

CCellGridView::~CCellGridView()
{
    if (m_detached)
        return;
    // Set before the editor closes: closing may move the focus, and the focus handlers would
    // otherwise still call the grid.
    m_detached = true;
    m_grid.SetListener(nullptr);
    CloseEditor();
}

// A dialog's grid member goes before the dialog's child widgets.
void CCellGridView::OnGridDestroyed()
{
    // The order matters. The flag silences the handlers, the editor is closed while its index is
    // still valid, and only then does the model reset make that index invalid.
    m_detached = true;
    CloseEditor();
    m_model->Detach();
}

// indexWidget also finds editors opened with openPersistentEditor. A model reset invalidates the
// index, after which this returns null.
QWidget* CCellGridView::Editor() const { return m_editorIndex.isValid() ? indexWidget(m_editorIndex) : nullptr; }

void CCellGridView::FocusEditor()
{
    if (QWidget* editor = Editor())
        editor->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

// A twip is 1/1440 inch: 720 twips at 96 dots per inch give 48 pixels.
int CCellGridView::TwipsToPixels(int twips) const { return qRound(twips * logicalDpiX() / 1440.0); }

int CCellGridView::RowHeightPixels() const
{
    // Never lower than the text needs, whatever the twips say on this screen.
    const int text = fontMetrics().height() + 4;
    // With a font 16 pixels high, text is 20. A row of 240 twips at 96 dpi would be 16 pixels and
    // is raised to 20; 360 twips give 24. Without a row height the result is 22.
    return m_grid.GetRowHeight() > 0 ? std::max(TwipsToPixels(m_grid.GetRowHeight()), text) : text + 2;
}

QSize CCellGridView::sizeHint() const
{
    if (m_detached)
        return QTableView::sizeHint();
    // Room for the vertical scroll bar is always included, so its appearance does not cover the
    // last column.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int col = 0; col < m_grid.GetCols(); ++col)
        width += columnWidth(col);
    int height = 2 * frameWidth() + m_grid.GetVisibleRows() * RowHeightPixels();
    // isVisibleTo works before the dialog is shown, when isVisible would still be false and the
    // header's height would be missing.
    if (horizontalHeader()->isVisibleTo(this))
        height += horizontalHeader()->sizeHint().height();
    return QSize(width, height);
}

// A row among the fixed ones gives a negative table row and therefore an invalid index.
QModelIndex CCellGridView::IndexOf(int row, int col) const { return m_model->index(row - m_grid.GetFixedRows(), col); }

bool CCellGridView::HasFocusInside() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// ---- the grid to the screen

void CCellGridView::OnGridLayoutChanged() { ApplyLayout(); }

void CCellGridView::OnGridCellChanged(int row, int col)
{
    m_model->CellChanged(row, col);
    // False keeps the editor's text unselected; selecting it on each change would make the next
    // typed character replace the whole value.
    if (row == m_grid.GetRow() && col == m_grid.GetCol())
        SyncEditor(false);
}

void CCellGridView::OnGridScrolled() { SyncScroll(); }

void CCellGridView::OnGridEditorChanged(bool placed) { SyncEditor(placed); }

void CCellGridView::ApplyLayout()
{
    // Read before CloseEditor and the reset, because both can disturb the focus that is restored
    // at the end.
    const bool hadFocus = HasFocusInside();
    CloseEditor();
    // The reset can move the scroll bar, which would otherwise overwrite the grid's top row.
    m_syncing = true;
    m_model->Reset();
    horizontalHeader()->setVisible(m_grid.GetFixedRows() > 0);
    // The width asked for in twips gives way when the column's drop-down needs more.
    for (int col = 0; col < m_grid.GetCols(); ++col)
        setColumnWidth(col,
                       std::max(TwipsToPixels(m_grid.GetColWidth(col)), ChoiceWidth(*this, m_grid.GetColEditor(col))));
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(RowHeightPixels());
    // Spans survive a model reset, so old ones must go first. Those in fixed rows are skipped
    // below, as the header is not part of the table's cells.
    clearSpans();
    for (const CCellGrid::Span& span : m_grid.GetSpans())
        if (span.row >= m_grid.GetFixedRows())
            setSpan(span.row - m_grid.GetFixedRows(), span.col, span.rows, span.cols);
    m_syncing = false;
    updateGeometry();
    // Reported before SyncScroll, so that the scroll position is taken from the grid after it
    // knows its visible rows.
    ReportVisibleRows();
    SyncScroll();
    SyncEditor(true);
    if (hadFocus)
        FocusEditor();
}

void CCellGridView::SyncScroll()
{
    m_syncing = true;
    // Brings the scroll bar's range up to date first; setValue would cut a new top row to the old
    // range. With one fixed row, top row 31 becomes value 30.
    updateGeometries();
    verticalScrollBar()->setValue(m_grid.GetTopRow() - m_grid.GetFixedRows());
    m_syncing = false;
}

void CCellGridView::CloseEditor()
{
    if (!m_editorIndex.isValid()) {
        m_editorIndex = QPersistentModelIndex();
        return;
    }
    // A focused widget that goes away hands the focus on to the dialog's
    // next control; the grid keeps it.
    QWidget* editor = Editor();
    QWidget* focus = QApplication::focusWidget();
    if (editor && focus && (focus == editor || editor->isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
    closePersistentEditor(m_editorIndex);
    m_editorIndex = QPersistentModelIndex();
}

void CCellGridView::SyncEditor(bool placed)
{
    const bool hadFocus = HasFocusInside();
    m_syncing = true;
    if (m_grid.HasCurrentCell())
        selectionModel()->setCurrentIndex(IndexOf(m_grid.GetRow(), m_grid.GetCol()),
                                          QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
    m_syncing = false;

    if (m_grid.HasCurrentCell())
        ShowColumn(m_grid.GetCol());

    const QModelIndex want = m_grid.IsEditorShown() ? IndexOf(m_grid.GetRow(), m_grid.GetCol()) : QModelIndex();
    // An editor already on the right cell stays open, so typing goes on undisturbed. A new one
    // counts as placed, so its value is loaded and selected.
    if (QModelIndex(m_editorIndex) != want) {
        CloseEditor();
        if (want.isValid()) {
            openPersistentEditor(want);
            m_editorIndex = want;
            placed = true;
        }
    }
    QWidget* editor = Editor();
    if (editor && placed) {
        m_delegate->setEditorData(editor, m_editorIndex);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
    // A replaced editor had the keyboard; its successor takes it, or the view itself when no
    // editor is shown.
    if (hadFocus)
        FocusEditor();
}

// The grid keeps the current row in view; across, the view does it.
void CCellGridView::ShowColumn(int col)
{
    // Positions are relative to the viewport. With 200 pixels visible, a column from 180 to 240
    // scrolls by 40. One from 20 to 320 scrolls by 20 only, because a column wider than the view
    // shows its left edge first.
    const int left = columnViewportPosition(col);
    const int right = left + columnWidth(col);
    QScrollBar* bar = horizontalScrollBar();
    if (left < 0)
        bar->setValue(bar->value() + left);
    else if (right > viewport()->width())
        bar->setValue(bar->value() + std::min(left, right - viewport()->width()));
}

void CCellGridView::ReportVisibleRows()
{
    // Until the dialog shows the grid its size means nothing; the rows the
    // dialog asked for stand.
    if (!isVisible())
        return;
    // Counts whole rows: 105 pixels at 20 each give 5. A view lower than one row still reports 1.
    m_grid.SetVisibleRows(std::max(1, viewport()->height() / RowHeightPixels()));
}

// ---- the screen to the grid

bool CCellGridView::RouteEditorKey(QKeyEvent* event)
{
    if (m_detached)
        return false;
    const CellKey key = CellKeyOf(event);
    if (key == CellKey::Other)
        return false;
    // The grid is asked first, and a key it takes never reaches the editor.
    if (m_grid.PreTranslateKey(key))
        return true;
    // A Tab the grid declines leaves the grid altogether; using it up here keeps Qt from moving to
    // a neighbouring child widget.
    if (key == CellKey::Tab || key == CellKey::BackTab) {
        FocusPastGrid(this, key == CellKey::Tab);
        return true;
    }
    return false;
}

void CCellGridView::EditorTextEdited(const QString& text)
{
    if (!m_detached)
        m_grid.OnUpdateEdit(FromQString(text));
}

void CCellGridView::EditorFocusIn(QFocusEvent* event)
{
    if (!m_detached && IsMoveOfTheUser(event->reason()))
        m_grid.OnSetFocusEdit();
}

void CCellGridView::EditorFocusOut(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // An opened drop-down list or a switch to another window does not end the editing, nor does a
    // move between the editor and the view. The focus widget is already the new one when this
    // event arrives.
    if (m_detached || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || HasFocusInside())
        return;
    m_grid.OnKillFocusEdit();
}

bool CCellGridView::EditorClicked(QMouseEvent* event)
{
    if (m_detached || !m_grid.HasCurrentCell())
        return false;
    // The first click into a cell the keys brought the cursor to selects its
    // value, as a click on any other cell does, so typing replaces it; the
    // editor's own click would put the caret into the old value instead.
    // Once the user types, a click places the caret.
    const bool typing = m_grid.IsTyping();
    // The typing state was read before this call, so it describes the cell as it was before the
    // click.
    m_grid.OnClickGrid(m_grid.GetRow(), m_grid.GetCol());
    if (typing || event->button() != Qt::LeftButton)
        return false;
    // The editor is fetched again because the click may have made the grid replace it. Drop-downs
    // get the click themselves, so that they open.
    if (auto* edit = qobject_cast<QLineEdit*>(Editor())) {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        return true;
    }
    return false;
}

bool CCellGridView::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !m_detached) {
        // Before the widget's own Tab handling, which moves the focus on.
        const CellKey key = CellKeyOf(static_cast<QKeyEvent*>(event));
        if (key == CellKey::Tab || key == CellKey::BackTab) {
            // Tab is used up either way: the grid moves its cursor, or the focus leaves for the
            // next control.
            if (!m_grid.PreTranslateKey(key))
                FocusPastGrid(this, key == CellKey::Tab);
            return true;
        }
    }
    return QTableView::event(event);
}

void CCellGridView::keyPressEvent(QKeyEvent* event)
{
    // A key an editor let through was offered to the grid there already.
    if (m_detached || QApplication::focusWidget() != this) {
        event->ignore();
        return;
    }
    const CellKey key = CellKeyOf(event);
    if (key == CellKey::Other) {
        event->ignore();
        return;
    }
    // The grid may open an editor during this call, so the editor is looked up only afterwards.
    if (m_grid.PreTranslateKey(key)) {
        event->accept();
        return;
    }
    // The grid put the editor up for this key: it types there.
    if (QWidget* editor = Editor();
        editor && key != CellKey::Tab && key != CellKey::BackTab && key != CellKey::Escape) {
        editor->setFocus(Qt::OtherFocusReason);
        // Passes on the key that opened the editor, so the first typed character is not lost. The
        // copy runs through the delegate's filter, where the grid is offered the key once more.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                       event->count());
        QCoreApplication::sendEvent(editor, &copy);
        event->accept();
        return;
    }
    // An ignored key goes on to the dialog, for example Escape.
    event->ignore();
}

void CCellGridView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_detached) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            m_grid.OnClickGrid(index.row() + m_grid.GetFixedRows(), index.column());
        // Also done for a click on the empty area, which changes no cell but still brings the
        // keyboard to the grid.
        FocusEditor();
    }
    event->accept();
}

void CCellGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press, so the press is handled here too.
    mousePressEvent(event);
    if (m_detached || event->button() != Qt::LeftButton || !onDoubleClick)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.row() + m_grid.GetFixedRows();
    // The grid may have refused the cell or moved elsewhere, so the callback runs only if the
    // clicked cell really became current.
    if (index.isValid() && row == m_grid.GetRow() && index.column() == m_grid.GetCol())
        onDoubleClick(row, index.column());
}

// No drag selection: one cell is current, and the grid says which.
void CCellGridView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void CCellGridView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void CCellGridView::focusInEvent(QFocusEvent* event)
{
    // Not the table's own focus handling, which would make its first cell
    // current behind the grid's back.
    QWidget::focusInEvent(event);
    viewport()->update();
    // The grid is told first, as it may put up an editor, and FocusEditor then hands the keyboard
    // on. Its OtherFocusReason keeps EditorFocusIn from reporting the same arrival twice.
    if (!m_detached && IsMoveOfTheUser(event->reason())) {
        m_grid.OnSetFocusEdit();
        FocusEditor();
    }
}

void CCellGridView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (!m_detached && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !HasFocusInside())
        m_grid.OnKillFocusEdit();
}

void CCellGridView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that the viewport has its new height when the rows are
    // counted.
    QTableView::resizeEvent(event);
    if (m_detached)
        return;
    ReportVisibleRows();
    SyncScroll();
}

void CCellGridView::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (m_detached)
        return;
    // The first real row count: ReportVisibleRows does nothing for sizes set before the view is
    // visible.
    ReportVisibleRows();
    SyncScroll();
}

} // namespace kr
