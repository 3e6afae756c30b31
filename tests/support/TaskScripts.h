#pragma once
// The task dialog and the program list answered from scripts, the way their
// windows would run them: what a user does in a dialog is what a test does.
// Shared by the application fixture and the fake of the hosts.
#include <deque>
#include <functional>
#include <vector>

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

// The password, task and program-list dialogs of a host answered from
// scripts, and what they were asked.
struct DialogScripts {
    // The next answer in turn; IDCANCEL when none is left.
    int AnswerPassword(const CString& digest)
    {
        passwordsAsked.push_back(digest);
        if (passwordAnswers.empty())
            return IDCANCEL;
        const int answer = passwordAnswers.front();
        passwordAnswers.pop_front();
        return answer;
    }
    // The next answer typed into the task dialog, then OK; IDCANCEL when
    // none is left.
    int AnswerTaskDialog(CTaskEdit& edit)
    {
        edit.OnInitDialog();
        if (tasks.empty())
            return IDCANCEL;
        TaskAnswer answer = tasks.front();
        tasks.pop_front();
        if (answer.pages)
            answer.pages(edit.Pages());
        return edit.Commit(answer.name, answer.number, answer.type) ? IDOK : IDCANCEL;
    }
    // The program list opened over the host's project: the script edits it
    // and answers whether OK is pressed.
    int AnswerProgramList(IConfigHost* host)
    {
        CProgramListEdit edit(host);
        edit.OnInitDialog();
        ++programListsRun;
        if (!programList)
            return IDCANCEL;
        // The script may replace itself while it runs.
        auto running = programList;
        return running(edit) && edit.Commit() ? IDOK : IDCANCEL;
    }

    std::deque<int> passwordAnswers;
    std::vector<CString> passwordsAsked;
    std::deque<TaskAnswer> tasks;
    std::vector<int> newTaskKinds;
    std::function<bool(CProgramListEdit&)> programList;
    int programListsRun = 0;
};

} // namespace krtest
