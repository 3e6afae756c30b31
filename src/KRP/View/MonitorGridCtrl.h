#pragma once
#include "KRP/View/BaseGridCtrl.h"

// The editor object's monitor operations, as the monitor grid uses them; the
// view they concern is the one the editor object was reached through.
class CMonitorEditor {
public:
    virtual ~CMonitorEditor() = default;
    virtual int AddMonitor(const CString& name) = 0;                           // 0: added
    virtual int ConvertOperand(const CString& name) = 0;                       // 1: a device
    virtual int UpdateMonEntry(const CString& name, int index, int width) = 0; // 0: done
    virtual void DeleteMonitor(int index) = 0;
    virtual int GetDeviceKind(const CString& name) = 0;                                // 0 bit, 1 word, 2 double word
    virtual int SetReset(const CString& name, int value) = 0;                          // 1: written
    virtual int ChangeValue(const CString& name, const CString& value, int width) = 0; // 1: written
    virtual CString GetOperandFloatRoundingString(const CString& text) = 0;
    virtual CString GetMonitorValueString(int index) = 0;
};

// Where the grid finds the editor object: through the active document (null
// without one) or the one the application keeps.
class CMonitorEditorSource {
public:
    virtual ~CMonitorEditorSource() = default;
    virtual CMonitorEditor* DocumentEditor() = 0;
    virtual CMonitorEditor* ApplicationEditor() = 0;
};

// The table of monitored devices: a flat list whose row i always names the
// same device as the editor object's monitor entry i. Columns: name, current
// value, display format, data type, comment.
class CMonitorGridCtrl : public CBaseGridCtrl {
public:
    enum {
        ColName,
        ColValue,
        ColFormat,
        ColType,
        ColComment,
        ColCount
    };

    explicit CMonitorGridCtrl(CMonitorEditorSource* editors = nullptr) : m_editors(editors) { }
    void SetEditorSource(CMonitorEditorSource* editors) { m_editors = editors; }

    CItemInfo* CopyData(CItemInfo* info) override;
    int GetIcon(const CTreeItem* node) override;
    void OnUpdateListViewItem(CTreeItem* node, const CGridEdit& edit) override;
    void OnControlLButtonDown(int row, int column) override;
    BOOL CreateDragImageEx(int row) override;
    BOOL OnDeleteItem(CTreeItem* node, int row) override;
    BOOL OnVkReturn() override;
    CTreeItem* InsertRootItem(CItemInfo* info, int position) override;
    CTreeItem* InsertRootItem(CItemInfo* info) override;
    CString GetItemText(int row, int column) const override;
    // Tab passes over a format without a choice and a bit device's type.
    bool IsCellEditable(int row, int column) override;
    void OpenTabbedCell(int row, int column) override;

    // Fills the cells of a new row by the kind of its device; null without an editor object.
    CItemInfo* LocalInsertRootItem(CItemInfo* info);
    // Hands every row its entry's value text, as the monitor cycle produced it.
    void RefreshValues();

    BOOL m_dragEnabled = 1;

protected:
    bool ShowsListButton(const CTreeItem* node, int column) override;

private:
    CMonitorEditor* DocumentEditor() { return m_editors ? m_editors->DocumentEditor() : nullptr; }
    CMonitorEditor* ApplicationEditor() { return m_editors ? m_editors->ApplicationEditor() : nullptr; }
    // Upper-cases the name and refuses the set values of timers and counters.
    bool AcceptName(CItemInfo* info);
    bool OpenListAt(int row, int column, CGridHost::Opening how);
    void CommitValue(CMonitorEditor* editor, CTreeItem* node, const CGridEdit& edit);
    void CommitType(CMonitorEditor* editor, CTreeItem* node, const CGridEdit& edit);

    CMonitorEditorSource* m_editors = nullptr;
};
