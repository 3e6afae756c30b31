// The high-speed I/O settings window on the screen: what it shows and locks,
// a refused OK taking the user to the field, and what OK and Cancel leave.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "HostDoubles.h"
#include "Interface/PlcTypeData.h"
#include "KRPlugin/Dialogs/IoModuleWnd.h"
#include "QtTestApp.h"
#include "Screenshot.h"
#include "ScriptedMessageBox.h"

namespace io_module_wnd_test {

namespace {

class FlagDoc : public krtest::TestDoc {
public:
    void SetIOModuleFlag(int flag) override { ioFlag = flag; }
    int ioFlag = 0;
};

class IoModuleWndTest : public ::testing::Test {
protected:
    IoModuleWndTest() { krtest::EnsureQtApplication(); }

    // A ten-axis model with 16 high-speed inputs, 8 counters and PWM on Y0, Y1.
    PlcTypeData Plc()
    {
        PlcTypeData plc;
        plc.HInputNum = 16;
        plc.HighSpeedCounterNum = 8;
        plc.LocalAxisNum = 10;
        plc.PwmNum = 2;
        return plc;
    }
    template <class W> W* In(CIoInputSetting* page, int id) { return qobject_cast<W*>(page->Control(id)); }
    template <class W> W* Out(CIOModuleWnd& w, int id) { return qobject_cast<W*>(w.OutputPage()->Control(id)); }

    krtest::ScriptedMessageBox boxes;
    FlagDoc doc;
    IOBasicInfo record;
};

TEST_F(IoModuleWndTest, ThePagesShowWhatTheModelHas)
{
    record.Smoothing[20] = 7;
    record.OutputTypeSel[0] = OutputAxis;
    record.NewAxis[0].OriginReturnMode = 2;
    const PlcTypeData plc = Plc();
    CIOModuleWnd window(&doc, nullptr, &record, &plc, 64);
    window.OnInitDialog();
    ASSERT_EQ(2, window.Tabs()->count());
    EXPECT_EQ(QString::fromUtf8("输入设置"), window.Tabs()->tabText(0));
    EXPECT_EQ(QString::fromUtf8("输出设置"), window.Tabs()->tabText(1));

    CIoInputSetting* input = window.InputPage();
    EXPECT_TRUE(input->Control(1665)->isEnabled());     // X17
    EXPECT_FALSE(input->Control(1666)->isEnabled());    // X20
    EXPECT_EQ("7", In<QLineEdit>(input, 1670)->text()); // X24 keeps its stored value
    EXPECT_TRUE(input->Control(1729)->isEnabled());     // counter 8
    EXPECT_FALSE(input->Control(1732)->isEnabled());    // counter 9
    krtest::SaveScreenshot(&window, "dialog-io-input");

    window.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(1, window.Settings().SelectedTab());
    QTabBar* axes = window.OutputPage()->AxisTabs();
    ASSERT_EQ(12, axes->count());
    EXPECT_EQ(QString::fromUtf8("轴9(Y10)"), axes->tabText(8));
    // Ten axes: Y10 and Y11 are outputs of axes 9 and 10.
    EXPECT_TRUE(Out<QComboBox>(window, 1730)->isEnabled());  // Y10
    EXPECT_TRUE(Out<QComboBox>(window, 1732)->isEnabled());  // Y11
    EXPECT_FALSE(Out<QComboBox>(window, 1733)->isEnabled()); // Y12
    EXPECT_EQ(3, Out<QComboBox>(window, 1723)->count());     // Y1 offers PWM
    EXPECT_EQ(2, Out<QComboBox>(window, 1724)->count());     // Y2 does not
    EXPECT_EQ(65, Out<QComboBox>(window, 1748)->count());    // none, Y0..Y77
    // Axis 1 is an axis output: its parameters are open; axis 2 is not.
    EXPECT_TRUE(Out<QLineEdit>(window, 1639)->isEnabled());
    axes->setCurrentIndex(1);
    EXPECT_FALSE(Out<QLineEdit>(window, 1639)->isEnabled());
    Out<QComboBox>(window, 1723)->setCurrentIndex(1); // Y1 becomes an axis output
    EXPECT_TRUE(Out<QLineEdit>(window, 1639)->isEnabled());
    axes->setCurrentIndex(0);
    krtest::SaveScreenshot(&window, "dialog-io-output");
}

TEST_F(IoModuleWndTest, ARefusedOkTakesTheUserToTheFieldAndStoresNothing)
{
    record.OutputTypeSel[2] = OutputAxis;
    const IOBasicInfo stored = record;
    const PlcTypeData plc = Plc();
    CIOModuleWnd window(&doc, nullptr, &record, &plc, 64);
    window.OnInitDialog();
    window.show();
    In<QLineEdit>(window.InputPage(), 1638)->setText("12");

    // Axis 3's base speed above its maximum speed, set on its tab.
    window.Tabs()->setCurrentIndex(1);
    window.OutputPage()->AxisTabs()->setCurrentIndex(2);
    Out<QLineEdit>(window, 1639)->setText("300000");
    window.OutputPage()->AxisTabs()->setCurrentIndex(0);
    window.Tabs()->setCurrentIndex(0);

    boxes.Expect(IDOK);
    window.Button(1)->click();
    EXPECT_EQ(kr::settings::IDS_BASE_ABOVE_MAX, boxes.Last().stringId);
    EXPECT_TRUE(record == stored);
    EXPECT_EQ(0, doc.ioFlag);
    EXPECT_EQ(1, window.Tabs()->currentIndex());
    EXPECT_EQ(2, window.OutputPage()->AxisTabs()->currentIndex());
    EXPECT_EQ(Out<QLineEdit>(window, 1639), window.focusWidget());

    // Corrected, OK stores both pages and tells the program.
    Out<QLineEdit>(window, 1639)->setText("2000");
    window.Button(1)->click();
    EXPECT_EQ(QDialog::Accepted, window.result());
    EXPECT_EQ(12, record.Smoothing[0]);
    EXPECT_EQ(2000, record.NewAxis[2].BaseSpeed);
    EXPECT_EQ(1, doc.ioFlag);
}

TEST_F(IoModuleWndTest, CancelAndTheCloseBoxStoreNothing)
{
    const IOBasicInfo stored = record;
    const PlcTypeData plc = Plc();
    for (bool closeBox : {false, true}) {
        CIOModuleWnd window(&doc, nullptr, &record, &plc, 64);
        window.OnInitDialog();
        window.show();
        In<QLineEdit>(window.InputPage(), 1638)->setText("99");
        window.Tabs()->setCurrentIndex(1);
        Out<QComboBox>(window, 1722)->setCurrentIndex(1);
        boxes.Expect(IDYES);
        window.Button(CIOModuleWnd::IDC_RESTORE_DEFAULTS)->click();
        if (closeBox)
            window.close();
        else
            window.findChild<QPushButton*>("2")->click();
        EXPECT_EQ(QDialog::Rejected, window.result());
        EXPECT_TRUE(record == stored);
        EXPECT_EQ(0, doc.ioFlag);
    }
}

} // namespace

} // namespace io_module_wnd_test
