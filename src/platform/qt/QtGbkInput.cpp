/*
 * Filters the application's events to keep text that GBK cannot hold out of the edit fields. For a
 * key press, a committed composition or a drop, the guard works out the text that would go in and
 * has CharactersOutsideGbk pick out the offending characters; when there are some, it shows a
 * message and withholds the event whole. A context menu takes another path: its Paste entry is
 * disabled while the clipboard holds such characters. The message takes the field's name from
 * FieldNameOf.
 */
#include "QtGbkInput.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

#include "../Gbk.h"
#include "../MessageBox.h"
#include "QtText.h"

namespace kr {

namespace {

// The field a key or a composed text goes into; null for any other widget
// and for a field that takes no typing.
QWidget* TextField(QObject* object)
{
    // The property is read from the very widget that receives the event; a parent carrying it does
    // not exempt its children.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->property("krAnyText").toBool())
        return nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->isReadOnly() ? nullptr : edit;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() && combo->lineEdit() ? combo : nullptr;
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return text->isReadOnly() ? nullptr : text;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->isReadOnly() ? nullptr : plain;
    return nullptr;
}

QString LabelText(QString text)
{
    // The mnemonic: "注释(&C)" is "注释".
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    // Full-width and ASCII colons go, however many there are: "Name(&N)::" ends as "Name". An
    // empty text ends with neither, so the loop stops.
    while (text.endsWith(QChar(0xFF1A)) || text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The characters by their code points: the message itself is GBK.
QString CodePoints(const QString& characters)
{
    QStringList points;
    // Going through UCS-4 makes a surrogate pair one entry, U+1F600 and not two halves. Four
    // digits are the minimum, so 0xE4 is padded to U+00E4.
    for (char32_t ch : characters.toUcs4())
        points << QStringLiteral("U+%1").arg(static_cast<uint>(ch), 4, 16, QLatin1Char('0')).toUpper();
    return points.join(QLatin1Char(' '));
}

void Refuse(QWidget* field, const QString& characters)
{
    QString text = QString::fromUtf8("“%1”中不能输入字符 %2：GBK无法保存该字符。");
    // Both places are filled in one call, so a "%2" inside the field's name stays as it is.
    text = text.arg(FieldNameOf(field), CodePoints(characters));
    MessageBoxRequest request;
    request.stringId = kIdsTextOutsideGbk;
    request.text = FromQString(text);
    request.type = MB_OK | MB_ICONERROR;
    GetMessageBoxService()->Show(request);
}

class CGbkInputGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::InputMethod && type != QEvent::Drop &&
            type != QEvent::ContextMenu)
            return false;
        QWidget* field = TextField(watched);
        if (!field)
            return false;
        if (type == QEvent::ContextMenu)
            return ShowMenuWithoutForeignPaste(qobject_cast<QWidget*>(watched), static_cast<QContextMenuEvent*>(event));
        QString typed;
        if (type == QEvent::InputMethod) {
            // Text still being composed passes; it is checked once the input method commits it.
            typed = static_cast<QInputMethodEvent*>(event)->commitString();
        } else if (type == QEvent::Drop) {
            const QMimeData* dropped = static_cast<QDropEvent*>(event)->mimeData();
            typed = dropped ? dropped->text() : QString();
        } else {
            auto* key = static_cast<QKeyEvent*>(event);
            // The paste key's own text says nothing of what will be inserted, so the clipboard is
            // checked in its place.
            if (key->matches(QKeySequence::Paste))
                typed = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
            else
                typed = key->text();
        }
        const QString outside = CharactersOutsideGbk(typed);
        // Keys without text, such as the arrows, end here too and go on to the field.
        if (outside.isEmpty())
            return false;
        Refuse(field, outside);
        event->ignore();
        return true;
    }

private:
    // The field's own menu, with Paste offered only while the clipboard holds
    // text the field can keep: a paste from the menu passes no key the guard
    // could check. False leaves the event to the field, as when the clipboard
    // is fine.
    static bool ShowMenuWithoutForeignPaste(QWidget* widget, QContextMenuEvent* event)
    {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (!widget || !clipboard || CharactersOutsideGbk(clipboard->text()).isEmpty())
            return false;
        QMenu* menu = nullptr;
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            menu = edit->createStandardContextMenu();
        else if (auto* text = qobject_cast<QTextEdit*>(widget))
            menu = text->createStandardContextMenu(event->pos());
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            menu = plain->createStandardContextMenu(event->pos());
        if (!menu)
            return false;
        // The entry is known by the paste key its text names, whatever the
        // language of the menu.
        const QString pasteKey =
            QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        // The tab in front ties the match to the shortcut column, so a caption that merely ends in
        // the same letters is not taken for Paste.
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("edit-paste") || action->text().endsWith(pasteKey))
                action->setEnabled(false);
        // popup returns at once, so the menu has to outlive this call and delete itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return true;
    }
};

} // namespace

QString CharactersOutsideGbk(const QString& text)
{
    QString outside;
    for (int i = 0; i < text.size();) {
        // A high surrogate followed by a low one is one character of two units; anything else is
        // taken unit by unit, so "a" and then a pair advance by 1 and by 2.
        const int units =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString ch = text.mid(i, units);
        i += units;
        // Half a pair alone would convert to "?", which GBK holds.
        const bool unpaired = units == 1 && ch.at(0).isSurrogate();
        std::string gbk;
        // "aä中ä" gives "ä": the second one is already in the result.
        if ((unpaired || !Utf8ToGbkExact(ch.toStdString(), gbk)) && !outside.contains(ch))
            outside += ch;
    }
    return outside;
}

QString FieldNameOf(const QWidget* field)
{
    if (!field)
        return QString();
    const QString named = field->property("krFieldName").toString();
    if (!named.isEmpty())
        return named;
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    // The line edit of a drop-down is named by the drop-down's label.
    const QWidget* owner = qobject_cast<const QComboBox*>(field->parentWidget()) ? field->parentWidget() : field;
    // Labels are searched through the whole window, since a label and its buddy need not share a
    // parent.
    for (const QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == owner || label->buddy() == field)
            return LabelText(label->text());
    for (const QWidget* up = field->parentWidget(); up; up = up->parentWidget())
        if (auto* group = qobject_cast<const QGroupBox*>(up); group && !group->title().isEmpty())
            return LabelText(group->title());
    return field->window()->windowTitle();
}

void InstallGbkInputGuard()
{
    static CGbkInputGuard* guard = nullptr;
    // One guard serves the whole application, so a repeated call does nothing. Without an
    // application guard stays null, and a later call can still install it.
    if (guard || !QCoreApplication::instance())
        return;
    guard = new CGbkInputGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(guard);
}

} // namespace kr
