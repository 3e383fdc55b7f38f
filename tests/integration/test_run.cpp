// A run played like a player: tap start, hold, drag sideways, and the character runs forward,
// steers and stays on the road.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/window.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/game_hooks.h"

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/analytics.h"
#include "game/core/game_manager.h"
#include "game/level/road.h"
#include "game/run/finish_line_flags.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

TEST(Run, StartHoldAndDragRunsForwardSteersAndStaysOnTheRoad) {
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil(
        [] {
            Scene* s = SceneManager::GetActiveScene();
            return s && s->name() == "Gameplay";
        },
        30.0));
    ASSERT_TRUE(game.RunUntil([&] { return game.Find("StartButton") != nullptr; }, 4.0));
    GameObject* player = game.Find("PlayerController");
    ASSERT_NE(player, nullptr);
    auto* pc = player->GetComponent<game::PlayerController>();
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(pc->GetPlayer(), nullptr);
    EXPECT_FALSE(pc->enabled()) << "the character waits for the start button";

    game.Frames(10);
    const Vec3 start = player->transform()->position();
    ASSERT_TRUE(game.Tap("StartButton"));
    game.Frames(2);
    EXPECT_TRUE(pc->enabled());
    EXPECT_EQ(game.Find("StartButton"), nullptr) << "the start panel is hidden";

    // Hold still for a second: straight ahead.
    const Vec2 centre = game.ScreenCentre();
    game.PointerDown(centre);
    game.Seconds(1.0);
    const Vec3 held = player->transform()->position();
    EXPECT_GT(held.z - start.z, 3) << "ran forward";
    EXPECT_NEAR(held.x, start.x, 0.05) << "no drag, no steering";

    // Drag to the right, then hold again.
    game.Drag(centre, centre + Vec2(180, 0), 0.5);
    game.Seconds(0.5);
    const Vec3 steered = player->transform()->position();
    EXPECT_GT(steered.x - held.x, 0.3) << "steered right";
    EXPECT_GT(steered.z, held.z);
    game.PointerUp();
    game.Frames(5);

    const Vec3 end = player->transform()->position();
    EXPECT_LE(std::abs(end.x), pc->roadWidth - pc->radius + 1e-3);
    EXPECT_GT(end.y, -0.5) << "still on the road, not fallen through";
    EXPECT_LT(end.y, 1.0);
    EXPECT_FALSE(pc->GetPlayer()->Dead());
}

// Hard swipes to one edge, held there, on a straight road (level 2) and on one that bends
// sideways (level 6): the body never leaves the road, whatever the drag.
TEST(Run, HardSwipesNeverCarryTheBodyOffTheRoad) {
    struct Case {
        int level;
        float pixels;  // one swipe, in 0.6 s
        float fromZ;   // held straight on to here first (level 6 has shifted 1.3 left by z 53)
    };
    for (const Case c : {Case{2, 390, 0}, Case{2, -390, 0}, Case{6, 390, 55}, Case{6, -390, 55}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " swipe " + std::to_string(c.pixels));
        LaunchOptions options;
        options.level = c.level;
        GameHarness game(options);
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntil([&] { return game.Find("StartButton") != nullptr; }, 30.0));
        game.Frames(10);
        ASSERT_TRUE(game.Tap("StartButton"));
        game.Frames(2);
        auto* pc = game.Find("PlayerController")->GetComponent<game::PlayerController>();
        game::Road* road = game::GameManager::Instance()->GetLevelRoad().Get();
        ASSERT_TRUE(road);
        EXPECT_FLOAT_EQ(pc->roadWidth, 3) << "the road's half width";
        EXPECT_FLOAT_EQ(pc->radius, 0.5f) << "the capsule's radius";
        float worst = 0;
        const Vec2 centre = game.ScreenCentre();
        game.PointerDown(centre);
        ASSERT_TRUE(game.RunUntil([&] { return pc->transform()->position().z >= c.fromZ; }, 30));
        game.PointerUp();
        for (int swipe = 0; swipe < 6; ++swipe) {
            game.Drag(centre, centre + Vec2(c.pixels, 0), 0.6);
            game.PointerUp();
            game.Frames(1);
            const Vec3 at = pc->transform()->position();
            float x = 0, top = 0, half = 0;
            ASSERT_TRUE(road->LaneAt(at.z, x, top, half));
            worst = std::max(worst, std::abs(at.x - x));
            EXPECT_GT(at.y, top - 0.5f) << "fell at z " << at.z;
        }
        EXPECT_LE(worst, 3 - 0.5f + 0.05f) << "the body's edge stays on the road";
        EXPECT_GT(worst, 2.f) << "the swipes did reach the edge";
        EXPECT_FALSE(SceneLoaded("Result"));
    }
}

