// A user's first program, at the keyboard: a new project through its dialog,
// the program opened from the program tree, the ladder typed into the ladder
// view and the entry dialog it opens, converted with F4, saved, closed and
// opened again.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

#include "KeyboardSession.h"
#include "KREditor/Convert/Mnemonic.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/RibbonBar.h"
#include "LadderText.h"
#include "qt/QtModal.h"
#include "Screenshot.h"

namespace keyboard_session_test {

namespace {

using Lines = std::vector<std::string>;
using Code = std::vector<std::vector<BYTE>>;
using krtest::KeyboardSession;
using krtest::Press;

Code ObjectCode(CKRMXDoc* doc)
{
    Code code;
    for (int n = 0; n < doc->GetContactMemZoneSize(); ++n) {
        const CByteArray* c = doc->GetContactMemZone(n)->GetCode();
        code.emplace_back(c->GetData(), c->GetData() + c->GetSize());
    }
    return code;
}

TEST_F(KeyboardSession, AProgramTypedAtTheKeyboardIsConvertedSavedAndReopenedAsItWas)
{
    m_project.name = "Line1";
    m_project.model = "LQ60E";
    m_project.folder = m_location.ToUtf8();
    m_project.programs = {{"MAIN", "1", 1}};
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_NEW));
    ASSERT_EQ(app.m_ProjTitle, "Line1");
    ASSERT_EQ(ProgramNames(), Lines{"MAIN"});
    frame->resize(1280, 800);
    frame->show();

    OpenFromTree("MAIN");
    CKRMXMainView* view = m_window->GetView();
    auto* doc = dynamic_cast<CKRMXMainDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);

    // Each line goes where the cursor stands, and the cursor moves on.
    EXPECT_EQ(Type("ld x0"), "ld x0") << "the key typed in the view stays in the line";
    Type("ani x1");
    Type("out y0");
    EXPECT_EQ(view->m_CursorColumn, 1);
    EXPECT_EQ(view->m_CursorRow, 1);
    Type("or y0");
    // The timer in parallel with Y0: a vertical line drawn up from the next
    // cell with Ctrl+Up, which takes the cursor along, and back down.
    Press(m_window, Qt::Key_Right);
    Press(m_window, Qt::Key_Up, {}, Qt::ControlModifier);
    Press(m_window, Qt::Key_Down);
    Type("out t0 k100");
    // END is there already: the dialog says so and is given up.
    m_box.Expect(IDOK);
    Type("end");
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().stringId, 1127u);
    const Lines typed = krtest::BlockText(doc->m_pContactMemZoneArray);
    EXPECT_EQ(typed,
              (Lines{"|[X0] d[/X1] d- - - - - - - - - (Y0)", "|[Y0] u. u- - - - - - - - - (T0 K100)",
                     "|- - - - - - - - - - - #{END}"}));
    EXPECT_EQ(doc->IsModified(), 1);
    QDir().mkpath(QString(KR_BIN_DIR) + "/../artifacts");
    EXPECT_TRUE(frame->grab().save(QString(KR_BIN_DIR) + "/../artifacts/keyboard-session.png"));

    // F4 converts: the code is the program as typed.
    Press(m_window, Qt::Key_F4);
    Code code = ObjectCode(doc);
    CByteArray whole;
    for (const auto& statement : code)
        for (BYTE b : statement)
            whole.Add(b);
    std::unique_ptr<CMnemonicArray> listing(app.m_pCoupler->ConvertObjectToMnemonic(whole));
    ASSERT_NE(listing, nullptr);
    Lines mnemonics;
    for (CMnemonic* m : *listing)
        mnemonics.push_back(m->GetString().Std());
    EXPECT_EQ(mnemonics, (Lines{"LD X0", "OR Y0", "ANI X1", "OUT Y0", "OUT T0 K100", "END"}));

    // Saved and its window closed; the project closes as another one is
    // made, and opens again from its file.
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_SAVE));
    EXPECT_EQ(doc->IsModified(), 0);
    CChildFrame* child = frame->MDIGetActive();
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_CLOSE));
    EXPECT_TRUE(child->isHidden());
    m_project = {"Scratch", "LQ60E", m_location.ToUtf8(), {}, {}, 0};
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_NEW));
    ASSERT_EQ(app.m_ProjTitle, "Scratch");
    m_pickers.Answer(kr::JoinPath(m_location, "Line1.qvdf2"));
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_OPEN));
    EXPECT_EQ(m_box.Count(), 1u) << "nothing was left unsaved: " << m_box.Last().text;
    ASSERT_EQ(app.m_ProjTitle, "Line1");
    OpenFromTree("MAIN");
    CKRMXDoc* again = m_window->GetView()->GetDocument();
    EXPECT_EQ(krtest::BlockText(again->m_pContactMemZoneArray), typed);
    EXPECT_EQ(ObjectCode(again), code);
}

