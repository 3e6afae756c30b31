// The simulator's servers: TCP connections, each served on its own thread
// with one request per connection, and the serial line on a
// pseudo-terminal. Their waits are in real time: the simulator stands for a
// device outside the program, not for code that follows the program's clock.
#include "Simulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "KREditor/LinkMessage/DocAccess.h"
#include "KREditor/LinkMessage/Document.h"
#include "SimInternal.h"

namespace krsim {

namespace {

constexpr int kRequestWaitMs = 10000;
// A connection the link keeps open without a word is dropped after this.
constexpr int kHoldMaxMs = 600000;
// The receiver counts a frame's payload and checksum in 16 bits.
constexpr size_t kMaxPayload = 65533;
// A serial frame that does not complete within this is dropped, and the
// line is searched for the next frame.
constexpr int kSerialFrameWaitMs = 2000;

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

using Clock = std::chrono::steady_clock;

long long MsLeft(Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// Ends a server thread: a byte on its wake pipe, then the join.
void WakeAndJoin(std::thread& thread, int wake)
{
    if (!thread.joinable())
        return;
    char c = 1;
    if (::write(wake, &c, 1) < 0)
        std::perror("krsim: stop");
    thread.join();
}

// Reads exactly count bytes unless the peer closes, the wait ends or the
// simulator stops.
bool ReadExactly(int fd, int wake, BYTE* out, size_t count, int waitMs, bool socket)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    size_t got = 0;
    while (got < count) {
        long long left = MsLeft(deadline);
        if (left <= 0)
            return false;
        pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(p, 2, static_cast<int>(left)) <= 0 || p[1].revents)
            return false;
        ssize_t r = socket ? ::recv(fd, out + got, count - got, 0) : ::read(fd, out + got, count - got);
        if (r <= 0)
            return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

DWORD Sum(const BYTE* bytes, size_t count)
{
    DWORD sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

// A request frame; false for anything that is not a well-formed frame.
bool ReadRequestFrame(int fd, int wake, CByteArray& payload)
{
    BYTE header[4];
    if (!ReadExactly(fd, wake, header, 4, kRequestWaitMs, true) || header[0] != 0xFF || header[1] != 0x00)
        return false;
    size_t length = header[2] | (header[3] << 8);
    std::vector<BYTE> body(length + 2);
    if (!ReadExactly(fd, wake, body.data(), body.size(), kRequestWaitMs, true))
        return false;
    if ((body[length] | (body[length + 1] << 8)) != static_cast<int>(Sum(body.data(), length) & 0xFFFF))
        return false;
    payload.Std().assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(length));
    return true;
}

void SendAll(int fd, const std::vector<BYTE>& bytes, bool socket)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t r = socket ? ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL)
                           : ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (r <= 0) {
            if (r < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 1000) > 0)
                    continue;
            }
            return;
        }
        sent += static_cast<size_t>(r);
    }
}

// A byte frame around the payload, spoilt as the fault asks.
std::vector<BYTE> ByteFrame(const CByteArray& payload, FaultKind corruption)
{
    const size_t length = static_cast<size_t>(payload.GetSize());
    DWORD sum = Sum(payload.GetData(), length);
    if (corruption == FaultKind::BadSum)
        ++sum;
    std::vector<BYTE> frame(4 + length + 2);
    frame[0] = 0xFF;
    frame[1] = corruption == FaultKind::BadHeader ? 0x01 : 0x00;
    frame[2] = LOBYTE(static_cast<WORD>(length));
    frame[3] = HIBYTE(static_cast<WORD>(length));
    std::copy(payload.begin(), payload.end(), frame.begin() + 4);
    frame[4 + length] = LOBYTE(static_cast<WORD>(sum));
    frame[5 + length] = HIBYTE(static_cast<WORD>(sum));
    if (corruption == FaultKind::ShortData)
        frame.resize(4 + length / 2);
    return frame;
}

