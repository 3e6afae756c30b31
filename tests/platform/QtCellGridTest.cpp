#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "CellGrid.h"
#include "PumpEvents.h"
#include "qt/QtCellGrid.h"
#include "qt/QtGbkValidator.h"
#include "qt/QtPlatform.h"
#include "qt/QtText.h"
#include "QtTestApp.h"

namespace qt_cell_grid_test {

namespace {

CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

// A key as the keyboard gives it: to whatever has the focus.
void Press(Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the keyboard";
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
    QApplication::processEvents();
}

void Type(const QString& text)
{
    for (QChar ch : text) {
        const Qt::Key key = ch.isLetterOrNumber() && ch.unicode() < 0x80 ? static_cast<Qt::Key>(ch.toUpper().unicode())
                                                                         : Qt::Key_unknown;
        Press(key, QString(ch));
    }
}

// What passes the limit is cut from what was just typed or pasted (the
// caret stands after it), whole characters only.
TEST(GbkValidator, CutsTheInsertedTextAtTheLimit)
{
    const struct {
        const char* input;
        int pos;
        bool upper;
        const char* text;
        int caret;
    } cases[] = {
        {"abcde", 5, false, "abcd", 4}, {"abXcd", 3, false, "abcd", 2},    {"中文a", 3, false, "中文", 2},
        {"a中文", 1, false, "中文", 0}, {"12345678", 8, false, "1234", 4}, {"a中b", 3, false, "a中b", 3},
        {"abc中", 4, false, "abc", 3},  // never half a character
        {"😀abcd", 2, false, "abcd", 0}, // a character outside the BMP goes whole
        {"ab_c", 4, true, "AB_C", 4},   {"ａb", 2, true, "ａB", 2},
    };
    const kr::CGbkValidator lower(4, false);
    const kr::CGbkValidator upper(4, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        QString text = QString::fromUtf8(c.input);
        int pos = c.pos;
        EXPECT_EQ((c.upper ? upper : lower).validate(text, pos), QValidator::Acceptable);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(pos, c.caret);
        EXPECT_LE(kr::CGbkValidator::GbkBytes(text), 4);
    }
}

// A grid of the function-table kind with a drop-down and an editable
// drop-down column, in a window between two other controls.
class QtCellGridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { krtest::EnsureQtApplication(); }

    void SetUp() override
    {
        grid = std::make_unique<CCellGrid>();
        grid->SetRows(17);
        grid->SetCols(5);
        grid->SetFixedRows(1);
        grid->SetFixedCols(1);
        grid->SetRowHeight(275);
        grid->SetVisibleRows(8);
        const char* headers[] = {"编号", "名称", "注释", "优先级", "类别"};
        const int widths[] = {500, 2000, 3000, 1000, 2000};
        for (int col = 0; col < 5; ++col) {
            grid->SetTextMatrix(0, col, Gbk(headers[col]));
            grid->SetColWidth(col, widths[col]);
        }
        grid->SetColEditor(1, {CellEditorKind::Edit, 15, true, {}});
        grid->SetColEditor(2, {CellEditorKind::Edit, 32, false, {}});
        CCellEditor levels{CellEditorKind::List, 0, false, {}};
        for (const char* level : {"1", "2", "3", "4", "5", "6", "7", "8"})
            levels.entries.Add(level);
        grid->SetColEditor(3, levels);
        CCellEditor kinds{CellEditorKind::ComboEdit, 15, true, {}};
        for (const char* kind : {"", "VAR", "VAR_GLOBAL"})
            kinds.entries.Add(kind);
        grid->SetColEditor(4, kinds);
        for (int row = 1; row < 17; ++row) {
            CString label;
            label.Format("%d", row - 1);
            grid->SetTextMatrix(row, 0, label);
            grid->SetTextMatrix(row, 3, "3");
        }
        grid->SetTextMatrix(1, 2, Gbk("旧注释"));
        grid->SetTextMatrix(2, 3, "9"); // a level the list does not offer
        grid->SetTextMatrix(3, 2, Gbk("只读"));
        grid->SetCellReadOnly(3, 2, true);
        grid->SetCellBackColor(3, 2, RGB(192, 192, 192));
        grid->SetAfterEdit([this](int row, int col, const CString&) { edited.push_back({row, col}); });

        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        before = new QLineEdit(window.get());
        view = new kr::CCellGridView(*grid, window.get());
        after = new QLineEdit(window.get());
        layout->addWidget(before);
        layout->addWidget(view);
        layout->addWidget(after);
        // The small offscreen screen would cut the window to two thirds of it.
        window->resize(window->sizeHint());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(krtest::Pump([&] { return window->isActiveWindow(); }));
        grid->SetCurrentCell(1, 1);
        view->FocusEditor();
        QApplication::processEvents();
    }

