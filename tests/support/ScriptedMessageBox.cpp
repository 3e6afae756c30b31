#include "ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace krtest {

ScriptedMessageBox::ScriptedMessageBox() : m_previous(kr::SetMessageBoxService(this)) { }

ScriptedMessageBox::~ScriptedMessageBox() { kr::SetMessageBoxService(m_previous); }

int ScriptedMessageBox::Show(const kr::MessageBoxRequest& r)
{
    if (onShow)
        onShow(r);
    m_shown.push_back({r.stringId, r.text.ToUtf8(), r.caption.ToUtf8(), r.type, r.timeoutMs});
    // Every box says by its icon what it is: a refusal, a question, a notice or a failure.
    if ((r.type & MB_ICONMASK) == 0)
        ADD_FAILURE() << "message box without an icon " << r.stringId << ": " << r.text.ToUtf8();
    if (m_script.empty()) {
        if (answer)
            return answer(r);
        if (!m_allowUnscripted)
            ADD_FAILURE() << "unexpected message box " << r.stringId << ": " << r.text.ToUtf8();
        return kr::DefaultAnswer(r.type);
    }
    const int reply = m_script.front();
    m_script.pop_front();
    return reply;
}

} // namespace krtest
