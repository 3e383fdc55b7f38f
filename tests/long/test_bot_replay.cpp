// A level bot's whole run through a level's finale, recorded and played back without the bot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

// Runs the game executable headless with `args`; its exit status.
int RunHeadless(const std::string& args) {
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
    ASSERT_EQ(RunHeadless(level + "--autoplay --seed 9 --record '" + d + "/run.txt' --data-dir '" +
                          d + "/recorded' --dump-scene '" + d + "/recorded.json'"),
              0);
    ASSERT_EQ(RunHeadless(level + "--replay '" + d + "/run.txt' --data-dir '" + d +
                          "/replayed' --dump-scene '" + d + "/replayed.json'"),
              0);

    const nlohmann::json recorded = DumpWithoutBot(dir / "recorded.json");
    const nlohmann::json replayed = DumpWithoutBot(dir / "replayed.json");
    ASSERT_FALSE(recorded.empty());
    EXPECT_NE(recorded.dump().find("\"Result\""), std::string::npos) << "the run got to its result";
    EXPECT_TRUE(recorded == replayed)
        << "first difference at " << nlohmann::json::diff(recorded, replayed).dump().substr(0, 400);
    auto save = [&](const char* data) {
        return qv::testing::RunCommand(std::string("'") + QV_GAME_BINARY + "' --data-dir '" + d +
                                       "/" + data + "' --prefs-get user.dat 2>/dev/null")
            .output;
    };
    EXPECT_NE(save("recorded").find("\"level\":28"), std::string::npos) << save("recorded");
    EXPECT_EQ(save("recorded"), save("replayed"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::testing
