/*
 * Launches child processes with posix_spawn and collects their result by polling. The pid from
 * StartProgram goes to WaitForExit, which also reaps the child.
 */
#include "StartProgram.h"

#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace krtest {

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const posix_spawn_file_actions_t* actions)
{
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = environment;
    // posix_spawn wants null-terminated arrays of mutable pointers, so these point into the local
    // copies, which must not change or go away before the call.
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // A failure comes back as a nonzero error number, and the path is used as given, without a
    // PATH search.
    return posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

std::vector<std::string> ThisEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    return env;
}

int WaitForExit(pid_t pid, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        // WNOHANG yields 0 while the child still runs. Death by SIGKILL (9) gives 137.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

} // namespace krtest
