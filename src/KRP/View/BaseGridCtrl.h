#pragma once
#include <map>
#include <vector>

#include "Canvas.h"
#include "Collections.h"
#include "CString.h"
#include "Framework.h"
#include "Geometry.h"
#include "Types.h"

// The data of one row of the tree-list grid. Whoever creates a row hands it
// to the grid, which owns and finally deletes it.
class CItemInfo {
public:
    enum CONTROLTYPE {
        edit = 0,
        combobox = 1
    };

    CItemInfo() = default;
    ~CItemInfo()
    {
        for (auto& entry : m_comboLists)
            delete entry.second;
    }
    CItemInfo(const CItemInfo&) = delete;
    CItemInfo& operator=(const CItemInfo&) = delete;

    void SetItemText(const CString& text) { m_itemText = text; }
    const CString& GetItemText() const { return m_itemText; }
    void SetSubItemText(int i, const CString& text)
    {
        if (i < 0)
            return;
        if (i >= m_subItems.GetSize())
            m_subItems.SetSize(i + 1);
        m_subItems[i] = text;
    }
    // Empty outside the texts, so that a short row never reads past its end.
    CString GetSubItemText(int i) const { return i >= 0 && i < m_subItems.GetSize() ? m_subItems[i] : CString(); }
    int GetItemCount() const { return m_subItems.GetSize(); }
    void SetCheck(BOOL check) { m_checkState = check; }
    BOOL GetCheck() const { return m_checkState; }
    void SetImage(int image) { m_image = image; }
    int GetImage() const { return m_image; }
    void SetControlType(int i, CONTROLTYPE kind) { m_controlTypes[i] = kind; }
    BOOL GetControlType(int i, CONTROLTYPE& kind) const
    {
        const auto found = m_controlTypes.find(i);
        kind = found == m_controlTypes.end() ? edit : found->second;
        return found != m_controlTypes.end();
    }
    void SetComboList(int i, const CStringList& list)
    {
        const auto found = m_comboLists.find(i);
        if (found != m_comboLists.end())
            delete found->second;
        m_comboLists[i] = new CStringList(list);
    }
    BOOL GetComboList(int i, CStringList*& list) const
    {
        const auto found = m_comboLists.find(i);
        list = found == m_comboLists.end() ? nullptr : found->second;
        return list != nullptr;
    }
    void SetCellColor(int i, COLORREF color) { m_cellColors[i] = color; }
    COLORREF GetCellColor(int i) const
    {
        const auto found = m_cellColors.find(i);
        return found == m_cellColors.end() ? static_cast<COLORREF>(-1) : found->second;
    }
    void SetItemColor(COLORREF color) { m_itemColor = static_cast<int>(color); }
    COLORREF GetItemColor() const { return static_cast<COLORREF>(m_itemColor); }

    void CopyFrom(const CItemInfo& other)
    {
        m_itemText = other.m_itemText;
        m_subItems.RemoveAll();
        for (int i = 0; i < other.GetItemCount(); ++i) {
            m_subItems.Add(other.m_subItems[i]);
            CONTROLTYPE kind;
            if (other.GetControlType(i, kind))
                SetControlType(i, kind);
            CStringList* list = nullptr;
            if (other.GetComboList(i, list))
                SetComboList(i, *list);
            if (other.GetCellColor(i) != static_cast<COLORREF>(-1))
                SetCellColor(i, other.GetCellColor(i));
        }
        m_checkState = other.m_checkState;
        m_image = other.m_image;
        m_userData = other.m_userData;
        m_itemColor = other.m_itemColor;
    }

    int m_userData = 0;
    std::map<int, CONTROLTYPE> m_controlTypes; // key: sub-item index (column - 1)
    std::map<int, COLORREF> m_cellColors;
    std::map<int, CStringList*> m_comboLists; // owned
    CString m_itemText;                       // column 0
    CStringArray m_subItems;                  // element i is column i + 1
    BOOL m_checkState = 0;
    int m_image = -1;
    int m_itemColor = -1;
};

