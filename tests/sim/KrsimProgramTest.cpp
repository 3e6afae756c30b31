// The krsim program: it prints its port and serves the link until stopped.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "KRPlugin/Link/Transfers.h"
#include "KRPlugin/Link/WordFrames.h"
#include "SimProjectFixture.h"
#include "StartProgram.h"

namespace krsim_program_test {

namespace {

// Starts krsim and reads where it listens.
class Launcher {
public:
    // Stops krsim even when a failed ASSERT leaves the test early.
    ~Launcher() { Stop(); }
    // Starts krsim with the arguments; answers the port it printed.
    int Launch(std::vector<std::string> args)
    {
        int out[2];
        // Both pipe ends close in the child on exec. The copy that dup2 makes on descriptor 1 does
        // not inherit the flag, so krsim keeps just its standard output.
        if (::pipe2(out, O_CLOEXEC) != 0)
            return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        m_pid = krtest::StartProgram(std::string(KR_BIN_DIR) + "/krsim", args, krtest::ThisEnvironment(), &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The parent's write end is closed by now, so fgets reports end of file if krsim exits
        // without printing, and port stays -1.
        FILE* f = ::fdopen(out[0], "r");
        char line[256] = {};
        int port = -1;
        if (std::fgets(line, sizeof line, f))
            std::sscanf(line, "krsim listening on 127.0.0.1 port %d", &port);
        char serial[256] = {};
        // The second line is awaited only with --serial: krsim keeps running with its output open,
        // so waiting for a line that never comes would block the test.
        if (std::find(args.begin(), args.end(), "--serial") != args.end() && std::fgets(line, sizeof line, f) &&
            std::sscanf(line, "krsim serial line %255s", serial) == 1)
            m_serial = serial;
        std::fclose(f);
        return port;
    }
    // Answers the raw wait status, to be read with WIFEXITED and WEXITSTATUS, or -1 if nothing was
    // started. A krsim that ended by itself still waits to be reaped, so its own exit code comes
    // back.
    int Stop()
    {
        int status = -1;
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, &status, 0);
            // A second Stop, such as the destructor's, must not signal a process id the system may
            // have given away again.
            m_pid = -1;
        }
        return status;
    }
    const std::string& SerialLine() const { return m_serial; }

private:
    pid_t m_pid = -1;
    std::string m_serial;
};

class Program : public SimTest {
protected:
    int Launch(std::vector<std::string> args) { return m_launcher.Launch(std::move(args)); }
    int Stop() { return m_launcher.Stop(); }
    Launcher m_launcher;
};

TEST_F(Program, ServesTheChosenVersionRecordAndStopsCleanly)
{
    // With port 0 the number to connect to comes from the line krsim prints, so no fixed port has
    // to be free.
    int port = Launch({"--port", "0", "--version-items", "5", "--run"});
    ASSERT_GT(port, 0);
    UseTcp(port);
    // Five items fill record[0] to record[4]; the 77 in record[5] shows that nothing was written
    // after them.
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

// Without --port it listens where the controller does, so the program's
// link reaches it without settings of its own.
TEST_F(Program, ListensOnTheControllersPortByDefault)
{
    const int port = Launch({});
    // Exit code 1 is taken as the port being in use and skips the test. Any other early end falls
    // through to the ASSERT below and fails.
    if (port < 0) {
        const int status = Stop();
        if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
            GTEST_SKIP() << "another program holds port 8080 on this machine";
    }
    ASSERT_EQ(port, 8080);
    UseTcp(port);
    short mode = -1;
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), 0);
    EXPECT_EQ(mode, 0);
}

TEST_F(Program, FaultOptionAppliesToEveryRequest)
{
    int port = Launch({"--port", "0", "--fault", "refuse:21"});
    ASSERT_GT(port, 0);
    UseTcp(port);
    // Asked twice to show that the first refusal does not use the fault up.
    EXPECT_EQ(GoOneStep(Root(), DI()), 21);
    EXPECT_EQ(GoOneStep(Root(), DI()), 21);
}

