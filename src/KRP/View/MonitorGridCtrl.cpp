/*
 * Ties a base grid to the editor object's list of monitored devices, sending renames, typed values
 * and changes of width to the editor before the cell follows. Rows hold display texts rather than
 * ids, so TypeOf and FormatOf translate a cell back into an id whenever a decision depends on it.
 * Edits reach OnUpdateListViewItem, which branches by column and, for values, by origin: typed
 * ones are parsed and written, refreshed ones are formatted for display. RefreshValues supplies
 * the latter by row index, so rows and entries have to stay in step.
 */
#include "KRP/View/MonitorGridCtrl.h"

#include "KRP/View/MonitorResource.h"
#include "KRP/View/MonitorValue.h"
#include "MessageBox.h"

namespace {

// Subitems are counted without the name column, hence the - 1 on column indexes throughout. A cell
// text that names no type yields 0, which counts as neither wide nor fixed in format.
UINT TypeOf(const CItemInfo* info)
{
    return MonitorTextId(info->GetSubItemText(CMonitorGridCtrl::ColType - 1), IDS_MONITOR_TYPE_BIT,
                         IDS_MONITOR_TYPE_TIME);
}

UINT FormatOf(const CItemInfo* info)
{
    return MonitorTextId(info->GetSubItemText(CMonitorGridCtrl::ColFormat - 1), IDS_MONITOR_FORMAT_BIN,
                         IDS_MONITOR_FORMAT_HEX);
}

CStringList TextList(std::initializer_list<UINT> ids)
{
    CStringList list;
    for (UINT id : ids)
        list.AddTail(MonitorText(id));
    return list;
}

// Callers start with a null list, so a cell for which GetComboList supplies none refuses whatever
// text is put to it.
bool InList(const CStringList* list, const CString& text)
{
    if (!list)
        return false;
    for (int i = 0; i < list->GetSize(); ++i)
        if ((*list)[i] == text)
            return true;
    return false;
}

} // namespace

// Hands back a fresh item even for null info, in which case it is a default one.
CItemInfo* CMonitorGridCtrl::CopyData(CItemInfo* info)
{
    auto* copy = new CItemInfo;
    if (info)
        copy->CopyFrom(*info);
    return copy;
}

// An image set on the item wins over the tree state, with -1 standing for none. Rows filled by
// LocalInsertRootItem carry image 4 and so do not get as far as the child and collapse tests.
int CMonitorGridCtrl::GetIcon(const CTreeItem* node)
{
    if (!node)
        return 0;
    if (node->m_info && node->m_info->GetImage() != -1)
        return node->m_info->GetImage();
    if (!ItemHasChildren(node))
        return 2;
    return node->m_collapsed ? 1 : 0;
}

BOOL CMonitorGridCtrl::CreateDragImageEx(int row) { return m_dragEnabled && CBaseGridCtrl::CreateDragImageEx(row); }

// Only the shown text becomes "-". The cell keeps its stored format, which reappears once the type
// is changed back to one with a choice.
CString CMonitorGridCtrl::GetItemText(int row, int column) const
{
    // A type shown in one form only has no display format to choose.
    if (column == ColFormat)
        if (const CTreeItem* node = GetTreeItem(row); node && IsFixedFormatMonitorType(TypeOf(node->m_info)))
            return "-";
    return CBaseGridCtrl::GetItemText(row, column);
}

bool CMonitorGridCtrl::ShowsListButton(const CTreeItem* node, int column)
{
    if (column == ColFormat && IsFixedFormatMonitorType(TypeOf(node->m_info)))
        return false;
    return CBaseGridCtrl::ShowsListButton(node, column);
}

