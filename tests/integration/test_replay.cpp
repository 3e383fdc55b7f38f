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

// A scene dump without the level bot's own object, which only the recorded run has.
nlohmann::json DumpWithoutBot(const std::filesystem::path& file) {
    std::ifstream in(file);
    nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (dump.is_discarded()) return {};
    for (auto& scene : dump["scenes"]) {
        nlohmann::json kept = nlohmann::json::array();
        for (auto& root : scene["roots"])
            if (root.value("name", "") != "LevelBot") kept.push_back(std::move(root));
        scene["roots"] = std::move(kept);
    }
    return dump;
}

// The level bot steers from its Update, in the middle of a frame; the recording must still hold
// what every frame saw, so that a bot's run (a bonus-area round trip and the finale included)
// plays back without the bot to the same objects, fields and save record.
TEST(Replay, ABotRunPlaysBackWithoutTheBot) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quorvane-bot-replay-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string d = dir.string();
    // Level 27 brings in the portals; 80 seconds run it through the finale to the result.
    const std::string level = "--level 27 --frames 4800 ";
    ASSERT_EQ(RunGame(level + "--autoplay --seed 9 --record '" + d + "/run.txt' --data-dir '" + d +
                      "/recorded' --dump-scene '" + d + "/recorded.json'"),
              0);
    ASSERT_EQ(RunGame(level + "--replay '" + d + "/run.txt' --data-dir '" + d +
                      "/replayed' --dump-scene '" + d + "/replayed.json'"),
              0);

    const nlohmann::json recorded = DumpWithoutBot(dir / "recorded.json");
    const nlohmann::json replayed = DumpWithoutBot(dir / "replayed.json");
    ASSERT_FALSE(recorded.empty());
    EXPECT_NE(recorded.dump().find("\"Result\""), std::string::npos) << "the run got to its result";
    EXPECT_TRUE(recorded == replayed)
        << "first difference at " << nlohmann::json::diff(recorded, replayed).dump().substr(0, 400);
    auto save = [&](const char* data) {
        std::string out;
        const std::string cmd = std::string("'") + QV_GAME_BINARY + "' --data-dir '" + d + "/" +
                                data + "' --prefs-get user.dat 2>/dev/null";
        if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
            char buf[4096];
            while (std::fgets(buf, sizeof buf, pipe))
                out += buf;
            ::pclose(pipe);
        }
        return out;
    };
    EXPECT_NE(save("recorded").find("\"level\":28"), std::string::npos) << save("recorded");
    EXPECT_EQ(save("recorded"), save("replayed"));
    std::filesystem::remove_all(dir);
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
