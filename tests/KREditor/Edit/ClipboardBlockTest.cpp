// The clipboard block of copied ladder content: its bytes, its limits and
// how a block from outside is read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "FakeClipboard.h"
#include "Interface/CutBuffer.h"
#include "KREditor/Edit/ClipboardBlock.h"
#include "KREditor/Model/ContactMemZone.h"
#include "ScriptedMessageBox.h"

namespace clipboard_block_test {

namespace {

using namespace kr::edit;

// Sets the rectangle, back colour and monitor slots by hand, so that the byte comparison below
// knows what to expect: the first two stay zero bytes, while each slot of -1 shows as four 0xFF
// bytes. The tests don't delete the element; it goes to a buffer through AddContact.
CContact* Element(LadderSymbol symbol, const char* operand, UINT branch = 0)
{
    auto* e = new CContact;
    e->SetLadderSymbol(symbol);
    e->SetOperand(operand);
    e->SetBranch(branch);
    e->SetMyRect(CRect(0, 0, 0, 0));
    for (int k = 0; k < CContact::kMonitorSlots; ++k)
        e->SetMonitorIndex(k, -1);
    e->SetBackColor(0);
    return e;
}

// Reads four bytes with the lowest first, whatever the byte order of the machine.
DWORD WordAt(const std::vector<BYTE>& b, std::size_t at)
{
    // The top byte is widened to DWORD before the shift, because a value of 0x80 or more shifted
    // by 24 doesn't fit a signed int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<DWORD>(b[at + 3]) << 24;
}

// The inverse of WordAt: 2401 is 0x961 and is stored as 61 09 00 00. The vector must already reach
// to at + 4, since nothing is appended.
void PutWord(std::vector<BYTE>& b, std::size_t at, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// Two cells of one row: a contact X0 on the rail and a coil Y0, with the
// comment of X0; every byte that is not zero, by offset.
TEST(ClipboardBlock, ASmallSelectionHasItsGoldenBytesAndZerosElsewhere)
{
    CCutBuffer buffer;
    buffer.m_Width = 2;
    buffer.m_Height = 1;
    // The flag has to agree with the cells. With the coil Y0 in the selection it must be 1, or the
    // read at the end of this test would be refused.
    buffer.m_HasOutput = 1;
    buffer.AddContact(Element(SymbolContact, "X0"));
    buffer.AddContact(Element(SymbolOut, "Y0", 1));
    buffer.AddCommentDevice("X0");
    buffer.AddCommentText("Start");
    // Lives until the end of the test, because the block names it by its serial and the buffer
    // read back is compared with it.
    CDocument source;
    buffer.SetCommentDoc(&source);
    buffer.SetCommentFlag(1);

    std::vector<BYTE> block;
    ASSERT_EQ(WriteClipboardBlock(buffer, block), 0u);
    // The size doesn't depend on the content: 44 header bytes, 2500 devices of 32, 2500 texts of
    // 256, element records of 204 from 720044, and statement records from 1230044 to the end.
    ASSERT_EQ(block.size(), 1300044u);

    std::map<std::size_t, BYTE> expected;
    // Enters only the bytes that aren't zero, as the map of actual bytes does. A word of 2 gives
    // one entry, and ~0u gives four.
    auto word = [&](std::size_t at, DWORD v) {
        for (int i = 0; i < 4; ++i)
            if (BYTE b = static_cast<BYTE>(v >> (8 * i)))
                expected[at + i] = b;
    };
    auto text = [&](std::size_t at, const char* t) {
        for (std::size_t i = 0; t[i]; ++i)
            expected[at + i] = static_cast<BYTE>(t[i]);
    };
    word(4, 2);                   // width
    word(8, 1);                   // height
    word(16, 1);                  // has output
    word(24, 1);                  // comments collected
    word(28, source.GetSerial()); // source document
    word(32, 1);                  // comment entries
    word(36, 2);                  // element records
    // A serial tells documents apart only within one process, so the block also names the process
    // that wrote it.
    word(kProcessOffset, GetCurrentProcessId());
    text(44, "X0");
    text(80044, "Start");
    word(720044 + 4, SymbolContact); // record 0: symbol
    text(720044 + 12, "X0");         // operand
    for (int k = 0; k < 4; ++k)
        word(720044 + 140 + 4 * k, ~0u); // no monitor entries
    word(720248 + 0, 1);                 // record 1: line up
    word(720248 + 4, SymbolOut);
    text(720248 + 12, "Y0");
    for (int k = 0; k < 4; ++k)
        word(720248 + 140 + 4 * k, ~0u);

    // Comparing maps by offset rather than whole vectors makes a failure print the few differing
    // bytes instead of 1.3 million.
    std::map<std::size_t, BYTE> actual;
    for (std::size_t i = 0; i < block.size(); ++i)
        if (block[i])
            actual[i] = block[i];
    EXPECT_EQ(actual, expected);

    CCutBuffer back;
    ASSERT_TRUE(ReadClipboardBlock(block, back));
    ASSERT_EQ(back.m_Elements.GetSize(), 2);
    EXPECT_EQ(back.m_Elements[1]->GetOperand(), "Y0");
    EXPECT_EQ(back.m_Elements[1]->GetBranch(), 1u);
    EXPECT_EQ(back.GetCommentText(0), "Start");
    EXPECT_TRUE(back.IsCommentSource(&source));
    EXPECT_EQ(back.m_Empty, 0);
}

// Each text is one character shorter than its field, so that its closing zero takes the last byte:
// 15 of 16 for the operand, 31 of 32 for the note, 255 of 256 for the statement comment.
TEST(ClipboardBlock, FullFieldsAndAStatementRecordComeBackUnchanged)
{
    CCutBuffer buffer;
    buffer.m_WholeStatements = 1;
    buffer.m_Width = 1;
    buffer.m_Height = 1;
    buffer.m_HasOutput = 1;
    CContact* e = Element(SymbolOut, "D123456789012345");
    // Replaces the 16 characters given above, which the writer would refuse.
    e->SetOperand(CString('A', 15));
    e->SetNote(CString('N', 31));
    e->SetSubString("7");
    buffer.AddContact(e);
    auto* s = new CContactMemZone;
    s->SetInlineComment(CString('c', 255));
    s->m_Step = 40;
    s->m_Modified = 0;
    s->SetBreakPoint(1);
    // Set only to show below that the label is lost on the way through the block.
    s->SetKeyString("P1");
    buffer.AddContactMemZone(s);

    std::vector<BYTE> block;
    ASSERT_EQ(WriteClipboardBlock(buffer, block), 0u);
    // The step is the first word of a statement record and the comment starts 20 bytes in. Its 255
    // characters fill bytes 20 to 274, which leaves byte 275 for the zero.
    EXPECT_EQ(WordAt(block, 1230044 + 0), 40u);
    EXPECT_EQ(block[1230044 + 20 + 254], 'c');
    EXPECT_EQ(block[1230044 + 20 + 255], 0);

    CCutBuffer back;
    ASSERT_TRUE(ReadClipboardBlock(block, back));
    EXPECT_EQ(back.m_Elements[0]->GetOperand(), CString('A', 15));
    EXPECT_EQ(back.m_Elements[0]->GetNote(), CString('N', 31));
    ASSERT_EQ(back.m_Statements.GetSize(), 1);
    EXPECT_EQ(back.m_Statements[0]->GetInlineComment(), CString('c', 255));
    EXPECT_EQ(back.m_Statements[0]->GetStep(), 40);
    EXPECT_EQ(back.m_Statements[0]->IsBreakPoint(), 1);
    // A statement record carries neither label nor code.
    EXPECT_EQ(back.m_Statements[0]->GetKeyString(), "");
    EXPECT_EQ(back.m_Statements[0]->GetOccupation(), 0);
}

// Each limit is tried with a value one past it. A refusal returns kBlockTooLarge and leaves the
// output vector empty, so a caller can't pass on a half-written block.
TEST(ClipboardBlock, TheWriterRefusesWhatDoesNotFitRatherThanCuttingIt)
{
    struct Case {
        const char* what;
        std::function<void(CCutBuffer&)> fill;
        bool fits;
    };
    // Makes a filler for one row of n cells. The limit is 2400 elements, although the space from
    // 720044 to 1230044 would take 2500 records of 204 bytes.
    auto elements = [](int n) {
        return [n](CCutBuffer& b) {
            b.m_Width = n;
            b.m_Height = 1;
            for (int i = 0; i < n; ++i)
                b.AddContact(Element(SymbolLine, ""));
        };
    };
    const Case cases[] = {
        {"2400 elements", elements(2400), true},
        {"2401 elements", elements(2401), false},
        {"a 16-byte operand", [](CCutBuffer& b) { b.AddContact(Element(SymbolContact, "ABCDEFGHIJKLMNOP")); }, false},
        {"a 32-byte note",
         [](CCutBuffer& b) {
             b.AddContact(Element(SymbolOut, "Y0"));
             b.m_Elements[0]->SetNote(CString('n', 32));
         },
         false},
        {"a 256-byte statement comment",
         [](CCutBuffer& b) {
             auto* s = new CContactMemZone;
             s->SetInlineComment(CString('c', 256));
             b.AddContactMemZone(s);
         },
         false},
        {"251 statements",
         [](CCutBuffer& b) {
             for (int i = 0; i < 251; ++i)
                 b.AddContactMemZone(new CContactMemZone);
         },
         false},
        {"a 32-byte comment device",
         [](CCutBuffer& b) {
             b.AddCommentDevice(CString('D', 32));
             b.AddCommentText("x");
         },
         false},
    };
    // The block starts out empty for each case, so the second check shows that the writer fills it
    // on success and leaves nothing in it on refusal.
    for (const Case& c : cases) {
        CCutBuffer buffer;
        c.fill(buffer);
        std::vector<BYTE> block;
        EXPECT_EQ(WriteClipboardBlock(buffer, block), c.fits ? 0u : kBlockTooLarge) << c.what;
        EXPECT_EQ(block.empty(), !c.fits) << c.what;
    }
}

// The error code is also the string id of the message. The clipboard gets a block of zeros rather
// than keeping its earlier content, so a later paste can't insert something other than what the
// user last tried to copy.
TEST(ClipboardBlock, ACopyOverTheLimitLeavesAnEmptyBlockAndAnEmptyBuffer)
{
    krtest::FakeClipboard clipboard;
    krtest::ScriptedMessageBox boxes;
    boxes.AllowUnscripted();
    CCutBuffer buffer;
    buffer.m_Width = 2401;
    buffer.m_Height = 1;
    for (int i = 0; i < 2401; ++i)
        buffer.AddContact(Element(SymbolLine, ""));

    EXPECT_FALSE(PutOnClipboard(buffer));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, kBlockTooLarge);
    EXPECT_EQ(buffer.m_Elements.GetSize(), 0);
    std::vector<BYTE> block;
    ASSERT_TRUE(clipboard.GetData(kClipboardFormat, block));
    EXPECT_EQ(block, std::vector<BYTE>(kBlockSize, 0));
}

// Blocks from outside that break the layout in one way each: none is read,
// the buffer keeps what it held.
TEST(ClipboardBlock, ABlockThatBreaksTheLayoutIsNotRead)
{
    // A row of three X1 contacts, with records at 720044, 720248 and 720452. Each case damages a
    // fresh copy of this block.
    CCutBuffer good;
    good.m_Width = 3;
    good.m_Height = 1;
    for (int i = 0; i < 3; ++i)
        good.AddContact(Element(SymbolContact, "X1"));
    std::vector<BYTE> valid;
    ASSERT_EQ(WriteClipboardBlock(good, valid), 0u);

    struct Case {
        const char* what;
        std::function<void(std::vector<BYTE>&)> damage;
    };
    const Case cases[] = {
        {"short", [](std::vector<BYTE>& b) { b.resize(b.size() - 1); }},
        {"longer", [](std::vector<BYTE>& b) { b.push_back(0); }},
        {"width x height is not the count", [](std::vector<BYTE>& b) { PutWord(b, 8, 3); }},
        {"more elements than the copy allows", [](std::vector<BYTE>& b) { PutWord(b, 36, 2401); }},
        {"rows without cells",
         [](std::vector<BYTE>& b) {
             // 0 times 0x7FFFFFFF is 0 and equals the element count, so comparing the product with
             // the count doesn't catch this. The rows need a check of their own.
             PutWord(b, 4, 0);
             PutWord(b, 8, 0x7FFFFFFF);
             PutWord(b, 36, 0);
         }},
        {"negative count", [](std::vector<BYTE>& b) { PutWord(b, 36, ~0u); }},
        {"width overflowing",
         [](std::vector<BYTE>& b) {
             // 0x40000000 times 4 is 2^32, which becomes 0 in 32 bits, so the reader can't rely on
             // a plain 32-bit product.
             PutWord(b, 4, 0x40000000);
             PutWord(b, 8, 4);
         }},
        {"too many comments", [](std::vector<BYTE>& b) { PutWord(b, 32, 2501); }},
        {"statements without whole rows", [](std::vector<BYTE>& b) { PutWord(b, 40, 1); }},
        {"an operand without its end", [](std::vector<BYTE>& b) { std::memset(&b[720044 + 12], 'X', 16); }},
        {"a comment text without its end",
         [](std::vector<BYTE>& b) {
             // The count must be 1 for this entry to be looked at. All 256 bytes are then filled,
             // so no zero ends the text inside its field.
             PutWord(b, 32, 1);
             std::memset(&b[80044], 'c', 256);
         }},
        {"an unknown symbol", [](std::vector<BYTE>& b) { PutWord(b, 720044 + 4, 99); }},
        // Header words that a copy sets from the cells it took.
        {"a coil without the output flag", [](std::vector<BYTE>& b) { PutWord(b, 720248 + 4, SymbolOut); }},
        {"an output box without the output flag", [](std::vector<BYTE>& b) { PutWord(b, 720044 + 4, SymbolOutBox); }},
        {"the output flag without an output", [](std::vector<BYTE>& b) { PutWord(b, 16, 1); }},
        {"a continuation mark without its flag", [](std::vector<BYTE>& b) { PutWord(b, 720452 + 4, SymbolContinue); }},
        {"the continuation flag without a mark", [](std::vector<BYTE>& b) { PutWord(b, 20, 1); }},
        {"whole statements without their records", [](std::vector<BYTE>& b) { PutWord(b, 0, 1); }},
        {"whole statements without rows",
         [](std::vector<BYTE>& b) {
             // Without the first word this would be an empty selection, which the reader accepts.
             // The claim of whole statements is what makes it invalid.
             PutWord(b, 0, 1);
             PutWord(b, 4, 0);
             PutWord(b, 8, 0);
             PutWord(b, 36, 0);
         }},
        {"copied cells in a buffer marked empty", [](std::vector<BYTE>& b) { PutWord(b, 12, 1); }},
        // Elements of several cells that a copy takes whole or not at all.
        {"a compare contact's first cell at a row's end",
         [](std::vector<BYTE>& b) { PutWord(b, 720452 + 4, SymbolCompare); }},
        {"a box's last cell at a row's start", [](std::vector<BYTE>& b) { PutWord(b, 720044 + 4, SymbolBoxLast); }},
        {"a compare contact's cell in a box",
         [](std::vector<BYTE>& b) {
             // The output flag is set because a box counts as an output. That leaves the foreign
             // middle cell as the only thing wrong.
             PutWord(b, 720044 + 4, SymbolBox);
             PutWord(b, 720248 + 4, SymbolCompareMiddle);
             PutWord(b, 720452 + 4, SymbolBoxLast);
             PutWord(b, 16, 1);
         }},
        {"a box over the end of a row",
         [](std::vector<BYTE>& b) {
             // The three cells follow each other in the records and 1 x 3 still matches the count,
             // but each lies in a row of its own. The reader must therefore look at row ends and
             // not only at the order of records.
             PutWord(b, 4, 1);
             PutWord(b, 8, 3);
             PutWord(b, 720044 + 4, SymbolBox);
             PutWord(b, 720248 + 4, SymbolBoxMiddle);
             PutWord(b, 720452 + 4, SymbolBoxLast);
             PutWord(b, 16, 1);
         }},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> block = valid;
        c.damage(block);
        // The buffer holds a contact M5 that the block doesn't contain, so a reader that fills the
        // buffer before it has checked everything would show up here.
        CCutBuffer buffer;
        buffer.m_Width = 1;
        buffer.m_Height = 1;
        buffer.AddContact(Element(SymbolContact, "M5"));
        EXPECT_FALSE(ReadClipboardBlock(block, buffer)) << c.what;
        ASSERT_EQ(buffer.m_Elements.GetSize(), 1) << c.what;
        EXPECT_EQ(buffer.m_Elements[0]->GetOperand(), "M5") << c.what;
    }
}

// The accepted counterpart of the refused cases above: cells are stored row by row, so with a
// width of 3 the compare contact fills the first row and the box the second.
TEST(ClipboardBlock, ElementsOfSeveralCellsAreReadWhole)
{
    CCutBuffer buffer;
    buffer.m_Width = 3;
    buffer.m_Height = 2;
    buffer.m_HasOutput = 1;
    for (LadderSymbol s :
         {SymbolCompare, SymbolCompareMiddle, SymbolCompareLast, SymbolBox, SymbolBoxMiddle, SymbolBoxLast})
        buffer.AddContact(Element(s, "D0"));
    std::vector<BYTE> block;
    ASSERT_EQ(WriteClipboardBlock(buffer, block), 0u);
    CCutBuffer back;
    ASSERT_TRUE(ReadClipboardBlock(block, back));
    ASSERT_EQ(back.m_Elements.GetSize(), 6);
    EXPECT_EQ(back.m_Elements[5]->GetLadderSymbol(), SymbolBoxLast);
    EXPECT_EQ(back.m_HasOutput, 1);
}

// The second X0 must be dropped together with its text. If only the device were dropped, X1 would
// move to index 1 and take the text "second".
TEST(ClipboardBlock, ACommentTextStaysWithItsDeviceWhenTheBlockRepeatsADevice)
{
    // With no elements and no rows, the zeros form a valid block, so only the comment entries need
    // to be filled in.
    std::vector<BYTE> block(kBlockSize, 0);
    PutWord(block, 24, 1);
    PutWord(block, 32, 3);
    const char* devices[] = {"X0", "X0", "X1"};
    const char* texts[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        // Only the characters are copied; the zeros already in the block end each string.
        std::memcpy(&block[44 + 32 * i], devices[i], 2);
        std::memcpy(&block[80044 + 256 * i], texts[i], std::strlen(texts[i]));
    }
    CCutBuffer buffer;
    ASSERT_TRUE(ReadClipboardBlock(block, buffer));
    ASSERT_EQ(buffer.GetCommentCount(), 2);
    EXPECT_EQ(buffer.GetCommentDevice(1), "X1");
    EXPECT_EQ(buffer.GetCommentText(0), "first");
    EXPECT_EQ(buffer.GetCommentText(1), "third");
    // Written by another process: never taken for a document of this one.
    CDocument here;
    EXPECT_FALSE(buffer.IsCommentSource(&here));
}

// The result is 0 when there is nothing to take, 1 when the block was read, and -1 when it was
// refused. Of the first three calls, only the refusal shows a message.
TEST(ClipboardBlock, TheClipboardIsTakenOnlyWhenItHoldsAGoodBlock)
{
    krtest::FakeClipboard clipboard;
    krtest::ScriptedMessageBox boxes;
    boxes.AllowUnscripted();
    CCutBuffer buffer;
    buffer.m_Width = 1;
    buffer.m_Height = 1;
    buffer.AddContact(Element(SymbolContact, "M5"));

    EXPECT_EQ(TakeFromClipboard(buffer), 0);
    // What a copy over the limit left: read, and nothing to paste.
    clipboard.SetData(kClipboardFormat, std::vector<BYTE>(kBlockSize, 0));
    EXPECT_EQ(TakeFromClipboard(buffer), 1);
    EXPECT_EQ(buffer.m_Elements.GetSize(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    // The empty block has just cleared the buffer, so it is filled again to show that the refused
    // block leaves it alone.
    buffer.m_Width = 1;
    buffer.m_Height = 1;
    buffer.AddContact(Element(SymbolContact, "M5"));
    // 100 bytes is not the fixed block size.
    clipboard.SetData(kClipboardFormat, std::vector<BYTE>(100, 1));
    EXPECT_EQ(TakeFromClipboard(buffer), -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, kBlockDamaged);
    EXPECT_EQ(buffer.m_Elements[0]->GetOperand(), "M5");
    // A clipboard that can't be reached counts as having nothing to take, the same result as for
    // an empty one.
    clipboard.unreachable = true;
    EXPECT_EQ(TakeFromClipboard(buffer), 0);
}

} // namespace

} // namespace clipboard_block_test
