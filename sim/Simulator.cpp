// The simulator's server: one connection at a time, one request per
// connection. Its waits are in real time: it stands for a device outside the
// program, not for code that follows the program's clock.
#include "Simulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "KREditor/LinkMessage/Document.h"
#include "KRPlugin/Link/LinkDocs.h"

namespace krsim {

namespace {

constexpr int kRequestWaitMs = 10000;
// A connection the link keeps open without a word is dropped after this.
constexpr int kHoldMaxMs = 600000;

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Reads exactly count bytes unless the peer closes, the wait ends or the
// simulator stops.
bool ReadExactly(int fd, int wake, BYTE* out, size_t count, int waitMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    size_t got = 0;
    while (got < count) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(p, 2, static_cast<int>(left)) <= 0 || p[1].revents)
            return false;
        ssize_t r = ::recv(fd, out + got, count - got, 0);
        if (r <= 0)
            return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// A request frame; false for anything that is not a well-formed frame.
bool ReadRequestFrame(int fd, int wake, CByteArray& payload)
{
    BYTE header[4];
    if (!ReadExactly(fd, wake, header, 4, kRequestWaitMs) || header[0] != 0xFF || header[1] != 0x00)
        return false;
    size_t length = header[2] | (header[3] << 8);
    std::vector<BYTE> body(length + 2);
    if (!ReadExactly(fd, wake, body.data(), body.size(), kRequestWaitMs))
        return false;
    DWORD sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += body[i];
    if ((body[length] | (body[length + 1] << 8)) != static_cast<int>(sum & 0xFFFF))
        return false;
    payload.Std().assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(length));
    return true;
}

void SendAll(int fd, const std::vector<BYTE>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t r = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (r <= 0)
            return;
        sent += static_cast<size_t>(r);
    }
}

} // namespace

CControllerSim::CControllerSim() : m_version{2, 1, 5, 0, 103, 0x1128AA00, 2}, m_words(kWordSpace, 0)
{
    if (!docRegistryGet())
        docRegistryInit();
}

CControllerSim::~CControllerSim() { Stop(); }

int CControllerSim::Start(int port)
{
    Stop();
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return -1;
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 8) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0) {
        CloseFd(m_listen);
        return -1;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
    return m_port;
}

void CControllerSim::Stop()
{
    if (m_thread.joinable()) {
        char c = 1;
        if (::write(m_wake[1], &c, 1) < 0)
            std::perror("krsim: stop");
        m_thread.join();
    }
    CloseFd(m_listen);
    CloseFd(m_wake[0]);
    CloseFd(m_wake[1]);
    m_port = -1;
}

void CControllerSim::Serve()
{
    for (;;) {
        pollfd p[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0)
            continue;
        if (p[1].revents)
            return;
        int connection = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        HandleConnection(connection);
        ::close(connection);
    }
}

Fault CControllerSim::TakeFault()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_faults.empty())
        return {};
    auto& [fault, times] = m_faults.front();
    Fault taken = fault;
    if (times > 0 && --times == 0)
        m_faults.pop_front();
    return taken;
}

void CControllerSim::HandleConnection(int connection)
{
    CByteArray payload;
    if (!ReadRequestFrame(connection, m_wake[0], payload))
        return; // not a frame: a controller does not answer noise
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(payload);
    }
    kr::DocPtr request = kr::DocDecode(payload);
    if (!request)
        return;

    Fault fault = TakeFault();
    if (fault.Kind == FaultKind::Silence) {
        WaitForClose(connection, kHoldMaxMs);
        return;
    }
    kr::DocPtr reply;
    if (fault.Kind == FaultKind::Refuse) {
        reply.reset(docCreate(47)); // DOCTYPE_RESPONSE_INFO
        kr::DocSetU32(reply.get(), "COMM_COMMAND", 5);
        kr::DocSetU32(reply.get(), "RESPONSE_INFO", fault.Param);
    } else {
        reply.reset(Answer(request.get()));
    }
    if (fault.Kind == FaultKind::Delay) {
        // The answer comes late, unless the link has given up by then.
        pollfd p[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, static_cast<int>(fault.Param)) != 0)
            return;
    }
    // The whole request has been read, so closing after the answer loses
    // nothing: the link reads the answer and then the end of the connection.
    SendReply(connection, reply.get(), fault.Kind);
}

bool CControllerSim::SendReply(int connection, const document* reply, FaultKind corruption)
{
    CByteArray payload;
    if (!reply || !kr::DocEncode(reply, payload))
        return false;
    DWORD sum = 0;
    for (BYTE b : payload)
        sum += b;
    if (corruption == FaultKind::BadSum)
        ++sum;
    size_t length = static_cast<size_t>(payload.GetSize());
    std::vector<BYTE> frame = {0xFF, static_cast<BYTE>(corruption == FaultKind::BadHeader ? 0x01 : 0x00),
                               LOBYTE(static_cast<WORD>(length)), HIBYTE(static_cast<WORD>(length))};
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(LOBYTE(static_cast<WORD>(sum)));
    frame.push_back(HIBYTE(static_cast<WORD>(sum)));
    if (corruption == FaultKind::ShortData)
        frame.resize(4 + length / 2);
    SendAll(connection, frame);
    return true;
}

void CControllerSim::WaitForClose(int connection, int maxMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    char buffer[256];
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return;
        pollfd p[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, static_cast<int>(left)) <= 0 || p[1].revents)
            return;
        if (::recv(connection, buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

void CControllerSim::InjectFault(Fault fault, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.emplace_back(fault, times);
}

void CControllerSim::ClearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

std::vector<CByteArray> CControllerSim::Requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

document* CControllerSim::LastRequest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_requests.empty())
        return nullptr;
    return kr::DocDecode(m_requests.back()).release();
}

void CControllerSim::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

} // namespace krsim
