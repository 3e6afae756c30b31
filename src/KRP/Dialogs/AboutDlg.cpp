/*
 * Builds the about box from the version record's three texts and a button that runs the callback
 * given by the caller.
 */
#include "AboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Common.h"
#include "Interface/LoadInfo.h"
#include "KRP/Resources/AppResource.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

// The record is kept as a pointer and read again by each OnInitDialog call, so it must stay valid
// as long as that can be called.
CAboutDlg::CAboutDlg(const LoadInfo* version, std::function<void()> askController, QWidget* parent)
        : QDialog(parent), m_pVersion(version), m_AskController(std::move(askController))
{
    setWindowTitle(kr::ToQString(LoadResString(IDS_ABOUT_TITLE)));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(kr::ToQString(LoadResString(IDS_APP_NAME) + " " + LoadResString(IDS_APP_SUBNAME)), this);
    layout->addWidget(name);
    for (int i = 0; i < 3; ++i) {
        m_wndVersion[i] = new QLabel(this);
        // The labels are named version4205 to version4207, in the order of m_wndVersion.
        m_wndVersion[i]->setObjectName(QString("version%1").arg(4205 + i));
        layout->addWidget(m_wndVersion[i]);
    }
    auto* buttons = kr::CreateDialogButtons(this, false);
    QPushButton* controller =
        buttons->addButton(kr::ToQString(LoadResString(IDS_ABOUT_VERSION)), QDialogButtonBox::ActionRole);
    controller->setObjectName("controllerVersion");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(controller, &QPushButton::clicked, this, [this] { OnControllerVersion(); });
    // Comes last because it writes into the labels created above.
    OnInitDialog();
}

void CAboutDlg::OnInitDialog()
{
    if (!m_pVersion)
        return;
    m_wndVersion[0]->setText(kr::ToQString(m_pVersion->VersionHead));
    m_wndVersion[1]->setText(kr::ToQString(m_pVersion->VersionNum));
    m_wndVersion[2]->setText(kr::ToQString(m_pVersion->VersionType));
}

void CAboutDlg::OnControllerVersion()
{
    // Calling an empty std::function throws, so without a callback the button does nothing.
    if (m_AskController)
        m_AskController();
}
