// The online entry points of the library and the Modbus mapping check.
#include "OnlineEntry.h"

#include <cctype>

#include "Interface/EthernetInfo.h"
#include "Interface/ModbusMap.h"
#include "Interface/SerialInfo.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "Logger.h"
#include "OnlineInternal.h"
#include "OnlineTextIds.h"
#include "OnlineTransfers.h"
#include "Resources.h"

namespace {

// Runs the online commands that need no ladder view, and checks the Modbus mappings before a
// download. The commands reach the plug-in binding through the coupler, either passed in or taken
// from the application, and report their outcome in message boxes as well as in the result.
// Commands that disturb the controller ask the user first and touch nothing on a refusal. The
// mapping check never contacts the controller itself: it picks the maps in use from the project
// data and passes each filled entry through CheckEntry, which parses the device and compares its
// range with the memory table.
CTCoupler* AppCoupler()
{
    CKRMXApp* app = GetKRMXApp();
    return app ? app->m_pCoupler : nullptr;
}

void UpdateMainWindow()
{
    CKRMXApp* app = GetKRMXApp();
    if (app && app->m_pMainWnd)
        app->m_pMainWnd->UpdateWindow();
}

// The count of a mapping entry: only a whole decimal number of at least one
// point gives a range; anything else is no range at all.
bool ParsePoints(const CString& text, long& points)
{
    const std::string digits = text.GetString();
    // At most nine digits are taken, so the largest count, 999999999, still fits a 32-bit long and
    // stol cannot throw.
    if (digits.empty() || digits.size() > 9)
        return false;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    points = std::stol(digits);
    return points >= 1;
}

// 0, or which of the two faults the entry has.
int CheckEntry(CCustomDLL& binding, const ModbusMatchRow& row, int badDevice, int outOfRange)
{
    tagOPERAND_INFO info;
    // A constant parses as an operand but has no device area to fit in.
    if (binding.AnalyseOperand(row.OM, &info, CString()) != 0 || !info.TableItem ||
        info.TableItem->Kind == MemKindConstant)
        return badDevice;
    // A device without a memory area and an unusable count are both answered as out of range, not
    // as a bad device.
    const tagMEMORY_TABLE* area = binding.GetMemTableItem(info.Device);
    long points = 0;
    if (!area || !ParsePoints(row.Points, points))
        return outOfRange;
    // The last point used is number + count - 1: 10 points from 100 end at 109, which fits if High
    // is 109 and fails if it is 108. The sum is made in 64 bits so that a large count cannot
    // overflow.
    return static_cast<long long>(info.Number) + points - 1 > area->High ? outOfRange : 0;
}

} // namespace

int KrOnlineSetting(CLdrRoot* coupler)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CCustomDLL* binding = coupler ? static_cast<CTCoupler*>(coupler)->GetCustomDLL() : nullptr;
    if (!binding)
        return 0;
    binding->KrOnlineSetting();
    return 1;
}

