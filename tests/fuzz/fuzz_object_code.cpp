// The object-code reader on code of any bytes, as read back from a
// controller, to the mnemonic list, with the real controller-model plug-in
// over the default device table.
#include <cstdint>
#include <memory>

#include "FileSystem.h"
#include "FuzzSupport.h"
#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Convert/Mnemonic.h"
#include "KRP/Project/DefaultMemTable.h"

namespace {

struct Editor {
    krtest::TestApp app;
    DownloadInfo info;
    ProjectParamTable params;
    CDeviceAreas areas;
    CTCoupler coupler;
    Editor()
    {
        areas.InitDefaultDeviceTable(info, params);
        // The plug-in built with the harness lies beside it.
        auto* binding = new CCustomDLL(kr::JoinPath(kr::GetProgramFolder(), "KRPlugin.krp"));
        binding->InitLibrary(&info, &coupler, nullptr);
        coupler.SetCustomDLL(binding);
        coupler.InitInsTable();
        app.m_pCoupler = &coupler;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfuzz::Quiet();
    // Kept to the end: unloading the plug-in would leave the process's
    // logging with appenders whose code is gone.
    static Editor& editor = *new Editor;
    CByteArray code;
    for (size_t i = 0; i < size; ++i)
        code.Add(data[i]);
    CString error;
    std::unique_ptr<CMnemonicArray> list(editor.coupler.ConvertObjectToMnemonic(code, &error));
    return 0;
}
