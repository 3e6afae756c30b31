// Placing entered elements at the cursor of a program of eight columns: each
// case compares the whole program afterwards, wrapped rows included.
#include <gtest/gtest.h>

#include "EntryFixture.h"

namespace placement_test {

namespace {

using krtest::EntryTest;
using Lines = std::vector<std::string>;

// The END row as it is written for loading; kEndRow is the same row as Program() prints it, with
// lines in the first seven columns and END in the eighth.
constexpr const char* kEnd = "~ #{END}";
constexpr const char* kEndRow = "|- - - - - - - #{END}";

// One placement and the program it must leave. Columns count from 1, with column 0 standing for
// the label, while rows count from 0. An orFlag of 1 asks for a parallel element, joined to the
// row above.
struct Case {
    const char* name;
    std::vector<std::string> program;
    int column;
    int row;
    bool insert;
    LadderSymbol symbol;
    const char* text;
    int orFlag;
    Lines expected;
};

class Placement : public EntryTest {
protected:
    // Starts from an empty program and sets both continuation counters to 1 before the rows are
    // made, so the first row wrapped in a case is marked >1 and <1 whatever ran before it.
    void LoadLines(const std::vector<std::string>& rows)
    {
        Load({});
        doc.m_ContinuationCount = doc.m_NextContinuation = 1;
        for (const std::string& text : rows)
            doc.m_pContactMemZoneArray->Add(krtest::MakeRow(text, kColumns, &doc));
    }
    // Places one element and requires success, no message, the exact program, and exactly one more
    // undo record, however many rows were touched.
    void Run(const Case& c)
    {
        SCOPED_TRACE(c.name);
        LoadLines(c.program);
        Insert(c.insert);
        const int records = UndoRecords();
        EXPECT_EQ(Place(c.column, c.row, c.symbol, c.text, c.orFlag), 1);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Program(), c.expected);
        EXPECT_EQ(UndoRecords(), records + 1);
        // The undo list is short. Records left over from earlier cases could fill it, and the
        // count would then no longer grow by one.
        while (UndoRecords() > 0)
            doc.RemoveUndoBuffer();
    }
};

// A wrapped row gives its last column to the mark >1, and the next row gives its first to <1.
// Inserting on the coil of a full row therefore puts X1 in column 2 of the new row, with lines
// from there to the coil in column 8.
TEST_F(Placement, ContactsInBothModes)
{
    // In the expected rows d marks a link down, u a link up and b both. A parallel contact in
    // column 2 needs links at columns 2 and 3 of both rows, its left and right side. In column 1
    // only the right side is marked, as the left one is the rail.
    const Case cases[] = {
        {"overwrite on an empty cell",
         {"[X0] . . . . . . (Y0)", kEnd},
         2,
         0,
         false,
         SymbolContactNot,
         "x1",
         0,
         {"|[X0] [/X1] . . . . . (Y0)", kEndRow}},
        {"overwrite on the coil cell: the coil goes, the contact takes its place",
         {"[X0] - - - - - - (Y0)", kEnd},
         8,
         0,
         false,
         SymbolContact,
         "X1",
         0,
         {"|[X0] - - - - - - >1", "|<1 [X1] . . . . . .", kEndRow}},
        {"insert on the coil cell pushes the coil onto a continuation row",
         {"[X0] [X2] [X3] [X4] [X5] [X6] [X7] (Y0)", kEnd},
         8,
         0,
         true,
         SymbolContact,
         "X1",
         0,
         {"|[X0] [X2] [X3] [X4] [X5] [X6] [X7] >1", "|<1 [X1] - - - - - (Y0)", kEndRow}},
        {"insert on a box's middle cell goes in front of the box",
         {"[X0] - - - - {MOV K1 D0}", kEnd},
         7,
         0,
         true,
         SymbolContact,
         "X1",
         0,
         {"|[X0] - - - - [X1] - >1", "|<1 - - - - {MOV K1 D0}", kEndRow}},
        {"overwrite on a box's cell clears the whole box",
         {"[X0] - - - - {MOV K1 D0}", kEnd},
         7,
         0,
         false,
         SymbolContact,
         "X1",
         0,
         {"|[X0] - - - - . [X1] .", kEndRow}},
        {"a parallel contact on an empty cell joins the row above on both sides",
         {"[X0] [X1] - - - - - (Y0)", ". . . . . . . .", kEnd},
         2,
         1,
         false,
         SymbolContact,
         "X2",
         1,
         {"|[X0] d[X1] d- - - - - (Y0)", "|. u[X2] u. . . . . .", kEndRow}},
        {"a parallel contact in insert mode on an occupied cell gets its own row",
         {"[X0] [X1] - - - - - (Y0)", "[X3] - - - - - - (Y1)", kEnd},
         1,
         1,
         true,
         SymbolContact,
         "X2",
         1,
         {"|[X0] d[X1] - - - - - (Y0)", "|[X2] u. . . . . . .", "|[X3] - - - - - - (Y1)", kEndRow}},
    };
    for (const Case& c : cases)
        Run(c);
}

// Overwriting from column 3 turns X1 and X2 into lines, because the coil always stands in column
// 8. Inserting leaves that row alone and branches a new output row off column 3. The device name
// is stored in upper case, but the set value stays as typed: "t0 k100" becomes T0 k100.
TEST_F(Placement, CoilsAndTheirSetValue)
{
    const Case cases[] = {
        {"overwrite: lines from the cursor replace the contacts up to the coil",
         {"[X0] . [X1] [X2] . . . .", kEnd},
         3,
         0,
         false,
         SymbolOut,
         "t0 k100",
         0,
         {"|[X0] . - - - - - (T0 k100)", kEndRow}},
        {"insert: a parallel output row branching off the cursor column",
         {"[X0] . [X1] [X2] . . . (Y0)", kEnd},
         3,
         0,
         true,
         SymbolOut,
         "Y1",
         0,
         {"|[X0] . d[X1] [X2] . . . (Y0)", "|. . u- - - - - (Y1)", kEndRow}},
    };
    for (const Case& c : cases)
        Run(c);
}

TEST_F(Placement, ReplacingACoilKeepsItsRemark)
{
    Load({"[X0] - - - - - - (Y0)", kEnd});
    // The remark is put on the cell directly, before the coil is replaced by one of another symbol
    // and operand; both the new element and the old remark must be there afterwards.
    doc.GetContact(8, 0)->SetNote("pump");
    ASSERT_EQ(Place(8, 0, SymbolOutH, "Y1", 0), 1);
    EXPECT_EQ(Program(), (Lines{"|[X0] - - - - - - @OutH:Y1", kEndRow}));
    EXPECT_EQ(doc.GetContact(8, 0)->GetNote(), "pump");
}

// All of these are entered as the same symbol, and the text decides the form. An output
// instruction takes one cell per word and ends in column 8, so MOV K10 D0 fills columns 6 to 8. A
// comparison starts at the cursor instead: at column 6 it would reach column 8, which the wrap
// mark needs, so it moves whole to columns 2 to 4 of the next row and lines fill the gap.
TEST_F(Placement, Boxes)
{
    const Case cases[] = {
        {"an output box ends at the rail behind lines",
         {". . . . . . . .", kEnd},
         2,
         0,
         false,
         SymbolOneCell,
         "MOV K10 D0",
         0,
         {"|. - - - - {MOV K10 D0}", kEndRow}},
        {"insert on a row with an output: a parallel output row",
         {"[X0] - - - - - - (Y0)", kEnd},
         2,
         0,
         true,
         SymbolOneCell,
         "MOV K10 D0",
         0,
         {"|[X0] d- - - - - - (Y0)", "|. u- - - - {MOV K10 D0}", kEndRow}},
        {"a one-word instruction takes the last cell",
         {"[X0] . . . . . . .", kEnd},
         2,
         0,
         false,
         SymbolOneCell,
         "NEXT",
         0,
         {"|[X0] - - - - - - #{NEXT}", kEndRow}},
        {"a compare contact stands at the cursor like a contact",
         {"[X0] . . . . . . (Y0)", kEnd},
         2,
         0,
         false,
         SymbolOneCell,
         "= D0 K10",
         0,
         {"|[X0] ?{= D0 K10} . . . (Y0)", kEndRow}},
        {"a compare contact is kept whole off the wrap cut behind lines",
         {"[X0] [X1] [X2] [X3] [X4] . . .", kEnd},
         6,
         0,
         false,
         SymbolOneCell,
         "= D0 K10",
         0,
         {"|[X0] [X1] [X2] [X3] [X4] - - >1", "|<1 ?{= D0 K10} . . . .", kEndRow}},
        {"a longer box overwritten by a compare leaves wiring to the rail",
         {"[X0] . . . {BMOV D0 D10 K5}", kEnd},
         5,
         0,
         false,
         SymbolOneCell,
         "= D0 K10",
         0,
         {"|[X0] . . . ?{= D0 K10} -", kEndRow}},
    };
    for (const Case& c : cases)
        Run(c);
}

// An output box completes its row, so the cursor goes to column 0 of the row below, ready for the
// next one.
TEST_F(Placement, OutputBoxMovesTheCursorToTheNextRow)
{
    Load({". . . . . . . .", kEnd});
    ASSERT_EQ(Place(2, 0, SymbolOneCell, "MOV K10 D0", 0), 1);
    EXPECT_EQ(view.m_CursorColumn, 0);
    EXPECT_EQ(view.m_CursorRow, 1);
}

TEST_F(Placement, BoxOperandsCarryTheirDisplayFlags)
{
    // The three boxes are placed one over the other without reloading, so the flags of each have
    // to be set anew and must not be left from the box before.
    Load({". . . . . . . .", kEnd});
    ASSERT_EQ(Place(1, 0, SymbolOneCell, "DMOVEVEL K1 K2 K3 D0", 0), 1);
    // The box has five words and so fills columns 4 to 8. Of its four operands only the last
    // carries the flag, whereas both operands of DMOV below do.
    for (int column = 5; column <= 8; ++column)
        EXPECT_EQ(doc.GetContact(column, 0)->GetDflag(), column == 8 ? 1 : 0) << column;
    ASSERT_EQ(Place(1, 0, SymbolOneCell, "DMOV K1 D0", 0), 1);
    EXPECT_EQ(doc.GetContact(7, 0)->GetDflag(), 1);
    EXPECT_EQ(doc.GetContact(8, 0)->GetDflag(), 1);
    ASSERT_EQ(Place(1, 0, SymbolOneCell, "EMOV E1.5 D0", 0), 1);
    // Both operands of a floating-point move carry the flag for such values, and their monitor
    // type changes with it.
    for (int column : {7, 8}) {
        EXPECT_EQ(doc.GetContact(column, 0)->GetFvalflag(), 1) << column;
        EXPECT_EQ(doc.GetContact(column, 0)->GetMonitorType(), 1u) << column;
    }
}

// Refusals show why, change nothing and leave no undo record behind.
TEST_F(Placement, RefusalsLeaveProgramAndUndoAlone)
{
    // The cases turn on the room an element needs. A parallel contact in column 8, or a parallel
    // comparison over columns 6 to 8, would need its right link in column 9. MOV K1 D0 at column 7
    // needs three cells and has two. Labels are compared by the device they name, so P010 clashes
    // with P10.
    const struct {
        const char* name;
        std::vector<std::string> program;
        int column;
        int row;
        bool insert;
        LadderSymbol symbol;
        const char* text;
        int orFlag;
        UINT message;
    } cases[] = {
        {"parallel contact on the block's first row",
         {"[X0] . . . . . . (Y0)", kEnd},
         2,
         0,
         false,
         SymbolContact,
         "X1",
         1,
         1100},
        {"parallel contact whose right side would lie past the row",
         {"[X0] [X1] . . . . . (Y0)", ". . . . . . . .", kEnd},
         8,
         1,
         false,
         SymbolContact,
         "X2",
         1,
         1100},
        {"parallel compare ending at the row's end",
         {"[X0] [X1] . . . . . (Y0)", ". . . . . . . .", kEnd},
         6,
         1,
         false,
         SymbolOneCell,
         "= D0 K1",
         1,
         1100},
        {"box longer than the room left",
         {"[X0] . . . . . . .", kEnd},
         7,
         0,
         false,
         SymbolOneCell,
         "MOV K1 D0",
         0,
         1113},
        {"contact in the last column of the END row",
         {"[X0] - - - - - - (Y0)", kEnd},
         8,
         1,
         false,
         SymbolContact,
         "X1",
         0,
         1100},
        {"vertical line on the END row", {"[X0] - - - - - - (Y0)", kEnd}, 2, 1, false, SymbolReserved19, "", 0, 1127},
        {"vertical line on a box's middle cell",
         {"[X0] - - - - {MOV K1 D0}", ". . . . . . . .", kEnd},
         7,
         0,
         false,
         SymbolReserved19,
         "",
         0,
         1113},
        {"duplicate label",
         {"P10: [X0] - - - - - - (Y0)", "[X1] - - - - - - (Y1)", kEnd},
         0,
         1,
         false,
         SymbolNone,
         "P10",
         0,
         1149},
        {"duplicate label in another form",
         {"P10: [X0] - - - - - - (Y0)", "[X1] - - - - - - (Y1)", kEnd},
         0,
         1,
         false,
         SymbolNone,
         "P010",
         0,
         1149},
        {"a refused element on the END row takes its new row back",
         {"[X0] - - - - - - (Y0)", kEnd},
         7,
         1,
         false,
         SymbolOneCell,
         "MOV K1 D0",
         0,
         1113},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLines(c.program);
        Insert(c.insert);
        // Real history that refusals must not push out of the short list.
        doc.MakeUndoBuffer();
        // Clears earlier messages, so the one expected below can only come from this placement.
        boxes.Clear();
        const Lines before = Program();
        EXPECT_EQ(Place(c.column, c.row, c.symbol, c.text, c.orFlag), 0);
        EXPECT_EQ(Messages(), std::vector<UINT>{c.message});
        EXPECT_EQ(Program(), before);
        // The one record is the history made above: the refusal neither added its own nor removed
        // that one.
        EXPECT_EQ(UndoRecords(), 1);
        // No half-built record may stay behind in the coupler either.
        EXPECT_EQ(coupler->GetUndoBuffer(), nullptr);
        // Takes the case's own history away again, so the next case also starts from none and can
        // expect exactly one.
        doc.RemoveUndoBuffer();
    }
}

TEST_F(Placement, LabelsAreStoredCanonicalAndMayBeReentered)
{
    Load({"P10: [X0] - - - - - - (Y0)", "[X1] - - - - - - (Y1)", kEnd});
    // Entering a label again on the row that already has it is no duplicate; the row under the
    // cursor does not clash with itself.
    EXPECT_EQ(Place(0, 0, SymbolNone, "P10", 0), 1);
    // Leading zeros are dropped on storing, so P011 is shown as P11.
    EXPECT_EQ(Place(0, 1, SymbolNone, "P011", 0), 1);
    EXPECT_EQ(Program(), (Lines{"P10: |[X0] - - - - - - (Y0)", "P11: |[X1] - - - - - - (Y1)", kEndRow}));
}

TEST_F(Placement, LabelsThePlugInDoesNotParseAreKeptAsTyped)
{
    // Such labels name no device; two different ones are no duplicates of each other, the same one is.
    Load({"[X0] - - - - - - (Y0)", "[X1] - - - - - - (Y1)", kEnd});
    EXPECT_EQ(Place(0, 0, SymbolNone, "LOOP", 0), 1);
    EXPECT_EQ(Place(0, 1, SymbolNone, "NEXT", 0), 1);
    EXPECT_EQ(Program(), (Lines{"LOOP: |[X0] - - - - - - (Y0)", "NEXT: |[X1] - - - - - - (Y1)", kEndRow}));
    // Only the refusal that follows is to be counted: LOOP already stands on row 0 and is now
    // entered on row 1.
    boxes.Clear();
    EXPECT_EQ(Place(0, 1, SymbolNone, "LOOP", 0), 0);
    EXPECT_EQ(Messages(), std::vector<UINT>{1149});
}

TEST_F(Placement, OnTheEndRowARowIsInsertedAboveEnd)
{
    Load({"[X0] - - - - - - (Y0)", kEnd});
    // Row 1 is the END row. The new row takes its index and END moves down to row 2.
    ASSERT_EQ(Place(2, 1, SymbolContact, "X1", 0), 1);
    EXPECT_EQ(Program(), (Lines{"|[X0] - - - - - - (Y0)", "|. [X1] . . . . . .", kEndRow}));
    // The coupler has to report that the placement added a row to the program.
    EXPECT_EQ(coupler->IsLineAppended(), 1);
    krtest::TestUndo* undo = LastUndo();
    ASSERT_NE(undo, nullptr);
    // The inserted row is recorded as an insertion, one row starting at index 1, and not as
    // changed cells. The range of changed rows runs from 1 to 0 and is therefore empty.
    EXPECT_EQ(undo->m_InsertStart, 1);
    EXPECT_EQ(undo->m_InsertCount, 1);
    EXPECT_EQ(undo->m_First, 1);
    EXPECT_EQ(undo->m_Last, 0) << "the element change stops short of the inserted row";

    // Past the last row the element lands above END as well.
    ASSERT_EQ(Place(3, 5, SymbolOut, "Y2", 0), 1);
    EXPECT_EQ(Program().back(), kEndRow);
    // The program had three rows, so row 5 lies past its end. The coil gets one new row above END,
    // which makes four.
    EXPECT_EQ(Program().size(), 4u);
}

// For a line the text is a count, and an empty text means one cell. From column 6 a count of 9 is
// cut to the three cells left. In the first and last columns a number is not a count but the
// number of a continuation mark, so 3 gives <3 and >3.
TEST_F(Placement, HorizontalLines)
{
    const Case cases[] = {
        {"overwrite replaces the contact",
         {"[X0] [X1] . . . . . (Y0)", kEnd},
         2,
         0,
         false,
         SymbolLine,
         "",
         0,
         {"|[X0] - . . . . . (Y0)", kEndRow}},
        {"insert pushes the contact right",
         {"[X0] [X1] . . . . . (Y0)", kEnd},
         2,
         0,
         true,
         SymbolLine,
         "",
         0,
         {"|[X0] - [X1] . . . . (Y0)", kEndRow}},
        {"a count past the row's end stops at the rail",
         {"[X0] . . . . . . .", kEnd},
         6,
         0,
         false,
         SymbolLine,
         "9",
         0,
         {"|[X0] . . . . - - -", kEndRow}},
        {"a number in column 1 is a continuation mark",
         {". . . . . . . .", ". . . . . . . .", kEnd},
         1,
         1,
         false,
         SymbolLine,
         "3",
         0,
         {"|. . . . . . . .", "|<3 . . . . . . .", kEndRow}},
        {"and in the last column",
         {". . . . . . . .", kEnd},
         8,
         0,
         false,
         SymbolLine,
         "3",
         0,
         {"|. . . . . . . >3", kEndRow}},
    };
    for (const Case& c : cases)
        Run(c);
}

// The symbol used here draws a vertical line at the left edge of the cursor's column, and the text
// counts the rows it runs down. Inserting two rows gives d on the starting row, b on the row it
// passes through and u on the row where it ends. The END row cannot take a link, so a line that
// would reach it gets a new row above END, even in overwrite mode.
TEST_F(Placement, VerticalLines)
{
    const Case cases[] = {
        {"overwrite between two rows",
         {"[X0] [X1] - - - - - (Y0)", "[X2] . . . . . . .", ". . . . . . . .", kEnd},
         2,
         0,
         false,
         SymbolReserved19,
         "",
         0,
         {"|[X0] d[X1] - - - - - (Y0)", "|[X2] u. . . . . . .", "|. . . . . . . .", kEndRow}},
        {"insert of two adds two rows the line runs through",
         {"[X0] [X1] - - - - - (Y0)", kEnd},
         2,
         0,
         true,
         SymbolReserved19,
         "2",
         0,
         {"|[X0] d[X1] - - - - - (Y0)", "|. b. . . . . . .", "|. u. . . . . . .", kEndRow}},
        {"overwrite reaching END adds rows instead",
         {"[X0] [X1] - - - - - (Y0)", kEnd},
         2,
         0,
         false,
         SymbolReserved19,
         "",
         0,
         {"|[X0] d[X1] - - - - - (Y0)", "|. u. . . . . . .", kEndRow}},
    };
    for (const Case& c : cases)
        Run(c);

    // The rows added are recorded for undo.
    LoadLines({"[X0] [X1] - - - - - (Y0)", kEnd});
    ASSERT_EQ(Place(2, 0, SymbolReserved19, "", 0), 1);
    // The recorded start is 0, the row the line starts on, although the added row itself stands
    // below it at index 1.
    EXPECT_EQ(LastUndo()->m_InsertStart, 0);
    EXPECT_EQ(LastUndo()->m_InsertCount, 1);
}

} // namespace

} // namespace placement_test
