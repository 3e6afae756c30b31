/*
 * Checks read and write access and whole-file copying on real files in a temporary directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSystem.h"
#include "TempDir.h"

namespace file_access_test {

namespace {

TEST(FileAccess, ReadWritableFiles)
{
    krtest::TempDir dir;
    CString path = dir.File("a.prm");
    // A file that does not exist counts as not writable; the question must not create it.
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

TEST(FileAccess, CopyKeepsEveryByteAndFailsOnAMissingSource)
{
    krtest::TempDir dir;
    // Covers an empty file, a single byte, exactly 64 KiB, and a larger odd size that is no
    // multiple of it.
    for (size_t size : {size_t{0}, size_t{1}, size_t{65536}, size_t{300001}}) {
        std::string bytes(size, '\0');
        // i * 131 alone would repeat every 256 bytes; adding i / 7 breaks that, so a 64 KiB block
        // copied to the wrong place shows.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
        CString from = dir.File("from.bin");
        CString to = dir.File("to.bin");
        krtest::WriteFileBytes(from, bytes);
        krtest::WriteFileBytes(to, std::string(size + 100, 'x')); // a longer old file is replaced whole
        ASSERT_TRUE(kr::CopyFileTo(from, to)) << size;
        EXPECT_EQ(krtest::ReadFileBytes(to), bytes) << size;
    }
    EXPECT_FALSE(kr::CopyFileTo(dir.File("none.bin"), dir.File("copy.bin")));
}

} // namespace file_access_test
