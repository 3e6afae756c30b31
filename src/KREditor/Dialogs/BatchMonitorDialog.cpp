/*
 * Shows a page of devices with their values in a modeless window and lets the engineer write to
 * them. CBatchMonitorPage holds the start device, format, width and cell texts; the handlers
 * change that page and then call Relayout, which brings the window's record in the view's list up
 * to date and rebuilds the grid. Fresh values come in through Update, which rewrites cells without
 * rebuilding. InvokeBatchMonitor has to run first, as it supplies the view, the coupler and a
 * usable page. DestroyWindow takes the record out of the list and leaves the deletion to the event
 * loop.
 */
#include "BatchMonitorDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DialogSupport.h"
#include "DialogTextIds.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "JumpDialogs.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Online/OnlineInternal.h"
#include "KREditor/Online/OnlineTextIds.h"
#include "Logger.h"
#include "qt/QtModal.h"
#include "qt/QtText.h"
#include "Resources.h"
#include "ValueDialogs.h"

namespace {

constexpr const char* kTag = "EDR_BatchMonitor";
// Twips of the layout to pixels of a 96 dpi screen.
int Pixels(int twips) { return twips * 96 / 1440; }

// The position here is also the index into m_pButtons and into the constructor's text table, so
// the three have to keep one order.
constexpr int kButtonIds[7] = {CBatchMonitorDialog::IDC_PREV,   CBatchMonitorDialog::IDC_NEXT,
                               CBatchMonitorDialog::IDC_SELECT, CBatchMonitorDialog::IDC_JUMP,
                               CBatchMonitorDialog::IDC_SET,    CBatchMonitorDialog::IDC_RESET,
                               CBatchMonitorDialog::IDC_CLOSE};
// Entries 0 to 3 are the formats and 4 to 6 the widths. The constructor and ShowButtons rely on
// that split, a width w being radio 4 + w.
constexpr int kRadioIds[7] = {CBatchMonitorDialog::IDC_DEC,   CBatchMonitorDialog::IDC_HEX,
                              CBatchMonitorDialog::IDC_BIN,   CBatchMonitorDialog::IDC_ASCII,
                              CBatchMonitorDialog::IDC_16BIT, CBatchMonitorDialog::IDC_32BIT,
                              CBatchMonitorDialog::IDC_FLOAT};

// A COLORREF keeps red in its lowest byte, then green, then blue: 0x0000FF gives QColor(255, 0,
// 0).
QColor ToColour(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

} // namespace

// Builds the controls and the default choosers. The page gets no coupler yet; InvokeBatchMonitor
// replaces it before any device is chosen.
CBatchMonitorDialog::CBatchMonitorDialog(QWidget* parent) : QDialog(parent), m_Page(nullptr)
{
    using namespace kr::dialogs::ids;

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    const UINT texts[7] = {batch_monitor::kPrevPage,
                           batch_monitor::kNextPage,
                           batch_monitor::kDeviceButton,
                           batch_monitor::kJumpButton,
                           518,
                           519,
                           batch_monitor::kCloseButton};
    for (int i = 0; i < 7; ++i) {
        m_pButtons[i] = new QPushButton(kr::EditorText(texts[i]), this);
        m_pButtons[i]->setObjectName(QString::number(kButtonIds[i]));
        // Without this QDialog would let the Enter key press one of the buttons.
        m_pButtons[i]->setAutoDefault(false);
    }
    // Select and jump come before the page buttons on screen, although the arrays hold them the
    // other way round. Buttons 4 to 6 go below the grid.
    for (int i : {2, 3, 0, 1})
        top->addWidget(m_pButtons[i]);
    top->addStretch();
    m_pComment = new QCheckBox(kr::EditorText(batch_monitor::kCommentsBox), this);
    m_pComment->setObjectName(QString::number(IDC_COMMENT));
    top->addWidget(m_pComment);
    layout->addLayout(top);

    auto* options = new QHBoxLayout;
    m_pFormatGroup = new QGroupBox(kr::EditorText(batch_monitor::kFormatGroup), this);
    m_pWidthGroup = new QGroupBox(kr::EditorText(batch_monitor::kWidthGroup), this);
    auto* formats = new QHBoxLayout(m_pFormatGroup);
    auto* widths = new QHBoxLayout(m_pWidthGroup);
    auto* formatButtons = new QButtonGroup(this);
    auto* widthButtons = new QButtonGroup(this);
    const UINT radioTexts[7] = {batch_monitor::kDecimal, batch_monitor::kHexadecimal, batch_monitor::kBinary,
                                batch_monitor::kAscii,   batch_monitor::kWord,        batch_monitor::kDoubleWord,
                                batch_monitor::kReal};
    // The ids start at 0 in both groups, so they can go straight to the page as a format or width:
    // radio 5, the 32-bit one, gets id 1 in the width group.
    for (int i = 0; i < 7; ++i) {
        m_pRadios[i] = new QRadioButton(kr::EditorText(radioTexts[i]), i < 4 ? m_pFormatGroup : m_pWidthGroup);
        m_pRadios[i]->setObjectName(QString::number(kRadioIds[i]));
        (i < 4 ? formats : widths)->addWidget(m_pRadios[i]);
        (i < 4 ? formatButtons : widthButtons)->addButton(m_pRadios[i], i < 4 ? i : i - 4);
    }
    options->addWidget(m_pFormatGroup);
    options->addWidget(m_pWidthGroup);
    options->addStretch();
    layout->addLayout(options);

    m_pGrid = new QTableWidget(this);
    m_pGrid->setObjectName(QString::number(IDC_GRID));
    m_pGrid->horizontalHeader()->hide();
    m_pGrid->verticalHeader()->hide();
    m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // No scroll bars are needed because Refill fixes the grid's size to exactly fit its cells.
    m_pGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_pGrid);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pButtons[4]);
    bottom->addWidget(m_pButtons[5]);
    bottom->addStretch();
    bottom->addWidget(m_pButtons[6]);
    layout->addLayout(bottom);

    connect(m_pButtons[0], &QPushButton::clicked, this, [this] { OnCmdPrev(); });
    connect(m_pButtons[1], &QPushButton::clicked, this, [this] { OnCmdNext(); });
    connect(m_pButtons[2], &QPushButton::clicked, this, [this] { OnCmdSelect(); });
    connect(m_pButtons[3], &QPushButton::clicked, this, [this] { OnCmdJump(); });
    connect(m_pButtons[4], &QPushButton::clicked, this, [this] { OnCmdSet(); });
    connect(m_pButtons[5], &QPushButton::clicked, this, [this] { OnCmdReset(); });
    connect(m_pButtons[6], &QPushButton::clicked, this, [this] { DestroyWindow(); });
    connect(m_pComment, &QCheckBox::toggled, this, [this](bool on) { OnChkComment(on); });
    // idClicked is sent for clicks, not for setChecked, so ShowButtons can set the radios without
    // calling back into OnFormat or OnWidth.
    connect(formatButtons, &QButtonGroup::idClicked, this, [this](int id) { OnFormat(id); });
    connect(widthButtons, &QButtonGroup::idClicked, this, [this](int id) { OnWidth(id); });
    connect(m_pGrid, &QTableWidget::cellPressed, this, [this](int row, int column) { SelectCell(row, column); });
    connect(m_pGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        SelectCell(row, column);
        OnDblClickGrdMonitor();
    });

    // Default chooser for the start device. An empty operand text counts as cancelled, like any
    // answer other than IDOK. It uses m_pCoupler unchecked, which holds because InvokeBatchMonitor
    // refuses to go on without one.
    m_Select = [this](CString& device) {
        tagOPERAND_INFO chosen;
        CSelectOmDialog dialog(this);
        if (dialog.InvokeSelectOM(m_pView, &chosen) != IDOK)
            return false;
        device = m_pCoupler->GetCustomDLL()->GetOperandString(&chosen);
        return !device.IsEmpty();
    };
    m_Jump = [this](CString& number) {
        // The dialog edits a copy of the start operand, so cancelling leaves the page as it was.
        // Only the number part is handed back; OnCmdJump puts the device letters in front again.
        tagOPERAND_INFO start = m_Page.Start();
        CBatchJumpDialog dialog(this);
        if (dialog.InvokeBatchJump(m_pCoupler, &start) != IDOK)
            return false;
        // Back to text as the device writes its numbers (octal X, hexadecimal B).
        CString device;
        kr::lists::SplitOperand(*m_pCoupler->GetCustomDLL(), start, device, number);
        return !number.IsEmpty();
    };
}

