#include <gtest/gtest.h>

#include "ConvertFixture.h"

namespace parse_tree_test {

namespace {

using krtest::BlockText;
using krtest::MakeBlock;
using krtest::ParseCells;

CParseTree* Leaf(std::initializer_list<CContact*> cells)
{
    auto* leaf = new CParseTree;
    for (CContact* c : cells)
        leaf->AddContact(c);
    return leaf;
}

// Elements of a test, deleted with it; trees only point at them.
struct Elements {
    std::vector<CContact*> all;
    CContact* operator()(const char* text)
    {
        auto cells = ParseCells(text);
        all.insert(all.end(), cells.begin(), cells.end());
        return cells[0];
    }
    ~Elements()
    {
        for (CContact* c : all)
            delete c;
    }
};

TEST(ParseTree, ConvineBuildsLeavesAndJoins)
{
    Elements e;
    auto* tree = new CParseTree;
    EXPECT_EQ(tree->Convine(LadderAnd, static_cast<CContact*>(nullptr)), nullptr);
    // An empty node takes the first element itself; the next one becomes a
    // leaf joined in series.
    CParseTree* t = tree->Convine(LadderAnd, e("[X0]"));
    EXPECT_EQ(t, tree);
    t = t->Convine(LadderAnd, e("[X1]"));
    ASSERT_NE(t, tree);
    EXPECT_EQ(t->GetOperation(), LadderAnd);
    EXPECT_EQ(t->GetLeft(), tree);
    EXPECT_EQ(tree->GetParent(), t);
    EXPECT_EQ(t->GetRight()->GetParent(), t);
    // Operation 0 adds to the node's own elements.
    t->GetRight()->Convine(LadderNone, e("[X2]"));
    EXPECT_EQ(t->GetRight()->GetContacts()->GetSize(), 2);
    // An empty node gives way to the tree joined to it.
    auto* empty = new CParseTree;
    EXPECT_EQ(empty->Convine(LadderOr, t), t);
    t->RemoveAll();
}

TEST(ParseTree, ClassifiesLeaves)
{
    Elements e;
    CParseTree contact(nullptr);
    contact.AddContact(e("[X0]"));
    CParseTree coil(nullptr);
    coil.AddContact(e("(Y0)"));
    EXPECT_TRUE(contact.HasAndEquivalent());
    EXPECT_FALSE(contact.HasOutEquivalent());
    EXPECT_TRUE(contact.AllLoadEquivalent());
    EXPECT_TRUE(coil.HasOutEquivalent());
    EXPECT_TRUE(coil.AllOutEquivalent());
    auto* join = new CParseTree(LadderAnd, Leaf({e("[X1]")}), Leaf({e("{MOV K1 D0}")}));
    EXPECT_TRUE(join->HasOutEquivalent());
    EXPECT_TRUE(join->HasAndEquivalent());
    // An inner node never answers that all its leaves are outputs.
    EXPECT_FALSE(join->AllOutEquivalent());
    EXPECT_FALSE(join->AllLoadEquivalent());
    delete join;
    CParseTree marker(LadderPush, nullptr, nullptr);
    EXPECT_FALSE(marker.AllLoadEquivalent());
}

TEST(ParseTree, LaysTreesOutAsRows)
{
    Elements e;
    CString text = "x";
    // A leaf of two elements is one row of copies.
    CParseTree pair(nullptr);
    pair.AddContact(e("[X0]"));
    pair.AddContact(e("[X1]"));
    std::unique_ptr<CContactMemZoneArray, void (*)(CContactMemZoneArray*)> rows(pair.MakeLadderBlock(text),
                                                                                [](CContactMemZoneArray* b) {
                                                                                    for (auto* r : *b)
                                                                                        delete r;
                                                                                    delete b;
                                                                                });
    EXPECT_EQ(BlockText(rows.get()), (std::vector<std::string>{"[X0] [X1]"}));
    EXPECT_NE(rows->GetAt(0)->GetAt(0), pair.GetContacts()->GetAt(0));

    // (A over B) in series with C: the junction is a line on C's left edge.
    CParseTree series(LadderAnd, new CParseTree(LadderOr, Leaf({e("[A]")}), Leaf({e("[B]")})), Leaf({e("[C]")}));
    rows.reset(series.MakeLadderBlock(text));
    EXPECT_EQ(BlockText(rows.get()), (std::vector<std::string>{"d[A] d[C]", "u[B] u."}));

    // A in parallel with B, C: the shorter row is extended by a line.
    CParseTree parallel(LadderOr, Leaf({e("[A]")}), Leaf({e("[B]"), e("[C]")}));
    rows.reset(parallel.MakeLadderBlock(text));
    EXPECT_EQ(BlockText(rows.get()), (std::vector<std::string>{"d[A] -", "u[B] [C]"}));

    // A taller second block of a series join: its extra rows start empty.
    CParseTree taller(LadderAnd, Leaf({e("[A]")}), new CParseTree(LadderOr, Leaf({e("[B]")}), Leaf({e("[C]")})));
    rows.reset(taller.MakeLadderBlock(text));
    EXPECT_EQ(BlockText(rows.get()), (std::vector<std::string>{"[A] d[B]", ". u[C]"}));

    // A label leaf names the label; a node with one operand is malformed.
    CParseTree label(nullptr);
    CContact* l = e(".");
    l->SetOperand("P10");
    label.AddContact(l);
    EXPECT_EQ(label.MakeLadderBlock(text), nullptr);
    EXPECT_EQ(text, "P10");
    CParseTree half(LadderAnd, Leaf({e("[A]")}), nullptr);
    EXPECT_EQ(half.MakeLadderBlock(text), nullptr);
    EXPECT_EQ(text, "");
}

TEST(ParseTree, ParallelJoinKeepsAnEmptyRowEndEmpty)
{
    auto first = new CContactMemZoneArray;
    first->Add(krtest::MakeRow("[A] ."));
    auto second = new CContactMemZoneArray;
    second->Add(krtest::MakeRow("[B] [C] [D]"));
    CContactMemZoneArray* joined = CParseTree::AddContactMemZoneArray(LadderOr, first, second);
    EXPECT_EQ(BlockText(joined), (std::vector<std::string>{"d[A] . .", "u[B] [C] [D]"}));
    for (auto* r : *joined)
        delete r;
    delete joined;
}

TEST(ParseTree, StacksAndLists)
{
    CTreeStack trees;
    EXPECT_EQ(trees.Pop(), nullptr);
    EXPECT_EQ(trees.Top(), nullptr);
    trees.Push(new CParseTree);
    trees.Push(new CParseTree);
    EXPECT_FALSE(trees.IsEmpty());
    delete trees.Pop();
    // The tree left on the stack goes with it.

    CWordStack ops;
    EXPECT_TRUE(ops.IsEmpty());
    ops.Push(2);
    ops.Push(3);
    EXPECT_EQ(ops.Pop(), 3);
    EXPECT_EQ(ops.Pop(), 2);
    EXPECT_THROW(ops.Pop(), std::invalid_argument);

    for (const char* load : {"LD X0", "LDI X1", "LDP X2", "LD= D0 K1", "LDD> D0 K1"})
        EXPECT_TRUE(CMnemonic(load).IsLoadInstruction()) << load;
    for (const char* other : {"AND X0", "OR X1", "OUT Y0", "L"})
        EXPECT_FALSE(CMnemonic(other).IsLoadInstruction()) << other;

    CMnemonicArray a, b;
    a.Add(CString("A1"));
    a.Add(CString("A2"));
    for (const char* t : {"B1", "B2", "B3"})
        b.Add(CString(t));
    EXPECT_EQ(a.Append(&b), 2);
    EXPECT_EQ(b.GetSize(), 0);
    EXPECT_EQ(krtest::Lines(&a), (std::vector<std::string>{"A1", "A2", "B1", "B2", "B3"}));
    EXPECT_THROW(a.Append(&a), std::invalid_argument);
}

} // namespace

} // namespace parse_tree_test
