/*
 * Turns lists of instruction lines into parse trees, and trees into ladder rows, and compares each
 * stage as text. ConvertMnemonicToParseTree gives a stack with one tree per program block, or null
 * when the list is refused. The layout tests then pass that stack on to be turned into rows. The
 * caller owns what comes back: DeleteParseTrees frees the trees, and the stack object is deleted
 * separately. The fixture's boxes record the messages shown, so both a silent success and the
 * exact ids of a refusal can be checked.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ConvertFixture.h"
#include "KREditor/Coupler/TCoupler.h"

namespace mnemonic_to_ladder_test {

namespace {

using krtest::ConvertTest;

// A list of lines; the lines carry no object code.
std::unique_ptr<CMnemonicArray> List(std::initializer_list<const char*> lines)
{
    // The caller keeps ownership: the tests hand the converter only the raw pointer from get().
    auto list = std::make_unique<CMnemonicArray>();
    for (const char* l : lines)
        list->Add(CString(l));
    return list;
}

// A tree as text: a leaf lists its cells' operands, an inner node reads
// "(op left right)".
std::string TreeText(const CParseTree* t)
{
    // With one child missing, the node still prints both places, so a half-built node shows up as
    // "null" in the comparison.
    if (!t)
        return "null";
    if (t->GetLeft() || t->GetRight())
        return "(" + std::to_string(t->GetOperation()) + " " + TreeText(t->GetLeft()) + " " + TreeText(t->GetRight()) +
            ")";
    // A node with neither children nor cells prints its operation in angle brackets, so a marker
    // left behind in a tree cannot pass unnoticed.
    if (!t->GetContacts())
        return "<" + std::to_string(t->GetOperation()) + ">";
    std::string out;
    for (const CContact* c : *t->GetContacts())
        out += (out.empty() ? "" : ",") + c->GetOperand().Std();
    return out;
}

class MnemonicToLadder : public ConvertTest {
protected:
    // The trees of a list, bottom of the stack first; empty after a failure.
    std::vector<std::string> Trees(std::initializer_list<const char*> lines)
    {
        auto list = List(lines);
        CTreeStack* trees = coupler->ConvertMnemonicToParseTree(list.get());
        std::vector<std::string> out;
        if (!trees)
            return out;
        for (const CParseTree* t : *trees)
            out.push_back(TreeText(t));
        CTCoupler::DeleteParseTrees(trees);
        delete trees;
        return out;
    }
    // The string ids of the boxes in the order shown. A box whose text was formatted first reports
    // 0, as for 1141 in the refusals below.
    std::vector<UINT> Messages()
    {
        std::vector<UINT> ids;
        for (const auto& shown : boxes.All())
            ids.push_back(shown.stringId);
        return ids;
    }

    // The elements of one line: "symbol:operand" per cell, "!" marking a
    // cell that continues the one to its left.
    std::vector<std::string> Elements(const char* line, int* category = nullptr)
    {
        CStringArray words;
        coupler->AnalyzeInstruction(words, line);
        // Zeroed first, so a line that matches no instruction reads back as category 0.
        tagINSTRUCTION_TABLE row{};
        CArray<tagOPERAND_INFO*> operands;
        CArray<CContact*, CContact*>* cells = coupler->MakeContactsFromInstruction(&words, &row, &operands);
        // The operand infos are handed over through the array and are freed here whether or not
        // any cells came back.
        for (tagOPERAND_INFO* o : operands)
            delete o;
        // Stored before the null check, because block instructions such as M-PUSH give no cells
        // but still have a category.
        if (category)
            *category = static_cast<int>(row.Category);
        std::vector<std::string> out;
        if (!cells)
            return out;
        for (CContact* c : *cells) {
            std::string t = std::to_string(c->GetLadderSymbol()) + ":" + c->GetOperand().Std();
            // The second text of a cell follows a slash: OUT T0 K100 is a single cell,
            // "10:T0/K100".
            if (!c->GetSubString().IsEmpty())
                t += "/" + c->GetSubString().Std();
            if (c->IsContinueToLeft())
                t += "!";
            out.push_back(t);
            delete c;
        }
        delete cells;
        return out;
    }
};

TEST_F(MnemonicToLadder, LinesBecomeTheirElements)
{
    using V = std::vector<std::string>;
    int category = 0;
    EXPECT_EQ(Elements("LD X0", &category), V({"1:X0"}));
    EXPECT_EQ(category, 1);
    EXPECT_EQ(Elements("ANI M5"), V({"2:M5"}));
    EXPECT_EQ(Elements("INV"), V({"7:"}));
    EXPECT_EQ(Elements("OUT T0 K100"), V({"10:T0/K100"}));
    // A comparison takes three cells: the operator, then two operands that continue it. The LD or
    // OR in front is dropped while the D of the 32-bit form stays, so LDD<> gives "D<>" and OR=
    // gives "=".
    EXPECT_EQ(Elements("LDD<> D0 D2"), V({"23:D<>", "24:D0!", "25:D2!"}));
    EXPECT_EQ(Elements("LD>= D0 K5"), V({"23:>=", "24:D0!", "25:K5!"}));
    EXPECT_EQ(Elements("OR= D0 K10"), V({"23:=", "24:D0!", "25:K10!"}));
    // The name and each operand get a cell of their own. The last operand has symbol 16 where the
    // ones before it have 15.
    EXPECT_EQ(Elements("ZCP K10 K20 D0 M0"), V({"14:ZCP", "15:K10!", "15:K20!", "15:D0!", "16:M0!"}));
    EXPECT_EQ(Elements("END", &category), V({"13:END"}));
    EXPECT_EQ(category, 6);
    EXPECT_EQ(Elements("P10", &category), V({"0:P10"}));
    EXPECT_EQ(category, 12);
    EXPECT_EQ(Elements("M-PUSH", &category), V());
    EXPECT_EQ(category, 9);
    EXPECT_EQ(Elements("OR-BLK", &category), V());
    EXPECT_EQ(category, 8);
    // The empty results for M-PUSH and OR-BLK are no failures, so nothing may have been shown up
    // to here. FOO below also gives no cells, but with message 1139.
    EXPECT_TRUE(boxes.All().empty());

    boxes.Expect(IDOK);
    EXPECT_EQ(Elements("FOO X0", &category), V());
    EXPECT_EQ(category, 0);
    EXPECT_EQ(Messages(), std::vector<UINT>({1139}));
}

// One list and the texts of its trees, bottom of the stack first, which is program order.
struct ListCase {
    const char* name;
    std::vector<const char*> lines;
    std::vector<std::string> trees;
};

class ListsToTrees : public MnemonicToLadder, public ::testing::WithParamInterface<ListCase> { };

TEST_P(ListsToTrees, OneTreePerBlock)
{
    const ListCase& c = GetParam();
    // List() takes an initializer_list, which a vector does not convert to, so the list is filled
    // by hand.
    auto list = std::make_unique<CMnemonicArray>();
    for (const char* l : c.lines)
        list->Add(CString(l));
    CTreeStack* trees = coupler->ConvertMnemonicToParseTree(list.get());
    // Has to stop the test, since the loop below dereferences the stack.
    ASSERT_NE(trees, nullptr);
    std::vector<std::string> out;
    for (const CParseTree* t : *trees)
        out.push_back(TreeText(t));
    CTCoupler::DeleteParseTrees(trees);
    delete trees;
    EXPECT_EQ(out, c.trees);
    EXPECT_TRUE(boxes.All().empty());
}

// Operation 2 joins in series and 3 in parallel. A load after an output normally opens a new tree,
// but a later OR-BLK joins it back: with X1 and X2 in series beside Y0, the block becomes (3 Y0 (2
// X1 X2)), and Y1 is then put parallel to that. M-PUSH, M-READ and M-POP all continue from the
// same point, so the three branches hang in parallel behind X0, nested to the right.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListsToTrees,
    ::testing::Values(
        ListCase{"TwoCoilsInParallel", {"LD X0", "OUT Y0", "OUT Y1"}, {"(2 X0 (3 Y0 Y1))"}},
        ListCase{"LoadAfterAnOutputStartsABlock", {"LD X0", "OUT Y0", "LD X1", "OUT Y1"}, {"(2 X0 Y0)", "(2 X1 Y1)"}},
        ListCase{"LoadJoinedBackContinuesTheBlock",
                 {"LD X0", "OUT Y0", "LD X1", "AND X2", "OR-BLK", "OUT Y1"},
                 {"(2 X0 (3 (3 Y0 (2 X1 X2)) Y1))"}},
        ListCase{"SeriesAndParallelContacts", {"LD X0", "AND X1", "OR X2", "OUT Y0"}, {"(2 (3 (2 X0 X1) X2) Y0)"}},
        ListCase{"ParallelBlocks",
                 {"LD X0", "AND X1", "LD X2", "AND X3", "OR-BLK", "OUT Y0"},
                 {"(2 (3 (2 X0 X1) (2 X2 X3)) Y0)"}},
        ListCase{"SeriesBlock", {"LD X0", "LD X1", "OR X2", "AND-BLK", "OUT Y0"}, {"(2 (2 X0 (3 X1 X2)) Y0)"}},
        ListCase{"BranchesOffOnePoint",
                 {"LD X0", "M-PUSH", "AND X1", "OUT Y0", "M-READ", "AND X2", "OUT Y1", "M-POP", "AND X3", "OUT Y2"},
                 {"(2 X0 (3 (2 X1 Y0) (3 (2 X2 Y1) (2 X3 Y2))))"}},
        ListCase{"PushThenReadLeavesNoMarker", {"LD X0", "M-PUSH", "M-READ", "OUT Y0"}, {"(2 X0 Y0)"}},
        ListCase{"EndAndLabelsStandAlone", {"P10", "LD X0", "OUT Y0", "END"}, {"P10", "(2 X0 Y0)", "END"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MnemonicToLadder, ListsThatDoNotHangTogetherAreRefused)
{
    boxes.AllowUnscripted();
    struct Bad {
        std::vector<const char*> lines;
        // Ids in the order shown: an unknown instruction first gives 1139, then the formatted
        // message with id 0.
        std::vector<UINT> messages;
        // When set, a part of the text that the last box must contain.
        const char* text = nullptr;
    };
    const Bad cases[] = {
        {{}, {1140}},
        // The OR finds an output on top with the join of the output pending.
        {{"LD X0", "OUT Y0", "OR X1"}, {1140}},
        {{"OUT Y0"}, {1140}},
        {{"LD X0", "AND-BLK", "OUT Y0"}, {1140}},
        // A line that stops the reading does not leave the blocks before it
        // standing as if they were the whole program.
        {{"LD X0", "OUT Y0", "END", "OR X1", "OUT Y1", "END"}, {1140}},
        // 1141 is formatted with the line that cannot be converted.
        {{"LD X0", "FOO X1", "OUT Y0"}, {1139, 0}, "FOO X1"},
        {{"LD X0", "OUT Y0", "FOO"}, {1139, 0}, "OUT Y0"},
    };
    for (const Bad& c : cases) {
        // Drops the boxes of the case before, so that Messages() holds this case alone.
        boxes.Clear();
        boxes.AllowUnscripted();
        auto list = std::make_unique<CMnemonicArray>();
        for (const char* l : c.lines)
            list->Add(CString(l));
        EXPECT_EQ(coupler->ConvertMnemonicToParseTree(list.get()), nullptr) << c.lines.size();
        EXPECT_EQ(Messages(), c.messages) << c.lines.size();
        if (c.text) {
            EXPECT_NE(boxes.Last().text.find(c.text), std::string::npos) << boxes.Last().text;
        }
    }
}

TEST_F(MnemonicToLadder, AJumpSelectsTheElementOfItsStep)
{
    // Without object code a label counts one step, like its code word, and
    // an instruction its operands and itself: P10 is step 0, LD X0 steps
    // 1 and 2, OUT Y0 steps 3 and 4, LD X1 step 5.
    auto list = List({"P10", "LD X0", "OUT Y0", "LD X1", "OUT Y1"});
    // Has to be set before the conversion, which marks the cell while it builds the trees.
    coupler->setJumpStep(5);
    CTreeStack* trees = coupler->ConvertMnemonicToParseTree(list.get());
    ASSERT_NE(trees, nullptr);
    // The conversion uses up the request, so a later one selects nothing by accident.
    EXPECT_EQ(coupler->getJumpStep(), -1);
    std::vector<std::string> selected;
    // A std::function rather than auto, because the lambda calls itself through the captured name.
    std::function<void(const CParseTree*)> walk = [&](const CParseTree* t) {
        if (!t)
            return;
        if (t->GetContacts())
            for (const CContact* c : *t->GetContacts())
                if (c->GetStepSelect())
                    selected.push_back(c->GetOperand().Std());
        walk(t->GetLeft());
        walk(t->GetRight());
    };
    for (const CParseTree* t : *trees)
        walk(t);
    // LD X1 covers steps 5 and 6, so step 5 is its first. Exactly one cell may be selected, not
    // its neighbours.
    EXPECT_EQ(selected, std::vector<std::string>({"X1"}));
    CTCoupler::DeleteParseTrees(trees);
    delete trees;
}

TEST_F(MnemonicToLadder, TreesAreLaidOutInProgramOrderWithTheirLabels)
{
    auto list = List({"LD X0", "M-PUSH", "AND X1", "OUT Y0", "M-READ", "AND X2", "OUT Y1", "M-POP", "AND X3", "OUT Y2",
                      "P10", "LD X4", "OUT Y3", "END"});
    CTreeStack* trees = coupler->ConvertMnemonicToParseTree(list.get());
    ASSERT_NE(trees, nullptr);
    // RemoveAll drops only the pointers, so the fixture's rows are deleted first. With the
    // document empty, the rows counted below are those laid out here.
    for (CContactMemZone* s : *doc.m_pContactMemZoneArray)
        delete s;
    doc.m_pContactMemZoneArray->RemoveAll();
    EXPECT_EQ(coupler->ConvertParseTreeToLadder(&doc, trees), 1);
    // The layout takes the trees off the stack but leaves the stack itself to the caller.
    EXPECT_TRUE(trees->IsEmpty());
    delete trees;

    std::vector<std::string> rows;
    for (int i = 0; i < Statements(); ++i)
        rows.push_back(krtest::RowText(Statement(i)));
    // Fourteen lines become five rows: one for each of the three branches, one for the block after
    // P10 and one for END. The label gets no row of its own but goes onto the row that follows it.
    EXPECT_EQ(rows,
              std::vector<std::string>({
                  "|[X0] d[X1] - - - (Y0)",
                  "|. b[X2] - - - (Y1)",
                  "|. u[X3] - - - (Y2)",
                  "P10: |[X4] - - - - (Y3)",
                  "|- - - - - #{END}",
              }));
    for (int i = 0; i < Statements(); ++i) {
        EXPECT_EQ(Statement(i)->IsModified(), 1);
        EXPECT_EQ(Statement(i)->GetOccupation(), 0);
    }
}

// This variant puts the rows into the caller's array and returns 0 on success, where
// ConvertParseTreeToLadder returns 1. The document is passed for its width: two contacts, three
// fillers and the coil make six columns.
TEST_F(MnemonicToLadder, RowsForAJumpAreLaidOutAtTheDocumentsWidth)
{
    auto list = List({"P3", "LD X0", "AND X1", "OUT Y0"});
    CTreeStack* trees = coupler->ConvertMnemonicToParseTree(list.get());
    ASSERT_NE(trees, nullptr);
    CContactMemZoneArray rows;
    EXPECT_EQ(coupler->ConvertParseTreeToContactMemZone(&doc, trees, &rows), 0);
    delete trees;
    ASSERT_EQ(rows.GetSize(), 1);
    EXPECT_EQ(rows[0]->GetKeyString(), "P3");
    EXPECT_EQ(krtest::RowText(rows[0]), "P3: |[X0] [X1] - - - (Y0)");
    EXPECT_EQ(rows[0]->GetAt(0)->GetBranch(), kLeftRail);
    // The rows belong to the caller's array and not to the document, so they are freed here.
    for (CContactMemZone* r : rows)
        delete r;
}

} // namespace

} // namespace mnemonic_to_ladder_test
