/*
 * Pins the constant scan setting first as a plain form object and then through its Qt dialog.
 * Project times are held in whole microseconds, while the user reads and types milliseconds. The
 * form tests cover the two conversions and the path Load, edit, Check, Commit against a fake
 * project. The dialog tests drive the same rules through the widgets, with message boxes answered
 * by a script that must be filled before the call that raises them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <utility>

#include "HostDoubles.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KRPlugin/Dialogs/ParameterDialog.h"
#include "KRPlugin/Parameter/ScanTimeForm.h"
#include "PluginHostFakes.h"
#include "QtTestApp.h"
#include "ScriptedMessageBox.h"

namespace scan_time_form_test {

namespace {

// Up to three decimals are shown with trailing zeros dropped, but one decimal is always kept: 1000
// us gives "1.0", 250 us gives "0.25".
TEST(ScanTimeForm, TimesAreShownToTheMicrosecond)
{
    const struct {
        DWORD us;
        const char* text;
    } cases[] = {
        {200, "0.2"},  {250, "0.25"},       {1234, "1.234"},       {1500, "1.5"},
        {1000, "1.0"}, {2000000, "2000.0"}, {1999999, "1999.999"}, {10, "0.01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CScanTimeForm::FormatTime(c.us), c.text) << c.us;
}

TEST(ScanTimeForm, TypedTimesAreReadOrRefused)
{
    const struct {
        const char* text;
        UINT message;
        DWORD us;
    } cases[] = {
        {"2000", 0, 2000000},
        {"2000.000", 0, 2000000},
        {"0.2", 0, 200},
        {"0.25", 0, 250},
        {"1.5", 0, 1500},
        // Rounded to the nearest microsecond, not cut: 1.001 x 1000 is just below 1001.
        {"1.001", 0, 1001},
        {"1.0004", 0, 1000},
        {"1.0005", 0, 1001},
        {"1999.9999", 0, 2000000},
        {"007", 0, 7000},
        {"5.", 0, 5000},
        {".5", 0, 500},
        {"2000.1", 4044, 0},
        {"2000.0001", 4044, 0},
        {"0.19", 4044, 0},
        {"0.1999", 4044, 0},
        {"", 4044, 0},
        {"0", 4044, 0},
        {"99999999", 4044, 0},
        {"-1", 4043, 0},
        {"1 5", 4043, 0},
        {"a", 4043, 0},
        {"1.2.3", 4043, 0},
        {".", 4043, 0},
        {"1,5", 4043, 0},
    };
    for (const auto& c : cases) {
        DWORD us = 0;
        EXPECT_EQ(CScanTimeForm::ParseTime(c.text, us), c.message) << c.text;
        // The time is compared for accepted texts only; the zeros in the refused rows are fillers
        // and promise nothing about the output.
        if (c.message == 0) {
            EXPECT_EQ(us, c.us) << c.text;
        }
    }
}

TEST(ScanTimeForm, CommitStoresBothValuesOnlyWhenTheTextIsAccepted)
{
    krtest::ProjectParamsFake project;
    project.block.params.ScanExecuteMode = 1;
    project.block.params.ScanCycTime = 1234;
    CScanTimeForm form;
    form.Load(&project);
    EXPECT_TRUE(form.m_Check);
    EXPECT_EQ(form.m_Text, "1.234");
    // Unedited: the time stays to the microsecond.
    form.m_Check = false;
    EXPECT_EQ(form.Check(), 0u);
    EXPECT_EQ(form.Commit(), 0u);
    EXPECT_EQ(project.block.params.ScanExecuteMode, 0);
    EXPECT_EQ(project.block.params.ScanCycTime, 1234);

    // The box is ticked again so that a refused Commit has a changed mode to hold back as well as
    // a time. If it stored the tick before checking the text, the mode below would read 1.
    form.m_Check = true;
    for (const auto& [text, message] : {std::pair{"1.2.3", 4043u}, std::pair{"3000", 4044u}}) {
        form.m_Text = text;
        EXPECT_EQ(form.Check(), message) << text;
        EXPECT_EQ(form.Commit(), message) << text;
    }
    EXPECT_EQ(project.block.params.ScanExecuteMode, 0);
    EXPECT_EQ(project.block.params.ScanCycTime, 1234);
}

TEST(ParameterDialog, RefusesInPlaceAndStoresOnOk)
{
    // Qt widgets need an application object, so this comes before the dialog is constructed.
    krtest::EnsureQtApplication();
    krtest::ScriptedMessageBox box;
    krtest::ProjectParamsFake project;
    CParameterDialog dialog;
    dialog.Attach(&project);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.ConstantScan()->isChecked());
    EXPECT_EQ(dialog.ScanTime()->text(), "0.2");
    // Eight characters just hold the longest in-range time with three decimals, such as 1999.999.
    EXPECT_EQ(dialog.ScanTime()->maxLength(), 8);

    dialog.ConstantScan()->setChecked(true);
    EXPECT_TRUE(kr::SaveScreenshot(&dialog, CString(KR_BIN_DIR) + "/../artifacts/scan_time.png"));
    dialog.ScanTime()->setText("0.1");
    // The answer is queued first because the box is raised inside OnOK.
    box.Expect(IDOK);
    dialog.OnOK();
    ASSERT_EQ(box.Count(), 1u);
    EXPECT_EQ(box.Last().stringId, 4044u);
    EXPECT_EQ(box.Last().text, "输入数据范围不正确！");
    EXPECT_EQ(project.block.params.ScanExecuteMode, 0);
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.ScanTime()->setText("12.5");
    dialog.OnOK();
    // The count is still 1 from the refused try, so the accepted OK raised no box of its own.
    EXPECT_EQ(box.Count(), 1u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(project.block.params.ScanExecuteMode, 1);
    EXPECT_EQ(project.block.params.ScanCycTime, 12500);
}

// Both a null view and a view on a bare test document give 2, and no dialog is left waiting for
// input.
TEST(ParameterDialog, NeedsAViewWithAnEditorObject)
{
    krtest::EnsureQtApplication();
    CParameterDialog dialog;
    EXPECT_EQ(dialog.InvokeParameterSetting(nullptr), 2);
    krtest::TestDoc doc;
    krtest::TestView view(&doc);
    EXPECT_EQ(dialog.InvokeParameterSetting(&view), 2);
}

} // namespace

} // namespace scan_time_form_test
