// The device memory and initial values windows, opened from the parameter
// tree of the main window over a project and driven through their widgets
// offscreen.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Common.h"
#include "DialogKeys.h"
#include "FileSystem.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/Dialogs/DeviceInitValDialog.h"
#include "KRP/Dialogs/DeviceMemoryDialog.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/PaneModels/ParameterViewTree.h"
#include "ProjectFixture.h"
#include "PumpEvents.h"
#include "qt/QtCellGrid.h"
#include "qt/QtGbkInput.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Screenshot.h"

namespace device_dialogs_test {

namespace {

using krtest::Press;
using krtest::Type;

class DeviceDialogsTest : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        NewProject("Demo", "LQ60E", {{"A", "1", 1}});
        app.realDialogs = true;
        // Both lists through their tree commands, as the user makes them.
        CParameterViewTree& tree = app.GetParameterTree();
        for (UINT list : {IDS_PARA_MEMORY_LIST, IDS_PARA_INITVAL_LIST}) {
            tree.SelectItem(tree.FindNode(LoadResString(IDS_PARA_DEVICE_GROUP), LoadResString(list)));
            ASSERT_TRUE(tree.OnCommand(list == IDS_PARA_MEMORY_LIST ? ID_PARA_MEMORY_NEW : ID_PARA_INITVAL_NEW));
        }
        ASSERT_EQ(app.m_DeviceMemory[0].MemoryNo, 1);
        ASSERT_EQ(app.m_DeviceInitVal.InitValNo, 1);
    }
    void TearDown() override
    {
        kr::SetModalRunner({});
        krtest::ProjectTest::TearDown();
    }
    void DoubleClick(UINT list, const CString& name)
    {
        CParameterViewTree& tree = app.GetParameterTree();
        HTREEITEM node = tree.FindNode(LoadResString(list), name);
        ASSERT_NE(node, nullptr);
        tree.SelectItem(node);
        tree.OnDblClkTree();
    }
    // The window a list's item opens from the tree, with what the user does
    // in it; false when it did not open.
    template <class Dialog> bool RunDialog(UINT list, const CString& name, const std::function<void(Dialog&)>& user)
    {
        bool ran = false;
        kr::SetModalRunner([&](QDialog& d) {
            auto* dialog = dynamic_cast<Dialog*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            ran = true;
            Show(*dialog);
            user(*dialog);
            return dialog->result();
        });
        DoubleClick(list, name);
        return ran;
    }
    bool RunMemoryDialog(const std::function<void(CDeviceMemoryDialog&)>& user)
    {
        return RunDialog(IDS_PARA_MEMORY_LIST, app.m_DeviceMemory[0].MemoryName, user);
    }
    // The initial values window over a memory block of D100 to D102.
    bool RunInitValDialog(const std::function<void(CDeviceInitValDialog&)>& user)
    {
        app.m_DeviceMemory[0].Items = {{0, "D", 1, {{100, 3, {10, 20, 30}}}}};
        const int saved = app.SaveMemoryToFile();
        EXPECT_EQ(saved, 0);
        return saved == 0 && RunDialog(IDS_PARA_INITVAL_LIST, app.m_DeviceInitVal.InitValName, user);
    }
    static void Show(QDialog& dialog)
    {
        dialog.resize(dialog.sizeHint());
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(krtest::Pump([&] { return dialog.isActiveWindow(); }));
    }
};

TEST_F(DeviceDialogsTest, DeviceMemoryFromTheParameterTree)
{
    const bool ran = RunMemoryDialog([&](CDeviceMemoryDialog& dialog) {
        kr::CCellGridView* view = dialog.GridView();
        CCellGrid& grid = view->Grid();
        EXPECT_EQ(dialog.JumpBox()->text(), "D0");
        // D0 and D1 typed, Enter between them.
        view->FocusEditor();
        Type("12");
        Press(Qt::Key_Return);
        Type("-3");
        Press(Qt::Key_Return);
        EXPECT_EQ(grid.GetTextMatrix(1, 2), "-3");
        // A value out of range is refused where it stands.
        Type("99999");
        m_box.Expect(IDOK);
        Press(Qt::Key_Return);
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_DEVMEM_BAD_VALUE));
        EXPECT_EQ(m_box.Last().text, "输入值不正确\nD2的可设定范围：-32768～32767。") << "the cell and its range";
        EXPECT_EQ(grid.GetCol(), 3);
        Press(Qt::Key_Escape);
        EXPECT_EQ(grid.GetTextMatrix(1, 3), "0");

        // Enter in the jump box switches to W, the cursor on W100.
        dialog.JumpBox()->setFocus();
        dialog.JumpBox()->setText("w100");
        Press(Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(grid.GetTextMatrix(33, 0), "W100");
        EXPECT_EQ(grid.GetRow(), 33);
        Type("7");
        Press(Qt::Key_Return);
        krtest::SaveScreenshot(&dialog, "dialog-device-memory");
        dialog.OnOK();
    });
    ASSERT_TRUE(ran);
    const DeviceMemoryInfo& block = app.m_DeviceMemory[0];
    ASSERT_EQ(block.Items.size(), 2u);
    EXPECT_EQ(block.Items[0], (DeviceMemoryItem{1, "W", 1, {{0x100, 1, {7}}}}));
    EXPECT_EQ(block.Items[1], (DeviceMemoryItem{0, "D", 1, {{0, 2, {12, 0xFFFD}}}}));
    DeviceMemoryInfo read[kDeviceMemoryBlocks];
    std::copy(std::begin(app.m_DeviceMemory), std::end(app.m_DeviceMemory), read);
    app.m_DeviceMemory[0] = DeviceMemoryInfo();
    ASSERT_EQ(app.ReadDmFileToMemory(), 0);
    EXPECT_EQ(app.m_DeviceMemory[0], read[0]);
}

