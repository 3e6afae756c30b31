// Transport selection: every operation reads the transport kind from the
// settings again and goes to that transport.
#include "Link.h"
#include "Logger.h"

KRPLUGIN_API int DeviceOpen(CLdrRoot* root)
{
    KR_TRACE("PLI_Transport");
    if (!root)
        return -10;
    CLinkLock lock(false);
    switch (getTransimitsType()) {
    case TransportUsb: return CommUsbConnection(root);
    case TransportSerial: return CommOpen(root);
    case TransportTcp: return networkOpen(root);
    default: return 0;
    }
}

KRPLUGIN_API int DeviceClose(CLdrRoot* root)
{
    KR_TRACE("PLI_Transport");
    if (!root)
        return -10;
    CLinkLock lock(false);
    switch (getTransimitsType()) {
    case TransportUsb: return CommUsbDisconnect(root);
    case TransportSerial: return CommClose(root);
    default: return 0;
    }
}

KRPLUGIN_API int IsValid(CLdrRoot* root)
{
    KR_TRACE("PLI_Transport");
    if (!root)
        return 0;
    CLinkLock lock(false);
    switch (getTransimitsType()) {
    case TransportUsb: return LinkWordsOf(root).Hid ? 1 : 0;
    case TransportSerial: return LinkWordsOf(root).Serial ? 1 : 0;
    case TransportTcp: return networkHeldAddressValid() ? 1 : 0;
    default: return 0;
    }
}

int krRecvData(CLdrRoot* root, BYTE* buffer, int count)
{
    switch (getTransimitsType()) {
    case TransportUsb: return krRecvDataUsb(root, buffer, count);
    case TransportSerial: return krRecvDataComm(root, buffer, count);
    case TransportTcp: return krRecvDataNetwork(root, buffer, count);
    default: return 0;
    }
}

KRPLUGIN_API void ClearRecvBuff(CLdrRoot* root)
{
    KR_TRACE("PLI_Transport");
    CLinkLock lock(false);
    switch (getTransimitsType()) {
    case TransportUsb:
        if (root)
            LinkWordsOf(root).Staging.reset();
        break;
    case TransportTcp: networkRecvEnd(root); break;
    default: break;
    }
    EndExchange();
}
