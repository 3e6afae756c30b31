#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>

#include "HostDoubles.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KRPlugin/Dialogs/SetParamOmRangeDlg.h"
#include "PluginHostFakes.h"
#include "QtTestApp.h"
#include "ScriptedMessageBox.h"

namespace set_param_om_range_dlg_test {

namespace {

TEST(SetParamOmRangeDlg, BoxesSlidersAndTotalsStayInStep)
{
    krtest::EnsureQtApplication();
    krtest::ScriptedMessageBox box;
    krtest::ProjectParamsFake project;
    CSetParamOmRangeDlg dialog(&project);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.OmEdit(OmM)->text(), "7680");
    EXPECT_EQ(dialog.Slider(OmM)->value(), 7680);
    EXPECT_TRUE(dialog.OmEdit(OmX)->isReadOnly());
    EXPECT_FALSE(dialog.Slider(OmSD)->isEnabled());
    EXPECT_EQ(dialog.LockCount(LockM)->text(), "3840");

    // The slider (mouse or keys) moves the box in its steps, and the totals.
    dialog.Slider(OmT)->setValue(250);
    EXPECT_EQ(dialog.OmEdit(OmT)->text(), "224");
    EXPECT_EQ(dialog.Slider(OmT)->value(), 224);
    // A typed count moves the slider when the box is left.
    dialog.OmEdit(OmW)->setText("4096");
    dialog.OnEnKillfocusOmEdit(OmW);
    EXPECT_EQ(dialog.Slider(OmW)->value(), 4096);
    // Over the memory: the opening value and a message, shown after the box.
    box.Expect(IDOK);
    dialog.OmEdit(OmD)->setText("10000");
    dialog.OnEnKillfocusOmEdit(OmD);
    ASSERT_EQ(box.Count(), 1u);
    EXPECT_EQ(box.Last().stringId, 4048u);
    EXPECT_NE(box.Last().text.find("\nD的可设定范围：0～"), std::string::npos) << box.Last().text;
    EXPECT_EQ(dialog.OmEdit(OmD)->text(), "8000");
    dialog.LockStart(LockD)->setText("100");
    dialog.LockEnd(LockD)->setText("101");
    dialog.OnEnKillfocusLockEdit(LockD);
    EXPECT_EQ(dialog.LockCount(LockD)->text(), "2");

    EXPECT_TRUE(kr::SaveScreenshot(&dialog, CString(KR_BIN_DIR) + "/../artifacts/device_ranges.png"));
    // The latched count follows from start and end: typing does not reach
    // it, and it is drawn as the fixed kinds are, not as the boxes that take typing.
    QLineEdit* count = dialog.LockCount(LockD);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
    QApplication::sendEvent(count, &typed);
    EXPECT_EQ(count->text(), "2");
    const auto inside = [](QLineEdit* edit) { return edit->grab().toImage().pixelColor(4, edit->height() / 2); };
    EXPECT_EQ(inside(count), inside(dialog.OmEdit(OmX)));
    EXPECT_NE(inside(count), inside(dialog.LockStart(LockD)));

    // A refused OK puts the focus on the box at fault and stores nothing.
    box.Expect(IDOK);
    dialog.OmEdit(OmM)->setText("1000");
    dialog.OnOK();
    EXPECT_EQ(box.Last().stringId, 4052u);
    EXPECT_EQ(dialog.Control(1082), dialog.OmEdit(OmM));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(project.block.Row("W").Count, 2048);

    dialog.OmEdit(OmM)->setText("992");
    dialog.LockEnd(LockM)->setText("0");
    dialog.LockStart(LockM)->setText("0");
    dialog.OnOK();
    EXPECT_EQ(box.Count(), 2u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(project.block.Row("W").Count, 4096);
    EXPECT_EQ(project.block.Row("T").Count, 224);
    EXPECT_EQ(project.block.Row("M").Count, 992);
    EXPECT_EQ(project.block.Row("D").LockStart, 100);
    EXPECT_EQ(project.modelChanged, 1);
}

TEST(SetParamOmRangeDlg, OpensOnlyForAViewWithAnEditorObject)
{
    krtest::EnsureQtApplication();
    EXPECT_EQ(CSetParamOmRangeDlg::InvokeParamOmRangeSetting(nullptr), 2);
    krtest::TestDoc doc;
    krtest::TestView view(&doc);
    EXPECT_EQ(CSetParamOmRangeDlg::InvokeParamOmRangeSetting(&view), 2);
}

} // namespace

} // namespace set_param_om_range_dlg_test
