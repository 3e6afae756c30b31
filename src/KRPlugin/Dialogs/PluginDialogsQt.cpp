// The model's dialogs that the plug-in's commands open in the running
// program, installed as the plug-in loads.
#include <QApplication>

#include "ComDialog.h"
#include "DebugDialog.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Model/EditorObject.h"
#include "KRPlugin/Commands/PluginDialogs.h"
#include "KRPlugin/KRPluginApi.h"

namespace {

// Dialogs not built yet keep telling the user so. Without a user interface
// (headless runs) nothing opens.
class CQtPluginDialogs : public kr::plugin::IPluginDialogs {
public:
    CQtPluginDialogs()
    {
        // Dialogs installed before the plug-in loaded stay in force.
        if (kr::plugin::IPluginDialogs* previous = kr::plugin::SetPluginDialogs(this))
            kr::plugin::SetPluginDialogs(previous);
    }
    ~CQtPluginDialogs() override
    {
        if (kr::plugin::GetPluginDialogs() == this)
            kr::plugin::SetPluginDialogs(nullptr);
    }
    CQtPluginDialogs(const CQtPluginDialogs&) = delete;
    CQtPluginDialogs& operator=(const CQtPluginDialogs&) = delete;

    void BreakConditions(CKRMXDoc* doc, CKRMXView*) override
    {
        if (!qApp || !doc)
            return;
        // The view's window is the active one when its command runs.
        CDebugDialog dialog(QApplication::activeWindow());
        dialog.InvokeDebugDialog(AsLdrRoot(doc->GetCoupler()), doc);
    }

    void CommunicationSettings(ProjectNodeData* nodes) override
    {
        if (qApp)
            KrOnlineSetting(nodes);
    }
};

CQtPluginDialogs g_pluginDialogs;

} // namespace
