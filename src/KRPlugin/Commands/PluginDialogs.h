#pragma once
#include "Framework.h"
#include "KRPlugin/KRPluginExport.h"

class CKRMXDoc;
class CKRMXView;
class CTreeCtrl;
struct ProjectNodeData;
struct PlcTypeData;

namespace kr::plugin {

// The model's own dialogs that the plug-in's commands and project-tree
// nodes open. A dialog that is not there yet tells the user so and changes
// nothing; tests install their own.
class KRPLUGIN_CPP_API IPluginDialogs {
public:
    virtual ~IPluginDialogs() = default;
    virtual void CommentList(CKRMXView* view);
    virtual void BreakConditions(CKRMXDoc* doc, CKRMXView* view);
    virtual void CommunicationSettings(ProjectNodeData* nodes);
    virtual void ScanTimeSettings(CKRMXView* view);
    virtual void DeviceRanges(CKRMXView* view);
    // The settings of a project-tree node: Ethernet, I/O module or a serial
    // port (1 to 5).
    virtual void Ethernet(CTreeCtrl* tree, ProjectNodeData* nodes, PlcTypeData* plc);
    virtual void IOModule(CDocument* doc, CTreeCtrl* tree, ProjectNodeData* nodes, PlcTypeData* plc);
    virtual void SerialPort(CTreeCtrl* tree, ProjectNodeData* nodes, int port);
};

KRPLUGIN_CPP_API IPluginDialogs* GetPluginDialogs();
// Installs the dialogs; the ones installed before.
KRPLUGIN_CPP_API IPluginDialogs* SetPluginDialogs(IPluginDialogs* dialogs);

} // namespace kr::plugin
