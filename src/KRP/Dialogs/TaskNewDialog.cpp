/*
 * Edits one task through a CTaskEdit: name, number and type at the top, and below them a stack of
 * property pages that share the edit's CTaskPages. The type list's index decides which page is on
 * top. OK saves the pages into the shared object and then calls Commit with the three upper
 * values; success closes the dialog, and a refusal reloads the pages and focuses the field the
 * edit names.
 */
#include "TaskNewDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Common.h"
#include "DialogText.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/TaskEdit.h"
#include "PageTask.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"

CTaskNewDialog::CTaskNewDialog(CTaskEdit& edit, QWidget* parent) : QDialog(parent), m_Edit(edit)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    m_wndName = new QLineEdit(this);
    m_wndName->setObjectName("name");
    m_wndName->setMaxLength(CTaskEdit::kMaxName);
    m_wndNumber = new QLineEdit(this);
    m_wndNumber->setObjectName("number");
    m_wndType = new QComboBox(this);
    m_wndType->setObjectName("type");
    // An entry's index is the program type itself: it is compared with ProgType, selects the page
    // in ShowProgProperty and is passed to Commit.
    for (const CString& type : CTaskEdit::TypeNames())
        m_wndType->addItem(kr::ToQString(type));
    form->addRow(ResText(IDS_TASK_NAME_LABEL), m_wndName);
    form->addRow(ResText(IDS_TASK_NUMBER_LABEL), m_wndNumber);
    form->addRow(ResText(IDS_TASK_TYPE_LABEL), m_wndType);

    // Every page lives while the dialog does, so that what was typed on one
    // survives a look at another type.
    CTaskPages& pages = m_Edit.Pages();
    m_wndPages = new QStackedWidget(this);
    m_pInit = new CPageTaskInit(pages, m_wndPages);
    m_pScan = new CPageTaskScan(pages, m_wndPages);
    m_pCnt = new CPageTaskCnt(pages, m_wndPages);
    m_pEvt = new CPageTaskEvt(pages, m_wndPages);
    auto* other = new QLabel(ResText(IDS_TASK_OTHER_PAGE), m_wndPages);
    other->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pOther = other;
    m_pNone = new QWidget(m_wndPages);
    for (QWidget* page : {static_cast<QWidget*>(m_pInit), static_cast<QWidget*>(m_pScan), static_cast<QWidget*>(m_pCnt),
                          static_cast<QWidget*>(m_pEvt), m_pOther, m_pNone})
        m_wndPages->addWidget(page);
    layout->addWidget(m_wndPages, 1);

    auto* buttons = kr::CreateDialogButtons(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    OnInitDialog();
    // Connected after OnInitDialog, which shows the right page itself. It cannot rely on this
    // signal, because setting an index that is already current emits nothing.
    connect(m_wndType, &QComboBox::currentIndexChanged, this, [this] { OnSelComChange(); });
}

void CTaskNewDialog::OnInitDialog()
{
    m_Edit.OnInitDialog();
    const bool modify = m_Edit.GetMode() == CTaskEdit::Modify;
    setWindowTitle(ResText(modify ? IDS_TASK_MODIFY_TITLE : IDS_TASK_NEW_TITLE));
    const TaskInfo& task = m_Edit.GetTask();
    m_wndName->setText(kr::ToQString(task.ProgName));
    m_wndNumber->setText(QString::number(task.ProgID));
    // The number can be typed only for a new task; a modified one keeps its number.
    m_wndNumber->setEnabled(!modify);
    const int type = task.ProgType;
    // A type outside 0 to kTypes - 1 leaves the list without a choice, and index -1 then brings up
    // the empty page.
    m_wndType->setCurrentIndex(type >= 0 && type < CTaskEdit::kTypes ? type : -1);
    ShowProgProperty(m_wndType->currentIndex());
}

void CTaskNewDialog::OnSelComChange() { ShowProgProperty(m_wndType->currentIndex()); }

void CTaskNewDialog::ShowProgProperty(int type)
{
    switch (type) {
    case 0: m_wndPages->setCurrentWidget(m_pInit); break;
    case 1: m_wndPages->setCurrentWidget(m_pScan); break;
    case 2: m_wndPages->setCurrentWidget(m_pCnt); break;
    case 3: m_wndPages->setCurrentWidget(m_pEvt); break;
    case 4: m_wndPages->setCurrentWidget(m_pOther); break;
    default: m_wndPages->setCurrentWidget(m_pNone); break;
    }
}

QWidget* CTaskNewDialog::GetShownPage()
{
    QWidget* shown = m_wndPages->currentWidget();
    // The label for type 4 and the empty page hold no fields, so both count as no page.
    return shown == m_pOther || shown == m_pNone ? nullptr : shown;
}

void CTaskNewDialog::OnOK()
{
    CTaskPage* pages[] = {m_pInit, m_pScan, m_pCnt, m_pEvt};
    // Hidden pages are saved as well, and before Commit, which gets no page values as arguments.
    for (CTaskPage* page : pages)
        page->UpdateData(true);
    if (m_Edit.Commit(kr::FromQString(m_wndName->text()), kr::FromQString(m_wndNumber->text()),
                      m_wndType->currentIndex())) {
        accept();
        return;
    }
    // The pages show what the check made of their values (a bit name in
    // capitals), and the refused value gets the keyboard.
    const CTaskPages::Field field = m_Edit.Pages().GetFocus();
    // Only the pages are reloaded; name and number stay as typed. Pages that do not own the field
    // return null, and if none owns it the focus does not move.
    for (CTaskPage* page : pages) {
        page->UpdateData(false);
        if (QWidget* control = page->Control(field))
            control->setFocus();
    }
}
