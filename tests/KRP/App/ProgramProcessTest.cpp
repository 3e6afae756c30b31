#include <gtest/gtest.h>

#include "ProgramProcess.h"

namespace program_process_test {

namespace {

using krtest::ProgramProcess;
using krtest::WaitFor;

TEST(ProgramProcess, StartsOffscreenAndEndsInOrderOnARequestToStop)
{
    krtest::TempDir home;
    ProgramProcess program(home, {});
    ASSERT_TRUE(program.Started());
    // The start-up lock shows the program is starting; a stop that comes
    // early ends it at its first wait or event loop, whether the main
    // window is there yet or not.
    ASSERT_TRUE(WaitFor(home.File("data/KRP/KRAppMutex.lock"), std::chrono::seconds(60)));
    program.Stop();
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(60)), 0);
    // The process's own temporary folder is gone.
    EXPECT_TRUE(kr::ListDirectory(home.Path(), "KRP-*").empty());
}

} // namespace

} // namespace program_process_test
