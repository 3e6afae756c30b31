// The message-document decoder on a reply of any bytes. A document it gives
// must encode to bytes that decode to a document encoding the same again.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "KREditor/LinkMessage/Document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfuzz::Quiet();
    static doc_registry* registry = docRegistryInit();
    (void)registry;
    document* doc = docDecode(data, static_cast<uint32_t>(size));
    if (!doc)
        return 0;
    uint32_t length = 0;
    unsigned char* bytes = docEncode(doc, &length);
    if (!bytes || length == 0 || length > size || bytes[0] != data[0])
        std::abort();
    document* again = docDecode(bytes, length);
    if (!again)
        std::abort();
    uint32_t length2 = 0;
    unsigned char* bytes2 = docEncode(again, &length2);
    if (!bytes2 || length2 != length || std::memcmp(bytes, bytes2, length) != 0)
        std::abort();
    docFreeBuffer(bytes2);
    docFreeBuffer(bytes);
    docFree(again);
    docFree(doc);
    return 0;
}
