// The value field keeps typed characters that can form the value of its
// mode and drops the rest; pasted text is the owner's to check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "KREditor/Dialogs/WordValueEdit.h"
#include "KREditor/Edit/WordValueFilter.h"
#include "QtTestApp.h"

namespace word_value_edit_test {

namespace {

// Types the keys one by one: '^' is Home, '\b' Backspace, '|' Ctrl+V.
void Type(CWordValueEdit& edit, const std::string& keys)
{
    for (char k : keys) {
        if (k == '^') {
            QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
            QApplication::sendEvent(&edit, &home);
        } else if (k == '\b') {
            // The event carries character 8 as its text, as a real Backspace press does, so the
            // field meets a control character that it must not drop as a non-digit.
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
            QApplication::sendEvent(&edit, &back);
        } else if (k == '|') {
            QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
            QApplication::sendEvent(&edit, &paste);
        } else {
            // The key code is 0, so only the text tells the field which character was typed.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(k)));
            QApplication::sendEvent(&edit, &key);
        }
    }
}

TEST(WordValueEdit, KeepsOnlyWhatFormsAValueOfItsMode)
{
    krtest::EnsureQtApplication();
    enum {
        Integer = 0,
        Real = 2
    };
    // Hex mode outranks the type: "ff.0x" loses its point even as Real. A minus needs caret 0 and
    // no minus yet: "12^-" gives "-12", while "-^-" stays "-".
    const struct {
        int hex;
        int type;
        std::string keys;
        const char* clipboard;
        const char* field;
    } cases[] = {
        {1, Integer, "1a2g-", "", "1A2"},
        {1, Real, "ff.0x", "", "FF0"},
        {0, Integer, "-12-3", "", "-123"},
        {0, Integer, "12^-", "", "-12"},
        {0, Integer, "1-2.5e", "", "125"},
        {0, Real, "3.14.1", "", "3.141"},
        {0, Real, "-0.5", "", "-0.5"},
        {0, Real, "5^-", "", "-5"},
        {0, Integer, "-^-", "", "-"},
        {0, Integer, "12\b3", "", "13"},
        {1, Integer, "a\b\bb", "", "B"},
        // Pasted text is not filtered, in any mode.
        {0, Integer, "1|", "x-.9", "1x-.9"},
        {1, Integer, "|", "zz", "zz"},
        {0, Real, "|.", "1.5", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new field for each case, so no text or caret position carries over.
        CWordValueEdit edit;
        edit.SetHexMode(c.hex);
        edit.SetValueType(c.type);
        // The clipboard is shared by the whole process, so it is set even when empty, and before
        // Type, whose '|' pastes it.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        Type(edit, c.keys);
        EXPECT_EQ(edit.text().toStdString(), c.field);
    }
}

// The arguments are text, caret, typed character, hex mode and value type; the result is the
// character to insert, or 0 to drop it.
TEST(WordValueEdit, TheFilterDecidesByCaretAndText)
{
    using kr::edit::FilterWordValueChar;
    EXPECT_EQ(FilterWordValueChar("12", 1, '-', 0, 0), 0);
    EXPECT_EQ(FilterWordValueChar("12", 0, '-', 0, 0), '-');
    // A second point is refused even in front of the first.
    EXPECT_EQ(FilterWordValueChar("1.2", 0, '.', 0, 2), 0);
    EXPECT_EQ(FilterWordValueChar("", 0, 'c', 1, 0), 'C');
    EXPECT_EQ(FilterWordValueChar("", 0, '\x7F', 0, 0), '\x7F');
    // 0xB0 is negative where char is signed, so this covers a character outside ASCII.
    EXPECT_EQ(FilterWordValueChar("", 0, static_cast<char>(0xB0), 0, 0), 0);
}

} // namespace

} // namespace word_value_edit_test
