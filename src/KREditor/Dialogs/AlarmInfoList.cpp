/*
 * Shows the controller's alarms in a modal table and lets the engineer delete them or go to the
 * step of one. A run starts with Prepare, which takes the document, editor object and custom DLL
 * from the view; OnInitDialog then fills the table and starts the timer that rebuilds it. The
 * table holds text alone, so delete and jump look the alarm up again through the coupler, taking
 * table row r for alarm r. AlarmRows and GetAlarmInfo have to keep the same order for that.
 */
#include "AlarmInfoList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Online/MonitorStatus.h"
#include "KREditor/Online/OnlineInternal.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

namespace {

constexpr int kAlarmTimerMs = 200;
constexpr UINT kAlarmTitle = 1501;
constexpr UINT kAlarmDeleteButton = 1420;
constexpr UINT kAlarmDeleteAllButton = 1421;
constexpr UINT kAlarmJumpButton = 1470;
constexpr UINT kAlarmFirstColumnTitle = 4113;
// The widths add up to 640 pixels, within the 700 the dialog is resized to. The eight entries pair
// with title texts 4113 to 4120.
constexpr int kAlarmColumnWidths[8] = {40, 40, 60, 200, 80, 60, 80, 80};

} // namespace

CAlarmInfoList::CAlarmInfoList(QWidget* parent)
        : QDialog(parent), m_list(new QTableWidget(this)), m_timer(new QTimer(this))
{
    setWindowTitle(kr::EditorText(kAlarmTitle));
    m_list->setObjectName("AlarmList"); // control 1419
    auto* remove = new QPushButton(kr::EditorText(kAlarmDeleteButton), this);
    auto* removeAll = new QPushButton(kr::EditorText(kAlarmDeleteAllButton), this);
    auto* jump = new QPushButton(kr::EditorText(kAlarmJumpButton), this);
    remove->setObjectName("Delete");
    removeAll->setObjectName("DeleteAll");
    jump->setObjectName("Jump");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addWidget(removeAll);
    buttons->addStretch(1);
    buttons->addWidget(jump);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    connect(remove, &QPushButton::clicked, this, [this] { OnAlmDel(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { OnAlmAllDel(); });
    connect(jump, &QPushButton::clicked, this, [this] { OnAlarmJump(); });
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

// Fails only for a null view. Without a document or editor object it still returns true and leaves
// the later pointers null, which the delete and jump handlers test for.
bool CAlarmInfoList::Prepare(CKRMXView* view)
{
    if (!view)
        return false;
    m_pView = view;
    m_pDoc = view->GetDocument();
    m_pCoupler = m_pDoc ? m_pDoc->GetCoupler() : nullptr;
    m_pCustomDLL = m_pCoupler ? m_pCoupler->GetCustomDLL() : nullptr;
    if (m_pCoupler) {
        m_pCoupler->DrawSearchOrder(view, 0);
        view->OnChangeWindowTop();
        m_pCoupler->MoveCursorToOrigin(view);
    }
    view->Invalidate(TRUE);
    return true;
}

int CAlarmInfoList::InvokeAlarmInfoList(CKRMXView* view)
{
    if (!Prepare(view))
        return 0;
    // Has to follow Prepare, since the first fill already reads m_pCoupler, and precede RunModal,
    // which returns when the dialog has closed.
    OnInitDialog();
    return kr::RunModal(*this);
}

BOOL CAlarmInfoList::OnInitDialog()
{
    m_list->setColumnCount(8);
    QStringList titles;
    for (UINT i = 0; i < 8; ++i)
        titles << kr::EditorText(kAlarmFirstColumnTitle + i);
    m_list->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < 8; ++i)
        m_list->setColumnWidth(i, kAlarmColumnWidths[i]);
    m_list->verticalHeader()->setVisible(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resize(700, 320);
    AlarmInfoUpdata();
    m_timer->start(kAlarmTimerMs);
    return TRUE;
}

void CAlarmInfoList::AlarmInfoUpdata()
{
    // Going to zero rows deletes the old items and the selection with them, which is why OnTimer
    // saves and restores it around this call.
    m_list->setRowCount(0);
    const std::vector<CAlarmRow> rows = AlarmRows(m_pCoupler, kr::online::Settings());
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(kr::ToQString(rows[static_cast<size_t>(r)][static_cast<size_t>(c)]));
            item->setTextAlignment(Qt::AlignCenter);
            m_list->setItem(r, c, item);
        }
    }
}

int CAlarmInfoList::SelectedRow() const
{
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void CAlarmInfoList::OnTimer()
{
    // The selection follows its alarm, not its row: when alarms come and go
    // the row a delete acts on is still the one the engineer chose.
    const int row = SelectedRow();
    const tagALARM_INFO* chosen = m_pCoupler && row >= 0 ? m_pCoupler->GetAlarmInfo(row) : nullptr;
    // Copied by value because the refresh may change what the pointer refers to; afterwards chosen
    // serves only as a flag.
    const tagALARM_INFO kept = chosen ? *chosen : tagALARM_INFO{};
    AlarmInfoUpdata();
    if (!chosen)
        return;
    for (int r = 0; r < m_list->rowCount(); ++r) {
        const tagALARM_INFO* alarm = m_pCoupler->GetAlarmInfo(r);
        // An alarm counts as the same when all its words match. Of two identical ones the first is
        // taken; if none matches, nothing stays selected.
        if (alarm && std::equal(std::begin(alarm->Words), std::end(alarm->Words), std::begin(kept.Words))) {
            m_list->selectRow(r);
            m_list->setCurrentCell(r, 0);
            return;
        }
    }
}

// The alarm is named by its first word, with a last argument of 0 for a single one; OnAlmAllDel
// passes 1 there instead. The table is rebuilt even if nothing was deleted.
void CAlarmInfoList::OnAlmDel()
{
    const int row = SelectedRow();
    if (row >= 0 && m_pCustomDLL && m_pCoupler)
        if (const tagALARM_INFO* alarm = m_pCoupler->GetAlarmInfo(row))
            m_pCustomDLL->DelAlarmInfo(m_pCoupler, kr::online::Settings(), static_cast<short>(alarm->Words[0]), 0);
    AlarmInfoUpdata();
}

void CAlarmInfoList::OnAlmAllDel()
{
    if (m_pCustomDLL && m_pCoupler)
        m_pCustomDLL->DelAlarmInfo(m_pCoupler, kr::online::Settings(), 0, 1);
    AlarmInfoUpdata();
}

void CAlarmInfoList::OnAlarmJump()
{
    const int row = SelectedRow();
    const tagALARM_INFO* alarm = m_pCoupler && row >= 0 ? m_pCoupler->GetAlarmInfo(row) : nullptr;
    if (!alarm)
        return;
    // The dialog closes only when the jump succeeds; otherwise it stays open and keeps refreshing.
    if (m_pCoupler->JumpToStep(static_cast<int>(alarm->Words[3]), static_cast<int>(alarm->Words[2]))) {
        m_timer->stop();
        done(QDialog::Accepted);
    }
}

void CAlarmInfoList::CloseDialog()
{
    m_timer->stop();
    done(QDialog::Rejected);
}