TEST_F(Program, AFaultCanAimAtOneTypeAfterSomeHavePassed)
{
    // The "+1" lets one matching request pass: the first GoOneStep gives 0 and the later ones 21.
    // GetStatus in between is of another type and is neither refused nor counted.
    int port = Launch({"--port", "0", "--fault", "refuse:21@23+1"});
    ASSERT_GT(port, 0);
    UseTcp(port);
    EXPECT_EQ(GoOneStep(Root(), DI()), 0);
    short mode = -1;
    EXPECT_EQ(GetStatus(Root(), DI(), &mode), 0);
    EXPECT_EQ(GoOneStep(Root(), DI()), 21);
    EXPECT_EQ(GoOneStep(Root(), DI()), 21);
}

TEST_F(Program, BadArgumentsAreRefused)
{
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--version-items", "6"}, std::vector<std::string>{"--fault", "refuse:0"},
          std::vector<std::string>{"--fault", "silence@x"}, std::vector<std::string>{"--fault", "short+"},
          std::vector<std::string>{"--port", "70000"}, std::vector<std::string>{"--what"}}) {
        EXPECT_EQ(Launch(args), -1);
        int status = Stop();
        // Exit code 2 tells refused arguments from the code 1 of a port in use.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    }
}

} // namespace

namespace {

// The program serves a whole project: download, verify, upload and the
// word frames of its serial line.
class ProgramProject : public ProjectTest {
protected:
    Launcher launcher;
};

TEST_F(ProgramProject, ServesTransfersOverTcpAndTheSerialLine)
{
    const std::vector<BYTE> code = Code(40);
    AddProgram(2, code);
    WriteProject();
    int port = launcher.Launch({"--port", "0", "--serial"});
    ASSERT_GT(port, 0);
    ASSERT_FALSE(launcher.SerialLine().empty());
    UseTcp(port);
    ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);

    UploadData data;
    data.DocRegistry = DI()->DocRegistry;
    ASSERT_EQ(krUpload(Root(), &data, nullptr), 0);
    // Without this flag the test would pass when the upload holds no "2.i" at all.
    bool found = false;
    for (const UploadFileInfo& file : data.Files)
        if (file.Name == "2.i") {
            found = true;
            EXPECT_EQ(file.Data, code);
        }
    EXPECT_TRUE(found);

    // CommOpen is given no port, so the mapping of port 4 to krsim's serial line and the choice of
    // port 4 must be stored first.
    WriteRegString(HKEY_CURRENT_USER, kSerialDevicesKey, "4", launcher.SerialLine().c_str());
    WriteRegString(HKEY_CURRENT_USER, kCommKey, "Port", "4");
    ASSERT_EQ(CommOpen(Root()), 0);
    DWORD sum = 0;
    // Adds the code as little-endian 32-bit words, wrapping on overflow: bytes 01 02 00 00 add
    // 0x0201. The size must be a multiple of four, as each round reads up to code[i + 3].
    for (size_t i = 0; i < code.size(); i += 4)
        sum += code[i] | code[i + 1] << 8 | code[i + 2] << 16 | static_cast<DWORD>(code[i + 3]) << 24;
    EXPECT_EQ(Verify(Root(), sum), 0);
    // A sum that is off by one must fail, which shows that the 0 above came from a real
    // comparison.
    EXPECT_EQ(Verify(Root(), sum + 1), -10);
    CommClose(Root());
}

TEST_F(ProgramProject, RunsTheDownloadedProgramOnItsScanTimer)
{
    const DWORD x0 = Op(WordAddress("X", 0, true), 1), y0 = Op(WordAddress("Y", 0, true), 1);
    AddProgram(1, CodeBytes({Ins(0, 1, 1), x0, Ins(26, 1, 1), y0, Ins(366, 0)}));
    WriteProject();
    int port = launcher.Launch({"--port", "0", "--run", "--scan-ms", "5"});
    ASSERT_GT(port, 0);
    UseTcp(port);
    ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);
    ASSERT_EQ(OperandBitWrite(Root(), DI(), "X0", 1, 1), 0);
    // The program's own timer scans: Y0 follows within a bounded wait.
    CWordArray y;
    // At most 200 tries with 10 ms between them, so about two seconds plus the reads. The check
    // after the loop turns a timeout into a failure.
    for (int tries = 0; tries < 200; ++tries) {
        y.RemoveAll();
        ASSERT_EQ(OperandRead(Root(), DI(), "K4Y0", 1, &y), 0);
        if (y[0] & 1)
            break;
        usleep(10000);
    }
    EXPECT_EQ(y[0] & 1, 1);
}

} // namespace

} // namespace krsim_program_test
