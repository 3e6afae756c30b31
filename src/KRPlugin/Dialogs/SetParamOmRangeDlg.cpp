/*
 * Builds the device configuration window in code and keeps its widgets in step with a
 * CParamOmRange model. An edit, a slider move and OK all start the same way: Take copies the box
 * texts into the model, and the model then works on them. Show writes the outcome back to the
 * controls, except after an accepted OK, which closes the window. Widgets are reached by kind,
 * latch or group index, and also by control id through m_Controls, so that a refused commit can
 * put the focus on the right one. OnInitDialog has to succeed before the window runs, since it
 * gives the controls their first values.
 */
#include "SetParamOmRangeDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Model/EditorObject.h"
#include "Logger.h"
#include "MessageBox.h"
#include "ModuleInfo.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "PLI_SetParamOmRangeDlg";
// Every count the controller has fits in this many digits.
constexpr int kDigits = 8;

QLineEdit* NumberBox(QWidget* parent, bool readOnly)
{
    auto* box = new QLineEdit(parent);
    box->setMaxLength(kDigits);
    box->setReadOnly(readOnly);
    box->setAlignment(Qt::AlignRight);
    // Nine zeros are measured for at most eight digits, which leaves a digit's width to spare
    // beside the frame.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance("000000000") + 8);
    if (!readOnly) {
        // The pattern also accepts an empty text. QLineEdit holds editingFinished back while its
        // validator is not satisfied, so with "[0-9]+" a cleared box would never reach its
        // handler.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), box));
        return box;
    }
    // A box that only shows a value (a count worked out from others, a
    // total, a kind that cannot change) must not look as if it took typing.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
    return box;
}

void SetText(QLineEdit* box, const CString& text)
{
    const QString shown = kr::ToQString(text);
    // Left alone when unchanged, so that the box being typed in keeps its caret.
    if (box && box->text() != shown)
        box->setText(shown);
}

} // namespace

