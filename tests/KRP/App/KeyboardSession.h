#pragma once
// The main window at the keyboard: a new project through its dialog, the
// program opened from the program tree, and lines typed into the ladder
// view and the entry dialog it opens.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

#include <cctype>
#include <functional>
#include <string>

#include "ItemViewClicks.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "KRP/Frame/MainFrm.h"
#include "ProjectDialogs.h"
#include "ProjectFixture.h"
#include "qt/QtModal.h"

namespace krtest {

inline int QtKeyOf(char c)
{
    if (std::isalpha(static_cast<unsigned char>(c)))
        return Qt::Key_A + (std::toupper(static_cast<unsigned char>(c)) - 'A');
    if (std::isdigit(static_cast<unsigned char>(c)))
        return Qt::Key_0 + (c - '0');
    // The keys of the other printable characters carry their codes.
    return c == ' ' ? Qt::Key_Space : std::ispunct(static_cast<unsigned char>(c)) ? c : 0;
}

// One key pressed and let go on a widget, with the text it types; Ctrl is
// held down around it when asked, as its own key.
inline void Press(QWidget* widget, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (ctrl) {
        QKeyEvent hold(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QApplication::sendEvent(widget, &hold);
    }
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &up);
    if (ctrl) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
}

inline void TypeText(QWidget* widget, const std::string& text)
{
    for (char c : text)
        Press(widget, QtKeyOf(c), QString(QChar(c)));
}

// The program started in this process with its own dialogs, which answer
// from scripts: the project dialogs from m_project, the entry dialog opened
// on a key typed in the ladder view with the rest of the line and Enter.
class KeyboardSession : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        app.realDialogs = true;
        m_previous = kr::SetModalRunner([this](QDialog& dialog) { return Answer(dialog); });
    }
    void TearDown() override
    {
        kr::SetModalRunner(m_previous);
        ProjectTest::TearDown();
    }

    int Answer(QDialog& dialog)
    {
        const int project = AnswerProjectDialog(dialog, m_project);
        if (project != -1)
            return project;
        if (m_other)
            return m_other(dialog);
        if (QByteArray(dialog.metaObject()->className()) != "CInputInstructionDialog") {
            ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
            return QDialog::Rejected;
        }
        // The entry dialog opened on the key typed in the view: the rest of
        // the line goes into its field, then Enter.
        dialog.show();
        auto* edit = dialog.findChild<QLineEdit*>();
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return QDialog::Rejected;
        TypeText(edit, m_rest);
        m_shown = edit->text().toStdString();
        Press(edit, Qt::Key_Return);
        // Refused: the dialog stays open with the line for correction, and
        // the user gives up with Escape.
        if (dialog.isVisible())
            Press(edit, Qt::Key_Escape);
        return dialog.result();
    }

    // The cursor on the first cell of END, where a line typed makes a row.
    void AtEnd()
    {
        CKRMXMainView* view = m_window->GetView();
        view->m_CursorColumn = 1;
        view->m_CursorRow = view->GetContactMemZoneSize() - 1;
    }

    // A line typed at the ladder view: its first key in the view, which
    // opens the entry dialog; what the dialog's field showed.
    std::string Type(const std::string& line)
    {
        m_rest = line.substr(1);
        m_shown.clear();
        Press(m_window, QtKeyOf(line[0]), QString(QChar(line[0])));
        return m_shown;
    }

    // A double-click on the program's node of the program tree.
    void OpenFromTree(const char* name)
    {
        auto* tree = app.GetMainFrame()->findChild<QTreeView*>("programTree");
        ASSERT_NE(tree, nullptr);
        QModelIndex found;
        for (int root = 0; root < tree->model()->rowCount() && !found.isValid(); ++root) {
            const QModelIndex kind = tree->model()->index(root, 0);
            for (int row = 0; row < tree->model()->rowCount(kind); ++row)
                if (tree->model()->index(row, 0, kind).data().toString() == name)
                    found = tree->model()->index(row, 0, kind);
        }
        ASSERT_TRUE(found.isValid()) << name;
        DoubleClick(tree, found);
        CChildFrame* child = app.GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        m_window = dynamic_cast<CLadderViewWnd*>(child->widget());
        ASSERT_NE(m_window, nullptr);
        ASSERT_EQ(m_window->GetView()->GetDocument()->GetTitle(), name);
    }

    // A new project of one program, MAIN, open in its window of a shown frame.
    void NewProjectWithMain(const char* name)
    {
        m_project.name = name;
        m_project.model = "LQ60E";
        m_project.folder = m_location.ToUtf8();
        m_project.programs = {{"MAIN", "1", 1}};
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_TRUE(frame->RouteCommand(ID_FILE_NEW));
        frame->resize(1280, 800);
        frame->show();
        OpenFromTree("MAIN");
    }

    NewProjectAnswer m_project;
    kr::ModalRunner m_previous;
    // Answers the dialogs other than the project's when set.
    std::function<int(QDialog&)> m_other;
    CLadderViewWnd* m_window = nullptr;
    std::string m_rest;
    std::string m_shown;
};

} // namespace krtest
