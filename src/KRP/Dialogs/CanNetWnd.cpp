/*
 * Shows the CAN configuration list and the windows that edit one axis or one axis group. The
 * widgets hold no rules of their own: each window works on a model object it keeps by reference,
 * which must outlive it. Controls get their numeric id as object name, and that name is how the
 * code finds them again. On OK a record window copies its controls into the edit object and calls
 * Commit; it closes on success, otherwise the focus goes to the control whose id Commit gave back.
 */
#include "CanNetWnd.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

#include "Common.h"
#include "DialogText.h"
#include "KRP/ConfigModels/CanAxisEdit.h"
#include "KRP/ConfigModels/CanNetList.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "qt/QtTreeCtrl.h"

namespace {

// Every column of every kind: the list scrolls sideways.
constexpr int kColumnWidth = 100;

// The id in decimal becomes the object name, which the windows' Box functions search for, so an id
// may occur only once within a window. The entries keep their order, as the box's index is what
// gets stored in the edit object.
QComboBox* MakeBox(int id, const std::vector<CString>& entries, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::number(id));
    for (const CString& entry : entries)
        box->addItem(kr::ToQString(entry));
    return box;
}

// The limit is a number of characters; Qt stops further typing there and cuts longer text that is
// set from code.
QLineEdit* MakeEdit(int id, int limit, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(limit);
    return edit;
}

// A label and its field in the grid's row, at the pair of columns given.
void Put(QGridLayout* grid, int row, int pair, const QString& label, QWidget* field)
{
    auto* text = new QLabel(label, field->parentWidget());
    text->setBuddy(field);
    // Each pair takes two grid columns: pair 0 uses columns 0 and 1, pair 1 uses columns 2 and 3.
    grid->addWidget(text, row, pair * 2);
    grid->addWidget(field, row, pair * 2 + 1);
}

// An X input: its number is typed after a fixed "X".
QWidget* InputField(QLineEdit* edit, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("X", box));
    // The edit was made as a child of the window and moves into the box here. It can still be
    // found from the window, because findChild searches nested children too.
    edit->setParent(box);
    row->addWidget(edit, 1);
    return box;
}

// The window of one record: its title, the grid of labelled fields, OK and
// Cancel; OK runs onOk, which closes the window only when the record took
// the values.
void FrameRecordWindow(QDialog* dialog, UINT title, QGridLayout* grid, const std::function<void()>& onOk)
{
    dialog->setWindowTitle(ResText(title));
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Columns 1 and 3 hold the fields, so they share the spare width while the labels keep theirs.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(grid);
    QDialogButtonBox* buttons = kr::CreateDialogButtons(dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, onOk);
}

// A null widget is accepted because callers pass the result of a search by id, which finds nothing
// for an id without a control.
void FocusOn(QWidget* widget)
{
    if (!widget)
        return;
    widget->setFocus();
    // Selecting the text lets the user type over a refused value at once; a combo box only gets
    // the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
}

} // namespace

// ---- the list ----------------------------------------------------------------------

CCanNetWnd::CCanNetWnd(CCanNetList& list, const CString& title, QWidget* parent) : QDialog(parent), m_List(list)
{
    setWindowTitle(kr::ToQString(title));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    // The model is initialised before its columns are counted, so the loop below sets the width of
    // the columns it has by then.
    m_List.OnInitDialog();
    for (int c = 0; c < m_List.List().GetColumnCount(); ++c)
        m_List.List().SetColumnWidth(c, kColumnWidth);
    m_pView = new kr::CListCtrlView(m_List.List(), this);
    m_pView->setObjectName(QString::number(CCanNetList::IDC_LIST));
    m_pView->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_pView);
    QDialogButtonBox* buttons = kr::CreateDialogButtons(this);
    // The OK button is picked out by its role and kept, since OnInitDialog shows or hides it as
    // the list demands.
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            m_pOk = qobject_cast<QPushButton*>(button);
    m_pOk->setObjectName("1");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    // A double click takes the same path as OK, and does so whether or not the button is visible.
    connect(m_pView, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
    // Wide enough for the longest kind's first columns, as the list scrolls.
    resize(900, 420);
    OnInitDialog();
}

// The view reads the list while it goes: it goes first.
CCanNetWnd::~CCanNetWnd() { delete m_pView; }

void CCanNetWnd::OnInitDialog()
{
    if (m_pOk)
        m_pOk->setVisible(m_List.HasOkButton());
}

// OK acts on the list instead of accepting the dialog: the model opens the window for its entry
// and this function leaves the list open.
void CCanNetWnd::OnOK() { m_List.OpenChildWindow(); }

// ---- an axis -----------------------------------------------------------------------

