// The ladder view's keyboard: cursor keys, modifier bookkeeping, the
// characters it hands on, F4 and the conversion options.
#include <gtest/gtest.h>

#include <Qt>

#include "EditorUiDouble.h"
#include "KRP/Document/MainDoc.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "Registry.h"
#include "ViewFixture.h"

namespace keyboard_test {

namespace {

class RecordingEntry : public krtest::CCancelledUi {
public:
    int RunInstructionEntry(CKRMXDoc*, CKRMXView*, int command, const CString& text) override
    {
        entries.push_back(std::to_string(command) + " " + text.Std());
        return IDCANCEL;
    }
    int RunCommentEntry(CKRMXView*, const CString&) override { return IDCANCEL; }
    std::vector<std::string> entries;
};

using krtest::NotingView;
class Keyboard : public krtest::ViewTest { };

TEST_F(Keyboard, CursorKeysAndModifiers)
{
    CKRMXMainDoc* doc = Program({"[X0] (Y0)", "[X1] (Y1)", "[X2] (Y2)"});
    ASSERT_NE(doc, nullptr);
    NotingView* view = Show(doc);
    view->m_CursorColumn = 3;
    view->m_CursorRow = 1;

    // The editor asked to keep the cursor for one vertical move.
    view->m_SkipVerticalMove = 1;
    view->OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(view->m_CursorRow, 1);
    view->OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(view->m_CursorRow, 2);

    view->OnKeyDown(VK_HOME, 1, 0);
    EXPECT_EQ(view->m_CursorColumn, 1);
    view->OnKeyDown(VK_END, 1, 0);
    EXPECT_EQ(view->m_CursorColumn, doc->GetColumns());

    // Page Down with a modifier leaves the cursor where it is; Page Up moves.
    view->m_CursorRow = 0;
    view->m_KeyState = KEY_ALT;
    view->OnKeyDown(VK_NEXT, 1, 0);
    EXPECT_EQ(view->m_CursorRow, 0);
    view->m_KeyState = 0;
    view->OnKeyDown(VK_NEXT, 1, 0);
    EXPECT_EQ(view->m_CursorRow, 3);
    view->m_KeyState = KEY_ALT;
    view->OnKeyDown(VK_PRIOR, 1, 0);
    EXPECT_EQ(view->m_CursorRow, 0);

    const struct {
        int before;
        bool down;
        UINT key;
        int after;
    } modifiers[] = {
        {0, true, VK_SHIFT, KEY_SHIFT},
        {KEY_SHIFT, true, VK_CONTROL, KEY_SHIFT | KEY_CTRL},
        {KEY_SHIFT | KEY_CTRL, false, VK_CONTROL, KEY_SHIFT},
        {KEY_ALT | KEY_SHIFT, false, VK_MENU, KEY_SHIFT},
        // An Alt release the view never saw pressed drops Shift and Ctrl.
        {KEY_SHIFT | KEY_CTRL, false, VK_MENU, 0},
    };
    for (const auto& m : modifiers) {
        view->m_KeyState = m.before;
        if (m.down)
            view->OnKeyDown(m.key, 1, 0);
        else
            view->OnKeyUp(m.key, 1, 0);
        EXPECT_EQ(view->m_KeyState, m.after) << m.key;
    }
}

// With the bar at the end of its range no page is left to scroll: the
// cursor goes to the last statement.
TEST_F(Keyboard, PageDownAtTheEndOfTheBarGoesToTheLastStatement)
{
    CKRMXMainDoc* doc = Program(std::vector<std::string>(20, "[X0] ~ (Y0)"));
    ASSERT_NE(doc, nullptr);
    NotingView* view = Show(doc, 1000, 450);
    ASSERT_GT(view->GetScrollLimit(SB_VERT), 0);
    view->m_CursorRow = 12;
    view->SetScrollPos(SB_VERT, view->GetScrollLimit(SB_VERT));
    view->OnKeyDown(VK_NEXT, 1, 0);
    EXPECT_EQ(view->m_CursorRow, 20);

    // One line short of the end, a page is still scrolled.
    view->m_CursorRow = 2;
    view->SetScrollPos(SB_VERT, view->GetScrollLimit(SB_VERT) - 45);
    view->OnKeyDown(VK_NEXT, 1, 0);
    EXPECT_EQ(view->m_CursorRow, 3);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), view->GetStatementsHeight(3));
}

