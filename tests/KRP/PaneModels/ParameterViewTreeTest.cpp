/*
 * Drives the parameter tree of a fresh project the way a user would: select a node, then
 * double-click it, run a menu command or ask for its context menu. The results are read from the
 * tree's nodes, the application's tables, the files on disk and the windows the fixture records as
 * opened. Nodes are found by their displayed text under a parent's text, so the tests go through
 * the same string resources as the tree. Because commands act on the selected node, selection has
 * to come first.
 */
#include <QDialog>

#include "Common.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/PaneModels/ParameterViewTree.h"
#include "KRP/Project/DeviceMemory.h"
#include "ProjectFixture.h"
#include "qt/QtModal.h"

#include <QDialog>

namespace parameter_view_tree_test {

namespace {

CString T(UINT id) { return LoadResString(id); }

// Builds a numbered node name by putting n into the format string of the resource, for example the
// name of variable table 2.
CString F(UINT id, int n)
{
    CString text;
    text.Format(LoadResString(id).GetString(), n);
    return text;
}

class ParameterTreeTest : public krtest::ProjectTest {
protected:
    // The base set-up has to run before a project can be created. Afterwards the variable list
    // holds tables 1 and 2, which the tests below take as their starting point.
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        NewProject("Demo");
        tree.SetTreeNode(2);
    }
    // Gives null when no such node exists, which the range test uses to prove that a deleted range
    // has left the tree.
    HTREEITEM Node(UINT parent, const CString& text) { return tree.FindNode(T(parent), text); }
    std::vector<std::string> Children(HTREEITEM parent)
    {
        std::vector<std::string> texts;
        for (HTREEITEM n = tree.GetChildItem(parent); n; n = tree.GetNextSiblingItem(n))
            texts.push_back(tree.GetItemText(n).ToUtf8());
        return texts;
    }
    // OnCommand is given no node; it works on the selected one, so the selection is made first.
    void Run(HTREEITEM item, UINT command)
    {
        tree.SelectItem(item);
        tree.OnCommand(command);
    }

    CParameterViewTree& tree = app.GetParameterTree();
};

TEST_F(ParameterTreeTest, NodeTypesAndWhatADoubleClickOpens)
{
    struct Case {
        UINT parent;
        CString text;
        int type;
        std::string opens; // empty: nothing
    };
    const Case cases[] = {
        {IDS_PARA_ROOT, T(IDS_PARA_PLC), 0, ""},
        {IDS_PARA_INTERRUPT_GROUP, T(IDS_PARA_INTERRUPT), 257, "interrupt " + T(IDS_PARA_INTERRUPT).ToUtf8()},
        {IDS_PARA_COMM, T(IDS_PARA_SERIAL), 514, ""},
        {IDS_PARA_COMM, T(IDS_PARA_COMM_4), 512, ""},
        {IDS_PARA_COMM, T(IDS_PARA_MOTION), 512, ""},
        {IDS_PARA_CAN_AXES_GROUP, T(IDS_PARA_CAN_AXES), 1025, "can 0 " + T(IDS_PARA_CAN_AXES).ToUtf8()},
        {IDS_PARA_CAN_GROUPS_GROUP, T(IDS_PARA_CAN_AXIS_GROUPS), 1026, "can 1 " + T(IDS_PARA_CAN_AXIS_GROUPS).ToUtf8()},
        {IDS_PARA_CAN_INTERPOLATION, T(IDS_PARA_CAN_LINEAR), 1027, "can 2 " + T(IDS_PARA_CAN_LINEAR).ToUtf8()},
        {IDS_PARA_CAN_INTERPOLATION, T(IDS_PARA_CAN_CIRCULAR), 1028, "can 3 " + T(IDS_PARA_CAN_CIRCULAR).ToUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.ToUtf8());
        HTREEITEM item = Node(c.parent, c.text);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(tree.GetParaNodeType(item), c.type);
        // The record is emptied for each case, so a node that opens nothing is not credited with
        // the window of the case before it.
        app.opened.clear();
        tree.SelectItem(item);
        tree.OnDblClkTree();
        EXPECT_EQ(app.opened, c.opens.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opens});
    }
    // The plug-in's nodes carry the numbers its settings command knows.
    const int ports[] = {516, 517, 518, 519, 520};
    // Adding i to the first string id relies on the five serial port strings having consecutive
    // ids.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tree.GetParaNodeType(Node(IDS_PARA_SERIAL, T(IDS_PARA_SERIAL_1 + i))), ports[i]);
    EXPECT_EQ(tree.GetParaNodeType(Node(IDS_PARA_COMM, T(IDS_PARA_ETHERNET))), 513);
    EXPECT_EQ(tree.GetParaNodeType(Node(IDS_PARA_COMM, T(IDS_PARA_IO_MODULE))), 515);
    EXPECT_EQ(tree.GetParaNodeType(Node(IDS_PARA_PLC, T(IDS_PARA_FUNC_REGISTRATION))), 258);
    EXPECT_EQ(tree.GetParaNodeType(Node(IDS_PARA_VARI_LIST, F(IDS_PARA_VARI_TABLE, 2))), 768);
}

