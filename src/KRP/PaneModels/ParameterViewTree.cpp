/*
 * Builds the parameter tree from string resources and the project's tables, and turns
 * double-clicks and menu commands into host calls or changes to those tables. Commands come in
 * through OnCommand and go to the handlers the constructor put in the command map. Most handlers
 * act on the current selection, which is why a right click selects its item before the menu is
 * chosen. Nodes carry no data of their own: ranges are found again in the project by name, and the
 * variable list is the one node whose handle is kept. Where a change is saved to a file, the tree
 * follows only after the save succeeded.
 */
#include "ParameterViewTree.h"
#include "KRP/Project/ProjectResource.h"

#include "Common.h"
#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "KRP/Project/DeviceInitValFile.h"
#include "KRP/Project/ProjectContainer.h"
#include "Logger.h"
#include "MessageBox.h"
#include "PaneHost.h"
#include "PaneResource.h"

namespace {

constexpr const char* kTag = "KRP_ParameterView";
// Shared by the memory and initial-value nodes and their two list nodes.
constexpr int kMemoryImage = 7;
constexpr int kVariImage = 11;

// The resource text must hold exactly one %d, because exactly one int is passed. For example,
// IDS_PARA_MEMORY_NAME with 3 gives "存储器3".
CString FormattedNumber(UINT id, int number)
{
    CString text;
    text.Format(LoadResString(id).GetString(), number);
    return text;
}

// A message whose text is formatted keeps its id, as one shown by id does.
void ShowNumberMessage(UINT id, int number, UINT type)
{
    kr::MessageBoxRequest request;
    request.stringId = id;
    request.text = FormattedNumber(id, number);
    request.type = type;
    kr::GetMessageBoxService()->Show(request);
}

} // namespace

// The handlers capture this, so they are valid only while the object lives at the same address.
// The host may be null; handlers that need it test for that first.
CParameterViewTree::CParameterViewTree(IPaneHost* host) : m_pHost(host)
{
    m_commands.On(ID_PARA_VARI_NEW, [this] { OnNewParaVarTree(); });
    m_commands.On(ID_PARA_VARI_DELETE, [this] { OnDelParaVarTree(); });
    m_commands.On(ID_PARA_VARI_OTHER, [] {});
    m_commands.On(ID_PARA_MEMORY_NEW, [this] { OnNewParaDeviceMemoryTree(); });
    m_commands.On(ID_PARA_MEMORY_DELETE, [this] { OnDelParaDeviceMemoryTree(); });
    m_commands.On(ID_PARA_INITVAL_NEW, [this] { OnNewParaDeviceInitValTree(); });
    m_commands.On(ID_PARA_INITVAL_DELETE, [this] { OnDelParaDeviceInitValTree(); });
    for (UINT id : {ID_PARA_MEMORY_OTHER, ID_PARA_INITVAL_OTHER})
        m_commands.On(id, [] { AfxMessageBox(CString::FromUtf8("暂不支持！"), MB_ICONEXCLAMATION); });
}

// ---- the skeleton -----------------------------------------------------------------

HTREEITEM CParameterViewTree::Add(UINT textId, int image, HTREEITEM parent)
{
    return InsertItem(LoadResString(textId), image, image, parent, TVI_LAST);
}

// Emptying first keeps a repeated call from doubling the skeleton. Variable-table nodes are not
// rebuilt here, so SetTreeNode has to be called afterwards to add them.
void CParameterViewTree::InitParameterView()
{
    KR_TRACE(kTag);
    DeleteAllItems();
    FillParameterView();
}

// With the handle forgotten, GetVariListNode returns null, so SetTreeNode and OnNewParaVarTree do
// nothing until the tree is filled again.
void CParameterViewTree::ClearParameterView()
{
    DeleteAllItems();
    m_hVariList = nullptr;
}