// The lists and the pointer jump open from their keys and ribbon buttons
// in the program's window.
TEST_F(KeyboardSession, TheListAndJumpKeysAndButtonsOpenTheirDialogs)
{
    NewProjectWithMain("Line2");
    ASSERT_FALSE(HasFatalFailure());
    CMainFrame* frame = app.GetMainFrame();
    std::vector<std::string> opened;
    m_other = [&](QDialog& dialog) {
        opened.push_back(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    };
    for (int key : {Qt::Key_F2, Qt::Key_F4}) {
        // Shift held down as its own key around the function key.
        QKeyEvent hold(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QApplication::sendEvent(m_window, &hold);
        Press(m_window, key, {}, Qt::ShiftModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(m_window, &release);
    }
    Press(m_window, Qt::Key_J, QString(QChar(10)), Qt::ControlModifier);
    EXPECT_EQ(opened, (Lines{"CContactCoilList", "CUseOmListDlg", "CJumpDlg"}));

    opened.clear();
    frame->UpdateCommandUI();
    for (UINT id : {2023u, 2024u, 2089u}) {
        QAction* button = frame->GetRibbonBar()->FindCommand(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isEnabled()) << id;
        button->trigger();
    }
    EXPECT_EQ(opened, (Lines{"CContactCoilList", "CUseOmListDlg", "CJumpDlg"}));
    m_other = nullptr;
}

// What a new user meets first: the program list that follows a new project
// says how to add a program, a device the model does not have is named when
// it is typed, and Ctrl+S saves wherever the focus is, whichever tab of the
// ribbon shows.
TEST_F(KeyboardSession, ANewUsersFirstProgramMessagesAndSaveKey)
{
    m_project.name = "Line1";
    m_project.model = "LQ60E";
    m_project.folder = m_location.ToUtf8();
    m_project.programs = {{"MAIN", "1", 1}};
    bool hintShown = false;
    kr::ModalRunner answering = kr::SetModalRunner([&](QDialog& dialog) {
        if (auto* list = dynamic_cast<CCreateProgDialog*>(&dialog)) {
            dialog.show();
            hintShown =
                list->GetEmptyHint()->isVisible() && list->GetEmptyHint()->text().contains(QString::fromUtf8("新建"));
            const QString artifacts = krtest::ArtifactsDir();
            const QString platform = QGuiApplication::platformName() == "xcb" ? "xvfb" : "offscreen";
            dialog.grab().save(artifacts + "/program-list-first-" + platform + ".png");
            dialog.hide();
        }
        return Answer(dialog);
    });
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_NEW));
    kr::SetModalRunner(answering);
    EXPECT_TRUE(hintShown);
    frame->resize(1280, 800);
    frame->show();
    OpenFromTree("MAIN");
    auto* doc = dynamic_cast<CKRMXMainDoc*>(m_window->GetView()->GetDocument());
    ASSERT_NE(doc, nullptr);

    // A device the model has not: the message names it.
    m_box.Expect(IDOK);
    Type("ld q99");
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_EQ(m_box.Last().text, "软元件“Q99”不存在：该PLC机型没有这个软元件。");
    EXPECT_EQ(m_box.Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

    // Ctrl+S in the ladder, in the program tree and on the ribbon, with the
    // ribbon showing another tab than the one of the save button.
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    auto* ribbon = frame->GetRibbonBar();
    auto* tree = frame->findChild<QTreeView*>("programTree");
    ASSERT_NE(tree, nullptr);
    const CString archive = kr::JoinPath(m_location, "Line1.qvdf2");
    int rung = 0;
    for (QWidget* focus : std::initializer_list<QWidget*>{m_window, tree, ribbon->tabBar()}) {
        SCOPED_TRACE(focus->metaObject()->className());
        ribbon->setCurrentIndex(ribbon->count() - 1);
        Type("ld x" + std::to_string(rung));
        Type("out y" + std::to_string(rung++));
        ASSERT_EQ(doc->IsModified(), 1);
        ASSERT_TRUE(kr::RemoveFile(archive));
        frame->UpdateCommandUI();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(doc->IsModified(), 0);
        EXPECT_TRUE(kr::IsFile(archive));
    }
}

// Ctrl+Z takes back what the ladder's keys did, as the ribbon's Undo does,
// wherever the focus is in the program's window; Ctrl+Home and Ctrl+End go
// to the first and last statement.
TEST_F(KeyboardSession, CtrlZUndoesTheLaddersKeysAndCtrlHomeAndEndMove)
{
    NewProjectWithMain("Line3");
    ASSERT_FALSE(HasFatalFailure());
    CMainFrame* frame = app.GetMainFrame();
    CKRMXMainView* view = m_window->GetView();
    CKRMXDoc* doc = view->GetDocument();
    Type("ld x0");
    Type("out y0");
    Type("ld x1");
    Type("out y1");
    const Lines typed = krtest::BlockText(doc->m_pContactMemZoneArray);

    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    m_window->setFocus();
    view->m_CursorRow = 0;
    view->m_CursorColumn = 1;
    Press(m_window, Qt::Key_Delete);
    ASSERT_NE(krtest::BlockText(doc->m_pContactMemZoneArray), typed);
    frame->UpdateCommandUI();
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(krtest::BlockText(doc->m_pContactMemZoneArray), typed);

    Press(m_window, Qt::Key_End, {}, Qt::ControlModifier);
    EXPECT_EQ(view->m_CursorRow, doc->GetContactMemZoneSize() - 1);
    Press(m_window, Qt::Key_Home, {}, Qt::ControlModifier);
    EXPECT_EQ(view->m_CursorRow, 0);
    EXPECT_EQ(view->m_CursorColumn, 1);
    EXPECT_EQ(krtest::BlockText(doc->m_pContactMemZoneArray), typed) << "moving changes nothing";
}

// The keys the ladder's menus show are the window's accelerators: they take
// the key before the ladder's own Ctrl letters, and a key whose command is
// disabled is taken all the same. Ctrl+B pastes a row, and with none copied
// it deletes nothing; Ctrl+X cuts the block selected from the step column.
TEST_F(KeyboardSession, TheMenusKeysTakeTheKeyBeforeTheLadder)
{
    NewProjectWithMain("Line4");
    ASSERT_FALSE(HasFatalFailure());
    CMainFrame* frame = app.GetMainFrame();
    CKRMXMainView* view = m_window->GetView();
    CKRMXDoc* doc = view->GetDocument();
    Type("ld x0");
    Type("out y0");
    Type("ld x1");
    Type("out y1");
    const Lines typed = krtest::BlockText(doc->m_pContactMemZoneArray);
    ASSERT_EQ(typed.size(), 3u);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    m_window->setFocus();

    ASSERT_EQ(app.GetLineBuffer(), nullptr);
    view->m_CursorRow = 0;
    view->m_CursorColumn = 2;
    QTest::keyClick(m_window, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(krtest::BlockText(doc->m_pContactMemZoneArray), typed) << "nothing to paste, nothing deleted";

    // Each block operation asks first.
    m_box.Expect(IDYES);
    QTest::keyClick(m_window, Qt::Key_L, Qt::ControlModifier);
    ASSERT_NE(app.GetLineBuffer(), nullptr);
    view->m_CursorRow = 1;
    m_box.Expect(IDYES);
    QTest::keyClick(m_window, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(krtest::BlockText(doc->m_pContactMemZoneArray), (Lines{typed[0], typed[0], typed[2]}));
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(krtest::BlockText(doc->m_pContactMemZoneArray), typed);

    // The second rung selected from the step column with Ctrl+Down, cut.
    view->m_CursorRow = 1;
    view->m_CursorColumn = 0;
    QTest::keyClick(m_window, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(view->m_SelectActive, 1);
    m_box.Expect(IDYES);
    QTest::keyClick(m_window, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(krtest::BlockText(doc->m_pContactMemZoneArray), (Lines{typed[0], typed[2]}));
    EXPECT_EQ(view->m_SelectActive, 0);
}

// Ctrl+F4 closes the program window on every desktop, Ctrl+W (a desktop's
// close key on some) does not; the window buttons arrange the windows and
// close none.
TEST_F(KeyboardSession, CtrlF4ClosesTheProgramWindowAndTheWindowButtonsArrangeThem)
{
    NewProjectWithMain("Line5");
    ASSERT_FALSE(HasFatalFailure());
    CMainFrame* frame = app.GetMainFrame();
    CChildFrame* child = frame->MDIGetActive();
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    for (UINT id : {ID_WINDOW_CASCADE_KR, ID_WINDOW_TILE_KR}) {
        frame->UpdateCommandUI();
        frame->GetRibbonBar()->FindCommand(id)->trigger();
        EXPECT_TRUE(child->isVisible()) << id;
    }
    m_window->setFocus();
    QTest::keyClick(m_window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(child->isVisible());
    QTest::keyClick(m_window, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(child->isVisible());
}

} // namespace

} // namespace keyboard_session_test
