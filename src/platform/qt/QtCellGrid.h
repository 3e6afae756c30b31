#pragma once
#include <QPersistentModelIndex>
#include <QTableView>

#include <functional>

#include "../CellGrid.h"
#include "../PlatformExport.h"

namespace kr {

class CCellGridItemModel;
class CCellGridDelegate;

// The key a grid acts on; a Control or Alt combination is Other (it belongs
// to the editor or to the window's shortcuts).
KRPLATFORM_API CellKey CellKeyOf(const QKeyEvent* event);
// Tab past a grid's last cell or Shift+Tab before its first: the keyboard
// goes to the window's next or previous control outside the grid.
KRPLATFORM_API void FocusPastGrid(QWidget* grid, bool forward);

// The screen of a CCellGrid: a table view whose header row is the grid's
// fixed row, with the column's editor (an edit box limited in GBK bytes and
// upper-casing where the column asks, or a drop-down) standing over the
// current cell. Keys, clicks, typing and scrolling go to the grid, which
// decides; the view only follows it. Either may go first: a view whose grid
// is gone shows nothing and reports nothing.
//
// A dialog creates the view over its grid, sets the grid's visible rows
// (the view's height follows from them) and puts the view in its layout;
// for a column that fills the rest of the width it stretches the last
// header section. It focuses the grid with FocusEditor after placing the
// cursor on a refused cell.
class KRPLATFORM_API CCellGridView : public QTableView, private CCellGrid::IListener {
public:
    explicit CCellGridView(CCellGrid& grid, QWidget* parent = nullptr);
    ~CCellGridView() override;

    CCellGrid& Grid() { return m_grid; }
    // The editor over the current cell; null while none is shown.
    QWidget* Editor() const;
    // Gives the keyboard to the grid, to its editor when one is shown.
    void FocusEditor();
    int TwipsToPixels(int twips) const;
    QSize sizeHint() const override;

    // After a double-click has made a cell current (grid row and column),
    // for a list that jumps to what a row stands for.
    std::function<void(int row, int col)> onDoubleClick;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class CCellGridDelegate;

    void OnGridLayoutChanged() override;
    void OnGridCellChanged(int row, int col) override;
    void OnGridScrolled() override;
    void OnGridEditorChanged(bool placed) override;
    void OnGridDestroyed() override;

    // From the editor, through the delegate.
    bool RouteEditorKey(QKeyEvent* event);
    void EditorTextEdited(const QString& text);
    void EditorFocusIn(QFocusEvent* event);
    void EditorFocusOut(QFocusEvent* event);
    // true when the click is used up.
    bool EditorClicked(QMouseEvent* event);

    void ApplyLayout();
    void SyncScroll();
    void SyncEditor(bool placed);
    void ReportVisibleRows();
    void ShowColumn(int col);
    void CloseEditor();
    bool HasFocusInside() const;
    int RowHeightPixels() const;
    QModelIndex IndexOf(int row, int col) const;

    CCellGrid& m_grid;
    CCellGridItemModel* m_model;
    CCellGridDelegate* m_delegate;
    QPersistentModelIndex m_editorIndex;
    bool m_syncing = false;
    // Set once the grid is gone or the view is going.
    bool m_detached = false;
};

} // namespace kr
