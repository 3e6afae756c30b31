/*
 * Edits the high-speed I/O settings on an input page and an output page, each a set of widgets
 * over a form object obtained from m_Settings. Show copies a form into the widgets and Take copies
 * them back; the window takes both pages before the settings check, reset or commit anything. The
 * output page has one set of axis widgets for all axes and reloads it when the axis tab changes.
 * After a check or a refused commit, GoTo turns the returned CIoFocus into a page, an axis and a
 * field. While widgets are filled, signals are blocked or a flag is set, so that filling is not
 * taken for user input.
 */
#include "IoModuleWnd.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Interface/KRMXDoc.h"
#include "KRPlugin/Settings/SettingsSupport.h"
#include "Logger.h"
#include "qt/QtText.h"

namespace {

constexpr const char* kTag = "PLI_IoModuleWnd";

// Literals in this source are UTF-8 and go through U; CString texts need the conversion in Q.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString Q(const CString& gbk) { return kr::ToQString(gbk); }

QLineEdit* ModuleNumberEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(20);
    edit->setMaximumWidth(110);
    return edit;
}

QComboBox* ListBox(QWidget* parent, int id)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::number(id));
    return box;
}

// Returns the data stored with the selected row, not the row number: if the first row carries the
// value 2, selecting it gives 2. With nothing selected the result is 0, the same as a real choice
// of 0.
int Value(const QComboBox* box) { return box->currentIndex() >= 0 ? box->currentData().toInt() : 0; }