CSetParamOmRangeDlg::CSetParamOmRangeDlg(IProjectParams* params, QWidget* parent) : QDialog(parent), m_Model(params)
{
    using namespace kr::devcap;

    setWindowTitle(QString::fromUtf8("软元件配置"));
    auto* layout = new QVBoxLayout(this);

    // One row per kind: its name, slider and box; the latchable ones also
    // their latched count, start and end.
    auto addKind = [this](QGridLayout* grid, int row, int kind) {
        // The rule decides the shape of the row: fixed locks the slider and the box, step sets the
        // slider's travel, and lock is the index of the latched range, negative for a kind without
        // one.
        const KindRule& rule = kKinds[kind];
        grid->addWidget(new QLabel(rule.name, this), row, 0);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setSingleStep(static_cast<int>(rule.step));
        // A page move is eight single steps: with a step of 64, a click beside the handle moves it
        // by 512.
        slider->setPageStep(static_cast<int>(rule.step) * 8);
        slider->setEnabled(!rule.fixed);
        slider->setMinimumWidth(160);
        grid->addWidget(slider, row, 1);
        QLineEdit* box = NumberBox(this, rule.fixed);
        grid->addWidget(box, row, 2);
        m_pSlider[kind] = slider;
        m_pOm[kind] = box;
        // Both controls are also filed under base id plus kind, because the model names the
        // control to focus by id only.
        m_Controls[CParamOmRange::IDC_OM_EDIT + kind] = box;
        m_Controls[CParamOmRange::IDC_OM_SLIDER + kind] = slider;
        // The kind is captured by value: the lambda runs long after addKind has returned.
        connect(box, &QLineEdit::editingFinished, this, [this, kind] { OnEnKillfocusOmEdit(kind); });
        connect(slider, &QSlider::valueChanged, this, [this, kind](int value) { OnSliderMoved(kind, value); });
        if (rule.lock < 0)
            return;
        const int lock = rule.lock;
        grid->addWidget(new QLabel(QString::fromUtf8("锁存点数"), this), row, 3);
        m_pLockCount[lock] = NumberBox(this, true);
        grid->addWidget(m_pLockCount[lock], row, 4);
        grid->addWidget(new QLabel(QString::fromUtf8("起始"), this), row, 5);
        m_pLockStart[lock] = NumberBox(this, false);
        grid->addWidget(m_pLockStart[lock], row, 6);
        grid->addWidget(new QLabel(QString::fromUtf8("结束"), this), row, 7);
        m_pLockEnd[lock] = NumberBox(this, false);
        grid->addWidget(m_pLockEnd[lock], row, 8);
        // Each latched range takes three ids in the order end, start, count. Range 2 has its end
        // at IDC_LOCK_END + 6, its start at + 7 and its count at + 8.
        const UINT end = CParamOmRange::IDC_LOCK_END + 3 * lock;
        m_Controls[end] = m_pLockEnd[lock];
        m_Controls[end + 1] = m_pLockStart[lock];
        m_Controls[end + 2] = m_pLockCount[lock];
        for (QLineEdit* b : {m_pLockStart[lock], m_pLockEnd[lock]})
            connect(b, &QLineEdit::editingFinished, this, [this, lock] { OnEnKillfocusLockEdit(lock); });
    };
    // The used and maximum boxes of a capacity group, under its kinds.
    auto addTotals = [this](QGridLayout* grid, int row, int group, const char* used, const char* max) {
        auto* line = new QHBoxLayout;
        m_pUsed[group] = NumberBox(this, true);
        m_pMax[group] = NumberBox(this, true);
        line->addWidget(new QLabel(QString::fromUtf8(used), this));
        line->addWidget(m_pUsed[group]);
        line->addSpacing(12);
        line->addWidget(new QLabel(QString::fromUtf8(max), this));
        line->addWidget(m_pMax[group]);
        line->addStretch();
        // The line spans columns 0 to 8, the full width of a latchable row, so its boxes do not
        // widen the columns above.
        grid->addLayout(line, row, 0, 1, 9);
    };
    auto group = [this, layout](const char* title) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        auto* grid = new QGridLayout(box);
        grid->setVerticalSpacing(2);
        layout->addWidget(box);
        return grid;
    };

    QGridLayout* io = group("输入输出软元件");
    addKind(io, 0, OmX);
    addKind(io, 1, OmY);

    QGridLayout* fast = group("高速软元件");
    int row = 0;
    // The eleven kinds fill rows 0 to 10, and the two lines of totals follow in rows 11 and 12.
    for (int kind : {OmM, OmB, OmSB, OmF, OmS, OmL, OmT, OmST, OmC, OmLC, OmD})
        addKind(fast, row++, kind);
    addTotals(fast, row++, CParamOmRange::GroupLatch, "锁存已使用", "锁存最大值");
    addTotals(fast, row++, CParamOmRange::GroupHighSpeed, "已使用", "最大值");

    auto* lower = new QHBoxLayout;
    layout->addLayout(lower);
    auto sideGroup = [this, lower](const char* title) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        auto* grid = new QGridLayout(box);
        grid->setVerticalSpacing(2);
        lower->addWidget(box);
        return grid;
    };
    QGridLayout* standard = sideGroup("标准软元件");
    row = 0;
    for (int kind : {OmR, OmW, OmSW})
        addKind(standard, row++, kind);
    addTotals(standard, row, CParamOmRange::GroupStandard, "已使用", "最大值");
    auto* right = new QVBoxLayout;
    lower->addLayout(right);
    {
        auto* box = new QGroupBox(QString::fromUtf8("变址软元件"), this);
        auto* grid = new QGridLayout(box);
        addKind(grid, 0, OmZ);
        addKind(grid, 1, OmLZ);
        addTotals(grid, 2, CParamOmRange::GroupIndex, "已使用", "最大值");
        right->addWidget(box);
    }
    {
        auto* box = new QGroupBox(QString::fromUtf8("系统软元件"), this);
        auto* grid = new QGridLayout(box);
        addKind(grid, 0, OmSM);
        addKind(grid, 1, OmSD);
        addTotals(grid, 2, CParamOmRange::GroupSystem, "已使用", "最大值");
        right->addWidget(box);
    }

    QDialogButtonBox* buttons = kr::CreateDialogButtons(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
}

// The editor's marks are reset and a repaint is requested before the dialog is built, so this
// happens even when the dialog then cannot open.
int CSetParamOmRangeDlg::InvokeParamOmRangeSetting(CKRMXView* view, QWidget* parent)
{
    KR_TRACE(kTag);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    CEditorObject* coupler = doc ? AsEditorObject(doc->GetCoupler()) : nullptr;
    if (!coupler)
        return 2;
    coupler->DrawSearchOrder(view, 0);
    view->Invalidate(TRUE);
    CKRMXApp* app = GetKRMXApp();
    CSetParamOmRangeDlg dialog(app ? app->GetProjectParams() : nullptr, parent);
    // This must come before the modal run: until Show has run, the boxes are empty and the sliders
    // have Qt's default range.
    if (!dialog.OnInitDialog())
        return IDCANCEL;
    return kr::RunModal(dialog) == QDialog::Accepted ? IDOK : IDCANCEL;
}

QWidget* CSetParamOmRangeDlg::Control(UINT id) const
{
    auto found = m_Controls.find(id);
    return found == m_Controls.end() ? nullptr : found->second;
}

// Message 0 means there is nothing to say, so callers can pass on the model's answer unchecked.
// The guard has to stay in scope across AfxMessageBox, which loads the text by its id.
void CSetParamOmRangeDlg::Tell(UINT message, UINT icon)
{
    if (message == 0)
        return;
    kr::CResourceModuleGuard guard(kr::ModuleName());
    AfxMessageBox(message, MB_OK | icon);
}