// Backspace takes the element left of the cursor, Delete the one under it;
// in column 1 both take the element there, the label stays. Either marks
// the program changed, so that closing it asks to save.
TEST_F(Keyboard, BackspaceAndDeleteTakeTheElementAndMarkTheProgram)
{
    const struct {
        UINT key;
        int column;
        const char* row;
    } cases[] = {
        {VK_BACK, 1, "P1: |. [X1] - - - - - - - - - (Y0)"},  {VK_BACK, 2, "P1: |. [X1] - - - - - - - - - (Y0)"},
        {VK_BACK, 3, "P1: |[X0] . - - - - - - - - - (Y0)"},  {VK_DELETE, 1, "P1: |. [X1] - - - - - - - - - (Y0)"},
        {VK_DELETE, 0, "|[X0] [X1] - - - - - - - - - (Y0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " in column " << c.column);
        CKRMXMainDoc* doc = Program({"P1: [X0] [X1] ~ (Y0)"});
        ASSERT_NE(doc, nullptr);
        NotingView* view = Show(doc);
        doc->SetModifiedFlag(0);
        view->m_CursorColumn = c.column;
        view->m_CursorRow = 0;
        view->OnKeyDown(c.key, 1, 0);
        EXPECT_EQ(krtest::RowText(doc->GetContactMemZone(0)), c.row);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetContactMemZone(0)->IsModified(), 1);
    }
}

TEST_F(Keyboard, CharactersGoOnAsTyped)
{
    CKRMXMainDoc* doc = Program({"[X0] (Y0)"});
    ASSERT_NE(doc, nullptr);
    NotingView* view = Show(doc);
    view->m_CursorColumn = 2;
    RecordingEntry entry;
    // A digit key only counts as the character it typed: Shift with 8 on a
    // keyboard that types '*' enters '*'.
    view->m_KeyState = KEY_SHIFT;
    view->OnKeyDown('8', 1, 0);
    view->OnChar('*', 1, 0);
    view->m_KeyState = 0;
    view->OnKeyDown('L', 1, 0);
    view->OnChar('l', 1, 0);
    view->OnChar('%', 1, 0);
    EXPECT_EQ(entry.entries, (std::vector<std::string>{"0 *", "0 l"}));
}

TEST_F(Keyboard, F4ConvertsEveryUnlockedProgramWithOneRecordEach)
{
    CKRMXMainDoc* first = Program({"[X0] (Y0)"});
    CKRMXMainDoc* second = Program({"[X1] (Y1)"});
    ASSERT_TRUE(first && second);
    NotingView* view = Show(first);
    Show(second);
    second->m_EditProtect = 1;

    // Convert all programs: the option is the view's and the user's setting.
    view->OnCommand(CKRMXMainView::kConvertAllCommand);
    ASSERT_EQ(view->m_ConvertAll, 1);
    view->OnKeyDown(VK_F4, 1, 0);
    EXPECT_EQ(first->m_UndoBuffers.GetSize(), 1);
    EXPECT_EQ(second->m_UndoBuffers.GetSize(), 0);
    EXPECT_EQ(second->GetContactMemZone(0)->IsModified(), 0);

    // Toggled back, the setting's other bits stay as they were.
    view->OnCommand(CKRMXMainView::kConvertAllCommand);
    EXPECT_EQ(view->m_ConvertAll, 0);
    EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, "Software\\KR\\KRPLC\\DefaultProgram", "AllLdrOptParameter") & 8u, 0u);
}

TEST(LadderViewKeys, QtKeysBecomeTheViewsKeyCodes)
{
    const struct {
        int qt;
        UINT vk;
    } keys[] = {
        {Qt::Key_F4, VK_F4},   {Qt::Key_F12, VK_F12},      {Qt::Key_Left, VK_LEFT}, {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_Tab, VK_TAB}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Alt, VK_MENU},  {Qt::Key_A, 'A'},
        {Qt::Key_7, '7'},      {Qt::Key_Asterisk, 0},
    };
    for (const auto& k : keys)
        EXPECT_EQ(CLadderViewWnd::VirtualKeyOf(k.qt), k.vk) << k.qt;
}

} // namespace

} // namespace keyboard_test
