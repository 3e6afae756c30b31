/*
 * Shows the program's options on three tabs and moves them between the controls and the settings
 * model. ToControls loads the whole model and FromControls stores all controls, so both must cover
 * the same set of values. OK and Apply share one path: store the controls, commit, and on failure
 * lead the user to the field at fault. The defaults button makes the same round trip, with the
 * model changing the view values in between.
 */
#include "OptionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Common.h"
#include "DialogText.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/OptionSettings.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace {

// The parent owns the slider, and the range bounds what the user can drag to as well as what
// setValue accepts.
QSlider* Slider(QWidget* parent, int low, int high)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(low, high);
    slider->setMinimumWidth(180);
    return slider;
}

} // namespace

COptionDialog::COptionDialog(COptionSettings& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setWindowTitle(ResText(IDS_OPTIONS_TITLE));
    m_tabs = new QTabWidget(this);

    auto* general = new QWidget(m_tabs);
    m_blockQuestion = new QCheckBox(ResText(IDS_OPTIONS_NO_BLOCK_QUESTION), general);
    m_noEntryDialog = new QCheckBox(ResText(IDS_OPTIONS_NO_ENTRY_DIALOG), general);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(m_blockQuestion);
    generalLayout->addWidget(m_noEntryDialog);
    generalLayout->addStretch();
    m_tabs->addTab(general, ResText(IDS_OPTIONS_TAB_GENERAL));

    auto* view = new QWidget(m_tabs);
    m_width = Slider(view, COptionSettings::kMinColumnWidth, COptionSettings::kMaxColumnWidth);
    m_height = Slider(view, COptionSettings::kMinLineHeight, COptionSettings::kMaxLineHeight);
    m_widthText = new QLabel(view);
    m_heightText = new QLabel(view);
    m_fontName = new QComboBox(view);
    // Editable, so a font or size outside the list can be shown and typed; the size is therefore
    // handled as text, not as a list index.
    m_fontName->setEditable(true);
    m_fontName->addItems(QFontDatabase::families());
    m_fontSize = new QComboBox(view);
    m_fontSize->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24})
        m_fontSize->addItem(QString::number(size));
    auto* defaults = new QPushButton(ResText(IDS_OPTIONS_DEFAULTS), view);
    defaults->setObjectName("defaults");
    // Puts a control and its value label side by side as one field of the form, the control taking
    // the spare width.
    auto row = [view](QWidget* a, QWidget* b) {
        auto* box = new QWidget(view);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(a, 1);
        layout->addWidget(b);
        return box;
    };
    auto* viewLayout = new QFormLayout(view);
    viewLayout->addRow(ResText(IDS_OPTIONS_COLUMN_WIDTH), row(m_width, m_widthText));
    viewLayout->addRow(ResText(IDS_OPTIONS_LINE_HEIGHT), row(m_height, m_heightText));
    viewLayout->addRow(ResText(IDS_OPTIONS_FONT_NAME), m_fontName);
    viewLayout->addRow(ResText(IDS_OPTIONS_FONT_SIZE), m_fontSize);
    viewLayout->addRow(QString(), defaults);
    // The order of the addTab calls fixes the tab numbers that Apply uses: general is 0, view is 1
    // and variables is 2.
    m_tabs->addTab(view, ResText(IDS_OPTIONS_TAB_VIEW));

    auto* variables = new QWidget(m_tabs);
    m_rows = new QLineEdit(variables);
    m_rows->setMaxLength(6);
    auto* variablesLayout = new QFormLayout(variables);
    variablesLayout->addRow(ResText(IDS_OPTIONS_ROWS), m_rows);
    m_tabs->addTab(variables, ResText(IDS_OPTIONS_TAB_VARIABLES));

    QDialogButtonBox* buttons = kr::CreateDialogButtons(this);
    QPushButton* apply = buttons->addButton(ResText(IDS_OPTIONS_APPLY), QDialogButtonBox::ApplyRole);
    apply->setObjectName("apply");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &COptionDialog::OnOK);
    connect(apply, &QPushButton::clicked, this, &COptionDialog::OnCmdApply);
    connect(defaults, &QPushButton::clicked, this, &COptionDialog::DoDefaultLaddr);
    connect(m_width, &QSlider::valueChanged, this, &COptionDialog::DrawViewInfo);
    connect(m_height, &QSlider::valueChanged, this, &COptionDialog::DrawViewInfo);
    // Runs last because it writes to controls on all three tabs and ends by filling the two value
    // labels.
    ToControls();
}

void COptionDialog::ToControls()
{
    const COptionValues& v = m_model.m_Values;
    m_blockQuestion->setChecked(v.QueryBlockOperation != 0);
    m_noEntryDialog->setChecked(v.QueryNewInstDlg != 0);
    // A slider pulls a value outside its range to the nearest end, and the next FromControls then
    // stores that end value in the model.
    m_width->setValue(v.ColumnWidth);
    m_height->setValue(v.LineHeight);
    m_fontName->setEditText(kr::ToQString(v.FontName));
    m_fontSize->setEditText(kr::ToQString(m_model.m_FontSizeText));
    m_rows->setText(kr::ToQString(m_model.m_RowsText));
    // Called outright, because a slider sends valueChanged only when its value really changes; one
    // already at the model's value would leave its label empty on the first load.
    DrawViewInfo();
}

// Font size and row count go over as raw text, so unusable input is left for Commit to report. The
// sliders' values pass through the model's setters, while the flags and the font name are written
// directly.
void COptionDialog::FromControls()
{
    COptionValues& v = m_model.m_Values;
    v.QueryBlockOperation = m_blockQuestion->isChecked() ? 1 : 0;
    v.QueryNewInstDlg = m_noEntryDialog->isChecked() ? 1 : 0;
    m_model.SetColumnWidth(m_width->value());
    m_model.SetLineHeight(m_height->value());
    v.FontName = kr::FromQString(m_fontName->currentText());
    m_model.m_FontSizeText = kr::FromQString(m_fontSize->currentText());
    m_model.m_RowsText = kr::FromQString(m_rows->text());
}

void COptionDialog::DrawViewInfo()
{
    m_widthText->setText(QString::number(m_width->value()));
    m_heightText->setText(QString::number(m_height->value()));
}

// Stores the controls first, since ToControls reloads every tab: without that, unsaved edits on
// the other tabs would be lost.
void COptionDialog::DoDefaultLaddr()
{
    FromControls();
    m_model.SetViewDefaults();
    ToControls();
}

// Returns true when the model accepted the values. Otherwise it opens the tab of the field that
// Commit named and puts the focus there, and the dialog stays open.
bool COptionDialog::Apply()
{
    FromControls();
    COptionSettings::Field field = COptionSettings::NoField;
    if (m_model.Commit(&field))
        return true;
    // The cast gives both branches a common type, as a line edit and a combo box pointer do not
    // convert to each other. Whatever is not the rows field, NoField included, leads to the font
    // size.
    QWidget* where = field == COptionSettings::RowsField ? static_cast<QWidget*>(m_rows) : m_fontSize;
    // The tab is switched before the focus is set, because a control on a hidden page cannot take
    // the keyboard. A bad row count, for example, opens tab 2 and then focuses the rows box.
    m_tabs->setCurrentIndex(field == COptionSettings::RowsField ? 2 : 1);
    where->setFocus();
    return false;
}

// The result can be dropped: the dialog stays open either way, and Apply has already shown where a
// failure lies.
void COptionDialog::OnCmdApply() { Apply(); }

void COptionDialog::OnOK()
{
    if (Apply())
        accept();
}
