// The CAN network windows as a user reaches them in the main window: the
// lists from the parameter tree, the axis and axis group windows from a
// list, driven through their widgets offscreen and pictured.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "Common.h"
#include "KRP/ConfigModels/CanAxisEdit.h"
#include "KRP/ConfigModels/CanNetList.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/Dialogs/CanNetWnd.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/PaneModels/ParameterViewTree.h"
#include "ProjectFixture.h"
#include "PumpEvents.h"
#include "qt/QtModal.h"
#include "qt/QtTreeCtrl.h"
#include "Screenshot.h"

namespace can_net_dialogs_test {

namespace {

CString T(UINT id) { return LoadResString(id); }

// Reads the text through the view's model, so the tests compare what the list displays and not the
// configuration behind it.
std::string Cell(CCanNetWnd& window, int row, int column)
{
    QAbstractItemModel* model = window.ListView()->model();
    return model->data(model->index(row, column)).toString().toStdString();
}

void Select(CCanNetWnd& window, int row)
{
    kr::CListCtrlView* view = window.ListView();
    view->setCurrentIndex(view->model()->index(row, 0));
}

class CanNetDialogsTest : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        NewProject("Demo", "LQ60E", {{"A", "1", 1}});
        // Set once the project exists, so that from here on the windows opened from the tree are
        // real ones and reach the runner each test installs.
        app.realDialogs = true;
    }
    void TearDown() override
    {
        // The runner refers to local variables of the finished test, so it is removed before the
        // rest is taken down.
        kr::SetModalRunner({});
        krtest::ProjectTest::TearDown();
    }
    // Double-clicks a node of the parameter tree.
    void Open(UINT parent, UINT node)
    {
        CParameterViewTree& tree = app.GetParameterTree();
        HTREEITEM item = tree.FindNode(T(parent), T(node));
        // A failure here returns from this helper alone and the test goes on, so the callers check
        // afterwards how many windows were opened.
        ASSERT_NE(item, nullptr);
        tree.SelectItem(item);
        tree.OnDblClkTree();
    }
    CString Part() { return app.GetConfigFilePath(); }
};