// The coupler may still point here after a double click, so that pointer is cleared before the
// object goes. UnregisterOM finds nothing if DestroyWindow has already run, and otherwise removes
// the record.
CBatchMonitorDialog::~CBatchMonitorDialog()
{
    if (m_pCoupler && m_pCoupler->GetValueDialogOpener() == this)
        m_pCoupler->SetValueDialogOpener(nullptr);
    UnregisterOM();
}

void CBatchMonitorDialog::SetChooser(Chooser select, Chooser jump)
{
    m_Select = std::move(select);
    m_Jump = std::move(jump);
}

int CBatchMonitorDialog::InvokeBatchMonitor(CKRMXView* view, tagBATCH_MONITOR_OM*)
{
    KR_TRACE(kTag);
    m_pView = view;
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    m_pCoupler = doc ? doc->GetCoupler() : nullptr;
    if (!m_pCoupler || !m_pCoupler->GetCustomDLL())
        return 2;
    // Needed before OnCmdSelect, which works on a copy of this page.
    m_Page = CBatchMonitorPage(m_pCoupler);
    OnCmdSelect();
    // Still no device means the choice was cancelled or refused; nothing has been registered or
    // shown by then.
    if (!m_Page.HasDevice())
        return 2;
    Radio(IDC_DEC)->setChecked(true);
    Radio(IDC_16BIT)->setChecked(true);
    // Laying out again lets ShowButtons set the radios from the page, so what they show agrees
    // with the page's own format and width.
    ChangeSelection();
    show();
    return 1;
}

