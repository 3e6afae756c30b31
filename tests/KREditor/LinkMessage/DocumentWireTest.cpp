// The wire form of documents: golden bytes, field order, integer forms and
// the decoder's handling of damaged input.
#include <cmath>
#include <random>

#include "DocumentFixture.h"

namespace document_wire_test {

namespace {

// Tests apply a list of these from front to back, and that order matters: fields sharing a bucket
// go out in the order they were first set.
struct Setting {
    const char* field;
    uint32_t value;
};

// The bytes here are the value's own encoding only. The tests put the type id and field id in
// front, so one table row reads the same whatever field carries it.
template <typename T> struct WireCase {
    T value;
    const char* bytes;
};

// The caller owns the document and must free it. A field that is refused is reported with EXPECT,
// because gtest's fatal ASSERT cannot be used in a function that returns a value.
document* Build(uint32_t typeId, std::initializer_list<Setting> settings)
{
    document* doc = docCreate(typeId);
    for (const Setting& s : settings)
        EXPECT_TRUE(SetU32(doc, s.field, s.value)) << s.field;
    return doc;
}

} // namespace

// Field order on the wire: the value map's buckets (field id modulo 16, 32
// once more than 12 fields are set, ...), each in the order first set.
TEST_F(DocumentTest, FieldsTravelInTheValueMapOrder)
{
    struct Case {
        const char* what;
        uint32_t type;
        std::vector<Setting> settings;
        const char* bytes;
    };
    // Field ids are varints too, so R_REQ_MODE, id 202, travels as CA 01. In the first case the
    // ids are 1, 33, 34, 5 and 202, which fall in buckets 1, 1, 2, 5 and 10. The order within
    // bucket 1 comes from setting 1 before 33. Moving id 5 forward in the second case changes
    // nothing, as it is alone in its bucket. With 32 buckets 208 moves from bucket 0 to bucket 16
    // and 205 lands in 13, so 208 no longer follows 32.
    const Case cases[] = {
        {"worked example",
         1,
         {{"COMM_COMMAND", 1}, {"R_REQ_SUM", 300}, {"R_REQ_CURRENT_NUM", 1}, {"COMM_DLDATA_ID", 5}, {"R_REQ_MODE", 2}},
         "01 01 01 21 AC 02 22 01 05 05 CA 01 02"},
        {"worked example, data id set before the sum",
         1,
         {{"COMM_COMMAND", 1}, {"COMM_DLDATA_ID", 5}, {"R_REQ_SUM", 300}, {"R_REQ_CURRENT_NUM", 1}, {"R_REQ_MODE", 2}},
         "01 01 01 21 AC 02 22 01 05 05 CA 01 02"},
        {"one bucket keeps the order of first setting", 1, {{"R_REQ_SUM", 1}, {"COMM_COMMAND", 2}}, "01 21 01 01 02"},
        {"twelve fields: still 16 buckets",
         4,
         {{"R_DP_INTERNUM", 0},
          {"COMM_COMMAND", 0},
          {"R_DP_PROGDATAID", 0},
          {"R_DP_PREDELAY_TIME", 0},
          {"COMM_DLDATA_ID", 0},
          {"R_DP_EXECUTEORDER", 0},
          {"R_DP_PRIORITY", 0},
          {"R_DP_PROGTYPE", 0},
          {"R_DP_CYCTIME", 0},
          {"R_DP_LANGUAGE", 0},
          {"R_DP_EXECUTE_MODE", 0},
          {"R_DP_AFTDELAY_TIME", 0}},
         // 32 208 | 1 209 | 210 | 211 | 5 | 27 | 28 | 29 | 30 | 31
         "04 20 00 D0 01 00 01 00 D1 01 00 D2 01 00 D3 01 00 05 00 1B 00 1C 00 1D 00 1E 00 1F 00"},
        {"thirteen fields: 32 buckets",
         4,
         {{"R_DP_INTERNUM", 0},
          {"COMM_COMMAND", 0},
          {"R_DP_PROGDATAID", 0},
          {"R_DP_PREDELAY_TIME", 0},
          {"COMM_DLDATA_ID", 0},
          {"R_DP_EXECUTEORDER", 0},
          {"R_DP_PRIORITY", 0},
          {"R_DP_PROGTYPE", 0},
          {"R_DP_CYCTIME", 0},
          {"R_DP_LANGUAGE", 0},
          {"R_DP_EXECUTE_MODE", 0},
          {"R_DP_AFTDELAY_TIME", 0},
          {"R_DP_EVENTYPE", 0}},
         // 32 | 1 | 5 | 205 | 208 | 209 | 210 | 211 | 27 | 28 | 29 | 30 | 31
         "04 20 00 01 00 05 00 CD 01 00 D0 01 00 D1 01 00 D2 01 00 D3 01 00 1B 00 1C 00 1D 00 1E 00 1F 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document* doc = docCreate(c.type);
        for (const Setting& s : c.settings)
            ASSERT_TRUE(SetU32(doc, s.field, s.value)) << s.field;
        document* back = ExpectWire(doc, Hex(c.bytes));
        ASSERT_NE(back, nullptr);
        // The values are read back by name, so this catches a value attached to the wrong field
        // even where the byte order is right.
        for (const Setting& s : c.settings)
            EXPECT_EQ(GetU32(back, s.field), s.value) << s.field;
        docFree(back);
        docFree(doc);
    }
}

TEST_F(DocumentTest, UnsignedValuesAreVarints)
{
    // Each byte carries seven bits, lowest group first, and bit 7 says that another byte follows.
    // So 300 is 2 * 128 + 44: 44 with bit 7 set is AC, then 02. The neighbours 127/128,
    // 16383/16384 and 0x0FFFFFFF/0x10000000 sit on either side of a change in length. The largest
    // value needs a fifth byte for its top four bits, 0F.
    const WireCase<uint32_t> cases[] = {
        {0, "00"},
        {1, "01"},
        {127, "7F"},
        {128, "80 01"},
        {300, "AC 02"},
        {16383, "FF 7F"},
        {16384, "80 80 01"},
        {0x0FFFFFFF, "FF FF FF 7F"},
        {0x10000000, "80 80 80 80 01"},
        {0xFFFFFFFF, "FF FF FF FF 0F"},
    };
    for (const auto& c : cases) {
        document* doc = Build(1, {{"R_REQ_SUM", c.value}});
        SCOPED_TRACE(c.value);
        document* back = ExpectWire(doc, Hex((std::string("01 21 ") + c.bytes).c_str()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(GetU32(back, "R_REQ_SUM"), c.value);
        docFree(back);
        docFree(doc);
    }
}

TEST_F(DocumentTest, SignedValuesAreZigzagVarints)
{
    // Zigzag maps n to 2n when n is not negative and to -2n - 1 otherwise, so small negatives stay
    // short: -64 becomes 127 and fits one byte, while 64 becomes 128 and needs two. The lowest
    // int32 is spelled as a subtraction because the literal 2147483648 does not fit an int.
    const WireCase<int32_t> cases[] = {
        {0, "00"},
        {-1, "01"},
        {1, "02"},
        {-2, "03"},
        {2, "04"},
        {-64, "7F"},
        {64, "80 01"},
        {2147483647, "FE FF FF FF 0F"},
        {-2147483647 - 1, "FF FF FF FF 0F"},
    };
    for (const auto& c : cases) {
        // The same value goes into a single field and into a one-element array, which shows that
        // array elements use the same zigzag form after their count byte 01. The array is set
        // second but is expected first because of its bucket.
        document* doc = docCreate(10);
        docSetField(doc, "S_DEBUG_BITNO", &c.value, 4);
        const int32_t items[] = {c.value};
        docSetField(doc, "S_DEBUG_STEPBUF", items, sizeof items);
        SCOPED_TRACE(c.value);
        // 46 sits in bucket 14, 57 in bucket 9.
        document* back = ExpectWire(doc, Hex((std::string("0A 39 01 ") + c.bytes + " 2E " + c.bytes).c_str()));
        ASSERT_NE(back, nullptr);
        // GetU32 hands back the plain 32 bits, so the cast is what restores the sign before
        // comparing.
        EXPECT_EQ(static_cast<int32_t>(GetU32(back, "S_DEBUG_BITNO")), c.value);
        int32_t item = 0;
        std::memcpy(&item, docGetField(back, "S_DEBUG_STEPBUF"), 4);
        EXPECT_EQ(item, c.value);
        docFree(back);
        docFree(doc);
    }
}

TEST_F(DocumentTest, ValueFormsOfEachKind)
{
    document* doc = docCreate(10);
    // A float is sent as its four bytes, low byte first, with no varint step: 1.5 is 0x3FC00000,
    // hence 00 00 C0 3F.
    const float f = 1.5f;
    docSetField(doc, "S_DEBUG_FLOAVAL", &f, 4);
    EXPECT_EQ(ToHex(Encode(doc)), "0A 37 00 00 C0 3F");
    docFree(doc);

    doc = docCreate(4);
    // The size argument is 0 for texts, yet both letters go out, so the length is taken from the
    // terminator. The wire carries the length 2 and no terminator, and the decoded field is a
    // terminated string again.
    docSetField(doc, "R_DP_PROGNAME", "AB", 0);
    EXPECT_EQ(ToHex(Encode(doc)), "04 1A 02 41 42");
    document* back = Decode(Encode(doc));
    EXPECT_STREQ(static_cast<const char*>(docGetField(back, "R_DP_PROGNAME")), "AB");
    docFree(back);
    // Setting a field again replaces its value and does not add a second entry. An empty text
    // still takes its id and a zero length, which keeps it distinct from a field that was never
    // set.
    docSetField(doc, "R_DP_PROGNAME", "", 0);
    EXPECT_EQ(ToHex(Encode(doc)), "04 1A 00");
    docFree(doc);

    doc = docCreate(3);
    // The vector made by Hex is gone at the end of this statement, so the Encode below relies on
    // docSetField having copied the bytes.
    docSetField(doc, "R_DD_DLDATA", Hex("DE AD").data(), 2);
    EXPECT_EQ(ToHex(Encode(doc)), "03 19 02 DE AD");
    docSetField(doc, "R_DD_DLDATA", nullptr, 0);
    EXPECT_EQ(ToHex(Encode(doc)), "03 19 00") << "an empty block is still sent";
    docFree(doc);

    doc = docCreate(12);
    const uint32_t words[] = {1, 300, 0xFFFFFFFF};
    // The size is in bytes, not elements: 10 / 4 gives two elements, the odd two bytes are dropped
    // and the third word never reaches the wire. The elements are varints, 01 and AC 02.
    docSetField(doc, "R_MW_DATA", words, 10); // two whole elements
    EXPECT_EQ(ToHex(Encode(doc)), "0C 3E 02 01 AC 02");
    docFree(doc);

    doc = docCreate(13);
    // Records differ from word arrays: the count is of whole records, here one of eight bytes, and
    // their bytes follow unchanged with no varint coding.
    docSetField(doc, "R_MBW_DATA", Hex("01 00 04 00 10 00 00 00").data(), 8);
    EXPECT_EQ(ToHex(Encode(doc)), "0D 41 01 01 00 04 00 10 00 00 00");
    docFree(doc);
}

TEST_F(DocumentTest, EmptyDocumentsAreTheirTypeIdAlone)
{
    document* doc = docCreate(71);
    EXPECT_EQ(ToHex(Encode(doc)), "47");
    docFree(doc);
    doc = Decode(Hex("01"));
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(docTypeGetName(docGetType(doc)), "DOCTYPE_REQUEST");
    // A field that did not arrive reads as a null pointer, not as zero, so callers can tell the
    // two apart.
    EXPECT_EQ(docGetField(doc, "COMM_COMMAND"), nullptr);
    docFree(doc);
}

TEST_F(DocumentTest, DecodedTextsStopAtAZeroByte)
{
    // Length 3 covers 41 00 42, and the decoder must step over all three to find field 1 with
    // value 7. Going on right after the zero byte would take 42 as a field id.
    document* doc = Decode(Hex("04 1A 03 41 00 42 01 07"));
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(static_cast<const char*>(docGetField(doc, "R_DP_PROGNAME")), "A");
    EXPECT_EQ(GetU32(doc, "COMM_COMMAND"), 7u) << "the bytes after the text are read in place";
    docFree(doc);
}

TEST_F(DocumentTest, NonMinimalAndOverlongVarintsDecodeAsTheirValue)
{
    struct Case {
        const char* bytes;
        uint32_t value;
    };
    // The fifth byte keeps only the bits that fit in 32.
    const Case cases[] = {{"80 00", 0}, {"FF FF FF FF 7F", 0xFFFFFFFF}, {"80 80 80 80 10", 0}};
    // These forms can only be tested by decoding, since the encoder writes the shortest one. In 80
    // 80 80 80 10 the only bit set is bit 4 of the fifth byte, which stands for bit 32 and is
    // dropped, leaving 0.
    for (const Case& c : cases) {
        document* doc = Decode(Hex((std::string("01 21 ") + c.bytes).c_str()));
        ASSERT_NE(doc, nullptr) << c.bytes;
        EXPECT_EQ(GetU32(doc, "R_REQ_SUM"), c.value) << c.bytes;
        docFree(doc);
    }
}

// Every field of every type, filled by value type, survives the round trip.
TEST_F(DocumentTest, EveryTypeRoundTripsWithAllItsFields)
{
    // The loop asks the registry for types and fields, so a newly registered type is covered
    // without a change here.
    for (int t = 0; t < docRegistryTypeCount(m_registry); ++t) {
        const document_type* type = docRegistryTypeAt(m_registry, t);
        SCOPED_TRACE(docTypeGetName(type));
        document* doc = docCreate(docTypeGetId(type));
        for (int f = 0; f < docTypeFieldCount(type); ++f) {
            const char* name = nullptr;
            uint32_t id = 0, valueType = 0;
            docTypeFieldAt(type, f, &name, &id, &valueType);
            if (valueType == DOC_VT_FLOAT) {
                // Values are derived from the field id so that two fields swapped on the way show
                // up. Multiples of a quarter are exact in a float, which lets the comparison below
                // work on raw bytes.
                const float v = -0.25f * static_cast<float>(id);
                ASSERT_TRUE(docSetField(doc, name, &v, 4));
            } else if (valueType == DOC_VT_TEXT) {
                ASSERT_TRUE(docSetField(doc, name, ("text " + std::to_string(id)).c_str(), 0));
            } else if (valueType <= DOC_VT_INT32) {
                ASSERT_TRUE(SetU32(doc, name, id * 0x01020304u));
            } else {
                // Whatever is not a float, a text or a plain integer is filled as three items of
                // the size the library reports for that value type. The bytes run on in steps of
                // 37, cut to eight bits, so shifted or exchanged items differ.
                Bytes items(3 * docItemSize(valueType));
                for (size_t i = 0; i < items.size(); ++i)
                    items[i] = static_cast<unsigned char>(id + i * 37);
                ASSERT_TRUE(docSetField(doc, name, items.data(), static_cast<uint32_t>(items.size())));
            }
        }
        const Bytes bytes = Encode(doc);
        document* back = Decode(bytes);
        ASSERT_NE(back, nullptr);
        // Comparing the two encodings checks that decoding keeps the field order as well as the
        // values.
        EXPECT_EQ(Encode(back), bytes);
        for (int f = 0; f < docTypeFieldCount(type); ++f) {
            const char* name = nullptr;
            uint32_t id = 0, valueType = 0;
            docTypeFieldAt(type, f, &name, &id, &valueType);
            EXPECT_EQ(docGetFieldCount(back, name), docGetFieldCount(doc, name)) << name;
            // Texts are compared with their terminator, single values as four bytes and arrays
            // over all three items. Text has to be asked for first, since only its length depends
            // on the content.
            size_t size = valueType == DOC_VT_TEXT ? std::strlen(static_cast<const char*>(docGetField(doc, name))) + 1
                : valueType <= DOC_VT_FLOAT        ? 4
                                                   : 3 * docItemSize(valueType);
            ASSERT_NE(docGetField(back, name), nullptr) << name;
            EXPECT_EQ(std::memcmp(docGetField(back, name), docGetField(doc, name), size), 0) << name;
        }
        docFree(back);
        docFree(doc);
    }
}

// Damaged input: none, never a read past the end or an allocation the bytes
// cannot back.
TEST_F(DocumentTest, MalformedBuffersDecodeToNone)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The count 80 80 04 is 4 * 16384 = 65536. Each zero byte added below is a complete element,
    // so the buffer is not short and the count itself is the only reason left to refuse it.
    Bytes hugeArray = Hex("0C 3E 80 80 04"); // 65536 elements, and bytes enough for them
    hugeArray.resize(hugeArray.size() + 65536, 0);
    // Each row breaks one rule, and one broken field refuses the whole document, as the last row
    // shows with a good field in front. The record row has seven bytes where one record needs
    // eight. In the overflowing row, count times record size would wrap in 32 bits and could look
    // small enough to fit.
    const Case cases[] = {
        {"empty", {}},
        {"unknown type id 29", Hex("1D")},
        {"unknown type id 0", Hex("00")},
        {"unknown type id 88", Hex("58 01 01")},
        {"type id with bit 7 set alone", Hex("81")},
        // As a varint, 82 00 would be type 2, a reply whose COMM_COMMAND 2
        // accepts the request.
        {"type id with bit 7 set, then an accepting reply", Hex("82 00 01 02")},
        {"type id 0x81 then a request's fields", Hex("81 00 01 01")},
        {"field id varint cut short", Hex("01 80")},
        {"unknown field id", Hex("01 02 00")},
        {"field of another type", Hex("01 1A 00")},
        {"unsigned varint cut short", Hex("01 21 AC")},
        {"varint longer than five bytes", Hex("01 21 FF FF FF FF FF 01")},
        {"signed varint cut short", Hex("0A 2E 80")},
        {"float cut short", Hex("0A 37 00 00 80")},
        {"text length past the end", Hex("04 1A 05 41 42")},
        {"text length missing", Hex("04 1A")},
        {"byte block length past the end", Hex("03 19 03 DE AD")},
        {"byte block length 4 GiB", Hex("03 19 FF FF FF FF 0F DE AD")},
        {"array count past the end", Hex("0C 3E 05 01 02")},
        {"array element cut short", Hex("0C 3E 02 01 80")},
        {"array count 4 Gi", Hex("0C 3E FF FF FF FF 0F 01")},
        {"array count beyond 16 bits", hugeArray},
        {"records past the end", Hex("0D 41 01 00 00 00 00 00 00 00")},
        {"record count overflowing 32 bits", Hex("1F 68 FF FF FF FF 0F 00")},
        {"good field then garbage", Hex("01 01 02 FF")},
    };
    for (const Case& c : cases) {
        // A copy of exactly the given size, so a read past it is a read past
        // the allocation.
        auto* exact = static_cast<unsigned char*>(std::malloc(c.bytes.size() ? c.bytes.size() : 1));
        // The empty case still gets a one-byte block, so it tests a size of zero with a real
        // pointer. The null pointer is tested separately after the loop.
        if (!c.bytes.empty())
            std::memcpy(exact, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(docDecode(exact, static_cast<uint32_t>(c.bytes.size())), nullptr) << c.what;
        std::free(exact);
    }
    EXPECT_EQ(docDecode(nullptr, 5), nullptr);
}

// Cutting a good document anywhere gives none, or the document of the
// fields that are whole.
TEST_F(DocumentTest, EveryTruncationOfAGoodDocumentIsSafe)
{
    document* doc = docCreate(5);
    SetU32(doc, "COMM_COMMAND", 0x12345678);
    docSetField(doc, "COMM_PROJECT_ID", "project", 0);
    // Two records of 144 bytes make most cuts fall inside an array body, where the count promises
    // more than is left.
    Bytes records(2 * 144, 0x5A);
    docSetField(doc, "R_DP_SYS_OM_TOP", records.data(), static_cast<uint32_t>(records.size()));
    SetU32(doc, "R_V_CHECKSUML", 0xFFFFFFFF);
    const Bytes full = Encode(doc);
    docFree(doc);

    int whole = 0;
    // The loop includes length 0, which must give none, and the full length, which must decode.
    for (size_t n = 0; n <= full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
        document* back = Decode(cut);
        if (back) {
            // A prefix that is accepted must encode to exactly itself, so no half-read field may
            // be kept or silently dropped.
            EXPECT_EQ(Encode(back), cut) << "length " << n;
            ++whole;
        }
        // This also runs when nothing was decoded, so the loop relies on docFree accepting null.
        docFree(back);
    }
    EXPECT_EQ(whole, 5) << "the type id alone and after each of the four fields";
}

TEST_F(DocumentTest, RandomBytesNeverCrashTheDecoder)
{
    // The fixed seed makes each run try the same buffers, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes(1 + random() % 40);
        for (auto& b : bytes)
            b = static_cast<unsigned char>(random());
        // Most start with a real type id so the field decoding gets exercised.
        if (round % 4 != 0)
            bytes[0] = static_cast<unsigned char>(1 + random() % 28);
        document* doc = Decode(bytes);
        if (doc) {
            // Re-encoding may shorten the input, for example when an overlong varint such as 80 00
            // becomes 00 or a text ends at a zero byte, but it must not grow.
            EXPECT_LE(Encode(doc).size(), bytes.size());
        }
        docFree(doc);
    }
}

} // namespace document_wire_test
