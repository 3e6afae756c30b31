#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include "FileLimit.h"
#include "FileSystem.h"
#include "KRP/Zip/ZipImplement.h"
#include "TempDir.h"

namespace zip_implement_test {

namespace fs = std::filesystem;
using krtest::ReadFileBytes;
using krtest::TempDir;
using krtest::WriteFileBytes;

namespace {

// Entry names of an archive in their stored order (raw bytes).
std::vector<std::string> EntryNames(const CString& zipPath)
{
    std::vector<std::string> names;
    unzFile z = unzOpen64(kr::ToOsPath(zipPath).c_str());
    if (!z)
        return names;
    for (int rc = unzGoToFirstFile(z); rc == UNZ_OK; rc = unzGoToNextFile(z)) {
        char name[1100];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        names.emplace_back(name, info.size_filename);
    }
    unzClose(z);
    return names;
}

// Every path below a folder, relative to it, sorted.
std::vector<std::string> Tree(const CString& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    fs::path root = kr::ToOsPath(folder);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        out.push_back(fs::relative(it->path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

// A hand-made archive, for names and headers the packer never writes.
class RawZip {
public:
    explicit RawZip(const CString& path) : m_z(zipOpen64(kr::ToOsPath(path).c_str(), APPEND_STATUS_CREATE)) { }
    ~RawZip() { Close(); }
    void Close()
    {
        if (m_z)
            zipClose(m_z, nullptr);
        m_z = nullptr;
    }
    void File(const std::string& name, const std::string& data, uLong versionMadeBy = 0, uLong attributes = 0,
              const char* password = nullptr, int method = Z_DEFLATED)
    {
        zip_fileinfo info{};
        info.external_fa = attributes;
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        ASSERT_EQ(ZIP_OK,
                  zipOpenNewFileInZip4_64(m_z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, 6, 0,
                                          -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password, crc, versionMadeBy,
                                          0, 0));
        zipWriteInFileInZip(m_z, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(m_z);
    }
    // Stored data with a directory that claims another size.
    void Lying(const std::string& name, const std::string& data, ZPOS64_T claimedSize)
    {
        zip_fileinfo info{};
        ASSERT_EQ(ZIP_OK,
                  zipOpenNewFileInZip2_64(m_z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1,
                                          claimedSize >= 0xFFFFFFFFull));
        zipWriteInFileInZip(m_z, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZipRaw64(m_z, claimedSize,
                               crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    }

private:
    zipFile m_z;
};

class ZipTest : public ::testing::Test {
protected:
    // tmp/w/~$Proj1 holding a sub folder with files, Chinese names among them.
    CString MakeProject()
    {
        CString root = m_tmp.File("w/~$Proj1");
        kr::CreateDirectories(root + "/Proj1/backup");
        WriteFileBytes(root + "/Proj1.KRProj", "project");
        WriteFileBytes(root + "/Proj1/PLC.dev", std::string("\x00\x01\x02\xFF", 4));
        WriteFileBytes(root + "/Proj1/" + CString::FromUtf8("主程序.tld"), m_program);
        WriteFileBytes(root + "/Proj1/backup/a.txt", "");
        return root;
    }

    TempDir m_tmp;
    CZipImplement m_zip;
    // Data that does not compress, so that the archive is as large as it.
    std::string m_program = [] {
        std::mt19937 random(7);
        std::string s(100000, '\0');
        for (char& c : s)
            c = static_cast<char>(random());
        return s;
    }();
};

TEST_F(ZipTest, PackAndUnpackGiveTheFolderAndTheProjectNameBack)
{
    CString root = MakeProject();
    for (CString folder : {root, root + "/"}) {
        CString archive = m_tmp.File("out/Proj1.qvdf2");
        ASSERT_EQ(1, m_zip.Zip_PackFiles(folder, archive));
        std::string chinese = CString::FromUtf8("主程序.tld").Std(); // stored in GBK
        EXPECT_EQ((std::vector<std::string>{"~$Proj1/Proj1/", "~$Proj1/Proj1/PLC.dev", "~$Proj1/Proj1/backup/",
                                            "~$Proj1/Proj1/backup/a.txt", "~$Proj1/Proj1/" + chinese,
                                            "~$Proj1/Proj1.KRProj"}),
                  EntryNames(archive));

        CString dest = m_tmp.File("unpacked/~$Proj1");
        CString name = "old";
        ASSERT_EQ(1, m_zip.Zip_UnPackFiles(archive, dest, name));
        EXPECT_EQ("Proj1", name);
        EXPECT_EQ(Tree(m_tmp.File("w")), Tree(dest));
        EXPECT_EQ(m_program, ReadFileBytes(dest + "/~$Proj1/Proj1/" + CString::FromUtf8("主程序.tld")));
        EXPECT_EQ(std::string("\x00\x01\x02\xFF", 4), ReadFileBytes(dest + "/~$Proj1/Proj1/PLC.dev"));
        kr::RemoveFile(archive);
        fs::remove_all(kr::ToOsPath(m_tmp.File("unpacked")));
    }
    // Packing leaves no work file beside the archive.
    EXPECT_EQ(std::vector<std::string>{}, Tree(m_tmp.File("out")));
}

TEST_F(ZipTest, PackCreatesTheArchiveFolderAndPacksAnEmptyFolder)
{
    CString empty = m_tmp.File("empty");
    kr::CreateDirectories(empty);
    CString archive = m_tmp.File("new/deep/a.qvdf2");
    ASSERT_EQ(1, m_zip.Zip_PackFiles(empty, archive));
    EXPECT_TRUE(EntryNames(archive).empty());
    CString dest = m_tmp.File("d");
    CString name = "x";
    EXPECT_EQ(1, m_zip.Zip_UnPackFiles(archive, dest, name));
    EXPECT_EQ("", name);
}

// Only the end record of an empty folder, byte for byte, is an empty archive;
// anything near it is damage and unpacks nothing.
TEST_F(ZipTest, OnlyAnExactEmptyEndRecordUnpacksAsEmpty)
{
    const std::string record = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    };
    const Case cases[] = {
        {"empty end record", record, 1},
        {"comment length high byte", record.substr(0, 21) + '\x01', 0},
        {"one entry", record.substr(0, 8) + '\x01' + record.substr(9), 0},
        {"short", record.substr(0, 21), 0},
        {"trailing byte", record + 'x', 0},
        {"other signature", "PK\x05\x07" + record.substr(4), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString archive = m_tmp.File("raw.qvdf2");
        WriteFileBytes(archive, c.bytes);
        CString dest = m_tmp.File("d");
        CString name = "x";
        EXPECT_EQ(c.result, m_zip.Zip_UnPackFiles(archive, dest, name));
        EXPECT_EQ(c.result == 1 ? "" : "x", name);
        EXPECT_EQ(c.result == 1, kr::IsDirectory(dest));
        fs::remove_all(kr::ToOsPath(dest));
    }
}

TEST_F(ZipTest, PackRefusesWhatItCannotDo)
{
    CString root = MakeProject();
    CString none, noFolder = "a.qvdf2", missing = m_tmp.File("missing"), archive = m_tmp.File("a.qvdf2");
    EXPECT_EQ(0, m_zip.Zip_PackFiles(root, none));
    EXPECT_EQ(0, m_zip.Zip_PackFiles(root, noFolder));
    EXPECT_EQ(0, m_zip.Zip_PackFiles(missing, archive));
    EXPECT_EQ(0, m_zip.Zip_PackFiles(none, archive));
    EXPECT_FALSE(kr::PathExists(archive));
    EXPECT_FALSE(kr::PathExists(noFolder));
}

TEST_F(ZipTest, PackSkipsLinksSoNothingFromOutsideGetsIn)
{
    CString root = MakeProject();
    WriteFileBytes(m_tmp.File("secret"), "secret");
    ASSERT_EQ(0, ::symlink(m_tmp.Utf8("secret").c_str(), kr::ToOsPath(root + "/Proj1/link").c_str()));
    CString archive = m_tmp.File("a.qvdf2");
    ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
    for (const std::string& n : EntryNames(archive))
        EXPECT_EQ(std::string::npos, n.find("link"));
}

TEST_F(ZipTest, FailedPackLeavesThePreviousArchive)
{
    CString root = MakeProject();
    CString archive = m_tmp.File("Proj1.qvdf2");
    WriteFileBytes(archive, "previous archive");
    // The new archive cannot be written whole: the file size limit stops it.
    int result = krtest::RunWithFileSizeLimit(4096, [&] { return m_zip.Zip_PackFiles(root, archive); });
    EXPECT_EQ(0, result);
    EXPECT_EQ("previous archive", ReadFileBytes(archive));
    std::vector<std::string> top;
    for (const kr::DirEntry& e : kr::ListDirectory(m_tmp.Path()))
        top.push_back(e.name.Std());
    std::sort(top.begin(), top.end());
    EXPECT_EQ((std::vector<std::string>{"Proj1.qvdf2", "w"}), top);
}

mode_t ModeOf(const CString& path)
{
    struct stat st { };
    return ::stat(kr::ToOsPath(path).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The archive that is replaced is the engineer's file: its permission bits
// stay, a link to it stays a link, and a write-protected one stays as it is.
TEST_F(ZipTest, ReplacedArchiveKeepsItsModeItsLinkAndItsWriteProtection)
{
    CString root = MakeProject();
    CString archive = m_tmp.File("Proj1.qvdf2");
    for (mode_t mode : {0600, 0640, 0664}) {
        WriteFileBytes(archive, "previous archive");
        ASSERT_EQ(0, ::chmod(kr::ToOsPath(archive).c_str(), mode));
        ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
        EXPECT_EQ(mode, ModeOf(archive));
        EXPECT_FALSE(EntryNames(archive).empty());
    }
    // A new archive is readable by all.
    kr::RemoveFile(archive);
    ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
    EXPECT_EQ(0644u, ModeOf(archive));

    // Through a link, relative or absolute, to the file it names.
    kr::CreateDirectories(m_tmp.File("store"));
    CString real = m_tmp.File("store/real.qvdf2");
    for (std::string link : {std::string("store/real.qvdf2"), m_tmp.Utf8("store/real.qvdf2")}) {
        WriteFileBytes(real, "previous archive");
        ::chmod(kr::ToOsPath(real).c_str(), 0600);
        CString linked = m_tmp.File("linked.qvdf2");
        kr::RemoveFile(linked);
        ASSERT_EQ(0, ::symlink(link.c_str(), kr::ToOsPath(linked).c_str()));
        ASSERT_EQ(1, m_zip.Zip_PackFiles(root, linked));
        struct stat st { };
        ASSERT_EQ(0, ::lstat(kr::ToOsPath(linked).c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
        EXPECT_FALSE(EntryNames(real).empty()) << link;
        EXPECT_EQ(0600u, ModeOf(real));
    }
    std::vector<std::string> store;
    for (const kr::DirEntry& e : kr::ListDirectory(m_tmp.File("store")))
        store.push_back(e.name.Std());
    EXPECT_EQ(std::vector<std::string>{"real.qvdf2"}, store) << "nothing left beside the target";

    // Write-protected: refused, the file as it was.
    WriteFileBytes(archive, "protected archive");
    ASSERT_EQ(0, ::chmod(kr::ToOsPath(archive).c_str(), 0444));
    EXPECT_EQ(0, m_zip.Zip_PackFiles(root, archive));
    EXPECT_EQ("protected archive", ReadFileBytes(archive));
    EXPECT_EQ(0444u, ModeOf(archive));
}

TEST_F(ZipTest, UnpackWithoutFolderInTheFirstEntryGivesAnEmptyName)
{
    CString archive = m_tmp.File("a.zip");
    {
        RawZip z(archive);
        z.File("top.txt", "a");
        z.File("~$P/b.txt", "b");
    }
    CString dest = m_tmp.File("d"), name = "x";
    EXPECT_EQ(1, m_zip.Zip_UnPackFiles(archive, dest, name));
    EXPECT_EQ("", name);
    EXPECT_EQ("b", ReadFileBytes(dest + "/~$P/b.txt"));
}

// Archives from anyone: each holds one good entry first, then the hostile
// one. Nothing of it may be written, inside the destination or outside.
TEST_F(ZipTest, HostileArchiveWritesNothingAnywhere)
{
    std::string outside = m_tmp.Utf8("outside.txt");
    struct Case {
        const char* what;
        std::function<void(RawZip&)> write;
    };
    const Case cases[] = {
        {"parent folder", [](RawZip& z) { z.File("~$P/../../outside.txt", "x"); }},
        {"parent at the top", [](RawZip& z) { z.File("../outside.txt", "x"); }},
        {"absolute path", [&](RawZip& z) { z.File(outside, "x"); }},
        {"backslash", [](RawZip& z) { z.File("~$P\\..\\..\\outside.txt", "x"); }},
        {"dot folder", [](RawZip& z) { z.File("~$P/./a", "x"); }},
        {"empty component", [](RawZip& z) { z.File("~$P//a", "x"); }},
        {"control character", [](RawZip& z) { z.File("~$P/a\nb", "x"); }},
        {"another top folder", [](RawZip& z) { z.File("~$Q/a", "x"); }},
        {"link", [&](RawZip& z) { z.File("~$P/link", outside, 3 << 8, static_cast<uLong>(S_IFLNK | 0777) << 16); }},
        {"encrypted", [](RawZip& z) { z.File("~$P/enc", "secret data", 0, 0, "password"); }},
        {"entry too large", [](RawZip& z) { z.Lying("~$P/big", "x", CZipImplement::kMaxEntrySize + 1); }},
        {"lying about its size", [](RawZip& z) { z.Lying("~$P/lie", std::string(5000, 'y'), 10); }},
        // The library checks no CRC of an entry that ends before its size.
        {"holding less than its size", [](RawZip& z) { z.Lying("~$P/short", std::string(10, 'y'), 5000); }},
        {"total too large",
         [](RawZip& z) {
             for (int i = 0; i < 5; ++i)
                 z.Lying("~$P/part" + std::to_string(i), "x", CZipImplement::kMaxEntrySize);
         }},
        {"name too long", [](RawZip& z) { z.File("~$P/" + std::string(CZipImplement::kMaxNameLength, 'n'), "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString archive = m_tmp.File("hostile.zip");
        {
            RawZip z(archive);
            z.File("~$P/good.txt", "good");
            c.write(z);
        }
        CString dest = m_tmp.File("work/~$P"), name = "before";
        EXPECT_EQ(0, m_zip.Zip_UnPackFiles(archive, dest, name));
        EXPECT_EQ("before", name);
        EXPECT_EQ((std::vector<std::string>{"hostile.zip"}), Tree(m_tmp.Path()));
        kr::RemoveFile(archive);
    }
}

TEST_F(ZipTest, HostileProjectNameAndTooManyEntriesAreRefused)
{
    CString archive = m_tmp.File("a.zip");
    {
        RawZip z(archive);
        z.File("~$../x", "x");
    }
    CString dest = m_tmp.File("d"), name;
    EXPECT_EQ(0, m_zip.Zip_UnPackFiles(archive, dest, name));
    {
        RawZip z(archive);
        for (unsigned i = 0; i <= CZipImplement::kMaxEntries; ++i)
            z.File("~$P/" + std::to_string(i), "", 0, 0, nullptr, 0);
    }
    EXPECT_EQ(0, m_zip.Zip_UnPackFiles(archive, dest, name));
    EXPECT_FALSE(kr::PathExists(dest));
}

TEST_F(ZipTest, DamagedArchiveLeavesNothingBehind)
{
    CString root = MakeProject();
    CString archive = m_tmp.File("a.qvdf2");
    ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
    std::string bytes = ReadFileBytes(archive);
    // Damage the compressed data of the large entry, well inside it.
    size_t at = bytes.find(".tld") + 5000;
    for (size_t i = at; i < at + 40; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    WriteFileBytes(archive, bytes);

    CString dest = m_tmp.File("d"), name;
    EXPECT_EQ(0, m_zip.Zip_UnPackFiles(archive, dest, name));
    EXPECT_FALSE(kr::PathExists(dest));
    CString notThere = m_tmp.File("none.zip");
    EXPECT_EQ(0, m_zip.Zip_UnPackFiles(notThere, dest, name));
    WriteFileBytes(notThere, "not a zip at all");
    EXPECT_EQ(0, m_zip.Zip_UnPackFiles(notThere, dest, name));
}

TEST_F(ZipTest, UnpackDoesNotFollowALinkInTheDestination)
{
    CString archive = m_tmp.File("a.zip");
    {
        RawZip z(archive);
        z.File("~$P/sub/file.txt", "x");
    }
    CString dest = m_tmp.File("d");
    kr::CreateDirectories(dest + "/~$P");
    kr::CreateDirectories(m_tmp.File("elsewhere"));
    ASSERT_EQ(0, ::symlink(m_tmp.Utf8("elsewhere").c_str(), kr::ToOsPath(dest + "/~$P/sub").c_str()));
    CString name;
    EXPECT_EQ(0, m_zip.Zip_UnPackFiles(archive, dest, name));
    EXPECT_TRUE(Tree(m_tmp.File("elsewhere")).empty());
}

// How each file went into the archive: deflated or stored, by name.
std::vector<std::pair<std::string, int>> Methods(const CString& zipPath)
{
    std::vector<std::pair<std::string, int>> out;
    unzFile z = unzOpen64(kr::ToOsPath(zipPath).c_str());
    for (int rc = z ? unzGoToFirstFile(z) : UNZ_END_OF_LIST_OF_FILE; rc == UNZ_OK; rc = unzGoToNextFile(z)) {
        char name[1100];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        if (name[info.size_filename - 1] != '/')
            out.emplace_back(std::string(name, info.size_filename), static_cast<int>(info.compression_method));
    }
    if (z)
        unzClose(z);
    return out;
}

TEST_F(ZipTest, WhatDeflateCannotShrinkIsStoredAndEveryFileComesBackAsItWas)
{
    CString root = MakeProject();
    const std::string text(300000, 'a');
    WriteFileBytes(root + "/Proj1/text.xml", text);
    CString archive = m_tmp.File("out/Proj1.qvdf2");
    ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
    const std::string chinese = CString::FromUtf8("主程序.tld").Std();
    const auto methods = Methods(archive);
    EXPECT_NE(methods.end(), std::find(methods.begin(), methods.end(), std::pair{"~$Proj1/Proj1/" + chinese, 0}));
    EXPECT_NE(methods.end(),
              std::find(methods.begin(), methods.end(), std::pair{std::string("~$Proj1/Proj1/text.xml"), Z_DEFLATED}));
    CString dest = m_tmp.File("d/~$Proj1");
    CString name;
    ASSERT_EQ(1, m_zip.Zip_UnPackFiles(archive, dest, name));
    EXPECT_EQ(m_program, ReadFileBytes(dest + "/~$Proj1/Proj1/" + CString::FromUtf8("主程序.tld")));
    EXPECT_EQ(text, ReadFileBytes(dest + "/~$Proj1/Proj1/text.xml"));
}

// A save packs the same folder again and again; what changed between two
// packs must reach the archive, even a file rewritten at once with the same
// size, and what did not change comes back as it was.
TEST_F(ZipTest, APackAfterAnotherHoldsWhatChangedSinceAndTheRestAsItWas)
{
    CString root = MakeProject();
    CString file = root + "/Proj1/text.xml";
    CString archive = m_tmp.File("out/Proj1.qvdf2");
    const auto packed = [&] {
        CString dest = m_tmp.File("d/~$Proj1");
        fs::remove_all(kr::ToOsPath(m_tmp.File("d")));
        CString name;
        CZipImplement reader;
        EXPECT_EQ(1, reader.Zip_UnPackFiles(archive, dest, name));
        return ReadFileBytes(dest + "/~$Proj1/Proj1/text.xml");
    };
    for (char fill : {'a', 'b', 'b', 'c'}) {
        const std::string text(200000, fill);
        if (ReadFileBytes(file) != text)
            WriteFileBytes(file, text);
        ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
        EXPECT_EQ(text, packed()) << fill;
        EXPECT_EQ("project", ReadFileBytes(m_tmp.File("d/~$Proj1/~$Proj1/Proj1.KRProj")));
    }
    // A file written long before the pack that recorded it: a change shows in
    // its record.
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, kr::ToOsPath(file).c_str(), longAgo, 0));
    ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
    ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
    WriteFileBytes(file, std::string(200000, 'd'));
    ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
    EXPECT_EQ(std::string(200000, 'd'), packed());
}

// A packer whose view of file records a test adjusts, for what the kernel
// never gives by chance: an archive written long before it is unpacked, a
// file rewritten within one tick of the file clock.
class RecordedZip : public CZipImplement {
public:
    std::function<void(const CString&, kr::FileStamp&)> adjust;

protected:
    kr::FileStamp FileRecord(const CString& path) const override
    {
        kr::FileStamp record = CZipImplement::FileRecord(path);
        if (adjust)
            adjust(path, record);
        return record;
    }
};

// The archive's record as if it had been written ten seconds earlier; with
// no archive named, every file's record.
std::function<void(const CString&, kr::FileStamp&)> Aged(const CString& archive)
{
    return [archive](const CString& path, kr::FileStamp& record) {
        if ((archive.IsEmpty() || path == archive) && record.isFile) {
            record.mtimeNs -= 10000000000LL;
            record.ctimeNs -= 10000000000LL;
        }
    };
}

// What a file holds, short enough to show: its size and CRC-32.
std::string Digest(const std::string& bytes)
{
    return std::to_string(bytes.size()) + " bytes, CRC " +
        std::to_string(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Every file below a folder with the digest of its bytes, by relative path.
std::vector<std::pair<std::string, std::string>> Contents(const CString& folder)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& name : Tree(folder)) {
        const CString path = folder + "/" + CString(name);
        if (kr::IsFile(path))
            out.emplace_back(name, Digest(ReadFileBytes(path)));
    }
    return out;
}

// The first pack after an unpack takes the data of each file still as it
// was unpacked raw from the archive, also when the pack replaces that very
// archive; a file changed since, or an archive that may have changed within
// a tick, is deflated anew.
TEST_F(ZipTest, APackAfterAnUnpackCopiesTheArchivesDataOfWhatDidNotChange)
{
    CString root = MakeProject();
    WriteFileBytes(root + "/Proj1/text.xml", std::string(300000, 'a'));
    WriteFileBytes(root + "/Proj1/notes.txt", std::string(50000, 'n') + "end");
    CString original = m_tmp.File("Proj1.qvdf2");
    ASSERT_EQ(1, m_zip.Zip_PackFiles(root, original));
    const unsigned deflated = m_zip.GetPackCounts().deflated;
    ASSERT_GE(deflated, 3u);
    const std::string text = m_tmp.Utf8("work/~$Proj1/~$Proj1/Proj1/text.xml");
    const struct {
        const char* what;
        bool aged;
        std::function<void(const CString& archive)> change;
        unsigned copied;
    } cases[] = {
        {"nothing changed", true, [](const CString&) {}, deflated},
        {"a file changed", true,
         [&](const CString&) { WriteFileBytes(CString::FromUtf8(text.c_str()), std::string(300000, 'b')); },
         deflated - 1},
        {"the archive written just before", false, [](const CString&) {}, 0},
        // Replaced by a copy of itself, as a save elsewhere would replace it.
        {"the archive replaced since", true,
         [](const CString& archive) {
             WriteFileBytes(archive + ".new", ReadFileBytes(archive));
             kr::MoveFileReplace(archive + ".new", archive);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CString archive = m_tmp.File("open/Proj1.qvdf2");
        CString work = m_tmp.File("work/~$Proj1");
        fs::remove_all(kr::ToOsPath(m_tmp.File("work")));
        kr::CreateDirectories(m_tmp.File("open"));
        WriteFileBytes(archive, ReadFileBytes(original));
        RecordedZip zip;
        if (c.aged)
            zip.adjust = Aged(archive);
        CString name;
        ASSERT_EQ(1, zip.Zip_UnPackFiles(archive, work, name));
        c.change(archive);
        const auto expected = Contents(work);
        CString folder = work + "/~$Proj1";
        ASSERT_EQ(1, zip.Zip_PackFiles(folder, archive));
        EXPECT_EQ(zip.GetPackCounts().copied, c.copied);
        EXPECT_EQ(zip.GetPackCounts().deflated, deflated - c.copied);
        EXPECT_EQ(zip.GetPackCounts().kept, 0u);

        CZipImplement reader;
        CString back = m_tmp.File("back/~$Proj1");
        fs::remove_all(kr::ToOsPath(m_tmp.File("back")));
        ASSERT_EQ(1, reader.Zip_UnPackFiles(archive, back, name));
        EXPECT_EQ(Contents(back), expected);
    }
}

// A file made after the unpack that holds the bytes of an unpacked file of
// its name (the backup copy an open makes of a program) takes that file's
// data from the archive; one of that name and size with other bytes is
// deflated. Each reaches the archive as it is, and the next pack keeps both.
TEST_F(ZipTest, ACopyOfAnUnchangedFileTakesItsDataAndOneThatDiffersIsDeflated)
{
    // Files unpacked less than a second before are checked by CRC-32
    // whatever else holds; long after the open only the byte comparison
    // tells the copies apart.
    for (const bool everyRecordAged : {false, true}) {
        SCOPED_TRACE(everyRecordAged ? "every record aged" : "the archive's record aged");
        fs::remove_all(kr::ToOsPath(m_tmp.File("work")));
        fs::remove_all(kr::ToOsPath(m_tmp.File("back")));
        CString root = MakeProject();
        WriteFileBytes(root + "/Proj1/text.xml", std::string(300000, 'a'));
        CString archive = m_tmp.File("Proj1.qvdf2");
        ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
        RecordedZip zip;
        zip.adjust = Aged(everyRecordAged ? CString() : archive);
        CString work = m_tmp.File("work/~$Proj1"), name;
        ASSERT_EQ(1, zip.Zip_UnPackFiles(archive, work, name));
        CString folder = work + "/~$Proj1";
        ASSERT_TRUE(kr::CreateDirectories(folder + "/Proj1/backup"));
        ASSERT_TRUE(kr::CreateDirectories(folder + "/Proj1/other"));
        ASSERT_TRUE(kr::CopyRegularFile(folder + "/Proj1/text.xml", folder + "/Proj1/backup/text.xml"));
        std::string other(300000, 'a');
        other[150000] = 'b';
        WriteFileBytes(folder + "/Proj1/other/text.xml", other);
        const auto expected = Contents(folder);

        ASSERT_EQ(1, zip.Zip_PackFiles(folder, archive));
        // Of all the files, only the text.xml with other bytes.
        EXPECT_EQ(zip.GetPackCounts().deflated, 1u);
        CString back = m_tmp.File("back/~$Proj1");
        CZipImplement reader;
        ASSERT_EQ(1, reader.Zip_UnPackFiles(archive, back, name));
        EXPECT_EQ(Contents(back + "/~$Proj1"), expected);

        ASSERT_EQ(1, zip.Zip_PackFiles(folder, archive));
        EXPECT_EQ(zip.GetPackCounts().deflated, 0u);
        EXPECT_EQ(zip.GetPackCounts().copied, 0u);
    }
}

// A file rewritten with its size at once can keep its record: one written
// less than a second before its record was taken is read again, and what it
// holds now reaches the archive, after a pack as after an unpack.
TEST_F(ZipTest, ASameSizeRewriteUnderAnUnchangedRecordStillReachesTheArchive)
{
    CString root = MakeProject();
    CString archive = m_tmp.File("Proj1.qvdf2");
    for (const bool afterUnpack : {false, true}) {
        SCOPED_TRACE(afterUnpack ? "after an unpack" : "after a pack");
        CString folder = root;
        WriteFileBytes(root + "/Proj1/text.xml", std::string(200000, 'a'));
        RecordedZip zip;
        if (afterUnpack) {
            ASSERT_EQ(1, m_zip.Zip_PackFiles(root, archive));
            CString work = m_tmp.File("work/~$Proj1"), name;
            fs::remove_all(kr::ToOsPath(m_tmp.File("work")));
            zip.adjust = Aged(archive);
            ASSERT_EQ(1, zip.Zip_UnPackFiles(archive, work, name));
            folder = work + "/~$Proj1";
        }
        // The file's record as first seen, whatever the file goes through.
        const CString file = folder + "/Proj1/text.xml";
        auto pinned = std::make_shared<kr::FileStamp>(kr::StampOf(file));
        auto aged = zip.adjust;
        zip.adjust = [=](const CString& path, kr::FileStamp& record) {
            if (aged)
                aged(path, record);
            if (path == file)
                record = *pinned;
        };
        if (!afterUnpack) {
            ASSERT_EQ(1, zip.Zip_PackFiles(folder, archive));
        }
        WriteFileBytes(file, std::string(200000, 'b'));
        ASSERT_EQ(1, zip.Zip_PackFiles(folder, archive));
        CString back = m_tmp.File("back/~$Proj1"), name;
        fs::remove_all(kr::ToOsPath(m_tmp.File("back")));
        CZipImplement reader;
        ASSERT_EQ(1, reader.Zip_UnPackFiles(archive, back, name));
        EXPECT_EQ(Digest(ReadFileBytes(back + "/~$Proj1/Proj1/text.xml")), Digest(std::string(200000, 'b')));
    }
}

} // namespace

} // namespace zip_implement_test
