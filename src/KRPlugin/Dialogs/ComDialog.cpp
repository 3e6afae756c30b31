/*
 * Shows the communication settings as a Qt dialog and keeps its widgets in step with the model
 * m_Settings. On a change of transport, Take copies the widgets into the model, the model's own
 * handler works on it, and Show writes the result back. The constructor just builds and connects
 * the widgets, so OnInitDialog has to run before use to prepare the model and fill the port list.
 * OK and the link test stop when Take fails, whereas a change of transport goes on.
 */
#include "ComDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "DialogTextIds.h"
#include "Interface/KRMXApp.h"
#include "KRPlugin/KRPluginApi.h"
#include "Logger.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace {
constexpr const char* kTag = "PLI_ComDialog";
} // namespace

CComDialog::CComDialog(QWidget* parent, ProjectNodeData* nodes, CSerialPortList ports)
        : QDialog(parent), m_Settings(nodes, std::move(ports))
{
    setWindowTitle(QString::fromUtf8("通信设置"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_pTransport = new QButtonGroup(this);
    auto* usb = new QRadioButton(QString::fromUtf8("USB通信"), this);
    auto* com = new QRadioButton(QString::fromUtf8("串口通信"), this);
    auto* net = new QRadioButton(QString::fromUtf8("网络通信"), this);
    // The button ids are the model's transport values, so checkedId goes into m_Transport and back
    // without a mapping.
    m_pTransport->addButton(usb, CComSettings::Usb);
    m_pTransport->addButton(com, CComSettings::Serial);
    m_pTransport->addButton(net, CComSettings::Network);
    m_pPorts = new QComboBox(this);
    // A port the list does not offer (the simulator's pseudo-terminal, for
    // one) is chosen by typing its device path.
    m_pPorts->setEditable(true);
    // Typed text must not become an item, because an item's index is also used as its index in
    // m_Settings.m_Ports.
    m_pPorts->setInsertPolicy(QComboBox::NoInsert);
    m_pPorts->lineEdit()->setPlaceholderText(QString::fromUtf8("/dev/ttyUSB0"));
    m_pPorts->setToolTip(QString::fromUtf8("选择串口，或输入串口设备的路径（如 /dev/pts/3）"));
    m_pDevice = new QLabel(this);
    m_pDevice->setObjectName("device");
    auto* address = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_pAddress[i] = new QSpinBox(this);
        // This range is what lets Take narrow the value to a BYTE without loss.
        m_pAddress[i]->setRange(0, 255);
        m_pAddress[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        address->addWidget(m_pAddress[i]);
        if (i < 3)
            address->addWidget(new QLabel(".", this));
    }
    grid->addWidget(usb, 0, 0, 1, 2);
    grid->addWidget(com, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("通信端口(&P)"), this), 2, 0);
    grid->addWidget(m_pPorts, 2, 1);
    grid->addWidget(m_pDevice, 3, 1);
    grid->addWidget(net, 4, 0, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("IP地址："), this), 5, 0);
    grid->addLayout(address, 5, 1);
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(this);
    m_pTest = buttons->addButton(QString::fromUtf8("通信测试"), QDialogButtonBox::ActionRole);
    m_pTest->setDefault(true);
    buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    // The clicked signal comes from the user's action and not from setChecked, so Show can check a
    // button without running these handlers again.
    connect(usb, &QRadioButton::clicked, this, [this] { OnClickedRadioUsb(); });
    connect(com, &QRadioButton::clicked, this, [this] { OnClickedRadioCom(); });
    connect(net, &QRadioButton::clicked, this, [this] { OnClickedRadioNet(); });
    connect(m_pTest, &QPushButton::clicked, this, [this] { OnBnClickedComnTest(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(m_pPorts, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the combo box has no current item, and the label is then emptied.
        const bool listed = index >= 0 && index < static_cast<int>(m_Settings.m_Ports.size());
        m_pDevice->setText(listed ? kr::ToQString(m_Settings.DeviceOf(m_Settings.m_Ports[static_cast<size_t>(index)]))
                                  : QString());
    });
}

// The transport and address are stored before the port is examined, so the model keeps them even
// when this returns false.
bool CComDialog::Take()
{
    // checkedId is -1 while no button is checked; the model's transport then stays as it is.
    m_Settings.m_Transport = m_pTransport->checkedId() >= 0 ? m_pTransport->checkedId() : m_Settings.m_Transport;
    for (int i = 0; i < 4; ++i)
        m_Settings.m_Address[i] = static_cast<BYTE>(m_pAddress[i]->value());
    const QString text = m_pPorts->currentText().trimmed();
    const int listed = m_pPorts->findText(text, Qt::MatchExactly);
    // Text that matches an item selects it, and blank text keeps the current item. With two ports,
    // typing the second one's name gives index 1, while clearing the field with the first one
    // current gives 0. Other text is tried as a device path.
    if (listed >= 0 || (text.isEmpty() && m_pPorts->currentIndex() >= 0)) {
        m_Settings.m_Selected = listed >= 0 ? listed : m_pPorts->currentIndex();
        return true;
    }
    const CString path = kr::FromQString(text);
    if (!m_Settings.ChooseDevice(path)) {
        CString format;
        kr::LoadModuleString("KRPlugin", kr::dialogs::IDS_NO_SUCH_DEVICE, format);
        CString message;
        message.Format(format.GetString(), path.GetString());
        kr::MessageBoxRequest request;
        request.stringId = kr::dialogs::IDS_NO_SUCH_DEVICE;
        request.text = message;
        request.type = MB_ICONERROR;
        kr::GetMessageBoxService()->Show(request);
        return false;
    }
    // Rebuilding the items resets the combo box's own selection, so a caller that keeps the dialog
    // open has to run Show afterwards.
    FillPorts();
    return true;
}

void CComDialog::FillPorts()
{
    // Clearing and adding items moves the current index; without the blocker each move would run
    // the handler that rewrites the device label.
    const QSignalBlocker blocker(m_pPorts);
    m_pPorts->clear();
    for (const CString& port : m_Settings.m_Ports) {
        m_pPorts->addItem(kr::ToQString(port));
        m_pPorts->setItemData(m_pPorts->count() - 1, kr::ToQString(m_Settings.DeviceOf(port)), Qt::ToolTipRole);
    }
}

void CComDialog::Show()
{
    if (QAbstractButton* chosen = m_pTransport->button(m_Settings.m_Transport))
        chosen->setChecked(true);
    m_pPorts->setCurrentIndex(m_Settings.m_Selected);
    const bool listed =
        m_Settings.m_Selected >= 0 && m_Settings.m_Selected < static_cast<int>(m_Settings.m_Ports.size());
    // The label is set here too, because setCurrentIndex sends no signal when the index stays the
    // same. After a refill the first item is already current, so selecting 0 would otherwise leave
    // an old device name.
    m_pDevice->setText(
        listed ? kr::ToQString(m_Settings.DeviceOf(m_Settings.m_Ports[static_cast<size_t>(m_Settings.m_Selected)]))
               : QString());
    m_pPorts->setEnabled(m_Settings.PortListEnabled());
    for (int i = 0; i < 4; ++i) {
        m_pAddress[i]->setValue(m_Settings.m_Address[i]);
        m_pAddress[i]->setEnabled(m_Settings.AddressEnabled());
    }
}

BOOL CComDialog::OnInitDialog()
{
    KR_TRACE(kTag);
    // The order matters: the items are made from the model's ports, and Show can select m_Selected
    // only once they exist.
    m_Settings.OnInitDialog();
    FillPorts();
    Show();
    return TRUE;
}

void CComDialog::OnClickedRadioUsb()
{
    // The result is ignored in the three radio handlers: a path that names no device brings up its
    // message but does not stop the change of transport.
    Take();
    m_Settings.OnClickedRadioUsb();
    Show();
}

void CComDialog::OnClickedRadioCom()
{
    Take();
    m_Settings.OnClickedRadioCom();
    Show();
}

void CComDialog::OnClickedRadioNet()
{
    Take();
    m_Settings.OnClickedRadioNet();
    Show();
}

void CComDialog::OnBnClickedComnTest()
{
    if (!Take())
        return;
    // Shows the port that a typed path was resolved to before the test starts.
    Show();
    m_Settings.OnBnClickedComnTest();
}

void CComDialog::OnOK()
{
    // A device path that names nothing keeps the dialog open.
    if (!Take())
        return;
    // The model finishes its own OK step before accept closes the dialog and reports success to
    // the caller.
    m_Settings.OnOK();
    accept();
}

void CComDialog::OnCancel()
{
    m_Settings.OnCancel();
    reject();
}

void CComDialog::closeEvent(QCloseEvent* event)
{
    // Closing the window does not pass through the Cancel button's handler, so the model is told
    // of the cancel here.
    m_Settings.OnCancel();
    QDialog::closeEvent(event);
}