// Whatever puts the body under the road, the run ends as a loss: the lose screen, reported as a
// failed level, instead of a fall that never ends.
int Fails() {
    int fails = 0;
    for (auto& e : Analytics::events())
        if (e.kind == "progression" && e.action == "fail" && e.name == "level_1") ++fails;
    return fails;
}

TEST(Run, ABodyBelowTheRoadLosesTheRun) {
    const int failsBefore = Fails();
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntil([&] { return game.Find("StartButton") != nullptr; }, 30.0));
    game.Frames(10);
    ASSERT_TRUE(game.Tap("StartButton"));
    game.PointerDown(game.ScreenCentre());
    game.Seconds(0.5);
    auto* pc = game.Find("PlayerController")->GetComponent<game::PlayerController>();
    // A clamp set far too wide (whatever the cause): hard swipes carry the body over the edge.
    pc->roadWidth = 12;
    const Vec2 centre = game.ScreenCentre();
    // Over the edge, the body drops; a second of falling at most and the run is stopped there
    // (the body waits back on the road), then the lose screen comes as after any death.
    for (int i = 0; i < 8 && !pc->ignoreUpdate; ++i)
        game.Drag(centre, centre + Vec2(390, 0), 0.6);
    game.PointerUp();
    ASSERT_TRUE(pc->ignoreUpdate) << "the fall was not noticed";
    EXPECT_FALSE(game::PlayerController::CanSwipe);
    EXPECT_NEAR(pc->transform()->position().x, 0, 0.01) << "back on the road's centre";
    ASSERT_TRUE(game.RunUntil([] { return Shown("ResultCanvas/LoseGroup"); }, 1.5));
    EXPECT_EQ(Fails() - failsBefore, 1);
    EXPECT_GT(pc->transform()->position().y, -1.f) << "the body waits back on the road";
}

// Pictures for the docs: the body held at the road's edge on a bending level, and a row of
// gates spanning the road just ahead of a runner who only holds.
TEST(RunScreenshots, Windowed) {
    const char* folder = std::getenv("QV_RUN_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "set QV_RUN_SCREENSHOTS to a folder to draw the road";
    struct Shot {
        const char* name;
        int level;
        float dragPixels;  // per swipe, repeated
        float seconds;     // of running before the picture
    };
    for (const Shot s : {Shot{"road_edge.png", 6, 390, 5.5f}, Shot{"gate_row.png", 2, 0, 0.6f}}) {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("qv_run_shots_" + std::to_string(s.level));
        std::filesystem::remove_all(data);
        LaunchOptions options;
        options.dataDir = data.string();
        options.level = s.level;
        options.seed = 7;
        AppRunner runner(options, game::Hooks());
        ASSERT_TRUE(runner.Boot());
        Window window;
        ASSERT_TRUE(window.Open("Quorvane", options.width, options.height));
        Vec2 pointer{270, 330};
        auto frames = [&](int n, bool held) {
            for (int i = 0; i < n; ++i) {
                Input::FeedPointer(held, pointer);
                window.PumpEvents();
                runner.Step(1.0 / 60.0);
                window.Swap();
            }
        };
        for (int i = 0; i < 1200 && !GameObject::Find("StartButton"); ++i)
            frames(1, false);
        frames(20, false);
        auto* start = GameObject::Find("StartButton")->GetComponent<RectTransform>();
        pointer = start->ScreenRect().center();
        frames(1, true);
        frames(1, false);
        pointer = {270, 330};
        int frame = 0;
        while (frame < int(s.seconds * 60)) {
            // A hard swipe, then back to the middle of the glass with the finger up.
            if (s.dragPixels != 0 && frame % 60 < 36) {
                pointer.x = 90 + s.dragPixels * float(frame % 60) / 36.f;
                frames(1, true);
            } else if (s.dragPixels != 0 && frame % 60 < 40) {
                pointer.x = 90;
                frames(1, false);
            } else {
                frames(1, true);
            }
            ++frame;
        }
        window.PumpEvents();
        runner.Step(1.0 / 60.0);
        auto* renderer = runner.world().GetSystem<Renderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->SaveScreenshot((std::filesystem::path(folder) / s.name).string()));
        window.Swap();
    }
}

}  // namespace
}  // namespace qv::testing
