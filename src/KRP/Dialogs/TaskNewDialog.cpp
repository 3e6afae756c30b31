#include "TaskNewDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "Common.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/TaskEdit.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

CTaskNewDialog::CTaskNewDialog(CTaskEdit& edit, QWidget* parent) : QDialog(parent), m_Edit(edit)
{
    auto* layout = new QFormLayout(this);
    m_wndName = new QLineEdit(this);
    m_wndName->setObjectName("name");
    m_wndName->setMaxLength(CTaskEdit::kMaxName);
    m_wndNumber = new QLineEdit(this);
    m_wndNumber->setObjectName("number");
    m_wndType = new QComboBox(this);
    m_wndType->setObjectName("type");
    for (const CString& type : CTaskEdit::TypeNames())
        m_wndType->addItem(kr::ToQString(type));
    layout->addRow(QString::fromUtf8("程序名称："), m_wndName);
    layout->addRow(QString::fromUtf8("程序编号："), m_wndNumber);
    layout->addRow(QString::fromUtf8("程序类型："), m_wndType);
    auto* buttons = kr::CreateDialogButtons(this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    OnInitDialog();
}

void CTaskNewDialog::OnInitDialog()
{
    m_Edit.OnInitDialog();
    const bool modify = m_Edit.GetMode() == CTaskEdit::Modify;
    setWindowTitle(kr::ToQString(LoadResString(modify ? IDS_TASK_MODIFY_TITLE : IDS_TASK_NEW_TITLE)));
    const TaskInfo& task = m_Edit.GetTask();
    m_wndName->setText(kr::ToQString(task.ProgName));
    m_wndNumber->setText(QString::number(task.ProgID));
    m_wndNumber->setEnabled(!modify);
    const int type = task.ProgType;
    m_wndType->setCurrentIndex(type >= 0 && type < CTaskEdit::kTypes ? type : -1);
}

void CTaskNewDialog::OnOK()
{
    if (m_Edit.OnOK(kr::FromQString(m_wndName->text()), kr::FromQString(m_wndNumber->text()),
                    m_wndType->currentIndex()))
        accept();
}
