#include "RoleProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "StartProgram.h"

namespace krtest {
namespace {

constexpr const char* kRoleVariable = "KR_TEST_ROLE";
// Where the started program finds its line to the test.
constexpr int kLine = 3;

// The test program's own environment for the started one, without what
// would make it run another shard or write this one's report.
std::vector<std::string> StartedEnvironment(const std::string& role, const std::vector<std::string>& more)
{
    std::vector<std::string> env;
    for (std::string& e : ThisEnvironment())
        if (e.rfind("GTEST_", 0) != 0 && e.rfind(kRoleVariable, 0) != 0)
            env.push_back(std::move(e));
    env.push_back(std::string(kRoleVariable) + "=" + role);
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

// A line whose ends stay clear of the number the started program is given,
// and are not inherited by it or by any other program started meanwhile.
// A socket, so that a byte sent to a side that is gone fails instead of
// ending the test program with SIGPIPE.
bool HighLine(int (&ends)[2])
{
    int raw[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, raw) != 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        ends[i] = ::fcntl(raw[i], F_DUPFD_CLOEXEC, 10);
        ::close(raw[i]);
    }
    if (ends[0] >= 0 && ends[1] >= 0)
        return true;
    for (int fd : ends)
        if (fd >= 0)
            ::close(fd);
    return false;
}

int ReadByte(int fd)
{
    char byte = 0;
    ssize_t got = 0;
    while ((got = ::read(fd, &byte, 1)) < 0 && errno == EINTR) { }
    return got == 1 ? static_cast<unsigned char>(byte) : -1;
}

bool WriteByte(int fd, char byte)
{
    ssize_t put = 0;
    while ((put = ::send(fd, &byte, 1, MSG_NOSIGNAL)) < 0 && errno == EINTR) { }
    return put == 1;
}

} // namespace

RoleProcess::RoleProcess(const std::string& role, const std::vector<std::string>& environment)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return;
    int line[2] = {-1, -1};
    if (!HighLine(line))
        return;
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        ::close(line[0]);
        ::close(line[1]);
        return;
    }
    const std::string program(self, static_cast<size_t>(length));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, line[1], kLine);
    m_pid = StartProgram(
        program, {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name(), "--gtest_brief=1"},
        StartedEnvironment(role, environment), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(line[1]);
    m_line = line[0];
}

RoleProcess::~RoleProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_line >= 0)
        ::close(m_line);
}

bool RoleProcess::Send(char byte) { return m_line >= 0 && WriteByte(m_line, byte); }

bool RoleProcess::Signal(int signal) { return m_pid > 0 && ::kill(m_pid, signal) == 0; }

int RoleProcess::Receive(std::chrono::seconds limit)
{
    if (m_line < 0)
        return -1;
    pollfd ready{m_line, POLLIN, 0};
    int polled = 0;
    while ((polled = ::poll(&ready, 1, static_cast<int>(limit.count() * 1000))) < 0 && errno == EINTR) { }
    return polled == 1 ? ReadByte(m_line) : -1;
}

int RoleProcess::Wait(std::chrono::seconds limit)
{
    if (m_line >= 0) {
        ::close(m_line);
        m_line = -1;
    }
    if (m_pid <= 0)
        return -1;
    const int code = WaitForExit(m_pid, limit);
    if (code >= 0)
        m_pid = -1;
    return code;
}

std::string ProcessRole()
{
    const char* role = std::getenv(kRoleVariable);
    return role ? role : "";
}

int ReceiveFromStarter() { return ReadByte(kLine); }

bool SendToStarter(char byte) { return WriteByte(kLine, byte); }

} // namespace krtest