TEST_F(ParameterTreeTest, APlugInSettingsNodeAlwaysSavesTheProject)
{
    const CString archive = kr::JoinPath(m_location, "Demo.qvdf2");
    // Both windows open and are cancelled: the project is saved all the same.
    std::vector<std::string> windows;
    // Replaces the way modal dialogs are run, so each one is noted and rejected without waiting
    // for a user. The lambda refers to the local windows vector, so the previous runner is put
    // back before the test ends.
    const kr::ModalRunner previous = kr::SetModalRunner([&](QDialog& dialog) {
        windows.push_back(dialog.windowTitle().toStdString());
        dialog.reject();
        return int(QDialog::Rejected);
    });
    for (UINT id : {UINT(IDS_PARA_ETHERNET), UINT(IDS_PARA_IO_MODULE)}) {
        // The archive is deleted before each double-click, so finding it afterwards proves that
        // this double-click saved the project.
        ASSERT_TRUE(kr::RemoveFile(archive));
        m_box.Clear();
        m_box.AllowUnscripted();
        tree.SelectItem(Node(IDS_PARA_COMM, T(id)));
        tree.OnDblClkTree();
        EXPECT_TRUE(kr::IsFile(archive)) << id;
        EXPECT_EQ(m_box.Count(), 0u) << id;
    }
    kr::SetModalRunner(previous);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1], "高速I/O设置");
}

TEST_F(ParameterTreeTest, AVariableTableOpensItsFileAndIsMadeWhenMissing)
{
    HTREEITEM list = tree.GetVariListNode();
    EXPECT_EQ(Children(list),
              (std::vector<std::string>{F(IDS_PARA_VARI_TABLE, 1).ToUtf8(), F(IDS_PARA_VARI_TABLE, 2).ToUtf8()}));
    const CString name = F(IDS_PARA_VARI_TABLE, 2);
    const CString file = kr::JoinPath(app.GetProjectDataPath(), name + ".vri");
    // The file must be missing at first, otherwise its presence after the double-click would prove
    // nothing.
    ASSERT_FALSE(kr::PathExists(file));
    m_box.AllowUnscripted();
    tree.SelectItem(Node(IDS_PARA_VARI_LIST, name));
    tree.OnDblClkTree();
    EXPECT_TRUE(kr::IsFile(file));
    EXPECT_EQ(app.GetCurVariName(), name);
    EXPECT_EQ(app.m_VariInfo.count(name), 1u);
}

TEST_F(ParameterTreeTest, DeleteActsOnlyOnVariableTables)
{
    HTREEITEM list = tree.GetVariListNode();
    const UINT before = tree.GetCount();
    // Neither the list node itself nor a node outside the list is a variable table, so the node
    // count must not change.
    Run(list, ID_PARA_VARI_DELETE);
    Run(Node(IDS_PARA_ROOT, T(IDS_PARA_COMM)), ID_PARA_VARI_DELETE);
    EXPECT_EQ(tree.GetCount(), before);
    // The first child is table 1. Removing it leaves only table 2, so the two new tables take 1
    // and then 3, and their nodes follow table 2 in the order they were made.
    Run(tree.GetChildItem(list), ID_PARA_VARI_DELETE);
    EXPECT_EQ(tree.GetCount(), before - 1);
    // A new table takes the first number that no node and no table has, and
    // opens in its window with its file made.
    Run(list, ID_PARA_VARI_NEW);
    Run(list, ID_PARA_VARI_NEW);
    EXPECT_EQ(Children(list),
              (std::vector<std::string>{F(IDS_PARA_VARI_TABLE, 2).ToUtf8(), F(IDS_PARA_VARI_TABLE, 1).ToUtf8(),
                                        F(IDS_PARA_VARI_TABLE, 3).ToUtf8()}));
    for (int n : {1, 3})
        EXPECT_TRUE(kr::IsFile(kr::JoinPath(app.GetProjectDataPath(), F(IDS_PARA_VARI_TABLE, n) + ".vri"))) << n;
    // Only the two new tables were opened; table 2 never was, so it has no document.
    EXPECT_EQ(app.GetVariableTemplate().GetDocuments().size(), 2u);
    EXPECT_EQ(m_box.Count(), 0u);
}

