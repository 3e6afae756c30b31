/*
 * Tests the program tree at three levels: alone, with a fake host that records calls, and inside a
 * whole project. Programs hang under one of five roots chosen by kind, and each carries a
 * placeholder child. Nodes are matched by their displayed text, so marking, renaming and opening
 * all depend on that text being exact. A right-click on a root also stores its kind, and the
 * command for a new program uses the stored value later, so the order of menu and command matters.
 */
#include "KRP/PaneModels/ProgramViewTree.h"
#include <string>
#include <vector>

#include "Common.h"
#include "FileSystem.h"
#include "HostFakes.h"
#include "KRP/PaneModels/PaneResource.h"
#include "ProjectFixture.h"

namespace program_view_tree_test {

namespace {

std::vector<std::string> Children(CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<std::string> texts;
    for (HTREEITEM n = tree.GetChildItem(parent); n; n = tree.GetNextSiblingItem(n))
        texts.push_back(tree.GetItemText(n).ToUtf8());
    return texts;
}

// Reads the item's own selected flag, which is how the tree marks a program, rather than asking
// for the tree's selected item.
bool Marked(CTreeCtrl& tree, HTREEITEM item) { return tree.GetItemState(item, TVIS_SELECTED) != 0; }

TEST(ProgramViewTree, ProgramsSitUnderTheRootOfTheirKindAndAreFoundByText)
{
    CProgramViewTree tree;
    tree.InitProgramView();
    const UINT roots[] = {IDS_PROG_ROOT_INIT, IDS_PROG_ROOT_SCAN, IDS_PROG_ROOT_CYCLE, IDS_PROG_ROOT_EVENT,
                          IDS_PROG_ROOT_OTHER};
    std::vector<std::string> rootTexts;
    for (UINT id : roots)
        rootTexts.push_back(LoadResString(id).ToUtf8());
    EXPECT_EQ(Children(tree, TVI_ROOT), rootTexts);
    EXPECT_NE(tree.GetItemState(tree.GetRootNode(0), TVIS_BOLD), 0u);

    tree.SetTreeNode(1, 4, 4, "Main");
    tree.SetTreeNode(1, 4, 4, "Main"); // duplicates are kept
    tree.SetTreeNode(3, 4, 4, "Evt");
    tree.SetTreeNode(5, 4, 4, "Lost"); // no such kind
    // Five roots, and three programs with one placeholder child each, make 11. "Lost" adds
    // nothing, because the kinds run from 0 to 4.
    EXPECT_EQ(tree.GetCount(), 5u + 3 * 2);
    EXPECT_EQ(Children(tree, tree.GetRootNode(1)), (std::vector<std::string>{"Main", "Main"}));
    HTREEITEM main = tree.GetChildItem(tree.GetRootNode(1));
    EXPECT_EQ(Children(tree, main), std::vector<std::string>{LoadResString(IDS_PROG_VARI_NODE).ToUtf8()});
    EXPECT_EQ(tree.isProgNode(main), 1);
    EXPECT_EQ(tree.isProgNode(tree.GetRootNode(1)), 0);
    EXPECT_EQ(tree.isProgNode(tree.GetChildItem(main)), 0);

    // Monitoring marks both nodes of the name; the plain name then marks none.
    tree.ModifyTreeNode("Main", "Main *");
    EXPECT_EQ(Children(tree, tree.GetRootNode(1)), (std::vector<std::string>{"Main *", "Main *"}));
    // The whole text is compared, so "Main" does not match a node that now reads "Main *".
    tree.SetTreeNodeSel("Main");
    EXPECT_FALSE(Marked(tree, main));
    tree.SetTreeNodeSel("Evt");
    EXPECT_TRUE(Marked(tree, tree.GetChildItem(tree.GetRootNode(3))));
    tree.SetTreeNodeSel("Main *");
    EXPECT_TRUE(Marked(tree, main));
    EXPECT_FALSE(Marked(tree, tree.GetChildItem(tree.GetRootNode(3))));
    tree.ModifyTreeNode("Main *", "Main");

    // A click marks the item the user is on and no other program.
    tree.SelectItem(tree.GetChildItem(tree.GetRootNode(3)));
    // main was still marked from the call for "Main *", so this shows that the click takes the old
    // mark away.
    tree.OnClkTree();
    EXPECT_FALSE(Marked(tree, main));

    // Removes the programs with their children and keeps the five roots; ClearProgramView then
    // removes the roots too.
    tree.DeleteTaskTreeItem();
    EXPECT_EQ(tree.GetCount(), 5u);
    tree.ClearProgramView();
    EXPECT_EQ(tree.GetCount(), 0u);
}

// A program's name becomes a file name in the project's folder: a name that
// would lead out of it opens nothing.
TEST(ProgramViewTree, AProgramOpensFromTheProjectFolderOnlyByAPlainName)
{
    krtest::FakePaneHost host;
    host.project.dataPath = "/p/data";
    CProgramViewTree tree(&host);
    tree.InitProgramView();
    for (const char* name : {"../Up", "Main", "a/b", ".."})
        tree.SetTreeNode(1, 4, 4, name);
    // All four nodes are double-clicked, but the host must record a single open, for "Main". The
    // names with a slash and the bare ".." never reach it.
    for (HTREEITEM n = tree.GetChildItem(tree.GetRootNode(1)); n; n = tree.GetNextSiblingItem(n)) {
        tree.SelectItem(n);
        tree.OnDblClkTree();
    }
    EXPECT_EQ(host.calls, std::vector<std::string>{"open " + kr::JoinPath("/p/data", "Main.tld").ToUtf8()});
}

TEST(ProgramViewTree, OnlyARootsRightClickOffersTheMenuAndItsKind)
{
    CProgramViewTree tree;
    tree.InitProgramView();
    tree.SetTreeNode(2, 4, 4, "Cyc");
    EXPECT_EQ(tree.OnContextMenu(tree.GetRootNode(2), false), UINT(IDR_PROG_ROOT_MENU));
    EXPECT_EQ(tree.GetContextKind(), 2);
    EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootNode(2));
    EXPECT_EQ(tree.OnContextMenu(tree.GetRootNode(4), true), 0u); // the menu key shows nothing
    // A click on a program offers no menu and also resets the stored kind to -1, so the kind 2
    // from the earlier click cannot be used by a later command.
    EXPECT_EQ(tree.OnContextMenu(tree.GetChildItem(tree.GetRootNode(2)), false), 0u);
    EXPECT_EQ(tree.GetContextKind(), -1);
    EXPECT_EQ(tree.OnContextMenu(nullptr, false), 0u);
}

class ProgramTreeTest : public krtest::ProjectTest {
protected:
    // Searches the roots of all kinds for an exact text and gives the first match, or null. A
    // program renamed for monitoring has to be asked for with its " *".
    HTREEITEM Program(const char* name)
    {
        CProgramViewTree& tree = app.GetProgramTree();
        for (int kind = 0; kind < CProgramViewTree::kKinds; ++kind)
            for (HTREEITEM n = tree.GetChildItem(tree.GetRootNode(kind)); n; n = tree.GetNextSiblingItem(n))
                if (tree.GetItemText(n) == name)
                    return n;
        return nullptr;
    }
    void DoubleClick(HTREEITEM item)
    {
        app.GetProgramTree().SelectItem(item);
        app.GetProgramTree().OnDblClkTree();
    }
    bool IsOpen(const char* name) { return app.FindProgramDocument(ProgramFile(name)) != nullptr; }
    // Closing a document takes it out of the template's list, so the front is read again on each
    // pass instead of iterating over a list that changes.
    void CloseAll()
    {
        while (!app.GetProgramTemplate().GetDocuments().empty())
            app.GetProgramTemplate().GetDocuments().front()->OnCloseDocument();
    }
};

TEST_F(ProgramTreeTest, DoubleClickOpensTheProgramAfterItsPasswordOncePerProject)
{
    NewProject("Demo", "LQ60E", {{"Open", "1", 1}, {"Locked", "2", 0}});
    // Creating the project leaves its programs open; they are closed so that IsOpen reports only
    // what a double-click opened.
    CloseAll();
    CProgramViewTree& tree = app.GetProgramTree();

    // Nothing, a root and the placeholder open nothing; the placeholder says so.
    tree.SelectItem(nullptr);
    tree.OnDblClkTree();
    DoubleClick(tree.GetRootNode(1));
    m_box.Expect(IDOK);
    DoubleClick(tree.GetChildItem(Program("Open")));
    EXPECT_EQ(m_box.Last().stringId, IDS_PROG_VARI_NODE_OPEN);
    EXPECT_TRUE(app.GetProgramTemplate().GetDocuments().empty());

    // A monitored program opens its own file.
    tree.ModifyTreeNode("Open", "Open *");
    DoubleClick(Program("Open *"));
    EXPECT_TRUE(IsOpen("Open"));

    app.m_PasswordMap["Locked"] = "digest";
    // The first double-click is cancelled and the second accepted. The third, after closing, needs
    // no answer because the password was already accepted for this project, so only two questions
    // are asked in all.
    app.passwordAnswers = {IDCANCEL, IDOK};
    DoubleClick(Program("Locked"));
    EXPECT_FALSE(IsOpen("Locked"));
    DoubleClick(Program("Locked"));
    EXPECT_TRUE(IsOpen("Locked"));
    CloseAll();
    DoubleClick(Program("Locked"));
    EXPECT_TRUE(IsOpen("Locked"));
    EXPECT_EQ(app.passwordsAsked.size(), 2u);
}

TEST_F(ProgramTreeTest, NewProgramComesOnlyFromARootsMenu)
{
    NewProject("Demo");
    CProgramViewTree& tree = app.GetProgramTree();
    tree.OnContextMenu(tree.GetRootNode(2), false);
    // The click on nothing clears the kind stored by the click on root 2. The command is still
    // handled, hence the true result, but no new task is asked for.
    tree.OnContextMenu(nullptr, false);
    EXPECT_TRUE(tree.OnCommand(ID_PROG_NEW));
    EXPECT_TRUE(app.newTaskKinds.empty());

    tree.OnContextMenu(tree.GetRootNode(3), false);
    // Queues the task that the new-program command will receive. Its last field, 3, is the kind of
    // the root clicked just before, and the same 3 must be passed on in the request.
    app.tasks.push_back({"Evt", "5", 3});
    EXPECT_TRUE(tree.OnCommand(ID_PROG_NEW));
    EXPECT_EQ(app.newTaskKinds, std::vector<int>{3});
    EXPECT_EQ(ProgramNames(), std::vector<std::string>{"Evt"});
    EXPECT_NE(Program("Evt"), nullptr);
    EXPECT_TRUE(kr::IsFile(ProgramFile("Evt")));

    // The program list runs from the same menu.
    const int before = app.programListsRun;
    EXPECT_TRUE(tree.OnCommand(ID_PROG_LIST));
    EXPECT_EQ(app.programListsRun, before + 1);
}

TEST_F(ProgramTreeTest, OpeningAProjectFillsTheTreeByTask)
{
    NewProject("Demo", "LQ60E", {{"Init", "1", 0}, {"Scan", "2", 1}, {"Cyc", "3", 2}, {"Other", "4", 4}});
    // A second project takes over, so Demo's programs have to come from opening its archive again
    // and not from the tree left by its creation.
    NewProject("Second");
    m_pickers.Answer(kr::JoinPath(m_location, "Demo.qvdf2"));
    app.GetMainFrame()->RouteCommand(ID_FILE_OPEN);
    CProgramViewTree& tree = app.GetProgramTree();
    // The last field of each task picks the root. No task has kind 3, so that root stays empty
    // while "Other" still lands under root 4.
    EXPECT_EQ(Children(tree, tree.GetRootNode(0)), std::vector<std::string>{"Init"});
    EXPECT_EQ(Children(tree, tree.GetRootNode(1)), std::vector<std::string>{"Scan"});
    EXPECT_EQ(Children(tree, tree.GetRootNode(2)), std::vector<std::string>{"Cyc"});
    EXPECT_TRUE(Children(tree, tree.GetRootNode(3)).empty());
    EXPECT_EQ(Children(tree, tree.GetRootNode(4)), std::vector<std::string>{"Other"});
}

} // namespace

} // namespace program_view_tree_test
