/*
 * Lets the monitor grid work on a CLdrRoot through the CMonitorEditor interface, by way of two
 * adapters that the source holds itself and hands out by pointer.
 */
#pragma once
#include "KRP/View/MonitorGridCtrl.h"

class CKRMXApp;
class CLdrRoot;
class CView;

// The monitor grid's editor object in the running program: the active
// document's (with the active view) or the application's.
class CCouplerMonitorSource : public CMonitorEditorSource {
public:
    explicit CCouplerMonitorSource(CKRMXApp* app) : m_app(app) { }
    CMonitorEditor* DocumentEditor() override;
    CMonitorEditor* ApplicationEditor() override;

private:
    class CEditor : public CMonitorEditor {
    public:
        int AddMonitor(const CString& name) override;
        int ConvertOperand(const CString& name) override;
        int UpdateMonEntry(const CString& name, int index, int width) override;
        void DeleteMonitor(int index) override;
        int GetDeviceKind(const CString& name) override;
        int SetReset(const CString& name, int value) override;
        int ChangeValue(const CString& name, const CString& value, int width) override;
        CString GetOperandFloatRoundingString(const CString& text) override;
        CString GetMonitorValueString(int index) override;

        // Not owned, and null until Bind fills it. The methods use it unchecked, so only an editor
        // that Bind returned may be called.
        CLdrRoot* m_coupler = nullptr;
        CView* m_view = nullptr;
    };
    CMonitorEditor* Bind(CEditor& editor, CLdrRoot* coupler);

    CKRMXApp* m_app;
    // Separate from m_application, so that binding one leaves the other as it was.
    CEditor m_document;
    CEditor m_application;
};
