#pragma once
#include <QAbstractTableModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include "KRP/View/BaseGridCtrl.h"

class CMonitorGridWnd;

// The in-cell text editor. Return and Escape only hand the focus back to the
// grid; the commit comes from the loss of focus, once, also when a message
// box that the commit opens takes the focus again. Tab and Shift+Tab go to
// the grid, which commits the editor and moves on.
class CMonitorEditCtrl : public QLineEdit {
    Q_OBJECT
public:
    CMonitorEditCtrl(CMonitorGridWnd* grid, int item, int subItem, const CString& initialText);
    // Closes the editor as Escape does: nothing is stored.
    void Cancel();
    // Ends the editor as the loss of focus does; once only.
    void Commit();
    // Opened by Tab: the text stands selected, and a text the user left as
    // it came commits nothing.
    void OpenedByTab();
    // Whether the cell is a value, which goes to the controller.
    bool EditsValue() const { return m_item >= 0 && m_subItem == 1; }

    int m_item;
    int m_subItem;
    CString m_initialText;
    BOOL m_escaped = 0;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void WidenToText();

    CMonitorGridWnd* m_grid;
    bool m_committed = false;
    bool m_byTab = false;
};

// The drop-down list over a list cell; closing the list commits its choice.
class CMonitorCombo : public QComboBox {
    Q_OBJECT
public:
    CMonitorCombo(CMonitorGridWnd* grid, int item, int subItem, const CStringList& items);

    int m_item;
    int m_subItem;
    CStringList m_listItems;
    BOOL m_escaped = 0;

    void hidePopup() override;
    // Ends the list as the loss of focus does; once only.
    void Commit();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CMonitorGridWnd* m_grid;
    bool m_committed = false;
};

// The rows of a grid for Qt's view: texts only; the grid draws them itself.
class CGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CGridModel(CBaseGridCtrl& grid, QStringList headers, QObject* parent);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    friend class CMonitorGridWnd;
    CBaseGridCtrl& m_grid;
    QStringList m_headers;
};

// The window of a tree-list grid: forwards clicks, keys and painting to the
// grid and opens the in-cell editors it asks for.
class CMonitorGridWnd : public QTreeView, public CGridHost {
    Q_OBJECT
public:
    CMonitorGridWnd(CBaseGridCtrl& grid, QStringList headers, QWidget* parent = nullptr);
    ~CMonitorGridWnd() override;

    CBaseGridCtrl& Grid() { return m_grid; }
    // The editor's end: hands the cell's new text to the grid.
    void EndEdit(const CGridEdit& edit);
    // The open in-cell editor, if any.
    QWidget* OpenEditor() const { return m_openEditor; }
    // Tab (forward) or Shift+Tab in the grid or its editor: the open editor
    // commits, and the next or previous cell that takes typing opens; past
    // the last cell, or before the first, the window's other controls.
    void TabKey(bool forward);
    // The controller went out of reach: a value typed into a value cell and
    // not yet entered is not written. The editor closes; true, with the
    // row's device and the text typed, when there was such a value.
    bool DropTypedValue(CString& device, CString& typed);

    void BeginInsertRows(int first, int last) override;
    void EndInsertRows() override;
    void BeginRemoveRows(int first, int last) override;
    void EndRemoveRows() override;
    void RowsChanged(int first, int last) override;
    void EnsureVisible(int row) override;
    void SetRedraw(bool on) override;
    void OpenTextEditor(int row, int column, const CString& text, Opening how) override;
    void OpenList(int row, int column, const CStringList& list, const CString& current, Opening how) override;
    int ColumnCount() const override;
    void InvalidateParent() override;
    void BeginDragImage(int row, CPoint point) override;
    void MoveDragImage(CPoint point) override;
    void EndDragImage() override;
    bool HasCapture() const override;
    void SetDropFeedback(bool allowed) override;
    int RowAt(CPoint point) const override;
    CRect ClientRect() const override;
    bool ScrollByLine(int step) override;
    void StartDragTimer(UINT ms) override;
    void StopDragTimer() override;

    QRect CellRect(int row, int column) const;

protected:
    bool event(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Place(QWidget* editor, int row, int column);
    // Scrolls the cell into view, across as well as down.
    void ShowCell(int row, int column);
    // Commits the open editor, keeping the keyboard in the grid.
    void EndOpenEditor();

    CBaseGridCtrl& m_grid;
    CGridModel* m_model;
    // Guarded: a list left without a choice goes without telling the grid.
    QPointer<QWidget> m_openEditor;
    // A press on a row that may turn into a drag once the pointer moves far enough.
    int m_pressRow = -1;
    QPoint m_pressPoint;
    QTimer m_dragTimer;
    QPixmap m_dragImage;
    QPoint m_dragAt;
};
