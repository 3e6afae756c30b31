#include <gtest/gtest.h>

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
