#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "CString.h"
#include "File.h"
#include "KREditor/KREditorExport.h"

// The 12-bit LZW code the system packs its own files with: the comment
// database, the controller catalogue and most project part files.
//
// Codes 0-255 stand for their byte, 256 is CLEAR, 257 is END, 258-4095 are
// dictionary strings. Codes go in pairs into three bytes. A file stream with
// an odd number of codes ends with one byte holding the last code's high
// nibble; a memory stream ends either with END's low byte alone (END first of
// its pair) or with one byte repeating the pair's first high nibble (END
// second). Unpacking accepts both endings and ignores what follows END.
//
// Every call keeps its coder state to itself, so calls may run side by side.

namespace kr {
// What a packed file may unpack to unless the caller knows better: the
// largest file the system packs this way, a comment database, stays far
// below it. A few kilobytes of LZW codes can stand for gigabytes.
constexpr size_t kLzwMaxFileOutput = 64u << 20;
} // namespace kr

// Packs or unpacks a whole file. The destination is written beside itself and
// renamed into place only when everything was written, so a failure leaves
// what was there before. 0 when done; (unsigned)-1 when a file cannot be
// opened, read or written, or the packed data is damaged (no CLEAR, a code
// beyond the next free one, missing END). Unpacking also refuses a stream
// that would unpack to more than maxOutput bytes or more than the
// destination's file system has free, before it has written that much.
KREDITOR_API unsigned XmlFiletoLzwFile(CString source, CString destination);
KREDITOR_API unsigned LzwFiletoXmlFile(CString source, CString destination, size_t maxOutput = kr::kLzwMaxFileOutput);

// Packs or unpacks a block of memory into an output area of outputSize
// bytes. The number of bytes written; 0 when the input is empty or damaged or
// the result does not fit the area (nothing is written past it).
KREDITOR_API unsigned XmlMemtoLzwMem(const BYTE* input, unsigned length, BYTE* output, unsigned outputSize);
KREDITOR_API unsigned LzwMemtoXmlMem(const BYTE* input, unsigned length, BYTE* output, unsigned outputSize);

namespace kr {

enum class LzwEnding {
    File,
    Memory
};

enum class LzwResult {
    Done,
    NoRoom,    // the output would exceed its limit
    NoClear,   // the input ends before its first CLEAR
    BadCode,   // a code beyond the next free code
    Truncated, // the input ends before END
};

// Packs a stream fed in pieces straight into a file (the memory ending),
// holding only a block of the output: a text of any length is written
// without being held whole. File failures surface as CException.
class KREDITOR_API CLzwFileWriter {
public:
    explicit CLzwFileWriter(CFile& file);
    ~CLzwFileWriter();
    CLzwFileWriter(const CLzwFileWriter&) = delete;
    CLzwFileWriter& operator=(const CLzwFileWriter&) = delete;

    void Feed(const BYTE* data, size_t length);
    // Ends the stream and writes what is pending.
    void Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Packs into out (replacing its contents).
void LzwPack(const BYTE* input, size_t length, LzwEnding ending, std::vector<BYTE>& out);
// Unpacks into out (replacing its contents), which may grow to maxOutput bytes.
KREDITOR_API LzwResult LzwUnpack(const BYTE* input, size_t length, std::vector<BYTE>& out, size_t maxOutput);

} // namespace kr
