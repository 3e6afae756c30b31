// Serial link: 115200 baud, 8 data bits, no parity, one stop bit, no flow
// control; reads return at once with what is there.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "Link.h"
#include "Logger.h"
#include "Registry.h"
#include "WaitCursor.h"

namespace {

constexpr DWORD kWriteWaitMs = 1000;

// Closes the port and releases the block; used by every failed set-up step.
void ClosePort(CLinkWords& words)
{
    if (words.Serial && words.Serial->Fd >= 0) {
        ::ioctl(words.Serial->Fd, TIOCNXCL);
        ::close(words.Serial->Fd);
    }
    words.Serial.reset();
}

int FailOpen(CLinkWords& words, int code)
{
    ClosePort(words);
    return code;
}

} // namespace

KRPLUGIN_API int CommOpen(CLdrRoot* root)
{
    KR_TRACE("PLI_TransportSerial");
    if (!root)
        return -10;
    CLinkLock lock(false);
    const int port = CommSerialPort();
    CLinkWords& words = LinkWordsOf(root);
    if (words.Serial)
        CommClose(root);

    CString path = SerialDevicePath(port);
    if (path.IsEmpty())
        return -1;
    int fd = ::open(path.GetString(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Not shared: a second opener of the port is refused.
    ::ioctl(fd, TIOCEXCL);
    words.Serial = std::make_unique<CSerialLink>();
    words.Serial->Port = port;
    words.Serial->Fd = fd;
    ::tcflush(fd, TCIOFLUSH);

    // Time-outs: a read returns at once with what is there.
    termios timeouts{};
    if (::tcgetattr(fd, &timeouts) != 0)
        return FailOpen(words, -2);
    timeouts.c_cc[VMIN] = 0;
    timeouts.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &timeouts) != 0)
        return FailOpen(words, -3);

    // Port state, built from a raw line.
    termios state{};
    if (::tcgetattr(fd, &state) != 0)
        return FailOpen(words, -4);
    ::cfmakeraw(&state);
    state.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    state.c_cflag |= CS8 | CLOCAL | CREAD;
    state.c_iflag &= ~(IXON | IXOFF | IXANY);
    state.c_cc[VSTART] = 0x11;
    state.c_cc[VSTOP] = 0x13;
    state.c_cc[VMIN] = 0;
    state.c_cc[VTIME] = 0;
    if (::cfsetispeed(&state, B115200) != 0 || ::cfsetospeed(&state, B115200) != 0 ||
        ::tcsetattr(fd, TCSANOW, &state) != 0)
        return FailOpen(words, -5);

    // Raise DTR; a line without modem control (a pseudo-terminal) has none.
    int dtr = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIS, &dtr);
    return 0;
}

KRPLUGIN_API int CommClose(CLdrRoot* root)
{
    KR_TRACE("PLI_TransportSerial");
    if (!root)
        return -10;
    CLinkLock lock(false);
    ClosePort(LinkWordsOf(root));
    return 0;
}

CSerialLink* SerialOf(CLdrRoot* root) { return root ? LinkWordsOf(root).Serial.get() : nullptr; }

int sendPacketComm(CLdrRoot* root, CByteArray& bytes)
{
    KR_TRACE_DETAIL("PLI_TransportSerial");
    CSerialLink* port = SerialOf(root);
    return port ? WriteAll(port->Fd, bytes, kWriteWaitMs, 10, false) : -1;
}

namespace {

// Reads the missing bytes as they come; a read that brings nothing is
// followed by a pause, and too many of them in a row end the wait.
int ReadSerial(CLdrRoot* root, BYTE* buffer, int count, DWORD pauseMs, int maxEmpty)
{
    CSerialLink* port = SerialOf(root);
    if (!port)
        return -1;
    int got = 0;
    int empty = 0;
    bool ready = false;
    while (got < count) {
        ssize_t r = ::read(port->Fd, buffer + got, static_cast<size_t>(count - got));
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        if (r <= 0) {
            // The pause waits on the port, so bytes that arrive meanwhile
            // end it early. A pause that brings none counts as empty, and so
            // does a port that says it is ready and then gives nothing (a
            // line hung up).
            if (ready && ++empty > maxEmpty)
                return -1;
            int waited = kr::WaitForDescriptorShowingWait(port->Fd, POLLIN, pauseMs);
            if (waited < 0)
                return -1;
            ready = waited > 0;
            if (!ready && ++empty > maxEmpty)
                return -1;
            continue;
        }
        ready = false;
        empty = 0;
        got += static_cast<int>(r);
    }
    return count;
}

} // namespace

int krRecvDataComm(CLdrRoot* root, BYTE* buffer, int count)
{
    KR_TRACE_DETAIL("PLI_TransportSerial");
    return ReadSerial(root, buffer, count, 100, 5);
}

int RecvData(CLdrRoot* root, WORD* buffer, int byteCount)
{
    KR_TRACE("PLI_TransportSerial");
    // The word buffer is filled as bytes in the wire's order (little-endian).
    std::vector<BYTE> bytes(static_cast<size_t>(byteCount > 0 ? byteCount : 0));
    int r = ReadSerial(root, bytes.data(), byteCount, 50, 1);
    if (r < 0)
        return -1;
    for (int i = 0; i + 1 < byteCount; i += 2)
        buffer[i / 2] = static_cast<WORD>(bytes[static_cast<size_t>(i)] | (bytes[static_cast<size_t>(i) + 1] << 8));
    return r;
}

int SendData(CLdrRoot* root, const WORD* words, int count)
{
    KR_TRACE("PLI_TransportSerial");
    CSerialLink* port = SerialOf(root);
    if (!port)
        return -1;
    std::vector<BYTE> bytes;
    for (int i = 0; i < count; ++i) {
        bytes.push_back(LOBYTE(words[i]));
        bytes.push_back(HIBYTE(words[i]));
    }
    ssize_t written = ::write(port->Fd, bytes.data(), bytes.size());
    if (written < 0)
        return -1;
    return static_cast<size_t>(written) == bytes.size() ? static_cast<int>(written) : -2;
}

namespace {

class CSerialTransport final : public ILinkTransport {
public:
    int Open(CLdrRoot* root) override { return CommOpen(root); }
    int Close(CLdrRoot* root) override { return CommClose(root); }
    bool IsOpen(CLdrRoot* root) override { return SerialOf(root) != nullptr; }
    int Send(CLdrRoot* root, CByteArray& bytes) override { return sendPacketComm(root, bytes); }
    int Receive(CLdrRoot* root, BYTE* buffer, int count) override { return krRecvDataComm(root, buffer, count); }
};

} // namespace

ILinkTransport& SerialTransport()
{
    static CSerialTransport serial;
    return serial;
}
