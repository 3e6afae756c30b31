#pragma once
// The new project dialog, the program list that follows it and the task
// dialog, answered as a user does: their fields filled in, then their own
// buttons pressed. For a test's modal runner (kr::SetModalRunner).
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

#include "KRP/Dialogs/CreateProgDialog.h"
#include "KRP/Dialogs/NewWindow.h"
#include "KRP/Dialogs/TaskNewDialog.h"

namespace krtest {

struct NewProjectAnswer {
    struct Program {
        std::string name;
        std::string number;
        int type;
    };
    std::string name;
    std::string model;
    std::string folder;
    // Added one by one with the program list's new button.
    std::vector<Program> programs;
    // Sees each dialog filled in, just before its closing button is pressed.
    std::function<void(QDialog&)> filled;
    size_t next = 0;
};

// The dialog's result, or -1 for a dialog that is none of these three.
inline int AnswerProjectDialog(QDialog& dialog, NewProjectAnswer& answer)
{
    auto press = [&](const char* button) {
        if (answer.filled)
            answer.filled(dialog);
        if (auto* b = dialog.findChild<QPushButton*>(button))
            b->click();
        return dialog.result();
    };
    if (auto* project = dynamic_cast<CNewWindow*>(&dialog)) {
        project->GetNameEdit()->setText(QString::fromStdString(answer.name));
        project->GetModelList()->setCurrentText(QString::fromStdString(answer.model));
        project->GetFolderEdit()->setText(QString::fromStdString(answer.folder));
        return press("create");
    }
    if (dynamic_cast<CCreateProgDialog*>(&dialog)) {
        while (answer.next < answer.programs.size())
            if (auto* add = dialog.findChild<QPushButton*>("new")) {
                const size_t before = answer.next;
                add->click();
                if (answer.next == before)
                    break;
            }
        return press("ok");
    }
    if (auto* task = dynamic_cast<CTaskNewDialog*>(&dialog)) {
        if (answer.next >= answer.programs.size())
            return QDialog::Rejected;
        const NewProjectAnswer::Program& program = answer.programs[answer.next++];
        task->GetNameEdit()->setText(QString::fromStdString(program.name));
        task->GetNumberEdit()->setText(QString::fromStdString(program.number));
        task->GetTypeList()->setCurrentIndex(program.type);
        if (answer.filled)
            answer.filled(dialog);
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                    b->click();
                    break;
                }
        return dialog.result();
    }
    return -1;
}

} // namespace krtest
