/*
 * Forwards the monitor grid's calls to a CLdrRoot. DocumentEditor and ApplicationEditor look that
 * object up afresh on each call, and Bind stores it in a member editor together with the view
 * active at that moment. Adding, updating, deleting and reading an entry pass this view along; the
 * other calls need only the operand's name or text.
 */
#include "KRP/View/CouplerMonitorEditor.h"

#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Model/EditorObject.h"

// Returns the address of the member passed in, so a later call rebinds a pointer that a caller
// still holds. Without a coupler the editor keeps its earlier binding. m_app is used unchecked
// here: both callers test it first.
CMonitorEditor* CCouplerMonitorSource::Bind(CEditor& editor, CLdrRoot* coupler)
{
    if (!coupler)
        return nullptr;
    editor.m_coupler = coupler;
    editor.m_view = m_app->GetActiveView();
    return &editor;
}

CMonitorEditor* CCouplerMonitorSource::DocumentEditor()
{
    // The cast gives null for an active document of another type as well as for none.
    auto* doc = m_app ? dynamic_cast<CKRMXDoc*>(m_app->GetActiveDocument()) : nullptr;
    return doc ? Bind(m_document, AsLdrRoot(doc->GetCoupler())) : nullptr;
}

CMonitorEditor* CCouplerMonitorSource::ApplicationEditor()
{
    return m_app ? Bind(m_application, AsLdrRoot(m_app->m_pCoupler)) : nullptr;
}

int CCouplerMonitorSource::CEditor::AddMonitor(const CString& name) { return m_coupler->AddMonitor(m_view, name); }

int CCouplerMonitorSource::CEditor::ConvertOperand(const CString& name) { return m_coupler->ConvertOperand(name); }

int CCouplerMonitorSource::CEditor::UpdateMonEntry(const CString& name, int index, int width)
{
    return m_coupler->UpdateMonEntry(m_view, name, index, width);
}

void CCouplerMonitorSource::CEditor::DeleteMonitor(int index) { m_coupler->DeleteMonitor(m_view, index); }

int CCouplerMonitorSource::CEditor::GetDeviceKind(const CString& name)
{
    return static_cast<int>(m_coupler->GetDeviceKind(name));
}

int CCouplerMonitorSource::CEditor::SetReset(const CString& name, int value)
{
    return m_coupler->SetReset(name, value);
}

int CCouplerMonitorSource::CEditor::ChangeValue(const CString& name, const CString& value, int width)
{
    return m_coupler->ChangeValue(name, value, width);
}

CString CCouplerMonitorSource::CEditor::GetOperandFloatRoundingString(const CString& text)
{
    return m_coupler->GetOperandFloatRoundingString(text);
}

CString CCouplerMonitorSource::CEditor::GetMonitorValueString(int index)
{
    return m_coupler->GetMonitorValueString(m_view, index);
}
