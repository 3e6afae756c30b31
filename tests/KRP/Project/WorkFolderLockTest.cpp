#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "FileSystem.h"
#include "KRP/Project/WorkFolderLock.h"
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

TEST(WorkFolderLock, AnotherProcessHoldsItUntilItEnds)
{
    krtest::TempDir tmp;
    int toChild[2], toParent[2];
    ASSERT_EQ(0, ::pipe(toChild));
    ASSERT_EQ(0, ::pipe(toParent));
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CWorkFolderLock lock;
        char c = lock.Acquire(tmp.Path()) ? 'y' : 'n';
        (void)!::write(toParent[1], &c, 1);
        (void)!::read(toChild[0], &c, 1);
        ::_exit(0); // ends without releasing, as a crash would
    }
    char c = 0;
    ASSERT_EQ(1, ::read(toParent[0], &c, 1));
    ASSERT_EQ('y', c);
    EXPECT_TRUE(CWorkFolderLock::IsInUse(tmp.Path()));
    EXPECT_FALSE(CWorkFolderLock().Acquire(tmp.Path()));
    (void)!::write(toChild[1], &c, 1);
    ::waitpid(pid, nullptr, 0);
    EXPECT_FALSE(CWorkFolderLock::IsInUse(tmp.Path()));
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        ::close(fd);
}

} // namespace

} // namespace work_folder_lock_test
