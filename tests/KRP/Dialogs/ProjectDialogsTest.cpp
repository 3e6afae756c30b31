/*
 * Drives the windows for a new project, the program list, a task and a password through their
 * widgets and handlers, then checks the dialog result and the state left in app. Message boxes are
 * answered in advance: m_box.Expect names the button before the call that raises the box, and
 * m_box.Last then tells which text was shown. The task window test lets commands of the program
 * tree open the windows and plays the user in a modal runner; the other tests build their dialogs
 * directly and call the handlers themselves.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <utility>

#include "KREditor/Md5/Md5.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/Dialogs/CreateProgDialog.h"
#include "KRP/Dialogs/NewWindow.h"
#include "KRP/Dialogs/PageTask.h"
#include "KRP/Dialogs/ProgPwdIpt.h"
#include "KRP/Dialogs/TaskNewDialog.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/PaneModels/ProgramViewTree.h"
#include "ProjectFixture.h"
#include "PumpEvents.h"
#include "qt/QtModal.h"
#include "qt/QtTreeCtrl.h"
#include "Screenshot.h"

namespace project_dialogs_test {

namespace {

// The dialogs' windows hand what the user typed to their logic and close
// only when it succeeded.
class ProjectDialogsTest : public krtest::ProjectTest { };

TEST_F(ProjectDialogsTest, NewProjectWindowCreatesFromItsFields)
{
    CNewWindow dialog(&app, app.GetMainFrame());
    EXPECT_EQ(dialog.findChild<QComboBox*>("model")->currentIndex(), CNewProjectForm::kDefaultModel);
    dialog.findChild<QLineEdit*>("folder")->setText(QString::fromStdString(m_location.ToUtf8()));
    // The name is still empty, so the first OnFileNew ends in a box. A fresh QDialog already has
    // the result Rejected, so it is the string id that proves the refusal.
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
    // The count spans both calls: the refused attempt ran no program list, the accepted one ran it
    // once.
    EXPECT_EQ(app.programListsRun, 1);
}

TEST_F(ProjectDialogsTest, ProgramListAndTaskWindowsApplyOnlyOnOk)
{
    NewProject("Demo", "LQ60E", {{"A", "1", 1}, {"B", "2", 1}});
    {
        // Deleting row 0, program A, stays inside the dialog until OnOK, so OnCancel leaves both
        // programs in the project. The block ends this dialog before the second one is built.
        CCreateProgDialog list(&app, app.GetMainFrame());
        list.GetEdit().GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.OnProgViewDel();
        list.OnCancel();
    }
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"A", "B"}));

    CCreateProgDialog list(&app, app.GetMainFrame());
    // The window sizes the columns; a row deleted keeps them.
    list.GetEdit().GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.OnProgViewDel();
    // Only the first pair spells out its type; the list's element type is deduced from it, and the
    // bare braces after it convert to that.
    for (const auto& [column, width] : {std::pair{0, 40}, {1, 80}, {2, 160}, {3, 100}})
        EXPECT_EQ(list.GetListView()->columnWidth(column), width) << column;
    // The task window works on the list's own edit object, so C joins the pending list that A has
    // just left. list.OnOK then applies both changes, which gives B and C, and the program files
    // follow.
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

// The task window from the program pane's root menu of the main window:
// the type's page below the name, only the chosen event kind's control
// open, values kept across a look at another type, a refused value with
// the keyboard, and then the program from the list's modify button.
TEST_F(ProjectDialogsTest, TheTaskWindowShowsThePageOfItsTypeAndTakesItsValues)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    app.realDialogs = true;
    int runs = 0;
    // Takes the place of the dialog's modal loop: it receives the opened dialog, acts as the user
    // and returns the result. ASSERT macros need a void function, hence EXPECT with an explicit
    // return in here.
    kr::SetModalRunner([&](QDialog& d) {
        auto* dialog = dynamic_cast<CTaskNewDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        ++runs;
        dialog->resize(dialog->sizeHint());
        dialog->show();
        dialog->activateWindow();
        // Activation arrives through the event loop, and hasFocus further down is true only in an
        // active window.
        EXPECT_TRUE(krtest::Pump([&] { return dialog->isActiveWindow(); }));
        CPageTaskEvt* evt = dialog->GetEvtPage();
        EXPECT_EQ(dialog->GetTypeList()->currentIndex(), 3);
        EXPECT_EQ(dialog->GetShownPage(), evt);
        EXPECT_EQ(evt->Input()->count(), 8) << "the model's high-speed inputs";
        EXPECT_EQ(evt->Interrupt()->itemText(0), "I16");
        EXPECT_EQ(evt->Kinds()->checkedId(), 0);
        EXPECT_TRUE(evt->Input()->isEnabled());
        EXPECT_FALSE(evt->BitName()->isEnabled());
        // click also emits clicked, which setChecked would not. Going from kind 0 to kind 1 closes
        // the input list and opens the bit name.
        evt->Kinds()->button(1)->click();
        EXPECT_FALSE(evt->Input()->isEnabled());
        EXPECT_TRUE(evt->BitName()->isEnabled());
        EXPECT_FALSE(evt->Cycle()->isEnabled());
        EXPECT_FALSE(evt->Interrupt()->isEnabled());
        // Lower case and a blank on purpose: the text must survive the type changes untouched and
        // be rewritten only by OnOK.
        evt->BitName()->setText("d 100");

        // Every type shows its own page; what was typed stays.
        const char* pictures[] = {"dialog-task-init", "dialog-task-scan", "dialog-task-cycle", "dialog-task-other"};
        // Type 3 is left out because it is the event page already shown. Type 4 has no page, so
        // null is expected, and its picture sits at index 3.
        for (int type : {0, 1, 2, 4}) {
            dialog->GetTypeList()->setCurrentIndex(type);
            QWidget* expected = type == 0 ? static_cast<QWidget*>(dialog->GetInitPage())
                : type == 1               ? static_cast<QWidget*>(dialog->GetScanPage())
                : type == 2               ? static_cast<QWidget*>(dialog->GetCntPage())
                                          : nullptr;
            EXPECT_EQ(dialog->GetShownPage(), expected) << type;
            krtest::SaveScreenshot(dialog, pictures[type == 4 ? 3 : type]);
        }
        EXPECT_EQ(dialog->GetCntPage()->Interrupt()->currentText(), "I28");
        dialog->GetTypeList()->setCurrentIndex(3);
        EXPECT_EQ(evt->BitName()->text(), "d 100");
        dialog->GetNameEdit()->setText("Alarm");
        krtest::SaveScreenshot(dialog, "dialog-task-event");

        m_box.Expect(IDOK);
        // The text is normalised before it is judged: "d 100" turns into "D100", is refused as a
        // bit name and gets the focus back. "m 20" then passes as "M20" with no box.
        dialog->OnOK();
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_TASK_BAD_BIT_NAME));
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(evt->BitName()->text(), "D100") << "shown as checked";
        EXPECT_TRUE(evt->BitName()->hasFocus());
        evt->BitName()->setText("m 20");
        dialog->OnOK();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        return dialog->result();
    });
    CProgramViewTree& tree = app.GetProgramTree();
    tree.OnContextMenu(tree.GetRootNode(3), false);
    tree.OnCommand(ID_PROG_NEW);
    // The runner has finished by the time OnCommand returns. Stopping here on a failure keeps the
    // checks below from indexing a missing second task.
    ASSERT_EQ(runs, 1);
    ASSERT_EQ(app.m_TaskList.size(), 2u);
    EXPECT_EQ(app.m_TaskList[1].ProgName, "Alarm");
    // The kind is stored as the id of the checked button, and the 20 of M20 is also kept as a
    // number.
    EXPECT_EQ(app.m_TaskList[1].EventType, 1);
    EXPECT_EQ(app.m_TaskList[1].EvnBitName, "M20");
    EXPECT_EQ(app.m_TaskList[1].EvnBitNameObj, 20);
    EXPECT_TRUE(kr::IsFile(ProgramFile("Alarm")));

    // Modified from the program list: its page shows what it holds.
    kr::SetModalRunner([&](QDialog& d) {
        // This runner is entered twice, nested: first for the list, whose OnProgViewModi opens the
        // task window and so calls it again. Row 1 is Alarm, after Main. Only the task window
        // raises runs, from 1 to 2.
        if (auto* list = dynamic_cast<CCreateProgDialog*>(&d)) {
            list->GetEdit().GetListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            list->OnProgViewModi();
            return int(QDialog::Rejected);
        }
        auto* dialog = dynamic_cast<CTaskNewDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        ++runs;
        EXPECT_FALSE(dialog->GetNumberEdit()->isEnabled());
        EXPECT_EQ(dialog->GetShownPage(), dialog->GetEvtPage());
        EXPECT_EQ(dialog->GetEvtPage()->Kinds()->checkedId(), 1);
        EXPECT_EQ(dialog->GetEvtPage()->BitName()->text(), "M20");
        EXPECT_TRUE(dialog->GetEvtPage()->BitName()->isEnabled());
        krtest::SaveScreenshot(dialog, "dialog-task-modify");
        return int(QDialog::Rejected);
    });
    tree.OnCommand(ID_PROG_LIST);
    // The runner captures locals of this test by reference, so it is removed before they go.
    kr::SetModalRunner({});
    EXPECT_EQ(runs, 2);
}

TEST_F(ProjectDialogsTest, ThePasswordWindowLetsOnlyTheRightPasswordThrough)
{
    // The dialog is given the digest text, not the password, so the typed text has to be digested
    // to be compared. A wrong try leaves the same dialog usable for the next.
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

} // namespace project_dialogs_test