std::vector<BYTE> WordFrame(const std::vector<WORD>& words, FaultKind corruption)
{
    WORD sum = static_cast<WORD>(words.size());
    for (WORD w : words)
        sum = static_cast<WORD>(sum + w);
    if (corruption == FaultKind::BadSum)
        ++sum;
    std::vector<BYTE> frame = {0xFF, static_cast<BYTE>(corruption == FaultKind::BadHeader ? 0x01 : 0x00),
                               LOBYTE(static_cast<WORD>(words.size())), HIBYTE(static_cast<WORD>(words.size()))};
    for (WORD w : words) {
        frame.push_back(LOBYTE(w));
        frame.push_back(HIBYTE(w));
    }
    frame.push_back(LOBYTE(sum));
    frame.push_back(HIBYTE(sum));
    if (corruption == FaultKind::ShortData)
        frame.resize(frame.size() / 2);
    return frame;
}

document* RefusalOf(DWORD code)
{
    document* reply = docCreate(47); // DOCTYPE_RESPONSE_INFO
    kr::DocSetU32(reply, "COMM_COMMAND", 5);
    kr::DocSetU32(reply, "RESPONSE_INFO", code);
    return reply;
}

// Waits out a delay fault; false when the simulator stops or the peer
// speaks or goes meanwhile.
bool WaitDelay(int fd, int wake, DWORD ms)
{
    pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    return ::poll(p, 2, static_cast<int>(ms)) == 0;
}

} // namespace

namespace {

// The request a thread is handling still counts as busy until it is settled.
thread_local bool* t_unsettled = nullptr;

} // namespace

void CControllerSim::NoteHandled()
{
    if (t_unsettled && *t_unsettled) {
        *t_unsettled = false;
        --m_busy;
    }
}

bool CControllerSim::Quiet()
{
    if (m_busy.load() > 0)
        return false;
    if (m_listen >= 0) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0)
            return false;
    }
    // What the link writes on the pseudo-terminal is moved to this side by a
    // kernel worker, late on a busy machine, and no byte count shows it
    // before; a poll waits for that move before it answers.
    if (m_serialMaster >= 0) {
        pollfd line{m_serialMaster, POLLIN, 0};
        if (::poll(&line, 1, 0) > 0 && (line.revents & POLLIN))
            return false;
    }
    return m_busy.load() == 0;
}

struct CControllerSim::Connection {
    std::thread Thread;
};

CControllerSim::CControllerSim() : m_version{2, 1, 5, 0, 103, 0x1128AA00, 2}, m_words(kWordSpace, 0)
{
    if (!docRegistryGet())
        docRegistryInit();
    m_project = std::make_shared<Project>();
}

CControllerSim::~CControllerSim()
{
    Stop();
    StopSerial();
}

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
    WakeAndJoin(m_thread, m_wake[1]);
    StopConnections();
    CloseFd(m_listen);
    CloseFd(m_wake[0]);
    CloseFd(m_wake[1]);
    m_port = -1;
}

void CControllerSim::StopConnections()
{
    std::vector<std::unique_ptr<Connection>> threads;
    {
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        m_stopping = true;
        threads.swap(m_connections);
    }
    m_connectionTaken.notify_all();
    for (auto& t : threads)
        t->Thread.join();
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    for (int fd : m_pending) {
        ::close(fd);
        --m_busy;
    }
    m_pending.clear();
    m_idle = 0;
    m_stopping = false;
}

void CControllerSim::ServeConnections()
{
    std::unique_lock<std::mutex> lock(m_connectionsMutex);
    for (;;) {
        ++m_idle;
        m_connectionTaken.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        --m_idle;
        if (m_stopping)
            return;
        const int fd = m_pending.front();
        m_pending.pop_front();
        lock.unlock();
        bool unsettled = true;
        t_unsettled = &unsettled;
        HandleConnection(fd);
        NoteHandled();
        t_unsettled = nullptr;
        ::close(fd);
        lock.lock();
    }
}

void CControllerSim::Serve()
{
    for (;;) {
        size_t open = 0;
        {
            std::lock_guard<std::mutex> lock(m_connectionsMutex);
            open = m_connections.size() - m_idle + m_pending.size();
        }
        // At the limit, new connections wait in the queue until one ends.
        pollfd p[2] = {{m_listen, static_cast<short>(open < kMaxConnections ? POLLIN : 0), 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, open < kMaxConnections ? -1 : 50) < 0)
            continue;
        if (p[1].revents)
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Each connection is served by a thread of its own: a peer that
        // sends half a frame holds up nobody but itself. The threads stay
        // for later connections, as a new thread for every exchange would
        // cost more than the exchange.
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        // Busy from the moment it is taken: the peer sends its request at once.
        ++m_busy;
        m_pending.push_back(fd);
        if (m_pending.size() > m_idle) {
            auto connection = std::make_unique<Connection>();
            connection->Thread = std::thread([this] { ServeConnections(); });
            m_connections.push_back(std::move(connection));
        }
        m_connectionTaken.notify_one();
    }
}

