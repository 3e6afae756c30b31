// Text fields refuse, as they are typed, pasted or composed, characters
// that GBK cannot hold, and say which field and which characters.
#include <gtest/gtest.h>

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
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "CellGrid.h"
#include "DialogKeys.h"
#include "qt/QtCellGrid.h"
#include "qt/QtGbkInput.h"
#include "qt/QtText.h"
#include "QtTestApp.h"
#include "ScriptedMessageBox.h"

namespace qt_gbk_input_test {

namespace {

class QtGbkInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        krtest::EnsureQtApplication();
        m_window = std::make_unique<QDialog>();
        m_window->setWindowTitle(QString::fromUtf8("设置"));
        m_layout = new QVBoxLayout(m_window.get());
    }
    // Shown and given the keyboard, then the characters typed one by one.
    QString TypeInto(QWidget* field, const QString& text, const std::function<QString()>& read)
    {
        krtest::Activate(*m_window);
        // A field added to a window on the screen shows once events run.
        QApplication::processEvents();
        field->setFocus();
        krtest::Type(text);
        return read();
    }

    std::unique_ptr<QDialog> m_window;
    QVBoxLayout* m_layout = nullptr;
    krtest::ScriptedMessageBox m_box;
};

// Each kind of field the windows use, named the way a user finds it: the
// label in front of it, its group's title, the grid column's heading.
TEST_F(QtGbkInputTest, EveryKindOfFieldRefusesWhatGbkCannotHoldAndNamesItself)
{
    CCellGrid grid;
    grid.SetRows(2);
    grid.SetCols(2);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetTextMatrix(0, 1, CString::FromUtf8("变量名"));
    grid.SetColEditor(1, CCellEditor{CellEditorKind::Edit, 32, false, {}});

    struct Case {
        const char* kind;
        const char* field;
        std::function<QWidget*()> make;
        std::function<QString()> read;
    };
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    QPlainTextEdit* plain = nullptr;
    kr::CCellGridView* view = nullptr;
    const Case cases[] = {
        {"line edit", "注释",
         [&] {
             auto* label = new QLabel(QString::fromUtf8("注释(&C)："));
             edit = new QLineEdit;
             label->setBuddy(edit);
             m_layout->addWidget(label);
             m_layout->addWidget(edit);
             return edit;
         },
         [&] { return edit->text(); }},
        {"drop-down with an edit field", "类别",
         [&] {
             auto* label = new QLabel(QString::fromUtf8("类别"));
             combo = new QComboBox;
             combo->setEditable(true);
             label->setBuddy(combo);
             m_layout->addWidget(label);
             m_layout->addWidget(combo);
             return combo;
         },
         [&] { return combo->currentText(); }},
        {"text box", "说明",
         [&] {
             auto* group = new QGroupBox(QString::fromUtf8("说明"));
             plain = new QPlainTextEdit(group);
             (new QVBoxLayout(group))->addWidget(plain);
             m_layout->addWidget(group);
             return plain;
         },
         [&] { return plain->toPlainText(); }},
        {"grid cell", "变量名",
         [&] {
             view = new kr::CCellGridView(grid);
             m_layout->addWidget(view);
             grid.SetCurrentCell(1, 1);
             return view;
         },
         [&] { return kr::ToQString(grid.GetTextMatrix(1, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget* field = c.make();
        m_box.Expect(IDOK);
        m_box.Expect(IDOK);
        EXPECT_EQ(TypeInto(field, QString::fromUtf8("äö€X3"), c.read), QString::fromUtf8("€X3"));
        ASSERT_EQ(m_box.Count(), 2u) << m_box.Last().text;
        for (const auto& shown : m_box.All()) {
            EXPECT_EQ(shown.stringId, kr::kIdsTextOutsideGbk);
            EXPECT_NE(shown.text.find(std::string("“") + c.field + "”"), std::string::npos) << shown.text;
        }
        EXPECT_NE(m_box.All()[0].text.find("U+00E4"), std::string::npos);
        EXPECT_NE(m_box.All()[1].text.find("U+00F6"), std::string::npos);
        m_box.Clear();
    }
}

// A paste or a composed text with one such character is refused whole;
// fields that may hold any text, and read-only ones, are left alone.
TEST_F(QtGbkInputTest, PastedAndComposedTextIsRefusedWhole)
{
    auto* edit = new QLineEdit;
    auto* free = new QLineEdit;
    free->setProperty("krAnyText", true);
    m_layout->addWidget(edit);
    m_layout->addWidget(free);
    krtest::Activate(*m_window);
    edit->setFocus();
    QApplication::clipboard()->setText(QString::fromUtf8("泵ä1"));
    m_box.Expect(IDOK);
    krtest::Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(edit->text().isEmpty());
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_NE(m_box.Last().text.find("“设置”"), std::string::npos) << "no label: the window's title";

    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf8("泵€ä"));
    m_box.Expect(IDOK);
    QApplication::sendEvent(edit, &composed);
    EXPECT_TRUE(edit->text().isEmpty());
    ASSERT_EQ(m_box.Count(), 2u);
    EXPECT_NE(m_box.Last().text.find(" U+00E4："), std::string::npos) << m_box.Last().text;

    free->setFocus();
    krtest::Type(QString::fromUtf8("äö"));
    EXPECT_EQ(free->text(), QString::fromUtf8("äö"));
    EXPECT_EQ(m_box.Count(), 2u);
}

// Text that reaches a field without a key: dropped on it, or pasted from its
// own menu.
TEST_F(QtGbkInputTest, DroppedTextIsRefusedAndTheMenuOffersNoPasteOfIt)
{
    auto* edit = new QLineEdit;
    m_layout->addWidget(edit);
    krtest::Activate(*m_window);
    QApplication::processEvents();

    QMimeData foreign;
    foreign.setText(QString::fromUtf8("泵ä"));
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    m_box.Expect(IDOK);
    QApplication::sendEvent(edit, &drop);
    EXPECT_TRUE(edit->text().isEmpty());
    ASSERT_EQ(m_box.Count(), 1u);
    EXPECT_NE(m_box.Last().text.find("U+00E4"), std::string::npos) << m_box.Last().text;

    // The paste entry of the field's menu follows the clipboard.
    const auto pasteOffered = [&]() -> int {
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(edit, &menuEvent);
        QApplication::processEvents();
        QMenu* menu = nullptr;
        for (QMenu* shown : edit->findChildren<QMenu*>())
            if (shown->isVisible())
                menu = shown;
        if (!menu)
            return -1;
        int enabled = -1;
        for (QAction* action : menu->actions())
            if (action->text().endsWith(QLatin1String("\tCtrl+V")))
                enabled = action->isEnabled() ? 1 : 0;
        menu->close();
        QApplication::processEvents();
        return enabled;
    };
    QApplication::clipboard()->setText(QString::fromUtf8("泵ä1"));
    EXPECT_EQ(pasteOffered(), 0);
    QApplication::clipboard()->setText(QString::fromUtf8("泵1"));
    EXPECT_NE(pasteOffered(), 0) << "text GBK holds is pasted as ever";
    EXPECT_EQ(m_box.Count(), 1u);
}

// A character beyond the basic plane is two UTF-16 units; each half alone
// would convert to "?", which GBK holds.
TEST(CharactersOutsideGbk, AreJudgedWholeAndNamedOnceInTheirOrder)
{
    const struct {
        const char* text;
        QString outside;
    } cases[] = {
        {"a😀😁😀", QString::fromUtf8("😀😁")},
        {"泵äöä€1", QString::fromUtf8("äö")},
        {"泵1", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kr::CharactersOutsideGbk(QString::fromUtf8(c.text)).toStdString(), c.outside.toStdString()) << c.text;
    // Half a pair without its other half, at the end or before another character.
    const QChar high(char16_t(0xD83D));
    EXPECT_EQ(kr::CharactersOutsideGbk(QString(u'a') + high), QString(high));
    EXPECT_EQ(kr::CharactersOutsideGbk(QString(high) + u'b'), QString(high));
}

} // namespace

} // namespace qt_gbk_input_test