// A click on a cell and typing replace the cell's value, whether the click
// lands on the editor Enter left there or on another cell; a click into
// the text being typed only moves the caret.
TEST_F(DeviceDialogsTest, TypingIntoAClickedMemoryCellReplacesItsValue)
{
    const bool ran = RunMemoryDialog([&](CDeviceMemoryDialog& dialog) {
        kr::CCellGridView* view = dialog.GridView();
        CCellGrid& grid = view->Grid();
        view->FocusEditor();
        Type("5");
        Press(Qt::Key_Return);
        EXPECT_EQ(grid.GetCol(), 2);
        auto clickEditorAt = [&](int x) {
            QWidget* editor = view->Editor();
            EXPECT_NE(editor, nullptr);
            if (editor)
                QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(x, editor->height() / 2));
        };
        // The editor Enter left over D1, clicked at its left edge: before
        // the value's text, since values stand at the right.
        clickEditorAt(2);
        Type("8");
        // Typing goes on where the user clicks.
        clickEditorAt(2);
        Type("1");
        Press(Qt::Key_Return);
        EXPECT_EQ(grid.GetTextMatrix(1, 2), "18");
        // Another cell, D0, clicked in the table.
        const QRect d0 = view->visualRect(view->model()->index(0, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(d0.left() + 2, d0.center().y()));
        EXPECT_EQ(grid.GetCol(), 1);
        Type("-7");
        Press(Qt::Key_Return);
        EXPECT_EQ(grid.GetTextMatrix(1, 1), "-7");
        dialog.OnOK();
    });
    ASSERT_TRUE(ran);
    ASSERT_EQ(app.m_DeviceMemory[0].Items.size(), 1u);
    EXPECT_EQ(app.m_DeviceMemory[0].Items[0], (DeviceMemoryItem{0, "D", 1, {{0, 2, {0xFFF9, 18}}}}));
}

TEST_F(DeviceDialogsTest, InitialValuesFromTheParameterTree)
{
    const bool ran = RunInitValDialog([&](CDeviceInitValDialog& dialog) {
        kr::CCellGridView* view = dialog.GridView();
        CCellGrid& grid = view->Grid();
        EXPECT_FALSE(grid.HasCurrentCell());
        EXPECT_EQ(dialog.AppliedName()->text(), QString::fromUtf8("未设置"));
        EXPECT_EQ(dialog.MemoryBox()->currentIndex(), -1);
        // Apply without a memory block: refused.
        m_box.Expect(IDOK);
        dialog.ApplyButton()->click();
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_INITVAL_NO_MEMORY));

        dialog.MemoryBox()->setCurrentIndex(0);
        view->setFocus();
        EXPECT_TRUE(grid.OnClickGrid(1, 1));
        QApplication::processEvents();
        Type("d99");
        Press(Qt::Key_Return);
        Press(Qt::Key_Return);
        Type("5");
        Press(Qt::Key_Return);
        // The comment is stored in GBK: what it cannot hold is refused by name.
        const size_t shown = m_box.Count();
        m_box.Expect(IDOK);
        Type(QString::fromUtf8("配ä方"));
        EXPECT_EQ(m_box.Count(), shown + 1);
        EXPECT_EQ(m_box.Last().stringId, kr::kIdsTextOutsideGbk);
        EXPECT_NE(m_box.Last().text.find("“注释”"), std::string::npos) << m_box.Last().text;
        EXPECT_EQ(grid.GetTextMatrix(1, 2), "D103");
        m_box.Expect(IDOK);
        dialog.ApplyButton()->click();
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_INITVAL_WRITTEN));
        EXPECT_EQ(dialog.AppliedName()->text(), QString::fromUtf8("初始值1"));
        krtest::SaveScreenshot(&dialog, "dialog-device-initial-values");
        dialog.OnOK();
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(app.m_InitValApply, 1);
    ASSERT_EQ(app.m_DeviceInitVal.Ranges.size(), 1u);
    EXPECT_EQ(app.m_DeviceInitVal.Ranges[0], (DeviceData{0, CString::FromUtf8("配方"), "D99", "D103", 5}));
    const std::string file = krtest::ReadFileBytes(app.GetDeviceInitValFilePath());
    const std::string values("\x00\x00\x0A\x00\x14\x00\x1E\x00\x00\x00", 10);
    EXPECT_EQ(file.substr(file.size() - 10), values);
}