CCanNetAxis::CCanNetAxis(CCanAxisEdit& edit, QWidget* parent) : QDialog(parent), m_Edit(edit)
{
    using E = CCanAxisEdit;
    auto* grid = new QGridLayout;
    // The axis number is a box with a single entry: it tells which axis is edited and is not read
    // back.
    Put(grid, 0, 0, ResText(IDS_CAN_COL_AXIS), MakeBox(E::IDC_AXIS_NO, {m_Edit.AxisNumber()}, this));
    Put(grid, 0, 1, ResText(IDS_CAN_ENABLED), MakeBox(E::IDC_ENABLE, E::Entries(E::IDC_ENABLE), this));
    Put(grid, 1, 0, ResText(IDS_CAN_COL_UNIT), MakeBox(E::IDC_UNIT, E::Entries(E::IDC_UNIT), this));
    Put(grid, 1, 1, ResText(IDS_CAN_COL_CURVE), MakeBox(E::IDC_CURVE, E::Entries(E::IDC_CURVE), this));
    Put(grid, 2, 0, ResText(IDS_CAN_COL_DEN), MakeEdit(E::IDC_DEN, E::kNumberLimit, this));
    Put(grid, 2, 1, ResText(IDS_CAN_COL_NUM), MakeEdit(E::IDC_NUM, E::kNumberLimit, this));
    Put(grid, 3, 1, ResText(IDS_CAN_JERK_LABEL), MakeEdit(E::IDC_JERK, E::kNumberLimit, this));
    Put(grid, 4, 0, ResText(IDS_CAN_COL_HOME_DIR), MakeBox(E::IDC_HOME_DIR, E::Entries(E::IDC_HOME_DIR), this));
    Put(grid, 4, 1, ResText(IDS_CAN_COL_STOP_MODE), MakeBox(E::IDC_STOP_MODE, E::Entries(E::IDC_STOP_MODE), this));
    Put(grid, 5, 0, ResText(IDS_CAN_COL_SPEED_H), MakeEdit(E::IDC_SPEED_H, E::kNumberLimit, this));
    Put(grid, 5, 1, ResText(IDS_CAN_COL_SPEED_L), MakeEdit(E::IDC_SPEED_L, E::kNumberLimit, this));
    // Only the digits after the fixed X are in the edit, so the model gets the input's number
    // without the letter.
    Put(grid, 6, 0, ResText(IDS_CAN_COL_DOG), InputField(MakeEdit(E::IDC_DOG, E::kInputLimit, this), this));
    Put(grid, 7, 0, ResText(IDS_CAN_COL_FOR_LIMIT), InputField(MakeEdit(E::IDC_FOR_LIMIT, E::kInputLimit, this), this));
    Put(grid, 7, 1, ResText(IDS_CAN_COL_REV_LIMIT), InputField(MakeEdit(E::IDC_REV_LIMIT, E::kInputLimit, this), this));
    FrameRecordWindow(this, IDS_CAN_AXIS_TITLE, grid, [this] { OnOK(); });
    for (int id : {E::IDC_UNIT, E::IDC_CURVE})
        connect(Box(id), &QComboBox::currentIndexChanged, this, [this] { EnableFields(); });
    // Only what the user types is checked as typed, not what the record shows.
    for (int id : {E::IDC_DOG, E::IDC_FOR_LIMIT, E::IDC_REV_LIMIT})
        connect(Field(id), &QLineEdit::textEdited, this,
                [](const QString& text) { CCanAxisEdit::OnInputEdited(kr::FromQString(text)); });
    OnInitDialog();
}

// Gives null when no combo box has the id as its name, so an id used here needs a MakeBox call in
// the constructor.
QComboBox* CCanNetAxis::Box(int id) const { return findChild<QComboBox*>(QString::number(id)); }

