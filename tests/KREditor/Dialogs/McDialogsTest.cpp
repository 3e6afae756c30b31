// The motion-control list and item windows as a person uses them: New opens
// the item window, OK there appends the item and its row, OK in the list
// hands back the chosen item's operands.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include "EditorUiDouble.h"
#include "HostDoubles.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KREditor/Dialogs/McDialogs.h"
#include "qt/QtText.h"
#include "QtTestApp.h"
#include "ScriptedMessageBox.h"

namespace mc_dialogs_test {

using namespace kr::motion;

namespace {

// Screenshots go to an artifacts directory beside the binary directory.
CString Artifact(const char* name) { return CString(KR_BIN_DIR) + "/../artifacts/" + name; }

// Controls carry their numeric id as object name, so id 5 is found as "5". The result is null when
// no control of type W has that name.
template <typename W> W* Child(QWidget& dialog, int id) { return dialog.findChild<W*>(QString::number(id)); }

// Opens the real item window for New, types an item into it and presses OK.
class TypedItem : public krtest::CCancelledUi {
public:
    // Runs while the list handles New. The config is passed by reference, so the item that OnOK
    // appends here is the one the list shows as a new row.
    int RunMotionItem(int kind, CanNetConfig& config) override
    {
        CMcc dialog(kind, config);
        dialog.OnInitDialog();
        shownNumber = Child<QLineEdit>(dialog, CMotionItemDialog::IDC_NUMBER)->text();
        // The device choice supplies the prefix and the text only the value: "1A" with H becomes
        // H1A. The spaces around 250 must be gone from the stored operand.
        dialog.PositionText(Radius)->setText("1A");
        dialog.PositionDevice(Radius)->setCurrentIndex(kPositionDeviceH);
        dialog.PositionText(PosX)->setText(" 250 ");
        dialog.PositionDevice(PosY)->setCurrentIndex(2);
        dialog.PositionText(PosY)->setText("100");
        Child<QComboBox>(dialog, CMotionItemDialog::IDC_ARC)->setCurrentIndex(1);
        Child<QLineEdit>(dialog, CMotionItemDialog::IDC_COMPLETE)->setText("10");
        Child<QComboBox>(dialog, CMotionItemDialog::IDC_ERROR_DEVICE)->setCurrentIndex(1);
        Child<QLineEdit>(dialog, CMotionItemDialog::IDC_ERROR)->setText("200");
        // Both states are read while the window is still open. Their starting values are the
        // opposite of what the test expects, so it fails if this function never runs.
        radiusEnabled = dialog.PositionText(Radius)->isEnabled();
        centreEnabled = dialog.PositionText(CentreX)->isEnabled();
        EXPECT_TRUE(kr::SaveScreenshot(&dialog, Artifact("motion_circular_item.png")));
        dialog.OnOK();
        return dialog.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    }
    QString shownNumber;
    bool radiusEnabled = false;
    bool centreEnabled = true;
};

TEST(McDialogs, NewItemInTheListThenOkGivesItsOperands)
{
    krtest::EnsureQtApplication();
    krtest::TestApp app;
    TypedItem item;
    CanNetConfig cfg;
    AxisGroupMcc_t other;
    // This item belongs to another instruction's list. Its number must not influence the new one,
    // which follows 10003 and becomes 10004, and it must not appear as a row.
    other.No = 20000;
    other.CircMode = 1;
    cfg.Mccca.Items = {other};
    AxisGroupMcc_t old;
    old.No = 10003;
    old.GrpNo = 701;
    cfg.Mccrt.Items = {old};

    CMcInstructionDialog list(kByRadius, &cfg);
    list.OnInitDialog();
    QTableWidget* table = list.List();
    ASSERT_EQ(table->columnCount(), 19);
    EXPECT_EQ(table->horizontalHeaderItem(14)->text(), kr::EditorText(4164));
    ASSERT_EQ(table->rowCount(), 1) << "only MCCRT items";

    list.OnNew();
    EXPECT_EQ(item.shownNumber, "10004");
    EXPECT_TRUE(item.radiusEnabled);
    EXPECT_FALSE(item.centreEnabled);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 0)->text(), "10004");
    // The device defaults to K where the script chose none, so the X position shows as K250.
    EXPECT_EQ(table->item(1, 7)->text(), "K250");
    EXPECT_EQ(table->item(1, 14)->text(), "H1A");
    EXPECT_TRUE(kr::SaveScreenshot(&list, Artifact("motion_list.png")));

