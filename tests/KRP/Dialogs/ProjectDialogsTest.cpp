#include <QComboBox>
#include <QLineEdit>

#include "../App/ProjectFixture.h"
#include "KREditor/Md5/Md5.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/Dialogs/CreateProgDialog.h"
#include "KRP/Dialogs/NewWindow.h"
#include "KRP/Dialogs/ProgPwdIpt.h"
#include "KRP/Dialogs/TaskNewDialog.h"

namespace {

// The dialogs' windows hand what the user typed to their logic and close
// only when it succeeded.
class ProjectDialogsTest : public krtest::ProjectTest { };

TEST_F(ProjectDialogsTest, NewProjectWindowCreatesFromItsFields)
{
    CNewWindow dialog(&app, app.GetMainFrame());
    EXPECT_EQ(dialog.findChild<QComboBox*>("model")->currentIndex(), CNewProjectForm::kDefaultModel);
    dialog.findChild<QLineEdit*>("folder")->setText(QString::fromStdString(m_location.ToUtf8()));
    m_box.Expect(IDOK);
    dialog.OnFileNew();
    EXPECT_EQ(m_box.Last().stringId, IDS_NEWPROJ_NO_NAME);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.findChild<QLineEdit*>("name")->setText("Demo");
    dialog.findChild<QComboBox*>("model")->setCurrentText("LQ40");
    dialog.OnFileNew();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(app.m_ProjTitle, "Demo");
    EXPECT_EQ(app.m_PlcModelName, "LQ40");
    EXPECT_EQ(app.programListsRun, 1);
}

TEST_F(ProjectDialogsTest, ProgramListAndTaskWindowsApplyOnlyOnOk)
{
    NewProject("Demo", "LQ60E", {{"A", "1", 1}, {"B", "2", 1}});
    {
        CCreateProgDialog list(&app, app.GetMainFrame());
        list.GetEdit().GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.OnProgViewDel();
        list.OnCancel();
    }
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"A", "B"}));

    CCreateProgDialog list(&app, app.GetMainFrame());
    list.GetEdit().GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.OnProgViewDel();
    CTaskEdit edit(&app, &list.GetEdit());
    CTaskNewDialog task(edit, &list);
    task.GetNameEdit()->setText("C");
    task.GetNumberEdit()->setText("7");
    task.GetTypeList()->setCurrentIndex(0);
    task.OnOK();
    EXPECT_EQ(task.result(), QDialog::Accepted);
    list.OnOK();
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"B", "C"}));
    EXPECT_FALSE(kr::PathExists(ProgramFile("A")));
    EXPECT_TRUE(kr::IsFile(ProgramFile("C")));
}

TEST_F(ProjectDialogsTest, ThePasswordWindowLetsOnlyTheRightPasswordThrough)
{
    CProgPwdIpt dialog(MD5DigestText("secret"));
    dialog.GetPasswordEdit()->setText("wrong");
    m_box.Expect(IDOK);
    dialog.OnOK();
    EXPECT_EQ(m_box.Last().stringId, IDS_PASSWORD_WRONG);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.GetPasswordEdit()->setText("secret");
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
