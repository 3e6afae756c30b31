/*
 * Edits the interrupt priorities in a grid view over the settings' own grid, together with one
 * check box for multiple interrupts. The check box is loaded from the model at the end of the
 * constructor and written back in OnOK, just before Commit. A failed commit keeps the dialog open
 * and returns the cursor to the grid.
 */
#include "InterruptDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QVBoxLayout>

#include "ColumnLayout.h"
#include "Common.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/InterruptSettings.h"
#include "MessageBox.h"
#include "qt/QtCellGrid.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

CInterruptDialog::CInterruptDialog(CInterruptSettings& settings, QWidget* parent)
        : QDialog(parent), m_Settings(settings)
{
    setWindowTitle(kr::ToQString(LoadResString(IDS_INTERRUPT_TITLE)));
    auto* layout = new QVBoxLayout(this);
    m_Settings.OnInitDialog();
    LayOutGrid(m_Settings.Grid(), {500, 2000, 3000}, 275);
    m_pGrid = new kr::CCellGridView(m_Settings.Grid(), this);
    // The last column takes whatever width is left over, so its 3000 twips do not limit it in the
    // view.
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pGrid);
    m_pMultiple = new QCheckBox(kr::ToQString(LoadResString(IDS_INTERRUPT_MULTIPLE)), this);
    layout->addWidget(m_pMultiple);
    auto* buttons = kr::CreateDialogButtons(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    OnInitDialog();
}

void CInterruptDialog::OnInitDialog() { m_pMultiple->setChecked(m_Settings.m_MultiInterrupt); }

void CInterruptDialog::OnOK()
{
    m_Settings.m_MultiInterrupt = m_pMultiple->isChecked();
    if (m_Settings.Commit())
        accept();
    else
        m_pGrid->FocusEditor();
}

// Asked whether or not anything changed: the priorities decide which program
// wins on the controller, so leaving is always confirmed.
void CInterruptDialog::reject()
{
    // Only Yes closes; with No the dialog and the edits in its grid stay as they are.
    if (AfxMessageBox(IDS_SETTINGS_CANCEL_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES)
        QDialog::reject();
}