// The text and parent given to each node here are what GetParaNodeType compares, so moving a node
// or giving it another text id means changing that method too. The tree is expected to be empty on
// entry.
void CParameterViewTree::FillParameterView()
{
    HTREEITEM root = Add(IDS_PARA_ROOT, 0, TVI_ROOT);
    SetItemState(root, TVIS_BOLD, TVIS_BOLD);
    HTREEITEM project = Add(IDS_PARA_PROJECT, 1, root);
    HTREEITEM plc = Add(IDS_PARA_PLC, 1, root);
    HTREEITEM interrupts = Add(IDS_PARA_INTERRUPT_GROUP, 2, plc);
    Add(IDS_PARA_INTERRUPT, 2, interrupts);
    Add(IDS_PARA_PLC_MEMORY, 3, plc);
    Add(IDS_PARA_PLC_PARAMETER, 4, plc);
    Add(IDS_PARA_FUNC_REGISTRATION, 4, plc);
    HTREEITEM comm = Add(IDS_PARA_COMM, 1, root);
    Add(IDS_PARA_ETHERNET, 5, comm);
    HTREEITEM serial = Add(IDS_PARA_SERIAL, 6, comm);
    // The five port texts have consecutive ids: port 4 loads IDS_PARA_SERIAL_1 + 4, "串口5".
    // GetParaNodeType counts through the same ids.
    for (UINT port = 0; port < 5; ++port)
        Add(IDS_PARA_SERIAL_1 + port, 6, serial);
    Add(IDS_PARA_IO_MODULE, 7, comm);
    Add(IDS_PARA_COMM_4, 8, comm);
    Add(IDS_PARA_COMM_5, 9, comm);
    Add(IDS_PARA_COMM_6, 10, comm);
    HTREEITEM motion = Add(IDS_PARA_MOTION, 7, comm);
    HTREEITEM can = Add(IDS_PARA_CAN_GROUP, 7, motion);
    // The inner Add runs first and makes the group, whose handle is then the parent of the list
    // node.
    Add(IDS_PARA_CAN_AXES, 7, Add(IDS_PARA_CAN_AXES_GROUP, 7, can));
    Add(IDS_PARA_CAN_AXIS_GROUPS, 7, Add(IDS_PARA_CAN_GROUPS_GROUP, 7, can));
    HTREEITEM interpolation = Add(IDS_PARA_CAN_INTERPOLATION, 7, motion);
    Add(IDS_PARA_CAN_LINEAR, 7, interpolation);
    Add(IDS_PARA_CAN_CIRCULAR, 7, interpolation);
    // Kept in a member because the table nodes are added later, by SetTreeNode and
    // OnNewParaVarTree.
    m_hVariList = Add(IDS_PARA_VARI_LIST, 1, root);
    HTREEITEM devices = Add(IDS_PARA_DEVICE_GROUP, 1, root);

    HTREEITEM memoryList = Add(IDS_PARA_MEMORY_LIST, kMemoryImage, devices);
    if (m_pHost) {
        // Blocks without a number or a name get no node. With only slots 0 and 2 in use the list
        // shows two nodes, so a node's position does not tell its slot; FindMemory looks it up by
        // name instead.
        for (const DeviceMemoryInfo& memory : m_pHost->GetProject().m_DeviceMemory)
            if (memory.MemoryNo != 0 && !memory.MemoryName.IsEmpty())
                InsertItem(memory.MemoryName, kMemoryImage, kMemoryImage, memoryList, TVI_LAST);
    }
    HTREEITEM initValList = Add(IDS_PARA_INITVAL_LIST, kMemoryImage, devices);
    // The project holds a single initial-value record, so this list gets one node at most.
    if (m_pHost && m_pHost->GetProject().m_DeviceInitVal.InitValNo != 0 &&
        !m_pHost->GetProject().m_DeviceInitVal.InitValName.IsEmpty())
        InsertItem(m_pHost->GetProject().m_DeviceInitVal.InitValName, kMemoryImage, kMemoryImage, initValList,
                   TVI_LAST);

    // Expanded last, once the children are in. Deeper groups, such as the serial ports and motion
    // control, are left out and stay collapsed.
    for (HTREEITEM expanded : {root, project, plc, comm, devices})
        Expand(expanded, TVE_EXPAND);
}

// Appends without removing what is there: two calls with n = 2 would leave the tables 1, 2, 1, 2.
// With n = 0 no node is added.
void CParameterViewTree::SetTreeNode(unsigned n)
{
    KR_TRACE(kTag);
    HTREEITEM list = GetVariListNode();
    if (!list)
        return;
    for (unsigned i = 1; i <= n; ++i)
        InsertItem(FormattedNumber(IDS_PARA_VARI_TABLE, static_cast<int>(i)), kVariImage, kVariImage, list, TVI_LAST);
    Expand(list, TVE_EXPAND);
}