void CControllerSim::LogRequest(const CByteArray& payload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(payload);
    m_requestBytes += static_cast<size_t>(payload.GetSize());
    while (m_requests.size() > kRequestLogLimit || (m_requests.size() > 1 && m_requestBytes > kRequestLogBytes)) {
        m_requestBytes -= static_cast<size_t>(m_requests.front().GetSize());
        m_requests.pop_front();
    }
}

Fault CControllerSim::TakeFault(DWORD type, DWORD command)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        auto& [fault, times] = *it;
        if ((fault.Type != kAny && fault.Type != type) || (fault.Command != kAny && fault.Command != command))
            continue;
        if (fault.Skip > 0) {
            --fault.Skip;
            return {};
        }
        Fault taken = fault;
        if (times > 0 && --times == 0)
            m_faults.erase(it);
        return taken;
    }
    return {};
}

void CControllerSim::HandleConnection(int connection)
{
    CByteArray payload;
    if (!ReadRequestFrame(connection, m_wake[0], payload))
        return; // not a frame: a controller does not answer noise
    LogRequest(payload);
    kr::DocPtr request = kr::DocDecode(payload);
    if (!request) {
        NoteHandled();
        return;
    }
    DWORD command = 0;
    kr::DocGetU32(request.get(), "COMM_COMMAND", command);
    Fault fault = TakeFault(docTypeGetId(docGetType(request.get())), command);
    if (fault.Kind == FaultKind::Silence) {
        NoteHandled();
        WaitForClose(connection, kHoldMaxMs);
        return;
    }
    kr::DocPtr reply(fault.Kind == FaultKind::Refuse ? RefusalOf(fault.Param) : Answer(request.get()));
    if (fault.Kind == FaultKind::Delay && !WaitDelay(connection, m_wake[0], fault.Param))
        return; // the link has given up meanwhile
    // The whole request has been read, so closing after the answer loses
    // nothing: the link reads the answer and then the end of the connection.
    SendReply(connection, reply.get(), fault.Kind);
    NoteHandled();
}

bool CControllerSim::SendReply(int connection, const document* reply, FaultKind corruption)
{
    CByteArray payload;
    if (!reply || !kr::DocEncode(reply, payload))
        return false;
    // An answer longer than a frame can count would go out with a length
    // that lies about it: the request is refused instead.
    if (static_cast<size_t>(payload.GetSize()) > kMaxPayload) {
        kr::DocPtr refusal(RefusalOf(kRefuseAnswerTooLarge));
        kr::DocEncode(refusal.get(), payload);
    }
    SendAll(connection, ByteFrame(payload, corruption), true);
    return true;
}

