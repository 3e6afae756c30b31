// TCP link: "open" only loads the controller's address; every request makes
// its own connection when its frame is sent, and the end of the exchange
// closes it again.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Link.h"
#include "Logger.h"
#include "WaitCursor.h"

namespace {

// Process-wide TCP state, used under the link lock.
int g_socket = -1;
char g_address[20] = {};
int g_port = 0;
int g_retries = 0;

constexpr DWORD kSendWaitMs = 5000;
constexpr DWORD kRecvWaitMs = 5000;
constexpr DWORD kRecvWaitLongMs = 250000;
constexpr DWORD kConnectWaitMs = 1000;
constexpr DWORD kConnectWaitLongMs = 50000;
constexpr int kConnectRetries = 5;

void CloseSocket()
{
    if (g_socket >= 0)
        ::close(g_socket);
    g_socket = -1;
}

} // namespace

int networkOpen(CLdrRoot* /*root*/)
{
    KR_TRACE_DETAIL("PLI_TransportTcp");
    std::memset(g_address, 0, sizeof g_address);
    return getIpAndPort(g_address, &g_port) == 0 ? 0 : -1;
}

bool networkHeldAddressValid() { return isIPAddressValid(CString(g_address)) && g_port != 0; }

int networkConnect()
{
    KR_TRACE_DETAIL("PLI_TransportTcp");
    for (;;) {
        // A socket left from an exchange that was never ended is closed,
        // not leaked.
        CloseSocket();
        g_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (g_socket < 0)
            return -1;
        // The socket stays non-blocking: every wait goes through the clock.
        int flags = ::fcntl(g_socket, F_GETFL, 0);
        if (flags < 0 || ::fcntl(g_socket, F_SETFL, flags | O_NONBLOCK) < 0) {
            CloseSocket();
            return -1;
        }
        if (getIpAndPort(g_address, &g_port) != 0) {
            CloseSocket();
            return -1;
        }
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(static_cast<uint16_t>(g_port));
        if (g_port == 0 || !isIPAddressValid(CString(g_address)) ||
            inet_pton(AF_INET, g_address, &peer.sin_addr) != 1) {
            CloseSocket();
            return -1;
        }
        int r = ::connect(g_socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
        if (r == 0)
            return 0;
        if (errno != EINPROGRESS) {
            CloseSocket();
            g_retries = 0;
            return -1;
        }
        DWORD wait = IsLongOperation() ? kConnectWaitLongMs : kConnectWaitMs;
        int ready = kr::WaitForDescriptorShowingWait(g_socket, POLLOUT, wait);
        if (ready < 0) {
            CloseSocket();
            g_retries = 0;
            return -1;
        }
        if (ready == 0) {
            CloseSocket();
            if (g_retries < kConnectRetries) {
                ++g_retries;
                kr::SleepShowingWait(200);
                continue;
            }
            g_retries = 0;
            return -1;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(g_socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0 || error != 0) {
            // Refused or unreachable: the controller answered, retrying
            // would not change that.
            CloseSocket();
            g_retries = 0;
            return -1;
        }
        g_retries = 0;
        return 0;
    }
}

int sendPacketNetwork(CLdrRoot* /*root*/, CByteArray& bytes)
{
    KR_TRACE_DETAIL("PLI_TransportTcp");
    if (networkConnect() != 0)
        return -1;
    return WriteAll(g_socket, bytes, kSendWaitMs, 0, true);
}

int krRecvDataNetwork(CLdrRoot* /*root*/, BYTE* buffer, int count)
{
    KR_TRACE_DETAIL("PLI_TransportTcp");
    if (g_socket < 0)
        return -1;
    int got = 0;
    int empty = 0;
    DWORD wait = IsLongOperation() ? kRecvWaitLongMs : kRecvWaitMs;
    while (got < count) {
        int ready = kr::WaitForDescriptorShowingWait(g_socket, POLLIN, wait);
        if (ready <= 0)
            return -1;
        ssize_t r = ::recv(g_socket, buffer + got, static_cast<size_t>(count - got), 0);
        if (r < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0) {
            // The peer has closed: nothing more will come.
            kr::SleepShowingWait(10);
            empty += 2;
            if (empty > 10)
                return -3;
            continue;
        }
        got += static_cast<int>(r);
    }
    return count;
}

int networkRecvEnd(CLdrRoot* /*root*/)
{
    KR_TRACE_DETAIL("PLI_TransportTcp");
    CloseSocket();
    return 0;
}

namespace {

// "Open" only loads the address; every request connects anew as its frame
// is sent, and the end of its exchange closes the connection.
class CTcpTransport final : public ILinkTransport {
public:
    int Open(CLdrRoot* root) override { return networkOpen(root); }
    int Close(CLdrRoot*) override { return 0; }
    bool IsOpen(CLdrRoot*) override { return networkHeldAddressValid(); }
    int Send(CLdrRoot* root, CByteArray& bytes) override { return sendPacketNetwork(root, bytes); }
    int Receive(CLdrRoot* root, BYTE* buffer, int count) override { return krRecvDataNetwork(root, buffer, count); }
    void EndExchange(CLdrRoot* root) override { networkRecvEnd(root); }
};

} // namespace

ILinkTransport& TcpTransport()
{
    static CTcpTransport tcp;
    return tcp;
}
