#pragma once
// The task dialog and the program list answered from scripts, the way their
// windows would run them: what a user does in a dialog is what a test does.
// Shared by the application fixture and the fakes of the hosts.
#include <deque>
#include <functional>

#include "KRP/ConfigModels/ProgramListEdit.h"
#include "KRP/ConfigModels/TaskEdit.h"
#include "MessageBox.h"

namespace krtest {

struct TaskAnswer {
    CString name;
    CString number;
    int type;
    // What the user does on the type's page before OK.
    std::function<void(CTaskPages&)> pages = {};
};

// The next answer typed into the task dialog, then OK; IDCANCEL when the
// script has none left.
inline int AnswerTaskDialog(std::deque<TaskAnswer>& answers, CTaskEdit& edit)
{
    edit.OnInitDialog();
    if (answers.empty())
        return IDCANCEL;
    TaskAnswer answer = answers.front();
    answers.pop_front();
    if (answer.pages)
        answer.pages(edit.Pages());
    return edit.Commit(answer.name, answer.number, answer.type) ? IDOK : IDCANCEL;
}

// The program list opened over the host's project: the script edits it and
// answers whether OK is pressed.
inline int AnswerProgramList(IConfigHost* host, const std::function<bool(CProgramListEdit&)>& script)
{
    CProgramListEdit edit(host);
    edit.OnInitDialog();
    if (!script)
        return IDCANCEL;
    // The script may replace itself while it runs.
    auto running = script;
    return running(edit) && edit.Commit() ? IDOK : IDCANCEL;
}

} // namespace krtest
