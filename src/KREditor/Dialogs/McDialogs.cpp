/*
 * Builds the two windows for interpolation items, one that lists the items of one kind and one
 * that enters a new item. Neither window holds the rules itself: the list window asks m_List for
 * headers, rows and the final operand text, and the item window moves values between its widgets
 * and m_Form, which m_Rule creates and saves. DoModal is the entry to both and fills the widgets
 * through OnInitDialog before it runs the event loop. OK then leads to OnOK, which closes the list
 * window at once but the item window only after a successful save.
 */
#include "McDialogs.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "KREditor/Binding/EditorStrings.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace {

// Device box and text of each position, in the order of Position. Kept out
// of the class: a constant array member would be a unique symbol, and a
// library with one is never unloaded.
constexpr int kPositionBoxes[kr::motion::kPositions] = {1630, 1631, 1637, 1638, 1641, 1642, 1645, 1646};
// Runs parallel to kPositionBoxes: one index must mean the same position in both arrays. Position
// 0, for example, gets box 1630 and text 1633. The ids follow no fixed step, so they cannot be
// computed from the index.
constexpr int kPositionTexts[kr::motion::kPositions] = {1633, 1632, 1640, 1639, 1644, 1643, 1648, 1647};

constexpr int kColumnWidth = 100;
// Number fields hold at most a ten-digit number.
constexpr int kNumberLimit = 10;

// The entries keep the order of the devices array, so the index of the box is the device index
// that ShowForm and ReadForm exchange with the form. The count is passed because the pointer does
// not carry the array's length.
QComboBox* DeviceBox(const char* const* devices, int count, int id, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::number(id));
    for (int i = 0; i < count; ++i)
        box->addItem(QString::fromLatin1(devices[i]));
    return box;
}

// Only the length is limited here. No validator is installed, so letters can be typed too and
// reach the form as text.
QLineEdit* NumberEdit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(kNumberLimit);
    return edit;
}

} // namespace

// ---- the list ----------------------------------------------------------------------------

CMcInstructionDialog::CMcInstructionDialog(int kind, CanNetConfig* config, QWidget* parent)
        : QDialog(parent), m_List(kind, config), m_pList(new QTableWidget(this)), m_pNew(new QPushButton(this))
{
    using namespace kr::motion;

    // The four titles follow each other from kListTitle: linear takes 0, kByRadius gives 0 + 1 = 1
    // and the next two kinds give 2 and 3. The clamp keeps another kind from reaching past the
    // last title.
    const int titleIndex = kind == kLinear ? 0 : kind - kByRadius + 1;
    setWindowTitle(kr::EditorText(kListTitle + static_cast<UINT>(std::clamp(titleIndex, 0, 3))));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_pList->setObjectName(QString::number(IDC_LIST));
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setShowGrid(true);
    m_pList->verticalHeader()->hide();
    m_pList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pNew->setObjectName(QString::number(IDC_NEW));
    m_pNew->setText(kr::EditorText(kNewButton));
    connect(m_pNew, &QPushButton::clicked, this, [this] { OnNew(); });
    // The row passed by the signal is dropped, because OnOK reads the selection, which the first
    // click of the pair has already set.
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this] { OnOK(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pNew);
    row->addStretch();
    QDialogButtonBox* buttons = kr::CreateDialogButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    row->addWidget(buttons);
    layout->addLayout(row);
    resize(900, 360);
}

// The order matters: QTableWidget ignores items set outside its current size, so the column and
// row counts come before FillRow. DoModal calls this itself, as Qt knows no such hook.
BOOL CMcInstructionDialog::OnInitDialog()
{
    const std::vector<UINT> headers = m_List.Headers();
    m_pList->setColumnCount(static_cast<int>(headers.size()));
    QStringList labels;
    for (UINT id : headers)
        labels << kr::EditorText(id);
    m_pList->setHorizontalHeaderLabels(labels);
    for (int c = 0; c < m_pList->columnCount(); ++c)
        m_pList->setColumnWidth(c, kColumnWidth);
    m_pList->setRowCount(m_List.RowCount());
    for (int r = 0; r < m_List.RowCount(); ++r)
        FillRow(r);
    return TRUE;
}

