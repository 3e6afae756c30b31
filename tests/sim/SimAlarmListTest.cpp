// The alarm list shows the alarms the monitor cycle read from the simulated
// controller and deletes them there.
#include <QTableWidget>
#include <QTimer>

#include "KREditor/Dialogs/AlarmInfoList.h"
#include "MonitorFixture.h"
#include "qt/QtText.h"
#include "QtTestApp.h"

namespace krtest::sim_alarm_list_test {
namespace {

class AlarmList : public MonitorTest {
protected:
    AlarmList()
    {
        SetLadder({"[X0] ~ (Y0)"});
        Download();
        sim.AddAlarm({4001, 1, 1, 10, 0x07E8050F, 0x000E1E05});
        sim.AddAlarm({4002, 2, 1, 11, 0, 0});
        sim.AddAlarm({4003, 3, 9, 12, 0, 0});
        coupler->MonitorOn(&view, 1);
        EXPECT_EQ(Tick(), 0);
    }
    std::vector<DWORD> ControllerCodes()
    {
        std::vector<DWORD> codes;
        for (const krsim::SimAlarm& a : sim.Alarms())
            codes.push_back(a.Code);
        return codes;
    }
    std::string Cell(int row, int column)
    {
        QTableWidgetItem* item = list.List()->item(row, column);
        return item ? kr::FromQString(item->text()).Std() : std::string("<none>");
    }

    struct QtReady {
        QtReady() { EnsureQtApplication(); }
    } qt;
    CAlarmInfoList list;
};

TEST_F(AlarmList, ShowsTheAlarmsAndDeletesTheChosenOneThenAllInTheController)
{
    ASSERT_TRUE(list.Prepare(&view));
    list.OnInitDialog();
    EXPECT_TRUE(list.Timer()->isActive());
    EXPECT_EQ(list.Timer()->interval(), 200);
    ASSERT_EQ(list.List()->rowCount(), 3);
    ASSERT_EQ(list.List()->columnCount(), 8);
    EXPECT_EQ(Cell(0, 2), "4001");
    EXPECT_EQ(Cell(0, 4), "MAIN1");
    EXPECT_EQ(Cell(0, 6), "2024-5-15");
    EXPECT_EQ(Cell(0, 7), "14:30:5");
    EXPECT_EQ(Cell(2, 4), ""); // program 9 is not in the project

    // The selection stays with its alarm across the refresh.
    list.List()->selectRow(1);
    sim.AddAlarm({4004, 1, 1, 13, 0, 0});
    ASSERT_EQ(Tick(), 0);
    list.OnTimer();
    ASSERT_EQ(list.List()->rowCount(), 4);
    ASSERT_EQ(list.List()->selectedItems().size(), 8);
    EXPECT_EQ(list.List()->selectedItems().first()->row(), 1);

    list.OnAlmDel();
    EXPECT_EQ(ControllerCodes(), (std::vector<DWORD>{4001, 4003, 4004}));
    // The list shows what the next cycle reads.
    ASSERT_EQ(Tick(), 0);
    list.OnTimer();
    EXPECT_EQ(list.List()->rowCount(), 3);

    // A step that cannot be shown keeps the list open.
    list.List()->selectRow(0);
    list.OnAlarmJump();
    EXPECT_TRUE(list.Timer()->isActive());

    list.OnAlmAllDel();
    EXPECT_TRUE(ControllerCodes().empty());
    ASSERT_EQ(Tick(), 0);
    list.OnTimer();
    EXPECT_EQ(list.List()->rowCount(), 0);
}

TEST_F(AlarmList, TheEndOfMonitoringClosesTheOpenList)
{
    ASSERT_TRUE(list.Prepare(&view));
    list.OnInitDialog();
    coupler->SetOpenDialog(&list);
    coupler->MonitorOff(&view, 0);
    EXPECT_FALSE(list.Timer()->isActive());
    EXPECT_EQ(list.result(), QDialog::Rejected);
    EXPECT_EQ(coupler->GetOpenDialog(), nullptr);
}

} // namespace
} // namespace krtest::sim_alarm_list_test
