/*
 * Lets the user tick the programs to download and passes the choice to a download package. The
 * constructor builds the controls and connections only; OnInitDialog must run afterwards to fill
 * the table from the package's rows. From then on the table holds the selection: the select-all
 * button and SetChecked change the check items, and OnOK reads them back as row numbers. The
 * dialog closes with acceptance only if the package takes the selection.
 */
#include "DownloadSelProgDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "Interface/KRMXApp.h"
#include "Logger.h"
#include "qt/QtText.h"

namespace {

constexpr const char* kTag = "EDR_DownloadSelProg";
// The same id as the caption of the download's progress dialog, so both windows bear one title.
constexpr UINT IDS_SELECT_CAPTION = 4333;
constexpr UINT IDS_FINISH_OPTION = 4334;
constexpr UINT IDS_SELECT_ALL = 4335;

} // namespace

// Without an app the running one is used. m_Package is built from m_pApp, so m_pApp must stay
// declared before it in the class: members are initialized in declaration order.
CDownloadSelProgDlg::CDownloadSelProgDlg(QWidget* parent, CKRMXApp* app)
        : QDialog(parent), m_pApp(app ? app : GetKRMXApp()), m_Package(m_pApp)
{
    setWindowTitle(kr::EditorText(IDS_SELECT_CAPTION));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    m_pList = new QTableWidget(0, 5, this);
    m_pList->setObjectName("1268");
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stops text editing only; the check boxes can still be toggled, as that depends on the item's
    // flags.
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    layout->addWidget(m_pList);
    auto* row = new QHBoxLayout;
    m_pFinish = new QCheckBox(kr::EditorText(IDS_FINISH_OPTION), this);
    m_pSelectAll = new QPushButton(kr::EditorText(IDS_SELECT_ALL), this);
    row->addWidget(m_pFinish);
    row->addStretch();
    row->addWidget(m_pSelectAll);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(m_pSelectAll, &QPushButton::clicked, this, [this] { OnAllSel(); });
    // Connected to OnOK and not to accept(), so that a selection the package turns down leaves the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

BOOL CDownloadSelProgDlg::OnInitDialog()
{
    KR_TRACE(kTag);
    m_pFinish->setChecked(true);
    struct Column {
        UINT heading;
        int width;
        Qt::Alignment align;
    };
    // Heading id 0 stands for the check box column, which has an empty header. The widths are
    // lower bounds, applied after the columns are fitted to their contents.
    const Column columns[5] = {{0, 20, Qt::AlignCenter},
                               {kr::online::package::IDS_COLUMN_ORDER, 40, Qt::AlignCenter},
                               {kr::online::package::IDS_COLUMN_ID, 60, Qt::AlignCenter},
                               {kr::online::package::IDS_COLUMN_NAME, 200, Qt::AlignLeft | Qt::AlignVCenter},
                               {kr::online::package::IDS_COLUMN_TYPE, 80, Qt::AlignLeft | Qt::AlignVCenter}};
    QStringList headings;
    for (const Column& c : columns)
        headings << (c.heading ? kr::EditorText(c.heading) : QString());
    m_pList->setHorizontalHeaderLabels(headings);
    const std::vector<CDownloadPackage::Row> rows = m_Package.Rows();
    m_pList->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const CDownloadPackage::Row& r = rows[static_cast<size_t>(i)];
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(Qt::Unchecked);
        // The table takes ownership of the items, and setting an item again replaces the earlier
        // one, so a second call refills the table.
        m_pList->setItem(i, 0, check);
        const CString texts[4] = {r.Order, r.Id, r.Name, r.Type};
        for (int c = 1; c < 5; ++c) {
            // The texts start at table column 1, hence c - 1: column 3 shows texts[2], the name.
            auto* item = new QTableWidgetItem(kr::ToQString(texts[c - 1]));
            item->setTextAlignment(columns[c].align);
            m_pList->setItem(i, c, item);
        }
    }
    // The headings and names are shown whole: the widths are at least those of the original layout.
    m_pList->resizeColumnsToContents();
    // The larger of the fitted and the listed width wins. The check box column gets 8 more, so at
    // least 28; a name column fitted to 150 is widened to 200.
    for (int c = 0; c < 5; ++c)
        m_pList->setColumnWidth(c, std::max(m_pList->columnWidth(c), columns[c].width + (c == 0 ? 8 : 0)));
    m_pList->horizontalHeader()->setStretchLastSection(true);
    // Grows the dialog to at least 480 by 320 and never shrinks a larger one.
    resize(std::max(width(), 480), std::max(height(), 320));
    return TRUE;
}

void CDownloadSelProgDlg::SetChecked(int row, bool checked)
{
    // item() gives null for a row outside the table, so such a row is ignored.
    if (QTableWidgetItem* item = m_pList->item(row, 0))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CDownloadSelProgDlg::OnAllSel()
{
    for (int i = 0; i < m_pList->rowCount(); ++i)
        SetChecked(i, true);
}

void CDownloadSelProgDlg::OnOK()
{
    KR_TRACE(kTag);
    // Rows stand for tasks by their place in the list, which is the task order.
    std::vector<int> checked;
    // The table is never sorted here, so row i is still entry i of the package's rows; turning
    // sorting on would break that match. With rows 0 and 2 ticked, the package gets {0, 2}.
    for (int i = 0; i < m_pList->rowCount(); ++i)
        if (m_pList->item(i, 0) && m_pList->item(i, 0)->checkState() == Qt::Checked)
            checked.push_back(i);
    // An empty selection is passed on too; the package's answer decides whether the dialog closes.
    if (m_Package.OnOK(checked, m_pFinish->isChecked() ? 1 : 0))
        accept();
}

void CDownloadSelProgDlg::OnCancel() { reject(); }
