// The LZW unpacker on any bytes, into memory, into a small fixed area and,
// when the first byte asks, into a file; and the packer's output of the same
// bytes must unpack to them again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "KREditor/Lzw/XmlLzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfuzz::Quiet();
    std::vector<BYTE> out;
    (void)kr::LzwUnpack(data, size, out, 64u << 10);
    if (size > 0) {
        std::vector<BYTE> area(4096);
        unsigned n = LzwMemtoXmlMem(data, static_cast<unsigned>(size), area.data(), static_cast<unsigned>(area.size()));
        if (n > area.size())
            std::abort();
    }
    if (size > 0 && data[0] == 'F') {
        const CString in = krfuzz::TheFolder().File("in.lzw"), plain = krfuzz::TheFolder().File("out.bin");
        krfuzz::WriteFile(in, data, size);
        (void)LzwFiletoXmlFile(in, plain, 64u << 10);
    }
    for (kr::LzwEnding ending : {kr::LzwEnding::File, kr::LzwEnding::Memory}) {
        std::vector<BYTE> packed, back;
        kr::LzwPack(data, size, ending, packed);
        if (kr::LzwUnpack(packed.data(), packed.size(), back, size) != kr::LzwResult::Done || back.size() != size ||
            (size > 0 && std::memcmp(back.data(), data, size) != 0))
            std::abort();
    }
    return 0;
}