    QLineEdit* LineEditor() const { return qobject_cast<QLineEdit*>(view->Editor()); }
    bool CellInView(int row, int col) const
    {
        const QRect cell = view->visualRect(view->model()->index(row - 1, col));
        return view->viewport()->rect().contains(cell);
    }

    std::unique_ptr<CCellGrid> grid;
    std::unique_ptr<QWidget> window;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    kr::CCellGridView* view = nullptr;
    std::vector<std::pair<int, int>> edited;
};

TEST_F(QtCellGridTest, KeysOnTheRealViewEditMoveAndScroll)
{
    // The name column: upper case, 15 bytes, Left and Right move the caret.
    ASSERT_NE(LineEditor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), LineEditor());
    Type("add1xxxxxxxxxxxx");
    EXPECT_EQ(grid->GetTextMatrix(1, 1), "ADD1XXXXXXXXXXX");
    EXPECT_EQ(LineEditor()->text(), "ADD1XXXXXXXXXXX");
    EXPECT_FALSE(kr::IsInputMethodOpen(LineEditor())) << "names are not composed";
    Press(Qt::Key_Left);
    Press(Qt::Key_Right);
    EXPECT_EQ(grid->GetCol(), 1);
    Press(Qt::Key_Return);
    EXPECT_EQ(grid->GetCol(), 2) << "Enter moves on";
    EXPECT_EQ(QApplication::focusWidget(), LineEditor()) << "the focus follows the editor";
    EXPECT_EQ(LineEditor()->selectedText(), QString::fromUtf8("旧注释"));

    // The comment column: 32 GBK bytes of double-byte characters; Escape restores.
    EXPECT_TRUE(kr::IsInputMethodOpen(LineEditor()));
    Type(QString::fromUtf8("中文中文中文中文中文中文中文中文中"));
    EXPECT_EQ(grid->GetTextMatrix(1, 2), Gbk("中文中文中文中文中文中文中文中文"));
    Press(Qt::Key_Escape);
    EXPECT_EQ(grid->GetTextMatrix(1, 2), Gbk("旧注释"));
    EXPECT_TRUE(window->isVisible()) << "Escape stays in the grid";
    Type(QString::fromUtf8("新"));
    Press(Qt::Key_Down);
    EXPECT_EQ(grid->GetTextMatrix(1, 2), Gbk("新"));

    // A read-only cell: no editor, typing does nothing.
    Press(Qt::Key_Down);
    EXPECT_EQ(grid->GetRow(), 3);
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view);
    Type("x");
    EXPECT_EQ(grid->GetTextMatrix(3, 2), Gbk("只读"));

    // The drop-down shows a stored level it does not offer, keeps it when
    // passed, and takes a typed entry.
    Press(Qt::Key_Right);
    Press(Qt::Key_Up);
    auto* combo = qobject_cast<QComboBox*>(view->Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "9");
    Press(Qt::Key_Down);
    EXPECT_EQ(grid->GetTextMatrix(2, 3), "9");
    Press(Qt::Key_Up);
    Type("5");
    EXPECT_EQ(grid->GetTextMatrix(2, 3), "5");

    // The editable drop-down upper-cases what is typed into it.
    Press(Qt::Key_Return);
    EXPECT_EQ(grid->GetCol(), 4);
    Type("var");
    EXPECT_EQ(grid->GetTextMatrix(2, 4), "VAR");

    // Page Down keeps the cursor in view; the user's scrolling hides the
    // editor and brings it back.
    for (int i = 0; i < 16 && grid->GetRow() < 16; ++i)
        Press(Qt::Key_PageDown);
    EXPECT_EQ(grid->GetRow(), 16);
    ASSERT_NE(view->Editor(), nullptr);
    EXPECT_TRUE(CellInView(16, 4));
    view->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_TRUE(grid->IsEditorHidden());
    EXPECT_TRUE(view->hasFocus()) << "the focus stays with the grid";
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QApplication::processEvents();
    ASSERT_NE(view->Editor(), nullptr);
    EXPECT_TRUE(view->Editor()->isVisible());

    // Leaving the grid for another control ends the edit.
    edited.clear();
    Type("var_global");
    after->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetTextMatrix(16, 4), "VAR_GLOBAL");
    EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{16, 4}}));
}

