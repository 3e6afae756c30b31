// The contact, operand and index-register replace opened from the ribbon of
// the main window, filled in and pressed as a user does; each kept as a
// picture over the program, the contact replace's question beside its hit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <vector>

#include "AppFixture.h"
#include "CmdUI.h"
#include "KREditor/Dialogs/ReplaceDialogs.h"
#include "KREditor/Edit/ReplaceRun.h"
#include "KRP/App/MainApp.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/View/LadderView.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Screenshot.h"
#include "ScriptedMessageBox.h"

namespace replace_window_test {

namespace {

// The picture of the frame with windows drawn over it where they stand.
void Picture(QWidget* frame, const std::vector<std::pair<QWidget*, QPoint>>& windows, const char* name)
{
    // The positions in the list are in the frame's own coordinates, since they are painted onto
    // the frame's image. Windows are drawn in list order, so a later one covers an earlier one
    // where they overlap.
    QImage shot = frame->grab().toImage();
    QPainter painter(&shot);
    for (const auto& [window, at] : windows)
        painter.drawImage(at, window->grab().toImage());
    // The painter must let go of the image before it is saved.
    painter.end();
    const QString path = krtest::ArtifactsDir() + "/" + name;
    EXPECT_TRUE(shot.save(path)) << name;
}

// Gives only a place in the picture and does not move the dialog. The size is settled first
// because the place depends on it: in a frame 1280 wide, a dialog 300 wide is drawn at x = 940.
QPoint TopRight(QWidget* frame, QWidget* dialog)
{
    dialog->adjustSize();
    return QPoint(frame->width() - dialog->width() - 40, 160);
}

class ReplaceWindowTest : public krtest::AppTest {
protected:
    // Builds and closes the project in an application of its own and returns the archive, which
    // the test then opens in a second application.
    CString MakeProject()
    {
        CKRMXMainApp app(KR_BIN_DIR);
        EXPECT_TRUE(app.InitInstance({}));
        CString data = StartProject(app);
        // Row 0 holds M3 as a normally open contact and row 1 as a normally closed one. Row 2 has
        // an operand with an index register, which the operand replace and then the index-register
        // replace both change.
        WriteProgram(app, data, "Main",
                     {"[X0] [M3] ~ (Y0)", "[X1] [/M3] ~ {MOV D0 D1}", "[X2] ~ {MOV D5Z0 D2}", "~ #{END}"});
        WriteProgram(app, data, "Sub", {"[X5] ~ (Y5)", "~ #{END}"});
        app.m_TaskList = MainAndSubTasks();
        app.ExitInstance();
        return Archive();
    }
    void TearDown() override
    {
        // The runners capture locals of the test by reference, so none may outlive it, also when
        // an ASSERT leaves the test early.
        kr::SetModalRunner({});
        AppTest::TearDown();
    }
};

TEST_F(ReplaceWindowTest, TheRibbonOpensTheReplaceDialogsOverTheProgram)
{
    CString archive = MakeProject();
    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({archive}));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CKRMXMainDoc* main = Document(app, "Main");
    ASSERT_NE(main, nullptr);
    CKRMXMainView* view = app.FindProgramView(main);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(app.OpenDocumentFile(main->GetPathName()), main);
    frame->resize(1280, 800);
    frame->show();
    // Lets the show and resize take effect before positions on the screen are compared.
    QCoreApplication::processEvents();
    for (UINT id : {2032u, 2033u, 2049u}) {
        CCmdUI ui(id);
        ASSERT_TRUE(view->OnUpdateCommand(ui)) << id;
        EXPECT_TRUE(ui.IsEnabled()) << id;
    }
    krtest::ScriptedMessageBox boxes;
    boxes.AllowUnscripted();
    // The count to start from: the checks below expect one more undo record for each completed
    // replace, however many elements it changed.
    const int records = main->m_UndoBuffers.GetSize();

