#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>

#include "PumpEvents.h"

namespace krtest {

// Shows a dialog and gives it the keyboard, as the user's click would.
inline void Activate(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(Pump([&] { return dialog.isActiveWindow(); }));
}

// The OK of a window whose buttons are the shared pair, clicked.
inline void ClickOk(QDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr) << dialog.metaObject()->className();
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no OK button in " << dialog.metaObject()->className();
}

// A key as the keyboard gives it: to whatever has the focus.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the keyboard";
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
    QApplication::processEvents();
}

inline void Type(const QString& text)
{
    for (QChar ch : text) {
        const Qt::Key key = ch.isLetterOrNumber() && ch.unicode() < 0x80 ? static_cast<Qt::Key>(ch.toUpper().unicode())
                                                                         : Qt::Key_unknown;
        Press(key, Qt::NoModifier, QString(ch));
    }
}

} // namespace krtest
