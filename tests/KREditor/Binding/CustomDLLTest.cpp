/*
 * Checks how CCustomDLL answers when a module does not load, when a plug-in has only part of the
 * exports, and when a call does reach the plug-in. DefaultCases() is the shared core: a table that
 * pairs an export name with a call and the answer expected while that export is unbound. One test
 * runs the whole table against a path that does not load, another runs just the rows the mini
 * plug-in leaves unbound. The remaining tests look at the name table itself, at forwarded results,
 * at the text length limit of the canonical form and at a mark left in the application object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"
#include "Library.h"
#include "MiniPlugin.h"

namespace custom_dll_test {

namespace {

using krtest::TestApp;

// Pins the size of the name table and its first and last entry, so adding or removing an export
// means changing the two counts here as well.
TEST(CustomDLL, TheBindingTableHasItsHundredAndOneNames)
{
    int count = 0;
    // ExportNames() hands back the array and writes its length to count; the array is then read as
    // the range from names to names + count.
    const char* const* names = CCustomDLL::ExportNames(count);
    EXPECT_EQ(count, 101);
    // The set holds std::string, so names are compared by their text and not by pointer. One name
    // listed twice would leave 100 entries instead of 101.
    std::set<std::string> unique(names, names + count);
    EXPECT_EQ(unique.size(), 101u);
    EXPECT_STREQ(names[0], "InitLibrary");
    EXPECT_STREQ(names[count - 1], "krNotifyWorkingContent");
}

// The answer of every wrapper whose export is missing, by export name.
struct DefaultCase {
    // Must be spelled exactly as in the export table: IsBound() is asked with it to skip bound
    // exports, and the coverage check looks it up.
    const char* name;
    // One return type serves the whole table, so integer and flag answers convert to long long.
    // Pointers and texts are first turned into a comparison, which gives 0 or 1.
    std::function<long long(CCustomDLL&)> call;
    // For a row that compares inside its call this is the outcome of the comparison: 0 for "!=
    // nullptr" means that a null pointer came back, 1 for IsEmpty() that the text was empty.
    long long expected;
};

// Builds the table anew on each call. The rows pass null pointers and zeros freely, because they
// are meant for wrappers that have no export to pass them on to; a caller that has a plug-in
// loaded must first leave out the names that are bound.
std::vector<DefaultCase> DefaultCases()
{
    CString s;
    return {
        {"GetMemTableItem", [](CCustomDLL& b) { return b.GetMemTableItem("D") != nullptr; }, 0},
        {"GetProgramCapacity", [](CCustomDLL& b) { return b.GetProgramCapacity(); }, 65535},
        {"IsBigEndian", [](CCustomDLL& b) { return b.IsBigEndian(); }, 0},
        {"GetInstructionTable", [](CCustomDLL& b) { return b.GetInstructionTable(nullptr) != nullptr; }, 0},
        {"GetOperandTable", [](CCustomDLL& b) { return b.GetOperandTable(nullptr) != nullptr; }, 0},
        {"CheckInstructionString", [](CCustomDLL& b) { return b.CheckInstructionString("LD X0"); }, 0},
        {"CheckOperandString", [](CCustomDLL& b) { return b.CheckOperandString("X0"); }, 0},
        {"AnalyseOperand", [](CCustomDLL& b) { return b.AnalyseOperand("X0", nullptr, ""); }, -1},
        {"MakeOperandString",
         [](CCustomDLL& b) {
             // A real string is supplied for the output, but only the return value is compared.
             CString t;
             return b.MakeOperandString(&t, "D", 1);
         },
         -1},
        {"GetLabelInstructionCode", [](CCustomDLL& b) { return b.GetLabelInstructionCode(nullptr); }, 0},
        {"GetOperandAddress", [](CCustomDLL& b) { return b.GetOperandAddress("D0"); }, 0},
        {"IsStringOperand", [](CCustomDLL& b) { return b.IsStringOperand("MOV", 1); }, 0},
        {"IsSpecifiedTcArea", [](CCustomDLL& b) { return b.IsSpecifiedTcArea("T0"); }, 0},
        {"IsValid", [](CCustomDLL& b) { return b.IsValid(nullptr); }, 0},
        {"OperandRead", [](CCustomDLL& b) { return b.OperandRead(nullptr, nullptr, "D0", 1, nullptr); }, -1},
        {"OperandWrite", [](CCustomDLL& b) { return b.OperandWrite(nullptr, nullptr, "D0", 1, nullptr); }, -1},
        {"OperandRandomRead", [](CCustomDLL& b) { return b.OperandRandomRead(0, 0, 0, 0, 0); }, -1},
        {"OperandRandomWrite", [](CCustomDLL& b) { return b.OperandRandomWrite(0, 0, 0); }, -1},
        {"GetStatus", [](CCustomDLL& b) { return b.GetStatus(0, 0, 0); }, -1},
        {"SetStatus", [](CCustomDLL& b) { return b.SetStatus(0, 0, 0); }, -1},
        {"DelAlarmInfo", [](CCustomDLL& b) { return b.DelAlarmInfo(0, 0, 0, 0); }, -1},
        {"IsBitOperand", [](CCustomDLL& b) { return b.IsBitOperand("X0"); }, 0},
        {"DeviceOpen", [](CCustomDLL& b) { return b.DeviceOpen(nullptr); }, -1},
        {"DeviceClose", [](CCustomDLL& b) { return b.DeviceClose(nullptr); }, -1},
        {"CommOpen", [](CCustomDLL& b) { return b.CommOpen(nullptr); }, -1},
        {"CommClose", [](CCustomDLL& b) { return b.CommClose(nullptr); }, -1},
        {"SendPacket", [](CCustomDLL& b) { return b.SendPacket(0, 0); }, -1},
        {"krSendPacket", [](CCustomDLL& b) { return b.krSendPacket(0, 0); }, -1},
        {"RecvPacket", [](CCustomDLL& b) { return b.RecvPacket(0, 0); }, -1},
        {"krRecvPacket", [](CCustomDLL& b) { return b.krRecvPacket(0, 0); }, -1},
        {"SendMonitorEntry", [](CCustomDLL& b) { return b.SendMonitorEntry(0, 0); }, -1},
        {"SendMonitorRequest", [](CCustomDLL& b) { return b.SendMonitorRequest(0, 0, 0, 0); }, -1},
        {"SendTcSetPacket", [](CCustomDLL& b) { return b.SendTcSetPacket(0, 0, ""); }, -1},
        {"Reset", [](CCustomDLL& b) { return b.Reset(0, 0); }, -1},
        {"GoStepTo", [](CCustomDLL& b) { return b.GoStepTo(0, 0, 0); }, -1},
        {"GoOneStep", [](CCustomDLL& b) { return b.GoOneStep(0, 0); }, -1},
        {"Download", [](CCustomDLL& b) { return b.Download(0, 0, 0, 0, 0, "", 0, 0, 0); }, -1},
        {"krDownload", [](CCustomDLL& b) { return b.krDownload(0, 0, 0); }, -1},
        {"krDownloadFirmware", [](CCustomDLL& b) { return b.krDownloadFirmware(0, 0, 0); }, -1},
        {"krDownloadTimeData", [](CCustomDLL& b) { return b.krDownloadTimeData(0, 0); }, 0},
        {"GetPlcVersion", [](CCustomDLL& b) { return b.GetPlcVersion(0, 0, 0); }, 0},
        {"krUpload", [](CCustomDLL& b) { return b.krUpload(0, 0, 0); }, -1},
        {"OperandBitWrite", [](CCustomDLL& b) { return b.OperandBitWrite(0, 0, "M0", 1, 1); }, -1},
        {"DownloadFunc", [](CCustomDLL& b) { return b.DownloadFunc(0, 0, 0); }, -1},
        {"LoadParameterFile", [](CCustomDLL& b) { return b.LoadParameterFile(0, "p"); }, -1},
        {"LoadOptionFile", [](CCustomDLL& b) { return b.LoadOptionFile(0, "p"); }, -1},
        {"SaveParameterFile", [](CCustomDLL& b) { return b.SaveParameterFile(0, "p"); }, -1},
        {"SaveOptionFile", [](CCustomDLL& b) { return b.SaveOptionFile(0, "p"); }, -1},
        {"InvokeMenuCommand", [](CCustomDLL& b) { return b.InvokeMenuCommand(2001, 0, 0, 0, 0); }, 0},
        {"InvokeMenuUpdate", [](CCustomDLL& b) { return b.InvokeMenuUpdate(0, 0); }, 0},
        {"InvokePropCommand", [](CCustomDLL& b) { return b.InvokePropCommand(1, 0, 0, 0); }, 0},
        {"InvokeProjectTreeNodeCommand",
         [](CCustomDLL& b) { return b.InvokeProjectTreeNodeCommand(0, 0, 0, 0, 513, 0); }, 0},
        {"OnAppAbout", [](CCustomDLL& b) { return b.OnAppAbout(0); }, 0},
        {"QuerySavingAfterConversion", [](CCustomDLL& b) { return b.QuerySavingAfterConversion(); }, 0},
        {"QueryEditAllLdrConv", [](CCustomDLL& b) { return b.QueryEditAllLdrConv(); }, 0},
        {"QueryDownloadingAfterConversion", [](CCustomDLL& b) { return b.QueryDownloadingAfterConversion(0); }, 0},
        {"GetOperandTypeForDebug", [](CCustomDLL& b) { return b.GetOperandTypeForDebug("D0", 0, 0, 0, 0); }, -1},
        // Nothing confirmed that the controller holds the program or took a
        // debug table: no default answers as if it had.
        {"Verify", [](CCustomDLL& b) { return b.Verify(0, 1); }, -1},
        {"krVerify", [](CCustomDLL& b) { return b.krVerify(0, 0, 1, 1); }, -1},
        {"ReadDebugInfo", [](CCustomDLL& b) { return b.ReadDebugInfo(0, 0); }, -1},
        {"krReadDebugInfo", [](CCustomDLL& b) { return b.krReadDebugInfo(0, 0, 0); }, -1},
        {"WriteDebugInfo", [](CCustomDLL& b) { return b.WriteDebugInfo(0, 0); }, -1},
        {"krWriteDebugInfo", [](CCustomDLL& b) { return b.krWriteDebugInfo(0, 0, 0); }, -1},
        {"DownloadDuringRun", [](CCustomDLL& b) { return b.DownloadDuringRun(0, 0, 0, 0); }, -1},
        {"IsTimerIndirectOM", [](CCustomDLL& b) { return b.IsTimerIndirectOM("T0"); }, 0},
        {"QueMemWrite", [](CCustomDLL& b) { return b.QueMemWrite(0); }, 1},
        {"GetCustomResource", [](CCustomDLL& b) { return b.GetCustomResource() != nullptr; }, 0},
        {"CheckInputComment", [](CCustomDLL& b) { return b.CheckInputComment(0); }, 1},
        {"IsUniCode", [](CCustomDLL& b) { return b.IsUniCode(); }, 0},
        {"IsReadOnly", [](CCustomDLL& b) { return b.IsReadOnly("D0"); }, 0},
        {"GetCommentFlag", [](CCustomDLL& b) { return b.GetCommentFlag(0); }, 0},
        {"GetDownloadFlag", [](CCustomDLL& b) { return b.GetDownloadFlag(0); }, 0},
        {"GetUploadFlag", [](CCustomDLL& b) { return b.GetUploadFlag(1); }, 0},
        {"GetMonitorFlag", [](CCustomDLL& b) { return b.GetMonitorFlag(0); }, 0},
        {"GetCommunicationFlag", [](CCustomDLL& b) { return b.GetCommunicationFlag(0); }, 0},
        {"GetConversionFlag", [](CCustomDLL& b) { return b.GetConversionFlag(0); }, 0},
        {"GetFuncFlag", [](CCustomDLL& b) { return b.GetFuncFlag(0); }, 0},
        {"GetDialogFlag", [](CCustomDLL& b) { return b.GetDialogFlag(0); }, 0},
        {"krNotifyWorkingContent", [](CCustomDLL& b) { return b.krNotifyWorkingContent(0, 0, 1); }, -1},
        // Text answers: 1 when empty, or the operand unchanged for the canonical form.
        {"GetCanonicalForm", [](CCustomDLL& b) { return b.GetCanonicalForm("x0") == "x0"; }, 1},
        {"MakeUpperExceptStrParam", [](CCustomDLL& b) { return b.MakeUpperExceptStrParam("ld x0").IsEmpty(); }, 1},
        {"GetOperandFloatRoundingString",
         [](CCustomDLL& b) { return b.GetOperandFloatRoundingString("1.5").IsEmpty(); }, 1},
        {"IncreaseOperand", [](CCustomDLL& b) { return b.IncreaseOperand("D0").IsEmpty(); }, 1},
        {"DecreaseOperand", [](CCustomDLL& b) { return b.DecreaseOperand("D1").IsEmpty(); }, 1},
        {"AddOperNum", [](CCustomDLL& b) { return b.AddOperNum("D0", 2).IsEmpty(); }, 1},
        {"GetOperandString", [](CCustomDLL& b) { return b.GetOperandString(nullptr).IsEmpty(); }, 1},
        {"ObjectToOperand", [](CCustomDLL& b) { return b.ObjectToOperand(0, nullptr, 0, 0).IsEmpty(); }, 1},
        {"LoadMessageString", [](CCustomDLL& b) { return b.LoadMessageString(4001).IsEmpty(); }, 1},
        // Outputs written by the defaults.
        {"GetOMMin",
         [](CCustomDLL& b) {
             // Starts as "x", so finding "0" afterwards proves that the default wrote to it.
             CString m = "x";
             b.GetOMMin("D", &m);
             return m == "0";
         },
         1},
        {"GetCommentStringLimit",
         [](CCustomDLL& b) {
             // Four untouched fives would add up to 20. The default puts -1 in each, and the sum
             // is -4.
             int v[4] = {5, 5, 5, 5};
             b.GetCommentStringLimit(v, v + 1, v + 2, v + 3);
             return v[0] + v[1] + v[2] + v[3];
         },
         -4},
        {"GetCommentNumLimit",
         [](CCustomDLL& b) {
             // Same scheme with two outputs: 10 if they were left alone, -2 once both hold -1.
             int v[2] = {5, 5};
             b.GetCommentNumLimit(v, v + 1);
             return v[0] + v[1];
         },
         -2},
        {"GetCommentLineLimit",
         [](CCustomDLL& b) {
             // A single output, returned directly; 5 would mean that it was not written.
             int v = 5;
             b.GetCommentLineLimit(&v);
             return v;
         },
         -1},
        {"GetCommentHeadSize",
         [](CCustomDLL& b) {
             // The values are joined with OR and not added, so the result is 0 only if all seven
             // are 0. In a sum, a positive and a negative value could cancel out.
             int v[7] = {5, 5, 5, 5, 5, 5, 5};
             b.GetCommentHeadSize(v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6);
             return v[0] | v[1] | v[2] | v[3] | v[4] | v[5] | v[6];
         },
         0},
        {"GetTimerInfo",
         [](CCustomDLL& b) {
             // The reverse of the rows above: here the default must leave both outputs alone. 2.5
             // has an exact float form, so comparing with == is reliable.
             float r = 2.5f;
             CString u = "ms";
             b.GetTimerInfo(&r, &u, SymbolOut);
             return r == 2.5f && u == "ms";
         },
         1},
        // No result: they must do nothing.
        {"InitLibrary",
         [](CCustomDLL& b) {
             // There is nothing to compare in this group. The row passes when the call comes back
             // and the constant 0 is reached, and its name still counts for the coverage check.
             b.InitLibrary(0, 0, 0);
             return 0;
         },
         0},
        {"UpdataMemTable",
         [](CCustomDLL& b) {
             b.UpdataMemTable(0);
             return 0;
         },
         0},
        {"ClearRecvBuff",
         [](CCustomDLL& b) {
             b.ClearRecvBuff(0);
             return 0;
         },
         0},
        {"ResetDownloadingAfterConversion",
         [](CCustomDLL& b) {
             b.ResetDownloadingAfterConversion(0);
             return 0;
         },
         0},
        {"SetDownloadingAfterConversion",
         [](CCustomDLL& b) {
             b.SetDownloadingAfterConversion(0);
             return 0;
         },
         0},
        {"KrOnlineSetting",
         [](CCustomDLL& b) {
             // Takes no argument, yet with the export bound it changes the application object, as
             // OnlineSettingMarksTheSettingsBeforeTheDialog shows. Here it has to return without
             // having needed such an object.
             b.KrOnlineSetting();
             return 0;
         },
         0},
    };
}

// Runs the table in full and then checks the table against the export names, so a new export
// without a row here fails the test.
TEST(CustomDLL, AModuleThatDoesNotLoadAnswersEveryDefault)
{
    // The path leads to no module, so the binding exists with nothing bound and each call falls to
    // its default.
    CCustomDLL binding(CString("/no/such/plugin.krp"));
    EXPECT_FALSE(binding.IsLoaded());
    std::set<std::string> covered;
    for (const DefaultCase& k : DefaultCases()) {
        // EXPECT lets the loop go on after a mismatch, and the name printed with it tells which
        // row failed.
        EXPECT_EQ(k.call(binding), k.expected) << k.name;
        // Collected as a set, so a name given by two rows still counts once.
        covered.insert(k.name);
    }
    // Every wrapper of the table is covered (Upload has none).
    int count = 0;
    // The second pass goes the other way, from the export names to the rows. Of the 101 names 100
    // need a row; a row with a misspelled name would leave the real name uncovered and be found
    // here.
    const char* const* names = CCustomDLL::ExportNames(count);
    for (int i = 0; i < count; ++i) {
        if (std::string(names[i]) != "Upload") {
            EXPECT_EQ(covered.count(names[i]), 1u) << names[i];
        }
    }
}

// Uses the same table on a module that did load, which shows that a default depends on the single
// export and not on whether loading succeeded.
TEST(CustomDLL, APlugInLackingExportsAnswersTheirDefaults)
{
    // Declared before the binding and therefore destroyed after it. The other tests that use both
    // keep this order too.
    MiniPlugin mini(KR_MINI_PLUGIN);
    CCustomDLL binding{CString(KR_MINI_PLUGIN)};
    // ASSERT stops the test here, since with a failed load the loop below would pass without
    // having tried a real plug-in.
    ASSERT_TRUE(binding.IsLoaded());
    int defaults = 0;
    for (const DefaultCase& k : DefaultCases()) {
        // A bound export would be forwarded, and the row's null arguments and default answer do
        // not apply to it.
        if (binding.IsBound(k.name))
            continue;
        EXPECT_EQ(k.call(binding), k.expected) << k.name;
        ++defaults;
    }
    // Guards against a loop that skips nearly everything and still passes: at least 81 rows must
    // have been compared.
    EXPECT_GT(defaults, 80);
}

// Puts forwarded and default answers side by side on one binding, to show that they do not disturb
// each other.
TEST(CustomDLL, APlugInWithSomeExportsForwardsThoseAndDefaultsTheRest)
{
    MiniPlugin mini(KR_MINI_PLUGIN);
    CCustomDLL binding{CString(KR_MINI_PLUGIN)};
    ASSERT_TRUE(binding.IsLoaded());
    EXPECT_TRUE(binding.IsBound("GetProgramCapacity"));
    EXPECT_TRUE(binding.IsBound("AnalyseOperand"));
    // Two different reasons for false: Verify is a known export name that this plug-in does not
    // have, while NoSuchName is not in the table at all.
    EXPECT_FALSE(binding.IsBound("Verify"));
    EXPECT_FALSE(binding.IsBound("NoSuchName"));
    // 4000 is the plug-in's own answer. The default would be 65535, so the number tells which of
    // the two paths was taken.
    EXPECT_EQ(binding.GetProgramCapacity(), 4000);
    // The unquoted part is upper-cased and the quoted "ab" keeps its case; the default would have
    // given an empty text.
    EXPECT_EQ(binding.MakeUpperExceptStrParam("ld x0 \"ab\""), "LD X0 \"ab\"");
    EXPECT_EQ(binding.LoadMessageString(17), "plug-in 17");
    EXPECT_EQ(binding.Verify(nullptr, 1), -1);
    EXPECT_EQ(binding.CommOpen(nullptr), -1);
    // Empty before the call, so the "0" comes from the default that steps in for the unbound
    // GetOMMin.
    CString min;
    binding.GetOMMin("D", &min);
    EXPECT_EQ(min, "0");
}

// Tries both sides of the length limit, 127 and 128 characters.
TEST(CustomDLL, CanonicalFormTravelsThroughItsBuffer)
{
    CCustomDLL binding{CString(KR_MINI_PLUGIN)};
    // 127 characters and a terminating zero take 128 bytes, and this text is still converted. One
    // character more is returned in lower case, not cut short and not emptied.
    std::string fits(127, 'd');
    EXPECT_EQ(binding.GetCanonicalForm(CString(fits)), CString(std::string(127, 'D')));
    // A text the buffer cannot hold comes back as it was.
    std::string tooLong(128, 'd');
    EXPECT_EQ(binding.GetCanonicalForm(CString(tooLong)), CString(tooLong));
}

// Covers both the unbound and the bound case, because the mark in the application object may only
// appear in the second.
TEST(CustomDLL, OnlineSettingMarksTheSettingsBeforeTheDialog)
{
    // Has to exist before the calls: the binding is given no application object, but its effect is
    // read from this one.
    TestApp app;
    {
        // A binding made without a path has no exports, so the call must leave the mark at 0.
        CCustomDLL unbound;
        unbound.KrOnlineSetting();
        EXPECT_EQ(app.m_SettingsChanged[2], 0);
    }
    MiniPlugin mini(KR_MINI_PLUGIN);
    CCustomDLL binding{CString(KR_MINI_PLUGIN)};
    binding.KrOnlineSetting();
    // The plug-in's own record shows 1, so the mark was already set when its function ran. Setting
    // it after the call would leave the application's value right but fail here.
    EXPECT_EQ(mini.state->settingsByteSeen, 1);
    EXPECT_EQ(app.m_SettingsChanged[2], 1);
    // Only the entry at index 2 belongs to this call; the first one must stay untouched.
    EXPECT_EQ(app.m_SettingsChanged[0], 0);
}

} // namespace

} // namespace custom_dll_test
