/*
 * Collects the name, model and folder of a new project and passes them to the form, which does the
 * creating. The controls and the form hold separate copies, so TakeControls must run before each
 * call that lets the form work on them. Only the folder travels back, at the start and after
 * browsing. The dialog is accepted when the form's Commit returns true.
 */
#include "NewWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "Common.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "qt/QtText.h"

CNewWindow::CNewWindow(IConfigHost* host, QWidget* parent) : QDialog(parent), m_Form(host)
{
    setWindowTitle(kr::ToQString(LoadResString(IDS_NEWPROJ_TITLE)));
    auto* layout = new QFormLayout(this);
    m_wndName = new QLineEdit(this);
    m_wndName->setObjectName("name");
    m_wndName->setMaxLength(CNewProjectForm::kMaxName);
    m_wndModel = new QComboBox(this);
    m_wndModel->setObjectName("model");
    // The items keep the order of ModelNames, so an index into that list, such as the default
    // model's, is also an index into the box.
    for (const CString& model : CNewProjectForm::ModelNames())
        m_wndModel->addItem(kr::ToQString(model));
    m_wndFolder = new QLineEdit(this);
    m_wndFolder->setObjectName("folder");
    m_wndFolder->setMinimumWidth(320);
    auto* browse = new QPushButton(kr::ToQString(LoadResString(IDS_NEWPROJ_BROWSE)), this);
    browse->setObjectName("browse");
    browse->setAutoDefault(false);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_wndFolder, 1);
    folderRow->addWidget(browse);
    layout->addRow(kr::ToQString(LoadResString(IDS_NEWPROJ_NAME)), m_wndName);
    layout->addRow(kr::ToQString(LoadResString(IDS_NEWPROJ_MODEL)), m_wndModel);
    layout->addRow(kr::ToQString(LoadResString(IDS_NEWPROJ_FOLDER)), folderRow);
    auto* create = new QPushButton(kr::ToQString(LoadResString(IDS_NEWPROJ_CREATE)), this);
    create->setObjectName("create");
    create->setDefault(true);
    layout->addRow(create);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(create, &QPushButton::clicked, this, [this] { OnFileNew(); });
    // The folder starts where the application's projects are.
    m_Form.OnCreate();
    m_wndFolder->setText(kr::ToQString(m_Form.m_Folder));
    OnInitDialog();
}

void CNewWindow::OnInitDialog() { m_wndModel->setCurrentIndex(CNewProjectForm::kDefaultModel); }

void CNewWindow::TakeControls()
{
    m_Form.m_ProjName = kr::FromQString(m_wndName->text());
    m_Form.m_Model = kr::FromQString(m_wndModel->currentText());
    m_Form.m_Folder = kr::FromQString(m_wndFolder->text());
}

// The typed values go to the form first, so that browsing begins from the folder now in the box;
// writing m_Folder back would otherwise replace typed text with an older value.
void CNewWindow::OnBrowse()
{
    TakeControls();
    m_Form.OnBrowse();
    m_wndFolder->setText(kr::ToQString(m_Form.m_Folder));
}

void CNewWindow::OnFileNew()
{
    TakeControls();
    // The form gets the hiding as a callback, so it can take this window off the screen while
    // Commit is still running; accept follows only after it returns true.
    if (m_Form.Commit([this] { hide(); }))
        accept();
}
