#pragma once
#include <QDialog>

#include "KRPlugin/KRPluginExport.h"
#include "KRPlugin/Link/CommSettings.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QSpinBox;
class QPushButton;

// The communication settings: USB, a serial port or the network, and a test
// of the link with what is chosen. The widgets show the settings model and
// hand every action to it.
class KRPLUGIN_CPP_API CComDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_RADIO_USB = 8045,
        IDC_RADIO_COM = 8046,
        IDC_RADIO_NET = 8047,
        IDC_PORT_LIST = 1006,
        IDC_ADDRESS = 8048,
        IDC_COMM_TEST = 101,
    };

    CComDialog(QWidget* parent, ProjectNodeData* nodes, CSerialPortList ports = MachineSerialPorts());

    BOOL OnInitDialog();
    void OnClickedRadioUsb();
    void OnClickedRadioCom();
    void OnClickedRadioNet();
    void OnBnClickedComnTest();
    void OnOK();
    void OnCancel();

    CComSettings& Settings() { return m_Settings; }
    QButtonGroup* Transport() const { return m_pTransport; }
    QComboBox* PortList() const { return m_pPorts; }
    QSpinBox* AddressField(int n) const { return m_pAddress[n]; }
    // The device the chosen port opens.
    QLabel* DeviceLabel() const { return m_pDevice; }
    QPushButton* TestButton() const { return m_pTest; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Widgets into the model, and the model into the widgets. A device path
    // typed into the port list is taken as the port of that device; false
    // (the user told) when it names none.
    bool Take();
    void Show();
    void FillPorts();

    CComSettings m_Settings;
    QButtonGroup* m_pTransport = nullptr;
    QComboBox* m_pPorts = nullptr;
    QLabel* m_pDevice = nullptr;
    QSpinBox* m_pAddress[4] = {};
    QPushButton* m_pTest = nullptr;
};
