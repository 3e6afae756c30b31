// The readers of the project's part files, the version record and the
// controller catalogue on a file of any bytes. The first byte chooses the
// reader and whether the rest is the file itself or the text of a packed
// file, as the writer packs it.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "Interface/PlcCatalogue.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "KRP/Project/ProjectRecords.h"

namespace {

struct Holder {
    DownloadInfo block;
    CArray<tagFuncInfo> funcs;
};

class Records : private Holder, public CProjectRecords {
public:
    Records() : CProjectRecords(block, funcs) { AttachRecords(); }
    CString GetProjectDataPath() override { return krfuzz::TheFolder().Path(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfuzz::Quiet();
    if (size == 0)
        return 0;
    const int reader = data[0] & 0x0F;
    const bool packText = (data[0] & 0x80) != 0;
    std::vector<BYTE> file(data + 1, data + size);
    if (packText) {
        std::vector<BYTE> text{0xEF, 0xBB, 0xBF};
        text.insert(text.end(), file.begin(), file.end());
        kr::LzwPack(text.data(), text.size(), kr::LzwEnding::Memory, file);
    }
    static const char* const kNames[] = {"Demo.KRProj", "PLC.dev",       "Task.Info",      "VariMem.aoc",
                                         "Modbus.prot", "Security.Auth", "cannet.prot",    "Legacy.KRProj",
                                         "INFO.DQV",    "PlcType.data",  "DeviceMemory.dm"};
    if (reader >= static_cast<int>(sizeof kNames / sizeof kNames[0]))
        return 0;
    const CString path = krfuzz::TheFolder().File(kNames[reader]);
    krfuzz::WriteFile(path, file.data(), file.size());
    Records records;
    switch (reader) {
    case 0: records.InitKrprojInfo(path); break;
    case 1: records.InitPlcDevInfo(path); break;
    case 2: records.InitTaskInfo(path, 0); break;
    case 3: records.InitVariMemInfo(path); break;
    case 4: records.InitMdbMapInfo(path); break;
    case 5: (void)records.GetAuthString(path); break;
    case 6: records.InitConfigXmlFile(0); break;
    case 7: records.ReadLegacyProject(path); break;
    case 8: records.IniLoadInfo(path); break;
    case 9: {
        CPlcCatalogue catalogue;
        if (catalogue.LoadPlcTypeXml(path))
            for (int model = 100; model <= 105; ++model)
                catalogue.FindPlcData(model);
        break;
    }
    case 10: records.ReadDmFileToMemory(); break;
    }
    kr::RemoveFile(path);
    return 0;
}