int KrRemoteReset()
{
    using namespace kr::online;
    using namespace kr::online::ids;

    KR_TRACE(kOnlineTag);
    CKRMXApp* app = GetKRMXApp();
    if (ShowMessage(kResetQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return -1;
    CTCoupler* coupler = AppCoupler();
    if (!app || !coupler) {
        ShowMessage(kCommFailed, MB_ICONSTOP, true);
        return 1;
    }
    // The controller restarts: nothing may go on asking it for values.
    if (app->m_MultiMonitor.GetSizeMultiMonitorView() > 0)
        coupler->MonitorAllOff(nullptr);
    if (coupler->RemoteReset() != 0) {
        ShowMessage(kCommFailed, MB_ICONSTOP, true);
        return 1;
    }
    // Holds the flow for the whole note time of 5000 ms: a note closed after 2000 ms is followed
    // by a wait of 3000 ms. The message that the reset is done therefore never comes earlier.
    kr::ShowResetNote(app);
    ShowMessage(kr::IDS_RESET_DONE, MB_ICONINFORMATION);
    return 0;
}

int KrTimeUpdate(CLdrRoot* root)
{
    using namespace kr::online;
    using namespace kr::online::ids;

    KR_TRACE(kOnlineTag);
    auto* coupler = static_cast<CTCoupler*>(root);
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    // After a failed open the function leaves without DeviceClose; from here on the link is open
    // and must be closed before returning.
    if (!binding || binding->DeviceOpen(coupler) != 0) {
        ShowMessage(kCommFailed, MB_ICONSTOP, true);
        return 7;
    }
    // Only an answer of 1 counts as success. The result of this function stays 0 either way, so a
    // caller learns of a failed clock setting only through the message shown.
    const int sent = binding->krDownloadTimeData(coupler, Settings());
    ShowMessage(sent == 1 ? kClockSet : kClockFailed, sent == 1 ? MB_ICONINFORMATION : MB_ICONERROR);
    binding->DeviceClose(coupler);
    return 0;
}

int KrFirmwareUpdate()
{
    using namespace kr::online;
    using namespace kr::online::ids;

    CDllResourceGuard resources;
    if (ShowMessage(kFirmwareQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return 7;
    CKRMXApp* app = GetKRMXApp();
    CTCoupler* coupler = AppCoupler();
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    // The controller has to be stopped before it is asked to accept firmware; if that fails, no
    // request is sent.
    if (!binding || CCustomDLL::SetPlcToStop(app, binding, coupler) != 0)
        return 7;
    // Only the answer 0 starts the download. Each path from here returns 1, even a refusal or a
    // failed download, so the result does not tell whether new firmware is in the controller.
    switch (coupler->NotifyWorkingContent(2)) {
    case 0: kr::RunFirmwareDownload(); break;
    case -1: ShowMessage(kFirmwareNoAnswer, MB_ICONEXCLAMATION); break;
    case kr::online::kRefusedBusy: ShowMessage(kFirmwareBusy, MB_ICONEXCLAMATION); break;
    case kr::online::kRefusedState: ShowMessage(kFirmwareRefused, MB_ICONEXCLAMATION); break;
    default: break;
    }
    UpdateMainWindow();
    return 1;
}

int KrFirmwareCheck() { return 1; }

int OnAppAbout(CTCoupler* coupler)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    return binding ? binding->OnAppAbout(coupler) : 0;
}

int OnCheckForModbusSet(CCustomDLL* binding)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CKRMXApp* app = GetKRMXApp();
    // Without a binding or an application there is nothing to check against, and the check counts
    // as passed.
    if (!binding || !app)
        return ModbusCheckPassed;
    const ProjectNodeData& nodes = app->m_NodeData;
    bool tcpInUse = false;
    for (int i = 0; nodes.LinkObjects && i < kLinkObjects; ++i) {
        const LinkObject& link = nodes.LinkObjects->Obj[i];
        // A single link object naming the protocol, as communication or device type, is enough to
        // bring the Ethernet map into the check.
        tcpInUse = tcpInUse || link.CommType == "MODBUS/TCP" || link.DevType == "MODBUS/TCP";
    }
    constexpr int kSerialModbusPort = 2;
    const bool serialInUse = nodes.RtuBasic && nodes.RtuBasic->Port[kSerialModbusPort].CommType != 0;
    struct Source {
        const ModbusTcpMatchOM* map;
        int table;
        int badDevice;
        int outOfRange;
    };
    // A map that is not in use becomes null here, which is how the loop below knows to skip it;
    // faults left in an unused map do not block a download.
    const ModbusTcpMatchOM* tcp = tcpInUse ? nodes.EthernetModbusMap : nullptr;
    const ModbusTcpMatchOM* serial = serialInUse ? nodes.SerialModbusMap : nullptr;
    const Source sources[] = {
        {tcp, MdbCoils, ModbusEthernetBadDevice, ModbusEthernetOutOfRange},
        {tcp, MdbDiscInput, ModbusEthernetBadDevice, ModbusEthernetOutOfRange},
        {tcp, MdbRegiHolding, ModbusEthernetBadDevice, ModbusEthernetOutOfRange},
        {tcp, MdbRegiInput, ModbusEthernetBadDevice, ModbusEthernetOutOfRange},
        {serial, MdbCoils, ModbusSerialBadDevice, ModbusSerialOutOfRange},
        {serial, MdbDiscInput, ModbusSerialBadDevice, ModbusSerialOutOfRange},
        {serial, MdbRegiHolding, ModbusSerialBadDevice, ModbusSerialOutOfRange},
        {serial, MdbRegiInput, ModbusSerialBadDevice, ModbusSerialOutOfRange},
    };
    // Entry by entry across all tables: the first fault in that order is the answer.
    for (int row = 0; row < kModbusRows; ++row)
        for (const Source& source : sources) {
            if (!source.map)
                continue;
            const ModbusMatchRow& entry = source.map->Row[source.table][row];
            // An empty device marks an unused row. The scan goes on past it, so gaps between
            // entries are allowed.
            if (entry.OM.IsEmpty())
                continue;
            // A serial fault in row 0 is returned ahead of an Ethernet fault in row 1; within one
            // row the order of the sources array decides.
            if (const int fault = CheckEntry(*binding, entry, source.badDevice, source.outOfRange))
                return fault;
        }
    return ModbusCheckPassed;
}
