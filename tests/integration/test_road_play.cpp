// Hand-made levels played headless through real trigger contacts: gates, a barrier, gems, a
// kicker, the pool and a portal round trip to the boss finale; and a death on a harmful gate.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/service_settings.h"
#include "engine/storage/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/profile.h"
#include "game/core/user_data.h"
#include "game/run/finish_line_flags.h"
#include "game/run/obstacles/cutter.h"
#include "game/run/pickups/gem.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "source_paths.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

// Fixture for runs over the hand-made levels. Start writes a save record, boots a harness on it
// and taps the start button; each test then steers through the pointer and lets RunUntil advance
// the game until a position or state is reached. Most road conditions compare z, the forward axis,
// while x is the sideways one.
class RoadPlay : public ::testing::Test {
protected:
    // Boots on `level` and taps start; the controller of the character, or none.
    game::PlayerController* Start(int level) {
        // A save record at `level`, as if the earlier levels had been played.
        dataDir = std::filesystem::temp_directory_path() /
                  ("qv_roadplay_" + std::to_string(::getpid()) + "_" + std::to_string(level));
        // A directory left by an earlier process with the same id would bring its old record
        // along, so it is emptied first.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        if (!Prefs::Open(dataDir)) return nullptr;
        game::UserData save;
        save.level = level;
        Prefs::SetString(game::Profile::SAVE_NAME, save.ToJson());
        // The record must be written and the store closed here, before the harness below opens the
        // same directory and the profile reads it.
        Prefs::Close();
        LaunchOptions options;
        options.level = level;
        // Hand-made levels 4 and 5 that show off the road's elements, laid over the shipped ones.
        options.assetsOverlay = (std::filesystem::path(QV_SOURCE_ASSETS_DIR).parent_path() /
                                 "tests/assets_fixtures/road_play")
                                    .string();
        // From here each step needs the one before it: boot, the Gameplay scene, then the start
        // button. A failure or timeout at any step gives null, which the tests assert on.
        game = std::make_unique<GameHarness>(options, dataDir);
        if (!game->Boot()) return nullptr;
        if (!game->RunUntil([] { return SceneLoaded("Gameplay"); }, 30.0)) return nullptr;
        if (!game->RunUntil([&] { return game->Find("StartButton") != nullptr; }, 4.0))
            return nullptr;
        GameObject* player = game->Find("PlayerController");
        if (!player || !game->Tap("StartButton")) return nullptr;
        // The controller is disabled until the start button is handled, so the tap gets two frames
        // to take effect.
        game->Frames(2);
        return player->GetComponent<game::PlayerController>();
    }
    void TearDown() override {
        // The harness goes first because it still uses the directory that the next line deletes.
        game.reset();
        std::filesystem::remove_all(dataDir);
    }
    std::filesystem::path dataDir;
    std::unique_ptr<GameHarness> game;
};

