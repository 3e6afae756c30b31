// Setting and reading fields of a document.
#include "DocumentFixture.h"

namespace document_model_test {

TEST_F(DocumentTest, UnknownFieldNameIsRefusedAndChangesNothing)
{
    document* doc = docCreate(1);
    ASSERT_TRUE(SetU32(doc, "COMM_COMMAND", 1));
    // The encoded form serves as a snapshot: if one of the refused calls below left a trace in the
    // document, the bytes would differ.
    const Bytes before = Encode(doc);
    EXPECT_FALSE(SetU32(doc, "R_DP_PROGNAME", 1)); // a field of another type
    EXPECT_FALSE(SetU32(doc, "NO_SUCH_FIELD", 1));
    EXPECT_FALSE(docSetField(doc, nullptr, "x", 1));
    EXPECT_FALSE(docSetField(nullptr, "COMM_COMMAND", "xxxx", 4));
    EXPECT_EQ(Encode(doc), before);
    EXPECT_EQ(docGetField(doc, "NO_SUCH_FIELD"), nullptr);
    EXPECT_EQ(docGetFieldCount(doc, "NO_SUCH_FIELD"), 0);
    docFree(doc);
}

TEST_F(DocumentTest, SettingAFieldAgainKeepsOneValueTheSecond)
{
    document* doc = docCreate(1);
    SetU32(doc, "COMM_COMMAND", 1);
    SetU32(doc, "COMM_DLDATA_ID", 5);
    SetU32(doc, "COMM_COMMAND", 9);
    EXPECT_EQ(GetU32(doc, "COMM_COMMAND"), 9u);
    // Type id 01, then field 1 with value 9, then field 5 with value 5. The first value of
    // COMM_COMMAND is gone, and setting it again did not add a second entry.
    EXPECT_EQ(ToHex(Encode(doc)), "01 01 09 05 05");
    docFree(doc);
}

TEST_F(DocumentTest, ValuesAreStoredAsCopies)
{
    document* doc = docCreate(4);
    char name[] = "MAIN";
    ASSERT_TRUE(docSetField(doc, "R_DP_PROGNAME", name, 0)); // a text's size is not used
    // Changing the caller's buffer after the call shows whether the document kept a pointer or its
    // own copy.
    name[0] = 'X';
    EXPECT_STREQ(static_cast<const char*>(docGetField(doc, "R_DP_PROGNAME")), "MAIN");
    EXPECT_EQ(docGetFieldCount(doc, "R_DP_PROGNAME"), 0); // texts have no count
    EXPECT_FALSE(docSetField(doc, "R_DP_PROGNAME", nullptr, 0));
    EXPECT_FALSE(docSetField(doc, "COMM_COMMAND", nullptr, 4));
    docFree(doc);
}

// Counts of blocks and arrays, from the size in bytes.
TEST_F(DocumentTest, CountsFollowTheSizeInBytes)
{
    struct Case {
        uint32_t type;
        const char* field;
        uint32_t size;
        int count;
    };
    // The count is the size divided by the item size, rounded down: 10 bytes of 4-byte items give
    // 2, 17 bytes of 8-byte items give 2, and 143 bytes are one short of a 144-byte record and
    // give 0.
    const Case cases[] = {
        {3, "R_DD_DLDATA", 0, 0},        {3, "R_DD_DLDATA", 5, 5},      {12, "R_MW_DATA", 10, 2},
        {12, "R_MW_DATA", 3, 0},         {10, "S_DEBUG_STEPBUF", 8, 2}, {13, "R_MBW_DATA", 17, 2},
        {31, "R_DP_SYS_OM_TOP", 143, 0},
    };
    const Bytes source(64 * 1024, 0xA5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " size " + std::to_string(c.size));
        document* doc = docCreate(c.type);
        ASSERT_TRUE(docSetField(doc, c.field, source.data(), c.size));
        EXPECT_EQ(docGetFieldCount(doc, c.field), c.count);
        // A field with no items reads as none but is still sent, with count 0.
        EXPECT_EQ(docGetField(doc, c.field) != nullptr, c.count > 0);
        docFree(doc);
    }
    // A field that was never set answers like one set with no items, count 0 and null, so these
    // two calls cannot tell the cases apart.
    document* doc = docCreate(12);
    EXPECT_EQ(docGetFieldCount(doc, "R_MW_DATA"), 0); // never set
    EXPECT_EQ(docGetField(doc, "R_MW_DATA"), nullptr);
    SetU32(doc, "R_MW_LEN", 3);
    EXPECT_EQ(docGetFieldCount(doc, "R_MW_LEN"), 0); // not a counted type
    docFree(doc);
}