BOOL CSetParamOmRangeDlg::OnInitDialog()
{
    KR_TRACE(kTag);
    // The message counts on both outcomes: with a failure it tells why the dialog cannot open,
    // with a success a nonzero id is only a warning.
    UINT message = 0;
    if (!m_Model.OnInitDialog(message)) {
        Tell(message, MB_ICONSTOP);
        return FALSE;
    }
    Show();
    // Over capacity as loaded: said once, and shown as it is.
    Tell(message, MB_ICONWARNING);
    return TRUE;
}

// Reads every box that can be typed in, not just the one that changed, so that the Show that
// follows does not overwrite pending text with old model values. Fixed kinds are left out, as
// their boxes are read-only.
void CSetParamOmRangeDlg::Take()
{
    for (int kind = 0; kind < CParamOmRange::kKindCount; ++kind)
        if (!CParamOmRange::IsFixed(kind))
            m_Model.SetOmText(kind, kr::FromQString(m_pOm[kind]->text()));
    for (int lock = 0; lock < CParamOmRange::kLockCount; ++lock)
        m_Model.SetLockTexts(lock, kr::FromQString(m_pLockStart[lock]->text()),
                             kr::FromQString(m_pLockEnd[lock]->text()));
}

void CSetParamOmRangeDlg::Show()
{
    for (int kind = 0; kind < CParamOmRange::kKindCount; ++kind) {
        SetText(m_pOm[kind], m_Model.OmText(kind));
        const CParamOmRange::SliderItem& s = m_Model.m_Slider[kind];
        // Without the blocker, setRange and setValue could emit valueChanged and enter
        // OnSliderMoved, whose Take would read boxes that this loop has not refreshed yet. It is
        // released at the end of each pass.
        QSignalBlocker quiet(m_pSlider[kind]);
        // The range goes first because setValue clamps to it: with a range of 0 to 99 still in
        // place, a position of 2048 would end up as 99.
        m_pSlider[kind]->setRange(static_cast<int>(s.low), static_cast<int>(s.high));
        m_pSlider[kind]->setValue(static_cast<int>(s.pos));
    }
    for (int lock = 0; lock < CParamOmRange::kLockCount; ++lock) {
        // While a range is marked blank its start and end boxes keep whatever they hold; only the
        // latched count is written.
        if (!m_Model.m_Lock[lock].blank) {
            SetText(m_pLockStart[lock], m_Model.LockStartText(lock));
            SetText(m_pLockEnd[lock], m_Model.LockEndText(lock));
        }
        SetText(m_pLockCount[lock], m_Model.LockCountText(lock));
    }
    for (int g = 0; g < CParamOmRange::GroupCount; ++g) {
        SetText(m_pUsed[g], m_Model.m_Used[g].usedText);
        SetText(m_pMax[g], m_Model.m_Used[g].maxText);
    }
}

// Zero from the model means the count stands. Otherwise the user is told that a value was
// restored, with the model's text for this kind.
void CSetParamOmRangeDlg::OnEnKillfocusOmEdit(int kind)
{
    Take();
    if (m_Model.OnEnKillfocusOmEdit(kind) == 0) {
        Show();
        return;
    }
    // The boxes are refreshed before the message appears. Should the message take the focus and
    // editingFinished come again, Take then reads the model's values and not the refused text.
    Show();
    kr::MessageBoxRequest request;
    request.stringId = kr::param::IDS_DATA_RESTORED;
    request.text = m_Model.RestoredText(kind);
    request.type = MB_OK | MB_ICONWARNING;
    kr::ShowMessageBoxOnUiThread(request);
}

void CSetParamOmRangeDlg::OnEnKillfocusLockEdit(int lock)
{
    Take();
    m_Model.OnEnKillfocusLockEdit(lock);
    Show();
}

// Take runs first so that text typed but not yet handled survives the move. Show then sets the
// slider to the position the model holds, which need not be the one it was dragged to.
void CSetParamOmRangeDlg::OnSliderMoved(int kind, int position)
{
    Take();
    m_Model.LbuttonMoveProcessing(kind, position);
    Show();
}

void CSetParamOmRangeDlg::OnOK()
{
    KR_TRACE(kTag);
    // The texts are read once more, since OK can come while a box still has the focus and its edit
    // has not been handled.
    Take();
    UINT focusId = 0;
    const UINT message = m_Model.Commit(&focusId);
    if (message == 0) {
        accept();
        return;
    }
    Show();
    // The focus is set before the message so that the user is back at the control concerned once
    // it closes. An id that is not in m_Controls leaves the focus where it is.
    if (QWidget* focus = Control(focusId))
        focus->setFocus();
    Tell(message, MB_ICONSTOP);
}
