/*
 * Checks the command palette tree, first its parsing of help names and then its behaviour inside a
 * test project. The fixture works on the application's own tree, so the application's command
 * lists, the tree's items and the entries recorded in app.palette are shared state. A test fills
 * the lists, has the tree rebuilt from them, picks a group, selects an item and then sends the
 * click or double click.
 */
#include "KRP/PaneModels/PropertiesWndTree.h"
#include "Common.h"
#include "HostDoubles.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/OutputWnd.h"
#include "KRP/PaneModels/PaneResource.h"
#include "ProjectFixture.h"

namespace properties_wnd_tree_test {

namespace {

TEST(PropertiesWndTree, TheHelpNameIsTheTextInsideTheFirstBrackets)
{
    struct Case {
        const char* text;
        const char* name;
    };
    // An unclosed bracket runs to the end of the text, so "[LD" gives "LD". Text with no bracket
    // at all is its own name, while a lone "]" gives an empty one.
    for (const Case& c : {Case{"[LD] 取常开触点", "LD"}, Case{"[MOV] x [y]", "MOV"}, Case{"[LD", "LD"},
                          Case{"LD", "LD"}, Case{"[]", ""}, Case{"]", ""}, Case{"", ""}})
        EXPECT_EQ(CPropertiesWndTree::HelpName(c.text), c.name) << c.text;
}

class PaletteTest : public krtest::ProjectTest {
protected:
    std::vector<std::string> Items()
    {
        std::vector<std::string> texts;
        for (HTREEITEM n = palette.GetRootItem(); n; n = palette.GetNextSiblingItem(n))
            texts.push_back(palette.GetItemText(n).ToUtf8());
        return texts;
    }
    // Looks only along the top-level items for an exact text match, and returns null when there is
    // none.
    HTREEITEM Item(const CString& text)
    {
        for (HTREEITEM n = palette.GetRootItem(); n; n = palette.GetNextSiblingItem(n))
            if (palette.GetItemText(n) == text)
                return n;
        return nullptr;
    }

    // Bound to the application's tree during construction, which works because the base class that
    // provides app is built first.
    CPropertiesWndTree& palette = app.GetPaletteTree();
};

TEST_F(PaletteTest, TheGroupsListTheBasicCommandsAndTheRest)
{
    NewProject("Demo");
    // The lists come from the version record's help section.
    ASSERT_EQ(app.m_CmdHelpListA.size(), 34u);
    ASSERT_FALSE(app.m_CmdHelpListB.empty());
    EXPECT_EQ(palette.GetGroupNames().size(), 3u);
    EXPECT_EQ(palette.GetGroupSelection(), 0);
    EXPECT_EQ(Items().size(), 34u);
    EXPECT_EQ(Items().front(), app.m_CmdHelpListA.front().CmdFunc.ToUtf8());
    palette.OnSelChange(1);
    EXPECT_EQ(Items().size(), app.m_CmdHelpListB.size());
    EXPECT_EQ(palette.GetGroup(), 1);
    palette.OnSelChange(2);
    EXPECT_TRUE(Items().empty());
    palette.OnSelChange(0);
    EXPECT_EQ(Items().size(), 34u);

    // A new project fills it again with exactly three groups.
    palette.ClearPropertiesWnd();
    EXPECT_TRUE(palette.GetGroupNames().empty());
    EXPECT_TRUE(Items().empty());
    palette.InitPropertiesWnd();
    EXPECT_EQ(palette.GetGroupNames().size(), 3u);
    EXPECT_EQ(palette.GetGroupSelection(), 0);
}

TEST_F(PaletteTest, AClickShowsHelpAndADoubleClickEntersAtTheActiveView)
{
    NewProject("Demo");
    app.m_CmdHelpListA = {{"[LD] 取", 7}, {"[OUT] 出", 9}};
    app.m_CmdHelpListB = {{"[OUT] 出", 90}};
    // The lists were replaced after the project had filled the tree, so it has to be filled again.
    // Both hold the same "[OUT] 出" text but with numbers 9 and 90, so the recorded command tells
    // which group an entry came from.
    palette.InitPropertiesWnd();

    palette.OnClkTree(Item("[OUT] 出"));
    QListWidget* help = app.GetMainFrame()->GetOutputWnd()->GetList(3);
    ASSERT_GE(help->count(), 1);
    EXPECT_NE(help->item(0)->text().toStdString().find("OUT"), std::string::npos);
    palette.OnClkTree(nullptr); // beside the items: nothing
    EXPECT_NE(help->item(0)->text().toStdString().find("OUT"), std::string::npos);

    // Without a view nothing is entered.
    palette.SelectItem(Item("[OUT] 出"));
    palette.OnDblClkTree();
    EXPECT_TRUE(app.palette.empty());

    krtest::TestDoc doc;
    krtest::TestView view(&doc);
    auto* child = new CChildFrame;
    child->SetView(new QWidget, &view, &doc, nullptr);
    app.GetMainFrame()->AddChildFrame(child);
    palette.SelectItem(Item("[OUT] 出"));
    palette.OnDblClkTree();
    palette.OnSelChange(1);
    palette.SelectItem(Item("[OUT] 出"));
    palette.OnDblClkTree();
    ASSERT_EQ(app.palette.size(), 2u);
    EXPECT_EQ(app.palette[0].command, 9);
    EXPECT_EQ(app.palette[1].command, 90);
    EXPECT_EQ(app.palette[0].view, &view);
    EXPECT_EQ(app.palette[0].doc, &doc);
    // The function blocks have no entries to enter.
    palette.OnSelChange(2);
    // The count stays at 2, so the selection made in group 1 does not carry over into the empty
    // group.
    palette.OnDblClkTree();
    EXPECT_EQ(app.palette.size(), 2u);
    // The frame was given pointers to the local view and document, so it is closed while both
    // still exist.
    child->close();
}

} // namespace

} // namespace properties_wnd_tree_test
