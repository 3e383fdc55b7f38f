// A tall phone (9:20) with a notch at the top and rounded corners: every control the player can
// see stays clear of them, on the start screen and in the settings panel.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

// The shown buttons of canvases that reach outside `safe`, by name.
std::string ControlsOutside(const Rect& safe) {
    std::string outside;
    for (Button* b : FindObjectsOfType<Button>()) {
        auto* rt = b->GetComponent<RectTransform>();
        if (!rt || !rt->canvas() || !b->enabled()) continue;
        const Rect r = rt->ScreenRect();
        constexpr float kSlack = 0.5f;  // rounding of the layout
        if (r.x < safe.x - kSlack || r.y < safe.y - kSlack ||
            r.x + r.width > safe.x + safe.width + kSlack ||
            r.y + r.height > safe.y + safe.height + kSlack)
            outside += " " + b->gameObject()->name;
    }
    return outside;
}

TEST(SafeArea, NoNotchOrRoundedCornerCoversAControlOnATallPhone) {
    LaunchOptions options;
    options.headless = true;
    options.width = 540;
    options.height = 1200;
    // A notch of 90 px at the top, 60 px of rounded corners and gesture bar at the bottom, and
    // 24 px of corner rounding at each side.
    const SafeInsets insets{24, 90, 24, 60};
    options.safeArea[0] = insets.left;
    options.safeArea[1] = insets.top;
    options.safeArea[2] = insets.right;
    options.safeArea[3] = insets.bottom;
    GameHarness game(options);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([&] { return game.Find("StartButton") != nullptr; }, 30));
    game.Frames(30);  // let the start screen's panels settle
    ASSERT_EQ(Screen::width(), 540);
    ASSERT_EQ(Screen::height(), 1200);
    const Rect safe = Canvas::SafeArea();
    EXPECT_EQ(safe.x, insets.left);
    EXPECT_EQ(safe.y, insets.bottom);
    EXPECT_EQ(safe.width, 540 - insets.left - insets.right);
    EXPECT_EQ(safe.height, 1200 - insets.top - insets.bottom);

    EXPECT_EQ(ControlsOutside(safe), "") << "on the start screen";
    ASSERT_TRUE(game.Tap("SettingsButton"));
    game.Seconds(1);
    ASSERT_TRUE(Shown("SoundOn") || game.Find("SoundOn"));
    EXPECT_EQ(ControlsOutside(safe), "") << "in the settings panel";
    // Taps land where the controls are drawn: the panel's close button still closes it.
    ASSERT_TRUE(game.Tap("CloseButton"));
    game.Seconds(1);
    ASSERT_TRUE(game.Tap("StartButton"));
    game.Frames(2);
    EXPECT_EQ(game.Find("StartButton"), nullptr) << "the start button answered its tap";
}

}  // namespace
}  // namespace qv::testing