// The count travels in 16 bits: one item more than fits is refused rather
// than sent with a wrapped count.
TEST_F(DocumentTest, ArraysLongerThanTheSixteenBitCountAreRefused)
{
    struct Case {
        uint32_t type;
        const char* field;
        uint32_t itemSize;
    };
    const Case cases[] = {{3, "R_DD_DLDATA", 1},
                          {12, "R_MW_DATA", 4},
                          {10, "S_DEBUG_STEPBUF", 4},
                          {13, "R_MBW_DATA", 8},
                          {31, "R_DP_SYS_OM_TOP", 144}};
    // Sized for the largest case, 65536 records of 144 bytes, so that the sizes computed from
    // itemSize stay inside the buffer.
    const Bytes source(65536 * 144, 0x11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        document* doc = docCreate(c.type);
        // Two items are stored first so that the refusal below has an earlier value to preserve.
        ASSERT_TRUE(docSetField(doc, c.field, source.data(), 2 * c.itemSize));
        // 65536 does not fit in 16 bits and would wrap to a count of 0; 65535, tried further down,
        // is the largest count accepted.
        EXPECT_FALSE(docSetField(doc, c.field, source.data(), 65536 * c.itemSize));
        EXPECT_EQ(docGetFieldCount(doc, c.field), 2) << "the earlier value stays";
        // The size given here is far larger than the source buffer, so it has to be refused before
        // any data is read.
        EXPECT_FALSE(docSetField(doc, c.field, source.data(), 0xFFFFFFFFu));
        ASSERT_TRUE(docSetField(doc, c.field, source.data(), 65535 * c.itemSize));
        EXPECT_EQ(docGetFieldCount(doc, c.field), 65535);
        docFree(doc);
    }
}

TEST_F(DocumentTest, ArrayItemsAreAlignedForTheirElements)
{
    document* doc = docCreate(12);
    const uint32_t data[] = {1, 2, 3};
    docSetField(doc, "R_MW_DATA", data, sizeof data);
    const void* items = docGetField(doc, "R_MW_DATA");
    ASSERT_NE(items, nullptr);
    // Callers may read the items through a typed pointer, so the address must be a multiple of the
    // element's alignment and not just follow any header bytes.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(items) % alignof(uint32_t), 0u);
    EXPECT_EQ(std::memcmp(items, data, sizeof data), 0);
    docFree(doc);
}

TEST_F(DocumentTest, NothingIsBuiltWithoutACurrentRegistry)
{
    // This only takes away the current registry; m_registry itself stays alive and is made current
    // again below, after which docCreate works as before.
    docRegistrySet(nullptr);
    EXPECT_EQ(docCreate(1), nullptr);
    EXPECT_EQ(docTypeDefine("DOCTYPE_X", 200), nullptr);
    EXPECT_EQ(Decode(Hex("01")), nullptr);
    docRegistrySet(m_registry);
    document* doc = docCreate(1);
    EXPECT_NE(doc, nullptr);
    docFree(doc);
    // None is accepted wherever a document or type is taken.
    docFree(nullptr);
    docTypeFree(nullptr);
    docFreeBuffer(nullptr);
    EXPECT_EQ(docGetField(nullptr, "COMM_COMMAND"), nullptr);
    EXPECT_EQ(docGetFieldCount(nullptr, "COMM_COMMAND"), 0);
    // Starting from 7 shows that a failed encode writes the length as well, instead of leaving the
    // old value for the caller to trust.
    uint32_t length = 7;
    EXPECT_EQ(docEncode(nullptr, &length), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST_F(DocumentTest, TypesDefinedByHandFollowTheSameRules)
{
    // The wire has one byte for the type id: ids from 128 on cannot be sent.
    EXPECT_EQ(docTypeDefine("DOCTYPE_WIDE", 128), nullptr);
    EXPECT_EQ(docTypeDefine("DOCTYPE_WIDE", 300), nullptr);
    // The refused definitions must leave no entry behind: the count is still that of the built-in
    // table.
    EXPECT_EQ(docRegistryTypeCount(m_registry), 64);
    // 127 is the highest id accepted. The new type is appended, so it is found at index 64, after
    // the 64 built-in ones.
    document_type* type = docTypeDefine("DOCTYPE_TEST", 127);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(docRegistryTypeCount(m_registry), 65);
    EXPECT_EQ(docRegistryTypeAt(m_registry, 64), type);
    EXPECT_TRUE(docTypeAddField(type, "A", DOC_VT_UINT32, 1));
    EXPECT_TRUE(docTypeAddField(type, "B", DOC_VT_TEXT, 300));
    EXPECT_FALSE(docTypeAddField(type, "C", 7, 2)); // no value type 7
    EXPECT_FALSE(docTypeAddField(type, "C", 19, 2));
    // A name given again is defined anew, not twice.
    EXPECT_TRUE(docTypeAddField(type, "A", DOC_VT_INT32, 2));
    // Two fields remain, A and B: the refused C entries added nothing, and the second A replaced
    // the first, taking over id 2 and the signed type.
    EXPECT_EQ(docTypeFieldCount(type), 2);

    document* doc = docCreate(127);
    int32_t minusTwo = -2;
    docSetField(doc, "A", &minusTwo, 4);
    docSetField(doc, "B", "hi", 0);
    const Bytes bytes = Encode(doc);
    // 7F is the type id. 02 03 is field A, with -2 in zigzag form as 3. AC 02 is the varint of
    // 300, the id of B, followed by the length 2 and the letters "hi".
    EXPECT_EQ(ToHex(bytes), "7F 02 03 AC 02 02 68 69"); // 300 % 16 == 12 comes after 2
    document* back = Decode(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<int32_t>(GetU32(back, "A")), -2);
    EXPECT_STREQ(static_cast<const char*>(docGetField(back, "B")), "hi");
    docFree(back);
    docFree(doc);
}

} // namespace document_model_test
