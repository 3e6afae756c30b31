// Wire form of a document: the type id in one byte, then each set field as
// its id and its value, in the value map's iteration order. Integers are
// varints (7 bits a byte, low group first), signed ones zigzag-mapped first;
// there is no length and no end marker.
#include <cstdlib>
#include <cstring>

#include "Document.h"
#include "DocumentInternal.h"
#include "Logger.h"

namespace {

constexpr int kMaxVarintBytes = 5;

uint32_t ZigzagEncode(int32_t v) { return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31); }

int32_t ZigzagDecode(uint32_t u)
{
    uint32_t v = u >> 1;
    return static_cast<int32_t>((u & 1) ? ~v : v);
}

uint32_t LoadU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
}

void StoreU32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Writes into out when it has one, else only counts, so one walk sizes the
// buffer and a second fills it.
struct Writer {
    unsigned char* out = nullptr;
    size_t pos = 0;

    void Byte(unsigned char b)
    {
        if (out)
            out[pos] = b;
        ++pos;
    }
    void Varint(uint32_t v)
    {
        while (v >= 0x80) {
            Byte(static_cast<unsigned char>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<unsigned char>(v));
    }
    void Bytes(const unsigned char* p, size_t n)
    {
        if (out && n)
            std::memcpy(out + pos, p, n);
        pos += n;
    }
};

void WriteValue(Writer& w, uint32_t valueType, const doc_value* value)
{
    const unsigned char* data = docValueData(value);
    switch (valueType) {
    case DOC_VT_UINT32: w.Varint(LoadU32(data)); break;
    case DOC_VT_INT32: w.Varint(ZigzagEncode(static_cast<int32_t>(LoadU32(data)))); break;
    case DOC_VT_FLOAT: w.Bytes(data, 4); break;
    case DOC_VT_TEXT: {
        // Stored with its terminator, which is not sent.
        uint32_t length = value->size - 1;
        w.Varint(length);
        w.Bytes(data, length);
        break;
    }
    case DOC_VT_UINT32_ARRAY:
    case DOC_VT_INT32_ARRAY:
        w.Varint(value->count);
        for (uint32_t i = 0; i < value->count; ++i) {
            uint32_t item = LoadU32(data + 4 * i);
            w.Varint(valueType == DOC_VT_INT32_ARRAY ? ZigzagEncode(static_cast<int32_t>(item)) : item);
        }
        break;
    default: // byte block and records
        w.Varint(value->count);
        w.Bytes(data, static_cast<size_t>(value->count) * docItemSize(valueType));
        break;
    }
}

void WriteDocument(Writer& w, const document* doc)
{
    // Types are only defined below 128, so this one byte is the whole id.
    w.Byte(static_cast<unsigned char>(doc->type->id));
    const doc_map* values = doc->values;
    for (int b = 0; b < values->bucketCount; ++b) {
        for (const doc_map_entry* entry = values->heads[b]; entry; entry = entry->next) {
            const doc_field_def* def = docTypeFindFieldById(doc->type, entry->key);
            if (!def)
                continue;
            w.Varint(def->id);
            WriteValue(w, def->valueType, static_cast<const doc_value*>(entry->value));
        }
    }
}

// Every read checks the bytes that are left before it touches them.
struct Reader {
    const unsigned char* p;
    uint32_t length;
    uint32_t pos = 0;

    uint32_t Left() const { return length - pos; }

