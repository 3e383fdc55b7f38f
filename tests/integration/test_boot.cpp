// The real game booted headless from the boot scene with the real assets.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

std::string ActiveSceneName() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

TEST(Boot, LoadingBarFillsThenTheGameSceneComesInAtAboutFourAndAHalfSeconds) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    game.Frames(3);
    ASSERT_EQ(ActiveSceneName(), "Main");
    GameObject* bar = game.Find("LoadingCanvas/Bar");
    ASSERT_NE(bar, nullptr);
    auto* fill = bar->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
    auto* label = bar->transform()->GetChild(1)->gameObject()->GetComponent<Text>();
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(label, nullptr);

    game.Seconds(2.0);
    EXPECT_NEAR(fill->fillAmount, 0.3f, 0.02f) << "first stage: 0.3 after 2 s";
    EXPECT_EQ(label->text.rfind("LOADING...", 0), 0u) << label->text;

    double start = Time::realtimeSinceStartup();
    ASSERT_TRUE(game.RunUntil([] { return ActiveSceneName() == "Gameplay"; }, 6.0));
    double at = Time::realtimeSinceStartup();
    EXPECT_GT(at, 4.4) << "not before the bar has finished";
    EXPECT_LT(at, 4.8) << "soon after the bar ends, well before the forced 5 s";
    EXPECT_GT(at, start);
    EXPECT_EQ(game.Find("GameInit"), nullptr) << "the boot scene is gone";
}

}  // namespace
}  // namespace qv::testing