// Searches depth first with its own stack instead of recursion. The last child pushed is taken
// first, so of two equal texts under one parent the later node is returned.
HTREEITEM CParameterViewTree::FindNode(const CString& parentText, const CString& text)
{
    std::vector<HTREEITEM> pending{GetRootItem()};
    // GetRootItem gives only the first top-level node; its siblings are added so that their
    // subtrees are searched as well.
    for (HTREEITEM sibling = GetNextSiblingItem(GetRootItem()); sibling; sibling = GetNextSiblingItem(sibling))
        pending.push_back(sibling);
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        // An empty tree puts a null root on the stack.
        if (!item)
            continue;
        if (GetItemText(item) == text && GetItemText(GetParentItem(item)) == parentText)
            return item;
        for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
            pending.push_back(child);
    }
    return nullptr;
}

// For ranges and variable tables the parent alone decides, so their own names can be anything.
// Most list and group nodes match no test and give PARA_NODE_NONE; the memory list, for instance,
// has the device group as its parent.
int CParameterViewTree::GetParaNodeType(HTREEITEM item)
{
    // Null and stale handles stop here, before their text is read.
    if (!IsItem(item))
        return PARA_NODE_NONE;
    const CString parent = GetItemText(GetParentItem(item));
    const CString text = GetItemText(item);
    if (parent == LoadResString(IDS_PARA_MEMORY_LIST))
        return PARA_NODE_MEMORY;
    if (parent == LoadResString(IDS_PARA_INITVAL_LIST))
        return PARA_NODE_INITVAL;
    if (parent == LoadResString(IDS_PARA_INTERRUPT_GROUP))
        return text == LoadResString(IDS_PARA_INTERRUPT) ? PARA_NODE_INTERRUPT : PARA_NODE_INTERRUPT_OTHER;
    if (parent == LoadResString(IDS_PARA_VARI_LIST))
        return PARA_NODE_VARI_TABLE;
    if (parent == LoadResString(IDS_PARA_PLC) && text == LoadResString(IDS_PARA_FUNC_REGISTRATION))
        return PARA_NODE_FUNC_REGISTRATION;
    if (parent == LoadResString(IDS_PARA_COMM)) {
        if (text == LoadResString(IDS_PARA_ETHERNET))
            return PARA_NODE_ETHERNET;
        if (text == LoadResString(IDS_PARA_SERIAL))
            return PARA_NODE_SERIAL_GROUP;
        if (text == LoadResString(IDS_PARA_IO_MODULE))
            return PARA_NODE_IO_MODULE;
        // Any other child of the communication group ends here, such as the CAN bus or remote I/O
        // entry.
        return PARA_NODE_COMM_OTHER;
    }
    if (parent == LoadResString(IDS_PARA_SERIAL)) {
        // The port is added to the base type: "串口3" matches at port 2 and gives PARA_NODE_SERIAL_1
        // + 2. OnDblClkTree names the fifth port PARA_NODE_SERIAL_5, so that constant has to equal
        // PARA_NODE_SERIAL_1 + 4.
        for (int port = 0; port < 5; ++port)
            if (text == LoadResString(IDS_PARA_SERIAL_1 + static_cast<UINT>(port)))
                return PARA_NODE_SERIAL_1 + port;
        return PARA_NODE_NONE;
    }
    // The CAN types count up from PARA_NODE_CAN_AXES, since OnDblClkTree subtracts that base to
    // tell the host which list to run.
    if (parent == LoadResString(IDS_PARA_CAN_AXES_GROUP) && text == LoadResString(IDS_PARA_CAN_AXES))
        return PARA_NODE_CAN_AXES;
    if (parent == LoadResString(IDS_PARA_CAN_GROUPS_GROUP) && text == LoadResString(IDS_PARA_CAN_AXIS_GROUPS))
        return PARA_NODE_CAN_AXES + 1;
    if (parent == LoadResString(IDS_PARA_CAN_INTERPOLATION)) {
        if (text == LoadResString(IDS_PARA_CAN_LINEAR))
            return PARA_NODE_CAN_AXES + 2;
        if (text == LoadResString(IDS_PARA_CAN_CIRCULAR))
            return PARA_NODE_CAN_CIRCULAR;
    }
    return PARA_NODE_NONE;
}