    table->selectRow(1);
    list.OnOK();
    EXPECT_EQ(list.result(), int(QDialog::Accepted));
    // The operands follow the order of the instruction: number, group, X, Y, radius, completion
    // bit and error register. The group was not touched in the item window and stays at 701.
    EXPECT_EQ(list.GetInstruction().Std(), " K10004 K701 K250 D100 H1A M10 R200");
    ASSERT_EQ(cfg.Mccrt.Items.size(), 2u);
    // The arc choice is not among the operands; it is kept only in the stored item.
    EXPECT_EQ(cfg.Mccrt.Items[1].CirDir, 1);

    // A second list on the same configuration, with items present but none selected: OK must not
    // fall back to the first row.
    CMcInstructionDialog none(kByRadius, &cfg);
    none.OnInitDialog();
    none.OnOK();
    EXPECT_EQ(none.GetInstruction().Std(), "") << "OK without a chosen row";
}

TEST(McDialogs, LinearItemRefusedThenAppended)
{
    krtest::EnsureQtApplication();
    krtest::TestApp app;
    krtest::ScriptedMessageBox box;
    CanNetConfig cfg;
    CMcLin dialog(cfg);
    dialog.OnInitDialog();
    // With no items yet the number starts at 0, and it is read-only because the dialog assigns it.
    EXPECT_EQ(Child<QLineEdit>(dialog, CMotionItemDialog::IDC_NUMBER)->text(), "0");
    EXPECT_TRUE(Child<QLineEdit>(dialog, CMotionItemDialog::IDC_NUMBER)->isReadOnly());
    EXPECT_EQ(Child<QLineEdit>(dialog, CMotionItemDialog::IDC_VELOCITY)->text(), "500");
    // The groups run from 701, so list index 7 is 708 and index 2, chosen below, is stored as 703.
    EXPECT_EQ(Child<QComboBox>(dialog, CMotionItemDialog::IDC_GROUP)->itemText(7), "708");

    box.Expect(IDOK);
    // The positions are still empty, so OK is refused: the box appears, the dialog stays open and
    // nothing is added.
    dialog.OnOK();
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    ASSERT_EQ(box.Count(), 1u);
    EXPECT_EQ(box.Last().type & MB_ICONMASK, UINT(MB_ICONQUESTION));
    EXPECT_TRUE(cfg.Mclin.Items.empty());

    dialog.PositionText(PosX)->setText("100");
    dialog.PositionText(PosY)->setText("200");
    // 70000 is more than 16 bits can hold, so the check on the stored velocity would catch a
    // truncated value.
    Child<QLineEdit>(dialog, CMotionItemDialog::IDC_VELOCITY)->setText("70000");
    Child<QComboBox>(dialog, CMotionItemDialog::IDC_GROUP)->setCurrentIndex(2);
    EXPECT_TRUE(kr::SaveScreenshot(&dialog, Artifact("motion_linear_item.png")));
    // The same window accepts the item once corrected, so the earlier refusal left no state behind
    // that blocks it.
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    ASSERT_EQ(cfg.Mclin.Items.size(), 1u);
    EXPECT_EQ(cfg.Mclin.Items[0].GrpNo, 703);
    EXPECT_EQ(cfg.Mclin.Items[0].GrpVelocity, 70000u);
    // The one scripted answer was used up by the refusal.
    EXPECT_TRUE(box.ScriptDone());
}

} // namespace

} // namespace mc_dialogs_test