// The one visible button of the window that the user knows by its label.
QPushButton* LabelledButton(QWidget& window, const char* label)
{
    QPushButton* found = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().remove('&') != QString::fromUtf8(label))
            continue;
        if (found)
            return nullptr;
        found = button;
    }
    return found;
}

// Chooses the first memory and types the set D100, three words, as a user
// does, the last cell entered.
void TypeASet(CDeviceInitValDialog& dialog)
{
    dialog.MemoryBox()->setCurrentIndex(0);
    kr::CCellGridView* view = dialog.GridView();
    view->setFocus();
    EXPECT_TRUE(view->Grid().OnClickGrid(1, 1));
    QApplication::processEvents();
    Type("d100");
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    Type("3");
    Press(Qt::Key_Return);
}

// 设置 writes the initial-value file and applies the set; 解除 takes the
// file away, after which 设置 applies it again without asking to update it.
TEST_F(DeviceDialogsTest, TheButtonsSetAndReleaseApplyAndWithdrawTheInitialValues)
{
    const CString file = app.GetDeviceInitValFilePath();
    const QString setName = kr::ToQString(app.m_DeviceInitVal.InitValName);
    const bool ran = RunInitValDialog([&](CDeviceInitValDialog& dialog) {
        QPushButton* set = LabelledButton(dialog, "设置");
        QPushButton* release = LabelledButton(dialog, "解除");
        EXPECT_NE(set, nullptr);
        EXPECT_NE(release, nullptr);
        if (!set || !release)
            return;
        TypeASet(dialog);

        // The messages each click shows, by id.
        const auto click = [&](QPushButton* button) {
            m_box.Clear();
            m_box.AllowUnscripted();
            QTest::mouseClick(button, Qt::LeftButton);
            std::vector<UINT> shown;
            for (const auto& box : m_box.All())
                shown.push_back(box.stringId);
            return shown;
        };
        const std::vector<UINT> written{IDS_INITVAL_WRITTEN};
        EXPECT_EQ(click(set), written);
        EXPECT_EQ(dialog.AppliedName()->text(), setName);
        EXPECT_EQ(app.m_InitValApply, 1);
        EXPECT_TRUE(kr::IsFile(file));

        EXPECT_EQ(click(release), std::vector<UINT>{});
        EXPECT_EQ(dialog.AppliedName()->text(), QString::fromUtf8("未设置"));
        EXPECT_EQ(app.m_InitValApply, 0);
        EXPECT_FALSE(kr::IsFile(file));

        EXPECT_EQ(click(set), written);
        EXPECT_EQ(dialog.AppliedName()->text(), setName);
        m_box.AllowUnscripted(false);
        dialog.OnOK();
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(app.m_InitValApply, 1);
    EXPECT_TRUE(kr::IsFile(file));
    ASSERT_EQ(app.m_DeviceInitVal.Ranges.size(), 1u);
    EXPECT_EQ(app.m_DeviceInitVal.Ranges[0], (DeviceData{0, CString(), "D100", "D102", 3}));
}

// Cancel asks before it drops a change; once 设置 has applied the set the
// window holds nothing unsaved, and Cancel closes it without a question.
TEST_F(DeviceDialogsTest, CancelAfterTheSetWasAppliedClosesWithoutAsking)
{
    const CString file = app.GetDeviceInitValFilePath();
    bool openAfterCancel = false;
    const bool ran = RunInitValDialog([&](CDeviceInitValDialog& dialog) {
        QPushButton* set = LabelledButton(dialog, "设置");
        QPushButton* cancel = LabelledButton(dialog, "取消");
        EXPECT_NE(set, nullptr);
        EXPECT_NE(cancel, nullptr);
        if (!set || !cancel)
            return;
        TypeASet(dialog);

        m_box.Clear();
        m_box.Expect(IDNO);
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(m_box.Count(), 1u);
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_SETTINGS_CANCEL_QUESTION));
        openAfterCancel = dialog.isVisible();

        m_box.Clear();
        m_box.Expect(IDOK);
        QTest::mouseClick(set, Qt::LeftButton);
        EXPECT_EQ(m_box.Count(), 1u);
        EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_INITVAL_WRITTEN));
        m_box.Clear();
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(m_box.Count(), 0u) << m_box.Last().text;
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(openAfterCancel) << "a change not applied is not dropped without a word";
    EXPECT_EQ(app.m_InitValApply, 1);
    EXPECT_TRUE(kr::IsFile(file));
    ASSERT_EQ(app.m_DeviceInitVal.Ranges.size(), 1u);
    EXPECT_EQ(app.m_DeviceInitVal.Ranges[0], (DeviceData{0, CString(), "D100", "D102", 3}));
}

} // namespace

} // namespace device_dialogs_test
