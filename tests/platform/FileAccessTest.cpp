#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSystem.h"
#include "TempDir.h"

namespace {

TEST(FileAccess, ReadWritableFiles)
{
    krtest::TempDir dir;
    CString path = dir.File("a.prm");
    EXPECT_FALSE(kr::IsReadWritable(path));
    krtest::WriteFileBytes(path, "x");
    EXPECT_TRUE(kr::IsReadWritable(path));
    // The superuser may write whatever the mode says.
    if (::geteuid() != 0) {
        ::chmod(kr::ToOsPath(path).c_str(), 0444);
        EXPECT_FALSE(kr::IsReadWritable(path));
    }
}

} // namespace