void CBatchMonitorDialog::OnCmdSelect()
{
    CString device;
    {
        // The inner block ends the guard before a message is shown or the page is laid out;
        // ChangeStyle takes its own.
        CDllResourceGuard guard;
        if (!m_Select || !m_Select(device))
            return;
    }
    // The device is tried on a copy, so a refused one leaves the current page and its record
    // untouched.
    CBatchMonitorPage page = m_Page;
    if (page.SetStart(device) != 0) {
        kr::online::ShowMessage(kr::online::ids::kBadDevice, MB_ICONSTOP);
        return;
    }
    m_Page = page;
    if (m_pView)
        ChangeSelection();
}

void CBatchMonitorDialog::OnCmdJump()
{
    if (!m_Page.HasDevice())
        return;
    CString entered;
    {
        CDllResourceGuard guard;
        if (!m_Jump || !m_Jump(entered))
            return;
    }
    // The number is read as the device writes it (octal X, hexadecimal B).
    CBatchMonitorPage page = m_Page;
    // The copy serves to check and read the entry: with a start on X5, entering 20 looks up X20.
    // Just the resulting number goes to the real page, through JumpTo.
    if (page.SetStart(m_Page.Start().Device + entered) != 0) {
        kr::online::ShowMessage(kr::online::ids::kBadDevice, MB_ICONSTOP);
        return;
    }
    m_Page.JumpTo(page.Start().Number);
    Relayout();
}

void CBatchMonitorDialog::ChangeSelection() { ChangeStyle(); }

void CBatchMonitorDialog::ChangeStyle()
{
    CDllResourceGuard guard;
    m_Page.ChangeStyle();
    Relayout();
}

// Every change of the page has to end here. Otherwise the record would keep the old start device
// and word count while the grid shows the new ones.
void CBatchMonitorDialog::Relayout()
{
    RegisterOM(m_Page.StartText(), m_Page.ShownCount());
    Refill();
}

void CBatchMonitorDialog::OnCmdPrev()
{
    CDllResourceGuard guard;
    m_Page.Prev();
    Relayout();
}

void CBatchMonitorDialog::OnCmdNext()
{
    CDllResourceGuard guard;
    m_Page.Next();
    Relayout();
}

// The value is the button id from the format group, 0 to 3 in the order decimal, hexadecimal,
// binary, ASCII. OnWidth gets 0 to 2 the same way, for 16-bit, 32-bit and real.
void CBatchMonitorDialog::OnFormat(int format)
{
    CDllResourceGuard guard;
    m_Page.SetFormat(format);
    Relayout();
}

void CBatchMonitorDialog::OnWidth(int width)
{
    CDllResourceGuard guard;
    m_Page.SetWidth(width);
    Relayout();
}

void CBatchMonitorDialog::OnChkComment(bool on)
{
    CDllResourceGuard guard;
    m_Page.SetComments(on);
    Relayout();
}

// Sets the controls from the page rather than from the last click, so that a choice the page did
// not take over shows as such. Format 1 with width 2 checks radios 1 and 6.
void CBatchMonitorDialog::ShowButtons()
{
    const CBatchMonitorPage::Buttons& b = m_Page.GetButtons();
    m_pFormatGroup->setVisible(b.formatShown);
    m_pWidthGroup->setVisible(b.widthShown);
    for (int i = 0; i < 3; ++i)
        m_pRadios[4 + i]->setEnabled(b.enabled[i]);
    m_pRadios[m_Page.GetFormat()]->setChecked(true);
    m_pRadios[4 + m_Page.GetWidth()]->setChecked(true);
    m_pButtons[0]->setEnabled(m_Page.PrevEnabled());
    m_pButtons[1]->setEnabled(m_Page.NextEnabled());
    // Reset makes sense for bits alone. The other button changes its text along with it, matching
    // OnCmdSet, which sets a bit or else opens the string dialog.
    m_pButtons[5]->setVisible(m_Page.BitButtons());
    m_pButtons[4]->setText(kr::EditorText(m_Page.BitButtons() ? 518 : 520));
}

