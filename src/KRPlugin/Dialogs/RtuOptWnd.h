#pragma once
#include <QDialog>

#include "KRPlugin/KRPluginExport.h"
#include "KRPlugin/Settings/NodeCommRecords.h"
#include "KRPlugin/Settings/SerialPortSettings.h"
#include "SettingsPages.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QStackedWidget;
class QTabWidget;

// The settings of a Modbus RTU master.
class KRPLUGIN_CPP_API RtuPageMasterSet : public CSettingsPage {
public:
    explicit RtuPageMasterSet(QWidget* parent);
    QLineEdit* m_pCommTimeOut;
    QLineEdit* m_pBroadcastTimeOut;
    QLineEdit* m_pRequestDelay;
    QLineEdit* m_pRetries;
};

// The settings of a Modbus RTU slave.
class KRPLUGIN_CPP_API RtuPageSlaveSet : public CSettingsPage {
public:
    explicit RtuPageSlaveSet(QWidget* parent);
    QLineEdit* m_pStation;
};

// The settings of the free protocol.
class KRPLUGIN_CPP_API RtuPageLibertySet : public CSettingsPage {
public:
    explicit RtuPageLibertySet(QWidget* parent);
    QLineEdit* m_pCommTimeOut;
    QLineEdit* m_pFrameTimeOut;
    QCheckBox* m_pStartOn;
    QLineEdit* m_pStartText;
    QCheckBox* m_pEndOn;
    QLineEdit* m_pEndText;
    QLineEdit* m_pRetries;
    QComboBox* m_pBufferDigits;
};

// The port's role, hardware and line parameters, with the role's page.
class KRPLUGIN_CPP_API RtuPageComSet : public CSettingsPage {
public:
    explicit RtuPageComSet(QWidget* parent);
    QComboBox* m_pRole;
    QComboBox* m_pHardware;
    QComboBox* m_pBaudRate;
    QComboBox* m_pDataBit;
    QComboBox* m_pStopBit;
    QComboBox* m_pParity;
    QStackedWidget* m_pRolePages;
    QWidget* m_pNoPage;
    RtuPageMasterSet* m_pMaster;
    RtuPageSlaveSet* m_pSlave;
    RtuPageLibertySet* m_pLiberty;
};

// One serial port of the controller: its communication page and, for a
// Modbus RTU slave, the Modbus mapping. The widgets show the settings model
// and hand every action to it.
class KRPLUGIN_CPP_API CRtuOptWnd : public QDialog {
public:
    CRtuOptWnd(QWidget* parent, ProjectNodeData* nodes, int port);

    BOOL OnInitDialog();
    // What the user chose in the lists and boxes.
    void HardwareTypeSelChangeSlot(int entry);
    void CommunicationProtocolSelChangeSlot(int entry);
    void CheckStartCharacter(bool ticked);
    void CheckEndCharacter(bool ticked);
    void OnOK();
    void OnCancel();
    // The mapping tab is there for a Modbus RTU slave only.
    void SoftComponentMapUse(bool enable);

    CSerialPortSettings& Settings() { return m_Settings; }
    QTabWidget* Tabs() const { return m_pTabs; }
    RtuPageComSet* ComPage() const { return m_pCom; }
    CPageModbusTcp* ModbusPage() const { return m_pModbus; }

private:
    void AddTab(UINT id, QWidget* page);
    void Take();
    void Show();
    void FocusRefused();

    CNodeCommRecords m_Records;
    CSerialPortSettings m_Settings;
    QTabWidget* m_pTabs = nullptr;
    RtuPageComSet* m_pCom = nullptr;
    CPageModbusTcp* m_pModbus = nullptr;
};

// Runs the window for the project-tree node of a serial port (1 to 5).
KRPLUGIN_CPP_API void InvokeRtuOptWnd(ProjectNodeData* nodes, int port);
