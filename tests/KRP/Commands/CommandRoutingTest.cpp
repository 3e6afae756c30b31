/*
 * Registers handlers in several command maps and checks that a command or a state update goes to
 * the first map on the route that handles it, with no later map asked, and that one nobody handles
 * is reported as unhandled or disabled.
 */
#include <gtest/gtest.h>

#include "KRP/Commands/CommandTarget.h"

namespace command_routing_test {

namespace {

TEST(CommandRouting, FirstTargetWithAHandlerRunsTheCommand)
{
    std::vector<std::string> ran;
    CCommandMap view, frame, app;
    view.On(2005, [&] { ran.push_back("view 2005"); });
    frame.On(2005, [&] { ran.push_back("frame 2005"); });
    // The handler receives the id, so one entry serves a whole block of commands: 32821 falls
    // inside it.
    frame.OnRange(32819, 32822, [&](UINT id) { ran.push_back("frame " + std::to_string(id)); });
    app.On(57600, [&] { ran.push_back("app 57600"); });

    // A null entry in the route is skipped, wherever it stands.
    EXPECT_TRUE(RouteCommand({&view, nullptr, &frame, &app}, 2005));
    EXPECT_TRUE(RouteCommand({&view, &frame, &app}, 32821));
    EXPECT_TRUE(RouteCommand({nullptr, &frame, &app}, 57600));
    EXPECT_FALSE(RouteCommand({&view, &frame, &app}, 9999));
    EXPECT_EQ(ran, (std::vector<std::string>{"view 2005", "frame 32821", "app 57600"}));
}

TEST(CommandRouting, UpdatesDecideStateAndUnhandledCommandsAreDisabled)
{
    CCommandMap view, app;
    bool monitoring = false;
    view.On(
        2001, [] {}, [&](CCmdUI& ui) { ui.Enable(!monitoring); });
    view.OnUpdate(2041, [](CCmdUI& ui) { ui.SetCheck(1); });
    app.On(57601, [] {});
    struct Case {
        UINT id;
        bool enabled;
        int check;
    };
    // 2041 has only an update handler and 57601 only a command handler, yet both are enabled; 2990
    // has neither.
    for (const Case& c : {Case{2001, true, 0}, Case{2041, true, 1}, Case{57601, true, 0}, Case{2990, false, 0}}) {
        CCmdUI ui(c.id);
        RouteUpdate({&view, &app}, ui);
        EXPECT_EQ(ui.IsEnabled(), c.enabled) << c.id;
        EXPECT_EQ(ui.GetCheck(), c.check) << c.id;
    }
    monitoring = true;
    CCmdUI ui(2001);
    RouteUpdate({&view, &app}, ui);
    EXPECT_FALSE(ui.IsEnabled());
}

} // namespace

} // namespace command_routing_test
