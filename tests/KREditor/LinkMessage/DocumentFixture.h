/*
 * Converts between byte vectors and readable hex, wraps the document calls so that tests can
 * compare wire bytes, and gives each test its own type registry. A typical test creates a
 * document, sets fields, encodes it and compares the text from ToHex; ExpectWire adds the way back
 * through Decode. The registry has to be in place first, because documents are neither created nor
 * decoded without a current one. Documents handed out belong to the caller, who releases them with
 * docFree.
 */
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KREditor/LinkMessage/Document.h"

using Bytes = std::vector<unsigned char>;

// "01 21 AC 02" -> bytes.
inline Bytes Hex(const char* text)
{
    // Two digits make one byte: "AC" gives 10 * 16 + 12 = 172. Spaces are skipped, a lone last
    // digit is dropped, and characters are not checked, so pass only hex digits and spaces.
    Bytes out;
    unsigned value = 0;
    int digits = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ')
            continue;
        unsigned nibble = (*p >= '0' && *p <= '9') ? unsigned(*p - '0') : unsigned((*p | 0x20) - 'a' + 10);
        value = value * 16 + nibble;
        if (++digits == 2) {
            out.push_back(static_cast<unsigned char>(value));
            value = 0;
            digits = 0;
        }
    }
    return out;
}

inline std::string ToHex(const Bytes& bytes)
{
    std::string out;
    // Room for a space, two digits and the terminating zero.
    char part[4];
    for (unsigned char b : bytes) {
        std::snprintf(part, sizeof part, out.empty() ? "%02X" : " %02X", b);
        out += part;
    }
    return out;
}

inline Bytes Encode(const document* doc)
{
    uint32_t length = 0;
    unsigned char* buffer = docEncode(doc, &length);
    // The bytes are copied before the library's buffer is released. A null document gives a null
    // buffer and length 0, hence an empty result.
    Bytes out(buffer, buffer + length);
    docFreeBuffer(buffer);
    return out;
}

inline document* Decode(const Bytes& bytes) { return docDecode(bytes.data(), static_cast<uint32_t>(bytes.size())); }

// Checks the encoded bytes and answers the document decoded from them (the
// caller frees it), which must encode to the same bytes.
inline document* ExpectWire(const document* doc, const Bytes& expected)
{
    const Bytes bytes = Encode(doc);
    EXPECT_EQ(ToHex(bytes), ToHex(expected));
    document* back = Decode(bytes);
    // ASSERT_NE needs a function returning void, so a failed decode is only reported here and null
    // goes back to the caller.
    EXPECT_NE(back, nullptr);
    if (back) {
        EXPECT_EQ(Encode(back), bytes) << "a decoded document encodes to the same bytes";
    }
    return back;
}

inline uint32_t GetU32(const document* doc, const char* name)
{
    // A field that is not set also reads as 0; use docGetField where the difference matters.
    uint32_t value = 0;
    if (const void* p = docGetField(doc, name))
        std::memcpy(&value, p, 4);
    return value;
}

inline int SetU32(document* doc, const char* name, uint32_t value) { return docSetField(doc, name, &value, 4); }

// Each test runs with a registry of its own as the current one.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_registry = docRegistryInit();
        ASSERT_NE(m_registry, nullptr);
    }
    void TearDown() override { docRegistryFree(m_registry); }

    doc_registry* m_registry = nullptr;
};
