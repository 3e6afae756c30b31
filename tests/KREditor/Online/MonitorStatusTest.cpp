// What the monitor status pane and the alarm list show of the controller
// state the last monitor cycle read.
#include <gtest/gtest.h>
#include <QLabel>

#include "HostDoubles.h"
#include "Interface/TaskInfo.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Dialogs/MonitorStatusDlg.h"
#include "KREditor/Online/MonitorStatus.h"
#include "qt/QtText.h"
#include "QtTestApp.h"

namespace krtest::monitor_status_test {
namespace {

// An editor object whose controller state a test sets as a cycle would.
class StateCoupler : public CTCoupler {
public:
    void Set(DWORD scan, WORD code, int step)
    {
        m_Online.m_PlcScan = scan;
        m_Online.m_PlcErrorCode = code;
        m_Online.m_PlcErrorStep = step;
    }
    void Trigger(int kind, const char* device)
    {
        m_Online.m_Trigger = kind;
        m_Online.m_TriggerDevice = device;
    }
    // The count is set apart from the records, so a test can announce more alarms than it
    // supplies. Slots beyond the given records keep what they held.
    void Alarms(WORD count, std::initializer_list<tagALARM_INFO> records)
    {
        m_Online.m_AlarmCount = count;
        int k = 0;
        for (const tagALARM_INFO& r : records)
            m_Online.m_Alarms[k++] = r;
    }
};

CString Formatted(UINT id, double value)
{
    CString s;
    s.Format(kr::EditorString(id), value);
    return s;
}

TEST(MonitorStatusText, ScanTimeInMillisecondsWithAMarkerOnEveryOtherRefresh)
{
    StateCoupler coupler;
    coupler.Set(12345, 0, 0);
    CMonitorStatusText text;
    // 12345 divided by 1000 gives 12.345. The division is done in float and only then widened, so
    // the expected text carries float rounding.
    const CString plain = Formatted(507, static_cast<double>(12345 / 1000.0f));
    EXPECT_NE(plain.Find("12.345"), -1);
    const CString marked = plain + "   " + kr::EditorString(535);
    // The same text object has to serve all three refreshes, because it remembers whether the
    // marker was shown last: with it, without it, with it again.
    text.Update(&coupler);
    EXPECT_EQ(text.m_ScanTime, marked);
    text.Update(&coupler);
    EXPECT_EQ(text.m_ScanTime, plain);
    text.Update(&coupler);
    EXPECT_EQ(text.m_ScanTime, marked);
    EXPECT_TRUE(text.m_ErrorText.IsEmpty());
    EXPECT_TRUE(text.m_TriggerText.IsEmpty());
}

TEST(MonitorStatusText, ErrorAndTriggerTexts)
{
    // Codes 1000 to 1002 have texts of their own that take only the step. The others also show the
    // code: 999, just below that range, falls back to the general text 508, and 0x8003 has text
    // 528.
    const struct {
        WORD code;
        UINT id;
        bool withCode;
    } cases[] = {{1000, 509, false}, {1001, 510, false},  {1002, 511, false},
                 {4001, 508, true},  {0x8003, 528, true}, {999, 508, true}};
    StateCoupler coupler;
    CMonitorStatusText text;
    for (const auto& c : cases) {
        // Step 70000 does not fit in 16 bits; cut to a WORD it would show as 4464.
        coupler.Set(0, c.code, 70000);
        text.Update(&coupler);
        CString expected;
        if (c.withCode)
            expected.Format(kr::EditorString(c.id), static_cast<unsigned>(c.code), 70000);
        else
            expected.Format(kr::EditorString(c.id), 70000);
        EXPECT_EQ(text.m_ErrorText, expected) << c.code;
    }
    // Code 0 means no error, so the text is emptied even though a step is set.
    coupler.Set(0, 0, 5);
    text.Update(&coupler);
    EXPECT_TRUE(text.m_ErrorText.IsEmpty());

    CString rising, falling;
    rising.Format(kr::EditorString(512), "M7");
    falling.Format(kr::EditorString(513), "X2");
    coupler.Trigger(1, "M7");
    text.Update(&coupler);
    EXPECT_EQ(text.m_TriggerText, rising);
    coupler.Trigger(2, "X2");
    text.Update(&coupler);
    EXPECT_EQ(text.m_TriggerText, falling);
    // Only kinds 1 and 2 have a text. Kind 3 clears the line although a device is still named.
    coupler.Trigger(3, "X2");
    text.Update(&coupler);
    EXPECT_TRUE(text.m_TriggerText.IsEmpty());
}

TEST(MonitorStatusPane, ShowsTheTextsItComputes)
{
    // Qt needs its application object before the first widget is built.
    EnsureQtApplication();
    StateCoupler coupler;
    coupler.Set(2500, 4001, 12);
    CMonitorStatusDlg pane;
    pane.UpdateMonitorStatus(&coupler);
    const auto* scan = pane.findChild<QLabel*>("ScanTime");
    const auto* error = pane.findChild<QLabel*>("ErrorText");
    const auto* trigger = pane.findChild<QLabel*>("TriggerText");
    // findChild gives null for a name it does not find, so the test stops here before the labels
    // are used.
    ASSERT_TRUE(scan && error && trigger);
    EXPECT_EQ(scan->text(), kr::ToQString(pane.Texts().m_ScanTime));
    EXPECT_EQ(error->text(), kr::ToQString(pane.Texts().m_ErrorText));
    // The pane itself is never shown, so isVisible() would be false for every label. isHidden()
    // tells whether the label itself was hidden.
    EXPECT_FALSE(error->isHidden());
    EXPECT_TRUE(trigger->isHidden()); // no trigger: no empty line
    EXPECT_EQ(pane.palette().color(QPalette::Window), QColor(135, 206, 250));
}

TEST(AlarmRowsTest, RowsOfTheAlarmsReadAtMostSixteen)
{
    StateCoupler coupler;
    std::vector<TaskInfo> tasks(2);
    tasks[0].ProgID = 3;
    tasks[0].ProgName = "MAIN";
    tasks[1].ProgID = 3;
    tasks[1].ProgName = "LAST"; // the last match names the program
    DownloadInfo settings;
    settings.Tasks = &tasks;
    // Date and time are packed by bytes: 0x07E8 is 2024, 05 the month and 0x0F day 15; 0x0E, 0x1E
    // and 05 are 14:30:5. Neither is padded with zeros in the row.
    coupler.Alarms(20, {{{4001, 1, 3, 120, 0x07E8050F, 0x000E1E05}}, {{17, 4, 9, 7, 0, 0}}});
    const std::vector<CAlarmRow> rows = AlarmRows(&coupler, &settings);
    // The count of 20 is cut to 16 rows, of which only the first two have records given here.
    ASSERT_EQ(rows.size(), 16u);
    const CAlarmRow first = {"1", kr::EditorString(4121), "4001", "", "LAST", "120", "2024-5-15", "14:30:5"};
    EXPECT_EQ(rows[0], first);
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_TRUE(rows[1][1].IsEmpty()); // kind 4 has no name
    EXPECT_TRUE(rows[1][4].IsEmpty()); // no task with that id

    // The two records are still in their slots, so the count alone decides that there are no rows.
    coupler.Alarms(0, {});
    EXPECT_TRUE(AlarmRows(&coupler, &settings).empty());
}

} // namespace
} // namespace krtest::monitor_status_test