// These are the keys a dialog acts on itself: Enter presses a default button and Escape rejects.
// The pages accept them so that they do not travel up to the window, where a key pressed in a
// field could close it.
bool SwallowedKey(QKeyEvent* event)
{
    const int key = event->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

// Rebuilds the list and selects the row carrying the value, with signals blocked so that no change
// handler runs during the refill. A value that is not among the choices makes findData return -1
// and leaves the box without a selection, which Value() reads as 0.
void FillChoices(QComboBox* box, const CIoChoices& choices, int value)
{
    QSignalBlocker blocker(box);
    box->clear();
    for (const CIoChoice& c : choices)
        box->addItem(Q(c.text), c.value);
    box->setCurrentIndex(box->findData(value));
}

// ---- input page ------------------------------------------------------------------------------

CIoInputSetting::CIoInputSetting(CIoInputForm& form, QWidget* parent) : QWidget(parent), m_Form(form)
{
    auto* layout = new QHBoxLayout(this);
    auto* inputs = new QGroupBox(U("输入属性"), this);
    auto* inputColumns = new QHBoxLayout(inputs);
    static const char* const kGroups[] = {"X0~X7", "X10~X17", "X20~X27"};
    for (int g = 0; g < 3; ++g) {
        auto* group = new QGroupBox(U(kGroups[g]), inputs);
        auto* grid = new QGridLayout(group);
        grid->addWidget(new QLabel(U("端子"), group), 0, 0);
        grid->addWidget(new QLabel(U("滤波(us)"), group), 0, 1);
        grid->addWidget(new QLabel(U("中断类型"), group), 0, 2, 1, 2);
        for (int i = 0; i < 8; ++i) {
            // Inputs are numbered on through the groups, eight to each: row 3 of group 2 is input
            // 19. The group titles count in octal, so input 19 falls under X20~X27, while its
            // interrupt label is the decimal I19.
            const int k = g * 8 + i;
            m_pFilter[k] = ModuleNumberEdit(group, CIoInputForm::kFilterIds[k]);
            m_pFilter[k]->setMaximumWidth(70);
            m_pInterrupt[k] = ListBox(group, CIoInputForm::kInterruptIds[k]);
            grid->addWidget(new QLabel(Q(kr::plugin::TerminalLabel('X', k)), group), i + 1, 0);
            grid->addWidget(m_pFilter[k], i + 1, 1);
            grid->addWidget(new QLabel(QString("I%1").arg(k), group), i + 1, 2);
            grid->addWidget(m_pInterrupt[k], i + 1, 3);
        }
        // Row 0 is the heading and rows 1 to 8 are the inputs; the empty row 9 takes the spare
        // height and keeps them together at the top.
        grid->setRowStretch(9, 1);
        inputColumns->addWidget(group);
    }
    layout->addWidget(inputs);

    auto* counters = new QGridLayout;
    // Counter k uses the input pair 2k and 2k + 1, and its title counts from 1: k = 2 is counter 3
    // on inputs 4 and 5. Three groups fit in a row, so k = 4 lands in row 1, column 1.
    for (int k = 0; k < CIoInputForm::kCounters; ++k) {
        const QString title = QString::fromUtf8("计数器[%1](%2_A,%3_B)")
                                  .arg(k + 1)
                                  .arg(Q(kr::plugin::TerminalLabel('X', 2 * k)))
                                  .arg(Q(kr::plugin::TerminalLabel('X', 2 * k + 1)));
        auto* group = new QGroupBox(title, this);
        auto* grid = new QGridLayout(group);
        m_pMode[k] = ListBox(group, CIoInputForm::kModeIds[k]);
        m_pMin[k] = ModuleNumberEdit(group, CIoInputForm::kMinIds[k]);
        m_pMax[k] = ModuleNumberEdit(group, CIoInputForm::kMaxIds[k]);
        grid->addWidget(new QLabel(U("模式:"), group), 0, 0);
        grid->addWidget(m_pMode[k], 0, 1);
        grid->addWidget(new QLabel(U("最小值:"), group), 1, 0);
        grid->addWidget(m_pMin[k], 1, 1);
        grid->addWidget(new QLabel(U("最大值:"), group), 2, 0);
        grid->addWidget(m_pMax[k], 2, 1);
        counters->addWidget(group, k / 3, k % 3);
    }
    layout->addLayout(counters);
}

// Refills the choices along with the values, because the form supplies both for each input and
// counter. The enabled states are refreshed here as well, so a change in the form shows only after
// another Show.
void CIoInputSetting::Show()
{
    for (int k = 0; k < CIoInputForm::kInputs; ++k) {
        m_pFilter[k]->setText(Q(m_Form.m_FilterText[k]));
        FillChoices(m_pInterrupt[k], m_Form.InterruptChoices(k), m_Form.m_InterruptType[k]);
        m_pFilter[k]->setEnabled(m_Form.InputEnabled(k));
        m_pInterrupt[k]->setEnabled(m_Form.InputEnabled(k));
    }
    for (int k = 0; k < CIoInputForm::kCounters; ++k) {
        FillChoices(m_pMode[k], m_Form.ModeChoices(k), m_Form.m_Mode[k]);
        m_pMin[k]->setText(Q(m_Form.m_MinText[k]));
        m_pMax[k]->setText(Q(m_Form.m_MaxText[k]));
        // The casts give the braced list one element type, which a mix of combo box and line edit
        // pointers would not have.
        for (QWidget* w :
             {static_cast<QWidget*>(m_pMode[k]), static_cast<QWidget*>(m_pMin[k]), static_cast<QWidget*>(m_pMax[k])})
            w->setEnabled(m_Form.CounterEnabled(k));
    }
}

// Copies the disabled widgets too, and the numbers as plain text without checking them. A list
// with no selection is stored as 0, unlike the axis lists of the output page, which then keep
// their old value.
void CIoInputSetting::Take()
{
    for (int k = 0; k < CIoInputForm::kInputs; ++k) {
        m_Form.m_FilterText[k] = kr::FromQString(m_pFilter[k]->text());
        m_Form.m_InterruptType[k] = Value(m_pInterrupt[k]);
    }
    for (int k = 0; k < CIoInputForm::kCounters; ++k) {
        m_Form.m_Mode[k] = Value(m_pMode[k]);
        m_Form.m_MinText[k] = kr::FromQString(m_pMin[k]->text());
        m_Form.m_MaxText[k] = kr::FromQString(m_pMax[k]->text());
    }
}

// Finds a widget by the decimal id given to it as object name in the constructor; null if this
// page has no such id. GoTo relies on this to reach the field named in a CIoFocus.
QWidget* CIoInputSetting::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CIoInputSetting::keyPressEvent(QKeyEvent* event)
{
    if (SwallowedKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// ---- output page -----------------------------------------------------------------------------

CIoOutputSetting::CIoOutputSetting(CIoOutputForm& form, QWidget* parent) : QWidget(parent), m_Form(form)
{
    auto* layout = new QHBoxLayout(this);
    auto* outputs = new QGroupBox(U("输出属性"), this);
    auto* outputGrid = new QGridLayout(outputs);
    outputGrid->addWidget(new QLabel(U("端子"), outputs), 0, 0);
    outputGrid->addWidget(new QLabel(U("输出类型选择"), outputs), 0, 1);
    for (int k = 0; k < CIoOutputForm::kOutputs; ++k) {
        m_pKind[k] = ListBox(outputs, CIoOutputForm::kOutputIds[k]);
        outputGrid->addWidget(new QLabel(Q(kr::plugin::TerminalLabel('Y', k)), outputs), k + 1, 0);
        outputGrid->addWidget(m_pKind[k], k + 1, 1);
        // k is captured by value, since each handler has to remember its own output after the loop
        // has moved on.
        connect(m_pKind[k], &QComboBox::currentIndexChanged, this, [this, k] { OutputTypeSelChange(k); });
    }
    outputGrid->setRowStretch(CIoOutputForm::kOutputs + 1, 1);
    layout->addWidget(outputs);

    auto* axisSide = new QVBoxLayout;
    // A bare tab bar without pages: the widgets below it are shared by all axes, and a tab change
    // only swaps their contents. The tabs are added before currentChanged is connected, so adding
    // the first one does not start an axis switch.
    m_pTabs = new QTabBar(this);
    m_pTabs->setObjectName(QString::number(CIoOutputForm::kAxisTabs));
    m_pTabs->setExpanding(false);
    for (int n = 1; n <= CIoOutputForm::kAxes; ++n)
        m_pTabs->addTab(QString::fromUtf8("轴%1(%2)").arg(n).arg(Q(kr::plugin::TerminalLabel('Y', n - 1))));
    axisSide->addWidget(m_pTabs);

    using F = CIoOutputForm;
    // The lists and fields are created as children of the page and moved to their group boxes
    // further down. The move has to come before row(), which gives a label the same parent as its
    // field.
    for (int l = 0; l < F::kAxisLists; ++l)
        m_pList[l] = ListBox(this, F::kListIds[l]);
    for (int f = 0; f < F::kAxisFields; ++f)
        m_pField[f] = ModuleNumberEdit(this, F::kFieldIds[f]);

    auto* axis = new QGroupBox(U("轴参数设置"), this);
    auto* axisGrid = new QGridLayout(axis);
    // Uses up to three grid columns from c on: label, field, unit. Starting at columns 0 and 3
    // therefore puts two entries side by side without overlap.
    auto row = [&](QGridLayout* grid, int r, int c, const char* label, QWidget* field, const char* unit = nullptr) {
        grid->addWidget(new QLabel(U(label), field->parentWidget()), r, c);
        grid->addWidget(field, r, c + 1);
        if (unit)
            grid->addWidget(new QLabel(U(unit), field->parentWidget()), r, c + 2);
    };
    for (QWidget* w :
         {static_cast<QWidget*>(m_pList[F::DirectionTerminal]), static_cast<QWidget*>(m_pList[F::SignalLogic])})
        w->setParent(axis);
    for (int f = 0; f < 4; ++f)
        m_pField[f]->setParent(axis);
    row(axisGrid, 0, 0, "方向端子:", m_pList[F::DirectionTerminal]);
    row(axisGrid, 0, 3, "信号逻辑:", m_pList[F::SignalLogic]);
    row(axisGrid, 1, 0, F::FieldName(F::BaseSpeed), m_pField[F::BaseSpeed], "PPS");
    row(axisGrid, 1, 3, F::FieldName(F::MaxSpeed), m_pField[F::MaxSpeed], "PPS");
    row(axisGrid, 2, 0, F::FieldName(F::SpeedUpTime), m_pField[F::SpeedUpTime], "ms");
    row(axisGrid, 2, 3, F::FieldName(F::SlowDownTime), m_pField[F::SlowDownTime], "ms");

    // One group per input signal: enable, terminal, logic.
    auto signal = [&](const char* title, F::AxisList enable, F::AxisList terminal, F::AxisList logic) {
        auto* group = new QGroupBox(U(title), axis);
        auto* grid = new QGridLayout(group);
        // Moved into the group first, so that row() creates the labels inside the group as well.
        for (F::AxisList l : {enable, terminal, logic})
            m_pList[l]->setParent(group);
        grid->addWidget(m_pList[enable], 0, 0, 1, 2);
        row(grid, 1, 0, "使用端子:", m_pList[terminal]);
        row(grid, 2, 0, "信号逻辑:", m_pList[logic]);
        return group;
    };
    axisGrid->addWidget(
        signal("紧急停止STOP信号", F::StopSignalStartOrForbid, F::StopSignalSoftComponentsNum, F::StopSignalLogic), 3,
        0, 1, 3);
    axisGrid->addWidget(
        signal("中断定长", F::IntFixedLengthStartOrForbid, F::IntFixedLengthSoftComponentsNum, F::IntFixedLengthLogic),
        3, 3, 1, 3);
    auto* origin = new QGroupBox(U("原点回归设置"), axis);
    auto* originGrid = new QGridLayout(origin);
    m_pList[F::OriginReturnMode]->setParent(origin);
    m_pList[F::OriginReturnDirection]->setParent(origin);
    m_pField[F::OriginOffset]->setParent(origin);
    row(originGrid, 0, 0, "回原模式:", m_pList[F::OriginReturnMode]);
    row(originGrid, 1, 0, "回原方向:", m_pList[F::OriginReturnDirection]);
    row(originGrid, 2, 0, F::FieldName(F::OriginOffset), m_pField[F::OriginOffset]);
    originGrid->setColumnStretch(3, 1);
    axisGrid->addWidget(origin, 4, 0, 1, 6);
    axisGrid->addWidget(
        signal("近点DOG(原点)信号", F::DogSignStartOrForbid, F::DogSignSoftComponentsNum, F::DogSignLogic), 5, 0, 1, 3);
    axisGrid->addWidget(signal("零点PG(Z相)信号", F::PgSignStartOrForbid, F::PgSignSoftComponentsNum, F::PgSignLogic),
                        5, 3, 1, 3);
    auto* diagram = new QGroupBox(U("回原模式,示意图"), axis);
    auto* diagramLayout = new QVBoxLayout(diagram);
    m_pPicture = new QLabel(diagram);
    m_pPicture->setObjectName("1749");
    m_pPicture->setMinimumSize(260, 120);
    m_pPicture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    diagramLayout->addWidget(m_pPicture);
    diagramLayout->addStretch(1);
    // Column 6 lies to the right of both three-column halves, and six rows make the diagram as
    // tall as all the groups beside it.
    axisGrid->addWidget(diagram, 0, 6, 6, 1);
    axisSide->addWidget(axis);
    axisSide->addStretch(1);
    layout->addLayout(axisSide, 1);

    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int tab) { OnSelchangeTabOption(tab); });
    // A new mode only redraws the diagram; the form learns of it at the next Take.
    connect(m_pList[F::OriginReturnMode], &QComboBox::currentIndexChanged, this,
            [this] { OriginReturnModeSelChange(); });
}

// Draws in pixels with y growing downwards, so the smaller y is the higher speed: 30 is the fast
// run, 70 the slow one and 95 standstill. The DOG bar covers x from 120 to 190. Mode 0 runs slowly
// to 180 and stops at 190, mode 1 runs to 195 and stops at 205. Mode 2 stops at 165 and returns to
// 120 along a dashed line. Any other number is drawn like mode 0.
QPixmap CIoOutputSetting::OriginReturnPicture(int mode)
{
    // A speed over position diagram: the axis runs towards the origin, slows
    // down at the near-point signal and stops where the mode says.
    QPixmap picture(260, 120);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(20, 95, 245, 95);
    p.drawLine(20, 95, 20, 10);
    p.drawText(226, 112, U("位置"));
    p.drawText(24, 18, U("速度"));
    // The DOG signal.
    p.fillRect(120, 100, 70, 8, QColor(200, 200, 200));
    p.drawText(122, 118, "DOG");
    QPainterPath path;
    path.moveTo(30, 95);
    path.lineTo(45, 30);
    path.lineTo(120, 30);
    path.lineTo(135, 70);
    int stop = 190; // mode one: at the end of the DOG signal
    if (mode == 1)
        stop = 205; // mode two: at the first PG pulse after it
    // The slow run ends 10 pixels before the stop, which leaves room for the sloping line down to
    // the axis. Mode 2 turns round over the bar and so has its own end at 160.
    path.lineTo(mode == 2 ? 160 : stop - 10, 70);
    if (mode == 2) {
        // Mode three: back over the DOG signal, then stop at its start.
        path.lineTo(165, 95);
        p.setPen(QPen(Qt::darkBlue, 2));
        p.drawPath(path);
        QPainterPath back;
        back.moveTo(165, 95);
        back.lineTo(150, 80);
        back.lineTo(125, 80);
        back.lineTo(120, 95);
        p.setPen(QPen(Qt::darkRed, 2, Qt::DashLine));
        p.drawPath(back);
        // Mode 2 has drawn both of its paths by now and must not go on to the common ending, which
        // would add a second stop.
        return picture;
    }
    path.lineTo(stop, 95);
    p.setPen(QPen(Qt::darkBlue, 2));
    p.drawPath(path);
    if (mode == 1) {
        p.setPen(QPen(Qt::black, 1));
        // Five pulse marks from 195 to 235, 10 apart; the stop at 205 falls on one of them.
        for (int x = 195; x <= 235; x += 10)
            p.drawLine(x, 90, x, 100);
        p.drawText(196, 112, "PG");
    }
    return picture;
}

void CIoOutputSetting::Show()
{
    // While this is set, OutputTypeSelChange and OnSelchangeTabOption return at once. Otherwise a
    // half-filled page could be taken back into the form.
    m_Showing = true;
    for (int k = 0; k < CIoOutputForm::kOutputs; ++k) {
        FillChoices(m_pKind[k], m_Form.OutputChoices(k), m_Form.m_OutputKind[k]);
        m_pKind[k]->setEnabled(m_Form.OutputEnabled(k));
    }
    {
        QSignalBlocker blocker(m_pTabs);
        m_pTabs->setCurrentIndex(m_Form.m_SelectedTab);
    }
    ShowAxis();
    m_Showing = false;
}

// Loads the axis widgets from the form, whose m_List and m_Field stand for the selected axis. It
// is also what brings in the new values after an axis switch.
void CIoOutputSetting::ShowAxis()
{
    for (int l = 0; l < CIoOutputForm::kAxisLists; ++l) {
        const auto list = static_cast<CIoOutputForm::AxisList>(l);
        FillChoices(m_pList[l], m_Form.ListChoices(list), m_Form.m_List[l]);
    }
    for (int f = 0; f < CIoOutputForm::kAxisFields; ++f)
        m_pField[f]->setText(Q(m_Form.m_Field[f]));
    const bool editable = m_Form.AxisEditable();
    for (QComboBox* box : m_pList)
        box->setEnabled(editable);
    for (QLineEdit* edit : m_pField)
        edit->setEnabled(editable);
    // Drawn explicitly, because FillChoices blocks the signal that would otherwise start the
    // redraw.
    m_pPicture->setPixmap(OriginReturnPicture(m_Form.m_List[CIoOutputForm::OriginReturnMode]));
}

// Leaves the form's value alone where the widget has nothing to say: for a disabled output and for
// an axis list without a selection. The axis part goes to the axis the form has selected, so it
// has to run before that selection changes.
void CIoOutputSetting::Take()
{
    for (int k = 0; k < CIoOutputForm::kOutputs; ++k)
        if (m_Form.OutputEnabled(k))
            m_Form.m_OutputKind[k] = Value(m_pKind[k]);
    for (int l = 0; l < CIoOutputForm::kAxisLists; ++l)
        if (m_pList[l]->currentIndex() >= 0)
            m_Form.m_List[l] = Value(m_pList[l]);
    for (int f = 0; f < CIoOutputForm::kAxisFields; ++f)
        m_Form.m_Field[f] = kr::FromQString(m_pField[f]->text());
}

QWidget* CIoOutputSetting::Control(int id) const
{
    if (id == CIoOutputForm::kAxisTabs)
        return m_pTabs;
    return findChild<QWidget*>(QString::number(id));
}

// Passes the new type to the form, which may make the axis editable or not. Only the enabled
// states are refreshed: calling ShowAxis here would throw away axis entries that have not been
// taken yet.
void CIoOutputSetting::OutputTypeSelChange(int k)
{
    if (m_Showing)
        return;
    m_Form.OutputTypeSelChange(k, Value(m_pKind[k]));
    const bool editable = m_Form.AxisEditable();
    for (QComboBox* box : m_pList)
        box->setEnabled(editable);
    for (QLineEdit* edit : m_pField)
        edit->setEnabled(editable);
}

// A value outside 0 to 2 keeps the picture already shown.
void CIoOutputSetting::OriginReturnModeSelChange()
{
    const int mode = Value(m_pList[CIoOutputForm::OriginReturnMode]);
    if (mode >= 0 && mode <= 2)
        m_pPicture->setPixmap(OriginReturnPicture(mode));
}

// setCurrentIndex runs OnSelchangeTabOption before it returns, and that may refuse and put the old
// tab back. The answer is therefore read from the form, not from the request; an axis that is
// already selected gives true.
bool CIoOutputSetting::SelectAxis(int axis)
{
    m_pTabs->setCurrentIndex(axis);
    return m_Form.m_SelectedTab == axis;
}

// When this runs the bar already shows the new tab, but the widgets and the form still belong to
// the old axis. Take stores the entries there first, then the form decides on the switch. If a
// move from tab 0 to tab 2 is refused, the bar goes back to 0 and the focus to the field the form
// names; otherwise ShowAxis loads axis 2.
void CIoOutputSetting::OnSelchangeTabOption(int tab)
{
    if (m_Showing)
        return;
    Take();
    CIoFocus focus;
    if (!m_Form.OnSelchangeTabOption(tab, focus)) {
        {
            // Without the blocker, putting the tab back would count as another switch and call
            // this function again.
            QSignalBlocker blocker(m_pTabs);
            m_pTabs->setCurrentIndex(m_Form.m_SelectedTab);
        }
        if (QWidget* field = Control(focus.control)) {
            field->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(field))
                edit->selectAll();
        }
        return;
    }
    ShowAxis();
}

