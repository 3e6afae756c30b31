/*
 * Shows an initial-value set over its edit: the grid view works on the edit's own grid, the memory
 * choice is copied to the edit whenever it changes, and the applied name is read back after Apply
 * and Reset. The constructor starts the edit before it sizes the grid and builds the view, then
 * fills the controls, and only then begins listening to the memory box. OK and Cancel both ask the
 * edit whether the dialog may close.
 */
#include "DeviceInitValDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ColumnLayout.h"
#include "Common.h"
#include "DialogText.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/DeviceInitValEdit.h"
#include "qt/QtCellGrid.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

CDeviceInitValDialog::CDeviceInitValDialog(CDeviceInitValEdit& edit, QWidget* parent) : QDialog(parent), m_Edit(edit)
{
    setWindowTitle(ResText(IDS_INITVAL_TITLE));
    auto* layout = new QVBoxLayout(this);
    m_Edit.OnInitDialog();
    // Widths are in twips, 1440 to the inch: at 96 dpi 15 twips make a pixel, so a row of 255 is
    // 17 pixels high.
    LayOutGrid(m_Edit.Grid(), {500, 1000, 1000, 1000, 4000}, 255);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(ResText(IDS_INITVAL_SET), this), 0, 0);
    auto* setName = new QLabel(kr::ToQString(m_Edit.GetSetName()), this);
    setName->setObjectName("setName");
    head->addWidget(setName, 0, 1);
    head->addWidget(new QLabel(ResText(IDS_INITVAL_APPLIED), this), 0, 2);
    m_pApplied = new QLabel(this);
    m_pApplied->setObjectName("appliedName");
    head->addWidget(m_pApplied, 0, 3);
    auto* memoryLabel = new QLabel(ResText(IDS_INITVAL_MEMORY), this);
    head->addWidget(memoryLabel, 1, 0);
    m_pMemory = new QComboBox(this);
    m_pMemory->setObjectName("memory");
    m_pMemory->setMinimumContentsLength(12);
    memoryLabel->setBuddy(m_pMemory);
    head->addWidget(m_pMemory, 1, 1);
    head->setColumnStretch(3, 1);
    layout->addLayout(head);

    m_pGrid = new kr::CCellGridView(m_Edit.Grid(), this);
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pGrid, 1);

    auto* buttons = kr::CreateDialogButtons(this);
    m_pApply = buttons->addButton(ResText(IDS_INITVAL_APPLY), QDialogButtonBox::ActionRole);
    m_pReset = buttons->addButton(ResText(IDS_INITVAL_RESET), QDialogButtonBox::ActionRole);
    m_pApply->setAutoDefault(false);
    m_pReset->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(m_pApply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(m_pReset, &QPushButton::clicked, this, [this] { OnReset(); });
    OnInitDialog();
    // Connected only after OnInitDialog: adding the first item to the empty box selects it, and
    // that signal would overwrite m_MemoryText before it has been looked up.
    connect(m_pMemory, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_Edit.m_MemoryText = kr::FromQString(text); });
}

void CDeviceInitValDialog::OnInitDialog()
{
    const CStringArray& names = m_Edit.GetMemoryNames();
    for (int i = 0; i < names.GetSize(); ++i)
        m_pMemory->addItem(kr::ToQString(names[i]));
    // A text that is not among the names gives index -1, which leaves the box without a choice
    // while the edit keeps its text.
    m_pMemory->setCurrentIndex(m_pMemory->findText(kr::ToQString(m_Edit.m_MemoryText)));
    UpdateData();
}

void CDeviceInitValDialog::UpdateData() { m_pApplied->setText(kr::ToQString(m_Edit.GetAppliedName())); }

void CDeviceInitValDialog::OnApply()
{
    m_Edit.OnApply();
    UpdateData();
    m_pGrid->FocusEditor();
}

void CDeviceInitValDialog::OnReset()
{
    m_Edit.OnReset();
    UpdateData();
}

// Takes nothing from the controls first, since the memory text already follows the box; a refused
// commit leaves the dialog open with the cursor back in the grid.
void CDeviceInitValDialog::OnOK()
{
    if (m_Edit.Commit())
        accept();
    else
        m_pGrid->FocusEditor();
}

// QDialog routes Escape and the close box through here too, so returning without the base call
// keeps the window open.
void CDeviceInitValDialog::reject()
{
    if (m_Edit.OnCancel())
        QDialog::reject();
}
