// The project's settings windows, opened the way a user opens
// them in the main window and driven through their widgets offscreen.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QSlider>

#include <cstring>
#include <functional>

#include "Common.h"
#include "DialogKeys.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/Dialogs/FuncSettingsDialog.h"
#include "KRP/Dialogs/InterruptDialog.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/PaneModels/ParameterViewTree.h"
#include "ProjectFixture.h"
#include "PumpEvents.h"
#include "qt/QtCellGrid.h"
#include "qt/QtModal.h"

namespace settings_dialogs_test {

namespace {

using krtest::Press;
using krtest::Type;

class SettingsDialogsTest : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        NewProject("Demo", "LQ60E", {{"A", "1", 1}});
        app.realDialogs = true;
    }
    void TearDown() override
    {
        kr::SetModalRunner({});
        krtest::ProjectTest::TearDown();
    }
    // Shows the dialog as its own loop would, active, for keys to reach it.
    static void Show(QDialog& dialog)
    {
        dialog.resize(dialog.sizeHint());
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(krtest::Pump([&] { return dialog.isActiveWindow(); }));
    }
    // The function settings from the program's view command, their window
    // met by the steps; false when it did not open.
    bool FunctionSettings(const std::function<void(CFuncSettingsDialog&)>& steps)
    {
        bool ran = false;
        kr::SetModalRunner([&](QDialog& d) {
            auto* dialog = dynamic_cast<CFuncSettingsDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            ran = true;
            Show(*dialog);
            dialog->GridView()->FocusEditor();
            QApplication::processEvents();
            steps(*dialog);
            return dialog->result();
        });
        return app.GetMainFrame()->RouteCommand(2076) && ran;
    }
    static void Picture(QDialog& dialog, const char* name)
    {
        const CString folder = CString(KR_BIN_DIR) + "/../artifacts";
        ASSERT_TRUE(kr::CreateDirectories(folder));
        EXPECT_TRUE(dialog.grab().save(QString::fromStdString(kr::ToOsPath(folder + "/" + name)), "PNG"));
    }
};

TEST_F(SettingsDialogsTest, InterruptPrioritiesFromTheParameterTree)
{
    app.m_Interrupts.Priority[1] = 9; // from another version: not offered, kept
    CParameterViewTree& tree = app.GetParameterTree();
    tree.SetTreeNode(2);
    HTREEITEM node = tree.FindNode(LoadResString(IDS_PARA_INTERRUPT_GROUP), LoadResString(IDS_PARA_INTERRUPT));
    ASSERT_NE(node, nullptr);

    bool ran = false;
    kr::SetModalRunner([&](QDialog& d) {
        auto* dialog = dynamic_cast<CInterruptDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        ran = true;
        Show(*dialog);
        kr::CCellGridView* view = dialog->GridView();
        CCellGrid& grid = view->Grid();
        // Cancel right away asks; No keeps the window open.
        m_box.Expect(IDNO);
        dialog->reject();
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_SETTINGS_CANCEL_QUESTION));
        EXPECT_TRUE(dialog->isVisible());

        // Click I1's priority, pass it, then choose level 1 for I5.
        view->setFocus();
        EXPECT_TRUE(grid.OnClickGrid(2, 2));
        QApplication::processEvents();
        auto* combo = qobject_cast<QComboBox*>(view->Editor());
        EXPECT_NE(combo, nullptr);
        if (combo) {
            EXPECT_EQ(combo->currentText(), "9");
        }
        for (int i = 0; i < 4; ++i)
            Press(Qt::Key_Down);
        EXPECT_EQ(grid.GetRow(), 6);
        Type("1");
        EXPECT_EQ(grid.GetTextMatrix(6, 2), "1");
        dialog->MultipleInterrupt()->setChecked(true);
        Picture(*dialog, "interrupt_settings.png");
        dialog->OnOK();
        return dialog->result();
    });
    tree.SelectItem(node);
    tree.OnDblClkTree();
    ASSERT_TRUE(ran);
    EXPECT_EQ(app.m_Interrupts.Priority[5], 1);
    EXPECT_EQ(app.m_Interrupts.Priority[1], 9);
    EXPECT_EQ(app.m_Interrupts.Priority[6], 3);
    EXPECT_EQ(app.m_Interrupts.MultiInterruptSet, 1);
}

