// Transport selection: every operation reads the transport kind from the
// settings again and goes to that transport.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "Clock.h"
#include "Link.h"
#include "Logger.h"

int WriteAll(int fd, CByteArray& bytes, DWORD waitMs, DWORD emptyPauseMs, bool socket)
{
    int empty = 0;
    while (!bytes.IsEmpty()) {
        ssize_t written = 0;
        int ready = kr::GetClock().WaitForDescriptor(fd, POLLOUT, waitMs);
        if (ready < 0)
            return -1;
        if (ready > 0) {
            const size_t size = static_cast<size_t>(bytes.GetSize());
            written = socket ? ::send(fd, bytes.GetData(), size, MSG_NOSIGNAL) : ::write(fd, bytes.GetData(), size);
            if (written < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    return -1;
                written = 0;
            }
        }
        if (written == 0) {
            if (emptyPauseMs)
                kr::GetClock().Sleep(emptyPauseMs);
            if (++empty > 1)
                return -1;
            continue;
        }
        empty = 0;
        bytes.RemoveAt(0, static_cast<int>(written));
    }
    return 0;
}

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
    KR_TRACE_DETAIL("PLI_Transport");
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
    KR_TRACE_DETAIL("PLI_Transport");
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
