/*
 * Offers the controller models in a list and returns the chosen one. CProjConvertRule translates
 * between list index and model both ways, while the dialog only holds the box and the result.
 */
#include "ProjConvertDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Binding/EditorStrings.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

CProjConvertDlg::CProjConvertDlg(int model, QWidget* parent)
        : QDialog(parent), m_Rule(model), m_Model(model), m_pModels(new QComboBox(this))
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(model_convert::kTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_pModels->setObjectName(QString::number(IDC_MODEL));
    // The entries are added in the rule's index order, as OnOK passes the bare list index back to
    // the rule.
    for (int i = 0; i < CProjConvertRule::kModels; ++i)
        m_pModels->addItem(kr::ToQString(CProjConvertRule::ModelName(i)));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(kr::EditorText(model_convert::kModelLabel), m_pModels);
    layout->addLayout(form);
    QDialogButtonBox* buttons = kr::CreateDialogButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    layout->addWidget(buttons);
    SetCbxSel(model);
}

void CProjConvertDlg::SetCbxSel(int model)
{
    // Does not touch the list itself. The box follows in OnInitDialog, so a new preselection has
    // to be set before DoModal.
    m_Rule.SetCbxSel(model);
    m_Model = model;
}

BOOL CProjConvertDlg::OnInitDialog()
{
    m_pModels->setCurrentIndex(m_Rule.GetInitialIndex());
    return TRUE;
}

void CProjConvertDlg::OnOK()
{
    // Only OK replaces m_Model. After Cancel it is still the model last passed in.
    m_Model = m_Rule.OnOK(m_pModels->currentIndex(), GetKRMXApp());
    accept();
}

int CProjConvertDlg::DoModal()
{
    OnInitDialog();
    return kr::RunModal(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}