// Fills info in place and returns the same pointer; nothing is allocated for the row here, so
// after a null result the caller still holds the item.
CItemInfo* CMonitorGridCtrl::LocalInsertRootItem(CItemInfo* info)
{
    CMonitorEditor* editor = ApplicationEditor();
    if (!editor || !info)
        return nullptr;
    info->SetImage(4);
    info->SetSubItemText(ColValue - 1, "-");
    // The kind picks the starting texts and the choices. A name of kind 1 starts as signed 16-bit
    // decimal with seven types on offer, one of kind 2 as signed 32-bit decimal with just the four
    // types that fill 32 bits.
    const int kind = editor->GetDeviceKind(info->GetItemText());
    info->SetSubItemText(ColFormat - 1, MonitorText(kind == 0 ? IDS_MONITOR_FORMAT_BIN : IDS_MONITOR_FORMAT_DEC));
    info->SetControlType(ColFormat - 1, CItemInfo::combobox);
    info->SetComboList(ColFormat - 1,
                       TextList({IDS_MONITOR_FORMAT_BIN, IDS_MONITOR_FORMAT_DEC, IDS_MONITOR_FORMAT_HEX}));
    if (kind == 1) {
        info->SetSubItemText(ColType - 1, MonitorText(IDS_MONITOR_TYPE_S16));
        info->SetControlType(ColType - 1, CItemInfo::combobox);
        info->SetComboList(
            ColType - 1,
            TextList({IDS_MONITOR_TYPE_U16, IDS_MONITOR_TYPE_U32, IDS_MONITOR_TYPE_S16, IDS_MONITOR_TYPE_S32,
                      IDS_MONITOR_TYPE_FLOAT, IDS_MONITOR_TYPE_CHARS, IDS_MONITOR_TYPE_TIME}));
    } else if (kind == 2) {
        info->SetSubItemText(ColType - 1, MonitorText(IDS_MONITOR_TYPE_S32));
        info->SetControlType(ColType - 1, CItemInfo::combobox);
        info->SetComboList(
            ColType - 1,
            TextList({IDS_MONITOR_TYPE_U32, IDS_MONITOR_TYPE_S32, IDS_MONITOR_TYPE_FLOAT, IDS_MONITOR_TYPE_TIME}));
    } else {
        // No combo box is set for the type here, so OpenListAt has nothing to open in this cell.
        info->SetSubItemText(ColType - 1, MonitorText(IDS_MONITOR_TYPE_BIT));
    }
    info->SetSubItemText(ColComment - 1, CString());
    return info;
}

bool CMonitorGridCtrl::AcceptName(CItemInfo* info)
{
    // Upper-casing comes before the prefix test so that "tp0" is refused just like "TP0". A
    // refused name leaves info unchanged, and an empty name passes.
    CString name = info->GetItemText();
    name.MakeUpper();
    if (name.Left(2) == "TP" || name.Left(2) == "CP" || name.Left(3) == "STP" || name.Left(3) == "LCP") {
        AfxMessageBox(IDS_MONITOR_SET_VALUE, MB_ICONERROR);
        return false;
    }
    info->SetItemText(name);
    return true;
}

CBaseGridCtrl::CTreeItem* CMonitorGridCtrl::InsertRootItem(CItemInfo* info)
{
    CMonitorEditor* editor = DocumentEditor();
    // The row's cells come from the application's editor object; without it
    // an entry made now would have no row.
    if (!editor || !ApplicationEditor() || !info || !AcceptName(info))
        return nullptr;
    if (!info->GetItemText().IsEmpty()) {
        // The editor gets the entry before the grid gets the row, so a name it refuses leaves the
        // grid as it was. An empty name skips this step and still produces a row.
        if (editor->AddMonitor(info->GetItemText()) != 0)
            return nullptr;
        Host()->InvalidateParent();
    }
    if (!LocalInsertRootItem(info))
        return nullptr;
    return CBaseGridCtrl::InsertRootItem(info, -1);
}

// Unlike the overload without a position, this one adds no entry. The rename in
// OnUpdateListViewItem has already updated the entry at that index, so the name is only checked as
// a device here; AddMonitor would register it a second time.
CBaseGridCtrl::CTreeItem* CMonitorGridCtrl::InsertRootItem(CItemInfo* info, int position)
{
    CMonitorEditor* editor = ApplicationEditor();
    if (!editor || !info || !AcceptName(info))
        return nullptr;
    if (!info->GetItemText().IsEmpty()) {
        if (editor->ConvertOperand(info->GetItemText()) == 0)
            return nullptr;
        Host()->InvalidateParent();
    }
    if (!LocalInsertRootItem(info))
        return nullptr;
    return CBaseGridCtrl::InsertRootItem(info, position);
}

