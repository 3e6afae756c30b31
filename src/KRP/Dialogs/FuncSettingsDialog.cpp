/*
 * Edits the user functions' names and comments in a grid view over the settings' own grid, and the
 * library path in a plain text box. The grid belongs to the model throughout, while the path is
 * copied to the box at the start and back only in OnOK. The settings are started first, because
 * both the grid view and the path box read from them.
 */
#include "FuncSettingsDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ColumnLayout.h"
#include "Common.h"
#include "DialogService.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/FuncSettings.h"
#include "qt/QtCellGrid.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

CFuncSettingsDialog::CFuncSettingsDialog(CFuncSettings& settings, QWidget* parent)
        : QDialog(parent), m_Settings(settings)
{
    setWindowTitle(kr::ToQString(LoadResString(IDS_FUNC_TITLE)));
    auto* layout = new QVBoxLayout(this);
    m_Settings.OnInitDialog();
    LayOutGrid(m_Settings.Grid(), {500, 2000, 3000}, 275);
    m_pGrid = new kr::CCellGridView(m_Settings.Grid(), this);
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pGrid);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(kr::ToQString(LoadResString(IDS_FUNC_LIB_PATH)), this);
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName("libPath");
    label->setBuddy(m_pPath);
    m_pBrowse = new QPushButton(kr::ToQString(LoadResString(IDS_FUNC_LIB_BROWSE)), this);
    m_pBrowse->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(m_pPath, 1);
    row->addWidget(m_pBrowse);
    layout->addLayout(row);
    auto* buttons = kr::CreateDialogButtons(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnSlect(); });
    OnInitDialog();
}

void CFuncSettingsDialog::OnInitDialog()
{
    m_pPath->setText(kr::ToQString(m_Settings.m_LibPath));
    m_pGrid->FocusEditor();
}

// The path has to be stored before Commit, which gets no arguments and works from the model's
// state; if it fails, the box keeps the typed text and the grid takes the focus.
void CFuncSettingsDialog::OnOK()
{
    m_Settings.m_LibPath = kr::FromQString(m_pPath->text());
    if (m_Settings.Commit())
        accept();
    else
        m_pGrid->FocusEditor();
}

void CFuncSettingsDialog::reject()
{
    if (m_Settings.OnCancel())
        QDialog::reject();
}

// Offers the path now in the box, typed or picked, as the starting point. Without a dialog service
// nothing happens, and an empty result leaves the box as it was.
void CFuncSettingsDialog::OnSlect()
{
    kr::IDialogService* service = kr::GetDialogService();
    if (!service)
        return;
    const CString path = service->PickOpenFile(LoadResString(IDS_FUNC_TITLE), kr::FromQString(m_pPath->text()),
                                               LoadResString(IDS_FUNC_LIB_FILTER));
    if (!path.IsEmpty())
        m_pPath->setText(kr::ToQString(path));
}
