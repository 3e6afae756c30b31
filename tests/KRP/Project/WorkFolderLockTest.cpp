#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "FileSystem.h"
#include "KRP/Project/WorkFolderLock.h"
#include "RoleProcess.h"
#include "TempDir.h"

namespace work_folder_lock_test {

namespace {

TEST(WorkFolderLock, OneHolderAtATimeAndALeftoverIsFree)
{
    krtest::TempDir tmp;
    CWorkFolderLock first, second;
    EXPECT_FALSE(CWorkFolderLock::IsInUse(tmp.Path()));
    ASSERT_TRUE(first.Acquire(tmp.Path()));
    EXPECT_TRUE(CWorkFolderLock::IsInUse(tmp.Path()));
    EXPECT_FALSE(second.Acquire(tmp.Path()));
    CWorkFolderLock moved = std::move(first);
    EXPECT_FALSE(first.IsHeld());
    EXPECT_TRUE(CWorkFolderLock::IsInUse(tmp.Path()));
    moved.Release();
    // The lock file stays behind, as after a crash: the folder is free.
    EXPECT_TRUE(kr::IsFile(tmp.File(CWorkFolderLock::kFileName)));
    EXPECT_FALSE(CWorkFolderLock::IsInUse(tmp.Path()));
    EXPECT_TRUE(second.Acquire(tmp.Path()));
    EXPECT_FALSE(CWorkFolderLock().Acquire(tmp.File("missing")));
}

// A lock file taken and given up as found is left as it was: untouched
// (bytes, inode, times) when the holder was never written into it, its
// bytes and its modification time back when it was; one the taking made
// goes.
TEST(WorkFolderLock, ALockFileGivenUpAsFoundIsAsItWas)
{
    krtest::TempDir tmp;
    const CString file = tmp.File(CWorkFolderLock::kFileName);
    krtest::WriteFileBytes(file, "4321\n");
    // Dated well before the test, so that a rewrite shows in any clock.
    const timespec old[2] = {{1500000000, 0}, {1500000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, kr::ToOsPath(file).c_str(), old, 0), 0);
    const kr::FileStamp found = kr::StampOf(file);
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written ? "the holder written" : "never written");
        CWorkFolderLock lock;
        ASSERT_EQ(lock.TryAcquire(tmp.Path()), CWorkFolderLock::Result::Taken);
        EXPECT_EQ(krtest::ReadFileBytes(file), "4321\n");
        if (written) {
            lock.WriteHolder();
            EXPECT_EQ(krtest::ReadFileBytes(file), std::to_string(::getpid()) + "\n");
        }
        lock.ReleaseAsFound();
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_FALSE(CWorkFolderLock::IsInUse(tmp.Path()));
        EXPECT_EQ(krtest::ReadFileBytes(file), "4321\n");
        const kr::FileStamp now = kr::StampOf(file);
        EXPECT_EQ(now.ino, found.ino);
        EXPECT_EQ(now.mtimeNs, found.mtimeNs);
        if (!written) {
            EXPECT_EQ(now, found);
        }
    }
    ASSERT_TRUE(kr::RemoveFile(file));
    CWorkFolderLock made;
    ASSERT_TRUE(made.Acquire(tmp.Path()));
    EXPECT_EQ(krtest::ReadFileBytes(file), std::to_string(::getpid()) + "\n");
    made.ReleaseAsFound();
    EXPECT_FALSE(kr::PathExists(file));
}

TEST(WorkFolderLock, AnotherProcessHoldsItUntilItEnds)
{
    constexpr const char* kFolderVariable = "KR_TEST_FOLDER";
    if (krtest::ProcessRole() == "holder") {
        CWorkFolderLock lock;
        ASSERT_TRUE(krtest::SendToStarter(lock.Acquire(CString::FromUtf8(std::getenv(kFolderVariable))) ? 'y' : 'n'));
        krtest::ReceiveFromStarter();
        ::_exit(0); // ends without releasing, as a crash would
    }
    krtest::TempDir tmp;
    krtest::RoleProcess holder("holder", {std::string(kFolderVariable) + "=" + tmp.Path().ToUtf8()});
    ASSERT_EQ('y', holder.Receive());
    EXPECT_TRUE(CWorkFolderLock::IsInUse(tmp.Path()));
    EXPECT_FALSE(CWorkFolderLock().Acquire(tmp.Path()));
    EXPECT_EQ(0, holder.Wait());
    EXPECT_FALSE(CWorkFolderLock::IsInUse(tmp.Path()));
}

} // namespace

} // namespace work_folder_lock_test
