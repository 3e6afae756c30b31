#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FileSystem.h"
#include "StartProgram.h"
#include "TempDir.h"

namespace krtest {

// The built program, started as a user starts it, on the offscreen screen,
// with a home of its own. Another program (a test program running the
// program's code) is started the same way, with more of the environment.
class ProgramProcess {
public:
    ProgramProcess(const krtest::TempDir& home, std::vector<std::string> arguments,
                   std::string program = std::string(KR_BIN_DIR) + "/KRP", std::vector<std::string> more = {})
    {
        std::string root = home.Utf8("");
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                        "HOME=" + root,
                                        "XDG_CONFIG_HOME=" + root + "/config",
                                        "XDG_DATA_HOME=" + root + "/data",
                                        "XDG_RUNTIME_DIR=" + root,
                                        "TMPDIR=" + root};
        env.insert(env.end(), more.begin(), more.end());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
        m_pid = StartProgram(program, arguments, env, &actions);
        m_started = m_pid > 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProgramProcess()
    {
        if (m_started && m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_started; }
    void Stop() { Signal(SIGTERM); }
    // A request to end it as the session's end (SIGHUP) or Ctrl+C (SIGINT) makes it.
    void Signal(int signal) { ::kill(m_pid, signal); }
    // The exit status once it ended by itself within the time; -1 otherwise.
    int WaitForExit(std::chrono::seconds limit)
    {
        const int code = krtest::WaitForExit(m_pid, limit);
        if (code >= 0)
            m_ended = true;
        return code;
    }

private:
    pid_t m_pid = -1;
    bool m_started = false;
    bool m_ended = false;
};

inline bool WaitFor(const CString& path, std::chrono::seconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (kr::PathExists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace krtest
