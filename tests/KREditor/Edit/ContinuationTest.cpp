/*
 * Checks how ladder rows too wide for the grid are wrapped into bands joined by numbered
 * continuation marks, and how the bands are joined again for an edit. Place wraps a block into the
 * document, Unwrap builds the joined rows together with the point and the list of mark numbers,
 * and Wrap puts them back in place of the old bands. These calls go in that order, as Wrap needs
 * the rows, point and numbers that Unwrap filled. The document holds the program rows and two mark
 * counters that all steps share, and its last row never belongs to the block.
 */
#include <gtest/gtest.h>

#include <functional>

#include "HostDoubles.h"
#include "LadderText.h"

namespace continuation_test {

namespace {

using krtest::BlockText;
using krtest::DeleteRows;
using krtest::MakeRow;
using krtest::Rows;
using krtest::RowText;
using Lines = std::vector<std::string>;

// Six cells give a first band of five cells and an outgoing mark. A middle band keeps four cells
// between its two marks, and the last band has five after its incoming mark.
constexpr int kColumns = 6;

// The block search answers the rows it is given as the block: these tests
// lay out one block above the END row.
class BlockCoupler : public CTCoupler {
public:
    // Leaves both row references untouched, so the range passed by the test stands. A null
    // document gives 1030, which the wrap and unwrap calls hand on.
    int AnalyzeLadderBlock(CKRMXDoc* doc, int&, int&, int) override { return doc ? 0 : 1030; }
};

class Continuation : public ::testing::Test {
protected:
    // Ends the program with an END row, its instruction in the last column. Tests that clear the
    // rows must add a closing row again, because BlockRows leaves out the last one.
    Continuation()
    {
        doc.m_Columns = kColumns;
        auto* end = new CContactMemZone(&doc);
        end->GetAt(kColumns - 1)->SetLadderSymbol(SymbolOneCell);
        end->GetAt(kColumns - 1)->SetOperand("END");
        doc.m_pContactMemZoneArray->Add(end);
    }
    CContactMemZoneArray& DocRows() { return *doc.m_pContactMemZoneArray; }
    int BlockRows() { return DocRows().GetSize() - 1; }

    // Puts an unwrapped block into the program the way the conversion puts
    // ladder rebuilt from code: no view, from row 0.
    void Place(Rows& block)
    {
        CPoint point(-1, -1);
        CStringArray numbers;
        // An empty number list makes the marks take their numbers from the document's counters.
        // The range -1, -1 names no rows to replace, so the block is added above the closing row.
        ASSERT_EQ(coupler.AddContinuationLines(nullptr, &doc, &block, point, &numbers, 0, -1, -1), 0);
    }

    // The block as an edit sees it, with the point carried along.
    int Unwrap(Rows& rows, CPoint& point, CStringArray& numbers, int checkModified = 0)
    {
        // The range is worked out from the document at the time of the call, so it follows the
        // number of bands that are there now.
        return coupler.RemoveContinuationLines(&view, &doc, &rows, point, &numbers, 0, checkModified, 0,
                                               BlockRows() - 1);
    }
    int Wrap(Rows& rows, CPoint& point, CStringArray& numbers)
    {
        return coupler.AddContinuationLines(&view, &doc, &rows, point, &numbers, 0, 0, BlockRows() - 1);
    }

