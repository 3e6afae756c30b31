#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QWindow>

#include "../App/ProjectFixture.h"
#include "Common.h"
#include "KRP/Dialogs/CreateProgDialog.h"
#include "KRP/Dialogs/NewWindow.h"
#include "KRP/Dialogs/TaskNewDialog.h"
#include "KRP/PaneModels/PaneResource.h"
#include "qt/QtTreeCtrl.h"

namespace {

// Pictures of the panes and dialogs as a user sees them, kept under
// build/artifacts for a person to look at; offscreen and, when the tests run
// under an X server, from the screen.
class ProjectScreensTest : public krtest::ProjectTest {
protected:
    static QString Artifact(const char* name)
    {
        const char* folder = std::getenv("KR_ARTIFACTS_DIR");
        const QString artifacts = folder ? QString::fromUtf8(folder) : QString(KR_BIN_DIR) + "/../artifacts";
        QDir().mkpath(artifacts);
        const QString platform = QGuiApplication::platformName() == "xcb" ? "xvfb" : "offscreen";
        return artifacts + "/" + name + "-" + platform + ".png";
    }
    static void Settle(QWidget* window)
    {
        window->move(0, 0);
        window->show();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < (QGuiApplication::platformName() == "xcb" ? 800 : 50))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static void Save(QWidget* window, const char* name)
    {
        Settle(window);
        const QString path = Artifact(name);
        QPixmap picture = window->grab();
        if (QGuiApplication::platformName() == "xcb") {
            const QRect frame = window->frameGeometry();
            picture = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        }
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
    }
};

TEST_F(ProjectScreensTest, TheMainWindowWithTheTreesFilled)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}, {"Init", "2", 0}, {"Fast", "3", 2}, {"Alarm", "4", 3}});
    app.GetParameterTree().SetTreeNode(2);
    CParameterViewTree& para = app.GetParameterTree();
    HTREEITEM memory = para.FindNode(LoadResString(IDS_PARA_DEVICE_GROUP), LoadResString(IDS_PARA_MEMORY_LIST));
    para.SelectItem(memory);
    para.OnCommand(ID_PARA_MEMORY_NEW);
    app.GetProgramTree().ModifyTreeNode("Fast", "Fast *");
    app.GetProgramTree().SetTreeNodeSel("Main");
    CMainFrame* frame = app.GetMainFrame();
    frame->resize(1400, 880);
    Save(frame, "project-panes");
    auto* programs = frame->findChild<QTreeView*>("programTree");
    ASSERT_NE(programs, nullptr);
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
    list.GetEdit().GetListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Save(&list, "dialog-program-list");

    CTaskEdit edit(&app, &list.GetEdit());
    CTaskNewDialog task(edit, &list);
    task.GetNameEdit()->setText("Scan2");
    Save(&task, "dialog-task");
}

} // namespace