void CControllerSim::WaitForClose(int connection, int maxMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
    char buffer[256];
    for (;;) {
        long long left = MsLeft(deadline);
        if (left <= 0)
            return;
        pollfd p[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, static_cast<int>(left)) <= 0 || p[1].revents)
            return;
        if (::recv(connection, buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

// ---- the serial line ------------------------------------------------------------

std::string CControllerSim::StartSerial()
{
    StopSerial();
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::pipe2(m_serialWake, O_CLOEXEC) != 0) {
        CloseFd(master);
        return std::string();
    }
    termios t{};
    ::tcgetattr(master, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(master, TCSANOW, &t);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    char name[256] = {};
    if (::ptsname_r(master, name, sizeof name) != 0) {
        CloseFd(master);
        CloseFd(m_serialWake[0]);
        CloseFd(m_serialWake[1]);
        return std::string();
    }
    m_serialMaster = master;
    m_serialThread = std::thread([this] { ServeSerial(); });
    return name;
}

void CControllerSim::StopSerial()
{
    WakeAndJoin(m_serialThread, m_serialWake[1]);
    CloseFd(m_serialMaster);
    CloseFd(m_serialWake[0]);
    CloseFd(m_serialWake[1]);
}

void CControllerSim::ServeSerial()
{
    const int fd = m_serialMaster;
    const int wake = m_serialWake[0];
    for (;;) {
        // Wait for the start of a frame, passing over anything else.
        pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0)
            continue;
        if (p[1].revents)
            return;
        if (p[0].revents & (POLLHUP | POLLERR)) {
            // Nobody has the line open: wait a little for the next opener.
            pollfd w{wake, POLLIN, 0};
            if (::poll(&w, 1, 20) > 0)
                return;
            continue;
        }
        ++m_busy;
        bool unsettled = true;
        t_unsettled = &unsettled;
        struct Settle {
            CControllerSim* sim;
            ~Settle()
            {
                sim->NoteHandled();
                t_unsettled = nullptr;
            }
        } settle{this};
        BYTE first = 0;
        if (::read(fd, &first, 1) != 1 || first != 0xFF)
            continue;
        BYTE rest[3];
        if (!ReadExactly(fd, wake, rest, 3, kSerialFrameWaitMs, false) || rest[0] != 0x00)
            continue;
        const size_t count = rest[1] | (rest[2] << 8);
        // Both frames begin alike. A byte frame holds count bytes and their
        // sum; a word frame count words and a sum that adds the count in. A
        // word frame is written in one piece, so when more bytes wait after
        // those of a byte frame, it is a word frame.
        std::vector<BYTE> body(count + 2);
        if (!ReadExactly(fd, wake, body.data(), body.size(), kSerialFrameWaitMs, false))
            continue;
        const bool byteSum =
            (body[count] | (body[count + 1] << 8)) == static_cast<int>(Sum(body.data(), count) & 0xFFFF);
        pollfd more{fd, POLLIN, 0};
        const bool pending = count > 0 && ::poll(&more, 1, 20) > 0;
        if (byteSum && !pending) {
            CByteArray payload;
            payload.Std().assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(count));
            LogRequest(payload);
            kr::DocPtr request = kr::DocDecode(payload);
            if (!request) {
                NoteHandled();
                continue;
            }
            DWORD command = 0;
            kr::DocGetU32(request.get(), "COMM_COMMAND", command);
            Fault fault = TakeFault(docTypeGetId(docGetType(request.get())), command);
            if (fault.Kind == FaultKind::Silence) {
                NoteHandled();
                continue;
            }
            kr::DocPtr reply(fault.Kind == FaultKind::Refuse ? RefusalOf(fault.Param) : Answer(request.get()));
            if (fault.Kind == FaultKind::Delay && !WaitDelay(wake, wake, fault.Param))
                return;
            CByteArray answer;
            if (!reply || !kr::DocEncode(reply.get(), answer))
                continue;
            if (static_cast<size_t>(answer.GetSize()) > kMaxPayload) {
                kr::DocPtr refusal(RefusalOf(kRefuseAnswerTooLarge));
                kr::DocEncode(refusal.get(), answer);
            }
            SendAll(fd, ByteFrame(answer, fault.Kind), false);
            NoteHandled();
            continue;
        }
        body.resize(2 * count + 2);
        if (!ReadExactly(fd, wake, body.data() + count + 2, count, kSerialFrameWaitMs, false))
            continue;
        std::vector<WORD> words(count);
        WORD sum = static_cast<WORD>(count);
        for (size_t i = 0; i < count; ++i) {
            words[i] = static_cast<WORD>(body[2 * i] | (body[2 * i + 1] << 8));
            sum = static_cast<WORD>(sum + words[i]);
        }
        if (sum != static_cast<WORD>(body[2 * count] | (body[2 * count + 1] << 8)) || words.empty()) {
            NoteHandled();
            continue; // not a frame: no answer
        }
        CByteArray logged;
        logged.Std().assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(2 * count));
        LogRequest(logged);
        Fault fault = TakeFault(kWordFrameType, words[0]);
        if (fault.Kind == FaultKind::Silence) {
            NoteHandled();
            continue;
        }
        std::vector<WORD> reply = fault.Kind == FaultKind::Refuse ? std::vector<WORD>{5} : AnswerWords(words);
        if (fault.Kind == FaultKind::Delay && !WaitDelay(wake, wake, fault.Param))
            return;
        SendAll(fd, WordFrame(reply, fault.Kind), false);
        NoteHandled();
    }
}

