#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "MessageBox.h"

namespace krtest {

// Records every message box and answers from a script. A box that arrives
// when the script is empty is answered by `answer` when a test gave one;
// otherwise it fails the test, unless answering with the default button was
// allowed.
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

    void Expect(int reply) { m_script.push_back(reply); }
    void AllowUnscripted(bool allow = true) { m_allowUnscripted = allow; }
    int Show(const kr::MessageBoxRequest& request) override;

    // Runs as each box comes up, before it is answered: what happens while
    // the user looks at it (a clock that moves on, the thread it came on).
    std::function<void(const kr::MessageBoxRequest&)> onShow;
    // Answers what the script leaves, by what each box asks.
    std::function<int(const kr::MessageBoxRequest&)> answer;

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
