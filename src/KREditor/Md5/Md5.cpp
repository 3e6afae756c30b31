/*
 * Computes MD5 digests over memory, files and text. Bytes pass through MD5Update, which counts
 * them in bits, collects partial blocks in the context's buffer and hands each full 64-byte block
 * to Transform. MD5Final pads the message through that same MD5Update and then writes out the four
 * state words. The context is the only state shared between calls, so one message needs its
 * updates in order and then a single MD5Final.
 */
#include "Md5.h"

#include <algorithm>
#include <cstring>

#include "File.h"

namespace {

// floor(abs(sin(i + 1)) * 2^32), i = 0..63.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation per round (four rounds of sixteen steps, four amounts each).
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Assembles the word byte by byte, so neither host byte order nor alignment matters: 01 02 03 04
// gives 0x04030201. The casts keep the shift by 24 out of signed int.
uint32_t LoadLe(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
}

void StoreLe(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = LoadLe(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            // Each round reads all sixteen words once in its own order; here steps 16, 17 and 18
            // take words 1, 6 and 11.
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        // Needs the old a and b, so it is computed before the four registers move along. The sums
        // wrap modulo 2^32, as MD5 requires.
        uint32_t next = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i / 16][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void MD5Init(MD5_CTX* context)
{
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned length)
{
    // Bytes already waiting in the buffer, 0 to 63; taken before the count grows by this call's
    // length.
    unsigned index = (context->count[0] >> 3) & 0x3F;
    uint32_t bits = static_cast<uint32_t>(length) << 3;
    context->count[0] += bits;
    // An unsigned sum smaller than what was added has wrapped, so one carries into the high word.
    if (context->count[0] < bits)
        ++context->count[1];
    // The three top bits that the shift by 3 pushed out of the low word.
    context->count[1] += static_cast<uint32_t>(length) >> 29;

    unsigned room = 64 - index;
    unsigned i = 0;
    if (length >= room) {
        std::memcpy(context->buffer + index, input, room);
        Transform(context->state, context->buffer);
        // Runs while a whole block is left. With 10 bytes waiting and a length of 200, 54 fill the
        // buffer, blocks at 54 and 118 are hashed in place, and 18 bytes remain.
        for (i = room; i + 63 < length; i += 64)
            Transform(context->state, input + i);
        index = 0;
    }
    if (length > i)
        std::memcpy(context->buffer + index, input + i, length - i);
}

void MD5Final(MD5_CTX* context, unsigned char digest[16])
{
    unsigned char bits[8];
    // The length is saved first because the padding below also raises the count.
    StoreLe(bits, context->count[0]);
    StoreLe(bits + 4, context->count[1]);
    static const unsigned char kPadding[64] = {0x80};
    unsigned index = (context->count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes that complete the last
    // block. An index of 55 needs 1 byte; 56 needs 64, the most kPadding must supply.
    unsigned padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLength);
    MD5Update(context, bits, 8);
    for (int i = 0; i < 4; ++i)
        StoreLe(digest + 4 * i, context->state[i]);
    std::memset(context, 0, sizeof *context);
}

void MD5UpdateFile(MD5_CTX* context, const char* path)
{
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead))
        return;
    unsigned char block[512];
    try {
        while (UINT n = file.Read(block, sizeof block))
            MD5Update(context, block, n);
    } catch (const CException&) {
        // A read error ends the file where it stands.
    }
}

CString MD5FileChainText(const std::vector<CString>& files, size_t digestsInText)
{
    std::vector<unsigned char> digests(16 * files.size());
    MD5_CTX context;
    MD5Init(&context);
    // Initialising inside this loop would change every digest after the first.
    for (size_t k = 0; k < files.size(); ++k) {
        MD5UpdateFile(&context, files[k].GetString());
        MD5Final(&context, digests.data() + 16 * k);
    }
    CString text;
    // The smaller count keeps the index within the digests actually made.
    for (size_t i = 0; i < 16 * std::min(digestsInText, files.size()); ++i)
        text.AppendFormat("%x", digests[i]);
    return text;
}

CString MD5DigestText(const CString& text)
{
    MD5_CTX context;
    MD5Init(&context);
    const char* bytes = text.GetString();
    MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes), static_cast<unsigned>(std::strlen(bytes)));
    unsigned char digest[16];
    MD5Final(&context, digest);
    CString result;
    for (unsigned char byte : digest) {
        if (byte == 0)
            break;
        result += static_cast<char>(byte);
    }
    return result;
}
