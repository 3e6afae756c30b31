#include "CommentAllEditDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Clipboard.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Model/EditorObject.h"
#include "Logger.h"
#include "qt/QtCellGrid.h"
#include "qt/QtGbkValidator.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "SettingsPages.h"

namespace {
constexpr const char* kTag = "PLI_CommentAllEdit";
} // namespace

CCommentAllEditDlg::CCommentAllEditDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("编辑注释列表"));
    setSizeGripEnabled(true);
    setMinimumSize(1000, 400);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QString::fromUtf8("软元件名(&O)"), this);
    m_pOperand = new QLineEdit(this);
    m_pOperand->setObjectName(QString::number(CCommentListEdit::IDC_OPERAND));
    m_pOperand->setValidator(new kr::CGbkValidator(CCommentListEdit::kOperandChars, true, m_pOperand));
    m_pOperand->setMaximumWidth(160);
    label->setBuddy(m_pOperand);
    top->addWidget(label);
    top->addWidget(m_pOperand);
    top->addStretch(1);
    layout->addLayout(top);

    auto* buttons = new QDialogButtonBox(this);
    m_pOk = buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
    m_pCancel = buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
    m_pOk->setObjectName("1");
    m_pCancel->setObjectName("2");
    // Enter belongs to the field (a lookup) and the grid (the next row); it
    // confirms only on the OK button itself.
    m_pOk->setAutoDefault(false);
    m_pCancel->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
    m_pOperand->installEventFilter(this);
    m_pOk->installEventFilter(this);
    // The grid's cell editor comes and goes: a paste is looked for in every key.
    qApp->installEventFilter(this);
}

CCommentAllEditDlg::~CCommentAllEditDlg()
{
    qApp->removeEventFilter(this);
    // The view goes before the grid it shows.
    delete m_pGrid;
    m_pGrid = nullptr;
}

void CCommentAllEditDlg::Attach(ICommentStore& store)
{
    delete m_pGrid;
    m_pEdit = std::make_unique<CCommentListEdit>(store);
    m_pGrid = new kr::CCellGridView(m_pEdit->Grid(), this);
    m_pGrid->setObjectName(QString::number(CCommentListEdit::IDC_GRID));
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_pGrid, 1);
}

void CCommentAllEditDlg::InvokeDlg(CKRMXView* view)
{
    KR_TRACE(kTag);
    if (!view)
        return;
    CKRMXDoc* doc = view->GetDocument();
    CEditorObject* coupler = doc ? AsEditorObject(doc->GetCoupler()) : nullptr;
    if (!coupler)
        return;
    m_pCouplerStore = std::make_unique<CCouplerCommentStore>(coupler, doc);
    Attach(*m_pCouplerStore);
    coupler->DrawSearchOrder(view, 0);
    view->Invalidate();
    OnInitDialog();
    kr::RunModal(*this);
    view->Invalidate();
}

BOOL CCommentAllEditDlg::OnInitDialog()
{
    if (!m_pEdit)
        return FALSE;
    m_pEdit->OnInitDialog();
    // 30 and 200 pixels; the comment column is widened or narrowed on the
    // screen to fill the rest, so it is given no more than the narrowest
    // dialog leaves it.
    SetColumnWidths(m_pGrid->Grid(), {450, 3000, 6000});
    m_pGrid->Grid().SetVisibleRows(20);
    ShowOperand();
    m_pGrid->FocusEditor();
    return TRUE;
}

void CCommentAllEditDlg::ShowOperand() { m_pOperand->setText(kr::ToQString(m_pEdit->m_Operand)); }

void CCommentAllEditDlg::OmInput()
{
    if (!m_pEdit)
        return;
    m_pEdit->m_Operand = kr::FromQString(m_pOperand->text());
    m_pEdit->OmInput();
    ShowOperand();
}

void CCommentAllEditDlg::OnOK()
{
    if (!m_pEdit || m_pEdit->Commit())
        accept();
}

void CCommentAllEditDlg::OnCancel() { reject(); }

void CCommentAllEditDlg::reject()
{
    // Escape, the close box and the Cancel button alike.
    if (!m_pEdit || m_pEdit->OnCancel())
        QDialog::reject();
}

int CCommentAllEditDlg::PasteRows()
{
    CString text;
    if (!m_pEdit || !kr::GetClipboard().GetText(text))
        return 0;
    return m_pEdit->Paste(text);
}

bool CCommentAllEditDlg::InGrid(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return m_pGrid && widget && (widget == m_pGrid || m_pGrid->isAncestorOf(widget));
}

bool CCommentAllEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == m_pOperand) {
            OmInput();
            return true;
        }
        if (enter && watched == m_pOk) {
            OnOK();
            return true;
        }
        // A block of lines goes into the rows; a single line is the cell
        // editor's own paste.
        if (key->matches(QKeySequence::Paste) && InGrid(watched)) {
            CString text;
            if (kr::GetClipboard().GetText(text) && text.Find('\n') >= 0) {
                PasteRows();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
