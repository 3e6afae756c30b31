/*
 * Checks the MD5 functions against known digests and pins down how a context behaves between
 * calls. Input passes from MD5Init through one or more updates to MD5Final, and Hex turns the 16
 * bytes into text for comparison. MD5Final leaves the context all zero, and an update without a
 * new MD5Init goes on from there, which gives digests other than standard MD5. The later tests fix
 * those values as required behaviour.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "KREditor/Md5/Md5.h"
#include "TempDir.h"

namespace md5_test {

namespace {

// Writes the high half of each byte first, so 0xD4 becomes "d4".
std::string Hex(const unsigned char digest[16])
{
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        s += kHex[digest[i] >> 4];
        s += kHex[digest[i] & 0x0F];
    }
    return s;
}

std::string Digest(const std::string& text)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    unsigned char digest[16];
    MD5Final(&ctx, digest);
    return Hex(digest);
}

// Compares the whole context byte by byte, so anything left in any field shows.
bool IsZero(const MD5_CTX& ctx)
{
    static const MD5_CTX kZero{};
    return std::memcmp(&ctx, &kZero, sizeof ctx) == 0;
}

TEST(Md5, RfcTestSuite)
{
    // The 62-character input needs a second block, since 62 bytes, one padding byte and the 8-byte
    // length exceed 64. The 80-digit input fills one block before its tail.
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Digest(c.input), c.digest) << '"' << c.input << '"';
}

TEST(Md5, PiecesAcrossBlockBoundariesGiveTheWholeDigest)
{
    std::string text;
    // The pattern repeats after 53 bytes, which is out of step with the 64-byte block, so blocks
    // differ and a swapped or repeated one changes the digest.
    for (int i = 0; i < 300; ++i)
        text += static_cast<char>('A' + i % 53);
    const std::string whole = Digest(text);
    // 55 is the longest tail that fits one block with its padding and length; 63 to 65 surround
    // the block size, and 200 leaves a last piece of 100.
    for (size_t piece : {1u, 7u, 55u, 56u, 63u, 64u, 65u, 200u}) {
        MD5_CTX ctx;
        MD5Init(&ctx);
        for (size_t at = 0; at < text.size(); at += piece) {
            size_t n = std::min(piece, text.size() - at);
            MD5Update(&ctx, reinterpret_cast<const unsigned char*>(text.data() + at), static_cast<unsigned>(n));
        }
        unsigned char digest[16];
        MD5Final(&ctx, digest);
        EXPECT_EQ(Hex(digest), whole) << "pieces of " << piece;
    }
}

TEST(Md5, FinalClearsTheContextAndReuseRunsFromTheZeroState)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const unsigned char*>("x"), 1);
    unsigned char digest[16];
    MD5Final(&ctx, digest);
    EXPECT_TRUE(IsZero(ctx));

    // Digest of "abc" computed from state words 0, 0, 0, 0 by an independent
    // implementation; integrity records of existing projects hold such values.
    MD5Update(&ctx, reinterpret_cast<const unsigned char*>("abc"), 3);
    MD5Final(&ctx, digest);
    EXPECT_EQ(Hex(digest), "c974bc19183bcf1b909e7f07ea1e8fbb");
}

TEST(Md5, FilesDigestedInTurnOnOneContext)
{
    krtest::TempDir dir;
    std::string first, second;
    for (int i = 0; i < 50; ++i)
        first += "first file\n";
    for (int i = 0; i < 100; ++i)
        second += "second file\n"; // 1200 bytes: more than one 512-byte read
    krtest::WriteFileBytes(dir.File("one"), first);
    krtest::WriteFileBytes(dir.File("two"), second);

    MD5_CTX ctx;
    MD5Init(&ctx);
    unsigned char digest[16];
    MD5UpdateFile(&ctx, dir.File("one"));
    MD5Final(&ctx, digest);
    EXPECT_EQ(Hex(digest), "3f3fd4ae40327fde8ac3bbd282862531");
    // No MD5Init comes between the files, so the second digest starts from the zero state and must
    // differ from the standard one. Adding an MD5Init here would change the value.
    MD5UpdateFile(&ctx, dir.File("two"));
    MD5Final(&ctx, digest);
    EXPECT_NE(Hex(digest), Digest(second));
    EXPECT_EQ(Digest(second), "c7affdd1f06f70fbba07ef93e955818d");
    EXPECT_EQ(Hex(digest), "bfaedd8cae7cfe4439d72ed108eb5730");
}

TEST(Md5, MissingFileLeavesTheContextUnchanged)
{
    krtest::TempDir dir;
    MD5_CTX ctx;
    MD5Init(&ctx);
    // Data is put in first, so that a context reset by the failed call would be noticed.
    MD5Update(&ctx, reinterpret_cast<const unsigned char*>("abc"), 3);
    MD5_CTX before = ctx;
    MD5UpdateFile(&ctx, dir.File("missing"));
    EXPECT_EQ(std::memcmp(&ctx, &before, sizeof ctx), 0);
}

} // namespace

} // namespace md5_test
