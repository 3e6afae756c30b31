// An open view takes new display settings at once: its font at the screen's
// resolution, its cell sizes, and the statement at its top kept there.
#include "ViewFixture.h"

namespace display_settings_test {

namespace {

using krtest::ViewTest;

TEST_F(ViewTest, NewDisplaySettingsKeepTheTopStatementAndSizeTheFontForTheScreen)
{
    std::vector<std::string> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back("[X" + std::to_string(i) + "] ~ (Y" + std::to_string(i) + ")");
    CKRMXMainDoc* doc = Program(rows);
    krtest::NotingView* view = Show(doc);
    // The view is scrolled once, before the loop, so the cases below run one after another on the
    // same view and each starts from the layout the previous one left.
    view->SetVScrollToStatement(12);
    view->OnChangeWindowTop();
    ASSERT_EQ(view->GetTopStatement(), 12);

    const struct {
        int lineHeight;
        int fontSize;
        int dpi;
        // The font size is in points, 72 to the inch, so the height is size * dpi / 72: 9 * 96 /
        // 72 = 12 and 10 * 144 / 72 = 20. The first two cases differ in line height alone and must
        // give the same font.
        LONG height;
    } cases[] = {
        {45, 9, 96, 12},
        {90, 9, 96, 12},
        {35, 10, 144, 20},
        {100, 72, 120, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineHeight);
        m_app->m_LineHeight = c.lineHeight;
        m_app->m_FontSize = c.fontSize;
        m_app->m_FontName = "Sans";
        m_window.dpi = c.dpi;
        // Cleared here so that the count checked last belongs to this change of settings.
        m_window.ClearRepaints();
        view->ApplyDisplaySettings();
        EXPECT_EQ(view->GetTopStatement(), 12);
        EXPECT_EQ(static_cast<LONG>(doc->GetContactMemZone(13)->GetTopPosition() -
                                    doc->GetContactMemZone(12)->GetTopPosition()),
                  c.lineHeight);
        LOGFONT font{};
        ASSERT_NE(view->GetViewFont().GetLogFont(&font), 0);
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_STREQ(font.lfFaceName, "Sans");
        EXPECT_GT(m_window.wholeRepaints, 0);
    }
}

} // namespace

} // namespace display_settings_test
