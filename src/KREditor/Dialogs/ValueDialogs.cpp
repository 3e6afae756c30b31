/*
 * Writes to the controller from three modal dialogs: set or reset of devices, change of a value,
 * and transfer of a string. Prepare takes the coupler and operand before the dialog runs, and each
 * press builds a short-lived transfer object from the current fields, which does the checking and
 * the communication. The first two dialogs stay open after a write and register with the coupler
 * while they run; the string dialog closes after a successful write. Device text is parsed by the
 * coupler's binding, where 0 means success.
 */
#include "ValueDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "Interface/KRMXApp.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Online/DeviceWrites.h"
#include "KREditor/Online/OnlineInternal.h"
#include "MessageBox.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace {

// The first three limit bytes and are applied through NewEdit; kStringChars goes to setMaxLength
// and so counts characters.
constexpr int kOperandChars = 10;
constexpr int kCountChars = 5;
constexpr int kValueChars = 20;
constexpr int kStringChars = 256;

// Trimmed at both ends, so blanks around an operand or value never reach the parser.
CString Field(QLineEdit* edit) { return kr::FromQString(edit->text()).Trim(); }

void ShowError(UINT id, bool withAppNames = false)
{
    using namespace kr::online;
    ShowMessage(id, MB_ICONERROR, withAppNames);
}

// The parent owns the edit, and the object name lets it be found with findChild.
QLineEdit* NewEdit(QWidget* parent, const char* name, int bytes)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    kr::LimitGbkBytes(edit, bytes);
    return edit;
}

// The editor object records the dialog while it runs, so that the end of
// monitoring closes it.
class COpenDialogScope {
public:
    // Remembers the dialog recorded before, so that scopes can nest. With a null coupler both ends
    // of the scope do nothing.
    COpenDialogScope(CTCoupler* coupler, COnlineDialog* dialog)
            : m_coupler(coupler), m_previous(coupler ? coupler->GetOpenDialog() : nullptr)
    {
        if (m_coupler)
            m_coupler->SetOpenDialog(dialog);
    }
    ~COpenDialogScope()
    {
        // Puts back the earlier dialog rather than null, so an outer dialog stays registered after
        // an inner one closes.
        if (m_coupler)
            m_coupler->SetOpenDialog(m_previous);
    }
    // A copy would restore the previous dialog twice, the second time possibly over a newer one.
    COpenDialogScope(const COpenDialogScope&) = delete;
    COpenDialogScope& operator=(const COpenDialogScope&) = delete;

private:
    CTCoupler* m_coupler;
    COnlineDialog* m_previous;
};

} // namespace

// ---- set and reset -------------------------------------------------------------

CSetResetDialog::CSetResetDialog(QWidget* parent)
        : QDialog(parent), m_operand(NewEdit(this, "Operand", kOperandChars)),
          m_count(NewEdit(this, "Count", kCountChars)), m_set(new QRadioButton("SET", this)),
          m_reset(new QRadioButton("RESET", this)), m_result(new QLabel(this))
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(value::kSetResetTitle));
    m_set->setObjectName("Set");
    m_reset->setObjectName("Reset");
    m_result->setObjectName("Result");
    m_result->setMinimumWidth(200);
    auto* group = new QButtonGroup(this);
    group->addButton(m_set);
    group->addButton(m_reset);
    auto* execute = new QPushButton(kr::EditorText(value::kExecuteButton), this);
    execute->setObjectName("Execute");
    execute->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(kr::EditorText(value::kOperandLabel), m_operand);
    form->addRow(kr::EditorText(value::kCountLabel), m_count);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_set);
    radios->addWidget(m_reset);
    radios->addStretch(1);
    radios->addWidget(execute);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(radios);
    layout->addWidget(m_result);
    connect(execute, &QPushButton::clicked, this, [this] { OnCmdExecute(); });
}

