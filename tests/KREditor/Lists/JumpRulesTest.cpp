// The batch monitor's jump and device choice, and the pointer list, on the
// bound plug-in's default device table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BoundEditor.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Lists/JumpRules.h"

namespace jump_rules_test {

namespace {

using namespace kr::lists;

using JumpRules = krtest::BoundEditor;

// The first table splits an analysed operand into the device and number texts, the second turns a
// typed number into an integer. The split keeps 100.5 as the number of D100.5, but the jump
// refuses that same text.
TEST_F(JumpRules, TheBatchJumpTakesOnlyAPlainNumberOfTheDevice)
{
    CCustomDLL& binding = *coupler->GetCustomDLL();
    struct {
        const char* operand;
        const char* device;
        const char* number;
    } shown[] = {{"D100", "D", "100"}, {"D100.5", "D", "100.5"}, {"X17", "X", "17"}, {"TS3", "TS", "3"}};
    for (const auto& s : shown) {
        SCOPED_TRACE(s.operand);
        tagOPERAND_INFO info;
        ASSERT_EQ(binding.AnalyseOperand(s.operand, &info, ""), 0);
        CString device, number;
        SplitOperand(binding, info, device, number);
        EXPECT_EQ(device.Std(), s.device);
        EXPECT_EQ(number.Std(), s.number);
    }

    struct {
        const char* device;
        const char* typed;
        UINT message;
        int number;
    } cases[] = {
        {"D", "200", 0, 200},
        {"X", "17", 0, 15},
        {"D", "200Z1", kBadOperand, -1},
        {"D", "20.5", kBadOperand, -1},
        {"D", "100.5", kBadOperand, -1},
        {"D", "", kBadOperand, -1},
        {"D", "abc", kBadOperand, -1},
        {"X", "8", kBadOperand, -1}, // no octal digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + c.typed);
        // The number starts at -1 and is expected to be -1 after a refusal, so this also checks
        // that a refused jump writes nothing to it.
        int number = -1;
        EXPECT_EQ(BatchJumpNumber(binding, c.device, c.typed, number), c.message);
        EXPECT_EQ(number, c.number);
    }
}

TEST_F(JumpRules, TheSelectionListsMonitorableRowsAndParsesTheChoice)
{
    CCustomDLL& binding = *coupler->GetCustomDLL();
    const std::vector<DeviceEntry> entries = SelectableDevices(binding);
    std::vector<std::string> texts;
    for (const DeviceEntry& e : entries)
        texts.push_back(e.text.Std());
    // The match is on the whole entry text. That is why the timer rows are found only with their
    // describing text, and a bare T counts as not listed.
    auto listed = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    for (const char* t : {"X", "Y", "M", "D"})
        EXPECT_TRUE(listed(t)) << t;
    EXPECT_TRUE(listed("TS " + kr::EditorString(514).Std()));
    EXPECT_TRUE(listed("TC " + kr::EditorString(515).Std()));
    EXPECT_TRUE(listed("T " + kr::EditorString(516).Std()));
    for (const char* t : {"T", "C", "TP", "TV", "P", "N", "I"})
        EXPECT_FALSE(listed(t)) << t;

    struct {
        std::string entry;
        const char* number;
        UINT message;
        const char* device;
        int value;
    } cases[] = {
        {"D", "100", 0, "D", 100},
        {" x ", "0", 0, "X", 0},
        {"T " + kr::EditorString(516).Std(), "", 0, "T", 0},
        {"D", "1.5", kBadOperand, "", 0},
        {"D", "10L", kBadOperand, "", 0},
        {"D", "5W", kBadOperand, "", 0},
        {"D", "1:2", kBadOperand, "", 0},
        {"D", "99999", kNumberOutOfRange, "", 0},
        {"", "1", kBadOperand, "", 0},
        {"Q", "1", kBadOperand, "", 0},
        {"TV", "1", kBadOperand, "", 0}, // only as listed
    };
    // An entry is matched without regard to surrounding blanks or case, so " x " selects X, and an
    // empty number means 0. TV is refused because it is not in the entries passed in. A number
    // that is well formed but too high gets its own message, unlike malformed text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry + "|" + c.number);
        tagOPERAND_INFO operand;
        // The value -7 is one no case expects as a result, so any write to the operand on a
        // refusal is seen below.
        operand.Number = -7;
        EXPECT_EQ(SelectOperand(binding, entries, c.entry.c_str(), c.number, operand), c.message);
        if (c.message == 0) {
            EXPECT_EQ(operand.Device.Std(), c.device);
            EXPECT_EQ(operand.Number, c.value);
            EXPECT_EQ(operand.Index, -1);
        } else {
            EXPECT_EQ(operand.Number, -7); // the caller's operand is left as it was
        }
    }
}

TEST_F(JumpRules, ThePointerListRunsUpToTheHighestPointer)
{
    CCustomDLL& binding = *coupler->GetCustomDLL();
    // This is a number, not a count: rows run from P0 to P(high), which makes high + 1 of them,
    // and the row index equals the pointer number. The check that high exceeds 7 has to come
    // before rows[7] is read.
    const int high = HighestPointer(binding);
    ASSERT_GT(high, 7);
    const std::vector<PointerRow> rows = PointerRows(*coupler);
    ASSERT_EQ(rows.size(), static_cast<size_t>(high) + 1);
    EXPECT_EQ(rows[7].label.Std(), "P7");
    EXPECT_EQ(rows.back().label.Std(), "P" + std::to_string(high));
}

} // namespace

} // namespace jump_rules_test