TEST_F(CanNetDialogsTest, AnAxisEditedFromTheListIsShownSavedAndReopened)
{
    // A reference to the configuration in the app, so after another project is made below it shows
    // that project's values.
    CanNetConfig& cfg = app.m_CanNet;
    int axisWindows = 0;
    // Runs for both kinds of window, and nested: OK in the list opens the axis window, which comes
    // through here again before the click returns. The counter tells the first axis window, which
    // is cancelled, from the second, which is confirmed.
    kr::SetModalRunner([&](QDialog& dialog) {
        if (auto* list = dynamic_cast<CCanNetWnd*>(&dialog)) {
            EXPECT_EQ(list->windowTitle().toStdString(), T(IDS_PARA_CAN_AXES).ToUtf8());
            EXPECT_FALSE(list->OkButton()->isHidden());
            EXPECT_EQ(list->ListView()->model()->rowCount(), 16);
            // Axes are numbered from 101, so row 1 and Axis[1] both belong to axis 102.
            EXPECT_EQ(Cell(*list, 1, 0), "102");
            // OK without a row opens nothing.
            list->OkButton()->click();
            EXPECT_EQ(axisWindows, 0);

            // Changed, then cancelled: the record, the part and the row stay.
            const CanNetConfig before = cfg;
            const std::string part = krtest::ReadFileBytes(Part());
            const std::string unit = Cell(*list, 1, 2);
            Select(*list, 1);
            list->OkButton()->click();
            EXPECT_EQ(axisWindows, 1);
            EXPECT_EQ(cfg, before);
            // The file is compared as well, since a confirmed change is written at once and a
            // cancelled one must not get that far.
            EXPECT_EQ(krtest::ReadFileBytes(Part()), part);
            EXPECT_EQ(Cell(*list, 1, 2), unit);

            // Confirmed from a double-click: the row shows the new values at once.
            emit list->ListView()->doubleClicked(list->ListView()->model()->index(1, 3));
            EXPECT_EQ(axisWindows, 2);
            EXPECT_EQ(Cell(*list, 1, 2), "电子齿轮");
            EXPECT_EQ(Cell(*list, 1, 3), "3");
            // The inputs are typed and stored without the X, which the list adds.
            EXPECT_EQ(Cell(*list, 1, 9), "X20");
            EXPECT_EQ(Cell(*list, 1, 10), "X21");
            EXPECT_EQ(Cell(*list, 1, 11), "X22");
            krtest::SaveScreenshot(list, "main-can-axes");
            list->reject();
            return int(QDialog::Rejected);
        }
        auto* axis = dynamic_cast<CCanNetAxis*>(&dialog);
        // Not an ASSERT, because that returns without a value and this lambda has to return a
        // dialog result; hence the separate test for null.
        EXPECT_NE(axis, nullptr);
        if (!axis)
            return int(QDialog::Rejected);
        ++axisWindows;
        using E = CCanAxisEdit;
        axis->show();
        EXPECT_EQ(axis->Box(E::IDC_AXIS_NO)->currentText(), "102");
        EXPECT_FALSE(axis->Field(E::IDC_DEN)->isEnabled()) << "the pulse unit has no gear";
        EXPECT_FALSE(axis->Field(E::IDC_JERK)->isEnabled());
        axis->Box(E::IDC_ENABLE)->setCurrentIndex(1); // in use: its inputs are checked
        axis->Box(E::IDC_UNIT)->setCurrentIndex(1);
        axis->Box(E::IDC_CURVE)->setCurrentIndex(1);
        EXPECT_TRUE(axis->Field(E::IDC_DEN)->isEnabled());
        EXPECT_TRUE(axis->Field(E::IDC_JERK)->isEnabled());
        axis->Field(E::IDC_DEN)->setText("3");
        axis->Field(E::IDC_NUM)->setText("4");
        axis->Field(E::IDC_JERK)->setText("80");
        // A 9 typed into an input is pointed out as it is typed.
        m_box.Clear();
        // One answer for one message: the 2 is a valid octal digit and passes quietly, and only
        // the 9 is pointed out.
        m_box.Expect(IDOK);
        axis->Field(E::IDC_DOG)->clear();
        QTest::keyClicks(axis->Field(E::IDC_DOG), "29");
        EXPECT_EQ(m_box.Count(), 1u);
        EXPECT_EQ(axis->Field(E::IDC_DOG)->text(), "29") << "the text stays as typed";
        // The first window is cancelled after all these edits, so the list's checks for an
        // unchanged record have real changes to drop.
        if (axisWindows == 1) {
            krtest::SaveScreenshot(axis, "main-can-axis");
            axis->reject();
            return axis->result();
        }
        // OK refuses the 9 and puts the cursor back into the input.
        axis->Field(E::IDC_FOR_LIMIT)->setText("21");
        axis->Field(E::IDC_REV_LIMIT)->setText("22");
        m_box.Expect(IDOK);
        axis->OnOK();
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_CAN_REASON_INPUT));
        EXPECT_FALSE(axis->result() == QDialog::Accepted);
        EXPECT_EQ(axis->focusWidget(), axis->Field(E::IDC_DOG));
        // With the input put right the same window is confirmed, without a new message being
        // scripted.
        axis->Field(E::IDC_DOG)->setText("20");
        axis->OnOK();
        return axis->result();
    });
    Open(IDS_PARA_CAN_AXES_GROUP, IDS_PARA_CAN_AXES);
    ASSERT_EQ(axisWindows, 2);
    const AxisInfo& a = cfg.Axis[1];
    EXPECT_EQ(a.UnitType, 1);
    EXPECT_EQ(a.Den, 3u);
    EXPECT_EQ(a.SetJerkTime, 80);
    EXPECT_EQ(a.DOGPot.Name, CString("20"));

    // The part was written at once; the project keeps it and reads it back.
    const AxisInfo saved = a;
    m_box.AllowUnscripted();
    app.OnProjSave();
    // Switched back before the other project is made, so that the rest of the test runs without
    // real windows.
    app.realDialogs = false;
    NewProject("Other");
    // A default record has no axis number of its own here, while the project numbers its axes, so
    // it is set before comparing.
    AxisInfo fresh;
    fresh.AxisNo = 102;
    EXPECT_EQ(cfg.Axis[1], fresh) << "another project starts from the defaults";
    ASSERT_EQ(app.OpenProject(kr::JoinPath(m_location, "Demo.qvdf2")), 1);
    EXPECT_EQ(app.m_CanNet.Axis[1], saved);
}

