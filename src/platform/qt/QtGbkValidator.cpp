#include "QtGbkValidator.h"

#include <QStringView>

#include "../Gbk.h"

namespace kr {

namespace {

// Bytes of one character (one or two UTF-16 units) in GBK; a character GBK
// lacks becomes '?', one byte.
int CharBytes(QStringView ch)
{
    if (ch.size() == 1 && ch.front().unicode() < 0x80)
        return 1;
    return static_cast<int>(Utf8ToGbk(ch.toString().toStdString()).size());
}

// UTF-16 units of the character that ends at end.
int CharUnitsBefore(const QString& text, int end)
{
    if (end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate())
        return 2;
    return 1;
}

} // namespace

CGbkValidator::CGbkValidator(int maxBytes, bool upperCase, QObject* parent)
        : QValidator(parent), m_maxBytes(maxBytes), m_upperCase(upperCase)
{ }

int CGbkValidator::GbkBytes(const QString& text)
{
    int bytes = 0;
    for (int i = 0; i < text.size();) {
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        bytes += CharBytes(QStringView(text).mid(i, units));
        i += units;
    }
    return bytes;
}

QValidator::State CGbkValidator::validate(QString& input, int& pos) const
{
    if (m_upperCase)
        for (QChar& ch : input)
            if (ch >= u'a' && ch <= u'z')
                ch = QChar(ch.unicode() - u'a' + u'A');
    if (m_maxBytes <= 0)
        return Acceptable;
    int bytes = GbkBytes(input);
    // The caret stands after what was just typed or pasted: cut there first,
    // then from the end (a text set as a whole).
    while (bytes > m_maxBytes && !input.isEmpty()) {
        const int end = pos > 0 ? pos : static_cast<int>(input.size());
        const int units = CharUnitsBefore(input, end);
        bytes -= CharBytes(QStringView(input).mid(end - units, units));
        input.remove(end - units, units);
        if (pos > 0)
            pos -= units;
    }
    return Acceptable;
}

} // namespace kr
