// The krsim program: it prints its port and serves the link until stopped.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "SimFixture.h"

namespace {

class Program : public SimTest {
protected:
    // Starts krsim with the arguments; answers the port it printed.
    int Launch(std::vector<std::string> args)
    {
        int out[2];
        if (::pipe(out) != 0)
            return -1;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            std::string path = std::string(KR_BIN_DIR) + "/krsim";
            std::vector<char*> argv = {const_cast<char*>(path.c_str())};
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* f = ::fdopen(out[0], "r");
        char line[128] = {};
        int port = -1;
        if (std::fgets(line, sizeof line, f))
            std::sscanf(line, "krsim listening on 127.0.0.1 port %d", &port);
        std::fclose(f);
        return port;
    }
    int Stop()
    {
        int status = -1;
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        return status;
    }
    ~Program() override { Stop(); }
    pid_t m_pid = -1;
};

TEST_F(Program, ServesTheChosenVersionRecordAndStopsCleanly)
{
    int port = Launch({"--port", "0", "--version-items", "5", "--run"});
    ASSERT_GT(port, 0);
    UseTcp(port);
    unsigned record[7] = {0, 0, 0, 0, 0, 77, 77};
    EXPECT_EQ(GetPlcVersion(Root(), DI(), record), 1);
    EXPECT_EQ(record[4], 103u);
    EXPECT_EQ(record[5], 77u);
    short mode = 0;
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), 0);
    EXPECT_EQ(mode, 1);
    int status = Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Program, FaultOptionAppliesToEveryRequest)
{
    int port = Launch({"--fault", "refuse:21"});
    ASSERT_GT(port, 0);
    UseTcp(port);
    EXPECT_EQ(GoOneStep(Root(), DI()), 21);
    EXPECT_EQ(GoOneStep(Root(), DI()), 21);
}

TEST_F(Program, BadArgumentsAreRefused)
{
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--version-items", "6"}, std::vector<std::string>{"--fault", "refuse:0"},
          std::vector<std::string>{"--port", "70000"}, std::vector<std::string>{"--what"}}) {
        EXPECT_EQ(Launch(args), -1);
        int status = Stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    }
}

} // namespace