// ---- ranges -----------------------------------------------------------------------

int CParameterViewTree::FindMemory(const CString& name) const
{
    // Needs a host, so callers test m_pHost before they get here. If two blocks had the same name,
    // the lower index would win.
    for (int i = 0; i < kDeviceMemoryBlocks; ++i)
        if (m_pHost->GetProject().m_DeviceMemory[i].MemoryName == name)
            return i;
    return -1;
}

bool CParameterViewTree::IsInitValName(const CString& name) const
{
    // Like FindMemory, this needs a host that the caller has already tested.
    return m_pHost->GetProject().m_DeviceInitVal.InitValName == name;
}

// Takes the lowest free slot, fills it, saves, and only then adds the node. The number is the slot
// index plus one: with slots 0 and 1 in use, slot 2 becomes number 3, "存储器3". A slot freed in the
// middle is used again before later ones.
void CParameterViewTree::OnNewParaDeviceMemoryTree()
{
    KR_TRACE(kTag);
    HTREEITEM selected = GetSelectedItem();
    if (!selected || !m_pHost)
        return;
    int index = -1;
    // A slot is free only when both its number and its name are blank, so a half-filled record is
    // not overwritten. The index < 0 test stops the loop at the first free slot.
    for (int i = 0; i < kDeviceMemoryBlocks && index < 0; ++i)
        if (m_pHost->GetProject().m_DeviceMemory[i].MemoryNo == 0 &&
            m_pHost->GetProject().m_DeviceMemory[i].MemoryName.IsEmpty())
            index = i;
    if (index < 0) {
        ShowNumberMessage(IDS_PARA_NO_FREE_MEMORY, kDeviceMemoryBlocks, MB_ICONERROR);
        return;
    }
    DeviceMemoryInfo& memory = m_pHost->GetProject().m_DeviceMemory[index];
    // This has to be a copy: memory refers to the slot itself, and a failed save puts the old
    // contents back.
    const DeviceMemoryInfo previous = memory;
    memory.MemoryNo = index + 1;
    memory.MemoryName = FormattedNumber(IDS_PARA_MEMORY_NAME, index + 1);
    memory.ItemCount = 0;
    // The blocks live in their file: one that could not be written is not made.
    if (m_pHost->GetProject().SaveMemoryToFile() != 0) {
        memory = previous;
        AfxMessageBox(IDS_MEMORY_SAVE_FAILED, MB_ICONSTOP);
        return;
    }
    InsertItem(memory.MemoryName, kMemoryImage, kMemoryImage, selected, TVI_LAST);
    Expand(selected, TVE_EXPAND);
}