TEST_F(SettingsDialogsTest, FunctionSettingsFromTheProgramsViewCommand)
{
    app.m_FuncSettings[0] = tagFuncInfo{0, "OLD", ""};
    app.OpenLadder(ProgramFile("A"));
    CKRMXMainDoc* doc = app.FindProgramDocument(ProgramFile("A"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(FALSE);
    m_pickers.Answer("/lib/funcs.lib");

    ASSERT_TRUE(FunctionSettings([&](CFuncSettingsDialog& dialog) {
        CCellGrid& grid = dialog.GridView()->Grid();
        EXPECT_EQ(grid.GetRow(), 1);
        EXPECT_EQ(grid.GetCol(), 1);
        // Function 0 renamed, a comment for it, and a new function 1.
        Type("add_1");
        Press(Qt::Key_Return);
        Type(QString::fromUtf8("加一"));
        Press(Qt::Key_Return);
        Type("scale");
        Press(Qt::Key_Return);
        EXPECT_EQ(grid.GetTextMatrix(2, 1), "SCALE");
        dialog.OnSlect();
        EXPECT_EQ(dialog.LibPath()->text(), "/lib/funcs.lib");
        Picture(dialog, "function_settings.png");
        m_box.Expect(IDYES); // the rename
        m_box.Expect(IDYES); // the missing library
        dialog.OnOK();
    }));
    EXPECT_EQ(app.m_FuncSettings[0].Name, "ADD_1");
    EXPECT_EQ(app.m_FuncSettings[0].Comment, CString::FromUtf8("加一"));
    EXPECT_EQ(app.m_FuncSettings[1].Name, "SCALE");
    EXPECT_EQ(app.m_FuncLibPath, "/lib/funcs.lib");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_EQ(m_box.All()[0].stringId, static_cast<UINT>(IDS_FUNC_RENAMED));
}

// Blanks and tabs at the ends of a name or comment are no part of it,
// whether typed or in a record a part file stored: OK stores both without
// them, and a stored name so changed is renamed.
TEST_F(SettingsDialogsTest, FunctionSettingsStoreNamesAndCommentsWithoutBlanksOrTabsAtTheirEnds)
{
    app.m_FuncSettings[1] = tagFuncInfo{1, "\t SCALE\t", CString::FromUtf8("\t 比例 \t")};
    app.OpenLadder(ProgramFile("A"));
    ASSERT_TRUE(FunctionSettings([&](CFuncSettingsDialog& dialog) {
        Type("  add_1 ");
        Press(Qt::Key_Return);
        Type(QString::fromUtf8(" 加一  "));
        Press(Qt::Key_Return);
        EXPECT_EQ(dialog.GridView()->Grid().GetTextMatrix(1, 2), CString::FromUtf8(" 加一  "));
        m_box.Expect(IDYES); // the rename
        dialog.OnOK();
    }));
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_FUNC_RENAMED));
    EXPECT_EQ(app.m_FuncSettings[0].Name, "ADD_1");
    EXPECT_EQ(app.m_FuncSettings[0].Comment, CString::FromUtf8("加一"));
    EXPECT_EQ(app.m_FuncSettings[1].Name, "SCALE");
    EXPECT_EQ(app.m_FuncSettings[1].Comment, CString::FromUtf8("比例"));
}

// Escape with the focus in a grid: right after the window opens it closes
// it; after a change it asks first; while a cell is typed in it takes the
// typing back and the window stays.
TEST_F(SettingsDialogsTest, EscapeInAGridClosesTheWindowOrAsks)
{
    app.OpenLadder(ProgramFile("A"));
    std::vector<int> results;
    kr::SetModalRunner([&](QDialog& d) {
        auto* dialog = dynamic_cast<CFuncSettingsDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        Show(*dialog);
        EXPECT_TRUE(dialog->GridView()->isAncestorOf(QApplication::focusWidget()));
        if (results.size() == 1) {
            CCellGrid& grid = dialog->GridView()->Grid();
            Type("add_1");
            Press(Qt::Key_Escape);
            EXPECT_EQ(grid.GetTextMatrix(1, 1), "");
            EXPECT_TRUE(dialog->isVisible());
            Type("add_1");
            Press(Qt::Key_Return);
            m_box.Expect(IDNO);
            Press(Qt::Key_Escape);
            EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_SETTINGS_CANCEL_QUESTION));
            EXPECT_TRUE(dialog->isVisible());
            m_box.Expect(IDYES);
        }
        Press(Qt::Key_Escape);
        results.push_back(dialog->result());
        return dialog->result();
    });
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2076));
    EXPECT_EQ(m_box.Count(), 0u) << "nothing changed: no question";
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2076));
    EXPECT_EQ(results, (std::vector<int>{QDialog::Rejected, QDialog::Rejected}));
    EXPECT_EQ(m_box.Count(), 2u);
    EXPECT_TRUE(app.m_FuncSettings[0].Name.IsEmpty());
}

// The plug-in's scan time and device range windows, from the program's
// view in the main window.
TEST_F(SettingsDialogsTest, ScanTimeAndDeviceRangesFromTheProgramsView)
{
    app.OpenLadder(ProgramFile("A"));
    ASSERT_NE(app.FindProgramDocument(ProgramFile("A")), nullptr);
    const CDeviceAreas areas = app.m_DeviceAreas;
    std::vector<tagMEMORY_TABLE> rows(std::begin(app.m_SettingsBlock.MemTable), std::end(app.m_SettingsBlock.MemTable));

    std::vector<std::string> titles;
    kr::SetModalRunner([&](QDialog& dialog) {
        titles.push_back(dialog.windowTitle().toStdString());
        Show(dialog);
        if (titles.size() == 1) {
            Picture(dialog, "scan_time_main_window.png");
            dialog.findChild<QCheckBox*>()->setChecked(true);
            dialog.findChild<QLineEdit*>()->setText("1.001");
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->click();
        } else {
            Picture(dialog, "device_ranges_main_window.png");
            // Moved and typed, then cancelled: nothing reaches the project.
            for (QSlider* slider : dialog.findChildren<QSlider*>())
                if (slider->isEnabled()) {
                    slider->setValue(0);
                    break;
                }
            for (QLineEdit* box : dialog.findChildren<QLineEdit*>())
                if (!box->isReadOnly()) {
                    box->setText("64");
                    break;
                }
            dialog.reject();
        }
        return dialog.result();
    });
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2991));
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2993));
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(app.m_ParamTable.ScanExecuteMode, 1);
    EXPECT_EQ(app.m_ParamTable.ScanCycTime, 1001) << "rounded to the nearest microsecond";
    EXPECT_EQ(std::memcmp(&areas, &app.m_DeviceAreas, sizeof areas), 0);
    EXPECT_EQ(std::memcmp(rows.data(), app.m_SettingsBlock.MemTable, rows.size() * sizeof rows[0]), 0);
}

} // namespace

} // namespace settings_dialogs_test
