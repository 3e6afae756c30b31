/*
 * Records the state an update handler sets; a null text still counts as set, but empty.
 */
#include "CmdUI.h"

CCmdUI::~CCmdUI() = default;

void CCmdUI::Enable(BOOL on)
{
    m_enabled = on != FALSE;
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) { m_check = check; }

void CCmdUI::SetText(const char* text)
{
    m_text = text ? text : "";
    m_hasText = true;
}
