/*
 * Tests the registry helpers against a settings store in memory, and the logger against real files
 * in temporary folders. The registry tests share a fixture that swaps the store in and out. The
 * logger tests go through one module logger, so each calls InitLogger with its own path before it
 * writes, then reads the file back to see what arrived.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <vector>

#include "FileSystem.h"
#include "Logger.h"
#include "Registry.h"
#include "Settings.h"
#include "TempDir.h"

namespace registry_and_logger_test {

namespace {

// Each test gets a fresh, empty store. The one installed before is put back afterwards, so nothing
// goes on using m_store once the fixture is gone.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = kr::SetSettingsStore(&m_store); }
    void TearDown() override { kr::SetSettingsStore(m_previous); }
    kr::CMemorySettingsStore m_store;
    kr::ISettingsStore* m_previous = nullptr;
};

constexpr const char* kKey = "Software\\KR\\KRPLC\\CustomDLL\\Zo";

TEST_F(RegistryTest, ReadWriteAndSeed)
{
    // A missing number reads as 0 and a missing text as empty.
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kKey, "Port"), 0u);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kKey, "IPAddr"), "");
    EXPECT_EQ(WriteRegString(HKEY_CURRENT_USER, kKey, "IPAddr", "192.168.1.10"), 1);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kKey, "IPAddr"), "192.168.1.10");
    // A value of the other kind reads as missing.
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kKey, "IPAddr"), 0u);

    EXPECT_EQ(WriteRegDword(HKEY_CURRENT_USER, kKey, "Port", 0), 1);
    // Init writes its default only over a value that reads as 0 or empty, and then returns 0; a
    // value already there, like the 7 below, stays and gives 1.
    EXPECT_EQ(InitRegDword(HKEY_CURRENT_USER, kKey, "Port", 3), 0);
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kKey, "Port"), 3u);
    EXPECT_EQ(WriteRegDword(HKEY_CURRENT_USER, kKey, "Port", 7), 1);
    EXPECT_EQ(InitRegDword(HKEY_CURRENT_USER, kKey, "Port", 3), 1);
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kKey, "Port"), 7u);

    EXPECT_EQ(WriteRegString(HKEY_CURRENT_USER, kKey, "CommType", ""), 1);
    EXPECT_EQ(InitRegString(HKEY_CURRENT_USER, kKey, "CommType", "USB"), 0);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kKey, "CommType"), "USB");
    EXPECT_EQ(WriteRegDword(HKEY_CURRENT_USER, kKey, "IPPort", 502), 1);
    // The number 502 reads as missing when asked for as text, so the default text replaces it.
    EXPECT_EQ(InitRegString(HKEY_CURRENT_USER, kKey, "IPPort", "502"), 0);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kKey, "IPPort"), "502");
    EXPECT_EQ(InitRegString(HKEY_CURRENT_USER, kKey, "IPPort", "9"), 1);

    // Over-long texts do not fit the reader's buffer and read as empty.
    EXPECT_EQ(WriteRegString(HKEY_CURRENT_USER, kKey, "Long", CString('x', 300)), 1);
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kKey, "Long"), "");
}

TEST_F(RegistryTest, FailuresAreReportedThroughResults)
{
    m_store.SetReadOnly(true);
    EXPECT_EQ(WriteRegDword(HKEY_CURRENT_USER, kKey, "Port", 1), 0);
    EXPECT_EQ(WriteRegString(HKEY_CURRENT_USER, kKey, "IPAddr", "x"), 0);
    // From Init, 0 means the default was written, so a store that refuses writing gives 1, the
    // same as a value already present.
    EXPECT_EQ(InitRegDword(HKEY_CURRENT_USER, kKey, "Port", 1), 1);
    EXPECT_EQ(InitRegString(HKEY_CURRENT_USER, kKey, "IPAddr", "x"), 1);
}

// Opens at the end, so the position is the size. A file that cannot be opened counts as 0, which
// the lower bound in the rolling test catches.
size_t FileSize(const std::string& p)
{
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    return in ? static_cast<size_t>(in.tellg()) : 0;
}

TEST(Logger, PatternRollingAndOneAppender)
{
    krtest::TempDir dir;
    std::string path = dir.Utf8("LOG/QVDF2_TEST");
    InitLogger(path);
    // The second call must not add another appender, which would write every line twice.
    InitLogger(path);
    ASSERT_NE(kr::ModuleLogger(), nullptr);
    EXPECT_EQ(kr::ModuleLogger()->getAllAppenders().size(), 1u);
    EXPECT_EQ(kr::ModuleLogger()->getAppender("trc").get() != nullptr, true);
    EXPECT_EQ(kr::ModuleLogger()->getLogLevel(), log4cplus::INFO_LOG_LEVEL);

    KR_TRACE("EDR_Comment");
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // "MM/DD HH:MM:SS(mmm.uuu) - EDR_Comment <file> <signature>[<line>]"
    std::regex re(
        R"(^\d\d/\d\d \d\d:\d\d:\d\d\(\d{3}(\.\d{3})?\) - EDR_Comment \S+RegistryAndLoggerTest\.cpp .*\[\d+\]$)");
    EXPECT_TRUE(std::regex_match(line, re)) << line;

    // To pass 20480 bytes, 400 lines need to average more than 51.2 bytes each.
    for (int i = 0; i < 400; ++i)
        KR_LOG_INFO("EDR_Comment", "filling the log " << i);
    EXPECT_TRUE(kr::PathExists(CString(path.c_str()) + ".1"));
    // The file rolls between lines, not at an exact byte, so 512 bytes either way are allowed:
    // 19968 to 20992.
    EXPECT_LE(FileSize(path + ".1"), 20480u + 512u);
    EXPECT_GE(FileSize(path + ".1"), 20480u - 512u);
}

TEST(Logger, DetailTracesOnlyAtTraceLevel)
{
    krtest::TempDir dir;
    std::string path = dir.Utf8("LOG/QVDF2_DETAIL");
    InitLogger(path);
    // Reopens the file at each call, so it returns everything written up to then.
    auto lines = [&] {
        std::ifstream in(path);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    };
    // At the level the program sets, hot paths write nothing.
    KR_TRACE_DETAIL("EDR_Hot");
    KR_TRACE("EDR_User");
    auto written = lines();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("EDR_User"), std::string::npos);

    kr::SetModuleLogLevel(log4cplus::TRACE_LOG_LEVEL);
    KR_TRACE_DETAIL("EDR_Hot");
    written = lines();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(written[1].find("EDR_Hot"), std::string::npos);

    // The count stays at 2 because the detail trace is silent again, and the shared logger is left
    // at its usual level.
    kr::SetModuleLogLevel(log4cplus::INFO_LOG_LEVEL);
    KR_TRACE_DETAIL("EDR_Hot");
    EXPECT_EQ(lines().size(), 2u);
}

TEST(Logger, FallsBackToTheUserDataFolder)
{
    krtest::TempDir dir;
    // Where LOG can be made, it goes into the given folder itself.
    EXPECT_EQ(kr::ChooseLogFolder(dir.Path()), kr::JoinPath(dir.Path(), "LOG"));
    // A program folder where LOG cannot be made (here: it is a file).
    krtest::WriteFileBytes(dir.File("prog"), "x");
    EXPECT_EQ(kr::ChooseLogFolder(dir.File("prog")), kr::JoinPath(kr::GetUserDataFolder(), "LOG"));
}

} // namespace

} // namespace registry_and_logger_test
