/*
 * Checks the built plug-in as a host program meets it, by loading the library file and looking its
 * functions up by name. One test goes from the names that must be found, through those that must
 * not be, to real calls made through the bound pointers. Those calls share a settings block owned
 * by the test, which has to be handed over by the init call before operands are parsed. A separate
 * check looks for string ids with conflicting texts.
 */
#include <gtest/gtest.h>

#include "ElfSymbols.h"
#include "KRPlugin/KRPluginApi.h"
#include "Library.h"
#include "PluginDeviceTable.h"
#include "Resources.h"

namespace plugin_exports_test {

namespace {

// The editor binds the plug-in's exports by name from the file beside the
// program; each must be there under its plain name.
TEST(PluginExports, FoundByNameInThePlugInFile)
{
    CString path = CString(KR_BIN_DIR) + "/KRPlugin.krp";
    HMODULE module = LoadLibrary(path);
    // An assertion, because the lookups below are meaningless without a loaded module.
    ASSERT_NE(module, nullptr) << GetLibraryError().GetString();

    for (const char* name : {"GetInstructionTable",
                             "IsStringOperand",
                             "AnalyseOperand",
                             "CheckInstructionString",
                             "MakeUpperExceptStrParam",
                             "GetCanonicalForm",
                             "CheckOperandString",
                             "GetOperandString",
                             "MakeOperandString",
                             "IncreaseOperand",
                             "DecreaseOperand",
                             "AddOperNum",
                             "GetOperandFloatRoundingString",
                             "GetTimerInfo",
                             "IsSpecifiedTcArea",
                             "IsTimerIndirectOM",
                             "ObjectToOperand",
                             "GetOperandAddress",
                             "InitLibrary",
                             "UpdataMemTable",
                             "GetOperandTable",
                             "GetMemTableItem",
                             "GetLabelInstructionCode",
                             "LoadMessageString",
                             "GetCustomResource",
                             "GetProgramCapacity",
                             "QueMemWrite",
                             "IsBigEndian",
                             "GetCommentStringLimit",
                             "GetCommentNumLimit",
                             "GetCommentLineLimit",
                             "GetCommentHeadSize",
                             "GetCommentFlag",
                             "GetUploadFlag",
                             "GetMonitorFlag",
                             "GetDialogFlag",
                             "GetConversionFlag",
                             "GetDownloadFlag",
                             "GetCommunicationFlag",
                             "GetFuncFlag"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;

    // The value getters carry their decorated names only; the internal
    // lookups are built in but stay hidden.
    EXPECT_NE(GetProcAddress(module, "_Z15GetCommentValuei"), nullptr);
    // In this decorated form the number is the length of the name and the final i stands for an
    // int parameter: GetDialogValue has 14 letters.
    EXPECT_NE(GetProcAddress(module, "_Z14GetDialogValuei"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "GetCommentValue"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "_Z14SearchInsTableRK7CString"), nullptr);
    // A failed lookup alone could also mean that the function was removed or renamed. Reading the
    // file's symbols tells a hidden function from an absent one.
    EXPECT_EQ(krtest::FindSymbol(path.GetString(), "_Z14SearchInsTableRK7CString"), krtest::SymbolKind::Hidden);
    EXPECT_EQ(krtest::FindSymbol(path.GetString(), "GetInstructionTable"), krtest::SymbolKind::Exported);

    // Bound by name, the plug-in parses against the host's table.
    DefaultSettingsBlock block;
    // decltype takes just the signature from the header. The calls below therefore go through the
    // address found in the module, not to a copy linked into the test program.
    auto init = GetProc<decltype(&InitLibrary)>(module, "InitLibrary");
    auto analyse = GetProc<decltype(&AnalyseOperand)>(module, "AnalyseOperand");
    auto table = GetProc<decltype(&GetInstructionTable)>(module, "GetInstructionTable");
    auto check = GetProc<decltype(&CheckInstructionString)>(module, "CheckInstructionString");
    // Must run before analyse, which resolves devices in the table given here.
    init(&block.info, nullptr, nullptr);
    tagOPERAND_INFO info;
    // Lower case is accepted and the device comes back as "M"; the K4 prefix does not become part
    // of the device or of its number 16.
    EXPECT_EQ(analyse("k4m16", &info), 0);
    EXPECT_EQ(info.Device, "M");
    EXPECT_EQ(info.Number, 16);
    // The result points into the caller's own table rather than at a copy, so it is usable only
    // while the block lives.
    EXPECT_EQ(info.TableItem, &block.info.MemTable[2]);
    // Fixes the position of OUT in the instruction table, so inserting a row before it breaks this
    // line.
    EXPECT_STREQ(table(nullptr)[26].MnemonicText, "OUT");
    EXPECT_EQ(check("MUL K40000 D0 D2"), -3);
    auto update = GetProc<decltype(&UpdataMemTable)>(module, "UpdataMemTable");
    DownloadInfo withoutParameters;
    update(&withoutParameters);
    // An update from a default-built DownloadInfo must not leave the parser without a table: D0
    // still parses.
    EXPECT_EQ(analyse("D0", &info), 0);
    // Comes after the last call because the bound pointers lead into the module, and before the
    // blocks it was given go out of scope.
    FreeLibrary(module);
}

} // namespace

// Comparing with an empty list makes a failure print the ids at fault.
TEST(PluginStrings, EveryIdHasOneText) { EXPECT_EQ(kr::ConflictingStringIds(), std::vector<std::string>{}); }

} // namespace plugin_exports_test