// Rebuilds the grid from the page. clear() deletes the old items, so item pointers and the
// selection do not survive a call.
void CBatchMonitorDialog::Refill()
{
    const int rows = m_Page.Rows();
    const int columns = m_Page.Columns();
    m_pGrid->clear();
    m_pGrid->setRowCount(rows);
    m_pGrid->setColumnCount(columns);
    int width = 0;
    for (int c = 0; c < columns; ++c) {
        m_pGrid->setColumnWidth(c, Pixels(m_Page.ColumnWidths()[static_cast<size_t>(c)]));
        // Read back from the grid, so that the sum is made of the widths it really uses.
        width += m_pGrid->columnWidth(c);
    }
    int height = 0;
    for (int r = 0; r < rows; ++r)
        height += m_pGrid->rowHeight(r);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem(kr::ToQString(m_Page.Cell(r, c)));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // Colour 0 stands for no colour of its own and leaves the cell's default background; a
            // cell can't be painted black this way.
            if (const COLORREF colour = m_Page.CellColour(r, c))
                item->setBackground(ToColour(colour));
            m_pGrid->setItem(r, c, item);
        }
    // The frame counts on both sides, plus one spare pixel: columns of 300 pixels in a frame of
    // width 1 give 303.
    m_pGrid->setFixedSize(width + 2 * m_pGrid->frameWidth() + 1, height + 2 * m_pGrid->frameWidth() + 1);
    setWindowTitle(kr::ToQString(m_Page.Title()));
    ShowButtons();
    adjustSize();
}

// Puts new values into the existing items, which keeps the engineer's current cell. A window that
// is closed but not yet deleted ignores the call.
void CBatchMonitorDialog::Update(const CWordArray& values, const CWordArray& presets)
{
    if (m_Destroyed)
        return;
    m_Page.Update(values, presets);
    // Bounded by the page and the grid both, in case their sizes differ when values arrive.
    for (int r = 0; r < m_Page.Rows() && r < m_pGrid->rowCount(); ++r)
        for (int c = 0; c < m_Page.Columns() && c < m_pGrid->columnCount(); ++c)
            if (QTableWidgetItem* item = m_pGrid->item(r, c)) {
                const QString text = kr::ToQString(m_Page.Cell(r, c));
                // Writing only texts that changed spares the grid needless repaints on each
                // monitor cycle.
                if (item->text() != text)
                    item->setText(text);
                if (const COLORREF colour = m_Page.CellColour(r, c); colour && item->background() != ToColour(colour))
                    item->setBackground(ToColour(colour));
            }
}

// Searched anew each time because positions shift: when another window removes record 1, record 2
// becomes record 1. Gives -1 without a view or a record.
int CBatchMonitorDialog::GetMonitorOmIndex() const
{
    if (!m_pView)
        return -1;
    for (int i = 0; i < m_pView->m_BatchMonitors.GetSize(); ++i)
        if (m_pView->m_BatchMonitors[i] && m_pView->m_BatchMonitors[i]->Dialog == this)
            return i;
    return -1;
}

tagBATCH_MONITOR_OM* CBatchMonitorDialog::Record() const
{
    const int i = GetMonitorOmIndex();
    return i < 0 ? nullptr : m_pView->m_BatchMonitors[i];
}

// Creates the record on the first call and updates the same one later, so a window has at most
// one. The window owns it, and UnregisterOM deletes it.
void CBatchMonitorDialog::RegisterOM(const CString& operand, int)
{
    if (!m_pView)
        return;
    tagBATCH_MONITOR_OM* record = Record();
    if (!record) {
        record = new tagBATCH_MONITOR_OM;
        record->Dialog = this;
        m_pView->m_BatchMonitors.Add(record);
    }
    record->FirstOm = operand;
    record->WordCount = m_Page.WordCount();
}

// Deletes the record and closes the gap in the list. Pointers obtained from Record() or
// NewBatchMonitorWindow are invalid afterwards. A second call finds no index and does nothing.
void CBatchMonitorDialog::UnregisterOM()
{
    const int i = GetMonitorOmIndex();
    if (i < 0)
        return;
    delete m_pView->m_BatchMonitors[i];
    m_pView->m_BatchMonitors.RemoveAt(i);
}

