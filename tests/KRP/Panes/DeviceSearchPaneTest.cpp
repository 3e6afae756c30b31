/*
 * Drives the device-use and device-cross panes through the real main frame, from menu command to
 * typed device to result grid. The fixture opens a program and swaps its rows for a small known
 * ladder, and the expected counts follow from those rows. The test runs as one sequence in which
 * later steps rely on the pane state and grid contents left by earlier ones.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "KRP/PaneModels/PaneResource.h"
#include "KRP/Panes/DeviceUseWnd.h"
#include "LadderText.h"
#include "ProjectFixture.h"
#include "qt/QtCellGrid.h"
#include "Screenshot.h"

namespace device_search_pane_test {

namespace {

// The two device panes as the main window has them: hidden at first,
// shown from the view menu, searching on Enter in their device edit.
class DeviceSearchPaneTest : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
        CKRMXMainDoc* doc = app.OpenDocumentFile(ProgramFile("Main"));
        ASSERT_NE(doc, nullptr);
        CContactMemZoneArray* rows = doc->m_pContactMemZoneArray;
        // The array holds plain pointers, so the old rows are deleted before RemoveAll empties it.
        for (CContactMemZone* s : *rows)
            delete s;
        rows->RemoveAll();
        for (const char* row : {"[X0] [/X1] ~ (Y0)", "[Y0] ~ (T0 K50)", "[T0] ~ {MOV K100 D0}", "[M0] [X2] ~ (Y1)",
                                "[X1] ~ {MOV D0 D10}", "~ #{END}"})
            rows->Add(krtest::MakeRow(row, doc->GetColumns(), doc));
    }
    // Sends real key events instead of setting the text, so the edit's own handling of typed input
    // takes part and Return starts the search.
    static void Enter(CDeviceSearchPane* pane, const char* device)
    {
        QLineEdit* edit = pane->GetDeviceEdit();
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(device));
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(DeviceSearchPaneTest, TheViewMenuShowsThePanesAndEnterSearches)
{
    CMainFrame* frame = app.GetMainFrame();
    CDeviceUseWnd* uses = frame->GetDeviceUseWnd();
    CDeviceCrossWnd* cross = frame->GetDeviceCrossWnd();
    ASSERT_TRUE(uses && cross);
    EXPECT_FALSE(uses->IsPaneVisible());
    EXPECT_FALSE(cross->IsPaneVisible());
    EXPECT_EQ(uses->findChild<QLabel*>()->text().toStdString(), "起始软元件：");
    EXPECT_EQ(cross->findChild<QLabel*>()->text().toStdString(), "软元件：");

    ASSERT_TRUE(frame->RouteCommand(ID_VIEW_DEVICE_USE));
    EXPECT_TRUE(uses->IsPaneVisible());
    EXPECT_EQ(&uses->GetSearch(), &app.GetDeviceUseSearch());
    Enter(uses, "d0");
    EXPECT_EQ(uses->GetDeviceEdit()->text(), "D0");
    CCellGrid& grid = uses->GetSearch().Grid();
    EXPECT_EQ(grid.GetTextMatrix(1, 0), "D0");
    // D0 stands in two rows, as the target of MOV K100 D0 and the source of MOV D0 D10. The list
    // runs on from D0 in grid row 1, so row 11 is D10, which is used once.
    EXPECT_EQ(grid.GetTextMatrix(1, 1), "2");
    EXPECT_EQ(grid.GetTextMatrix(11, 1), "1");
    EXPECT_EQ(grid.GetRow(), 1);

    // A refused device gives the edit back to the engineer.
    m_box.Expect(IDOK);
    Enter(uses, "TS0");
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_DEVICE_REFUSED));
    // The refused search leaves the earlier result in the grid.
    EXPECT_EQ(grid.GetTextMatrix(1, 0), "D0");

    // The edit takes ten characters at most.
    uses->GetDeviceEdit()->clear();
    QTest::keyClicks(uses->GetDeviceEdit(), "d0123456789");
    // Eleven characters were typed; the last one, 9, is dropped.
    EXPECT_EQ(uses->GetDeviceEdit()->text(), "D012345678");

    ASSERT_TRUE(frame->RouteCommand(ID_VIEW_DEVICE_CROSS));
    EXPECT_TRUE(cross->IsPaneVisible());
    Enter(cross, "X1");
    // One heading row plus the two uses of X1. The first in program order is [/X1], hence the
    // normally closed contact in row 1.
    EXPECT_EQ(cross->GetSearch().Grid().GetRows(), 3);
    EXPECT_EQ(cross->GetSearch().Grid().GetTextMatrix(1, CDeviceUseSearch::CrossColSymbol).ToUtf8(), "常闭触点");

    frame->resize(1400, 880);
    frame->move(0, 0);
    uses->raise();
    krtest::SaveScreenshot(frame, "device-use-pane");
    cross->raise();
    krtest::SaveScreenshot(frame, "device-cross-pane");

    // The same command that showed the pane now hides it, and the stored visibility flag follows.
    ASSERT_TRUE(frame->RouteCommand(ID_VIEW_DEVICE_USE));
    EXPECT_FALSE(uses->IsPaneVisible());
    EXPECT_EQ(app.m_PaneVisible[CKRMXMainApp::PaneDeviceUse], 0);
}

} // namespace

} // namespace device_search_pane_test
