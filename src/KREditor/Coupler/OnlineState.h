#pragma once
#include "Collections.h"
#include "CString.h"
#include "Interface/InstructionTypes.h"

class CContact;
class COnlineDialog;
class CBatchMonitorWindow;

// One alarm record read from the controller.
struct tagALARM_INFO {
    DWORD Words[6] = {};
};

// What the editor object knows of the controller and of its own monitoring
// while it is online: the controller's state as the monitor cycle read it
// last, the devices monitored and what each frame was registered with, the
// trigger, and the online windows that run now. The monitor entries are
// owned here.
class COnlineState {
public:
    static constexpr int kAlarmRecords = 16;
    static constexpr int kFrames = 32;

    COnlineState() = default;
    ~COnlineState();
    COnlineState(const COnlineState&) = delete;
    COnlineState& operator=(const COnlineState&) = delete;

    WORD m_CurrentStatus = 0;
    DWORD m_PlcScan = 0;
    WORD m_PlcErrorCode = 0;
    int m_PlcErrorStep = 0;
    WORD m_AlarmCount = 0;
    tagALARM_INFO m_Alarms[kAlarmRecords];

    // The monitored elements, each a device the frames read.
    CArray<CContact*, CContact*> m_MonitorEntries;
    // The entries each frame was registered with, and the replies dropped
    // because they came damaged or did not answer what was registered.
    int m_FrameEntries[kFrames] = {};
    int m_DroppedReplies = 0;
    // The trigger kind (0 none, 1 rising, 2 falling edge) and its device.
    int m_Trigger = 0;
    CString m_TriggerDevice;
    // Scratch operand of the monitoring operations.
    tagOPERAND_INFO m_ParsedOperand;
    // Last values of the remote, set/reset and change-value operations.
    int m_OnlineDialogValues[5] = {0, 0, 0, 0, 0};

    // The online dialog that runs now, and the batch monitor window that
    // opened the value dialog running now; neither is owned.
    COnlineDialog* m_pOpenDialog = nullptr;
    CBatchMonitorWindow* m_pValueDialogOpener = nullptr;
};
