/*
 * Runs three small modal dialogs that turn a typed or picked number into a jump target or an
 * operand. The pointer list stays open and moves the ladder cursor on each jump, while the other
 * two check the entry in accept() and close once it passes. The Invoke methods take the coupler,
 * which leads to the device table, before the loop starts and return early without one, so
 * accept() can use it untested. Checked results are kept in members and copied to the caller's
 * operand after OK.
 */
#include "JumpDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Lists/OperandUses.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "qt/QtTreeCtrl.h"
#include "Resources.h"

namespace {

// Five characters keep a typed number at 99999 or below, well inside an int.
constexpr int kNumberChars = 5;

} // namespace

// ---- the pointer jump -----------------------------------------------------------------

CJumpDlg::CJumpDlg(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(jump::kJumpCaption));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_list.InsertColumn(0, kr::EditorString(jump::kLabelColumn), LVCFMT_CENTER, 60);
    m_list.InsertColumn(1, kr::EditorString(jump::kLabelCommentColumn), LVCFMT_LEFT, 135);
    m_list.InsertColumn(2, kr::EditorString(jump::kDeviceCommentColumn), LVCFMT_LEFT, 135);
    m_view = new kr::CListCtrlView(m_list, this);
    for (int c = 0; c < m_list.GetColumnCount(); ++c)
        m_view->setColumnWidth(c, m_list.GetColumn(c).width);
    m_view->setMinimumSize(360, 260);
    m_number = new QLineEdit(QStringLiteral("0"), this);
    m_number->setMaxLength(kNumberChars);
    m_jump = new QPushButton(kr::EditorText(kJumpButton), this);
    m_jump->setDefault(true);
    auto* close = new QPushButton(kr::EditorText(kCloseButton), this);
    // Keeps Enter on the jump button even while the close button has the focus.
    close->setAutoDefault(false);

    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(kr::EditorText(jump::kPointerLabel), this));
    field->addWidget(m_number);
    field->addWidget(m_jump);
    field->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(field);

    connect(m_jump, &QPushButton::clicked, this, [this] { OnCmdJump(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_view, &QAbstractItemView::clicked, this, [this] { OnClickList(); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] { OnDblclkList(); });
}

void CJumpDlg::InvokeJump(CKRMXView* view)
{
    // The view may be null and may lack a document or coupler; the window does not open unless
    // these and the device table are all there.
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    m_pCoupler = doc ? doc->GetCoupler() : nullptr;
    if (!m_pCoupler || !m_pCoupler->GetCustomDLL())
        return;
    m_pView = view;
    m_pCoupler->DrawSearchOrder(view, 0);
    view->OnChangeWindowTop();
    // The cursor goes to the origin and the view is repainted before the modal loop starts, so the
    // first jump begins from a known position.
    m_pCoupler->MoveCursorToOrigin(view);
    view->Invalidate();
    for (const kr::lists::PointerRow& row : kr::lists::PointerRows(*m_pCoupler)) {
        const int at = m_list.InsertItem(m_list.GetItemCount(), row.label);
        m_list.SetItemText(at, 1, row.labelComment);
        m_list.SetItemText(at, 2, row.deviceComment);
    }
    kr::RunModal(*this);
}

void CJumpDlg::OnCmdJump()
{
    bool isNumber = false;
    // Blanks around the number are accepted: 12 between spaces gives 12, while an empty box or P12
    // leaves isNumber false.
    const int number = m_number->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        // Out of range would be no answer to a box left empty or a name typed.
        const int highest = m_pCoupler ? kr::lists::HighestPointer(*m_pCoupler->GetCustomDLL()) : 0;
        kr::RefuseEntry(m_number, kr::EditorText(kr::lists::kPointerNotNumber).arg(highest));
        return;
    }
    // Zero means the jump was not refused. kNoSuchLabel is shown as information, other refusals
    // with the stop icon; the dialog stays open in either case.
    const UINT refused = kr::lists::JumpToPointer(m_pView, number);
    if (refused)
        kr::lists::ShowListMessage(refused, refused == kr::lists::kNoSuchLabel ? MB_ICONINFORMATION : MB_ICONSTOP);
}

void CJumpDlg::OnClickList()
{
    // A negative index means no usable row, and the number box keeps what it had.
    const int index = m_pCoupler ? m_pCoupler->GetIndexFromList(&m_list) : -1;
    if (index >= 0)
        m_number->setText(QString::number(index));
}

void CJumpDlg::OnDblclkList()
{
    // Checked here because OnClickList leaves the box alone without a row; a double click beside
    // the rows would otherwise jump to the old number.
    if (!m_pCoupler || m_pCoupler->GetIndexFromList(&m_list) < 0)
        return;
    OnClickList();
    OnCmdJump();
}

// ---- the batch monitor's jump ---------------------------------------------------------

CBatchJumpDialog::CBatchJumpDialog(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(jump::kBatchJumpCaption));
    m_device = new QLabel(this);
    m_number = new QLineEdit(this);
    m_number->setMaxLength(kNumberChars);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(kr::EditorText(jump::kBatchDeviceLabel), this), 0, 0);
    grid->addWidget(m_device, 0, 1);
    grid->addWidget(new QLabel(kr::EditorText(jump::kBatchNumberLabel), this), 1, 0);
    grid->addWidget(m_number, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(kr::CreateDialogButtons(this, true));
}