    // The order of these members matters: the document takes the address of the coupler and the
    // view that of the document, so each must be built after the one it uses.
    krtest::TestApp app;
    BlockCoupler coupler;
    krtest::TestDoc doc{&coupler};
    krtest::TestView view{&doc};
};

struct Block {
    const char* name;
    std::function<void(Rows&)> build;
    int bands;
};

// Blocks are stored as builders because a test may need the same rows twice. The bands column
// counts how many rows each source row becomes.
std::vector<Block> Blocks()
{
    return {
        {"series past one cut", [](Rows& r) { r.Add(MakeRow("|[X0] [X1] [X2] [X3] [X4] [X5] [X6] (Y0)")); }, 2},
        {"branch below the cut",
         [](Rows& r) {
             // The branch runs along the lower row and joins the upper one at X5, behind the cut
             // after X4, so both rows have a wire that crosses.
             r.Add(MakeRow("|[X0] [X1] [X2] [X3] [X4] d[X5] - - (Y0)"));
             r.Add(MakeRow("|[X10] - - - - u.", 9));
         },
         2},
        {"no mark where nothing crosses",
         [](Rows& r) {
             // The lower row is blank up to the cut, so only the upper row needs a pair of marks.
             r.Add(MakeRow("P5: |[X0] [X1] [X2] [X3] [X4] d[X5] [X6] (Y0)"));
             r.Add(MakeRow("|. . . . . u. [X11] (Y1)"));
             r[0]->SetInlineComment("start");
         },
         2},
        {"compare contact at the cut", [](Rows& r) { r.Add(MakeRow("|[X0] [X1] [X2] [X3] ?{LD= D0 D2} (Y0)")); }, 2},
        {"three bands with a box at the rail",
         [](Rows& r) {
             // The short second row ends within the first band but still gets a row in each band:
             // 2 source rows over 3 bands make 6 rows.
             r.Add(MakeRow("|[X0] [X1] [X2] [X3] [X4] [X5] [X6] [X7] [X8] [X9] {MOV D0 D2}"));
             r.Add(MakeRow("|[M0] [M1] [M2] (Y2)"));
         },
         3},
    };
}

TEST_F(Continuation, UnwrapThenWrapIsTheIdentity)
{
    for (const Block& b : Blocks()) {
        SCOPED_TRACE(b.name);
        DeleteRows(DocRows());
        DocRows().Add(new CContactMemZone(&doc));
        // Both counters start at 1, so after Place their value less one is the number of mark
        // pairs made.
        doc.m_ContinuationCount = 1;
        doc.m_NextContinuation = 1;

        Rows block;
        b.build(block);
        // The expected joined form. Wrapping moves compare contacts and outputs away from the cuts
        // and unwrapping doesn't move them back, so the same two shifts are applied to this second
        // copy.
        Rows normal;
        b.build(normal);
        coupler.ShiftCompareIns(&normal, kColumns);
        coupler.MoveOutputToNextRPR(&normal, kColumns);
        Place(block);
        const Lines wrapped = BlockText(&DocRows());
        const int sources = normal.GetSize();
        // Each source row must appear once in each band, or the division below would not give the
        // number of bands.
        ASSERT_EQ(BlockRows() % sources, 0);
        EXPECT_EQ(BlockRows() / sources, b.bands);
        for (int r = 0; r < BlockRows(); ++r)
            EXPECT_EQ(DocRows()[r]->GetSize(), kColumns) << r;
        const int outgoing = doc.m_ContinuationCount;
        const int incoming = doc.m_NextContinuation;
        EXPECT_EQ(outgoing, incoming) << "each outgoing mark has its incoming partner";

        Rows joined;
        CPoint point(-1, -1);
        CStringArray numbers;
        ASSERT_EQ(Unwrap(joined, point, numbers), 0);
        EXPECT_EQ(BlockText(&joined), BlockText(&normal));
        // One number is handed back for each mark pair. A counter that went from 1 to 3 means two
        // numbers.
        EXPECT_EQ(numbers.GetSize(), outgoing - 1);
        EXPECT_EQ(BlockText(&DocRows()), wrapped) << "unwrapping leaves the program alone";

        // Wrapping again uses the numbers from the list, so the same marks return and the counters
        // don't move.
        ASSERT_EQ(Wrap(joined, point, numbers), 0);
        EXPECT_EQ(BlockText(&DocRows()), wrapped);
        EXPECT_EQ(doc.m_ContinuationCount, outgoing);
        EXPECT_EQ(doc.m_NextContinuation, incoming);
    }
}

TEST_F(Continuation, TheCursorComesBackToItsCell)
{
    for (const Block& b : Blocks()) {
        SCOPED_TRACE(b.name);
        DeleteRows(DocRows());
        DocRows().Add(new CContactMemZone(&doc));
        Rows block;
        b.build(block);
        Place(block);
        const Lines wrapped = BlockText(&DocRows());
        for (int row = 0; row < BlockRows(); ++row) {
            for (int x = 0; x < kColumns; ++x) {
                const CContact* cell = DocRows()[row]->GetAt(x);
                int symbol = cell->GetLadderSymbol();
                // Marks disappear when the bands are joined, and blank cells and lines have no
                // operand by which to recognise them afterwards.
                if (symbol == SymbolNone || symbol == SymbolLine || symbol == SymbolContinue ||
                    symbol == SymbolContinueFirst)
                    continue;
                SCOPED_TRACE(::testing::Message() << "row " << row << " cell " << x);
                const std::string operand = cell->GetOperand().Std();
                Rows joined;
                CPoint point(x, row);
                CStringArray numbers;
                ASSERT_EQ(Unwrap(joined, point, numbers), 0);
                // The point is checked against the joined rows before it is used as an index.
                ASSERT_GE(point.y, 0);
                ASSERT_LT(point.y, joined.GetSize());
                ASSERT_LT(point.x, joined[point.y]->GetSize());
                EXPECT_EQ(joined[point.y]->GetAt(point.x)->GetOperand().Std(), operand);
                // Values that no cell has, so that a cursor left over from the cell before can't
                // pass for a new one.
                view.m_CursorColumn = -1;
                view.m_CursorRow = -1;
                ASSERT_EQ(Wrap(joined, point, numbers), 0);
                // The view counts columns from 1 beside the rail, while the point counts cells
                // from 0.
                EXPECT_EQ(view.m_CursorColumn, x + 1);
                EXPECT_EQ(view.m_CursorRow, row);
                // Stops at the first difference, because the next cell starts from the program
                // this round left behind.
                ASSERT_EQ(BlockText(&DocRows()), wrapped);
            }
        }
    }
}

// The output moves to the last column with lines filling the gap, while a row without an output is
// padded with blank cells. No mark is made, so the number list stays empty and the point doesn't
// move.
TEST_F(Continuation, ABlockWithinTheGridStaysOneRowEach)
{
    Rows block{MakeRow("|[X0] [X1] (Y0)"), MakeRow("|[X2]")};
    Place(block);
    EXPECT_EQ(BlockText(&DocRows()), (Lines{"|[X0] [X1] - - - (Y0)", "|[X2] . . . . .", "|. . . . . #{END}"}));
    Rows joined;
    CPoint point(1, 0);
    CStringArray numbers;
    ASSERT_EQ(Unwrap(joined, point, numbers), 0);
    EXPECT_EQ(numbers.GetSize(), 0);
    EXPECT_EQ(point, CPoint(1, 0));
    ASSERT_EQ(Wrap(joined, point, numbers), 0);
    EXPECT_EQ(view.m_CursorColumn, 2);
    EXPECT_EQ(view.m_CursorRow, 0);
}

TEST_F(Continuation, NewCrossingsTakeNumbersFromTheCounters)
{
    doc.m_ContinuationCount = 7;
    doc.m_NextContinuation = 7;
    Rows block{MakeRow("|[X0] [X1] [X2] [X3] [X4] [X5] (Y0)")};
    Place(block);
    EXPECT_EQ(RowText(DocRows()[0]), "|[X0] [X1] [X2] [X3] [X4] >7");
    EXPECT_EQ(RowText(DocRows()[1]), "|<7 [X5] - - - (Y0)");
    // The incoming mark is tied to the rail and has no branch up or down.
    EXPECT_EQ(DocRows()[1]->GetAt(0)->GetBranch(), kLeftRail);
    EXPECT_EQ(doc.m_ContinuationCount, 8);
    EXPECT_EQ(doc.m_NextContinuation, 8);

    // Numbers of the list come first; what is left of it is dropped.
    Rows joined;
    CPoint point(-1, -1);
    CStringArray numbers;
    ASSERT_EQ(Unwrap(joined, point, numbers), 0);
    ASSERT_EQ(numbers.GetSize(), 1);
    // The one crossing takes 3 instead of its former 7. The spare 4 is thrown away, and the
    // counters stay at 8 since no new number was drawn.
    numbers.SetAt(0, "3");
    numbers.Add("4");
    ASSERT_EQ(Wrap(joined, point, numbers), 0);
    EXPECT_EQ(RowText(DocRows()[0]), "|[X0] [X1] [X2] [X3] [X4] >3");
    EXPECT_EQ(RowText(DocRows()[1]), "|<3 [X5] - - - (Y0)");
    EXPECT_EQ(numbers.GetSize(), 0);
    EXPECT_EQ(doc.m_ContinuationCount, 8);
}

TEST_F(Continuation, BrokenPairsAreRefusedAndChangeNothing)
{
    // Replaces the whole program with the given rows and a blank closing row, so that BlockRows
    // counts just the rows of the case.
    auto program = [&](std::initializer_list<CContactMemZone*> rows) {
        DeleteRows(DocRows());
        for (CContactMemZone* r : rows)
            DocRows().Add(r);
        DocRows().Add(new CContactMemZone(&doc));
    };
    // Each program is built only when its case runs, because building one clears the document.
    const struct {
        const char* name;
        std::function<void()> build;
        int checkModified;
        int result;
    } cases[] = {
        {"numbers differ",
         [&] {
             program({MakeRow("|[X0] [X1] [X2] [X3] [X4] >1"), MakeRow("|<2 (Y0)", kColumns)});
         },
         0, 1114},
        {"no incoming mark", [&] { program({MakeRow("|[X0] [X1] [X2] [X3] [X4] >1")}); }, 0, 1144},
        {"no outgoing mark",
         [&] {
             program({MakeRow("|[X0]", kColumns), MakeRow("|<1 (Y0)", kColumns)});
         },
         0, 1114},
        {"an edited band above one that was not",
         [&] {
             // The marks match here. The case is refused only because checkModified is 1 and the
             // two bands differ in their modified state.
             program({MakeRow("|[X0] [X1] [X2] [X3] [X4] >1"), MakeRow("|<1 (Y0)", kColumns)});
             DocRows()[0]->SetModified(1);
             DocRows()[1]->SetModified(0);
         },
         1, 1144},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.build();
        const Lines before = BlockText(&DocRows());
        Rows joined;
        CPoint point(-1, -1);
        CStringArray numbers;
        EXPECT_EQ(Unwrap(joined, point, numbers, c.checkModified), c.result);
        EXPECT_EQ(BlockText(&DocRows()), before);
    }
    // Without a document there is nothing to unwrap or wrap into.
    Rows rows;
    CPoint point;
    CStringArray numbers;
    EXPECT_EQ(coupler.RemoveContinuationLines(&view, nullptr, &rows, point, &numbers, 0, 0, 0, 0), 1030);
    EXPECT_EQ(coupler.AddContinuationLines(nullptr, nullptr, &rows, point, &numbers, 0, 0, 0), 1030);
}

TEST_F(Continuation, BandsOfDifferentHeightsAreEvenedOut)
{
    // The second band holds two rows for the first band's one: a row is
    // added above so that each pair joins.
    DeleteRows(DocRows());
    DocRows().Add(MakeRow("|[X0] [X1] [X2] [X3] [X4] >1"));
    DocRows().Add(MakeRow("|<1 d[X5] - - - (Y0)"));
    DocRows().Add(MakeRow("|. u[X6] - - - -"));
    DocRows().Add(new CContactMemZone(&doc));
    Rows joined;
    // X6 in the second row of the lower band. Both marks vanish on joining, so cell 1 of that band
    // follows the five cells above it as cell 5, and the band's second row becomes row 1.
    CPoint point(1, 2);
    CStringArray numbers;
    ASSERT_EQ(Unwrap(joined, point, numbers), 0);
    EXPECT_EQ(BlockText(&joined), (Lines{"|[X0] [X1] [X2] [X3] [X4] d[X5] - - - (Y0)", "|. . . . . u[X6] - - - -"}));
    EXPECT_EQ(point, CPoint(5, 1));
}

TEST_F(Continuation, DamagedGridsDoNotCrash)
{
    // A row far wider than the grid, a short one and one with no cells set. The same rows go
    // through all widths, so each call also meets what the earlier ones left.
    Rows rows{MakeRow("|[X0] (Y0)", 30), MakeRow("|[X1]"), new CContactMemZone()};
    for (int columns : {-1, 0, 1, 2, 3, 4}) {
        coupler.ShiftCompareIns(&rows, columns);
        coupler.MoveOutputToNextRPR(&rows, columns);
        coupler.InsertColumnSecurely(&rows, CPoint(100, 0), columns);
    }
    // Rows and columns far outside the grid, some negative. These calls have no expected result;
    // they only have to return.
    coupler.ClearContact(&rows, CPoint(500, 7));
    coupler.ClearContact(&rows, CPoint(-3, 0));
    coupler.InsertLineAt(&rows, 99, 1);
    coupler.ConnectVerticalLine(&rows, 99);
    coupler.CopyLadderBlock(&rows, 0, &rows, 50, 3);
    int start = 0;
    int end = 0;
    EXPECT_EQ(coupler.GetMostRightElement(nullptr, start, end), nullptr);
    EXPECT_EQ(coupler.IsBlankLine(nullptr), 0);
    // With two columns a middle band would be all marks, with no cell between them. The wrap must
    // still come to an end and report success.
    doc.m_Columns = 2;
    Rows wide{MakeRow("|[X0] [X1] [X2] (Y0)")};
    CPoint point(0, 0);
    CStringArray numbers;
    EXPECT_EQ(coupler.AddContinuationLines(nullptr, &doc, &wide, point, &numbers, 0, -1, -1), 0);
}

} // namespace

} // namespace continuation_test