void CSetResetDialog::Prepare(CLdrRoot* coupler, CString operand)
{
    // The cast is unchecked: callers must pass a CTCoupler or null. Null is carried along and
    // leads to an empty operand field.
    m_pCoupler = static_cast<CTCoupler*>(coupler);
    CCustomDLL* binding = m_pCoupler ? m_pCoupler->GetCustomDLL() : nullptr;
    CString text = m_pCoupler ? m_pCoupler->ExtractOM(operand) : CString();
    tagOPERAND_INFO info;
    // Text that doesn't parse, or has no entry in the device table, opens the dialog with an empty
    // operand instead of the raw text.
    if (!binding || text.IsEmpty() || binding->AnalyseOperand(text, &info, CString()) != 0 || !info.TableItem) {
        m_operand->setText(QString());
        return;
    }
    // Rebuilt from the parsed parts, so the field shows the binding's own spelling of the operand.
    text = binding->GetOperandString(&info);
    // A contact, coil, current or set value of a timer or counter opens as
    // the timer or counter itself (TS5 and TV5 as T5): its family name is
    // the sub-device's name without its last letter, the number the same.
    const int kind = info.TableItem->Kind;
    if ((kind == MemKindBit || kind == MemKindWord) && binding->IsSpecifiedTcArea(text)) {
        CString family;
        // For TS5 the device is TS, Left(1) gives T, and with number 5 the result is T5. If the
        // binding can't build that name, the sub-device text is kept.
        if (binding->MakeOperandString(&family, info.Device.Left(info.Device.GetLength() - 1), info.Number) == 0)
            text = family;
    }
    m_operand->setText(kr::ToQString(text));
}

int CSetResetDialog::InvokeSetReset(CLdrRoot* coupler, CString operand)
{
    Prepare(coupler, operand);
    if (m_pCoupler) {
        // The opener is taken over and cleared in the coupler, so it serves this one run and can't
        // be picked up by a later dialog. One that isn't a widget becomes null and is ignored.
        m_Opener = dynamic_cast<QWidget*>(m_pCoupler->GetValueDialogOpener());
        m_pCoupler->SetValueDialogOpener(nullptr);
    }
    // Has to follow Prepare, because the choice between SET and RESET is made from the operand
    // field.
    OnInitDialog();
    COpenDialogScope scope(m_pCoupler, this);
    return kr::RunModal(*this) == QDialog::Rejected ? 0 : 1;
}

void CSetResetDialog::reject()
{
    // The dialog is closed first; the opener is then raised and activated, so it ends up in front.
    QDialog::reject();
    if (QWidget* opener = m_Opener.data()) {
        opener->raise();
        opener->activateWindow();
    }
}

BOOL CSetResetDialog::OnInitDialog()
{
    m_count->setText("1");
    m_set->setChecked(true);
    const CString operand = Field(m_operand);
    if (operand.IsEmpty())
        return TRUE;
    tagOPERAND_INFO info;
    CCustomDLL* binding = m_pCoupler ? m_pCoupler->GetCustomDLL() : nullptr;
    // A timer or counter is recognised by its kind alone, without asking the controller. Other
    // operands cost one read through getCurVal.
    const bool parsed = binding && binding->AnalyseOperand(operand, &info, CString()) == 0 && info.TableItem;
    // Timers and counters can only be reset; for a bit, the choice undoes
    // its present state.
    if (parsed && (info.TableItem->Kind == MemKindTimer || info.TableItem->Kind == MemKindCounter))
        m_reset->setChecked(true);
    else if (getCurVal() != 0)
        m_reset->setChecked(true);
    return TRUE;
}

// Reads one word and isolates the operand's bit: 0 when it is clear, the bit's mask when it is
// set. Failures are nonzero too: -10 without a binding or a valid operand, -2 for an empty answer,
// otherwise the code of the read itself.
int CSetResetDialog::getCurVal()
{
    CCustomDLL* binding = m_pCoupler ? m_pCoupler->GetCustomDLL() : nullptr;
    tagOPERAND_INFO info;
    if (!binding || binding->AnalyseOperand(Field(m_operand), &info, CString()) != 0 || !info.TableItem)
        return -10;
    CWordArray words;
    const CString device = binding->GetOperandString(&info);
    CKRMXApp* app = GetKRMXApp();
    const int read = binding->OperandRead(m_pCoupler, app ? &app->m_DownloadInfo : nullptr, device, 1, &words);
    if (read != 0)
        return read;
    if (words.GetSize() < 1)
        return -2;
    // An explicit bit number wins; otherwise the device number modulo 16 picks the bit. Number 21
    // gives bit 5, so the mask is 32. The unsigned cast keeps the remainder from being negative.
    const int bit = info.BitNo >= 0 ? info.BitNo : static_cast<int>(static_cast<unsigned>(info.Number) % 16);
    return words[0] & (1 << bit);
}

