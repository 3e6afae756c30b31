/*
 * Builds the program list dialog and hands its work to the program list edit, whose own list
 * control the view shows, so rows are not copied in this code. The constructor creates the widgets
 * first and then calls OnInitDialog, which starts the edit, sizes the columns and sets the empty
 * hint. A button click runs its handler, which calls the edit and then, where the number of rows
 * can change, refreshes the hint. OK closes the dialog only when the edit's Commit returns true.
 */
#include "CreateProgDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ColumnLayout.h"
#include "Common.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "qt/QtText.h"
#include "qt/QtTreeCtrl.h"

CCreateProgDialog::CCreateProgDialog(IConfigHost* host, QWidget* parent) : QDialog(parent), m_Edit(host)
{
    setWindowTitle(kr::ToQString(LoadResString(IDS_PROGLIST_TITLE)));
    auto* layout = new QHBoxLayout(this);
    auto* listColumn = new QVBoxLayout;
    m_wndList = new kr::CListCtrlView(m_Edit.GetListCtrl(), this);
    m_wndList->setObjectName("programs");
    m_wndList->setMinimumSize(400, 260);
    listColumn->addWidget(m_wndList, 1);
    m_pEmptyHint = new QLabel(kr::ToQString(LoadResString(IDS_PROGLIST_EMPTY_HINT)), this);
    m_pEmptyHint->setObjectName("emptyHint");
    m_pEmptyHint->setWordWrap(true);
    listColumn->addWidget(m_pEmptyHint);
    layout->addLayout(listColumn, 1);
    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    // One row of the button table: the member function pointer lets a single loop create and
    // connect the buttons in the order they appear.
    struct Button {
        const char* name;
        const char* text;
        void (CCreateProgDialog::*handler)();
    };
    const Button kButtons[] = {
        {"new", "新建", &CCreateProgDialog::OnProgViewNew},     {"delete", "删除", &CCreateProgDialog::OnProgViewDel},
        {"modify", "修改", &CCreateProgDialog::OnProgViewModi}, {"up", "上移", &CCreateProgDialog::OnProgViewUp},
        {"down", "下移", &CCreateProgDialog::OnProgViewDown},
    };
    for (const Button& b : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(b.name);
        // Push buttons in a QDialog are auto-default; turned off here, so that Enter stays with OK
        // even after one of these was clicked.
        button->setAutoDefault(false);
        // The handler is captured by value, because the button table is a local that is gone once
        // the constructor returns.
        connect(button, &QPushButton::clicked, this, [this, handler = b.handler] { (this->*handler)(); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* ok = new QPushButton(QString::fromUtf8("确定"), this);
    ok->setObjectName("ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
    cancel->setObjectName("cancel");
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    OnInitDialog();
}

CCreateProgDialog::~CCreateProgDialog()
{
    // The list view shows the edit's list: it goes before the list does,
    // which is before the dialog's own children would.
    delete m_wndList;
}

void CCreateProgDialog::OnInitDialog()
{
    m_Edit.OnInitDialog();
    LayOutList(m_Edit.GetListCtrl(), {40, 80, 160, 100});
    ShowEmptyHint();
}

// Derived from the row count at each call, so it must run again after whatever can add or remove
// rows.
void CCreateProgDialog::ShowEmptyHint() { m_pEmptyHint->setVisible(m_Edit.GetListCtrl().GetItemCount() == 0); }

void CCreateProgDialog::OnProgViewNew()
{
    m_Edit.OnProgViewNew();
    ShowEmptyHint();
}

void CCreateProgDialog::OnProgViewDel()
{
    m_Edit.OnProgViewDel();
    ShowEmptyHint();
}

void CCreateProgDialog::OnProgViewUp()
{
    // Clicking the button can take the keyboard focus, so the list gets it back before the row
    // moves.
    m_wndList->setFocus();
    m_Edit.OnProgViewUp();
}

void CCreateProgDialog::OnProgViewDown()
{
    m_wndList->setFocus();
    m_Edit.OnProgViewDown();
}

void CCreateProgDialog::OnOK()
{
    if (m_Edit.Commit())
        accept();
}