// Asks first and checks afterwards. The caller's predicate must accept the selected node's text,
// so a skeleton node, whose text names no range, is reported as unknown and not deleted.
HTREEITEM CParameterViewTree::RangeToDelete(const std::function<bool(const CString&)>& isRange)
{
    HTREEITEM selected = GetSelectedItem();
    if (!selected || !m_pHost)
        return nullptr;
    if (AfxMessageBox(IDS_PARA_DELETE_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return nullptr;
    if (!isRange(GetItemText(selected))) {
        AfxMessageBox(IDS_PARA_RANGE_UNKNOWN, MB_ICONERROR);
        return nullptr;
    }
    return selected;
}

// Clears the block's slot and saves before the node goes, so after a failed save both the table
// and the tree still show the block.
void CParameterViewTree::OnDelParaDeviceMemoryTree()
{
    KR_TRACE(kTag);
    HTREEITEM selected = RangeToDelete([this](const CString& name) { return FindMemory(name) >= 0; });
    if (!selected)
        return;
    // The second lookup cannot give -1, as the predicate has just found the same text.
    DeviceMemoryInfo& memory = m_pHost->GetProject().m_DeviceMemory[FindMemory(GetItemText(selected))];
    const DeviceMemoryInfo previous = memory;
    // The slot is reset in place and later blocks do not move up, so each remaining block keeps
    // its index and with it the number that OnDblClkTree passes to the host.
    memory = DeviceMemoryInfo();
    if (m_pHost->GetProject().SaveMemoryToFile() != 0) {
        memory = previous;
        AfxMessageBox(IDS_MEMORY_SAVE_FAILED, MB_ICONSTOP);
        return;
    }
    DeleteItem(selected);
}

// There is one record, so the set's number is fixed at 1 and a second request only brings the
// message with the limit 1. Unlike for memory blocks, this handler writes no file.
void CParameterViewTree::OnNewParaDeviceInitValTree()
{
    KR_TRACE(kTag);
    HTREEITEM selected = GetSelectedItem();
    if (!selected || !m_pHost)
        return;
    DeviceInitValInfo& initVal = m_pHost->GetProject().m_DeviceInitVal;
    if (initVal.InitValNo != 0 || !initVal.InitValName.IsEmpty()) {
        ShowNumberMessage(IDS_PARA_NO_FREE_INITVAL, 1, MB_ICONERROR);
        return;
    }
    initVal.InitValNo = 1;
    initVal.InitValName = FormattedNumber(IDS_PARA_INITVAL_NAME, 1);
    initVal.RangeDataNum = 0;
    initVal.CurSelMemoryNo = 0;
    InsertItem(initVal.InitValName, kMemoryImage, kMemoryImage, selected, TVI_LAST);
    Expand(selected, TVE_EXPAND);
}

void CParameterViewTree::OnDelParaDeviceInitValTree()
{
    KR_TRACE(kTag);
    HTREEITEM selected = RangeToDelete([this](const CString& name) { return IsInitValName(name); });
    if (!selected)
        return;
    // The set's file goes with it: no values of a deleted set reach the controller.
    m_pHost->GetProject().DeleteInitValFile();
    // OnNewParaDeviceInitValTree tests this record's number and name before it makes another set.
    m_pHost->GetProject().m_DeviceInitVal = DeviceInitValInfo();
    DeleteItem(selected);
}

void CParameterViewTree::OnNewParaVarTree()
{
    KR_TRACE(kTag);
    HTREEITEM list = GetVariListNode();
    if (!list || !m_pHost)
        return;
    // The next numbered name that neither a node nor a table of the project has.
    const VariInfoMap& tables = m_pHost->GetAppRecord().m_VariInfo;
    CString name;
    // If nodes hold the numbers 1 and 2 and the project's map holds 3, the new table gets 4. The
    // map has to be asked too, because OnDelParaVarTree removes only the node and a name can
    // remain in the map without one.
    for (int n = 1;; ++n) {
        name = FormattedNumber(IDS_PARA_VARI_TABLE, n);
        bool taken = tables.count(name) != 0;
        for (HTREEITEM child = GetChildItem(list); child && !taken; child = GetNextSiblingItem(child))
            taken = GetItemText(child) == name;
        if (!taken)
            break;
    }
    HTREEITEM item = InsertItem(name, kVariImage, kVariImage, list, TVI_LAST);
    Expand(list, TVE_EXPAND);
    // Selected and opened at once, with the same two host calls as a double-click on the node.
    SelectItem(item);
    m_pHost->SetCurVariName(name);
    m_pHost->OpenVariable(VariablePath(name));
}

void CParameterViewTree::OnDelParaVarTree()
{
    KR_TRACE(kTag);
    // Only a variable table's node goes: the command is offered on every
    // node, and the skeleton must stay whole.
    HTREEITEM selected = GetSelectedItem();
    if (selected && GetParaNodeType(selected) == PARA_NODE_VARI_TABLE)
        DeleteItem(selected);
}

// ---- opening ----------------------------------------------------------------------

CString CParameterViewTree::VariablePath(const CString& table) const
{
    // Uses the host unchecked; both callers have returned by then if there is none.
    return kr::JoinPath(m_pHost->GetProjectDataPath(), table + ".vri");
}

// The node type picks the editor, and the node's text tells it which table or range to show. Nodes
// whose type has no case, such as the group nodes, open nothing.
void CParameterViewTree::OnDblClkTree()
{
    KR_TRACE(kTag);
    HTREEITEM item = GetSelectedItem();
    if (!item || !m_pHost)
        return;
    const CString text = GetItemText(item);
    const int type = GetParaNodeType(item);
    switch (type) {
    case PARA_NODE_VARI_TABLE:
        m_pHost->SetCurVariName(text);
        m_pHost->OpenVariable(VariablePath(text));
        return;
    case PARA_NODE_ETHERNET:
    case PARA_NODE_IO_MODULE:
    case PARA_NODE_SERIAL_1:
    case PARA_NODE_SERIAL_1 + 1:
    case PARA_NODE_SERIAL_1 + 2:
    case PARA_NODE_SERIAL_1 + 3:
    case PARA_NODE_SERIAL_5:
        // The plug-in edits the records in place; whatever it did, the
        // project is saved with them.
        m_pHost->InvokeProjectTreeNodeCommand(type, type == PARA_NODE_IO_MODULE);
        m_pHost->SaveProjXmlFile();
        return;
    case PARA_NODE_FUNC_REGISTRATION:
        // The plug-in edits the project's function table, which conversion
        // and download read; the program in view is marked with a rename.
        m_pHost->InvokeProjectTreeNodeCommand(type, true);
        m_pHost->SaveProjXmlFile();
        return;
    case PARA_NODE_CAN_AXES:
    case PARA_NODE_CAN_AXES + 1:
    case PARA_NODE_CAN_AXES + 2:
    // The difference is 0 for the axes, 1 for the axis groups and 2 for linear interpolation.
    case PARA_NODE_CAN_CIRCULAR: m_pHost->RunCanNetList(type - PARA_NODE_CAN_AXES, text); return;
    case PARA_NODE_INTERRUPT: m_pHost->RunInterruptSettings(text); return;
    case PARA_NODE_MEMORY: {
        // The host gets the slot number counted from 1: a block found at index 2 is opened as 3,
        // the number it was given when it was made.
        int index = FindMemory(text);
        if (index < 0)
            AfxMessageBox(IDS_PARA_RANGE_UNKNOWN, MB_ICONERROR);
        else
            m_pHost->RunDeviceMemory(index + 1, text);
        return;
    }
    case PARA_NODE_INITVAL:
        if (!IsInitValName(text))
            AfxMessageBox(IDS_PARA_RANGE_UNKNOWN, MB_ICONERROR);
        else
            m_pHost->RunDeviceInitVal(1, text);
        return;
    default: return;
    }
}

// Returns which menu to show and which of its popups; a keyboard request gets none.
CParameterViewTree::Popup CParameterViewTree::OnContextMenu(HTREEITEM hit, bool keyboard)
{
    if (keyboard)
        return {};
    // The menu's commands work on the selection, so the clicked node must be selected before one
    // of them runs.
    if (hit)
        SelectItem(hit);
    const CString text = GetItemText(hit);
    const CString parent = GetItemText(GetParentItem(hit));
    if (!hit)
        return {};
    // In each pair below, the list node itself takes popup 0 and a child of the list takes popup
    // 1, in the order in which the menus were registered.
    if (text == LoadResString(IDS_PARA_VARI_LIST))
        return {IDR_PARA_VARI_MENU, 0};
    if (parent == LoadResString(IDS_PARA_VARI_LIST))
        return {IDR_PARA_VARI_MENU, 1};
    if (text == LoadResString(IDS_PARA_MEMORY_LIST))
        return {IDR_PARA_MEMORY_MENU, 0};
    if (parent == LoadResString(IDS_PARA_MEMORY_LIST))
        return {IDR_PARA_MEMORY_MENU, 1};
    if (text == LoadResString(IDS_PARA_INITVAL_LIST))
        return {IDR_PARA_INITVAL_MENU, 0};
    if (parent == LoadResString(IDS_PARA_INITVAL_LIST))
        return {IDR_PARA_INITVAL_MENU, 1};
    return {};
}

// This and OnUpdateCommand only pass on to the map, so a new command needs an entry in the
// constructor and no change here.
bool CParameterViewTree::OnCommand(UINT id) { return m_commands.OnCommand(id); }

bool CParameterViewTree::OnUpdateCommand(CCmdUI& cmdUI) { return m_commands.OnUpdateCommand(cmdUI); }