// One end of a cell edit: the row (-1 for the new-row editor), the column,
// the text (none when the edit was cancelled) and where it comes from.
struct CGridEdit {
    enum Origin {
        Other = 0,
        Refresh = 1,
        TypedValue = 2
    };
    int Item = 0;
    int SubItem = 0;
    bool HasText = false;
    CString Text;
    int Origin = Other;
};

// What the grid asks of the window that shows it. Rows change only between a
// Begin and its End call, so a view over the rows can follow them.
class CGridHost {
public:
    virtual ~CGridHost() = default;
    virtual void BeginInsertRows(int first, int last) = 0;
    virtual void EndInsertRows() = 0;
    virtual void BeginRemoveRows(int first, int last) = 0;
    virtual void EndRemoveRows() = 0;
    virtual void RowsChanged(int first, int last) = 0;
    virtual void EnsureVisible(int row) = 0;
    virtual void SetRedraw(bool on) = 0;
    // How an in-cell editor comes up. At the user's Return, click or
    // double-click the text editor puts its caret at the start and the list
    // drops down. On a cell that Tab or Shift+Tab reached the text stands
    // selected, so that typing replaces it, the list stays closed until asked
    // for, and an editor left as it came commits nothing: passing a value
    // cell never writes its shown value back to the controller.
    enum class Opening {
        User,
        Tab
    };
    // In-cell editors: a text editor over a cell (row -1: below the last row),
    // and a drop-down list over a list cell. Each commits once through EndLabelEdit.
    virtual void OpenTextEditor(int row, int column, const CString& text, Opening how) = 0;
    virtual void OpenList(int row, int column, const CStringList& list, const CString& current, Opening how) = 0;
    virtual int ColumnCount() const = 0;
    // The window that holds the grid needs to be repainted.
    virtual void InvalidateParent() = 0;

    // Dragging a row. Points are in the rows' client area. The window shows
    // the row's drag image at the point and holds the mouse until the end.
    virtual void BeginDragImage(int /*row*/, CPoint /*point*/) { }
    virtual void MoveDragImage(CPoint /*point*/) { }
    virtual void EndDragImage() { }
    virtual bool HasCapture() const { return false; }
    // Whether the pointer shows that a drop here would be taken.
    virtual void SetDropFeedback(bool /*allowed*/) { }
    virtual int RowAt(CPoint /*point*/) const { return -1; }
    virtual CRect ClientRect() const { return CRect(); }
    // One line up (-1) or down (1); whether the top row changed.
    virtual bool ScrollByLine(int /*step*/) { return false; }
    virtual void StartDragTimer(UINT /*ms*/) { }
    virtual void StopDragTimer() { }
};

// A report list that shows a forest: every row is one node, the rows are the
// pre-order walk of the roots with the descendants of collapsed nodes left out.
class CBaseGridCtrl {
public:
    class CTreeItem : public CObject {
    public:
        ~CTreeItem() override
        {
            for (CTreeItem* child : m_children) {
                delete child->m_info;
                delete child;
            }
        }
        std::vector<CTreeItem*> m_children;
        CTreeItem* m_parent = nullptr;
        CItemInfo* m_info = nullptr;
        BOOL m_collapsed = 0;
        int m_rowIndex = -1;
        int m_indent = -1;
        int m_childMark = -1;
    };

    CBaseGridCtrl();
    virtual ~CBaseGridCtrl();
    CBaseGridCtrl(const CBaseGridCtrl&) = delete;
    CBaseGridCtrl& operator=(const CBaseGridCtrl&) = delete;

