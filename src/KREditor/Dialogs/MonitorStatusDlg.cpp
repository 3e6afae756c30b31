/*
 * Shows the monitor status as three labels stacked on a coloured pane. Each call of
 * UpdateMonitorStatus first lets m_texts work out its strings from the coupler and then copies
 * them to the labels, so the pane keeps no status of its own.
 */
#include "MonitorStatusDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Interface/KRMXView.h"
#include "KREditor/Binding/EditorStrings.h"
#include "qt/QtText.h"

namespace {

constexpr UINT kPaneTitle = 166;

} // namespace

CMonitorStatusDlg::CMonitorStatusDlg(QWidget* parent)
        : QWidget(parent), m_scanTime(new QLabel(this)), m_error(new QLabel(this)), m_trigger(new QLabel(this))
{
    setWindowTitle(kr::ToQString(kr::EditorString(kPaneTitle)));
    setObjectName("MonitorStatus");
    m_scanTime->setObjectName("ScanTime"); // control 1240
    m_error->setObjectName("ErrorText");
    m_trigger->setObjectName("TriggerText");
    // The pane's own light sky-blue ground, behind every text.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(135, 206, 250));
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(m_scanTime);
    layout->addWidget(m_error);
    layout->addWidget(m_trigger);
    layout->addStretch(1);
}

void CMonitorStatusDlg::UpdateMonitorStatus(CTCoupler* coupler)
{
    m_texts.Update(coupler);
    m_scanTime->setText(kr::ToQString(m_texts.m_ScanTime));
    m_error->setText(kr::ToQString(m_texts.m_ErrorText));
    // A hidden label takes no room in the layout, so the trigger moves up when there is no error.
    // The scan time label is never hidden here, even when its text is empty.
    m_error->setVisible(!m_texts.m_ErrorText.IsEmpty());
    m_trigger->setText(kr::ToQString(m_texts.m_TriggerText));
    m_trigger->setVisible(!m_texts.m_TriggerText.IsEmpty());
}
