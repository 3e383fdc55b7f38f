// A recorded run played back headless reproduces the run exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/core/transform.h"
#include "engine/storage/prefs.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

// Every live object's name and exact world pose, in scene order.
uint64_t HashWorld() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    for (GameObject* root : AllRootObjects())
        root->VisitTree(false, [&](const GameObject& g) {
            mix(g.name.data(), g.name.size());
            Vec3 p = g.transform()->position();
            Quat q = g.transform()->rotation();
            mix(&p, sizeof p);
            mix(&q, sizeof q);
            return true;
        });
    return h;
}

struct Outcome {
    uint64_t world;
    std::string save;
    long frames;
};

// Boots, plays a little like a player would, and reports what it left.
Outcome Play(LaunchOptions options, bool scripted) {
    GameHarness game(options);
    EXPECT_TRUE(game.Boot());
    if (scripted) {
        game.Seconds(5.5);  // the boot hands over to the game scene
        Vec2 c = game.ScreenCentre();
        game.PointerDown(c);
        game.PointerUp();
        game.Drag(c, c + Vec2(120, 0), 1.0);
        game.Drag(c + Vec2(120, 0), c - Vec2(90, 0), 1.5);
        game.PointerUp();
        game.Seconds(1.0);
    } else {
        game.RunUntil([] { return false; }, 0);
    }
    return {HashWorld(), Prefs::GetString("user.dat"), game.runner().frame()};
}

TEST(Replay, PlaysBackTheSameFramesToTheSameState) {
    auto file = std::filesystem::temp_directory_path() /
                ("quorvane-replay-" + std::to_string(getpid()) + ".txt");
    LaunchOptions recordOptions;
    recordOptions.record = file.string();
    recordOptions.seed = 12345;
    Outcome recorded = Play(recordOptions, true);

    LaunchOptions replayOptions;
    replayOptions.replay = file.string();
    GameHarness replay(replayOptions);
    ASSERT_TRUE(replay.Boot());
    replay.Frames(int(recorded.frames));
    EXPECT_EQ(replay.runner().seed(), 12345u);
    EXPECT_EQ(replay.runner().frame(), recorded.frames);
    EXPECT_EQ(HashWorld(), recorded.world) << "every object where it was";
    EXPECT_EQ(Prefs::GetString("user.dat"), recorded.save);
    replay.Quit();
    std::filesystem::remove(file);
}

TEST(Replay, ABrokenRecordingIsRefusedWithItsLine) {
    auto file = std::filesystem::temp_directory_path() /
                ("quorvane-bad-" + std::to_string(getpid()) + ".txt");
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", ":1: not a recording"},
        {"something else\n", ":1: not a recording"},
        {"quorvane-replay 1 seed=1 frames=10\n3 0.016 1 1 0 10 10\n2 0.016 0 0 1 10 10\n",
         ":3: malformed"},
        {"quorvane-replay 1 seed=1 frames=10\n30 0.016 1 1 0 10 10\n", ":2: malformed"},
        {"quorvane-replay 1 seed=1 frames=10\n1 nan 1 1 0 10 10\n", ":2: malformed"},
    };
    for (const Case& c : cases) {
        { std::ofstream(file) << c.text; }
        InputReplay r;
        std::string error;
        EXPECT_FALSE(r.Load(file.string(), error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace qv::testing