TEST_F(CanNetDialogsTest, AGroupEditedFromItsList)
{
    // Gives axis 103 another unit than 101 and 102, so that one choice of axes is refused and
    // another taken.
    app.m_CanNet.Axis[2].UnitType = 1; // axis 103
    int groupWindows = 0;
    kr::SetModalRunner([&](QDialog& dialog) {
        if (auto* list = dynamic_cast<CCanNetWnd*>(&dialog)) {
            EXPECT_EQ(list->ListView()->model()->rowCount(), 8);
            Select(*list, 2);
            list->OkButton()->click();
            EXPECT_EQ(Cell(*list, 2, 0), "703");
            EXPECT_EQ(Cell(*list, 2, 1), "使用");
            EXPECT_EQ(Cell(*list, 2, 2), "101");
            EXPECT_EQ(Cell(*list, 2, 3), "102");
            EXPECT_EQ(Cell(*list, 2, 4), "相对定位");
            krtest::SaveScreenshot(list, "main-can-groups");
            list->reject();
            return int(QDialog::Rejected);
        }
        auto* group = dynamic_cast<CCanNetAxisGrop*>(&dialog);
        EXPECT_NE(group, nullptr);
        if (!group)
            return int(QDialog::Rejected);
        ++groupWindows;
        using E = CCanGroupEdit;
        group->show();
        EXPECT_EQ(group->Box(E::IDC_GROUP_NO)->currentText(), "703");
        // One entry stands before the sixteen axes, so position 1 is axis 101, 2 is 102 and 3 is
        // 103.
        EXPECT_EQ(group->Box(E::IDC_AXIS_X)->count(), 17);
        group->Box(E::IDC_IN_USE)->setCurrentIndex(1);
        group->Box(E::IDC_AXIS_X)->setCurrentIndex(1);
        group->Box(E::IDC_AXIS_Y)->setCurrentIndex(3);
        group->Box(E::IDC_MODE)->setCurrentIndex(1);
        krtest::SaveScreenshot(group, "main-can-axis-group");
        m_box.Expect(IDOK);
        group->OnOK(); // 101 and 103 have different units
        EXPECT_EQ(m_box.Last().text, "X轴Y轴单位不一样");
        // The group was switched to in use in the window, but the refusal must not store even that
        // part.
        EXPECT_EQ(app.m_CanNet.Group[2].AxisGropEnable, 0);
        group->Box(E::IDC_AXIS_Y)->setCurrentIndex(2);
        group->OnOK();
        return group->result();
    });
    Open(IDS_PARA_CAN_GROUPS_GROUP, IDS_PARA_CAN_AXIS_GROUPS);
    ASSERT_EQ(groupWindows, 1);
    // Group 703, in use, with axes 101 and 102 and mode 1: the positions chosen above turned into
    // axis numbers.
    const AxisGroupInfo want{703, 1, 101, 102, 1};
    EXPECT_EQ(app.m_CanNet.Group[2], want);
}

TEST_F(CanNetDialogsTest, TheInterpolationItemsAreOnlyShown)
{
    AxisGroupMclin_t lin;
    lin.No = 1;
    lin.GrpNo = 701;
    lin.GrpSetPosX = {2, "100", 0};
    lin.GrpSetPosY = {0, "50", 0};
    lin.Complete = {0, 20, 0};
    app.m_CanNet.Mclin.Items = {lin};
    // One item for each circle mode, in the part belonging to it: 0 in Mccrt, 1 in Mccca and 2 in
    // Mccmt.
    for (BYTE mode = 0; mode < 3; ++mode) {
        AxisGroupMcc_t item;
        item.No = static_cast<WORD>(10000 * (mode + 1));
        item.CircMode = mode;
        item.GrpNo = 702;
        item.Radius = {3, "8", 0};
        MccAxis_t& part = mode == 0 ? app.m_CanNet.Mccrt : mode == 1 ? app.m_CanNet.Mccca : app.m_CanNet.Mccmt;
        part.Items = {item};
    }
    // Taken after all the items are in, so the last check covers both windows.
    const CanNetConfig before = app.m_CanNet;
    std::vector<std::string> firstColumns;
    kr::SetModalRunner([&](QDialog& dialog) {
        auto* list = dynamic_cast<CCanNetWnd*>(&dialog);
        EXPECT_NE(list, nullptr) << "nothing else opens";
        if (!list)
            return int(QDialog::Rejected);
        list->show();
        EXPECT_TRUE(list->OkButton()->isHidden());
        Select(*list, 0);
        // A window opened by this double-click would come to the same runner and fail the cast
        // above.
        emit list->ListView()->doubleClicked(list->ListView()->model()->index(0, 0));
        std::string column;
        for (int row = 0; row < list->ListView()->model()->rowCount(); ++row)
            column += Cell(*list, row, 1) + " ";
        // The second column of all rows, then the third cell of the first row: for the linear list
        // 701 and D100.
        firstColumns.push_back(column + Cell(*list, 0, 2));
        krtest::SaveScreenshot(list, firstColumns.size() == 1 ? "main-can-linear" : "main-can-circular");
        list->reject();
        return int(QDialog::Rejected);
    });
    Open(IDS_PARA_CAN_INTERPOLATION, IDS_PARA_CAN_LINEAR);
    Open(IDS_PARA_CAN_INTERPOLATION, IDS_PARA_CAN_CIRCULAR);
    ASSERT_EQ(firstColumns.size(), 2u);
    EXPECT_EQ(firstColumns[0], "701 D100");
    // The rows come in the reverse of the order the parts were filled in above, so the first one
    // is the item of mode 2.
    EXPECT_EQ(firstColumns[1], "MCCMT MCCCA MCCRT 702");
    EXPECT_EQ(app.m_CanNet, before);
}

} // namespace

} // namespace can_net_dialogs_test
