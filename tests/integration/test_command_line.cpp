// The game's executable as a player or a tool runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/reflection_json.h"
#include "game/core/user_data.h"

namespace {

struct GameRun {
    int exitCode;
    std::string out;
};

GameRun RunGame(const std::string& args) {
    std::string cmd =
        std::string("SDL_AUDIODRIVER=dummy ") + QV_GAME_BINARY + " " + args + " 2>/dev/null";
    GameRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class CommandLine : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quorvane-cli-" + std::to_string(getpid()));
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(CommandLine, AFreshHeadlessRunSavesTheNewRecordWithFirstOpenCleared) {
    GameRun play = RunGame("--headless --frames 360 --data-dir " + dir.string());
    ASSERT_EQ(play.exitCode, 0);
    GameRun get = RunGame("--prefs-get user.dat --data-dir " + dir.string());
    ASSERT_EQ(get.exitCode, 0);
    auto j = qv::Json::parse(get.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << get.out;
    const char* names[] = {"vip",
                           "firstOpen",
                           "rateShowed",
                           "coins",
                           "money",
                           "level",
                           "currentSkin",
                           "ownedSkins",
                           "skinProgress",
                           "unlockSkinIndex",
                           "keyAmount",
                           "tall_lv",
                           "weight_lv",
                           "speed_lv",
                           "buildNameList",
                           "buildGradeList",
                           "currentTask",
                           "currentTaskCount",
                           "currentTaskIdx",
                           "disableTask",
                           "waitTask",
                           "taskSet",
                           "loginDay",
                           "newTask"};
    ASSERT_EQ(j.size(), std::size(names));
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i)
        EXPECT_EQ(it.key(), names[i]);
    EXPECT_EQ(j["firstOpen"], false) << "written at quit";
    EXPECT_EQ(j["level"], 1);
    EXPECT_EQ(j["coins"], 0);
    EXPECT_EQ(j["currentSkin"], "skin1");
    EXPECT_EQ(j["currentTask"], qv::Json::array({1, 1, 1}));
}

TEST_F(CommandLine, StoreCommandsAndBadArguments) {
    struct Case {
        std::string args;
        int exitCode;
        std::string outputHas;
    };
    const Case cases[] = {
        {"--prefs-get nothing-here --data-dir " + dir.string(), 1, ""},
        {"--prefs-dump --data-dir " + dir.string(), 0, ""},
        {"--frames", 2, ""},
        {"--level zero", 2, ""},
        {"--no-such-flag", 2, ""},
        {"--help", 0, ""},
    };
    for (const Case& c : cases) {
        GameRun r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    }
}

TEST_F(CommandLine, DumpSceneWritesTheLoadedScenes) {
    auto file = dir / "dump.json";
    std::filesystem::create_directories(dir);
    GameRun r = RunGame("--headless --frames 30 --data-dir " + dir.string() + " --dump-scene " +
                        file.string());
    ASSERT_EQ(r.exitCode, 0);
    std::FILE* f = std::fopen(file.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string text;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
        text.append(buf.data(), n);
    std::fclose(f);
    auto j = qv::Json::parse(text, nullptr, false);
    ASSERT_TRUE(j.is_object());
    bool sawBoot = false;
    for (auto& s : j["scenes"])
        if (s["name"] == "Main")
            for (auto& root : s["roots"])
                sawBoot |= root["name"] == "GameInit";
    EXPECT_TRUE(sawBoot) << "the boot scene with its GameInit root is in the dump";
}

}  // namespace
