#include "AboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Common.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/App/AppResource.h"
#include "KRP/App/MainApp.h"
#include "KRP/Binding/PlugIn.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kr::ToQString(LoadResString(IDS_ABOUT_TITLE)));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(kr::ToQString(LoadResString(IDS_APP_NAME) + " " + LoadResString(IDS_APP_SUBNAME)), this);
    layout->addWidget(name);
    for (int i = 0; i < 3; ++i) {
        m_wndVersion[i] = new QLabel(this);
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
    OnInitDialog();
}

void CAboutDlg::OnInitDialog()
{
    auto* app = dynamic_cast<CKRMXMainApp*>(AfxGetApp());
    if (!app)
        return;
    m_wndVersion[0]->setText(kr::ToQString(app->m_LoadInfo.VersionHead));
    m_wndVersion[1]->setText(kr::ToQString(app->m_LoadInfo.VersionNum));
    m_wndVersion[2]->setText(kr::ToQString(app->m_LoadInfo.VersionType));
}

void CAboutDlg::OnControllerVersion()
{
    auto* app = dynamic_cast<CKRMXMainApp*>(AfxGetApp());
    if (app && app->GetEditorPlugIn())
        app->GetEditorPlugIn()->GetVer(AsLdrRoot(app->m_pCoupler));
}
