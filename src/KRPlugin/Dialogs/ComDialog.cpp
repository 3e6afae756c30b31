#include "ComDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Interface/KRMXApp.h"
#include "KRPlugin/KRPluginApi.h"
#include "Logger.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

namespace {
constexpr const char* kTag = "PLI_ComDialog";
} // namespace

CComDialog::CComDialog(QWidget* parent, ProjectNodeData* nodes, std::vector<CString> ports)
        : QDialog(parent), m_Settings(nodes, std::move(ports))
{
    setWindowTitle(QString::fromUtf8("通信设置"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_pTransport = new QButtonGroup(this);
    auto* usb = new QRadioButton(QString::fromUtf8("USB通信"), this);
    auto* com = new QRadioButton(QString::fromUtf8("串口通信"), this);
    auto* net = new QRadioButton(QString::fromUtf8("网络通信"), this);
    m_pTransport->addButton(usb, CComSettings::Usb);
    m_pTransport->addButton(com, CComSettings::Serial);
    m_pTransport->addButton(net, CComSettings::Network);
    m_pPorts = new QComboBox(this);
    auto* address = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_pAddress[i] = new QSpinBox(this);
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
    grid->addWidget(net, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("IP地址："), this), 4, 0);
    grid->addLayout(address, 4, 1);
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(this);
    m_pTest = buttons->addButton(QString::fromUtf8("通信测试"), QDialogButtonBox::ActionRole);
    m_pTest->setDefault(true);
    buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(usb, &QRadioButton::clicked, this, [this] { OnClickedRadioUsb(); });
    connect(com, &QRadioButton::clicked, this, [this] { OnClickedRadioCom(); });
    connect(net, &QRadioButton::clicked, this, [this] { OnClickedRadioNet(); });
    connect(m_pTest, &QPushButton::clicked, this, [this] { OnBnClickedComnTest(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

void CComDialog::Take()
{
    m_Settings.m_Transport = m_pTransport->checkedId() >= 0 ? m_pTransport->checkedId() : m_Settings.m_Transport;
    m_Settings.m_Selected = m_pPorts->currentIndex();
    for (int i = 0; i < 4; ++i)
        m_Settings.m_Address[i] = static_cast<BYTE>(m_pAddress[i]->value());
}

void CComDialog::Show()
{
    if (QAbstractButton* chosen = m_pTransport->button(m_Settings.m_Transport))
        chosen->setChecked(true);
    m_pPorts->setCurrentIndex(m_Settings.m_Selected);
    m_pPorts->setEnabled(m_Settings.PortListEnabled());
    for (int i = 0; i < 4; ++i) {
        m_pAddress[i]->setValue(m_Settings.m_Address[i]);
        m_pAddress[i]->setEnabled(m_Settings.AddressEnabled());
    }
}

BOOL CComDialog::OnInitDialog()
{
    KR_TRACE(kTag);
    m_Settings.OnInitDialog();
    m_pPorts->clear();
    for (const CString& port : m_Settings.m_Ports)
        m_pPorts->addItem(kr::ToQString(port));
    Show();
    return TRUE;
}

void CComDialog::OnClickedRadioUsb()
{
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
    Take();
    m_Settings.OnBnClickedComnTest();
}

void CComDialog::OnOK()
{
    Take();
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
    m_Settings.OnCancel();
    QDialog::closeEvent(event);
}
