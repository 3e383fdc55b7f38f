// A recorded run played back headless reproduces the run exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/storage/prefs.h"
#include "tests/testing/game_harness.h"

namespace qv::testing {
namespace {

// Every live object's name and exact world pose, in scene order (the level bot's own object,
// which only the recorded run has, left out).
uint64_t HashWorld() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    for (GameObject* root : AllRootObjects())
        if (root->name != "LevelBot")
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

// Runs the game executable headless with `args`; its exit status.
int RunGame(const std::string& args) {
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + QV_GAME_BINARY +
                            "' --headless " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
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
        {"quorvane-replay 1 seed=1 frames=99999999999999999999\n", ":1: not a recording"},
        {"quorvane-replay 1 seed=1 frames=-1\n", ":1: not a recording"},
        {"quorvane-replay 1 seed=1 frames=10 more\n", ":1: not a recording"},
        {"quorvane-replay 1 seed=1 frames=5184001\n5184001 0.016 1 1 0 10 10\n",
         ":1: frames=5184001 is more"},
        // Cut after a whole line: the lines stop before the header's last frame.
        {"quorvane-replay 1 seed=1 frames=10\n1 0.016 1 1 0 10 10\n9 0.016 0 0 1 10 10\n",
         "ends at frame 9 of 10"},
        {"quorvane-replay 1 seed=1 frames=10\n", "ends at frame 0 of 10"},
    };
    for (const Case& c : cases) {
        { std::ofstream(file) << c.text; }
        InputReplay r;
        std::string error;
        EXPECT_FALSE(r.Load(file.string(), error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The largest recording there may be, and the shortest, are whole.
    for (const char* text : {"quorvane-replay 1 seed=1 frames=5184000\n5184000 0.016 0 0 0 1 1\n",
                             "quorvane-replay 1 seed=18446744073709551615 frames=0\n"}) {
        { std::ofstream(file) << text; }
        InputReplay r;
        std::string error;
        EXPECT_TRUE(r.Load(file.string(), error)) << text << error;
    }
    // The game refuses to start on a recording cut short.
    { std::ofstream(file) << "quorvane-replay 1 seed=1 frames=600\n1 0.016 1 1 0 10 10\n"; }
    EXPECT_NE(RunGame("--replay '" + file.string() + "' --data-dir '" + file.string() + ".d'"), 0);
    std::filesystem::remove_all(file.string() + ".d");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace qv::testing