TEST_F(RoadPlay, ARunThroughGatesPoolAndPortalsEndsWithTheBossPayout) {
    game::PlayerController* pc = Start(4);
    ASSERT_NE(pc, nullptr);
    game::Player* body = pc->GetPlayer();
    ASSERT_NE(body, nullptr);
    Transform* t = pc->transform();
    // The finger stays down and still for this whole test: holding runs the character, and without
    // a drag it keeps to its line.
    game->PointerDown(game->ScreenCentre());

    // +20 tall, three gems, x2 weight, a -10 barrier (equal sizes: from tall).
    ASSERT_TRUE(game->RunUntil([&] { return t->position().z > 40; }, 20.0));
    // Sizes are in hundredths of the gate figures. Working back, tall began at 0.2: 0.2 + 0.2 -
    // 0.1 = 0.3. Weight is 0.2 x 2 = 0.4, which made both 0.4 at the barrier, the tie that takes
    // from tall.
    EXPECT_NEAR(body->Tall, 0.3f, 1e-4f);
    EXPECT_NEAR(body->Weight, 0.4f, 1e-4f);
    EXPECT_EQ(game::Gem::Earned, 3);

    // The kicker throws the character up.
    float highest = 0;
    ASSERT_TRUE(game->RunUntil(
        [&] {
            // The condition doubles as a sampler: it notes the peak at every check, since by z 60
            // the character may have landed again.
            highest = std::max(highest, t->position().y);
            return t->position().z > 60;
        },
        10.0));
    EXPECT_GT(highest, 2) << "sprung over the road";

    // Down into the pool and out again onto solid road.
    float lowest = 0;
    ASSERT_TRUE(game->RunUntil(
        [&] {
            // Same sampling for the lowest point; starting from 0 means a run that never dips
            // would leave 0 and fail the depth check.
            lowest = std::min(lowest, t->position().y);
            return t->position().z > 84;
        },
        15.0));
    EXPECT_NEAR(lowest, -2.26f, 0.1f) << "on the pool floor";
    EXPECT_NEAR(t->position().y, 0, 0.1f) << "back on the road";
    EXPECT_FALSE(pc->IsInPool());

    // Through the entry portal into the bonus area and back through the exit.
    bool visitedBonus = false;
    ASSERT_TRUE(game->RunUntil(
        [&] {
            // The flag is needed because z 112 to 200 could also be reached by running past the
            // portal. Only z above 900 first, then a return to that stretch, counts as the round
            // trip.
            visitedBonus = visitedBonus || t->position().z > 900;
            return visitedBonus && t->position().z < 200 && t->position().z > 112;
        },
        30.0));
    // Earned is a running total: the 3 from the first stretch plus 6 here make 9, and the finale
    // is reached with 2 more, 11.
    EXPECT_EQ(game::Gem::Earned, 9) << "six bonus gems";
    EXPECT_FLOAT_EQ(game::Gem::Bonus, 15);

    // The finale: payout = power x 100, then the result screen.
    ASSERT_TRUE(game->RunUntil([] { return game::FinishLineFlags::Finished; }, 20.0));
    EXPECT_FALSE(pc->enabled()) << "the finale has the character";
    ASSERT_TRUE(game->RunUntil([] { return SceneLoaded("Result"); }, 25.0));
    EXPECT_EQ(game::Gem::Earned, 11);
    EXPECT_NEAR(game::Gem::Boss, 35, 1e-3f) << "(0.3 + 0.4) / 2 x 100";
    EXPECT_FALSE(body->Dead());
}

TEST_F(RoadPlay, TheHarmfulGateKillsAndTheResultOpensASecondLater) {
    game::PlayerController* pc = Start(5);
    ASSERT_NE(pc, nullptr);
    game::Player* body = pc->GetPlayer();
    ASSERT_NE(body, nullptr);
    Transform* t = pc->transform();
    Vec2 at = game->ScreenCentre();
    game->PointerDown(at);
    // Steer into the left gate (-30), then hold still.
    ASSERT_TRUE(game->RunUntil(
        [&] {
            // The pointer slides 8 pixels left per check until the character is past x -1.3. It
            // then stays where it is, so the run goes on straight into the gate.
            at.x -= 8;
            game->PointerMove(at);
            return t->position().x < -1.3f;
        },
        3.0));
    ASSERT_TRUE(game->RunUntil([&] { return body->Dead(); }, 10.0));
    // The gate takes 0.3 from a tall of 0.2, leaving -0.1; the size is not clamped at zero on
    // death.
    EXPECT_NEAR(body->Tall, -0.1f, 1e-4f);
    EXPECT_FALSE(game::FinishLineFlags::Finished);
    game->Seconds(0.8);
    EXPECT_FALSE(SceneLoaded("Result")) << "not before a second";
    // With the 0.8 seconds already waited, the result has to open between 0.8 and 1.8 seconds
    // after the death.
    ASSERT_TRUE(game->RunUntil([] { return SceneLoaded("Result"); }, 1.0));
    EXPECT_FALSE(game::FinishLineFlags::Finished) << "the losing state";
}

