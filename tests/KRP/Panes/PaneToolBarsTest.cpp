// The tool bars of the program pane, the parameter pane and the instruction
// palette, in the main window of an open project.
#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "KRP/PaneModels/PaneResource.h"
#include "KRP/Panes/PaneTreeView.h"
#include "KRP/Panes/ParameterView.h"
#include "KRP/Panes/ProgramView.h"
#include "KRP/Panes/PropertiesWnd.h"
#include "ProjectFixture.h"
#include "Screenshot.h"

namespace pane_tool_bars_test {

namespace {

// Both tests run against one open project made anew for each of them, and read the panes' trees
// through the same static helpers.
class PaneToolBarsTest : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        // Listed as Main, then Alarm: by name Alarm would come first, so a tree that did get
        // sorted by name would differ from the order noted at the start of the first test.
        NewProject("Demo", "LQ60E", {{"Main", "1", 1}, {"Alarm", "2", 1}});
        // The member-function button raises a notice for which no answer is scripted; the test
        // reads it afterwards from m_box.All().
        m_box.AllowUnscripted();
    }
    // QIcon has no comparison of its own, so icons are rendered at one fixed size and compared
    // pixel by pixel as images.
    static QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }
    // Compares the whole text, so a label that only begins with the wanted words does not match.
    // The first match wins; nullptr means that the bar has no such action.
    static QAction* Action(QToolBar* bar, const char* text)
    {
        for (QAction* action : bar->actions())
            if (action->text() == QString::fromUtf8(text))
                return action;
        return nullptr;
    }
    // The texts of the tree's items, depth first; a branch marked + when
    // open and - when closed.
    static std::vector<std::string> Shown(CPaneTreeView* view)
    {
        std::vector<std::string> texts;
        // A std::function and not auto, because the lambda calls itself by name.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < view->model()->rowCount(parent); ++row) {
                const QModelIndex index = view->model()->index(row, 0, parent);
                // A leaf gets a space, so every entry starts with exactly one mark and the
                // character after it begins the item's own text: an open branch "Main" becomes
                // "+Main".
                const char* mark = !view->model()->hasChildren(index) ? " " : view->isExpanded(index) ? "+" : "-";
                texts.push_back(mark + index.data().toString().toStdString());
                // Children are visited below closed branches too. Folding therefore changes marks
                // but not the number of entries, which lets the size before and after an insertion
                // be compared.
                walk(index);
            }
        };
        walk(QModelIndex());
        return texts;
    }
    // The tool bar lies between what is above it and the tree.
    static void ExpectAbove(QToolBar* bar, QWidget* tree)
    {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_GT(bar->height(), 0);
        // QRect::bottom() is the last row inside the rectangle: a bar 30 high at 0 ends at 29, and
        // a tree starting at 30 passes. Both positions are relative to the widget's parent.
        EXPECT_LE(bar->geometry().bottom(), tree->geometry().top());
    }
};

