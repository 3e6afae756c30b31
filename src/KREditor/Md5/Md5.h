#pragma once
#include <cstdint>
#include <vector>

#include "CString.h"
#include "KREditor/KREditorExport.h"

// The MD5 message digest (RFC 1321): program passwords, files chosen for
// download and the project's integrity record.
//
// MD5Final clears the whole context and does not initialise it again. A
// context used on after MD5Final therefore runs MD5 from an all-zero state;
// the integrity records of existing projects hold digests made that way, so
// the behaviour is kept.
struct MD5_CTX {
    uint32_t count[2];        // message length in bits, low word first
    uint32_t state[4];        // A, B, C, D
    unsigned char buffer[64]; // the partial block
};
static_assert(sizeof(MD5_CTX) == 88);

KREDITOR_API void MD5Init(MD5_CTX* context);
KREDITOR_API void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned length);
// Context first, digest second; the digest is 16 bytes.
KREDITOR_API void MD5Final(MD5_CTX* context, unsigned char digest[16]);
// Adds the contents of a file; a file that cannot be opened adds nothing.
KREDITOR_API void MD5UpdateFile(MD5_CTX* context, const char* path);

// The integrity text of a chain of files, as the project's and the download
// package's integrity records hold it: one context, initialised once, takes
// each file in turn (a missing file adds nothing) and gives its digest, so
// every digest after the first starts from the all-zero state. The text is
// the bytes of the first digestsInText digests, each in lower-case
// hexadecimal without a leading zero; it is only ever compared whole.
KREDITOR_API CString MD5FileChainText(const std::vector<CString>& files, size_t digestsInText);
// The form a program password is kept and compared in: the digest of the
// text up to its first zero byte, as the digest's bytes before its first
// zero byte (an empty stored text means "no password").
KREDITOR_API CString MD5DigestText(const CString& text);
