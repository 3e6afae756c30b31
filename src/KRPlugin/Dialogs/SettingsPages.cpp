/*
 * Builds the pages that the settings windows host and fixes the column widths of their tables. The
 * two table pages put a grid view over the grid of a form passed in, so the cell data stays with
 * the form. The general page has plain widgets, which its owner reads and fills through Part and
 * DataCode. The shared base class handles the keys.
 */
#include "SettingsPages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "KRPlugin/Settings/LinkObjectGrid.h"
#include "KRPlugin/Settings/ModbusMapForm.h"
#include "KRPlugin/Settings/SettingsTexts.h"
#include "qt/QtCellGrid.h"
#include "qt/QtText.h"

namespace {

QString PageText(UINT id)
{
    using namespace kr::settings;
    return kr::ToQString(Text(id));
}

} // namespace

CSettingsPage::CSettingsPage(QWidget* parent) : QWidget(parent) { }

void CSettingsPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Accepting the event stops it here. Ignored, it would travel up to the QDialog, where Enter
    // presses the default button and Escape rejects.
    case Qt::Key_Escape: event->accept(); return;
    default: QWidget::keyPressEvent(event);
    }
}

void SetColumnWidths(CCellGrid& grid, std::initializer_list<int> twips)
{
    // Redrawing is off while the widths change and must be turned on again afterwards. Widths go
    // by position: {300, 1800} sets column 0 to 300 and column 1 to 1800, and later columns keep
    // theirs.
    grid.SetRedraw(false);
    int col = 0;
    for (const int width : twips)
        grid.SetColWidth(col++, width);
    grid.SetRedraw(true);
}

// The leading :: is needed, as the member of the same name hides the free function inside the
// class.
void CPageModbusTcp::SetColumnWidths() { ::SetColumnWidths(m_pView->Grid(), {800, 1500, 1200, 1200, 1200, 1200}); }

// The type column takes "MODBUS/TCP DEV" whole in the screen's font.
void CPageLinkObject::SetColumnWidths()
{
    ::SetColumnWidths(m_pView->Grid(), {300, 1800, 1500, 800, 1500, 1500, 1500, 1500});
}

CPageModbusTcp::CPageModbusTcp(CModbusMapForm& form, QWidget* parent) : CSettingsPage(parent)
{
    // Five entries in view at once.
    form.Grid().SetVisibleRows(15);
    auto* layout = new QVBoxLayout(this);
    m_pView = new kr::CCellGridView(form.Grid(), this);
    m_pView->setObjectName("modbusMap");
    layout->addWidget(m_pView);
}

CPageLinkObject::CPageLinkObject(CLinkObjectGrid& links, QWidget* parent) : CSettingsPage(parent)
{
    links.Grid().SetVisibleRows(kLinkObjects);
    auto* layout = new QVBoxLayout(this);
    m_pView = new kr::CCellGridView(links.Grid(), this);
    m_pView->setObjectName("linkObjects");
    layout->addWidget(m_pView);
    layout->addStretch(1);
}

CPageGeneralSetting::CPageGeneralSetting(QWidget* parent) : CSettingsPage(parent)
{
    using namespace kr::settings;

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(PageText(IDS_IP_GROUP), this);
    auto* grid = new QGridLayout(group);
    const UINT labels[3] = {IDS_IP_ADDRESS, IDS_SUBNET_MASK, IDS_GATEWAY};
    const char* names[3] = {"address", "mask", "gateway"};
    // The row index is the field number of the header's enum, so labels and names must keep the
    // order address, mask, gateway.
    for (int field = 0; field < 3; ++field) {
        auto* parts = new QHBoxLayout;
        for (int n = 0; n < 4; ++n) {
            auto* part = new QSpinBox(group);
            part->setRange(0, 255);
            part->setButtonSymbols(QAbstractSpinBox::NoButtons);
            part->setAlignment(Qt::AlignCenter);
            // The names run from "address0" to "gateway3", the digit being the part counted from
            // the left.
            part->setObjectName(QString("%1%2").arg(names[field]).arg(n));
            m_pParts[field][n] = part;
            parts->addWidget(part);
            if (n < 3)
                parts->addWidget(new QLabel(".", group));
        }
        grid->addWidget(new QLabel(PageText(labels[field]), group), field, 0);
        grid->addLayout(parts, field, 1);
    }
    m_pDataCode = new QComboBox(group);
    m_pDataCode->setObjectName("dataCode");
    // The order fixes the combo box indexes: binary 0, octal 1, hexadecimal 2.
    for (UINT id : {IDS_DATA_CODE_BINARY, IDS_DATA_CODE_OCTAL, IDS_DATA_CODE_HEX})
        m_pDataCode->addItem(PageText(id));
    grid->addWidget(new QLabel(PageText(IDS_DATA_CODE), group), 3, 0);
    grid->addWidget(m_pDataCode, 3, 1);
    layout->addWidget(group);
    layout->addStretch(1);
}
