#pragma once
#include <deque>
#include <string>
#include <vector>

#include "MessageBox.h"

namespace krtest {

// Records every message box and answers from a script. A box that arrives
// when the script is empty fails the test, unless answering with the default
// button was allowed.
class ScriptedMessageBox : public kr::IMessageBoxService {
public:
    struct Shown {
        UINT stringId;
        std::string text;    // UTF-8
        std::string caption; // UTF-8
        UINT type;
        DWORD timeoutMs;
    };

    ScriptedMessageBox();
    ~ScriptedMessageBox() override;

    void Expect(int answer) { m_script.push_back(answer); }
    void AllowUnscripted(bool allow = true) { m_allowUnscripted = allow; }
    int Show(const kr::MessageBoxRequest& request) override;

    const std::vector<Shown>& All() const { return m_shown; }
    size_t Count() const { return m_shown.size(); }
    const Shown& Last() const { return m_shown.back(); }
    bool ScriptDone() const { return m_script.empty(); }
    void Clear()
    {
        m_shown.clear();
        m_script.clear();
    }

private:
    kr::IMessageBoxService* m_previous;
    std::deque<int> m_script;
    std::vector<Shown> m_shown;
    bool m_allowUnscripted = false;
};

} // namespace krtest
