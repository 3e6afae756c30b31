// The controller-model plug-in's settings windows as a user reaches them in
// the main window: the I/O module window from the parameter tree, the bulk
// comment editor from the plug-in's command, the FUNC registration window
// from the parameter tree, and the scan time and device range windows from
// their commands. Each is driven through its widgets; the first three are
// pictured under build/artifacts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTabWidget>

#include "Common.h"
#include "DialogKeys.h"
#include "Interface/IOBasicInfo.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Ui/EditorUi.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/View/LadderView.h"
#include "ProjectFixture.h"
#include "PumpEvents.h"
#include "qt/QtModal.h"
#include "Screenshot.h"

namespace plugin_windows_test {

namespace {

// Finds a widget by its object name, which in these windows is often a number written as text.
// EXPECT is used because ASSERT returns without a value and cannot stand in a function that
// returns one; a missing widget is reported by name and comes back as nullptr.
template <class W> W* Child(QWidget& window, const char* name)
{
    W* widget = window.findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Activation is only a request to the window system and may be granted later, so events are pumped
// until the window really is the active one.
void Activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    EXPECT_TRUE(krtest::Pump([&] { return window.isActiveWindow(); }));
}

// Sends the press and the release straight to the target, whichever widget has the focus. The text
// is what an editor inserts; a character without a key of its own can be sent as Key_unknown with
// its text.
void Press(QWidget* target, Qt::Key key, const QString& text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
    QApplication::processEvents();
}

using krtest::ClickOk;

class PluginWindowsTest : public krtest::ProjectTest {
protected:
    void TearDown() override
    {
        // The runners capture locals of the test by reference, so none may stay installed once the
        // test body is left, also when a failed ASSERT ended it early.
        kr::SetModalRunner({});
        krtest::ProjectTest::TearDown();
    }
};

TEST_F(PluginWindowsTest, TheIoModuleWindowFromTheParameterTree)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    CParameterViewTree& para = app.GetParameterTree();
    para.SetTreeNode(2);
    HTREEITEM node = para.FindNode(LoadResString(IDS_PARA_COMM), LoadResString(IDS_PARA_IO_MODULE));
    ASSERT_NE(node, nullptr);
    // Cleared first, so that the 1 expected at the end can only come from what follows.
    app.SetPlcModelChanged(0);
    // The checks inside the runner are skipped silently if no window opens; the count shows that
    // it ran, and ran once.
    int runs = 0;
    kr::SetModalRunner([&](QDialog& dialog) {
        ++runs;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("高速I/O设置"));
        Child<QLineEdit>(dialog, "1638")->setText("25");
        Child<QTabWidget>(dialog, "1276")->setCurrentIndex(1);
        Child<QComboBox>(dialog, "1722")->setCurrentIndex(1); // Y0: axis positioning output
        Child<QLineEdit>(dialog, "1639")->setText("1500");
        krtest::SaveScreenshot(&dialog, "main-io-module");
        Child<QPushButton>(dialog, "1")->click();
        return dialog.result();
    });
    // The double click takes no argument and works on the selected node, so the selection has to
    // come first.
    para.SelectItem(node);
    para.OnDblClkTree();
    ASSERT_EQ(runs, 1);
    const IOBasicInfo& io = *app.m_NodeData.IOModule;
    // The texts typed arrive as numbers in the first entry of each array: "25" as 25, "1500" as
    // 1500.
    EXPECT_EQ(io.Smoothing[0], 25);
    EXPECT_EQ(io.OutputTypeSel[0], static_cast<int>(OutputAxis));
    EXPECT_EQ(io.NewAxis[0].BaseSpeed, 1500);
    EXPECT_EQ(app.IsPlcModelChanged(), 1);
}

TEST_F(PluginWindowsTest, TheCommentListFromThePluginsCommand)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    app.OpenDocumentFile(ProgramFile("Main"));
    // Checked before the command is routed, so that a program that failed to open shows up here
    // and not as a window that never came.
    ASSERT_NE(dynamic_cast<CKRMXMainView*>(app.GetActiveView()), nullptr);
    int runs = 0;
    kr::SetModalRunner([&](QDialog& dialog) {
        ++runs;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("编辑注释列表"));
        dialog.resize(1100, 520);
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the keys below go to it. It is asked again for each character, because the first may
        // open an editor that takes the focus.
        Activate(dialog);
        // The grid has the keyboard on X0's comment.
        for (QChar ch : QString::fromUtf8("启动"))
            Press(QApplication::focusWidget(), Qt::Key_unknown, QString(ch));
        auto* field = Child<QLineEdit>(dialog, "1064");
        field->setFocus();
        field->setText("M100");
        Press(field, Qt::Key_Return);
        EXPECT_EQ(field->text(), "M100");
        krtest::SaveScreenshot(&dialog, "main-comment-list");
        Child<QPushButton>(dialog, "1")->click();
        return dialog.result();
    });
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2036));
    ASSERT_EQ(runs, 1);
    // Read from the coupler after the window has closed, so the comment must have left the grid
    // and reached the project.
    EXPECT_EQ(app.m_pCoupler->GetComment("X0", 1), CString::FromUtf8("启动"));
}

