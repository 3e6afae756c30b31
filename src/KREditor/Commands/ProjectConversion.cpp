/*
 * Translates between list positions and consecutive model codes counted from PLC_LQ30, and flags a
 * changed choice.
 */
#include "ProjectConversion.h"

#include "Interface/KRMXApp.h"

void CProjConvertRule::SetCbxSel(int model)
{
    m_Model = model;
    const int index = model - PLC_LQ30;
    m_InitialIndex = index >= 0 && index < kModels ? index : -1;
}

int CProjConvertRule::GetModel(int selection) const
{
    return selection >= 0 && selection < kModels ? PLC_LQ30 + selection : m_Model;
}

int CProjConvertRule::OnOK(int selection, CKRMXApp* app)
{
    const int model = GetModel(selection);
    // An opening model outside the list leaves m_InitialIndex at -1, so picking even entry 0 then
    // counts as a change.
    if (selection >= 0 && selection < kModels && selection != m_InitialIndex && app)
        app->SetPlcModelChanged(1);
    return model;
}

CString CProjConvertRule::ModelName(int index) { return CKRMXApp::GetPlcModelName(PLC_LQ30 + index); }