// ---- faults and the request log -------------------------------------------------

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
    return std::vector<CByteArray>(m_requests.begin(), m_requests.end());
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
    m_requestBytes = 0;
}

// ---- state accessors ------------------------------------------------------------

void CControllerSim::SetRunMode(DWORD mode)
{
    Locked([&] {
        if (mode != m_runMode)
            ResetDebug();
        m_runMode = mode;
    });
}
DWORD CControllerSim::RunMode()
{
    return Locked([&] { return m_runMode; });
}
DWORD CControllerSim::RunProgramId()
{
    return Locked([&] { return m_runProgramId; });
}
void CControllerSim::SetVersion(const std::vector<DWORD>& items)
{
    Locked([&] { m_version = items; });
}
void CControllerSim::SetWord(DWORD address, WORD value)
{
    Locked([&] { m_words[address & (kWordSpace - 1)] = value; });
}
WORD CControllerSim::Word(DWORD address)
{
    return Locked([&] { return m_words[address & (kWordSpace - 1)]; });
}
void CControllerSim::SetScan(DWORD scan)
{
    Locked([&] { m_scan = scan; });
}
void CControllerSim::AddAlarm(const SimAlarm& alarm)
{
    Locked([&] { m_alarms.push_back(alarm); });
}
std::vector<SimAlarm> CControllerSim::Alarms()
{
    return Locked([&] { return m_alarms; });
}
void CControllerSim::SetDebugTable(const SimDebugTable& table)
{
    Locked([&] { m_debug = table; });
}
SimDebugTable CControllerSim::DebugTable()
{
    return Locked([&] { return m_debug; });
}
std::vector<int32_t> CControllerSim::Clock()
{
    return Locked([&] { return m_clock; });
}
int CControllerSim::Resets()
{
    return Locked([&] { return m_resets; });
}
int CControllerSim::Steps()
{
    return Locked([&] { return m_steps; });
}
DWORD CControllerSim::BreakStep()
{
    return Locked([&] { return m_breakStep; });
}
std::vector<DWORD> CControllerSim::MonitorFrame(int frame)
{
    if (frame < 0 || frame >= kMonitorFrames)
        return {};
    return Locked([&] { return m_frames[static_cast<size_t>(frame)]; });
}
std::vector<std::string> CControllerSim::Files()
{
    return Locked([&] {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : m_files)
            names.push_back(name);
        return names;
    });
}
std::vector<BYTE> CControllerSim::FileBytes(const std::string& name)
{
    return Locked([&] {
        auto found = m_files.find(name);
        return found == m_files.end() ? std::vector<BYTE>() : found->second;
    });
}
std::vector<std::string> CControllerSim::StagedFiles()
{
    return Locked([&] {
        std::vector<std::string> names;
        for (const auto& [name, staged] : m_staged)
            names.push_back(name);
        return names;
    });
}
DWORD CControllerSim::NormalUpdate()
{
    return Locked([&] { return m_normalUpdate; });
}
std::vector<BYTE> CControllerSim::WordProgram()
{
    return Locked([&] { return m_wordProgram; });
}
std::vector<BYTE> CControllerSim::OlderBlock(int kind)
{
    return Locked([&] {
        auto found = m_olderBlocks.find(kind);
        return found == m_olderBlocks.end() ? std::vector<BYTE>() : found->second;
    });
}
DWORD CControllerSim::BootState()
{
    return Locked([&] { return m_bootState; });
}
std::vector<BYTE> CControllerSim::RuntimeImage()
{
    return Locked([&] { return m_runtimeImage; });
}
std::vector<BYTE> CControllerSim::FpgaImage()
{
    return Locked([&] { return m_fpgaImage; });
}
int CControllerSim::RuntimeUpgrades()
{
    return Locked([&] { return m_runtimeUpgrades; });
}
int CControllerSim::FpgaUpgrades()
{
    return Locked([&] { return m_fpgaUpgrades; });
}
void CControllerSim::SetFlashWrite(FlashBehaviour behaviour, int writingPolls)
{
    Locked([&] {
        m_flashBehaviour = behaviour;
        m_flashPollsSet = writingPolls;
    });
}
int CControllerSim::FlashPolls()
{
    return Locked([&] { return m_flashPolls; });
}

} // namespace krsim
