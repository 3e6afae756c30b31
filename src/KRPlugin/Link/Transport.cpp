// The link's transport: chosen from the settings as the link opens and
// kept until it closes; the link's exports go to the one chosen.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "Link.h"
#include "Logger.h"
#include "WaitCursor.h"

int WriteAll(int fd, CByteArray& bytes, DWORD waitMs, DWORD emptyPauseMs, bool socket)
{
    int empty = 0;
    while (!bytes.IsEmpty()) {
        ssize_t written = 0;
        int ready = kr::WaitForDescriptorShowingWait(fd, POLLOUT, waitMs);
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
                kr::SleepShowingWait(emptyPauseMs);
            if (++empty > 1)
                return -1;
            continue;
        }
        empty = 0;
        bytes.RemoveAt(0, static_cast<int>(written));
    }
    return 0;
}

namespace {

// A kind of the settings that names no transport: nothing opens, nothing
// travels, and every call answers 0.
class CNoTransport final : public ILinkTransport {
public:
    int Open(CLdrRoot*) override { return 0; }
    int Close(CLdrRoot*) override { return 0; }
    bool IsOpen(CLdrRoot*) override { return false; }
    int Send(CLdrRoot*, CByteArray&) override { return 0; }
    int Receive(CLdrRoot*, BYTE*, int) override { return 0; }
};

} // namespace

ILinkTransport& TransportOfKind(int kind)
{
    static CNoTransport none;
    switch (kind) {
    case TransportUsb: return UsbTransport();
    case TransportSerial: return SerialTransport();
    case TransportTcp: return TcpTransport();
    default: return none;
    }
}

ILinkTransport& LinkTransport(CLdrRoot* root)
{
    ILinkTransport* chosen = root ? LinkWordsOf(root).Transport : nullptr;
    return chosen ? *chosen : TransportOfKind(getTransimitsType());
}

KRPLUGIN_API int DeviceOpen(CLdrRoot* root)
{
    KR_TRACE("PLI_Transport");
    if (!root)
        return -10;
    CLinkLock lock(false);
    ILinkTransport& transport = TransportOfKind(getTransimitsType());
    const int result = transport.Open(root);
    // An open that failed changes no choice: a link that was open before
    // stays with its transport, and one that was not follows the settings.
    if (result == 0)
        LinkWordsOf(root).Transport = &transport;
    return result;
}

KRPLUGIN_API int DeviceClose(CLdrRoot* root)
{
    KR_TRACE("PLI_Transport");
    if (!root)
        return -10;
    CLinkLock lock(false);
    // The transport that was opened is the one closed, whatever the
    // settings say by now.
    const int result = LinkTransport(root).Close(root);
    LinkWordsOf(root).Transport = nullptr;
    return result;
}

KRPLUGIN_API int IsValid(CLdrRoot* root)
{
    KR_TRACE_DETAIL("PLI_Transport");
    if (!root)
        return 0;
    CLinkLock lock(false);
    return LinkTransport(root).IsOpen(root) ? 1 : 0;
}

int krRecvData(CLdrRoot* root, BYTE* buffer, int count) { return LinkTransport(root).Receive(root, buffer, count); }

KRPLUGIN_API void ClearRecvBuff(CLdrRoot* root)
{
    KR_TRACE_DETAIL("PLI_Transport");
    CLinkLock lock(false);
    LinkTransport(root).EndExchange(root);
    EndExchange();
}