void CSetResetDialog::OnCmdExecute()
{
    using namespace kr::online;

    bool numeric = false;
    const int count = m_count->text().trimmed().toInt(&numeric);
    // Catches an empty or non-numeric count here; whether the number itself is acceptable is left
    // to Check.
    if (!numeric) {
        ShowError(kBadOperand);
        m_count->setFocus();
        return;
    }
    CSetResetWrite write(m_pCoupler);
    // Check comes before Write, and a message id of 0 means there is no objection. The refusal
    // also names the field at fault, which gets the focus.
    const WriteRefusal refused = write.Check(Field(m_operand), count, m_set->isChecked());
    if (refused.Message) {
        ShowError(refused.Message);
        (refused.Field == WriteField::Count ? m_count : m_operand)->setFocus();
        return;
    }
    m_result->setText(kr::EditorText(kWriteStarted));
    if (write.Write() != 0) {
        ShowError(kCommFailed, true);
        // Removes the started note, which would otherwise stay on show after a failed write.
        m_result->clear();
        return;
    }
    const int kind = write.Parsed().TableItem->Kind;
    // Covers plain bits and single bits of a word. The state is read back, not assumed: after a
    // SET that took effect the choice turns to RESET. Other kinds, such as timers, keep the
    // present choice.
    if (kind == MemKindBit || (kind == MemKindWord && write.Parsed().BitNo >= 0)) {
        // The next execute undoes this one.
        if (getCurVal() != 0)
            m_reset->setChecked(true);
        else
            m_set->setChecked(true);
    }
    m_result->setText(kr::ToQString(write.ResultText()));
}

void CSetResetDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same way as the close box, and both arrive at reject(), which brings the
    // opener back.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Calls done() directly and so passes by reject(): the opener isn't raised when the dialog is
// closed from outside.
void CSetResetDialog::CloseDialog() { done(QDialog::Rejected); }

// ---- change value ----------------------------------------------------------------

CChangeValueDialog::CChangeValueDialog(QWidget* parent)
        : QDialog(parent), m_operand(NewEdit(this, "Operand", kOperandChars)),
          m_value(NewEdit(this, "Value", kValueChars)),
          m_wide(new QCheckBox(kr::EditorText(kr::dialogs::ids::value::kWideLabel), this)),
          m_float(new QCheckBox(kr::EditorText(kr::dialogs::ids::value::kFloatLabel), this)), m_result(new QLabel(this))
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(value::kChangeValueTitle));
    m_wide->setObjectName("Wide");
    m_float->setObjectName("Float");
    m_result->setObjectName("Result");
    m_result->setMinimumWidth(200);
    auto* change = new QPushButton(kr::EditorText(value::kChangeButton), this);
    change->setObjectName("Change");
    change->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(kr::EditorText(value::kOperandLabel), m_operand);
    form->addRow(kr::EditorText(value::kValueLabel), m_value);
    auto* options = new QHBoxLayout;
    options->addWidget(m_wide);
    options->addWidget(m_float);
    options->addStretch(1);
    options->addWidget(change);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(options);
    layout->addWidget(m_result);
    connect(change, &QPushButton::clicked, this, [this] { OnCmdChange(); });
    connect(m_float, &QCheckBox::toggled, this, [this] { OnChkFloatChange(); });
}

void CChangeValueDialog::Prepare(CLdrRoot* coupler, CString operand)
{
    m_pCoupler = static_cast<CTCoupler*>(coupler);
    CCustomDLL* binding = m_pCoupler ? m_pCoupler->GetCustomDLL() : nullptr;
    tagOPERAND_INFO info;
    CString text;
    // A single-bit operand is turned away and leaves the field empty, since this dialog writes
    // values; a bit device that spans several bits is accepted.
    if (binding && !operand.IsEmpty() && binding->AnalyseOperand(operand, &info, CString()) == 0 && info.TableItem &&
        !(info.TableItem->Kind == MemKindBit && info.Bits == 1)) {
        // An indexed operand opens without its index.
        info.Index = -1;
        text = binding->GetOperandString(&info);
    }
    m_operand->setText(kr::ToQString(text));
}