BOOL CMonitorGridCtrl::OnDeleteItem(CTreeItem*, int row)
{
    CMonitorEditor* editor = DocumentEditor();
    if (!editor)
        return 0;
    // The row number serves directly as the entry index, which relies on rows and entries having
    // the same order.
    editor->DeleteMonitor(row);
    return 1;
}

// True means the cell needs no further handling, not that a list has opened. False tells
// OpenTabbedCell to fall back to the base class.
bool CMonitorGridCtrl::OpenListAt(int row, int column, CGridHost::Opening how)
{
    CTreeItem* node = GetTreeItem(row);
    if (!node)
        return false;
    CItemInfo::CONTROLTYPE kind;
    CStringList* list = nullptr;
    if (!node->m_info->GetControlType(column - 1, kind) || kind != CItemInfo::combobox ||
        !node->m_info->GetComboList(column - 1, list))
        return false;
    // A fixed format still has its combo box, but nothing to choose. Answering true keeps
    // OpenTabbedCell from opening the base editor on the "-".
    if (column == ColFormat && IsFixedFormatMonitorType(TypeOf(node->m_info)))
        return true;
    // Scrolling comes first so that the list opens over a cell that is already in view.
    Host()->EnsureVisible(row);
    Host()->OpenList(row, column, *list, GetItemText(row, column), how);
    return true;
}

BOOL CMonitorGridCtrl::OnVkReturn()
{
    if (GetSelectedItem() < 0 || m_curColumn == -1)
        return 0;
    return OpenListAt(GetSelectedItem(), m_curColumn, CGridHost::Opening::User) ? 1 : 0;
}

void CMonitorGridCtrl::OnControlLButtonDown(int row, int column) { OpenListAt(row, column, CGridHost::Opening::User); }

bool CMonitorGridCtrl::IsCellEditable(int row, int column)
{
    const CTreeItem* node = GetTreeItem(row);
    if (!node)
        return false;
    switch (column) {
    case ColName:
    case ColValue:
    case ColComment: return true;
    case ColFormat:
    case ColType: return ShowsListButton(node, column);
    default: return false;
    }
}

void CMonitorGridCtrl::OpenTabbedCell(int row, int column)
{
    if (!OpenListAt(row, column, CGridHost::Opening::Tab))
        CBaseGridCtrl::OpenTabbedCell(row, column);
}

// The row still holds the old texts when this runs, so comparisons of edit.Text with info detect
// edits that change nothing.
void CMonitorGridCtrl::OnUpdateListViewItem(CTreeItem* node, const CGridEdit& edit)
{
    CMonitorEditor* editor = DocumentEditor();
    if (!editor || !node)
        return;
    CItemInfo* info = node->m_info;
    const CString& text = edit.Text;
    switch (edit.SubItem) {
    case ColName: {
        const CString old = info->GetItemText();
        if (text == old)
            return;
        const int width = IsWideMonitorType(TypeOf(info)) ? 1 : 0;
        // The entry is renamed ahead of the row; if the editor refuses, the row keeps its old name
        // and the two still agree.
        if (editor->UpdateMonEntry(text, edit.Item, width) != 0)
            return;
        if (editor->GetDeviceKind(old) == editor->GetDeviceKind(text)) {
            CBaseGridCtrl::OnUpdateListViewItem(node, edit);
            Host()->InvalidateParent();
            return;
        }
        // Another kind of device: a new row with that kind's cells, in the same place.
        const int row = edit.Item;
        // The old row has to go before the insertion so that the new one can take over its index,
        // and with it the entry just renamed.
        DeleteItemEx(node, row);
        auto* renamed = new CItemInfo;
        renamed->SetItemText(text);
        // On a null result the grid has not taken the item, so it is freed here.
        if (!InsertRootItem(renamed, row))
            delete renamed;
        return;
    }
    case ColValue:
        // Typed text is meant for the controller, other text comes from the editor and only needs
        // formatting. Without this split a refresh would write the monitored values back.
        if (edit.Origin == CGridEdit::TypedValue) {
            CommitValue(editor, node, edit);
            return;
        }
        {
            CGridEdit shown = edit;
            shown.Text = FormatMonitorValue(text, TypeOf(info), FormatOf(info), [editor](const CString& f) {
                return editor->GetOperandFloatRoundingString(f);
            });
            CBaseGridCtrl::OnUpdateListViewItem(node, shown);
        }
        return;
    case ColFormat: {
        CStringList* list = nullptr;
        info->GetComboList(ColFormat - 1, list);
        // A text that names no format would make FormatOf return 0, and integers would then be
        // shown unconverted. The value cell is not touched here; it takes on the new format when a
        // value next arrives.
        if (text == info->GetSubItemText(ColFormat - 1) || !InList(list, text))
            return;
        Host()->InvalidateParent();
        CBaseGridCtrl::OnUpdateListViewItem(node, edit);
        return;
    }
    case ColType: CommitType(editor, node, edit); return;
    case ColComment:
        if (text == info->GetSubItemText(ColComment - 1))
            return;
        CBaseGridCtrl::OnUpdateListViewItem(node, edit);
        return;
    default: CBaseGridCtrl::OnUpdateListViewItem(node, edit); return;
    }
}