void CBatchMonitorDialog::DestroyWindow()
{
    if (m_Destroyed)
        return;
    m_Destroyed = true;
    UnregisterOM();
    hide();
    // Deletion waits for the event loop because this can run inside the click handler of the
    // window's own button, which must not be destroyed while its signal is being sent.
    deleteLater();
}

// Escape and the title bar's close box arrive here in a QDialog. The default would merely hide the
// window and leave its record in the view's list.
void CBatchMonitorDialog::reject() { DestroyWindow(); }

void CBatchMonitorDialog::SelectCell(int row, int column)
{
    m_SelectedRow = row;
    // Stores the column DeviceColumn gives for the clicked one, since the handlers read the cell
    // at this position as the device's name.
    m_SelectedColumn = m_Page.DeviceColumn(column);
}

void CBatchMonitorDialog::OnDblClickGrdMonitor()
{
    const CString text = m_Page.Cell(m_SelectedRow, m_SelectedColumn);
    if (text.IsEmpty() || !m_pCoupler)
        return;
    // Set before the value dialogs are called for; the destructor takes it back if it still points
    // to this window.
    m_pCoupler->SetValueDialogOpener(this);
    if (m_Page.Kind() == CBatchMonitorPage::Bits)
        m_pCoupler->SetReset(m_pView, text);
    else
        m_pCoupler->ChangeValue(m_pView, text);
}

void CBatchMonitorDialog::OnCmdSet()
{
    const int row = m_pGrid->currentRow();
    const int column = m_pGrid->currentColumn();
    // With no current cell the grid reports -1. Comment columns are refused here, whereas a double
    // click goes through SelectCell without this test.
    if (row < 0 || column < 0 || m_Page.IsCommentColumn(column))
        return;
    SelectCell(row, column);
    const CString text = m_Page.Cell(m_SelectedRow, m_SelectedColumn);
    if (text.IsEmpty())
        return;
    if (m_Page.Kind() == CBatchMonitorPage::Bits) {
        SetReset(1);
    } else if (m_pCoupler) {
        CDllResourceGuard guard;
        CBatchStringDialog strings(this);
        strings.InvokeStringDialog(m_pCoupler, text);
    }
}

// Writes 0 to the current bit. The kind is tested again here, so the handler is harmless on a word
// page whatever the button's state.
void CBatchMonitorDialog::OnCmdReset()
{
    const int row = m_pGrid->currentRow();
    const int column = m_pGrid->currentColumn();
    if (row < 0 || column < 0 || m_Page.Kind() != CBatchMonitorPage::Bits || m_Page.IsCommentColumn(column))
        return;
    SelectCell(row, column);
    if (!m_Page.Cell(m_SelectedRow, m_SelectedColumn).IsEmpty())
        SetReset(0);
}

// Writes value, 1 or 0, to the device named in the selected cell. A result other than 0 counts as
// failure and is reported to the engineer; the cell itself is not changed here.
void CBatchMonitorDialog::SetReset(int value)
{
    const CString text = m_Page.Cell(m_SelectedRow, m_SelectedColumn);
    if (text.IsEmpty() || !m_pCoupler)
        return;
    // One bit of the value.
    if (m_pCoupler->GetCustomDLL()->OperandBitWrite(m_pCoupler, kr::online::Settings(), text, value, 1) != 0)
        kr::online::ShowMessage(kr::online::kCommFailed, MB_ICONSTOP, true);
}

QPushButton* CBatchMonitorDialog::Button(int id) const
{
    for (int i = 0; i < 7; ++i)
        if (kButtonIds[i] == id)
            return m_pButtons[i];
    return nullptr;
}

// Gives null for an id that is not in the table. InvokeBatchMonitor uses the result unchecked
// because both of its ids are listed.
QRadioButton* CBatchMonitorDialog::Radio(int id) const
{
    for (int i = 0; i < 7; ++i)
        if (kRadioIds[i] == id)
            return m_pRadios[i];
    return nullptr;
}

// The window has no parent and, once open, deletes itself through DestroyWindow, so the caller
// must not delete it or the record. If opening fails it is deleted here.
tagBATCH_MONITOR_OM* kr::NewBatchMonitorWindow(CTCoupler*, CKRMXView* view)
{
    auto* window = new CBatchMonitorDialog;
    if (window->InvokeBatchMonitor(view) != 1) {
        delete window;
        return nullptr;
    }
    return window->Record();
}
