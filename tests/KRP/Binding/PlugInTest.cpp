#include <gtest/gtest.h>

#include "DefaultSettings.h"
#include "Deliverables.h"
#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KRP/Binding/PlugIn.h"
#include "Library.h"
#include "MiniPlugin.h"

namespace plug_in_test {

namespace {

using krtest::TestApp;

const char* const kEntryPoints[] = {"InitPlugIn",
                                    "LoadOriginalAccelerators",
                                    "NewPLC",
                                    "DeletePLC",
                                    "InvokeMenuCommand",
                                    "InvokeMenuUpdate",
                                    "InvokePropCommand",
                                    "MakeOperandString",
                                    "InvokeProjectTreeNodeCommand",
                                    "OnAppAbout",
                                    "LoadComment",
                                    "GetUploadFlagLadder",
                                    "KrUploadProgram",
                                    "KrTimeUpdate",
                                    "GetVer",
                                    "AnalyseOperand",
                                    "KrFirmwareUpdate",
                                    "KrRemoteReset",
                                    "KrOnlineSetting",
                                    "KrFirmwareCheck"};

using krtest::EditorPath;
using krtest::PluginPath;

TEST(PlugInRecord, BindsTheEditorLibrarysEntryPointsByName)
{
    HMODULE probe = LoadLibrary(EditorPath());
    ASSERT_NE(probe, nullptr) << GetLibraryError().GetString();
    CPlugIn record(LoadLibrary(EditorPath()), EditorPath());
    EXPECT_EQ(sizeof kEntryPoints / sizeof kEntryPoints[0], 20u);
    for (const char* name : kEntryPoints)
        EXPECT_EQ(record.IsBound(name), GetProcAddress(probe, name) != nullptr) << name;
    for (const char* name : {"InitPlugIn", "NewPLC", "DeletePLC", "GetVer", "AnalyseOperand", "MakeOperandString"})
        EXPECT_TRUE(record.IsBound(name)) << name;
    EXPECT_FALSE(record.IsBound("LoadOriginalAccelerators"));
    EXPECT_TRUE(record.IsName("QVD"));
    EXPECT_EQ(record.GetName(), EditorPath());
    FreeLibrary(probe);
}

// The start-up of the main program without a window: bind the editor by
// name, initialise it and let it create the editor object with the
// controller-model plug-in bound.
TEST(PlugInRecord, StartUpCreatesTheEditorObjectWithThePlugIn)
{
    krtest::DefaultSettingsBlock& settings = krtest::FreshSettings();
    TestApp app;
    CPlugIn record(LoadLibrary(EditorPath()), EditorPath());
    record.InitPlugIn();
    CTCoupler* coupler = record.NewPLC(PluginPath(), &settings.info, nullptr);
    ASSERT_NE(coupler, nullptr);
    app.m_pCoupler = coupler;
    CCustomDLL* binding = coupler->GetCustomDLL();
    ASSERT_NE(binding, nullptr);
    ASSERT_TRUE(binding->IsLoaded());

    // Every name of the binding table that the plug-in itself exports is
    // bound; a name found only in the editor, which the plug-in depends on,
    // is not (it would be the editor calling itself).
    HMODULE plugin = LoadLibrary(PluginPath());
    HMODULE editorModule = LoadLibrary(EditorPath());
    int count = 0;
    const char* const* names = CCustomDLL::ExportNames(count);
    for (int i = 0; i < count; ++i) {
        void* found = GetProcAddress(plugin, names[i]);
        const bool own = found && found != GetProcAddress(editorModule, names[i]);
        EXPECT_EQ(binding->IsBound(names[i]), own) << names[i];
    }
    EXPECT_FALSE(binding->IsBound("InvokePropCommand"));
    FreeLibrary(editorModule);
    for (const char* name : {"InitLibrary", "UpdataMemTable", "GetInstructionTable", "AnalyseOperand",
                             "CheckInstructionString", "GetCanonicalForm", "LoadParameterFile", "SaveOptionFile",
                             "QueryDownloadingAfterConversion", "GetProgramCapacity", "GetCustomResource"})
        EXPECT_TRUE(binding->IsBound(name)) << name;
    // Exported by the plug-in only under decorated names, or not at all.
    for (const char* name : {"SendTcSetPacket", "Upload", "InvokePropCommand", "OnAppAbout", "CheckInputComment",
                             "IsUniCode", "GetOMMin", "IsReadOnly"})
        EXPECT_FALSE(binding->IsBound(name)) << name;
    FreeLibrary(plugin);

    // The plug-in took the device table at start-up and answers through the binding.
    coupler->InitInsTable();
    EXPECT_NE(coupler->GetInstructionTable(), nullptr);
    tagOPERAND_INFO info;
    EXPECT_EQ(binding->AnalyseOperand("d100", &info, ""), 0);
    EXPECT_EQ(info.Device, "D");
    EXPECT_EQ(info.Number, 100);
    EXPECT_EQ(record.AnalyseOperand("X17", &info), 0);
    EXPECT_EQ(info.Number, 15);
    CString text;
    EXPECT_EQ(record.MakeOperandString(&text, "D", 12), 0);
    EXPECT_EQ(text, "D12");
    // The plug-in's own operand parsing inside its line check stays its own,
    // although the editor library exports an entry point of the same name
    // (which, without the application's editor object, would refuse it).
    app.m_pCoupler = nullptr;
    EXPECT_EQ(binding->CheckInstructionString("MOV K1 D100"), 0);

    record.DeletePLC(coupler);
}

TEST(PlugInRecord, ALibraryWithoutTheEntryPointsAnswersTheDefaults)
{
    MiniPlugin mini(KR_MINI_PLUGIN);
    CString other = CString(KR_BIN_DIR) + "/libKRPlatform.so";
    CPlugIn record(LoadLibrary(other), other);
    ASSERT_NE(record.GetModule(), nullptr);
    for (const char* name : kEntryPoints)
        EXPECT_FALSE(record.IsBound(name)) << name;
    record.InitPlugIn();
    record.DeletePLC(nullptr);
    record.LoadOriginalAccelerators();
    CString text;
    tagOPERAND_INFO info;
    EXPECT_EQ(record.NewPLC(KR_MINI_PLUGIN, nullptr, nullptr), nullptr);
    EXPECT_EQ(record.InvokeMenuCommand(2001, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(record.InvokeMenuUpdate(nullptr, nullptr), 0);
    EXPECT_EQ(record.InvokePropCommand(1, nullptr, nullptr, 0), 0);
    EXPECT_EQ(record.InvokeProjectTreeNodeCommand(nullptr, nullptr, nullptr, nullptr, 513, nullptr), 0);
    EXPECT_EQ(record.OnAppAbout(nullptr), 0);
    EXPECT_EQ(record.LoadComment(nullptr, nullptr), 0);
    EXPECT_EQ(record.GetUploadFlagLadder(0, nullptr), 0);
    EXPECT_EQ(record.KrUploadProgram(nullptr), -1);
    EXPECT_EQ(record.KrTimeUpdate(nullptr), -1);
    EXPECT_EQ(record.GetVer(nullptr), -1);
    EXPECT_EQ(record.AnalyseOperand("X0", &info), -1);
    EXPECT_EQ(record.MakeOperandString(&text, "D", 1), -1);
    EXPECT_EQ(record.KrFirmwareUpdate(), -1);
    EXPECT_EQ(record.KrRemoteReset(), -1);
    EXPECT_EQ(record.KrOnlineSetting(nullptr), -1);
    EXPECT_EQ(record.KrFirmwareCheck(), -1);
    EXPECT_EQ(mini.state->initEditor, nullptr);

    CPlugIn empty(nullptr, "none");
    EXPECT_FALSE(empty.IsBound("NewPLC"));
}

} // namespace

} // namespace plug_in_test
