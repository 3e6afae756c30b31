#pragma once
#include "CString.h"

// The state of one command as its update handler leaves it: enabled,
// checked, and optionally a new text. Menus, the ribbon and tool bars build
// one per command, let the command's update handler set it, and show the
// result. A command starts enabled, as one with a handler is; whoever routes
// the update disables a command that no target handles.
class KRPLATFORM_API CCmdUI {
public:
    explicit CCmdUI(UINT id = 0) : m_nID(id) { }
    virtual ~CCmdUI();

    virtual void Enable(BOOL on = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const char* text);

    UINT m_nID;
    BOOL m_bEnableChanged = FALSE;

    bool IsEnabled() const { return m_enabled; }
    int GetCheck() const { return m_check; }
    bool HasText() const { return m_hasText; }
    const CString& GetText() const { return m_text; }

private:
    bool m_enabled = true;
    int m_check = 0;
    bool m_hasText = false;
    CString m_text;
};
