/*
 * Checks the ribbon layout first as plain data, then through a widget built from it. The first
 * test walks categories, panels and commands down to the ids and labels. The second loads the same
 * layout, triggers one action to see its id come back through the signal, and runs an update pass
 * whose results are read from the actions.
 */
#include <QAction>

#include <set>

#include "FrameFixture.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Resources/AppResource.h"

namespace ribbon_bar_test {

namespace {

TEST(RibbonBar, EveryCommandAppearsOnceWithALabel)
{
    std::set<UINT> seen;
    for (const RibbonCategory& category : GetRibbonLayout())
        for (const RibbonPanel& panel : category.panels)
            for (const RibbonCommand& command : panel.commands) {
                // insert gives false in second for an id already in the set, so a command placed
                // in two panels fails here with its id printed.
                EXPECT_TRUE(seen.insert(command.id).second) << command.id;
                EXPECT_NE(std::string(command.label), "") << command.id;
            }
    // The application's and the editor's commands are all reachable.
    for (UINT id : std::initializer_list<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_HOTKEYS_WND, ID_VIEW_MONITOR, 2005u, 2048u,
                                               2052u, 2053u, 2990u})
        EXPECT_TRUE(seen.count(id)) << id;
}

TEST(RibbonBar, ButtonsCarryTheirIdsAndShowTheUpdatedState)
{
    CKrRibbonBar ribbon;
    ribbon.LoadFromLayout(GetRibbonLayout());
    EXPECT_EQ(U8(ribbon.tabText(0)), "文件");
    std::vector<UINT> triggered;
    QObject::connect(&ribbon, &CKrRibbonBar::commandTriggered, [&](UINT id) { triggered.push_back(id); });
    QAction* save = ribbon.FindCommand(ID_FILE_SAVE);
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_EQ(triggered, std::vector<UINT>{ID_FILE_SAVE});

    // The last branch disables whatever the earlier ones did not take, except ID_FILE_OPEN. That
    // is why save ends up disabled, while 2041 and 2044 only get their check mark and text.
    ribbon.UpdateCommands([](CCmdUI& ui) {
        if (ui.m_nID == 2041)
            ui.SetCheck(1);
        else if (ui.m_nID == 2044)
            ui.SetText(CString::FromUtf8("注释高度 32"));
        else if (ui.m_nID != ID_FILE_OPEN)
            ui.Enable(FALSE);
    });
    EXPECT_TRUE(ribbon.FindCommand(ID_FILE_OPEN)->isEnabled());
    EXPECT_FALSE(ribbon.FindCommand(ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(ribbon.FindCommand(2041)->isChecked());
    EXPECT_FALSE(ribbon.FindCommand(2042)->isChecked());
    EXPECT_EQ(U8(ribbon.FindCommand(2044)->text()), "注释高度 32");
}

} // namespace

} // namespace ribbon_bar_test