    virtual CItemInfo* CopyData(CItemInfo* info);
    virtual int GetIcon(const CTreeItem* node);
    virtual int GetDefaultColor();
    virtual void OnUpdateListViewItem(CTreeItem* node, const CGridEdit& edit);
    virtual void OnControlLButtonDown(int row, int column);
    virtual BOOL CreateDragImageEx(int row);
    virtual BOOL OnExpanding(CTreeItem* node, int row);
    virtual BOOL OnExpanded(CTreeItem* node, int row);
    virtual BOOL OnCollapsing(CTreeItem* node);
    virtual BOOL OnCollapsed(CTreeItem* node);
    virtual BOOL OnDeleteItem(CTreeItem* node, int row);
    virtual BOOL OnVkMultiply(CTreeItem* node, int row);
    virtual BOOL OnVkSubtract(CTreeItem* node, int row);
    virtual BOOL OnVkAdd(CTreeItem* node, int row);
    virtual BOOL OnVkReturn();
    virtual BOOL OnItemLButtonDown(int row, int column);
    // Whether Tab and Shift+Tab stop on the cell: one the user may type into
    // or choose for. The base takes every cell of a row.
    virtual bool IsCellEditable(int row, int column);
    // Opens the editor of a cell that Tab or Shift+Tab reached; the base
    // opens the text editor.
    virtual void OpenTabbedCell(int row, int column);
    virtual CTreeItem* InsertRootItem(CItemInfo* info, int position);
    virtual CTreeItem* InsertRootItem(CItemInfo* info);

    void SetHost(CGridHost* host) { m_host = host; }

    // Building and removing.
    CTreeItem* InsertRootItem(CItemInfo* info, int position, int atPosition);
    CTreeItem* InsertItem(CTreeItem* parent, CItemInfo* info, BOOL update = FALSE);
    void DeleteRootItem(CTreeItem* node);
    BOOL Delete(CTreeItem* node, BOOL free = TRUE);
    void DeleteItemEx(CTreeItem* node, int row);
    void DeleteAll();
    void CleanMe(CTreeItem* node);
    void CopyChildren(CTreeItem* dest, CTreeItem* src);
    BOOL DoDragDrop(CTreeItem* target, CTreeItem* src);

    // Queries.
    CTreeItem* GetRootItem(int position) const;
    int GetRootIndex(const CTreeItem* node) const;
    BOOL IsRootItem(const CTreeItem* node) const;
    int GetCount() const;
    int _GetCount(const CTreeItem* node, int& count) const;
    BOOL IsChildOf(const CTreeItem* parent, const CTreeItem* node) const;
    BOOL ItemHasChildren(const CTreeItem* node) const;
    int NumChildren(const CTreeItem* node) const;
    int NodeToIndex(const CTreeItem* node) const;
    CTreeItem* GetNext(CTreeItem* start, CTreeItem* node, BOOL skipHidden) const;
    CTreeItem* GetPrev(CTreeItem* start, CTreeItem* node, BOOL skipHidden) const;
    int GetSelectedItem() const { return m_selectedRow; }
    void SetSelectedItem(int row) { m_selectedRow = row >= 0 && row < GetItemCount() ? row : -1; }
    CTreeItem* GetTreeItem(int row) const;
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // The text a cell shows.
    virtual CString GetItemText(int row, int column) const;
    int GetNumCol() const { return m_host ? m_host->ColumnCount() : 0; }
    int GetRootCount() const { return static_cast<int>(m_rootItems.size()); }

    // Expanding, collapsing, selecting, sorting.
    int Expand(CTreeItem* node, int row);
    void Collapse(CTreeItem* node);
    void ExpandAll(CTreeItem* node, int& last);
    void ExpandUntil(CTreeItem* node, CTreeItem* target);
    void HideChildren(CTreeItem* node, BOOL hide, int row);
    int SelectNode(CTreeItem* node);
    void Sort(CTreeItem* node, BOOL recursive);
    static int CompareChildren(const CTreeItem* a, const CTreeItem* b);
    void InternaleUpdateTree();

