/*
 * Shows one memory block's values in a grid over the edit's own grid, with a jump box beneath it.
 * The edit is started before the grid is sized and the view is made; after that the dialog only
 * carries the jump text to the edit and moves the focus. The jump button and Enter in the jump box
 * take the same path through OnDeviceJump. Closing by OK or Cancel depends on what the edit's
 * Commit or OnCancel returns.
 */
#include "DeviceMemoryDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ColumnLayout.h"
#include "Common.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/DeviceMemoryEdit.h"
#include "qt/QtCellGrid.h"
#include "qt/QtGbkValidator.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

CDeviceMemoryDialog::CDeviceMemoryDialog(CDeviceMemoryEdit& edit, QWidget* parent) : QDialog(parent), m_Edit(edit)
{
    setWindowTitle(kr::ToQString(LoadResString(IDS_DEVMEM_TITLE)));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(kr::ToQString(LoadResString(IDS_DEVMEM_NAME)), this));
    auto* name = new QLabel(kr::ToQString(m_Edit.GetMemoryName()), this);
    name->setObjectName("memoryName");
    top->addWidget(name, 1);
    layout->addLayout(top);

    m_Edit.OnInitDialog();
    // Every kind's columns keep the grid's default width.
    LayOutGrid(m_Edit.Grid(), {}, 255);
    m_pGrid = new kr::CCellGridView(m_Edit.Grid(), this);
    layout->addWidget(m_pGrid, 1);

    auto* bottom = new QHBoxLayout;
    auto* label = new QLabel(kr::ToQString(LoadResString(IDS_DEVMEM_JUMP_LABEL)), this);
    m_pJump = new QLineEdit(this);
    m_pJump->setObjectName("jump");
    m_pJump->setValidator(new kr::CGbkValidator(16, true, m_pJump));
    // Lets the dialog see the box's key events before the box does, which eventFilter relies on.
    m_pJump->installEventFilter(this);
    label->setBuddy(m_pJump);
    m_pJumpButton = new QPushButton(kr::ToQString(LoadResString(IDS_DEVMEM_JUMP)), this);
    m_pJumpButton->setAutoDefault(false);
    bottom->addWidget(label);
    bottom->addWidget(m_pJump);
    bottom->addWidget(m_pJumpButton);
    bottom->addStretch(1);
    auto* buttons = kr::CreateDialogButtons(this);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(m_pJumpButton, &QPushButton::clicked, this, [this] { OnDeviceJump(); });
    OnInitDialog();
}

void CDeviceMemoryDialog::OnInitDialog()
{
    m_pJump->setText(kr::ToQString(m_Edit.m_JumpText));
    m_pGrid->FocusEditor();
}

// The jump text reaches the edit only here. When the edit refuses the jump the focus is left
// alone, so after Enter the user is still in the box and can correct the text.
void CDeviceMemoryDialog::OnDeviceJump()
{
    m_Edit.m_JumpText = kr::FromQString(m_pJump->text());
    if (m_Edit.OnDeviceJump())
        m_pGrid->FocusEditor();
}

void CDeviceMemoryDialog::OnOK()
{
    if (m_Edit.Commit())
        accept();
    else
        m_pGrid->FocusEditor();
}

void CDeviceMemoryDialog::reject()
{
    if (m_Edit.OnCancel())
        QDialog::reject();
}

// Enter in the jump box jumps; it does not close the window.
bool CDeviceMemoryDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast below, as only key events may be treated as QKeyEvent.
    if (watched == m_pJump && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnDeviceJump();
            // Returning true ends the event here; passed on, Enter would reach the dialog and
            // press its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
