// The model's own commands, their enabling and the project-tree settings.
#include <gtest/gtest.h>

#include "CmdUI.h"
#include "EditorUiDouble.h"
#include "HostDoubles.h"
#include "Interface/IOBasicInfo.h"
#include "Interface/PlcTypeData.h"
#include "Interface/SerialInfo.h"
#include "KRPlugin/KRPluginExport.h"
#include "Menu.h"
#include "ScriptedMessageBox.h"

namespace plugin_commands_test {

// These prototypes are written out by hand, so a changed parameter list in the plug-in has to be
// followed here.
KRPLUGIN_API int InvokeMenuCommand(int id, CDocument* doc, CView* view, CMenu* menu, ProjectNodeData* nodes);
KRPLUGIN_API int InvokeMenuUpdate(CCmdUI* ui, CView* view);
KRPLUGIN_API int InvokeProjectTreeNodeCommand(CDocument* doc, CView* view, CTreeCtrl* tree, ProjectNodeData* nodes,
                                              int nodeType, PlcTypeData* plc);

namespace {

// Stands in for the real windows and notes which one a command asked for. The tests construct it
// without passing it to anything, so it has to be alive before the first command is invoked.
class RecordingDialogs : public krtest::CCancelledUi {
public:
    void RunCommentList(CKRMXView*) override { opened.push_back("comments"); }
    void RunBreakConditions(CKRMXDoc*, CKRMXView*) override { opened.push_back("breaks"); }
    void RunCommSettings(ProjectNodeData*) override { opened.push_back("communication"); }
    void RunScanTime(CKRMXView*) override { opened.push_back("scan"); }
    void RunDeviceRanges(CKRMXView*) override { opened.push_back("ranges"); }
    void RunEthernet(CTreeCtrl*, ProjectNodeData*, PlcTypeData*) override { opened.push_back("ethernet"); }
    void RunIOModule(CDocument*, CTreeCtrl*, ProjectNodeData*, PlcTypeData*) override { opened.push_back("io"); }
    void RunSerialPort(CTreeCtrl*, ProjectNodeData*, int port) override
    {
        // The port goes into the entry so that a test can tell which serial port a tree node was
        // mapped to.
        opened.push_back("serial " + std::to_string(port));
    }
    std::vector<std::string> opened;
};

// A result of 1 means the plug-in dealt with the command; 0 hands it back to the caller, and then
// no dialog may have been recorded.
TEST(PluginCommands, OwnCommandsOpenTheirDialogsAndOthersAreLeftToTheEditor)
{
    krtest::TestDoc doc;
    krtest::TestView view(&doc);
    RecordingDialogs dialogs;
    const struct {
        int id;
        int handled;
        const char* dialog;
    } cases[] = {
        {2036, 1, "comments"}, {2065, 1, "breaks"}, {2990, 1, "communication"}, {2991, 1, "scan"},
        {2993, 1, "ranges"},   {2074, 0, nullptr},  {2001, 0, nullptr},
    };
    for (const auto& c : cases) {
        // Cleared for each case, otherwise the exact comparison below would also see the dialogs
        // of earlier commands.
        dialogs.opened.clear();
        EXPECT_EQ(InvokeMenuCommand(c.id, &doc, &view, nullptr, nullptr), c.handled) << c.id;
        EXPECT_EQ(dialogs.opened, c.dialog ? std::vector<std::string>{c.dialog} : std::vector<std::string>{});
    }
    // The same id was handled above with a view; without one it is turned down.
    EXPECT_EQ(InvokeMenuCommand(2036, &doc, nullptr, nullptr, nullptr), 0);

    // Flash write answered No writes nothing and is still handled.
    krtest::ScriptedMessageBox boxes;
    boxes.Expect(IDNO);
    EXPECT_EQ(InvokeMenuCommand(3007, &doc, &view, nullptr, nullptr), 1);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, 4017u);
}

// The return value tells whether the plug-in decided the enabling at all. It does so for 2991 in
// both modes, enabling it in mode 0 only. For 2993 it returns 0 in either mode, although it runs
// that command itself.
TEST(PluginCommands, EnablingByViewMode)
{
    krtest::TestDoc doc;
    krtest::TestView view(&doc);
    for (int mode : {0, 1}) {
        view.m_ViewMode = mode;
        // A new object per pass keeps the enabled state of one mode from leaking into the next.
        CCmdUI scan(2991);
        EXPECT_EQ(InvokeMenuUpdate(&scan, &view), 1);
        EXPECT_EQ(scan.IsEnabled(), mode == 0);
        CCmdUI ranges(2993);
        EXPECT_EQ(InvokeMenuUpdate(&ranges, &view), 0);
    }
}

TEST(PluginCommands, ProjectTreeNodesNeedTheirRecords)
{
    RecordingDialogs dialogs;
    ModbusRtuBasicInfo basic{};
    ModbusRtuInnateInfo innate{};
    // The node data only points at the records, so they are locals that outlive the calls.
    ProjectNodeData nodes;
    nodes.RtuBasic = &basic;
    EXPECT_EQ(InvokeProjectTreeNodeCommand(nullptr, nullptr, nullptr, &nodes, 516, nullptr), 0);
    nodes.RtuInnate = &innate;
    EXPECT_EQ(InvokeProjectTreeNodeCommand(nullptr, nullptr, nullptr, &nodes, 520, nullptr), 1);
    EXPECT_EQ(InvokeProjectTreeNodeCommand(nullptr, nullptr, nullptr, &nodes, 514, nullptr), 1);
    // The list was not cleared between the three calls. One entry for two results of 1 shows that
    // a handled node need not open a recorded dialog, and that the refused call opened none.
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"serial 5"});

    // The I/O module window needs the model's catalogue entry: without it
    // the user is told and nothing opens.
    IOBasicInfo io;
    nodes.IOModule = &io;
    dialogs.opened.clear();
    krtest::ScriptedMessageBox boxes;
    boxes.Expect(IDOK);
    EXPECT_EQ(InvokeProjectTreeNodeCommand(nullptr, nullptr, nullptr, &nodes, 515, nullptr), 0);
    EXPECT_EQ(boxes.Last().stringId, 59513u);
    EXPECT_EQ(boxes.Last().type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    // A default-built entry is enough, so its presence is what decides here, not its contents.
    PlcTypeData plc;
    EXPECT_EQ(InvokeProjectTreeNodeCommand(nullptr, nullptr, nullptr, &nodes, 515, &plc), 1);
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"io"});
}

} // namespace

} // namespace plugin_commands_test