    // The contact replace asks beside each M3 contact, the dialog moved
    // next to it first.
    QWidget* running = nullptr;
    std::vector<QRect> besideRows;
    std::vector<QRect> dialogs;
    // Runs while the replace button's click is still in progress. The view's cursor then stands on
    // the contact being asked about, so its cell can be compared with the dialog's place at that
    // moment. Other messages get their default answer.
    boxes.answer = [&](const kr::MessageBoxRequest& request) {
        if (request.stringId != kr::replace::kAskEach || !running)
            return kr::DefaultAnswer(request.type);
        const kr::replace::CellPlace place = kr::replace::ElementPlace(view, view->m_CursorColumn, view->m_CursorRow);
        CPoint top(place.left, place.top);
        CPoint bottom(place.left + view->GetColumnWidth(), place.bottom);
        EXPECT_TRUE(view->ClientToScreen(&top));
        EXPECT_TRUE(view->ClientToScreen(&bottom));
        // Both corners belong to a QRect, so the exclusive bottom edge is reduced by one: a cell
        // from y 100 to 120 covers 100 to 119.
        besideRows.push_back(QRect(QPoint(top.x, top.y), QPoint(bottom.x, bottom.y - 1)));
        dialogs.push_back(running->frameGeometry());
        // Only the first question is pictured. The box is built here from the request's text and
        // only grabbed, never run.
        if (dialogs.size() == 1) {
            QMessageBox question(QMessageBox::Question, kr::ToQString(kr::GetAppName()), kr::ToQString(request.text),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            question.adjustSize();
            // The dialog's position is global, while Picture expects the frame's coordinates.
            const QPoint at = frame->mapFromGlobal(running->pos());
            Picture(
                frame,
                {{running, at}, {&question, QPoint(frame->width() / 2 - question.width() / 2, frame->height() / 2)}},
                "contact_replace_question.png");
        }
        return static_cast<int>(IDYES);
    };
    // Neither Accepted nor Rejected, so the check after the command fails if the runner never
    // meets the contact dialog.
    int contactResult = -1;
    kr::SetModalRunner([&](QDialog& dialog) {
        auto* replace = dynamic_cast<CContactAllReplace*>(&dialog);
        if (!replace)
            return static_cast<int>(QDialog::Rejected);
        EXPECT_TRUE(replace->ConfirmBox()->isChecked());
        replace->DeviceEdit()->setText("m3");
        replace->show();
        QCoreApplication::processEvents();
        Picture(frame, {{replace, TopRight(frame, replace)}}, "contact_replace_dialog.png");
        // Set only around the click, so the answer above measures the dialog just while its
        // replace runs.
        running = replace;
        replace->ReplaceButton()->click();
        running = nullptr;
        contactResult = dialog.result();
        return dialog.result();
    });
    emit frame->GetRibbonBar()->commandTriggered(2032);
    EXPECT_EQ(contactResult, QDialog::Accepted);
    // The two contacts trade types: the open M3 becomes closed and the closed one open. The
    // lower-case "m3" typed above matched both.
    EXPECT_EQ(main->GetContact(2, 0)->GetLadderSymbol(), SymbolContactNot);
    EXPECT_EQ(main->GetContact(2, 1)->GetLadderSymbol(), SymbolContact);
    ASSERT_EQ(dialogs.size(), 2u);
    for (size_t i = 0; i < dialogs.size(); ++i) {
        SCOPED_TRACE(i);
        // Beside the element: at the cell's left edge, clear of its row.
        EXPECT_FALSE(dialogs[i].intersects(besideRows[i]));
        // Stricter than not intersecting: a dialog to the left or right of the cell, but level
        // with it, would fail here.
        EXPECT_TRUE(dialogs[i].top() > besideRows[i].bottom() || dialogs[i].bottom() < besideRows[i].top());
    }
    EXPECT_EQ(main->m_UndoBuffers.GetSize(), records + 1);

    // The operand replace stays open after its run.
    boxes.answer = nullptr;
    bool stayed = false;
    kr::SetModalRunner([&](QDialog& dialog) {
        auto* replace = dynamic_cast<COmReplaceDlg*>(&dialog);
        if (!replace)
            return static_cast<int>(QDialog::Rejected);
        EXPECT_FALSE(replace->FirstStepEdit()->isEnabled());
        replace->SourceStartEdit()->setText("D0");
        replace->SourceEndEdit()->setText("D9");
        replace->DestinationEdit()->setText("D100");
        // The step fields are enabled only for a step range. The choice then goes back to all
        // steps, so the run covers the whole program.
        replace->StepRangeRadio()->click();
        EXPECT_TRUE(replace->FirstStepEdit()->isEnabled());
        replace->AllStepsRadio()->click();
        replace->ReplaceButton()->click();
        // Read straight after the click, because the runner itself ends the dialog as rejected.
        stayed = dialog.result() != QDialog::Accepted;
        Picture(frame, {{replace, TopRight(frame, replace)}}, "operand_replace_dialog.png");
        return static_cast<int>(QDialog::Rejected);
    });
    emit frame->GetRibbonBar()->commandTriggered(2033);
    EXPECT_TRUE(stayed);
    // Each operand keeps its distance from the start of the source range: D0 becomes D100, D1
    // becomes D101 and D5Z0 becomes D105Z0, its index register untouched.
    EXPECT_EQ(main->GetContact(11, 1)->GetOperand(), "D100");
    EXPECT_EQ(main->GetContact(12, 1)->GetOperand(), "D101");
    EXPECT_EQ(main->GetContact(11, 2)->GetOperand(), "D105Z0");

    // The index-register replace: eight registers a page, the values kept
    // while paging, OK closes it after its run.
    kr::SetModalRunner([&](QDialog& dialog) {
        auto* replace = dynamic_cast<CIX_ReplaceDlg*>(&dialog);
        if (!replace)
            return static_cast<int>(QDialog::Rejected);
        EXPECT_EQ(replace->RowLabel(0)->text(), "Z0");
        // This runner never shows the dialog, so the button is asked whether it would be visible
        // along with it.
        EXPECT_TRUE(replace->UpButton()->isVisibleTo(replace));
        replace->ValueEdit(0)->setText("1");
        replace->DownButton()->click();
        EXPECT_EQ(replace->RowLabel(0)->text(), "Z8");
        // The same eight fields serve each page, so Z8 must not show the value typed for Z0.
        EXPECT_TRUE(replace->ValueEdit(0)->text().isEmpty());
        replace->UpButton()->click();
        EXPECT_EQ(replace->ValueEdit(0)->text(), "1");
        // Only digits and the minus sign are typed into a value.
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        // Sent as key presses because setText would bypass the filter on typed characters. The
        // second row is used so that the value of Z0 stays.
        QCoreApplication::sendEvent(replace->ValueEdit(1), &letter);
        QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, "-");
        QCoreApplication::sendEvent(replace->ValueEdit(1), &minus);
        EXPECT_EQ(replace->ValueEdit(1)->text(), "-");
        replace->ValueEdit(1)->clear();
        Picture(frame, {{replace, TopRight(frame, replace)}}, "index_replace_dialog.png");
        // Without confirmation the run does not ask at each hit.
        replace->ConfirmBox()->setChecked(false);
        // A value Z0 cannot hold is refused, and the window stays.
        replace->ValueEdit(0)->setText("32768");
        // Drops earlier messages, so the list below holds only what this press of OK shows.
        boxes.Clear();
        replace->OkButton()->click();
        std::vector<UINT> ids;
        for (const krtest::ScriptedMessageBox::Shown& shown : boxes.All())
            ids.push_back(shown.stringId);
        EXPECT_EQ(ids, std::vector<UINT>{kr::replace::kValueOutOfRange});
        EXPECT_NE(dialog.result(), static_cast<int>(QDialog::Accepted));
        replace->ValueEdit(0)->setText("1");
        replace->OkButton()->click();
        return dialog.result();
    });
    emit frame->GetRibbonBar()->commandTriggered(2049);
    // Works on the operand replace's result, so the order of the runs matters: D105Z0 with Z0 = 1
    // becomes D106, the value added and the index register gone.
    EXPECT_EQ(main->GetContact(11, 2)->GetOperand(), "D106");
    // One record for each of the three replaces; the refused value 32768 left none.
    EXPECT_EQ(main->m_UndoBuffers.GetSize(), records + 3);
    app.ExitInstance();
}

} // namespace

} // namespace replace_window_test
