/*
 * Follows a crash dump from the raw file to the scrambled one, and the project backup made beside
 * it. The first two tests call the scrambling and the choice of folder directly. The death tests
 * let a child process install the handler, register a backup and die by a signal. The parent then
 * judges the result by the child's error output and by the files it left, since nothing the child
 * held in memory reaches the parent.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>

#include "FileSystem.h"
#include "KRP/Frame/CrashHandler.h"
#include "TempDir.h"

namespace crash_handler_test {

namespace {

using namespace kr::crash;

// XOR with the same repeating key undoes itself, so this also serves as the scrambler's inverse.
// The key must not be empty, as its length is the divisor.
std::string Unscramble(const std::string& bytes, const std::string& key)
{
    std::string out = bytes;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
}

TEST(CrashHandler, ScrambleIsAKeyedXorOfTheSameLength)
{
    krtest::TempDir dir;
    std::string raw;
    for (int i = 0; i < 300; ++i)
        raw += static_cast<char>(i * 7);
    krtest::WriteFileBytes(dir.File(kRawDumpFile), raw);
    ASSERT_TRUE(ScrambleCrashDump(dir.Path(), kDefaultKey));
    std::string scrambled = krtest::ReadFileBytes(dir.File(kDumpFile));
    ASSERT_EQ(scrambled.size(), raw.size());
    // raw[0] is 0, so the first byte comes out as 'K' itself, 75. At index 13 the raw byte is 13 *
    // 7 = 91, and 91 ^ 75 = 16.
    EXPECT_EQ(static_cast<unsigned char>(scrambled[0]), static_cast<unsigned char>(raw[0] ^ 'K'));
    EXPECT_EQ(static_cast<unsigned char>(scrambled[13]), static_cast<unsigned char>(raw[13] ^ 'K'));
    EXPECT_EQ(Unscramble(scrambled, kDefaultKey), raw);
    EXPECT_FALSE(kr::PathExists(dir.File(kRawDumpFile)));

    // Without a raw dump there is nothing to scramble and nothing is made.
    kr::RemoveFile(dir.File(kDumpFile));
    EXPECT_FALSE(ScrambleCrashDump(dir.Path(), kDefaultKey));
    EXPECT_FALSE(kr::PathExists(dir.File(kDumpFile)));
}

TEST(CrashHandler, DumpGoesToTheUsersFolderWhenTheProgramFolderIsReadOnly)
{
    krtest::TempDir dir;
    EXPECT_EQ(GetDumpFolder(dir.Path()), dir.Path());
    // A folder that does not exist stands in for a read-only one: no file can be created there
    // either.
    EXPECT_EQ(GetDumpFolder(dir.File("missing")), kr::GetUserDataFolder());
}

TEST(CrashHandlerDeathTest, FaultLeavesAScrambledDumpAndABackupFolder)
{
    krtest::TempDir dir;
    CString program = dir.File("program"), work = dir.File("work");
    ASSERT_TRUE(kr::CreateDirectories(program));
    ASSERT_TRUE(kr::CreateDirectories(kr::JoinPath(work, "temp")));
    // An earlier backup stays as it was.
    krtest::WriteFileBytes(kr::JoinPath(work, "temp/project.qvdf2"), "earlier");
    ASSERT_EXIT(
        {
            InstallCrashHandler(program, work);
            SetCrashBackup([](const CString& folder) {
                krtest::WriteFileBytes(kr::JoinPath(folder, "saved.txt"), "saved");
                return 0;
            });
            // A real fault at an address that is never mapped; a store
            // through null would be stopped by the undefined-behaviour
            // checks before it faulted.
            static volatile std::uintptr_t unmapped = 16;
            volatile int* nowhere = reinterpret_cast<volatile int*>(unmapped);
            *nowhere = 42;
        },
        ::testing::KilledBySignal(SIGSEGV), "backup-");

    EXPECT_FALSE(kr::PathExists(kr::JoinPath(program, kRawDumpFile)));
    // The program folder and the work folder are separate here, so this also shows that the dump
    // goes to the first and the backup to the second.
    std::string dump = Unscramble(krtest::ReadFileBytes(kr::JoinPath(program, kDumpFile)), kDefaultKey);
    EXPECT_EQ(dump.rfind("KRP crash dump\nsignal: 11\n", 0), 0u) << dump.substr(0, 40);
    EXPECT_NE(dump.find("backtrace:"), std::string::npos);
    EXPECT_NE(dump.find("maps:"), std::string::npos);

    CString temp = kr::JoinPath(work, "temp");
    EXPECT_EQ(krtest::ReadFileBytes(kr::JoinPath(temp, "project.qvdf2")), "earlier");
    auto backups = kr::ListDirectory(temp, "backup-*");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(krtest::ReadFileBytes(kr::JoinPath(kr::JoinPath(temp, backups[0].name), "saved.txt")), "saved");
}

TEST(CrashHandlerDeathTest, FailedBackupReportsItsErrorCode)
{
    krtest::TempDir dir;
    ASSERT_EXIT(
        {
            InstallCrashHandler(dir.Path(), dir.Path());
            SetCrashBackup([](const CString&) { return 28; });
            std::raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "28");
    // The dump is there although the backup returned an error.
    EXPECT_TRUE(kr::PathExists(dir.File(kDumpFile)));
}

} // namespace

} // namespace crash_handler_test
