/*
 * Brings the main window and the project dialogs into a filled state and saves a picture of each,
 * with a few checks that the state is really there. Each test creates its own project, whose
 * programs fill the trees and lists. The dialogs are built as local objects and pictured without a
 * modal loop; the task dialog works on an edit object that refers to the program list's, so the
 * list has to be created first and outlive both.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QWindow>

#include "Common.h"
#include "KRP/Dialogs/CreateProgDialog.h"
#include "KRP/Dialogs/NewWindow.h"
#include "KRP/Dialogs/TaskNewDialog.h"
#include "KRP/PaneModels/PaneResource.h"
#include "ProjectFixture.h"
#include "qt/QtTreeCtrl.h"
#include "Screenshot.h"

namespace project_screens_test {

namespace {

// Pictures of the panes and dialogs as a user sees them, kept under
// build/artifacts for a person to look at.
class ProjectScreensTest : public krtest::ProjectTest {
protected:
    static void Save(QWidget* window, const char* name)
    {
        window->move(0, 0);
        krtest::SaveScreenshot(window, name);
    }
};

TEST_F(ProjectScreensTest, TheMainWindowWithTheTreesFilled)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}, {"Init", "2", 0}, {"Fast", "3", 2}, {"Alarm", "4", 3}});
    app.GetParameterTree().SetTreeNode(2);
    CParameterViewTree& para = app.GetParameterTree();
    HTREEITEM memory = para.FindNode(LoadResString(IDS_PARA_DEVICE_GROUP), LoadResString(IDS_PARA_MEMORY_LIST));
    // The command carries only its id, so the memory list is selected first to tell it where the
    // new entry belongs.
    para.SelectItem(memory);
    para.OnCommand(ID_PARA_MEMORY_NEW);
    app.GetProgramTree().ModifyTreeNode("Fast", "Fast *");
    app.GetProgramTree().SetTreeNodeSel("Main");
    CMainFrame* frame = app.GetMainFrame();
    frame->resize(1400, 880);
    Save(frame, "project-panes");
    auto* programs = frame->findChild<QTreeView*>("programTree");
    ASSERT_NE(programs, nullptr);
    // rowCount() without a parent counts top-level rows only.
    EXPECT_EQ(programs->model()->rowCount(), 5);
}

TEST_F(ProjectScreensTest, TheProjectDialogs)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}, {"Init", "2", 0}, {"Fast", "3", 2}});
    CNewWindow newProject(&app, app.GetMainFrame());
    newProject.findChild<QLineEdit*>("name")->setText(QString::fromUtf8("Line_1"));
    EXPECT_EQ(newProject.findChild<QComboBox*>("model")->currentText(), "LQ60E");
    Save(&newProject, "dialog-new-project");

    CCreateProgDialog list(&app, app.GetMainFrame());
    EXPECT_EQ(list.GetEdit().GetListCtrl().GetItemCount(), 3);
    // Rows count from zero: this selects the second program.
    list.GetEdit().GetListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Save(&list, "dialog-program-list");

    CTaskEdit edit(&app, &list.GetEdit());
    CTaskNewDialog task(edit, &list);
    task.GetNameEdit()->setText("Scan2");
    Save(&task, "dialog-task");
}

} // namespace

} // namespace project_screens_test