TEST_F(PluginWindowsTest, TheFuncRegistrationWindowEditsTheProjectsFunctionTable)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    // Slot 1 is filled and slot 0 left free: the window must show the old entry, and writing the
    // new one must leave it as it was.
    app.m_FuncSettings[1] = tagFuncInfo{1, "OLD", "kept"};
    app.OpenDocumentFile(ProgramFile("Main"));
    auto* doc = dynamic_cast<CKRMXMainDoc*>(app.GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    // Both marks are reset after the program is opened, so that the checks further down see only
    // what the registration sets.
    doc->SetModifiedFlag(FALSE);
    doc->SetIOModuleFlag(0);
    CParameterViewTree& para = app.GetParameterTree();
    HTREEITEM node = para.FindNode(LoadResString(IDS_PARA_PLC), LoadResString(IDS_PARA_FUNC_REGISTRATION));
    ASSERT_NE(node, nullptr);
    int runs = 0;
    kr::SetModalRunner([&](QDialog& dialog) {
        ++runs;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("FUNC注册"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "2773")->text(), "OLD");
        Child<QLineEdit>(dialog, "2771")->setText("PID");
        Child<QLineEdit>(dialog, "2772")->setText(QString::fromUtf8("温度调节"));
        krtest::SaveScreenshot(&dialog, "main-func-registration");
        Child<QPushButton>(dialog, "1004")->click();
        return dialog.result();
    });
    m_box.AllowUnscripted(); // "FUNC registration finished"
    const CString archive = kr::JoinPath(m_location, "Demo.qvdf2");
    // Creating the project left an archive behind. With it removed, the later check that the file
    // exists proves that the registration itself saved the project.
    ASSERT_TRUE(kr::RemoveFile(archive));
    para.SelectItem(node);
    para.OnDblClkTree();
    ASSERT_EQ(runs, 1);
    // The table conversion and download read, not a copy of it.
    EXPECT_EQ(app.m_FuncSettings[0].Name, CString("PID"));
    EXPECT_EQ(app.m_FuncSettings[0].Comment, CString::FromUtf8("温度调节"));
    EXPECT_EQ(app.m_FuncSettings[1].Name, CString("OLD"));
    EXPECT_EQ(app.m_FuncSettings[1].Comment, CString("kept"));
    // A new name: the programs calling FUNC blocks are converted again.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetIOModuleFlag(), 1);
    // The project is saved with the table and gives it back.
    ASSERT_TRUE(kr::IsFile(archive));
    // Another project empties the table in memory, so the name found after reopening must come
    // from the archive.
    NewProject("Other");
    EXPECT_TRUE(app.m_FuncSettings[0].Name.IsEmpty());
    ASSERT_EQ(app.OpenProject(archive), 1);
    EXPECT_EQ(app.m_FuncSettings[0].Name, CString("PID"));
}

TEST_F(PluginWindowsTest, TheParameterWindowsCommitIntoTheProjectsRecords)
{
    NewProject("Demo", "LQ60E", {{"Main", "1", 1}});
    app.OpenDocumentFile(ProgramFile("Main"));
    ASSERT_NE(dynamic_cast<CKRMXMainView*>(app.GetActiveView()), nullptr);
    app.SetPlcModelChanged(0);
    int runs = 0;
    kr::SetModalRunner([&](QDialog& dialog) {
        ++runs;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("参数设置"));
        // With no name given, findChild returns the first match: the test relies on the scan time
        // check box and edit field being the first of their kind in the window.
        dialog.findChild<QCheckBox*>()->setChecked(true);
        dialog.findChild<QLineEdit*>()->setText("12.5");
        ClickOk(dialog);
        return dialog.result();
    });
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2991));
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(app.m_ParamTable.ScanExecuteMode, 1);
    // The field's value is stored times 1000: 12.5 becomes 12500.
    EXPECT_EQ(app.m_ParamTable.ScanCycTime, 12500);
    // The scan time leaves the model-changed mark at 0, while the device range below sets it to 1.
    EXPECT_EQ(app.IsPlcModelChanged(), 0);

    kr::SetModalRunner([&](QDialog& dialog) {
        ++runs;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("软元件配置"));
        // The sliders stand in the window's order: X, Y, M, B, SB, F, S, L, T ...
        const QList<QSlider*> sliders = dialog.findChildren<QSlider*>();
        // Counted from zero in the order above: X is 0, Y is 1, and T, the ninth, is 8.
        constexpr int kSliderT = 8;
        EXPECT_GT(sliders.size(), kSliderT);
        // The lambda returns a value, so ASSERT cannot be used; the condition keeps the index in
        // range, and the window is still confirmed when sliders are missing.
        if (sliders.size() > kSliderT)
            sliders[kSliderT]->setValue(224);
        ClickOk(dialog);
        return dialog.result();
    });
    ASSERT_TRUE(app.GetMainFrame()->RouteCommand(2993));
    // The counter goes on from the first window, so 2 means one run for each command.
    ASSERT_EQ(runs, 2);
    EXPECT_EQ(app.m_DeviceAreas.OmNum.Num[OmT], 224u);
    EXPECT_EQ(app.IsPlcModelChanged(), 1);
}

} // namespace

} // namespace plugin_windows_test