    // Interaction, as the window forwards it.
    BOOL HitTestOnSign(int row, CPoint point, const CRect& rowRect, int rowHeight);
    // True when the click went on to the list's own handling (a drag may start from it).
    BOOL OnLButtonDown(int row, int column, CPoint point, const CRect& rowRect, int rowHeight);
    // Return, Left, Right, Delete, Space and the numeric-pad keys; true when handled.
    enum GridKey {
        KeyReturn,
        KeyLeft,
        KeyRight,
        KeyDelete,
        KeyMultiply,
        KeyAdd,
        KeySubtract
    };
    bool OnKey(GridKey key);
    void OnDblclk();
    // Tab (forward) or Shift+Tab from the cell (row, column), after its editor
    // committed; row -1: from no cell, where Tab starts at the first and
    // Shift+Tab goes out. The next or previous cell that takes typing, across
    // rows, becomes current with its editor open. false when there is none:
    // the keyboard goes on to the window's other controls.
    bool OnTab(bool forward, int row, int column);
    void OnEndlabeledit(const CGridEdit& edit);
    void EditLabelEx(int row, int column, CGridHost::Opening how = CGridHost::Opening::User);
    // Whether dropping the dragged row onto the target row may move it, and the move.
    BOOL CanDrop(int dragRow, int dropRow) const;
    BOOL DropRow(int dragRow, int dropRow);
    // Dragging as the window forwards it: the drag starts on a row, follows the
    // pointer (buttons: the DragButton bits held), ticks on the drag timer and
    // drops on the button's release. EndDrag ends it without a drop.
    enum DragButton {
        DragLeft = 0x1,
        DragRight = 0x2,
        DragMiddle = 0x10
    };
    static constexpr UINT kDragTimerMs = 300;
    BOOL OnBegindrag(int row, CPoint point);
    void OnMouseMove(CPoint point, UINT buttons);
    void OnTimer();
    BOOL OnLButtonUp();
    void EndDrag();
    BOOL IsDropHilited(int row) const { return m_dragging && row >= 0 && row == m_dropTarget; }

    // Drawing of one row; rowRect spans all columns, widths are the column widths in order.
    void DrawItem(CDC* dc, int row, const CRect& rowRect, const std::vector<int>& widths,
                  const std::vector<int>& alignments, bool selected);
    static CString MakeShortString(CDC* dc, const CString& text, int width, int offset);

    int m_imageWidth = 16;
    int m_imageHeight = 16;
    std::vector<CTreeItem*> m_rootItems;
    int m_curColumn = 0;
    int m_dragSource = -1;
    int m_dropTarget = -1;
    BOOL m_dragging = 0;

    // The host of a grid without a window: it shows nothing and opens nothing.
    class CNullHost : public CGridHost {
    public:
        void BeginInsertRows(int, int) override { }
        void EndInsertRows() override { }
        void BeginRemoveRows(int, int) override { }
        void EndRemoveRows() override { }
        void RowsChanged(int, int) override { }
        void EnsureVisible(int) override { }
        void SetRedraw(bool) override { }
        void OpenTextEditor(int, int, const CString&, Opening) override { }
        void OpenList(int, int, const CStringList&, const CString&, Opening) override { }
        int ColumnCount() const override { return 5; }
        void InvalidateParent() override { }
    };

protected:
    CGridHost* Host() { return m_host ? m_host : &m_nullHost; }
    // Writes a cell of the row data (column 0 the name) and tells the window.
    void StoreCellText(CTreeItem* node, int row, int column, const CString& text);
    // Whether a cell of this row shows the drop-down arrow.
    virtual bool ShowsListButton(const CTreeItem* node, int column);

private:
    void InsertRow(int position, CTreeItem* node);
    void DeleteRow(int position);
    void CopyTree(CTreeItem* dest, CTreeItem* src, bool rows);
    int RowAfterSubtree(const CTreeItem* node) const;
    void DrawTreeItem(CDC* dc, const CTreeItem* node, int row, const CRect& rect, int rowHeight, int column0Width);
    void SetDropTarget(int row);
    // Whether the pointer is where holding it scrolls or opens a row.
    bool InScrollBand(CPoint point) const;
    bool OpensUnder(const CTreeItem* node) const;

    std::vector<CTreeItem*> m_rows;
    int m_selectedRow = -1;
    // The dragged node: its row moves when rows open above it while it is dragged.
    CTreeItem* m_dragNode = nullptr;
    CPoint m_dragPoint;
    CGridHost* m_host = nullptr;
    CNullHost m_nullHost;
    CPen m_linePen;
    CPen m_boxPen;
    CPen m_signPen;
    CBrush m_boxBrush;
};