// Tab ends the cell being typed and moves to the next one, through every
// kind of editor and on into the next row; Shift+Tab goes back. Before the
// first cell and past the last, the keys reach the controls around the grid.
TEST_F(QtCellGridTest, TabAndShiftTabWalkTheCellsOfTheRealView)
{
    const auto shiftTab = [] { Press(Qt::Key_Backtab, QString(), Qt::ShiftModifier); };
    Type("a");
    Press(Qt::Key_Tab);
    Type("b");
    Press(Qt::Key_Tab);
    Type("5");
    Press(Qt::Key_Tab);
    Type("var");
    Press(Qt::Key_Tab);
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(grid->GetCol(), 1);
    EXPECT_EQ(QApplication::focusWidget(), LineEditor());
    EXPECT_EQ(grid->GetTextMatrix(1, 1), "A");
    EXPECT_EQ(grid->GetTextMatrix(1, 2), "b");
    EXPECT_EQ(grid->GetTextMatrix(1, 3), "5");
    EXPECT_EQ(grid->GetTextMatrix(1, 4), "VAR");
    EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}}));
    shiftTab();
    EXPECT_EQ(grid->GetRow(), 1);
    EXPECT_EQ(grid->GetCol(), 4);
    ASSERT_NE(qobject_cast<QComboBox*>(view->Editor()), nullptr);
    EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()));
    // The read-only cell is passed both ways.
    grid->SetCurrentCell(3, 1);
    view->FocusEditor();
    Press(Qt::Key_Tab);
    EXPECT_EQ(grid->GetCol(), 3);
    shiftTab();
    EXPECT_EQ(grid->GetCol(), 1);

    grid->SetCurrentCell(1, 1);
    view->FocusEditor();
    shiftTab();
    EXPECT_EQ(QApplication::focusWidget(), before);
    grid->SetCurrentCell(16, 4);
    view->FocusEditor();
    edited.clear();
    Type("x");
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(grid->GetTextMatrix(16, 4), "X");
    EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{16, 4}})) << "leaving ends the edit";
}

TEST_F(QtCellGridTest, AClickEditsInPlaceAndTheScreenIsKept)
{
    const QRect cell = view->visualRect(view->model()->index(1, 2));
    QMouseEvent press(QEvent::MouseButtonPress, cell.center(), view->viewport()->mapToGlobal(cell.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(grid->GetCol(), 2);
    EXPECT_TRUE(grid->IsTyping());
    ASSERT_NE(LineEditor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), LineEditor());
    Press(Qt::Key_End);
    Type(QString::fromUtf8("泵1"));
    Press(Qt::Key_Left);
    EXPECT_EQ(grid->GetCol(), 2) << "after a click the arrows move the caret";
    EXPECT_EQ(grid->GetTextMatrix(2, 2), Gbk("泵1"));

    // A double-click is told with the grid's row and column; one on the
    // label column or the header changes nothing.
    std::vector<std::pair<int, int>> doubleClicked;
    view->onDoubleClick = [&](int row, int col) { doubleClicked.push_back({row, col}); };
    const QRect other = view->visualRect(view->model()->index(5, 1));
    QMouseEvent twice(QEvent::MouseButtonDblClick, other.center(), view->viewport()->mapToGlobal(other.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &twice);
    EXPECT_EQ(doubleClicked, (std::vector<std::pair<int, int>>{{6, 1}}));
    const QRect label = view->visualRect(view->model()->index(4, 0));
    QMouseEvent onLabel(QEvent::MouseButtonPress, label.center(), view->viewport()->mapToGlobal(label.center()),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &onLabel);
    EXPECT_EQ(grid->GetRow(), 6);

    grid->SetCurrentCell(2, 3);
    QApplication::processEvents();

    const QString path = QString::fromUtf8(KR_BIN_DIR) + "/../artifacts/cell_grid.png";
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(window->grab().save(path, "PNG"));

    // The grid may go before its view, as a dialog's member goes before its widgets.
    grid.reset();
    QApplication::processEvents();
    EXPECT_EQ(view->model()->rowCount(), 0);
    EXPECT_EQ(view->Editor(), nullptr);
}

// Escape takes back typing first; with nothing typed it reaches the
// dialog, from the cell editor and from a read-only cell alike.
TEST(QtCellGridDialog, EscapeWithNothingTypedIsTheDialogs)
{
    krtest::EnsureQtApplication();
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        CCellGrid grid;
        grid.SetRows(3);
        grid.SetCols(2);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        grid.SetColEditor(1, {CellEditorKind::Edit, 8, false, {}});
        grid.SetTextMatrix(1, 1, "old");
        grid.SetCellReadOnly(1, 1, readOnly);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* view = new kr::CCellGridView(grid, &dialog);
        layout->addWidget(view);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(krtest::Pump([&] { return dialog.isActiveWindow(); }));
        grid.SetCurrentCell(1, 1);
        view->FocusEditor();
        QApplication::processEvents();
        auto press = [] {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &down);
        };
        if (!readOnly) {
            QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
            QApplication::sendEvent(QApplication::focusWidget(), &typed);
            press();
            EXPECT_EQ(grid.GetTextMatrix(1, 1), "old");
            EXPECT_TRUE(dialog.isVisible()) << "the first Escape takes back the typing";
        }
        press();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

} // namespace

} // namespace qt_cell_grid_test
