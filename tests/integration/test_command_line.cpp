// The game's executable as a player or a tool runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/reflection_json.h"
#include "engine/storage/key_value_store.h"
#include "game/core/user_data.h"
#include "tests/testing/harness.h"

namespace {

using GameRun = qv::testing::CommandResult;

// Runs the game through a shell, which is why `''` in an argument string reaches the game as an
// empty argument. Stderr is thrown away, so the callers that parse the output as JSON get stdout
// alone; the dummy audio driver spares the run a sound device.
GameRun RunGame(const std::string& args) {
    return qv::testing::RunCommand(std::string("SDL_AUDIODRIVER=dummy ") + QV_GAME_BINARY + " " +
                                   args + " 2>/dev/null");
}

// Gives each test a data folder path and removes the folder afterwards, even when an ASSERT has
// ended the test early. The folder is not created here: a test that writes into it itself must
// create it first.
class CommandLine : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the path, so each relies on the removal after the one before.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quorvane-cli-" + std::to_string(getpid()));
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// The record is read back by a second process, so the checks see what the first run left on disk,
// not what it held in memory.
TEST_F(CommandLine, AFreshHeadlessRunSavesTheNewRecordWithFirstOpenCleared) {
    GameRun play = RunGame("--headless --frames 360 --data-dir " + dir.string());
    ASSERT_EQ(play.exitCode, 0);
    GameRun get = RunGame("--prefs-get user.dat --data-dir " + dir.string());
    ASSERT_EQ(get.exitCode, 0);
    // With exceptions off, bad output parses to a discarded value, which fails the is_object check
    // below and gets printed.
    auto j = qv::Json::parse(get.output, nullptr, false);
    ASSERT_TRUE(j.is_object()) << get.output;
    // The order counts as well as the names: keys are compared position by position, so adding,
    // dropping or moving a field in the save record means changing this list.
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
    // Must stop the test on a mismatch, since the loop below indexes names by the record's own
    // length.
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
    // Expected exit codes: 0 for success, 1 for a key that is not in the store, 2 for arguments
    // that are refused. The first two cases run before anything here has created the data folder.
    const Case cases[] = {
        {"--prefs-get nothing-here --data-dir " + dir.string(), 1, ""},
        {"--prefs-dump --data-dir " + dir.string(), 0, ""},
        {"--frames", 2, ""},
        {"--level zero", 2, ""},
        {"--careless 101", 2, ""},
        {"--careless -1", 2, ""},
        {"--careless", 2, ""},
        {"--no-such-flag", 2, ""},
        {"--help", 0, ""},
        // Asked for output it cannot give, or a folder that is no folder: refused up front.
        {"--headless --frames 5 --data-dir " + dir.string() + " --dump-scene /missing/dir/x", 2,
         ""},
        {"--headless --frames 5 --data-dir " + dir.string() + " --screenshot " + dir.string() +
             "/shot.png",
         2, ""},
        {"--headless --frames 5 --data-dir ''", 2, ""},
        {"--headless --sound --frames 5 --data-dir " + dir.string(), 0, ""},
    };
    for (const Case& c : cases) {
        GameRun r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    }
}

// Ctrl-C, the desktop closing the game or a shutdown: a quit like any other, with the quit
// message to the analytics outbox and the save record's quit write.
TEST_F(CommandLine, AStopSignalQuitsTheGameTheNormalWay) {
    for (int signal : {SIGTERM, SIGINT}) {
        // A folder for each signal: in a shared one the second round would find the first round's
        // record and outbox, and send its signal before its own game had started up.
        const auto data = dir / ("signal" + std::to_string(signal));
        std::filesystem::create_directories(data);
        // Forked directly instead of using RunGame, because the signal has to go to the game's own
        // process while it is still playing.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::freopen("/dev/null", "w", stderr);
            // The bot sets the level at boot, so the save record is on disk from the first
            // frames on; it plays on for many levels, long after the signal.
            execl(QV_GAME_BINARY, QV_GAME_BINARY, "--headless", "--autoplay", "--levels", "1-100",
                  "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. It ends the child without running the test program's
            // exit handlers, and the 127 then fails the exit status check in the parent.
            _exit(127);
        }
        // Let it play until the save record and the start message are on disk, then stop it.
        const auto outbox = data / "quilm_outbox.jsonl";
        // Opens the store afresh on each call, read-only because the running game is writing to
        // it.
        auto saved = [&] {
            qv::KeyValueStore look;
            return std::filesystem::exists(outbox) && look.Open(data, qv::StoreAccess::ReadOnly) &&
                   look.HasKey("user.dat");
        };
        // Waits at most 600 x 50 ms, about 30 seconds plus the time the checks take.
        for (int i = 0; i < 600 && !saved(); ++i)
            usleep(50 * 1000);
        // Does not stop the test on failure, so the child is still signalled and reaped below.
        EXPECT_TRUE(saved()) << "signal " << signal << ": the game never saved";
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A process killed by the signal itself has WIFEXITED false, so only a game that handles
        // the signal and exits with 0 passes.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "signal " << signal << ": status " << status;
        std::stringstream text;
        text << std::ifstream(outbox).rdbuf();
        EXPECT_NE(text.str().find("60001"), std::string::npos)
            << "signal " << signal << ": no quit message in " << text.str();
        GameRun get = RunGame("--prefs-get user.dat --data-dir " + data.string());
        auto j = qv::Json::parse(get.output, nullptr, false);
        ASSERT_TRUE(j.is_object()) << get.output;
        EXPECT_EQ(j["firstOpen"], false) << "signal " << signal << ": the quit write";
    }
}

// Looking at a damaged store leaves it as it is: no moving aside, no new store.
TEST_F(CommandLine, InspectingADamagedStoreChangesNothing) {
    std::filesystem::create_directories(dir);
    const auto file = dir / "prefs.db";
    // The temporary stream below closes at the end of its statement, so all 3000 bytes are in the
    // file before the game looks at it.
    const std::string junk(3000, '#');
    { std::ofstream(file) << junk; }
    for (const char* command : {"--prefs-get user.dat", "--prefs-dump"}) {
        GameRun r = RunGame(std::string(command) + " --data-dir " + dir.string());
        EXPECT_NE(r.exitCode, 0) << command;
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        EXPECT_EQ(text.str(), junk) << command;
        // Counts the folder's entries, so a backup copy or a new side file shows up even when
        // prefs.db itself is unchanged.
        int files = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir))
            ++files;
        EXPECT_EQ(files, 1) << command << ": nothing moved aside or created";
    }
}

TEST_F(CommandLine, DumpSceneWritesTheLoadedScenes) {
    auto file = dir / "dump.json";
    // Created up front because the dump goes into this folder, and a dump path in a missing folder
    // is refused with exit code 2.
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
    // Looks only at the top-level objects of the scene named Main; a GameInit nested deeper would
    // not count.
    bool sawBoot = false;
    for (auto& s : j["scenes"])
        if (s["name"] == "Main")
            for (auto& root : s["roots"])
                sawBoot |= root["name"] == "GameInit";
    EXPECT_TRUE(sawBoot) << "the boot scene with its GameInit root is in the dump";
}

}  // namespace