TEST_F(PaneToolBarsTest, TheSortButtonShowsTheChoiceAndTheProgramsKeepTheirOrder)
{
    CProgramView* pane = app.GetMainFrame()->GetProgramView();
    ASSERT_NE(pane, nullptr);
    CProgramViewTree& tree = pane->GetTree();
    ExpectAbove(pane->ToolBar(), pane->GetTreeView());
    const std::vector<std::string> order = Shown(pane->GetTreeView());
    // Asks the tree for the state of every sort command and collects the checked ones. Comparing
    // with a list of one id proves both that this id is checked and that no other is.
    auto checked = [&] {
        std::vector<UINT> ids;
        for (UINT id = ID_PROG_SORT_FIRST; id <= ID_PROG_SORT_LAST; ++id) {
            CCmdUI cmdUI(id);
            EXPECT_TRUE(tree.OnUpdateCommand(cmdUI));
            if (cmdUI.GetCheck())
                ids.push_back(id);
        }
        return ids;
    };
    EXPECT_EQ(tree.GetSortCommand(), ID_PROG_SORT_FIRST);
    EXPECT_EQ(checked(), std::vector<UINT>{ID_PROG_SORT_FIRST});
    EXPECT_EQ(Picture(pane->SortButton()->icon()), Picture(CPaneTreeView::CommandIcon(ID_PROG_SORT_FIRST)));
    // Each choice, also the one already made, and the image follows it.
    for (UINT id : {UINT(ID_PROG_SORT_FIRST + 1), UINT(ID_PROG_SORT_LAST), UINT(ID_PROG_SORT_LAST),
                    UINT(ID_PROG_SORT_FIRST + 2)}) {
        pane->OnToolBarCommand(id);
        EXPECT_EQ(tree.GetSortCommand(), id);
        EXPECT_EQ(checked(), std::vector<UINT>{id});
        EXPECT_EQ(Picture(pane->SortButton()->icon()), Picture(CPaneTreeView::CommandIcon(id))) << id;
        EXPECT_EQ(Shown(pane->GetTreeView()), order) << "the tree is never sorted";
    }
    // Keeps the picture checks above meaningful: if these two commands shared one picture, the
    // button could stay on the old one unnoticed.
    EXPECT_NE(Picture(CPaneTreeView::CommandIcon(ID_PROG_SORT_FIRST + 2)),
              Picture(CPaneTreeView::CommandIcon(ID_PROG_SORT_FIRST)));

    // The member-function button says what it would do, in a notice.
    QAction* add = Action(pane->ToolBar(), "添加成员函数");
    ASSERT_NE(add, nullptr);
    add->trigger();
    // back() on an empty list is undefined, so the test has to stop here when no notice came.
    ASSERT_FALSE(m_box.All().empty());
    EXPECT_EQ(m_box.All().back().text, "添加成员函数...");
    EXPECT_EQ(m_box.All().back().type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    // Commands 140 to 143 are the pane's and do nothing.
    for (UINT id = ID_PROG_IGNORED_FIRST; id <= ID_PROG_IGNORED_LAST; ++id)
        EXPECT_TRUE(tree.OnCommand(id));
    krtest::SaveScreenshot(pane, "program-pane-toolbar");
}

TEST_F(PaneToolBarsTest, TheParameterAndPaletteToolBarsWorkOnTheirTrees)
{
    CParameterView* parameters = app.GetMainFrame()->GetParameterView();
    ASSERT_NE(parameters, nullptr);
    CPaneTreeView* tree = parameters->GetTreeView();
    ExpectAbove(parameters->ToolBar(), tree);
    auto branches = [&](char mark) {
        const std::vector<std::string> texts = Shown(tree);
        return std::count_if(texts.begin(), texts.end(), [mark](const std::string& t) { return t.front() == mark; });
    };
    // Without branches the two counts of zero below would hold even if the buttons did nothing.
    ASSERT_GT(branches('+') + branches('-'), 1);
    Action(parameters->ToolBar(), "全部折叠")->trigger();
    EXPECT_EQ(branches('+'), 0);
    Action(parameters->ToolBar(), "全部展开")->trigger();
    EXPECT_EQ(branches('-'), 0);
    // A new variable table from the tool bar, as from the list's menu.
    const size_t before = Shown(tree).size();
    Action(parameters->ToolBar(), "新建变量表")->trigger();
    EXPECT_EQ(Shown(tree).size(), before + 1);
    krtest::SaveScreenshot(parameters, "parameter-pane-toolbar");

    CPropertiesWnd* palette = app.GetMainFrame()->GetPropertiesWnd();
    ASSERT_NE(palette, nullptr);
    ExpectAbove(palette->ToolBar(), palette->GetTreeView());
    // From top to bottom the palette holds the group list, the tool bar and the tree.
    EXPECT_LE(palette->GetGroupList()->geometry().bottom(), palette->ToolBar()->geometry().top());
    Action(palette->ToolBar(), "全部展开")->trigger();
    krtest::SaveScreenshot(palette, "palette-pane-toolbar");
}

} // namespace

} // namespace pane_tool_bars_test
