/*
 * Lets the user choose paper and orientation for a printer object the caller owns. The constructor
 * builds the controls and loads them from the printer's page layout; the printer is written only
 * in OnOK, so until then the choices live in the controls alone.
 */
#include "PageSetupDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>

#include "qt/QtModal.h"

namespace {

// The papers a ladder is printed on.
constexpr QPageSize::PageSizeId kPapers[] = {QPageSize::A4, QPageSize::A3, QPageSize::B5, QPageSize::Letter,
                                             QPageSize::Legal};

} // namespace

CPageSetupDlg::CPageSetupDlg(QPrinter* printer, QWidget* parent) : QDialog(parent), m_pPrinter(printer)
{
    setWindowTitle(QString::fromUtf8("页面设置"));
    auto* form = new QFormLayout(this);
    m_pPaper = new QComboBox(this);
    m_pPaper->setObjectName("paper");
    for (QPageSize::PageSizeId id : kPapers)
        m_pPaper->addItem(QPageSize::name(id), static_cast<int>(id));
    form->addRow(QString::fromUtf8("纸张："), m_pPaper);
    auto* direction = new QHBoxLayout;
    m_pPortrait = new QRadioButton(QString::fromUtf8("纵向"), this);
    m_pLandscape = new QRadioButton(QString::fromUtf8("横向"), this);
    // The group is exclusive: checking one direction clears the other, so OnOK needs to read only
    // one button.
    auto* group = new QButtonGroup(this);
    group->addButton(m_pPortrait);
    group->addButton(m_pLandscape);
    direction->addWidget(m_pPortrait);
    direction->addWidget(m_pLandscape);
    form->addRow(QString::fromUtf8("方向："), direction);
    QDialogButtonBox* buttons = kr::CreateDialogButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    form->addRow(buttons);
    // This comes last because it searches the filled paper list and checks one of the buttons.
    OnInitDialog();
}

void CPageSetupDlg::OnInitDialog()
{
    const QPageLayout layout = m_pPrinter->pageLayout();
    const int paper = m_pPaper->findData(static_cast<int>(layout.pageSize().id()));
    // findData gives -1 for a paper not in the list, such as A5; the first entry, A4, is then
    // selected, and OK sets it.
    m_pPaper->setCurrentIndex(paper >= 0 ? paper : 0);
    (layout.orientation() == QPageLayout::Landscape ? m_pLandscape : m_pPortrait)->setChecked(true);
}

void CPageSetupDlg::OnOK()
{
    m_pPrinter->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(m_pPaper->currentData().toInt())));
    m_pPrinter->setPageOrientation(m_pLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    accept();
}
