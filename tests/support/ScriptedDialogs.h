#pragma once
#include <deque>
#include <string>
#include <vector>

#include "DialogService.h"

namespace krtest {

// Answers the file and folder pickers from a script, installed for the
// lifetime of the object; a picker asked when the script is empty answers
// "cancelled". Every question is recorded.
class ScriptedDialogs : public kr::IDialogService {
public:
    struct Asked {
        std::string picker; // "folder", "open" or "save"
        std::string title;  // UTF-8
        std::string start;  // UTF-8
        std::string filter; // UTF-8; empty for a folder
    };

    ScriptedDialogs() : m_previous(kr::SetDialogService(this)) { }
    ~ScriptedDialogs() override { kr::SetDialogService(m_previous); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next picker's answer (GBK); an empty path is a cancel.
    void Answer(const CString& path) { m_script.push_back(path); }

    CString PickFolder(const CString& title, const CString& start) override
    {
        return Next("folder", title, start, CString());
    }
    CString PickOpenFile(const CString& title, const CString& start, const CString& filter) override
    {
        return Next("open", title, start, filter);
    }
    CString PickSaveFile(const CString& title, const CString& start, const CString& filter) override
    {
        return Next("save", title, start, filter);
    }
    HWND GetOwnerWindow() override { return owner; }

    std::vector<Asked> asked;
    HWND owner = nullptr;

private:
    CString Next(const char* picker, const CString& title, const CString& start, const CString& filter)
    {
        asked.push_back({picker, title.ToUtf8(), start.ToUtf8(), filter.ToUtf8()});
        if (m_script.empty())
            return CString();
        CString answer = m_script.front();
        m_script.pop_front();
        return answer;
    }

    kr::IDialogService* m_previous;
    std::deque<CString> m_script;
};

} // namespace krtest