    bool Varint(uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < kMaxVarintBytes; ++i) {
            if (pos >= length)
                return false;
            unsigned char b = p[pos++];
            v |= static_cast<uint32_t>(b & 0x7F) << (7 * i); // the fifth byte keeps only what fits
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
};

// Reads one value of the field's type; none when it does not fit in the bytes
// left or its count does not fit in 16 bits. Nothing is allocated before the
// bytes are known to be there.
doc_value* ReadValue(Reader& r, uint32_t valueType)
{
    if (valueType <= DOC_VT_FLOAT) {
        uint32_t v = 0;
        if (valueType == DOC_VT_FLOAT) {
            if (r.Left() < 4)
                return nullptr;
            v = LoadU32(r.p + r.pos);
            r.pos += 4;
        } else {
            if (!r.Varint(v))
                return nullptr;
            if (valueType == DOC_VT_INT32)
                v = static_cast<uint32_t>(ZigzagDecode(v));
        }
        doc_value* value = docValueAlloc(4, 0);
        if (value)
            StoreU32(docValueData(value), v);
        return value;
    }
    uint32_t n = 0;
    if (!r.Varint(n))
        return nullptr;
    if (valueType == DOC_VT_TEXT) {
        if (n > r.Left())
            return nullptr;
        // Stored only up to a zero byte inside the text.
        const unsigned char* text = r.p + r.pos;
        const void* zero = std::memchr(text, 0, n);
        uint32_t length = zero ? static_cast<uint32_t>(static_cast<const unsigned char*>(zero) - text) : n;
        r.pos += n;
        doc_value* value = docValueAlloc(length + 1, 0);
        if (value) {
            std::memcpy(docValueData(value), text, length);
            docValueData(value)[length] = 0;
        }
        return value;
    }
    if (n > DOC_MAX_ITEMS)
        return nullptr;
    if (valueType == DOC_VT_UINT32_ARRAY || valueType == DOC_VT_INT32_ARRAY) {
        if (n > r.Left()) // each element takes at least one byte
            return nullptr;
        doc_value* value = docValueAlloc(4 * n, static_cast<uint16_t>(n));
        if (!value)
            return nullptr;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t item = 0;
            if (!r.Varint(item)) {
                std::free(value);
                return nullptr;
            }
            if (valueType == DOC_VT_INT32_ARRAY)
                item = static_cast<uint32_t>(ZigzagDecode(item));
            StoreU32(docValueData(value) + 4 * i, item);
        }
        return value;
    }
    uint32_t itemSize = docItemSize(valueType);
    uint64_t bytes = static_cast<uint64_t>(n) * itemSize;
    if (itemSize == 0 || bytes > r.Left())
        return nullptr;
    doc_value* value = docValueAlloc(static_cast<uint32_t>(bytes), static_cast<uint16_t>(n));
    if (value) {
        std::memcpy(docValueData(value), r.p + r.pos, static_cast<size_t>(bytes));
        r.pos += static_cast<uint32_t>(bytes);
    }
    return value;
}

document* DecodeFailure(document* doc, const char* reason, uint32_t pos)
{
    KR_LOG_INFO("EDR_Document", "docDecode: " << reason << " at byte " << pos);
    docFree(doc);
    return nullptr;
}

} // namespace

unsigned char* docEncode(const document* doc, uint32_t* length)
{
    if (length)
        *length = 0;
    if (!doc)
        return nullptr;
    Writer sizing;
    WriteDocument(sizing, doc);
    if (sizing.pos > UINT32_MAX)
        return nullptr;
    Writer w;
    w.out = static_cast<unsigned char*>(std::malloc(sizing.pos));
    if (!w.out)
        return nullptr;
    WriteDocument(w, doc);
    if (length)
        *length = static_cast<uint32_t>(w.pos);
    return w.out;
}

document* docDecode(const unsigned char* bytes, uint32_t length)
{
    if (!bytes || length == 0)
        return nullptr;
    // The type id is the first byte alone: read as a varint, a garbled
    // first byte with bit 7 set would swallow the next one and could turn
    // into the id of a reply that accepts the request.
    Reader r{bytes, length, 1};
    document* doc = docCreate(bytes[0]);
    if (!doc)
        return DecodeFailure(nullptr, "unknown document type", 0);
    while (r.pos < r.length) {
        uint32_t start = r.pos;
        uint32_t fieldId = 0;
        if (!r.Varint(fieldId))
            return DecodeFailure(doc, "truncated field id", start);
        const doc_field_def* def = docTypeFindFieldById(doc->type, fieldId);
        if (!def)
            return DecodeFailure(doc, "field not in the document type", start);
        doc_value* value = ReadValue(r, def->valueType);
        if (!value || !docPutValue(doc, fieldId, value))
            return DecodeFailure(doc, "bad field value", start);
    }
    return doc;
}

void docFreeBuffer(void* buffer) { std::free(buffer); }
