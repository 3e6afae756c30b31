/*
 * Counts how often the devices of a run are used and lists them with their comments. InvokeOmList
 * stores the view and its coupler, presets the device from the cursor and runs the dialog;
 * OnCmdSearch turns the fields into a request, has it answered in one pass and refills m_list,
 * which m_view displays. The searching relies on both stored pointers, so the dialog has to be
 * opened through InvokeOmList. Copy hands the same list to the coupler.
 */
#include "UseOmListDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Lists/OperandUses.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "qt/QtTreeCtrl.h"
#include "Resources.h"

namespace {

constexpr int kOperandDeviceBytes = 10;
constexpr int kDefaultCount = 16;

} // namespace

CUseOmListDlg::CUseOmListDlg(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(operand_use::kCaption));
    m_device = new QLineEdit(this);
    kr::LimitGbkBytes(m_device, kOperandDeviceBytes);
    m_count = new QLineEdit(QString::number(kDefaultCount), this);
    m_count->setMaxLength(6);
    // The validator keeps letters out but lets 0 and an empty field through, so OnCmdSearch tests
    // the number again. The edit owns the validator.
    m_count->setValidator(new QIntValidator(0, kr::lists::kMaxRun, m_count));
    m_all = new QCheckBox(kr::EditorText(operand_use::kAllBox), this);
    m_thisProgram = new QCheckBox(kr::EditorText(operand_use::kThisProgramBox), this);
    m_thisProgram->setChecked(true);
    m_usedOnly = new QCheckBox(kr::EditorText(operand_use::kUsedOnlyBox), this);
    m_progress = new QProgressBar(this);
    m_progress->hide();
    m_search = new QPushButton(kr::EditorText(kSearchButton), this);
    m_search->setDefault(true);
    m_copy = new QPushButton(kr::EditorText(kCopyButton), this);
    auto* close = new QPushButton(kr::EditorText(kCloseButton), this);
    // Without this, either button would become the default on taking the focus, and Enter would no
    // longer start the search.
    for (QPushButton* b : {m_copy, close})
        b->setAutoDefault(false);

    m_list.InsertColumn(0, kr::EditorString(operand_use::kDeviceColumn), LVCFMT_CENTER, 90);
    m_list.InsertColumn(1, kr::EditorString(operand_use::kUsesColumn), LVCFMT_CENTER, 90);
    m_list.InsertColumn(2, kr::EditorString(operand_use::kCommentColumn), LVCFMT_LEFT, 300);
    m_view = new kr::CListCtrlView(m_list, this);
    // The widths are held by the list, so they are carried over to the view column by column.
    for (int c = 0; c < m_list.GetColumnCount(); ++c)
        m_view->setColumnWidth(c, m_list.GetColumn(c).width);
    m_view->setMinimumSize(480, 300);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(kr::EditorText(operand_use::kDeviceLabel), this), 0, 0);
    fields->addWidget(m_device, 0, 1);
    fields->addWidget(m_search, 0, 2);
    fields->addWidget(new QLabel(kr::EditorText(operand_use::kCountLabel), this), 1, 0);
    fields->addWidget(m_count, 1, 1);
    fields->addWidget(m_all, 1, 2);
    auto* options = new QHBoxLayout;
    options->addWidget(m_thisProgram);
    options->addWidget(m_usedOnly);
    options->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_copy);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(options);
    layout->addWidget(m_progress);
    layout->addWidget(m_view);
    layout->addLayout(bottom);

    connect(m_search, &QPushButton::clicked, this, [this] { OnCmdSearch(); });
    connect(m_copy, &QPushButton::clicked, this, [this] { OncmdCopy(); });
    connect(m_all, &QCheckBox::toggled, this, [this] { OnChkAll(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_copy->setEnabled(false);
}

void CUseOmListDlg::InvokeOmList(CKRMXView* view)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    m_pCoupler = doc ? doc->GetCoupler() : nullptr;
    // Without a view, document, coupler or device binding the command ends silently, before any
    // member but the coupler has been set.
    if (!m_pCoupler || !m_pCoupler->GetCustomDLL())
        return;
    m_pView = view;
    m_pCoupler->DrawSearchOrder(view, 0);
    view->OnChangeWindowTop();
    view->Invalidate();
    // The device field opens with what PresetDevice makes of the contact under the view's cursor.
    m_device->setText(kr::ToQString(kr::lists::PresetDevice(
        *m_pCoupler->GetCustomDLL(), view->GetContactForView(view->m_CursorColumn, view->m_CursorRow))));
    kr::RunModal(*this);
}

// With the box ticked the count isn't checked, so its field is closed to typing.
void CUseOmListDlg::OnChkAll() { m_count->setEnabled(!m_all->isChecked()); }

void CUseOmListDlg::OnCmdSearch()
{
    using namespace kr::dialogs::ids;

    kr::lists::UseListRequest request;
    request.device = kr::FromQString(m_device->text());
    bool isNumber = false;
    // Text that is no number gives 0 and clears isNumber. An empty field is therefore refused,
    // unless the box for all is ticked, in which case the count goes on as 0 and isn't tested.
    request.count = m_count->text().toInt(&isNumber);
    if (!m_all->isChecked() && (!isNumber || request.count < 1 || request.count > kr::lists::kMaxRun)) {
        kr::RefuseEntry(m_count, kr::EditorText(operand_use::kBadCount).arg(kr::lists::kMaxRun));
        return;
    }
    request.all = m_all->isChecked();
    request.usedOnly = m_usedOnly->isChecked();
    // The search is one synchronous pass; the bar shows that it runs.
    m_progress->setRange(0, 0);
    m_progress->show();
    // The second argument asks for every open program, hence the negated box: ticked means just
    // the view's own program.
    const kr::lists::UseListResult result = kr::lists::ListOperandUses(
        *m_pCoupler, kr::lists::ProgramsInScope(m_pView->GetDocument(), !m_thisProgram->isChecked()), request);
    // Hidden before the result is looked at, so the bar is gone on the failing path as well.
    m_progress->hide();
    // A message means the search failed; the rows of the previous search stay in the list.
    if (result.message) {
        kr::lists::ShowListMessage(result.message, MB_ICONSTOP);
        return;
    }
    // Shows the count the search reports back, which can differ from what was typed when all
    // numbers were asked for.
    m_count->setText(QString::number(result.count));
    m_list.DeleteAllItems();
    for (const kr::lists::NumberUse& use : result.rows) {
        // InsertItem answers the row it used, and the other two columns are written to that row.
        const int row = m_list.InsertItem(m_list.GetItemCount(), use.device);
        CString uses;
        uses.Format("%d", use.uses);
        m_list.SetItemText(row, 1, uses);
        m_list.SetItemText(row, 2, use.comment);
    }
    m_copy->setEnabled(m_list.GetItemCount() > 0);
    if (m_list.GetItemCount() > 0) {
        // Selecting the first row and focusing the view lets the arrow keys work on the result at
        // once.
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_view->setFocus();
    }
    // The note about rows left out comes after the list is filled, so the user sees the partial
    // result behind it. The guard selects the editor's resources for as long as this message box
    // is up.
    if (result.cut > 0) {
        kr::CResourceModuleGuard resources(kr::kEditorModule);
        AfxMessageBox(kr::FromQString(kr::EditorText(operand_use::kCutNote).arg(result.count).arg(result.cut)),
                      MB_ICONINFORMATION);
    }
}

void CUseOmListDlg::OncmdCopy()
{
    // The 3 matches the columns inserted in the constructor and has to change with them. A result
    // of 0 means copied; a dialog without a coupler reports failure.
    if (m_pCoupler && m_pCoupler->ListCopy(&m_list, 3) == 0)
        kr::lists::ShowListMessage(kr::lists::kCopied, MB_ICONINFORMATION);
    else
        kr::lists::ShowListMessage(kr::lists::kCopyFailed, MB_ICONSTOP);
}

// The list view reads the list while it goes: it goes before the list does.
CUseOmListDlg::~CUseOmListDlg() { delete m_view; }