// Also finds the edits that InputField has moved one level down.
QLineEdit* CCanNetAxis::Field(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

void CCanNetAxis::OnInitDialog()
{
    using E = CCanAxisEdit;
    m_Edit.OnInitDialog();
    Box(E::IDC_AXIS_NO)->setCurrentIndex(0);
    Box(E::IDC_ENABLE)->setCurrentIndex(m_Edit.m_Enable);
    Box(E::IDC_UNIT)->setCurrentIndex(m_Edit.m_UnitType);
    Box(E::IDC_CURVE)->setCurrentIndex(m_Edit.m_CurveType);
    Box(E::IDC_HOME_DIR)->setCurrentIndex(m_Edit.m_HomeDir);
    Box(E::IDC_STOP_MODE)->setCurrentIndex(m_Edit.m_HomeStopMode);
    for (const auto& [id, text] : TextFields())
        Field(id)->setText(kr::ToQString(*text));
    EnableFields();
}

// Copies every control, disabled ones included, so a closed field hands over the text it still
// shows. A box without a choice gives -1.
void CCanNetAxis::Take()
{
    using E = CCanAxisEdit;
    m_Edit.m_Enable = Box(E::IDC_ENABLE)->currentIndex();
    m_Edit.m_UnitType = Box(E::IDC_UNIT)->currentIndex();
    m_Edit.m_CurveType = Box(E::IDC_CURVE)->currentIndex();
    m_Edit.m_HomeDir = Box(E::IDC_HOME_DIR)->currentIndex();
    m_Edit.m_HomeStopMode = Box(E::IDC_STOP_MODE)->currentIndex();
    for (const auto& [id, text] : TextFields())
        *text = kr::FromQString(Field(id)->text());
}

// One table serves both directions: OnInitDialog reads through the pointers and Take writes
// through them. They point into m_Edit, so they are good only while it lives. A new text field
// needs an entry here and an edit with the same id in the constructor, as both callers use the
// found edit directly.
std::vector<std::pair<int, CString*>> CCanNetAxis::TextFields()
{
    using E = CCanAxisEdit;
    return {
        {E::IDC_DEN, &m_Edit.m_Den},
        {E::IDC_NUM, &m_Edit.m_Num},
        {E::IDC_JERK, &m_Edit.m_JerkTime},
        {E::IDC_SPEED_H, &m_Edit.m_HomeSpeedH},
        {E::IDC_SPEED_L, &m_Edit.m_HomeSpeedL},
        {E::IDC_DOG, &m_Edit.m_Dog},
        {E::IDC_FOR_LIMIT, &m_Edit.m_ForLimit},
        {E::IDC_REV_LIMIT, &m_Edit.m_RevLimit},
    };
}

void CCanNetAxis::EnableFields()
{
    using E = CCanAxisEdit;
    m_Edit.m_UnitType = Box(E::IDC_UNIT)->currentIndex();
    m_Edit.m_CurveType = Box(E::IDC_CURVE)->currentIndex();
    Field(E::IDC_DEN)->setEnabled(m_Edit.IsGearEnabled());
    Field(E::IDC_NUM)->setEnabled(m_Edit.IsGearEnabled());
    Field(E::IDC_JERK)->setEnabled(m_Edit.IsJerkEnabled());
}

// Commit judges the edit object's members, not the widgets, so Take has to run first. After a
// refusal the window stays open with what the user typed.
void CCanNetAxis::OnOK()
{
    Take();
    int focus = 0;
    if (m_Edit.Commit(focus)) {
        accept();
        return;
    }
    // Searched as a plain QWidget because the refused control may be a box or an edit.
    FocusOn(findChild<QWidget*>(QString::number(focus)));
}

// ---- an axis group -------------------------------------------------------------------

CCanNetAxisGrop::CCanNetAxisGrop(CCanGroupEdit& edit, QWidget* parent) : QDialog(parent), m_Edit(edit)
{
    using E = CCanGroupEdit;
    auto* grid = new QGridLayout;
    Put(grid, 0, 0, ResText(IDS_CAN_COL_GROUP), MakeBox(E::IDC_GROUP_NO, {m_Edit.GroupNumber()}, this));
    Put(grid, 0, 1, ResText(IDS_CAN_ENABLED), MakeBox(E::IDC_IN_USE, E::InUseEntries(), this));
    // Both axis boxes are filled from the same entries, so one index means the same axis in
    // either; nothing here keeps the user from choosing it twice, and the choice goes to Commit as
    // it stands.
    Put(grid, 1, 0, ResText(IDS_CAN_COL_AXIS_X), MakeBox(E::IDC_AXIS_X, E::AxisEntries(), this));
    Put(grid, 1, 1, ResText(IDS_CAN_COL_AXIS_Y), MakeBox(E::IDC_AXIS_Y, E::AxisEntries(), this));
    Put(grid, 2, 0, ResText(IDS_CAN_COL_INTERP_MODE), MakeBox(E::IDC_MODE, E::ModeEntries(), this));
    FrameRecordWindow(this, IDS_CAN_GROUP_TITLE, grid, [this] { OnOK(); });
    OnInitDialog();
}

QComboBox* CCanNetAxisGrop::Box(int id) const { return findChild<QComboBox*>(QString::number(id)); }

// The model is initialised first, as the boxes then take their positions from its members. An
// index of -1 leaves a box without a choice.
void CCanNetAxisGrop::OnInitDialog()
{
    using E = CCanGroupEdit;
    m_Edit.OnInitDialog();
    Box(E::IDC_GROUP_NO)->setCurrentIndex(0);
    Box(E::IDC_IN_USE)->setCurrentIndex(m_Edit.m_InUse);
    Box(E::IDC_AXIS_X)->setCurrentIndex(m_Edit.m_AxisX);
    Box(E::IDC_AXIS_Y)->setCurrentIndex(m_Edit.m_AxisY);
    Box(E::IDC_MODE)->setCurrentIndex(m_Edit.m_InterpMode);
}

// Works as the axis window does, but with boxes alone, so the values pass as list positions and no
// text is converted. The members are set even when Commit then refuses them; the next OK
// overwrites them from the boxes.
void CCanNetAxisGrop::OnOK()
{
    using E = CCanGroupEdit;
    m_Edit.m_InUse = Box(E::IDC_IN_USE)->currentIndex();
    m_Edit.m_AxisX = Box(E::IDC_AXIS_X)->currentIndex();
    m_Edit.m_AxisY = Box(E::IDC_AXIS_Y)->currentIndex();
    m_Edit.m_InterpMode = Box(E::IDC_MODE)->currentIndex();
    int focus = 0;
    if (m_Edit.Commit(focus)) {
        accept();
        return;
    }
    // Every editable control here is a box, so Box is enough for the search; an id that fits none
    // leaves the focus where it is.
    FocusOn(Box(focus));
}
