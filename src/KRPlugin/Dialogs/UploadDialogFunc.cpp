/*
 * Lets the user edit the name and comment of each FUNC in a block, through a CFuncBlockForm that
 * loads, checks and commits the texts. Upload is the way in: it loads the form, shows it and runs
 * the window. OK and every way of cancelling first copy the fields back with Take, then let the
 * form decide whether the window may close.
 */
#include "UploadDialogFunc.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "KRPlugin/Settings/SettingsSupport.h"
#include "Logger.h"
#include "qt/QtGbkValidator.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

namespace {
constexpr const char* kTag = "PLI_FuncRegistration";
} // namespace

CUploadDialogFunc::CUploadDialogFunc(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("FUNC注册"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("FUNC NO.", this), 0, 0);
    grid->addWidget(new QLabel(QString::fromUtf8("名称"), this), 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("注释"), this), 0, 2);
    for (int k = 0; k < CFuncBlockForm::kFuncs; ++k) {
        m_pName[k] = new QLineEdit(this);
        // Field ids alternate between name and comment: FUNC 3 has IDC_FIRST_NAME + 6 and + 7.
        // OnFuncOk finds a refused field by this object name, so the numbering has to match the
        // form's.
        m_pName[k]->setObjectName(QString::number(CFuncBlockForm::IDC_FIRST_NAME + 2 * k));
        // Programs name a FUNC in upper case, as the function table holds it.
        m_pName[k]->setValidator(new kr::CGbkValidator(CFuncBlockForm::kNameBytes, true, m_pName[k]));
        m_pName[k]->setMinimumWidth(130);
        m_pComment[k] = new QLineEdit(this);
        m_pComment[k]->setObjectName(QString::number(CFuncBlockForm::IDC_FIRST_NAME + 2 * k + 1));
        m_pComment[k]->setValidator(new kr::CGbkValidator(CFuncBlockForm::kCommentBytes, false, m_pComment[k]));
        m_pComment[k]->setMinimumWidth(240);
        // Messages about a field name it by its FUNC number and column.
        m_pName[k]->setAccessibleName(QString::fromUtf8("FUNC%1 名称").arg(k));
        m_pComment[k]->setAccessibleName(QString::fromUtf8("FUNC%1 注释").arg(k));
        grid->addWidget(new QLabel(QString::number(k), this), k + 1, 0, Qt::AlignCenter);
        grid->addWidget(m_pName[k], k + 1, 1);
        grid->addWidget(m_pComment[k], k + 1, 2);
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(this);
    m_pOk = buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
    m_pOk->setObjectName(QString::number(CFuncBlockForm::IDC_FUNC_OK));
    // Enter runs the OK button with its checks.
    m_pOk->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QString::number(CFuncBlockForm::IDC_FUNC_CANCEL));
    // An auto-default button becomes the default when it gets the focus; with this off, OK keeps
    // Enter.
    cancel->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(m_pOk, &QPushButton::clicked, this, [this] { OnFuncOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnFuncCansel(); });
}

void CUploadDialogFunc::Show()
{
    for (int k = 0; k < CFuncBlockForm::kFuncs; ++k) {
        m_pName[k]->setText(kr::ToQString(m_Form.m_Name[k]));
        m_pComment[k]->setText(kr::ToQString(m_Form.m_Comment[k]));
    }
}

void CUploadDialogFunc::Take()
{
    for (int k = 0; k < CFuncBlockForm::kFuncs; ++k) {
        m_Form.m_Name[k] = kr::FromQString(m_pName[k]->text());
        m_Form.m_Comment[k] = kr::FromQString(m_pComment[k]->text());
    }
}

int CUploadDialogFunc::Upload(CByteArray* block)
{
    KR_TRACE(kTag);
    // A block that the form cannot load ends as a cancel, without the window being shown.
    if (!m_Form.Load(block))
        return IDCANCEL;
    Show();
    m_pName[0]->setFocus();
    const int result = kr::RunModal(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
    // The confirmation comes only after the window has closed with OK, hence after a successful
    // commit.
    if (result == IDOK)
        kr::plugin::SettingsBox(kr::settings::IDS_REGISTERED, MB_OK | MB_ICONINFORMATION);
    return result;
}

void CUploadDialogFunc::OnFuncOk()
{
    Take();
    int focus = 0;
    // A refused commit keeps the window open and gives the id of the field to correct, whose text
    // is selected so that typing replaces it.
    if (m_Form.Commit(focus)) {
        accept();
        return;
    }
    if (auto* field = findChild<QLineEdit*>(QString::number(focus))) {
        field->setFocus();
        field->selectAll();
    }
}

void CUploadDialogFunc::OnFuncCansel() { reject(); }

// QDialog sends Escape and the title bar's close button here as well, so they get the same
// question as the cancel button. Take comes first so that the form judges the current texts; if it
// answers no, the window stays open with them.
void CUploadDialogFunc::reject()
{
    Take();
    if (m_Form.OnFuncCansel())
        QDialog::reject();
}
