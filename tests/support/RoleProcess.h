#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace krtest {

// The running test started again as a program of its own, in a role the
// test asks for with ProcessRole(). A started program, not a fork: a fork of
// a test program that has run threads (Qt's painting pool among them) takes
// along any lock a thread held at that moment, the sanitizer's allocator's
// too, and can hang at its first allocation. The two talk a byte at a time.
class RoleProcess {
public:
    explicit RoleProcess(const std::string& role, const std::vector<std::string>& environment = {});
    ~RoleProcess();
    RoleProcess(const RoleProcess&) = delete;
    RoleProcess& operator=(const RoleProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Send(char byte);
    // Sends it a signal, as a kill or the end of the session would.
    bool Signal(int signal);
    // The next byte it sent; -1 once it ended, closed its side or kept
    // silent for the whole limit.
    int Receive(std::chrono::seconds limit = std::chrono::seconds(120));
    // Its exit code, 128 + the signal when a signal ended it, -1 when it did
    // not end within the limit. It sees the end of what it reads first.
    int Wait(std::chrono::seconds limit = std::chrono::seconds(120));

private:
    pid_t m_pid = -1;
    int m_line = -1;
};

// The role this program was started in; empty when it runs as itself.
std::string ProcessRole();
// The started side of the line: the next byte from the test that started
// it (-1 at its end), and a byte back.
int ReceiveFromStarter();
bool SendToStarter(char byte);

} // namespace krtest
