#pragma once
#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace krtest {

// Starts the program with the arguments after its name and exactly the
// environment given, the file actions done in the started program first.
// Started, not forked: the test program runs no code in a copy of itself
// (RoleProcess.h says why). -1 when it could not be started.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const posix_spawn_file_actions_t* actions = nullptr);

// This process's environment, each entry as NAME=value.
std::vector<std::string> ThisEnvironment();

// The exit code of a started program once it ended, 128 + the signal when a
// signal ended it, -1 when it did not end within the limit.
int WaitForExit(pid_t pid, std::chrono::seconds limit);

} // namespace krtest