// The table owns each item it is given and deletes the one it replaces, so a row may be filled
// again without a leak.
void CMcInstructionDialog::FillRow(int row)
{
    const std::vector<CString> cells = m_List.Row(row);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c)
        m_pList->setItem(row, c, new QTableWidgetItem(kr::ToQString(cells[static_cast<size_t>(c)])));
}

void CMcInstructionDialog::OnNew()
{
    // When no item was made the table stays as it is, selection included.
    if (!m_List.OnNew())
        return;
    // The new item is taken to be the last row. If the list grows from 4 to 5 rows, row is 4, and
    // the table must be enlarged before that row can be filled.
    const int row = m_List.RowCount() - 1;
    m_pList->setRowCount(m_List.RowCount());
    FillRow(row);
    m_pList->selectRow(row);
}

void CMcInstructionDialog::OnOK()
{
    const QList<QTableWidgetSelectionRange> ranges = m_pList->selectedRanges();
    // Without a selection the list gets -1 as its row. The dialog is accepted all the same, so
    // IDOK alone does not tell a caller that an item was chosen.
    m_strInstruction = m_List.MakeInstruction(ranges.isEmpty() ? -1 : ranges.first().topRow());
    accept();
}

int CMcInstructionDialog::DoModal()
{
    OnInitDialog();
    if (kr::RunModal(*this) == QDialog::Accepted)
        return IDOK;
    // Clears what an earlier run of the same object may have left, so that OK followed by a later
    // Cancel does not hand back the old text.
    m_strInstruction.Empty();
    return IDCANCEL;
}

// ---- an item -----------------------------------------------------------------------------