TEST_F(ParameterTreeTest, RangesTakeFreeSlotsOfTheFixedTables)
{
    HTREEITEM memoryList = Node(IDS_PARA_DEVICE_GROUP, T(IDS_PARA_MEMORY_LIST));
    HTREEITEM initList = Node(IDS_PARA_DEVICE_GROUP, T(IDS_PARA_INITVAL_LIST));
    EXPECT_TRUE(Children(memoryList).empty());
    EXPECT_EQ(tree.GetItemState(memoryList, TVIS_EXPANDED), 0u);

    // Fills every slot. The slot at index i gets number i + 1, so index 15 holds 16, and the next
    // request finds nothing free and shows a message that names the limit.
    for (int i = 0; i < kDeviceMemoryBlocks; ++i)
        Run(memoryList, ID_PARA_MEMORY_NEW);
    EXPECT_EQ(Children(memoryList).size(), size_t(kDeviceMemoryBlocks));
    EXPECT_EQ(app.m_DeviceMemory[15].MemoryNo, 16);
    m_box.Expect(IDOK);
    Run(memoryList, ID_PARA_MEMORY_NEW);
    EXPECT_EQ(m_box.Last().stringId, IDS_PARA_NO_FREE_MEMORY);
    EXPECT_NE(m_box.Last().text.find("16"), std::string::npos);
    EXPECT_EQ(Children(memoryList).size(), size_t(kDeviceMemoryBlocks));

    // No keeps the range; Yes frees slot 3, which the next range takes.
    const CString third = F(IDS_PARA_MEMORY_NAME, 3);
    m_box.Expect(IDNO);
    Run(Node(IDS_PARA_MEMORY_LIST, third), ID_PARA_MEMORY_DELETE);
    EXPECT_EQ(app.m_DeviceMemory[2].MemoryNo, 3);
    m_box.Expect(IDYES);
    Run(Node(IDS_PARA_MEMORY_LIST, third), ID_PARA_MEMORY_DELETE);
    // A MemoryNo of 0 marks the slot as free. The other slots keep their places, so range 3 can be
    // made again at index 2.
    EXPECT_EQ(app.m_DeviceMemory[2].MemoryNo, 0);
    EXPECT_EQ(Node(IDS_PARA_MEMORY_LIST, third), nullptr);
    Run(memoryList, ID_PARA_MEMORY_NEW);
    EXPECT_EQ(app.m_DeviceMemory[2].MemoryName, third);
    EXPECT_NE(Node(IDS_PARA_MEMORY_LIST, third), nullptr);

    // A range opens its dialog by its slot; a node of no range says so.
    tree.SelectItem(Node(IDS_PARA_MEMORY_LIST, third));
    tree.OnDblClkTree();
    EXPECT_EQ(app.opened, std::vector<std::string>{"memory 3 " + third.ToUtf8()});
    // Only the node's text changes here, not the range in the application's table, so the
    // double-click finds no range of that name.
    tree.SetItemText(Node(IDS_PARA_MEMORY_LIST, third), "stray");
    m_box.Expect(IDOK);
    tree.OnDblClkTree();
    EXPECT_EQ(m_box.Last().stringId, IDS_PARA_RANGE_UNKNOWN);

    // One initial-value range only.
    Run(initList, ID_PARA_INITVAL_NEW);
    m_box.Expect(IDOK);
    Run(initList, ID_PARA_INITVAL_NEW);
    EXPECT_EQ(m_box.Last().stringId, IDS_PARA_NO_FREE_INITVAL);
    EXPECT_EQ(Children(initList), std::vector<std::string>{F(IDS_PARA_INITVAL_NAME, 1).ToUtf8()});
    m_box.Expect(IDYES);
    Run(tree.GetChildItem(initList), ID_PARA_INITVAL_DELETE);
    EXPECT_TRUE(Children(initList).empty());
    // The single initial-value slot counts as free when its name is empty.
    EXPECT_TRUE(app.m_DeviceInitVal.InitValName.IsEmpty());

    // The ranges come back with the project.
    tree.InitParameterView();
    EXPECT_EQ(Children(Node(IDS_PARA_DEVICE_GROUP, T(IDS_PARA_MEMORY_LIST))).size(), size_t(kDeviceMemoryBlocks));
}

TEST_F(ParameterTreeTest, ListMenusFollowTheNodeClicked)
{
    struct Case {
        HTREEITEM hit;
        UINT menu;
        int sub;
    };
    HTREEITEM memoryList = Node(IDS_PARA_DEVICE_GROUP, T(IDS_PARA_MEMORY_LIST));
    // One range has to exist, so that the memory list has a child to click for the case that
    // expects submenu 1.
    Run(memoryList, ID_PARA_MEMORY_NEW);
    for (const Case& c :
         {Case{tree.GetVariListNode(), IDR_PARA_VARI_MENU, 0}, Case{memoryList, IDR_PARA_MEMORY_MENU, 0},
          Case{tree.GetChildItem(memoryList), IDR_PARA_MEMORY_MENU, 1},
          Case{Node(IDS_PARA_DEVICE_GROUP, T(IDS_PARA_INITVAL_LIST)), IDR_PARA_INITVAL_MENU, 0},
          Case{tree.GetRootItem(), 0, 0}}) {
        auto popup = tree.OnContextMenu(c.hit, false);
        EXPECT_EQ(popup.menu, c.menu);
        // A menu id of 0 means that no menu is shown, and the submenu number is then not compared.
        if (c.menu) {
            EXPECT_EQ(popup.subMenu, c.sub);
        }
    }
    // With the second argument true, even the variable list, which has a menu when clicked, gives
    // none.
    EXPECT_EQ(tree.OnContextMenu(tree.GetVariListNode(), true).menu, 0u);
}

} // namespace

} // namespace parameter_view_tree_test