void CChangeValueDialog::InvokeChgValue(CLdrRoot* coupler, CString operand)
{
    // Just the operand is preset here. The value and the two width boxes are left as they are.
    Prepare(coupler, operand);
    // Only the set/reset dialog goes back to the window that opened it.
    if (m_pCoupler)
        m_pCoupler->SetValueDialogOpener(nullptr);
    COpenDialogScope scope(m_pCoupler, this);
    kr::RunModal(*this);
}

void CChangeValueDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With an operand already filled in, the user can type the value at once; otherwise the focus
    // stays where Qt puts it.
    if (!m_operand->text().isEmpty())
        m_value->setFocus();
}

// The wide box keeps its tick while disabled, so its state returns when the float box is cleared.
void CChangeValueDialog::OnChkFloatChange() { m_wide->setEnabled(!m_float->isChecked()); }

void CChangeValueDialog::OnCmdChange()
{
    using namespace kr::online;

    CValueWrite write(m_pCoupler);
    // 0 is the plain width, 1 wide and 2 float. Float is tested first because a disabled wide box
    // may still be ticked: with both ticked the width is 2.
    const int width = m_float->isChecked() ? 2 : m_wide->isChecked() ? 1 : 0;
    const WriteRefusal refused = write.Check(Field(m_operand), Field(m_value), width);
    if (refused.Message) {
        ShowError(refused.Message);
        (refused.Field == WriteField::Value ? m_value : m_operand)->setFocus();
        return;
    }
    m_result->setText(kr::EditorText(kWriteStarted));
    if (write.Write() != 0) {
        m_result->clear();
        ShowError(kCommFailed, true);
        return;
    }
    m_result->setText(kr::EditorText(kValueWritten));
    // The dialog stays open with the focus back on the operand, ready for the next write.
    m_operand->setFocus();
}

void CChangeValueDialog::CloseDialog() { done(QDialog::Rejected); }

// ---- strings ---------------------------------------------------------------------

CBatchStringDialog::CBatchStringDialog(QWidget* parent)
        : QDialog(parent), m_text(new QLineEdit(this)), m_length(new QLabel(this)),
          m_noZero(new QCheckBox(kr::EditorText(kr::dialogs::ids::value::kNoZeroLabel), this)),
          m_odd(new QCheckBox(kr::EditorText(kr::dialogs::ids::value::kOddLabel), this)),
          m_mbcs(new QRadioButton(kr::EditorText(kr::dialogs::ids::value::kMbcsLabel), this)),
          m_unicode(new QRadioButton(kr::EditorText(kr::dialogs::ids::value::kUnicodeLabel), this)),
          m_write(new QPushButton(kr::EditorText(kr::dialogs::ids::value::kExecuteButton), this))
{
    using namespace kr::dialogs::ids;

    setWindowTitle(kr::EditorText(value::kStringTitle));
    m_text->setObjectName("Text");
    m_text->setMaxLength(kStringChars);
    m_length->setObjectName("Length");
    m_noZero->setObjectName("NoTerminator");
    m_odd->setObjectName("OddStart");
    m_mbcs->setObjectName("Multibyte");
    m_unicode->setObjectName("Unicode");
    m_write->setObjectName("Write");
    auto* read = new QPushButton(kr::EditorText(value::kReadButton), this);
    read->setObjectName("Read");
    auto* forms = new QButtonGroup(this);
    forms->addButton(m_mbcs);
    forms->addButton(m_unicode);
    auto* grid = new QGridLayout;
    grid->addWidget(m_mbcs, 0, 0);
    grid->addWidget(m_unicode, 0, 1);
    grid->addWidget(m_noZero, 1, 0);
    grid->addWidget(m_odd, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_length);
    buttons->addStretch(1);
    buttons->addWidget(read);
    buttons->addWidget(m_write);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());
    connect(read, &QPushButton::clicked, this, [this] { OnCmdRead(); });
    connect(m_write, &QPushButton::clicked, this, [this] { OnCmdExecute(); });
    // textChanged also fires for setText, so a string read from the controller updates the length
    // as typing does.
    connect(m_text, &QLineEdit::textChanged, this, [this] { DisplayLength(); });
    connect(m_noZero, &QCheckBox::toggled, this, [this] { DisplayLength(); });
    // clicked reports the user's clicks but not setChecked, which is why OnInitDialog refreshes
    // the length itself.
    connect(m_mbcs, &QRadioButton::clicked, this, [this] { OnRdoMbcs(); });
    connect(m_unicode, &QRadioButton::clicked, this, [this] { OnRdoUnicode(); });
}

