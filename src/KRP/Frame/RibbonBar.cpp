/*
 * Builds a tabbed ribbon from a layout table and keeps its buttons in step with the program's
 * commands. Each command gets an action, found again by its id; clicks, hovers and keys leave as
 * signals carrying that id, so the ribbon runs no command itself. State comes back through
 * UpdateCommands, which asks a caller's function about each id, and tool tips are fetched when Qt
 * asks for one.
 */
#include "RibbonBar.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeySequence>
#include <QToolButton>
#include <QToolTip>

#include "Logger.h"
#include "qt/QtText.h"

namespace {

constexpr const char* kTag = "KRP_RibbonBar";
constexpr int kButtonsPerColumn = 3;

} // namespace

CKrRibbonBar::CKrRibbonBar(QWidget* parent) : QTabWidget(parent)
{
    setObjectName("ribbon");
    setDocumentMode(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CKrRibbonBar::LoadFromLayout(const std::vector<RibbonCategory>& layout)
{
    KR_TRACE(kTag);
    for (const RibbonCategory& category : layout) {
        auto* page = new QWidget(this);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(4, 2, 4, 2);
        for (const RibbonPanel& panel : category.panels) {
            auto* box = new QGroupBox(QString::fromUtf8(panel.title), page);
            box->setAlignment(Qt::AlignHCenter);
            auto* grid = new QGridLayout(box);
            grid->setContentsMargins(2, 2, 2, 2);
            grid->setSpacing(1);
            int n = 0;
            for (const RibbonCommand& command : panel.commands) {
                auto* action = new QAction(QString::fromUtf8(command.label), this);
                action->setData(command.id);
                // Qt ignores setChecked on an action that is not checkable, so UpdateCommands
                // could not show a check mark without this.
                action->setCheckable(true);
                if (command.shortcut) {
                    // The key is an action of its own that stays enabled: a
                    // key whose command is disabled is taken all the same
                    // and does nothing, as a desktop program's accelerator.
                    auto* key = new QAction(this);
                    key->setData(command.id);
                    key->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
                    key->setShortcutContext(Qt::WindowShortcut);
                    connect(key, &QAction::triggered, this, [this, id = command.id] { emit acceleratorTriggered(id); });
                    // Qt serves a shortcut only while a widget holds its action; the key actions
                    // are just collected here and added to no widget.
                    m_shortcutActions.push_back(key);
                }
                connect(action, &QAction::triggered, this, [this, id = command.id] { emit commandTriggered(id); });
                connect(action, &QAction::hovered, this, [this, id = command.id] { emit commandHovered(id); });
                // One action is kept per id: if a layout named an id twice, the later action would
                // take the entry and be the only one UpdateCommands refreshes.
                m_actions[command.id] = action;
                auto* button = new QToolButton(box);
                button->setDefaultAction(action);
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
                button->setAutoRaise(true);
                button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                button->installEventFilter(this);
                // Buttons fill a column downwards before the next one starts: the fifth command
                // has n = 4 and lands in row 1, column 1.
                grid->addWidget(button, n % kButtonsPerColumn, n / kButtonsPerColumn);
                ++n;
            }
            row->addWidget(box);
        }
        // The stretch takes the spare width, which keeps the panels together at the left.
        row->addStretch(1);
        addTab(page, QString::fromUtf8(category.title));
    }
}

void CKrRibbonBar::UpdateCommands(const std::function<void(CCmdUI&)>& updater)
{
    for (auto& [id, action] : m_actions) {
        CCmdUI cmdUI(id);
        updater(cmdUI);
        action->setEnabled(cmdUI.IsEnabled());
        // setChecked does not emit triggered, so a refresh never runs a command. It also overrides
        // the toggle Qt makes by itself when a checkable button is clicked.
        action->setChecked(cmdUI.GetCheck() != 0);
        // Without a text from the updater the label stays as it was last set.
        if (cmdUI.HasText())
            action->setText(kr::ToQString(cmdUI.GetText()));
    }
}

QAction* CKrRibbonBar::FindCommand(UINT id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

std::vector<UINT> CKrRibbonBar::GetCommandIds() const
{
    std::vector<UINT> ids;
    for (const auto& entry : m_actions)
        ids.push_back(entry.first);
    return ids;
}

bool CKrRibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    // Until a tool tip source is set, the event goes on to the base class and the button shows
    // Qt's own tip.
    if (event->type() == QEvent::ToolTip && m_toolTipSource) {
        auto* button = qobject_cast<QToolButton*>(watched);
        QAction* action = button ? button->defaultAction() : nullptr;
        if (action) {
            CString tip = m_toolTipSource(action->data().toUInt());
            auto* help = static_cast<QHelpEvent*>(event);
            if (tip.IsEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), kr::ToQString(tip), button);
            // The event ends here even for an empty tip; otherwise the button would go on to show
            // its default tip, taken from the action.
            return true;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}
