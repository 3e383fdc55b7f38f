// The real game booted headless from the boot scene with the real assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/level/gameplay.h"
#include "game/run/gates/expression_gate.h"
#include "game/run/player.h"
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

// The level's gates, lowest identity first, each named by its row and side.
std::vector<std::string> GatesByIdentity() {
    std::vector<std::pair<uint64_t, std::string>> gates;
    for (game::ExpressionGate* gate : FindObjectsOfType<game::ExpressionGate>(true)) {
        Transform* row = gate->transform()->parent();
        gates.emplace_back(gate->InstanceId(),
                           (row ? row->gameObject()->name + "/" : "") + gate->gameObject()->name);
    }
    std::sort(gates.begin(), gates.end());
    std::vector<std::string> names;
    for (auto& [id, name] : gates)
        names.push_back(name);
    return names;
}

// A game booted again in the same process (an app brought back, a session restarted) numbers
// what it builds as the first boot did: a body running down the seam between two gates takes
// the same one, and the run ends the same, on every boot.
TEST(Boot, ASecondBootInTheSameProcessBuildsAndPlaysTheLevelAsTheFirst) {
    struct Boot {
        std::vector<std::string> gates;
        float tall = 0, weight = 0;
    };
    std::vector<Boot> boots;
    for (int i = 0; i < 2; ++i) {
        GameHarness game;
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntil([] { return game::Gameplay::Instance.Get() != nullptr; }, 8));
        game.Frames(10);
        Boot boot;
        boot.gates = GatesByIdentity();
        ASSERT_GE(boot.gates.size(), 4u);
        // Held in the middle of the road, where each row's two gates meet.
        ASSERT_TRUE(game.Tap("StartButton"));
        game.PointerDown(game.ScreenCentre());
        game.Seconds(3);
        game::Player* body = game::GameManager::Instance()->GetPlayer();
        ASSERT_NE(body, nullptr);
        boot.tall = body->Tall;
        boot.weight = body->Weight;
        game.PointerUp();
        boots.push_back(boot);
    }
    EXPECT_EQ(boots[1].gates, boots[0].gates);
    EXPECT_EQ(boots[1].tall, boots[0].tall);
    EXPECT_EQ(boots[1].weight, boots[0].weight);
}

}  // namespace
}  // namespace qv::testing
