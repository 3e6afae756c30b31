// The break-condition dialog against the simulated controller: it shows the
// table it reads, and clearing writes an empty table yet keeps a condition
// chosen in each list.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "KRPlugin/Dialogs/DebugDialog.h"
#include "KRPlugin/Link/DebugTable.h"
#include "MonitorFixture.h"
#include "QtTestApp.h"

namespace krtest::sim_debug_dialog_test {
namespace {

// Stands in for a document whose settings are the ones given to it, so the dialog and the test's
// direct table calls work on the same DownloadInfo. It keeps the bare pointer and never frees it.
class SettingsDoc : public TestDoc {
public:
    SettingsDoc(CTCoupler* editor, DownloadInfo* settings) : TestDoc(editor), m_settings(settings) { }
    DownloadInfo* GetDownloadInfo() override { return m_settings; }

private:
    DownloadInfo* m_settings;
};

class DebugDialog : public MonitorTest {
protected:
    DebugDialog() : settingsDoc(coupler, DI()) { }
    // The cast is unchecked: W has to be the real type of the control behind the id.
    template <typename W> W* Field(int id) { return static_cast<W*>(dialog.Control(id)); }
    // Members are built in the order they are declared, so this one has to stay above the dialog:
    // Qt allows no widget before its application object exists.
    bool qt = (EnsureQtApplication(), true);
    SettingsDoc settingsDoc;
    CDebugDialog dialog;
};

TEST_F(DebugDialog, ShowsTheTableAndClearingWritesAnEmptyOne)
{
    // The table is first written past the dialog, with a word condition and two steps but no bit
    // condition, so what the dialog shows can come from nowhere but the controller.
    debug_information t;
    int focus = 0;
    CDebugForm form;
    form.WordOn = true;
    form.WordDevice = "D7";
    form.Compare = "12";
    form.WordCondition = 4;
    form.StepsOn = true;
    form.Steps = {"2", "6"};
    ASSERT_EQ(form.ToTable(t, focus), 0);
    ASSERT_EQ(krWriteDebugInfo(Root(), DI(), &t), 0);

    dialog.Attach(Root(), &settingsDoc);
    dialog.OnInitDialog();
    EXPECT_FALSE(Field<QCheckBox>(CDebugDialog::IDC_BIT_ON)->isChecked());
    EXPECT_TRUE(Field<QCheckBox>(CDebugDialog::IDC_WORD_ON)->isChecked());
    EXPECT_EQ(Field<QLineEdit>(CDebugDialog::IDC_WORD_DEVICE)->text(), "D7");
    EXPECT_EQ(Field<QComboBox>(CDebugDialog::IDC_WORD_CONDITION)->currentIndex(), 4);
    EXPECT_EQ(Field<QListWidget>(CDebugDialog::IDC_STEPS)->count(), 2);

    // A refused entry writes nothing and goes to its field.
    Field<QLineEdit>(CDebugDialog::IDC_COMPARE)->setText("40000");
    boxes.Expect(IDOK);
    EXPECT_EQ(dialog.OnCmdEnter(), 4002);
    EXPECT_EQ(dialog.FocusedField(), CDebugDialog::IDC_COMPARE);
    // 12 is the comparison value of the first write. Still finding it here shows that 40000 never
    // left the dialog.
    EXPECT_EQ(sim.DebugTable().Fields[9], 12);

    // The answers are used in this order: yes to the question, then OK to the note that reports
    // the clear.
    boxes.Expect(IDYES);
    boxes.Expect(IDOK);
    dialog.OnCmdClear();
    EXPECT_EQ(boxes.Last().stringId, 4008u);
    const krsim::SimDebugTable held = sim.DebugTable();
    // -1 marks a condition as absent, first for the bit half of the table and then for the word
    // half. Zero would not do, as the lists below count their conditions from 0.
    EXPECT_EQ(held.Fields[0], -1);
    EXPECT_EQ(held.Fields[5], -1);
    EXPECT_EQ(held.StepCount, 0);
    EXPECT_EQ(Field<QComboBox>(CDebugDialog::IDC_BIT_CONDITION)->currentIndex(), 0);
    EXPECT_EQ(Field<QComboBox>(CDebugDialog::IDC_WORD_CONDITION)->currentIndex(), 0);
    EXPECT_FALSE(Field<QPushButton>(CDebugDialog::IDC_CLEAR)->isEnabled());
    EXPECT_FALSE(Field<QPushButton>(CDebugDialog::IDC_DELETE)->isEnabled());

    // The running controller does not take the table.
    sim.SetRunMode(1);
    boxes.Expect(IDOK);
    EXPECT_EQ(dialog.OnCmdEnter(), 4006);
}

} // namespace
} // namespace krtest::sim_debug_dialog_test
