// The object-code reader on code of any bytes, as read back from a
// controller, to the mnemonic list, with the real controller-model plug-in
// over the default device table.
#include <cstdint>
#include <memory>

#include "FuzzEditor.h"
#include "KREditor/Convert/Mnemonic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfuzz::Editor& editor = krfuzz::TheEditor();
    CByteArray code;
    for (size_t i = 0; i < size; ++i)
        code.Add(data[i]);
    CString error;
    std::unique_ptr<CMnemonicArray> list(editor.coupler.ConvertObjectToMnemonic(code, &error));
    return 0;
}
