/*
 * Runs each typed character past the word value filter, which gets the text, the cursor position,
 * the hex mode and the value type, and then enters, replaces or drops it.
 */
#include "WordValueEdit.h"

#include <QKeyEvent>

#include "KREditor/Edit/WordValueFilter.h"
#include "qt/QtText.h"

void CWordValueEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Keys without text (arrows, Home) and shortcuts are the field's own.
    if (typed.size() != 1 || typed.at(0).unicode() < 32 || typed.at(0).unicode() == 127 ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const char16_t code = typed.at(0).unicode();
    const char taken = code < 128 ? kr::edit::FilterWordValueChar(kr::FromQString(text()), cursorPosition(),
                                                                  static_cast<char>(code), m_HexMode, m_ValueType)
                                  : 0;
    // Accepting the event keeps a dropped key from going on to the parent widget.
    if (!taken) {
        event->accept();
        return;
    }
    if (taken == static_cast<char>(code)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The filter answered with another character, so that one goes in at the cursor.
    insert(QString(QChar(taken)));
    event->accept();
}