TEST_F(RoadPlay, WithNoAdToShowTheLosingScreensAdButtonsAreGreyedAndOnlyReplayWorks) {
    const std::string fill = ServiceSettings::EnvironmentName(setting::kAdsDemoFillRate);
    ::setenv(fill.c_str(), "0", 1);
    // The settings are read again before Start, so the game boots with the zero fill rate already
    // in force.
    ServiceSettings::Reload();
    game::PlayerController* pc = Start(5);
    ASSERT_NE(pc, nullptr);
    Vec2 at = game->ScreenCentre();
    game->PointerDown(at);
    // Into the left gate (-30).
    ASSERT_TRUE(game->RunUntil(
        [&] {
            game->PointerMove(at -= Vec2(8, 0));
            return pc->transform()->position().x < -1.3f;
        },
        3.0));
    ASSERT_TRUE(game->RunUntil([&] { return pc->GetPlayer()->Dead(); }, 10.0));
    game->PointerUp();
    ASSERT_TRUE(game->RunUntil([] { return SceneLoaded("Result"); }, 3.0));
    game->Seconds(1);
    auto faceAlpha = [](const std::string& button) {
        auto* face =
            GameObject::Find("ResultCanvas/LoseGroup/" + button + "/Face")->GetComponent<Image>();
        // FinalColor is asked because the image's own color is only its input and need not show
        // the greying.
        return face->FinalColor(face->color, 1).a;
    };
    for (const char* button : {"ReviveButton", "SkipButton"}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(GameObject::Find(std::string("ResultCanvas/LoseGroup/") + button)
                         ->GetComponent<Button>()
                         ->IsInteractable());
        EXPECT_LT(faceAlpha(button), 0.75f) << "greyed out";
    }
    EXPECT_TRUE(GameObject::Find("ResultCanvas/LoseGroup/ReplayButton")
                    ->GetComponent<Button>()
                    ->IsInteractable())
        << "the way on needs no ad";
    ::unsetenv(fill.c_str());
    ServiceSettings::Reload();
}

TEST_F(RoadPlay, TheCutterFlingsTheSeveredPieceUpAndAside) {
    game::PlayerController* pc = Start(5);
    ASSERT_NE(pc, nullptr);
    Transform* t = pc->transform();
    auto* cutter = FindObjectOfType<game::Cutter>(true);
    ASSERT_NE(cutter, nullptr);
    Transform* pieceAt = cutter->transform()->Find("Piece");
    ASSERT_NE(pieceAt, nullptr);
    GameObject* piece = pieceAt->gameObject();
    ASSERT_FALSE(piece->activeInHierarchy());
    Vec2 at = game->ScreenCentre();
    game->PointerDown(at);
    // Right through the growing gates (+20, /2), then back to the middle of the road (it bends
    // past the bombs), where the cutter stands.
    Transform* blade = cutter->transform();
    ASSERT_TRUE(game->RunUntil(
        [&] {
            const bool past = t->position().z >= 36;
            // Past z 36 the offset is measured from the blade along its right axis, as world x no
            // longer tells how far the character is from a cutter on a bent road.
            const float off = past ? glm::dot(t->position() - blade->position(), blade->right())
                                   : t->position().x;
            const float want = past ? 0.f : 1.5f;
            // A dead band of 0.3 on each side stops the pointer from swinging back and forth.
            // Before z 36 the target is 1.5: at x 1.0 the pointer moves right, at 1.3 it rests, at
            // 1.9 it moves left.
            if (off < want - 0.3f)
                game->PointerMove(at += Vec2(8, 0));
            else if (off > want + 0.3f)
                game->PointerMove(at -= Vec2(8, 0));
            // The piece is inactive until the cut, so its activation marks the moment of the
            // slice.
            return piece->activeInHierarchy();
        },
        20.0))
        << "the cutter slices a piece off; the character ended at " << t->position().x << ", "
        << t->position().z << (pc->GetPlayer()->Dead() ? ", dead" : "");
    // Taken as soon as the piece appears, so the 12 frames that follow measure only its flight.
    const Vec3 cutAt = piece->transform()->position();
    game->Frames(12);
    const Vec3 moved = piece->transform()->position() - cutAt;
    // The projection is signed: a piece thrown to the blade's left would give a negative value and
    // fail, as would one that merely fell.
    EXPECT_GT(glm::dot(moved, blade->right()), 0.5f) << "flung aside, not dropped where it was cut";
    EXPECT_GT(moved.y, 0.2f) << "and up";
    game->PointerUp();
}

}  // namespace
}  // namespace qv::testing