CMotionItemDialog::CMotionItemDialog(int kind, CanNetConfig& config, QWidget* parent)
        : QDialog(parent), m_Rule(kind, config), m_pNumber(NumberEdit(IDC_NUMBER, this)), m_pGroup(new QComboBox(this)),
          m_pVelocity(NumberEdit(IDC_VELOCITY, this)), m_pAcc(NumberEdit(IDC_ACC, this)),
          m_pDec(NumberEdit(IDC_DEC, this)), m_pJerk(NumberEdit(IDC_JERK, this))
{
    using namespace kr::motion;

    setWindowTitle(kr::EditorText(m_Rule.IsLinear() ? kLinearTitle : kCircularTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // New items are always numbered by the rule, never typed.
    m_pNumber->setReadOnly(true);
    m_pGroup->setObjectName(QString::number(IDC_GROUP));
    // The form stores the index of this box, not the number shown: the first entry reads
    // kFirstGroup but is kept as 0.
    for (int g = 0; g < kGroups; ++g)
        m_pGroup->addItem(QString::number(kFirstGroup + g));

    auto* layout = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    // The labels start without a parent. The layout hands them to its widget, which then owns
    // them.
    auto label = [](UINT id) { return new QLabel(kr::EditorText(id)); };
    head->addWidget(label(kHeadNo), 0, 0);
    head->addWidget(m_pNumber, 0, 1);
    head->addWidget(label(kHeadGroup), 0, 2);
    head->addWidget(m_pGroup, 0, 3);
    // The circular mode and arc boxes exist only for circular items. For a linear item both
    // pointers stay null, which is why ShowForm and ReadForm test them, and row 1 of the grid
    // stays empty.
    if (!m_Rule.IsLinear()) {
        m_pCircMode = new QComboBox(this);
        m_pCircMode->setObjectName(QString::number(IDC_CIRC_MODE));
        m_pCircMode->addItems({"MCCRT", "MCCCA", "MCCMT"});
        // Display only: ReadForm does not read this box back, so the mode stays the one NewForm
        // put into the form.
        m_pCircMode->setEnabled(false);
        m_pArc = new QComboBox(this);
        m_pArc->setObjectName(QString::number(IDC_ARC));
        m_pArc->addItem(kr::EditorText(kMinorArc));
        m_pArc->addItem(kr::EditorText(kMajorArc));
        // The other circular kinds show the arc but cannot change it.
        m_pArc->setEnabled(kind == kByRadius);
        head->addWidget(label(kHeadCircMode), 1, 0);
        head->addWidget(m_pCircMode, 1, 1);
        head->addWidget(label(kHeadArc), 1, 2);
        head->addWidget(m_pArc, 1, 3);
    }
    head->addWidget(label(kHeadVelocity), 2, 0);
    head->addWidget(m_pVelocity, 2, 1);
    head->addWidget(label(kHeadAcc), 2, 2);
    head->addWidget(m_pAcc, 2, 3);
    head->addWidget(label(kHeadDec), 3, 0);
    head->addWidget(m_pDec, 3, 1);
    head->addWidget(label(kHeadJerk), 3, 2);
    head->addWidget(m_pJerk, 3, 3);
    layout->addLayout(head);

    auto* positions = new QGroupBox(this);
    auto* grid = new QGridLayout(positions);
    grid->addWidget(label(kDeviceLabel), 0, 1);
    // A linear item shows the first two positions, a circular one all of them. Whether a shown
    // position can be edited is decided separately by Uses below.
    const int shown = m_Rule.IsLinear() ? 2 : kPositions;
    for (int p = 0; p < kPositions; ++p) {
        const auto pos = static_cast<Position>(p);
        OperandFields& f = m_Pos[p];
        f.Device = DeviceBox(kPositionDevices, 4, kPositionBoxes[p], positions);
        f.Text = new QLineEdit(positions);
        f.Text->setObjectName(QString::number(kPositionTexts[p]));
        f.Text->setMaxLength(kPositionTextLimit);
        const bool used = m_Rule.Uses(pos);
        f.Device->setEnabled(used);
        f.Text->setEnabled(used);
        // Hidden positions still get their widgets, so the loops in ShowForm, ReadForm and OnOK
        // can run over all kPositions without null checks. For a linear item, p = 2 is created and
        // hidden but never placed in the grid.
        if (p >= shown) {
            f.Device->hide();
            f.Text->hide();
            continue;
        }
        // Row 0 holds the device heading, so position p goes to row p + 1. The name texts must
        // have consecutive ids in the order of Position.
        grid->addWidget(label(kNamePosX + static_cast<UINT>(p)), p + 1, 0);
        grid->addWidget(f.Device, p + 1, 1);
        grid->addWidget(f.Text, p + 1, 2);
    }
    layout->addWidget(positions);

    auto* status = new QGroupBox(this);
    auto* sgrid = new QGridLayout(status);
    struct StatusRow {
        OperandFields* Fields;
        UINT Name;
        const char* const* Devices;
        int BoxId, EditId;
    };
    // Each row points at the member that receives the widgets, so one loop builds all three. The
    // error row offers its own device list. Both lists are read with a count of 2.
    const StatusRow rows[] = {
        {&m_Complete, kHeadComplete, kFlagDevices, IDC_COMPLETE_DEVICE, IDC_COMPLETE},
        {&m_Busy, kHeadBusy, kFlagDevices, IDC_BUSY_DEVICE, IDC_BUSY},
        {&m_Error, kHeadError, kErrorDevices, IDC_ERROR_DEVICE, IDC_ERROR},
    };
    int r = 0;
    for (const StatusRow& row : rows) {
        row.Fields->Device = DeviceBox(row.Devices, 2, row.BoxId, status);
        row.Fields->Text = NumberEdit(row.EditId, status);
        sgrid->addWidget(label(row.Name), r, 0);
        sgrid->addWidget(row.Fields->Device, r, 1);
        sgrid->addWidget(row.Fields->Text, r, 2);
        ++r;
    }
    layout->addWidget(status);

    QDialogButtonBox* buttons = kr::CreateDialogButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    layout->addWidget(buttons);
}

BOOL CMotionItemDialog::OnInitDialog()
{
    // Each run starts from a fresh form, so entries left from an earlier run are overwritten by
    // ShowForm.
    m_Form = m_Rule.NewForm();
    ShowForm();
    return TRUE;
}

void CMotionItemDialog::ShowForm()
{
    using namespace kr::motion;

    m_pNumber->setText(QString::number(m_Form.Number));
    m_pGroup->setCurrentIndex(m_Form.Group);
    m_pVelocity->setText(kr::ToQString(m_Form.Velocity));
    m_pAcc->setText(kr::ToQString(m_Form.AccTime));
    m_pDec->setText(kr::ToQString(m_Form.DecTime));
    m_pJerk->setText(kr::ToQString(m_Form.JerkTime));
    if (m_pCircMode)
        m_pCircMode->setCurrentIndex(m_Form.CircMode);
    if (m_pArc)
        m_pArc->setCurrentIndex(m_Form.Arc);
    auto show = [](OperandFields& f, const ItemForm::Operand& op) {
        f.Device->setCurrentIndex(op.Device);
        f.Text->setText(kr::ToQString(op.Text));
    };
    for (int p = 0; p < kPositions; ++p)
        show(m_Pos[p], m_Form.Pos[p]);
    show(m_Complete, m_Form.Complete);
    show(m_Busy, m_Form.Busy);
    show(m_Error, m_Form.Error);
}

// Leaves out the number and the circular mode, which the user cannot edit, so both keep their
// values from NewForm. A box without a current entry reports -1, which is stored as 0 to keep the
// index valid.
void CMotionItemDialog::ReadForm()
{
    using namespace kr::motion;

    m_Form.Group = std::max(m_pGroup->currentIndex(), 0);
    m_Form.Velocity = kr::FromQString(m_pVelocity->text());
    m_Form.AccTime = kr::FromQString(m_pAcc->text());
    m_Form.DecTime = kr::FromQString(m_pDec->text());
    m_Form.JerkTime = kr::FromQString(m_pJerk->text());
    if (m_pArc)
        m_Form.Arc = std::max(m_pArc->currentIndex(), 0);
    auto read = [](const OperandFields& f, ItemForm::Operand& op) {
        op.Device = std::max(f.Device->currentIndex(), 0);
        op.Text = kr::FromQString(f.Text->text());
    };
    for (int p = 0; p < kPositions; ++p)
        read(m_Pos[p], m_Form.Pos[p]);
    read(m_Complete, m_Form.Complete);
    read(m_Busy, m_Form.Busy);
    read(m_Error, m_Form.Error);
}

void CMotionItemDialog::OnOK()
{
    using namespace kr::motion;

    ReadForm();
    // A refused save leaves the dialog open with the entries in place, so the user can correct
    // them and press OK again.
    const bool saved = m_Rule.Save(m_Form);
    // The checks trim the position texts; the fields show what was checked.
    for (int p = 0; p < kPositions; ++p)
        m_Pos[p].Text->setText(kr::ToQString(m_Form.Pos[p].Text));
    if (saved)
        accept();
}

int CMotionItemDialog::DoModal()
{
    // CanCreate returns 0 when an item may be made, otherwise the id of the message that tells why
    // not. It is asked before the form is created, and the guard lives until the message box has
    // closed, so the id is looked up while the guard is in force.
    if (const UINT why = m_Rule.CanCreate()) {
        kr::CResourceModuleGuard resources(kr::kEditorModule);
        AfxMessageBox(why, MB_ICONEXCLAMATION);
        return IDCANCEL;
    }
    OnInitDialog();
    return kr::RunModal(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}
