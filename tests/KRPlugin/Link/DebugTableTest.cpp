// The device check of the break-condition dialog, and the debug table's
// replies that hold more or less than the table.
#include "KRPlugin/Link/DebugTable.h"
#include "../PluginDeviceTable.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "KRPlugin/Link/LinkMessages.h"
#include "LinkFixture.h"

namespace debug_table_test {

using namespace linktest;

namespace {

using DevForm = DefaultTableTest;

// Checks how typed device text becomes a memory type, number and mask, and how a debug table is
// read from a controller's reply. The parsing tests call DevFormCheck and GetOperandTypeForDebug
// directly against the default device table. The reply tests build a document, let a ScriptedPeer
// send it over TCP and look at what krReadDebugInfo leaves in the table. Together they fix which
// outputs are written on success and what stays untouched on failure.
TEST_F(DevForm, TypedDevicesBecomeMemoryTypesAndMasks)
{
    struct Case {
        const char* text;
        int result;
        const char* rewritten;
        int type;
        int mask;
        long number;
    };
    // A bare timer or counter name is rewritten to its value device, T5 to TV5 and C7 to CV7,
    // while TS5 stays as typed. SB10 and SM10 share the type MemSM and are told apart by the mask,
    // 0x10 against 0x100. The number of SB10 is read as hexadecimal, so it is 16 and not 10.
    const Case cases[] = {
        {"T5", 0, "TV5", MemTV, 0x2000, 5},
        {"TS5", 0, "TS5", MemTS, 0x200, 5},
        {"ST3", 0, "STV3", MemSTV, 0x4000, 3},
        {"C7", 0, "CV7", MemCV, 0x8000, 7},
        {"LC2", 0, "LCV2", MemLCV, 0x10000, 2},
        {"SM10", 0, "SM10", MemSM, 0x100, 10},
        {"SB10", 0, "SB10", MemSM, 0x10, 0x10},
        {"d100", 0, "D100", MemD, 0x20000, 100},
        {"SW1", 0, "SW1", MemSD, 0x100000, 1},
        {"LZ1", 0, "LZ1", MemLZ, 0x800000, 1},
        {"X", IDS_DEBUG_BAD_FORM, "X", 0, 0, 0},
        {"K5", IDS_DEBUG_BAD_FORM, "K5", 0, 0, 0},
        {"K4M0", IDS_DEBUG_BAD_FORM, "", 0, 0, 0},
        {"Q12", IDS_DEBUG_BAD_FORM, "", 0, 0, 0},
        {"D99999", IDS_DEBUG_OUT_OF_RANGE, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString text = c.text;
        // The outputs start at values that no accepted case expects, so one that is not written
        // fails the comparison.
        int mask = -1;
        char first = 0;
        long number = -1;
        MemoryType type = MemX;
        EXPECT_EQ(DevFormCheck(text, mask, first, number, type), c.result);
        // The other columns count only for accepted text; for a refusal just the result code is
        // compared.
        if (c.result == 0) {
            EXPECT_EQ(text, c.rewritten);
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(mask, c.mask);
            EXPECT_EQ(number, c.number);
            // The letter comes from the text as typed, in upper case: 'D' for d100.
            EXPECT_EQ(first, static_cast<char>(std::toupper(c.text[0])));
        }
    }
}

TEST_F(DevForm, TheOperandTypeForDebugCarriesAddressAndMask)
{
    // The mask is the bit within its 16-bit word: M10 and M13 tell it from
    // a bit within a byte.
    const struct {
        // M21 is 1 * 16 + 5, hence word 1 and mask 1 << 5. Counted within a byte, M13 would give 1
        // << 5 instead of 1 << 13.
        const char* text;
        long number, word, mask;
    } cases[] = {{"M21", 21, 1, 1L << 5}, {"M10", 10, 0, 1L << 10}, {"M13", 13, 0, 1L << 13}, {"M31", 31, 1, 1L << 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long type = -9, number = -9, address = -9, mask = -9;
        EXPECT_EQ(static_cast<int>(GetOperandTypeForDebug(c.text, &type, &number, &address, &mask)), MemKindBit);
        EXPECT_EQ(type, MemM);
        EXPECT_EQ(number, c.number);
        // The address counts in words from the start of the M row, so M21 lies one word after it.
        EXPECT_EQ(address, static_cast<long>(block.Row("M").Address + c.word));
        EXPECT_EQ(mask, c.mask);
    }
    long type = -9, number = -9, address = -9, mask = -9;
    EXPECT_EQ(static_cast<int>(GetOperandTypeForDebug("X", &type, &number, &address, &mask)), -1);
}

class DebugReplies : public LinkTest {
protected:
    DebugReplies()
    {
        // The registry is shared by the whole process, so one that already exists is reused and it
        // is set up only when there is none.
        block.info.DocRegistry = docRegistryGet() ? docRegistryGet() : docRegistryInit();
        UpdataMemTable(&block.info);
    }
    // An accepted read reply with the ten fields, the float, the count and
    // the given number of steps; one field may be left out.
    static std::string Reply(int steps, const char* without = nullptr)
    {
        static const char* const fields[] = {"S_DEBUG_BITMEMTYPE", "S_DEBUG_BITNO",        "S_DEBUG_BITADDRESS",
                                             "S_DEBUG_BITMASK",    "S_DEBUG_BITCONDITION", "S_DEBUG_WORDMEMTYPE",
                                             "S_DEBUG_WORDNO",     "S_DEBUG_WORDADDRESS",  "S_DEBUG_WORDCONDITION",
                                             "S_DEBUG_WORDVAL",    "S_DEBUG_STEPCNT"};
        document* doc = docCreate(10);
        kr::DocSetU32(doc, "COMM_COMMAND", 2);
        // Each field gets the value 4, the step count included, whatever number of steps the
        // buffer holds.
        for (const char* f : fields)
            if (!without || std::string(f) != without)
                kr::DocSetU32(doc, f, 4);
        float value = 1.0f;
        docSetField(doc, "S_DEBUG_FLOAVAL", &value, 4);
        std::vector<int32_t> items(static_cast<size_t>(steps));
        // Step i holds i + 1, so index 15 must read 16.
        for (int i = 0; i < steps; ++i)
            items[static_cast<size_t>(i)] = i + 1;
        docSetField(doc, "S_DEBUG_STEPBUF", items.data(), static_cast<uint32_t>(items.size() * 4));
        return FramedDoc(doc);
    }
    DefaultSettingsBlock block;
};

TEST_F(DebugReplies, StepsBeyondSixteenAreLeftAndAMissingFieldChangesNothing)
{
    {
        ScriptedPeer peer({Reply(20)});
        UseTcp(peer.Port());
        debug_information table;
        ASSERT_EQ(krReadDebugInfo(Root(), &block.info, &table), 0);
        EXPECT_EQ(table.Steps[15], 16);
        // The count is taken from its own field, which says 4, and not from the 20 items in the
        // buffer.
        EXPECT_EQ(table.StepCount, 4);
    }
    {
        ScriptedPeer peer({Reply(3, "S_DEBUG_WORDVAL")});
        UseTcp(peer.Port());
        debug_information table;
        // A marker that differs from both the default and the 4 in the reply.
        table.WordVal = 77;
        EXPECT_EQ(krReadDebugInfo(Root(), &block.info, &table), -1);
        EXPECT_EQ(table.WordVal, 77);
        // The reply does carry a bit number of 4. It must not reach the table, because one absent
        // field rejects the reply as a whole.
        EXPECT_EQ(table.BitNo, 0);
    }
}

} // namespace

} // namespace debug_table_test