int CBatchJumpDialog::InvokeBatchJump(CTCoupler* coupler, tagOPERAND_INFO* operand)
{
    m_pCoupler = coupler;
    // accept() uses the coupler and its table without a test, so the loop must not start without
    // them.
    if (!coupler || !coupler->GetCustomDLL() || !operand)
        return IDCANCEL;
    CString number;
    kr::lists::SplitOperand(*coupler->GetCustomDLL(), *operand, m_strDevice, number);
    m_device->setText(kr::ToQString(m_strDevice));
    m_number->setText(kr::ToQString(number));
    m_number->selectAll();
    if (kr::RunModal(*this) != QDialog::Accepted)
        return IDCANCEL;
    // Number is the one field written, and after OK; the device and the other fields stay the
    // caller's.
    operand->Number = m_nNumber;
    return IDOK;
}

void CBatchJumpDialog::accept()
{
    int number = 0;
    const UINT refused =
        kr::lists::BatchJumpNumber(*m_pCoupler->GetCustomDLL(), m_strDevice, kr::FromQString(m_number->text()), number);
    // Returning without QDialog::accept keeps the window open for another try, and m_nNumber is
    // not touched.
    if (refused) {
        kr::lists::ShowListMessage(refused, MB_ICONSTOP);
        m_number->setFocus();
        return;
    }
    m_nNumber = number;
    QDialog::accept();
}

// ---- the operand selection ------------------------------------------------------------

CSelectOmDialog::CSelectOmDialog(QWidget* parent) : QDialog(parent)
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(jump::kSelectCaption));
    m_devices = new QComboBox(this);
    m_devices->setEditable(true);
    // The box is editable so that a device can be typed, but confirmed text must not become a new
    // list item.
    m_devices->setInsertPolicy(QComboBox::NoInsert);
    m_number = new QLineEdit(this);
    m_number->setMaxLength(kNumberChars);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(kr::EditorText(jump::kSelectDeviceLabel), this), 0, 0);
    grid->addWidget(m_devices, 0, 1);
    grid->addWidget(new QLabel(kr::EditorText(jump::kSelectNumberLabel), this), 1, 0);
    grid->addWidget(m_number, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(kr::CreateDialogButtons(this, true));
    // A digit typed anywhere is the start of the number.
    m_devices->installEventFilter(this);
    // An editable combo box contains a line edit of its own, a separate object whose key events
    // need the filter too.
    if (m_devices->lineEdit())
        m_devices->lineEdit()->installEventFilter(this);
}

int CSelectOmDialog::InvokeSelectOM(CKRMXView* view, tagOPERAND_INFO* operand)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    m_pCoupler = doc ? doc->GetCoupler() : nullptr;
    if (!m_pCoupler || !m_pCoupler->GetCustomDLL() || !operand)
        return IDCANCEL;
    m_entries = kr::lists::SelectableDevices(*m_pCoupler->GetCustomDLL());
    for (const kr::lists::DeviceEntry& e : m_entries)
        m_devices->addItem(kr::ToQString(e.text));
    // Adding the first item to an empty combo box selects it; this clears the choice, so the
    // dialog starts without a device.
    m_devices->setCurrentIndex(-1);
    // Registers this dialog so that the end of monitoring can close it through CloseDialog. The
    // one registered before is put back after the loop, so an outer dialog is reachable again.
    COnlineDialog* previous = m_pCoupler->GetOpenDialog();
    m_pCoupler->SetOpenDialog(this);
    const int result = kr::RunModal(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
    m_pCoupler->SetOpenDialog(previous);
    if (result == IDOK) {
        // The value fields of constants and strings stay the caller's.
        operand->Device = m_operand.Device;
        operand->Number = m_operand.Number;
        operand->Index = m_operand.Index;
        operand->IsDouble = m_operand.IsDouble;
        operand->Bits = m_operand.Bits;
        operand->TableItem = m_operand.TableItem;
        operand->MaxNumber = m_operand.MaxNumber;
        operand->BaseAddress = m_operand.BaseAddress;
        operand->BitNo = m_operand.BitNo;
    }
    return result;
}

void CSelectOmDialog::accept()
{
    // Parsed into a local, so a refused entry leaves m_operand as it was.
    tagOPERAND_INFO parsed;
    const UINT refused =
        kr::lists::SelectOperand(*m_pCoupler->GetCustomDLL(), m_entries, kr::FromQString(m_devices->currentText()),
                                 kr::FromQString(m_number->text()), parsed);
    if (refused) {
        kr::lists::ShowListMessage(refused, MB_ICONSTOP);
        return;
    }
    m_operand = parsed;
    QDialog::accept();
}

// Ends the loop as cancelled, so InvokeSelectOM returns IDCANCEL and copies nothing into the
// operand.
void CSelectOmDialog::CloseDialog() { done(QDialog::Rejected); }

bool CSelectOmDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // isDigit() also accepts digits of other scripts, such as the full-width 5 (U+FF15), hence
        // the bound of 128. A plain 7 goes into the number box, and returning true keeps it out of
        // the device box.
        if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
            m_number->setFocus();
            m_number->insert(text);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The list view reads the list while it goes: it goes before the list does.
CJumpDlg::~CJumpDlg() { delete m_view; }
