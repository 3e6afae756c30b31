/*
 * Checks the two stages that turn ladder rows into an instruction list: cells are first parsed
 * into a tree of series and parallel nodes, then the tree is written out as mnemonic lines. Most
 * cases describe rows as short text and compare the resulting lines, or the message number and
 * position when the parse fails. Other tests build a tree or a list directly to reach the limit on
 * open loads. The last ones cover splitting a line into its first word and naming encoded
 * instruction words.
 */
#include <gtest/gtest.h>

#include "ConvertFixture.h"
#include "KREditor/Convert/LadderConverter.h"
#include "KREditor/Coupler/TCoupler.h"

namespace tree_and_list_test {

namespace {

using krtest::MakeBlock;
using Strings = std::vector<std::string>;

class TreeAndList : public krtest::ConvertTest {
protected:
    // The instruction list of a whole block, or the failure.
    Strings ListOf(CContactMemZoneArray* block, int* failure = nullptr, tagLadderError* where = nullptr)
    {
        // Both stages hand back raw pointers that the caller must free, hence the unique_ptr
        // holders. The second stage runs only if the first gave a tree. A failure is reported as r
        // when that is set, otherwise as the parser's MessageId.
        tagLadderError error;
        int r = 0;
        CPoint from(0, 0);
        // The end point mixes two conventions: x is the number of cells in a row, y the index of
        // the last row. A single row of seven cells ends at (7, 0). The block needs at least one
        // row, because the width is taken from the first.
        CPoint to(block->GetAt(0)->GetSize(), block->GetSize() - 1);
        std::unique_ptr<CParseTree> tree(coupler->ConvertDocumentToParseTree(block, from, to, &r, &error));
        std::unique_ptr<CMnemonicArray> list;
        if (tree)
            list.reset(coupler->ConvertParseTreeToMnemonic(LadderLoad, tree.get(), &r, &error.Text));
        if (failure)
            *failure = tree && list ? 0 : (r ? r : error.MessageId);
        if (where)
            *where = error;
        return krtest::Lines(list.get());
    }
};

struct ListCase {
    const char* name;
    std::vector<std::string> rows;
    Strings lines;
};

TEST_F(TreeAndList, BlocksBecomeInstructionLists)
{
    // A lone contact in parallel is joined with a plain OR, while a branch of several contacts
    // starts its own LD and is closed by OR-BLK or AND-BLK. Where outputs branch, M-PUSH keeps the
    // result so far, M-READ reuses it for middle branches and M-POP takes it for the last, so two
    // branches need no M-READ.
    const ListCase cases[] = {
        {"series", {"[X0] [X1] (Y0)"}, {"LD X0", "AND X1", "OUT Y0"}},
        {"closed and edge contacts", {"[/X0] [+X1] [-X2] (Y0)"}, {"LDI X0", "ANDP X1", "ANDF X2", "OUT Y0"}},
        {"parallel contact", {"[X0] [X1] d(Y0)", "[X2] - u."}, {"LD X0", "AND X1", "OR X2", "OUT Y0"}},
        {"parallel blocks",
         {"[X0] [X1] d(Y0)", "[X2] [X3] u."},
         {"LD X0", "AND X1", "LD X2", "AND X3", "OR-BLK", "OUT Y0"}},
        {"series block", {"[X0] d[X1] d(Y0)", ". u[X2] u."}, {"LD X0", "LD X1", "OR X2", "AND-BLK", "OUT Y0"}},
        {"two output branches",
         {"[X0] d[X1] (Y1)", ". u[X2] (Y2)"},
         {"LD X0", "M-PUSH", "AND X1", "OUT Y1", "M-POP", "AND X2", "OUT Y2"}},
        {"three output branches",
         {"[X0] d[X1] (Y1)", ". b[X2] (Y2)", ". u[X3] (Y3)"},
         {"LD X0", "M-PUSH", "AND X1", "OUT Y1", "M-READ", "AND X2", "OUT Y2", "M-POP", "AND X3", "OUT Y3"}},
        {"coil set value", {"[X0] - (T0 K100)"}, {"LD X0", "OUT T0 K100"}},
        {"box", {"[X0] {MOV K10 D0}"}, {"LD X0", "MOV K10 D0"}},
        {"compare load", {"?{= D0 K10} (Y0)"}, {"LD= D0 K10", "OUT Y0"}},
        {"compare in parallel", {"[X0] - - d(Y0)", "?{= D0 K10} u."}, {"LD X0", "OR= D0 K10", "OUT Y0"}},
        {"compare in series", {"[X0] ?{D> D0 K10} (Y0)"}, {"LD X0", "ANDD> D0 K10", "OUT Y0"}},
        {"one-cell instruction", {"#{END}"}, {"END"}},
        {"trailing empty rows", {"[X0] [X1] d(Y0)", "[X2] - u.", ". . ."}, {"LD X0", "AND X1", "OR X2", "OUT Y0"}},
    };
    for (const ListCase& c : cases) {
        auto block = MakeBlock({});
        for (const std::string& r : c.rows)
            block->Add(krtest::MakeRow(r));
        int failure = -1;
        EXPECT_EQ(ListOf(block.get(), &failure), c.lines) << c.name;
        EXPECT_EQ(failure, 0) << c.name;
    }
}

TEST_F(TreeAndList, BoxesAndComparesAreOneLeafEach)
{
    auto block = MakeBlock({"[X0] ?{= D0 K1} {MOV K10 D0}"});
    tagLadderError error;
    int r = 0;
    // The contact takes one cell and the compare and the box three each, so the row ends at x = 7.
    CPoint from(0, 0), to(7, 0);
    std::unique_ptr<CParseTree> tree(coupler->ConvertDocumentToParseTree(block.get(), from, to, &r, &error));
    ASSERT_TRUE(tree);
    // ((X0, compare), box), each element a leaf of its own cells.
    EXPECT_EQ(tree->GetRight()->GetContacts()->GetSize(), 3);
    EXPECT_EQ(tree->GetLeft()->GetRight()->GetContacts()->GetSize(), 3);
    EXPECT_EQ(tree->GetLeft()->GetLeft()->GetContacts()->GetSize(), 1);
}

TEST_F(TreeAndList, BadConnectionsEndTheParse)
{
    int failure = 0;
    tagLadderError where;
    // An empty cell without a line up inside a series row.
    auto gap = MakeBlock({"[X0] . (Y0)"});
    EXPECT_TRUE(ListOf(gap.get(), &failure, &where).empty());
    // The gap is at cell index 1 and is reported as column 2: columns count from one, while rows
    // count from zero.
    EXPECT_EQ(failure, 1136);
    EXPECT_EQ(where.Column, 2);
    EXPECT_EQ(where.Row, 0);
    // Two rows with no complete branch row and no junction.
    auto loose = MakeBlock({"[X0] (Y0)", ". [X1]"});
    EXPECT_TRUE(ListOf(loose.get(), &failure, &where).empty());
    EXPECT_EQ(failure, 1144);
    EXPECT_EQ(where.Column, 1);
    EXPECT_EQ(where.Row, 0);
    // A box cut off before its closing cell is not read past the row.
    auto cut = MakeBlock({"[X0] {MOV}"});
    EXPECT_TRUE(ListOf(cut.get(), &failure, &where).empty());
    EXPECT_EQ(failure, 1136);
}

// (X0 and (X1 or (X2 and (X3 or ...)))) then OUT: every level but the last
// opens a load before any of them is closed.
CParseTree* Staircase(std::vector<CContact*>& cells, int loads)
{
    const int leaves = loads + 1;
    // Each leaf's contact is also noted in cells, because the tree does not free its contacts. The
    // caller deletes them once the trees are gone.
    auto leaf = [&](const std::string& text) {
        auto made = krtest::ParseCells(text);
        cells.push_back(made[0]);
        auto* l = new CParseTree;
        l->AddContact(made[0]);
        return l;
    };
    // Built from the innermost contact outwards, with AND at even levels and OR at odd ones. For
    // loads = 2 the leaves are X0 to X2, giving X0 and (X1 or X2).
    CParseTree* tail = leaf("[X" + std::to_string(leaves - 1) + "]");
    for (int k = leaves - 2; k >= 0; --k)
        tail = new CParseTree(k % 2 == 0 ? LadderAnd : LadderOr, leaf("[X" + std::to_string(k) + "]"), tail);
    return new CParseTree(LadderAnd, tail, leaf("(Y0)"));
}

TEST_F(TreeAndList, AtMostEightLoadsStayOpen)
{
    std::vector<CContact*> cells;
    for (int loads : {8, 9}) {
        std::unique_ptr<CParseTree> tree(Staircase(cells, loads));
        int r = 0;
        CString text;
        std::unique_ptr<CMnemonicArray> list(coupler->ConvertParseTreeToMnemonic(LadderLoad, tree.get(), &r, &text));
        if (loads == 8) {
            ASSERT_TRUE(list);
            EXPECT_EQ(list->GetAt(7)->Text, "LD X7");
            EXPECT_EQ(coupler->CheckContinuousLD(list.get()), 0);
        } else {
            EXPECT_FALSE(list);
            EXPECT_EQ(r, 1142);
            EXPECT_FALSE(text.IsEmpty());
        }
    }
    for (CContact* c : cells)
        delete c;
    CMnemonicArray nine;
    for (int i = 0; i < 9; ++i)
        nine.Add(CString("LD X0"));
    EXPECT_EQ(coupler->CheckContinuousLD(&nine), -1);
    // Placed after the eighth LD, the block instruction breaks the run of nine, and the same list
    // passes.
    nine.InsertAt(8, new CMnemonic("OR-BLK"));
    EXPECT_EQ(coupler->CheckContinuousLD(&nine), 0);
}

// Plain lines are split bytewise; a double-byte character or a quoted
// operand must still split as the instruction check splits them.
TEST_F(TreeAndList, FirstWordSplitsAsTheCheckDoes)
{
    // A leading space or quote returns the line whole, so callers must not expect trimming. A
    // quote left open in a later word gives an empty result instead of the first word.
    const std::pair<const char*, const char*> cases[] = {
        {"LD X0", "LD"},
        {"LD  X0", "LD"},
        {"END", "END"},
        {"", ""},
        {" LD X0", " LD X0"},
        {"\"X0", "\"X0"},
        {"\xB0\xA1 X0", "\xB0\xA1"},
        // A lead byte takes the space after it as its trail byte.
        {"\x81 X0", "\x81 X0"},
        {"$MOV \"a b\" D0", "$MOV"},
        {"LD X\"0", ""},
    };
    for (const auto& [line, word] : cases)
        EXPECT_EQ(coupler->Converter().FirstWord(line).Std(), word) << line;
}

TEST_F(TreeAndList, NamesInstructionWords)
{
    // The low bits select the instruction, bit 18 adds the D and bit 19 the P, as in DMOVP. EMOV
    // carries bit 18 too but is named without a D. A label keeps its number from bit 20 up, so 10u
    // << 20 reads back as P10, and a word with no name gives an empty string.
    const DWORD mov = 76 | (1u << 18) | (1u << 19);
    const DWORD ldEq = 288 | (1u << 18);
    const DWORD emov = 176 | (1u << 18);
    const DWORD label = 364 | (10u << 20);
    const DWORD none = 41;
    EXPECT_EQ(coupler->GetInstructionString(&mov), "DMOVP");
    EXPECT_EQ(coupler->GetInstructionString(&ldEq), "LDD=");
    EXPECT_EQ(coupler->GetInstructionString(&emov), "EMOV");
    EXPECT_EQ(coupler->GetInstructionString(&label), "P10");
    EXPECT_EQ(coupler->GetInstructionString(&none), "");
}

} // namespace

} // namespace tree_and_list_test
