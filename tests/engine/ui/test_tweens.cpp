// UI tweens move widget values over time and die with their widget.
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_tweens.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

// The first check falls at half time, with bounds wide enough for an eased curve. The second falls
// at 1.1 seconds, past the one-second duration, so each value must have stopped exactly on its
// target.
TEST_F(UiTest, TweensDriveWidgetValues) {
    Canvas* canvas = MakeCanvas();
    Image* bar = MakeImage("Bar", canvas, {0, 0}, {200, 20});
    bar->fillAmount = 0;
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* rt = bar->GetComponent<RectTransform>();

    TweenFill(bar, 1, 1);
    TweenColor(bar, Colors::Red, 1);
    TweenAlpha(group, 0, 1);
    TweenAnchoredPos(rt, {100, -50}, 1);
    StepSeconds(world, 0.5);
    EXPECT_GT(bar->fillAmount, 0.2f);
    EXPECT_LT(bar->fillAmount, 0.8f);
    StepSeconds(world, 0.6);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1);
    EXPECT_EQ(bar->color, Colors::Red);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 100);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -50);
}

TEST_F(UiTest, TweensDieWithTheirWidget) {
    Canvas* canvas = MakeCanvas();
    Image* bar = MakeImage("Bar", canvas, {0, 0}, {200, 20});
    bool completed = false;
    // `completed` is captured by reference and outlives the tween, so a late callback would be
    // seen.
    TweenFill(bar, 0, 1).OnComplete([&] { completed = true; });
    EXPECT_TRUE(Tweens::IsTweening(bar));
    world.Step(1 / 60.0);
    Destroy(bar->gameObject());
    // Runs well past the tween's end. A tween that outlived its widget would have completed by
    // now, or would still be counted as active.
    StepSeconds(world, 1.5);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace qv::testing
