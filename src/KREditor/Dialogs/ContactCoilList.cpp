/*
 * Lists where a device is used, in the current program or in all that ProgramsInScope supplies,
 * and offers to jump to a use or copy the list. InvokeContactCoilList takes the coupler and view,
 * proposes the device under the cursor and runs the dialog. OnCmdSearch then fills m_uses and the
 * visible list together, so that row i of the list stands for m_uses[i]; the jump depends on that
 * order. m_list holds the data while m_view merely displays it.
 */
#include "ContactCoilList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "qt/QtTreeCtrl.h"
#include "Resources.h"

namespace {

// Counted in GBK bytes, where a Chinese character takes two: ten Latin characters fit, or five
// Chinese ones.
constexpr int kDeviceBytes = 10;

} // namespace

CContactCoilList::CContactCoilList(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(contact_coil::kCaption));
    m_device = new QLineEdit(this);
    kr::LimitGbkBytes(m_device, kDeviceBytes);
    m_notes = new QCheckBox(kr::EditorText(contact_coil::kNotesBox), this);
    m_notes->setChecked(true);
    m_all = new QCheckBox(kr::EditorText(contact_coil::kAllProgramsBox), this);
    m_count = new QLabel(this);
    m_search = new QPushButton(kr::EditorText(kSearchButton), this);
    m_search->setDefault(true);
    m_jump = new QPushButton(kr::EditorText(kJumpButton), this);
    m_copy = new QPushButton(kr::EditorText(kCopyButton), this);
    auto* close = new QPushButton(kr::EditorText(kCloseButton), this);
    // Keeps Enter on the search button, the default, even while one of these has the focus.
    for (QPushButton* b : {m_jump, m_copy, close})
        b->setAutoDefault(false);

    m_list.InsertColumn(0, kr::EditorString(contact_coil::kStepColumn), LVCFMT_CENTER, 60);
    m_list.InsertColumn(1, kr::EditorString(contact_coil::kKindColumn), LVCFMT_CENTER, 100);
    m_list.InsertColumn(2, kr::EditorString(contact_coil::kInstructionColumn), LVCFMT_CENTER, 70);
    m_list.InsertColumn(3, kr::EditorString(contact_coil::kNoteColumn), LVCFMT_LEFT, 175);
    m_view = new kr::CListCtrlView(m_list, this);
    // The view's widths are copied from the list's columns, which therefore have to be inserted
    // first. They add up to 405 pixels, within the minimum width of 420.
    for (int c = 0; c < m_list.GetColumnCount(); ++c)
        m_view->setColumnWidth(c, m_list.GetColumn(c).width);
    m_view->setMinimumSize(420, 260);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(kr::EditorText(contact_coil::kDeviceLabel), this));
    top->addWidget(m_device);
    top->addWidget(m_search);
    auto* options = new QHBoxLayout;
    options->addWidget(m_notes);
    options->addWidget(m_all);
    options->addStretch();
    options->addWidget(m_count);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_jump);
    bottom->addWidget(m_copy);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addWidget(m_view);
    layout->addLayout(bottom);

    connect(m_search, &QPushButton::clicked, this, [this] { OnCmdSearch(); });
    connect(m_jump, &QPushButton::clicked, this, [this] { OncmdJump(); });
    connect(m_copy, &QPushButton::clicked, this, [this] { OncmdCopy(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] { OncmdJump(); });
    m_count->setText(kr::EditorText(contact_coil::kCountLabel).arg(0));
    // Jump and copy stay disabled until a search has found something.
    m_jump->setEnabled(false);
    m_copy->setEnabled(false);
}

void CContactCoilList::InvokeContactCoilList(CKRMXView* view)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    m_pCoupler = doc ? doc->GetCoupler() : nullptr;
    // Returns without showing the dialog. OnCmdSearch relies on this test, since it uses the
    // coupler, its custom DLL and the view unchecked.
    if (!m_pCoupler || !m_pCoupler->GetCustomDLL())
        return;
    m_pView = view;
    m_pCoupler->DrawSearchOrder(view, 0);
    view->OnChangeWindowTop();
    view->Invalidate();
    // In column 0 no device is proposed and the field keeps its text.
    if (view->m_CursorColumn != 0)
        m_device->setText(kr::ToQString(kr::lists::PresetDevice(
            *m_pCoupler->GetCustomDLL(), view->GetContactForView(view->m_CursorColumn, view->m_CursorRow))));
    kr::RunModal(*this);
}

void CContactCoilList::OnCmdSearch()
{
    using namespace kr::dialogs::ids;

    CString device = kr::FromQString(m_device->text());
    // The check answers 0 for an acceptable device and otherwise the message to show. Returning
    // here leaves the results of the previous search in place.
    if (const UINT refused = kr::lists::CheckSingleDevice(*m_pCoupler->GetCustomDLL(), device)) {
        kr::lists::ShowListMessage(refused, MB_ICONSTOP);
        return;
    }
    // Written back after the check, so the field shows the device in the form that is searched
    // for.
    m_device->setText(kr::ToQString(device));
    const std::vector<CKRMXDoc*> programs = kr::lists::ProgramsInScope(m_pView->GetDocument(), m_all->isChecked());
    m_uses = kr::lists::FindElementUses(*m_pCoupler->GetCustomDLL(), programs, device, m_notes->isChecked());
    // Emptied right after m_uses is replaced, so that no old row is left pointing at a new entry.
    m_list.DeleteAllItems();
    const bool named = m_all->isChecked();
    for (const kr::lists::ElementUse& use : m_uses) {
        // Lines of other programs name their program in front of the step.
        const CString step =
            named && use.doc != m_pView->GetDocument() ? use.doc->GetTitle() + ":" + use.step : use.step;
        // Adding at the end keeps the rows in the order of m_uses.
        const int row = m_list.InsertItem(m_list.GetItemCount(), step);
        m_list.SetItemText(row, 1, use.kind);
        m_list.SetItemText(row, 2, use.instruction);
        m_list.SetItemText(row, 3, use.note);
    }
    m_count->setText(kr::EditorText(contact_coil::kCountLabel).arg(static_cast<int>(m_uses.size())));
    m_jump->setEnabled(!m_uses.empty());
    m_copy->setEnabled(!m_uses.empty());
}

void CContactCoilList::OncmdJump()
{
    const int index = m_pCoupler ? m_pCoupler->GetIndexFromList(&m_list) : -1;
    // Checked at both ends before the cast to size_t, which would turn a negative index into a
    // huge one.
    if (index < 0 || index >= static_cast<int>(m_uses.size()))
        return;
    kr::lists::JumpToUse(m_uses[static_cast<size_t>(index)], m_pView);
}

void CContactCoilList::OncmdCopy()
{
    // The 4 is the number of columns inserted in the constructor and has to change with them. A
    // missing coupler gives the same failure message as a copy that returns something other than
    // 0.
    if (m_pCoupler && m_pCoupler->ListCopy(&m_list, 4) == 0)
        kr::lists::ShowListMessage(kr::lists::kCopied, MB_ICONINFORMATION);
    else
        kr::lists::ShowListMessage(kr::lists::kCopyFailed, MB_ICONSTOP);
}

// The list view reads the list while it goes: it goes before the list does.
CContactCoilList::~CContactCoilList() { delete m_view; }