// Parses, writes, then stores, so a failed write leaves the old value in the cell. The stored text
// can differ from the typed one: "H00FF" entered in a signed 16-bit hexadecimal row is kept as
// "255".
void CMonitorGridCtrl::CommitValue(CMonitorEditor* editor, CTreeItem* node, const CGridEdit& edit)
{
    CItemInfo* info = node->m_info;
    MonitorWrite write;
    if (!ParseMonitorEntry(edit.Text, TypeOf(info), FormatOf(info), write)) {
        AfxMessageBox(IDS_MONITOR_VALUE_REFUSED, MB_ICONERROR);
        return;
    }
    const CString name = info->GetItemText();
    const int written =
        write.IsBit ? editor->SetReset(name, write.Bit) : editor->ChangeValue(name, write.Value, write.Width);
    if (written != 1)
        return;
    CGridEdit stored = edit;
    stored.Text = write.CellText;
    CBaseGridCtrl::OnUpdateListViewItem(node, stored);
    Host()->InvalidateParent();
}

void CMonitorGridCtrl::CommitType(CMonitorEditor* editor, CTreeItem* node, const CGridEdit& edit)
{
    CItemInfo* info = node->m_info;
    if (edit.Text == info->GetSubItemText(ColType - 1))
        return;
    // Only the types the row offers: a bit row has one, and a typed text that
    // names no type would leave the value without a reading.
    CStringList* list = nullptr;
    info->GetComboList(ColType - 1, list);
    if (!InList(list, edit.Text))
        return;
    const UINT oldType = TypeOf(info);
    const UINT newType = MonitorTextId(edit.Text, IDS_MONITOR_TYPE_BIT, IDS_MONITOR_TYPE_TIME);
    const bool oldWide = IsWideMonitorType(oldType);
    const bool newWide = IsWideMonitorType(newType);
    // The entry only knows the width. Going from signed to unsigned 16-bit sends nothing, while
    // signed 16-bit to signed 32-bit sends width 1. A refusal returns before the cell changes, so
    // type and entry width still match.
    if (oldWide != newWide && editor->UpdateMonEntry(info->GetItemText(), edit.Item, newWide ? 1 : 0) != 0)
        return;
    Host()->InvalidateParent();
    CBaseGridCtrl::OnUpdateListViewItem(node, edit);
    // The format cell shows "-" or the stored format again.
    const int row = NodeToIndex(node);
    if (row >= 0)
        Host()->RowsChanged(row, row);
}

void CMonitorGridCtrl::RefreshValues()
{
    CMonitorEditor* editor = DocumentEditor();
    if (!editor)
        return;
    for (int row = 0; row < GetItemCount(); ++row) {
        CGridEdit edit;
        edit.Item = row;
        edit.SubItem = ColValue;
        edit.Text = editor->GetMonitorValueString(row);
        // Rows whose entry has no text yet are skipped and keep what they show.
        edit.HasText = !edit.Text.IsEmpty();
        edit.Origin = CGridEdit::Refresh;
        if (edit.HasText)
            OnEndlabeledit(edit);
    }
}
