/*
 * Checks the plugin's plain entry points by calling them directly and comparing their answers. The
 * library start-up test hands over a locally built settings block and follows what is kept as a
 * copy and what stays a pointer into that block. The other tests cover operand rows and label
 * codes, constant answers, capability flags by index, and message strings with the resource
 * module. The operand table is process-wide state, so the first test clears it before and after
 * its work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KRPlugin/Custom/Custom.h"
#include "KRPlugin/Instructions/Instruction.h"
#include "PluginDeviceTable.h"
#include "Resources.h"

namespace custom_test {

namespace {

TEST(PluginCore, InitLibraryCopiesTheBlockAndUsesTheHostsRows)
{
    SetOperandTable(nullptr);
    DefaultSettingsBlock block;
    ProjectParamTable* params = block.info.ParamTable;

    // Without its device-range parameters the block's table is not taken.
    block.info.ParamTable = nullptr;
    block.info.ProjectName = "first";
    // The two addresses are made up: the test compares them for identity and does not dereference
    // them.
    auto* editor = reinterpret_cast<CLdrRoot*>(0x1000);
    auto* version = reinterpret_cast<LoadInfo*>(0x2000);
    InitLibrary(&block.info, editor, version);
    EXPECT_EQ(GetOperandTable(nullptr), nullptr);
    EXPECT_EQ(GetMemTableItem("D"), nullptr);
    EXPECT_EQ(kr::plugin::EditorObject(), editor);
    EXPECT_EQ(kr::plugin::VersionRecord(), version);
    EXPECT_EQ(kr::plugin::SettingsCopy().ProjectName, "first");

    // The copy is taken once; the table is the host's own rows, read in place.
    block.info.ParamTable = params;
    block.info.ProjectName = "second";
    UpdataMemTable(&block.info);
    EXPECT_EQ(GetOperandTable(nullptr), block.info.MemTable);
    EXPECT_EQ(GetMemTableItem("D"), &block.info.MemTable[13]);
    EXPECT_EQ(kr::plugin::SettingsCopy().ProjectName, "first");
    // A count of 10 makes the highest operand 9. The new value is visible without another
    // UpdataMemTable call because the lookup returns the block's own row.
    block.SetCount(OmD, 10);
    EXPECT_EQ(GetMemTableItem("D")->High, 9);

    // Null arguments must leave the installed table as it was.
    InitLibrary(nullptr, nullptr, nullptr);
    UpdataMemTable(nullptr);
    EXPECT_EQ(GetOperandTable(nullptr), block.info.MemTable);
    // The table lives inside the local block, so the global pointer has to be cleared before the
    // block goes out of scope.
    SetOperandTable(nullptr);
}

TEST_F(DefaultTableTest, TableItemsAndLabelCode)
{
    // The lookup is case-sensitive: "D" has a row, "d" has none.
    EXPECT_EQ(GetMemTableItem("d"), nullptr);
    EXPECT_EQ(GetMemTableItem("TS"), &block.info.MemTable[20]);
    EXPECT_EQ(GetLabelInstructionCode(&block.info.MemTable[41]), 364);
    EXPECT_EQ(GetLabelInstructionCode(&block.info.MemTable[13]), 0);
    EXPECT_EQ(GetLabelInstructionCode(nullptr), 0);
    // A zeroed row stands for the end of a table and has no label code.
    tagMEMORY_TABLE end{};
    EXPECT_EQ(GetLabelInstructionCode(&end), 0);
}

TEST(PluginCore, FixedAnswers)
{
    EXPECT_EQ(GetProgramCapacity(), 65535);
    EXPECT_EQ(QueMemWrite(nullptr), 1);
    EXPECT_EQ(IsBigEndian(), 1);

    // Starting at 9, a value not expected below, exposes an output that a getter left unwritten.
    int a = 9, b = 9, c = 9, d = 9, e = 9, f = 9, g = 9;
    GetCommentStringLimit(&a, &b, &c, &d);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{-1, 64, 64, 32}));
    GetCommentNumLimit(&a, &b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    GetCommentLineLimit(&a);
    EXPECT_EQ(a, 5);
    GetCommentHeadSize(&a, &b, &c, &d, &e, &f, &g);
    EXPECT_EQ((std::vector<int>{a, b, c, d, e, f, g}), std::vector<int>(7, 0));
    // Null outputs have to be accepted; reaching the next statement is the check.
    GetCommentStringLimit(nullptr, nullptr, nullptr, nullptr);
    GetCommentHeadSize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    for (auto getter : {GetCommentValue, GetDownloadValue, GetUploadValue, GetMonitorValue, GetCommunicationValue,
                        GetConversionValue, GetFuncValue, GetDialogValue})
        EXPECT_EQ(getter(0), 0u);
}

TEST(PluginCore, CapabilityFlags)
{
    struct Flag {
        const char* name;
        BOOL (*fn)(int);
        std::vector<int> on;
    };
    const Flag flags[] = {
        {"comment", GetCommentFlag, {0}},
        {"upload", GetUploadFlag, {1}},
        {"monitor", GetMonitorFlag, {0, 1}},
        {"dialog", GetDialogFlag, {0, 1, 2}},
        {"conversion", GetConversionFlag, {0}},
        {"download", GetDownloadFlag, {}},
        {"communication", GetCommunicationFlag, {}},
        {"func", GetFuncFlag, {}},
    };
    // Indices -1 to 4 go past both ends of the lists. For "dialog", 0, 1 and 2 answer 1, while -1,
    // 3 and 4 must answer 0.
    for (const Flag& flag : flags)
        for (int index = -1; index <= 4; ++index) {
            bool on = std::find(flag.on.begin(), flag.on.end(), index) != flag.on.end();
            EXPECT_EQ(flag.fn(index), on ? 1 : 0) << flag.name << " " << index;
        }
}

TEST(PluginCore, MessagesAndResources)
{
    kr::RegisterString("KRPlugin", 60001, "设置通信参数");
    CString text = "kept";
    LoadMessageString(60001, &text);
    EXPECT_EQ(text, CString::FromUtf8("设置通信参数"));
    // The marker text shows that an unknown id leaves the caller's string alone instead of
    // emptying it.
    text = "kept";
    LoadMessageString(60999, &text);
    EXPECT_EQ(text, "kept");
    LoadMessageString(60001, nullptr);

    // Fetching the custom resource must leave the current resource module unchanged.
    const char* before = kr::GetResourceModule();
    EXPECT_NE(GetCustomResource(), nullptr);
    EXPECT_EQ(kr::GetResourceModule(), before);
}

} // namespace

} // namespace custom_test