void CIoOutputSetting::keyPressEvent(QKeyEvent* event)
{
    if (SwallowedKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// ---- the window ------------------------------------------------------------------------------

CIOModuleWnd::CIOModuleWnd(CKRMXDoc* doc, QWidget* parent, IOBasicInfo* record, const PlcTypeData* plc,
                           int outputPoints)
        : QDialog(parent), m_pDoc(doc), m_Record(*record), m_Settings(m_Record, *plc, outputPoints)
{
    setWindowTitle(U("高速I/O设置"));
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QString::number(IDC_TAB_OPTION));
    layout->addWidget(m_pTabs);
    m_pInput = new CIoInputSetting(m_Settings.Input(), m_pTabs);
    m_pOutput = new CIoOutputSetting(m_Settings.Output(), m_pTabs);

    auto* buttons = new QDialogButtonBox(this);
    // Buttons with the action role emit neither accepted nor rejected, so checking and restoring
    // leave the window open.
    m_pCheck = buttons->addButton(U("参数检查"), QDialogButtonBox::ActionRole);
    m_pDefaults = buttons->addButton(U("恢复默认值"), QDialogButtonBox::ActionRole);
    m_pCheck->setObjectName(QString::number(IDC_PARAMETER_CHECK));
    m_pDefaults->setObjectName(QString::number(IDC_RESTORE_DEFAULTS));
    QPushButton* ok = buttons->addButton(U("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("1");
    // Enter pressed on a page does not reach this button, because both pages swallow the key.
    ok->setDefault(true);
    buttons->addButton(U("取消"), QDialogButtonBox::RejectRole)->setObjectName("2");
    layout->addWidget(buttons);

    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int tab) { OnSelchangeTabOption(tab); });
    connect(m_pCheck, &QPushButton::clicked, this, [this] { ParameterCheckBtnSlot(); });
    connect(m_pDefaults, &QPushButton::clicked, this, [this] { RestoreDefaultValueBtnSlot(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

QPushButton* CIOModuleWnd::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

void CIOModuleWnd::AddTab(QWidget* page, UINT id)
{
    // A tab whose label is missing is not added.
    const CString label = kr::plugin::SettingsText(id);
    if (!label.IsEmpty())
        m_pTabs->addTab(page, Q(label));
}

// The settings are prepared first, then the tabs are added, and Show fills the pages last.
BOOL CIOModuleWnd::OnInitDialog()
{
    KR_TRACE(kTag);
    m_Settings.OnInitDialog();
    // The first added tab becomes current and emits currentChanged. Without the flag,
    // OnSelchangeTabOption would take the still empty widgets over the settings just prepared.
    m_Switching = true;
    AddTab(m_pInput, kr::settings::IDS_INPUT_PAGE);
    AddTab(m_pOutput, kr::settings::IDS_OUTPUT_PAGE);
    m_pTabs->setCurrentIndex(0);
    m_Switching = false;
    Show();
    return TRUE;
}

// Takes both pages, not just the visible one, since a check or commit concerns them together.
void CIOModuleWnd::Take()
{
    m_pInput->Take();
    m_pOutput->Take();
}

void CIOModuleWnd::Show()
{
    m_pInput->Show();
    m_pOutput->Show();
}

// The tab widget has already switched when the settings are asked. If they refuse, the tab goes
// back to the page they still have selected, with signals blocked so that this does not count as a
// new switch.
void CIOModuleWnd::OnSelchangeTabOption(int tab)
{
    if (m_Switching)
        return;
    Take();
    if (!m_Settings.OnSelchangeTabOption(tab)) {
        QSignalBlocker blocker(m_pTabs);
        m_pTabs->setCurrentIndex(m_Settings.SelectedTab());
    }
}

// Works from the outside in: page, axis, field. A negative page means there is nowhere to go.
void CIOModuleWnd::GoTo(const CIoFocus& focus)
{
    if (focus.page < 0)
        return;
    // The settings are asked first and the tab follows only if they agree. The signal is blocked
    // because they already know of the switch.
    if (focus.page != m_Settings.SelectedTab() && m_Settings.OnSelchangeTabOption(focus.page)) {
        QSignalBlocker blocker(m_pTabs);
        m_pTabs->setCurrentIndex(focus.page);
    }
    // Goes through the tab bar's own handler, so that the shared widgets hold the wanted axis
    // before one of them gets the focus.
    if (focus.page == 1 && focus.axis >= 0 && focus.axis != m_Settings.Output().m_SelectedTab)
        m_pOutput->SelectAxis(focus.axis);
    QWidget* field = focus.page == 0 ? m_pInput->Control(focus.control) : m_pOutput->Control(focus.control);
    if (field) {
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
    }
}

// Show comes before GoTo: it sets the texts of the fields anew, which would drop the selection
// GoTo makes for overtyping.
void CIOModuleWnd::ParameterCheckBtnSlot()
{
    Take();
    CIoFocus focus;
    m_Settings.ParameterCheckBtnSlot(focus);
    Show();
    GoTo(focus);
}

// Takes the widgets first, so that entries the reset does not touch are still there when Show
// redraws both pages.
void CIOModuleWnd::RestoreDefaultValueBtnSlot()
{
    Take();
    m_Settings.RestoreDefaultValueBtnSlot();
    Show();
}

// On refusal the window stays open with the focus on the field named by the settings. The
// conversion of the project is requested only after a successful commit, so a refused or cancelled
// edit does not cause one.
void CIOModuleWnd::OnOK()
{
    Take();
    CIoFocus focus;
    if (!m_Settings.Commit(focus)) {
        Show();
        GoTo(focus);
        return;
    }
    kr::plugin::RequestWholeProjectConversion(m_pDoc);
    accept();
}

void CIOModuleWnd::OnCancel() { reject(); }

void CIOModuleWnd::closeEvent(QCloseEvent* event)
{
    // Closing stores nothing, whatever the pages show.
    QDialog::closeEvent(event);
}
