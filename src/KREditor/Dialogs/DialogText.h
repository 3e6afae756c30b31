#pragma once
#include <QLineEdit>

#include "qt/QtText.h"

namespace kr::dialogs {

// Cuts the edit's text to at most limit GBK bytes, the measure of every
// length limit of the system's texts.
inline void LimitGbkBytes(QLineEdit* edit, int limit)
{
    QString text = edit->text();
    if (kr::FromQString(text).GetLength() <= limit)
        return;
    while (!text.isEmpty() && kr::FromQString(text).GetLength() > limit)
        text.chop(1);
    const int caret = std::min(edit->cursorPosition(), static_cast<int>(text.size()));
    edit->setText(text);
    edit->setCursorPosition(caret);
}

} // namespace kr::dialogs