void CBatchStringDialog::Prepare(CTCoupler* coupler, CString operand)
{
    m_pCoupler = coupler;
    m_operand = operand;
}

void CBatchStringDialog::InvokeStringDialog(CTCoupler* coupler, CString operand)
{
    Prepare(coupler, operand);
    // Opens in the multibyte form, with the odd start available to match; the text and the two
    // check boxes are not reset.
    OnInitDialog();
    kr::RunModal(*this);
}

BOOL CBatchStringDialog::OnInitDialog()
{
    m_mbcs->setChecked(true);
    m_odd->setEnabled(true);
    DisplayLength();
    return TRUE;
}

// Besides counting, this switches the write button, so an empty text can't be written. The
// transfer object built here serves the calculation and sends nothing. The form and the terminator
// box are passed on because the length depends on them.
int CBatchStringDialog::GetStringLength()
{
    using namespace kr::online;

    CStringWrite form(m_pCoupler, m_operand);
    form.Unicode = m_unicode->isChecked();
    form.NoTerminator = m_noZero->isChecked();
    const CString text = kr::FromQString(m_text->text());
    m_write->setEnabled(!text.IsEmpty());
    return form.Length(text);
}

void CBatchStringDialog::DisplayLength()
{
    using namespace kr::online;

    CString text;
    // The resource string serves as the format, so a translated text must keep exactly one integer
    // placeholder.
    text.Format(kr::EditorString(kStringLength).GetString(), GetStringLength());
    m_length->setText(kr::ToQString(text));
}

void CBatchStringDialog::OnRdoMbcs()
{
    DisplayLength();
    // Undoes the lock that the Unicode choice puts on the odd start.
    m_odd->setEnabled(true);
}

void CBatchStringDialog::OnRdoUnicode()
{
    DisplayLength();
    // The odd start applies to the multibyte form only.
    m_odd->setEnabled(false);
}

void CBatchStringDialog::OnCmdRead()
{
    using namespace kr::online;

    CStringWrite transfer(m_pCoupler, m_operand);
    transfer.Unicode = m_unicode->isChecked();
    // The odd box keeps its tick while disabled, so the form is tested as well: ticked together
    // with Unicode still gives no odd start.
    transfer.OddStart = m_odd->isChecked() && !transfer.Unicode;
    CString text;
    // Read answers 0 on success and otherwise the id of the message to show. A failure leaves the
    // text in the field untouched. Application names go with the communication error alone.
    if (const UINT failed = transfer.Read(text)) {
        ShowError(failed, failed == kCommFailed);
        return;
    }
    m_text->setText(kr::ToQString(text));
    // Setting a text equal to the present one raises no textChanged, so the length is refreshed
    // explicitly.
    DisplayLength();
    m_text->setFocus();
}

void CBatchStringDialog::OnCmdExecute()
{
    using namespace kr::online;

    CStringWrite transfer(m_pCoupler, m_operand);
    transfer.Unicode = m_unicode->isChecked();
    transfer.NoTerminator = m_noZero->isChecked();
    // Guards against a leftover tick in the same way as the read does.
    transfer.OddStart = m_odd->isChecked() && !transfer.Unicode;
    if (const UINT failed = transfer.Write(kr::FromQString(m_text->text()))) {
        ShowError(failed, failed == kCommFailed);
        return;
    }
    // Reached after a successful write alone; a failure returns earlier and keeps the dialog open
    // with its text for another try.
    accept();
}
