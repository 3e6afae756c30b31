// The link's part of the plug-in interface is found by name in the plug-in
// file; its internal functions stay hidden.
#include <gtest/gtest.h>

#include "Library.h"

namespace link_exports_test {

// Loads the built plug-in file at run time and looks up link functions by name, as a host program
// would. The first list must be found under exactly these plain names, and the second must not be
// found. Renaming a listed function, giving it C++ linkage or changing its visibility therefore
// shows up here. Nothing is called, so signatures are not checked.
TEST(LinkExports, FoundByNameInThePlugInFile)
{
    CString path = CString(KR_BIN_DIR) + "/KRPlugin.krp";
    HMODULE module = LoadLibrary(path);
    // Stops the test here if loading fails, since the lookups need a valid module; the library
    // error explains the failure.
    ASSERT_NE(module, nullptr) << GetLibraryError().GetString();
    for (const char* name : {"DeviceOpen",
                             "DeviceClose",
                             "IsValid",
                             "CommOpen",
                             "CommClose",
                             "ClearRecvBuff",
                             "krSendPacket",
                             "krRecvPacket",
                             "SendPacket",
                             "RecvPacket",
                             "OperandRead",
                             "OperandWrite",
                             "OperandBitWrite",
                             "OperandRandomRead",
                             "GetStatus",
                             "SetStatus",
                             "DelAlarmInfo",
                             "Reset",
                             "GoOneStep",
                             "GoStepTo",
                             "GetPlcVersion",
                             "krDownloadTimeData",
                             "SendMonitorEntry",
                             "SendMonitorRequest",
                             "krNotifyWorkingContent",
                             "IsBitOperand",
                             "krVerify",
                             "krDownload",
                             "krUpload",
                             "krDownloadFirmware",
                             "krReadDebugInfo",
                             "krWriteDebugInfo",
                             "ReadDebugInfo",
                             "WriteDebugInfo",
                             "GetOperandTypeForDebug",
                             "Verify",
                             "DownloadDuringRun",
                             "FlashWriteProc",
                             "Download",
                             "DownloadFunc",
                             "OperandRandomWrite"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    // krRecvAck and networkConnect are looked up under their plain and their mangled C++ names,
    // because an exported C++ function would appear only under the mangled one. A change of
    // parameter types alters that name, so the string has to follow it.
    for (const char* name :
         {"krRecvAck", "_Z9krRecvAckP8CLdrRootssR6CArrayIhhE", "networkConnect", "_Z14networkConnectv", "sendPacketUsb",
          "Upload", "SendTcSetPacket", "krDownloadFile", "DevFormCheck", "FuncDataChek"})
        EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
    // Unloading comes last, as the handle is used by each lookup above.
    FreeLibrary(module);
}

} // namespace link_exports_test
