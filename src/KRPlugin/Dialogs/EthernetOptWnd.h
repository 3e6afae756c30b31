#pragma once
#include <QDialog>

#include "KRPlugin/KRPluginExport.h"
#include "KRPlugin/Settings/EthernetSettings.h"
#include "KRPlugin/Settings/NodeCommRecords.h"

class QTabWidget;
class CPageGeneralSetting;
class CPageLinkObject;
class CPageModbusTcp;
struct PlcTypeData;

// The controller's Ethernet port: the general page, the link objects and
// the Modbus/TCP mapping under three tabs. The widgets show the settings
// model and hand every action to it.
class KRPLUGIN_CPP_API CEthernetOptWnd : public QDialog {
public:
    CEthernetOptWnd(QWidget* parent, ProjectNodeData* nodes, PlcTypeData* plc);

    BOOL OnInitDialog();
    void OnSelchangeTabOption(int tab);
    void OnOK();
    void OnCancel();
    void reject() override;

    CEthernetSettings& Settings() { return m_Settings; }
    QTabWidget* Tabs() const { return m_pTabs; }
    CPageGeneralSetting* GeneralPage() const { return m_pGeneral; }
    CPageLinkObject* LinkPage() const { return m_pLinks; }
    CPageModbusTcp* ModbusPage() const { return m_pModbus; }

private:
    // A tab whose label has no text is left out.
    void AddTab(UINT id, QWidget* page);
    void Take();
    void Show();
    void FocusRefused();

    CNodeCommRecords m_Records;
    CEthernetSettings m_Settings;
    QTabWidget* m_pTabs = nullptr;
    CPageGeneralSetting* m_pGeneral = nullptr;
    CPageLinkObject* m_pLinks = nullptr;
    CPageModbusTcp* m_pModbus = nullptr;
};

// Runs the window for the project-tree node of the Ethernet port.
KRPLUGIN_CPP_API void InvokeEthernetOptWnd(ProjectNodeData* nodes, PlcTypeData* plc);
