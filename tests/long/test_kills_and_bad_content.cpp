// The release game as a player meets it when things go wrong: killed at any moment while it
// plays, and started on a level file that does not read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/key_value_store.h"
#include "game/core/user_data.h"
#include "tests/testing/harness.h"

namespace {

namespace fs = std::filesystem;

// A running game with its output read line by line.
class Game {
public:
    explicit Game(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            close(fds[0]);
            std::vector<char*> argv{const_cast<char*>(QV_GAME_BINARY)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execv(QV_GAME_BINARY, argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Game() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    bool started() const { return pid_ > 0; }

    // Reads what the game prints for `seconds` of wall time (or until it exits): the lines.
    std::vector<std::string> ReadFor(double seconds) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        std::vector<std::string> lines;
        while (Clock::now() < end) {
            pollfd p{out_, POLLIN, 0};
            int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (poll(&p, 1, std::max(left, 0)) <= 0) continue;
            char buf[4096];
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) break;
            pending_.append(buf, size_t(n));
            for (size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
                lines.push_back(pending_.substr(0, nl));
                pending_.erase(0, nl + 1);
            }
        }
        return lines;
    }
    // Kills it without warning; false when it had already ended by itself.
    bool Kill() {
        int status = 0;
        const bool running = waitpid(pid_, &status, WNOHANG) == 0;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return running;
    }
    // Waits for it to end; its exit code.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

fs::path TempFolder(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("qv_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The save record in `dataDir`, read as the game reads it; false with the reason when it is
// missing or does not read.
bool ReadSave(const fs::path& dataDir, game::UserData& out, std::string& why) {
    qv::KeyValueStore store;
    store.Open(dataDir, qv::StoreAccess::ReadOnly);
    if (!store.HasKey("user.dat")) return why = "no save record", false;
    std::string error;
    if (!game::UserData::FromJson(store.GetString("user.dat"), out, &error))
        return why = "unreadable save record: " + error, false;
    if (!error.empty()) return why = "save record with errors: " + error, false;
    return true;
}

// One chain: the bot plays on from the saved level, is killed at a random moment, and the next
// run starts on the same data folder. Every save read back must be valid and hold at least the
// last level the bot was seen playing.
class Kills : public ::testing::TestWithParam<int> {
protected:
    bool saved_ = false;  // a save record has been seen in this chain
};

TEST_P(Kills, EverySaveReadsBackAndNeverFallsBehind) {
    constexpr int kKillsPerChain = 6;
    const fs::path data = TempFolder("kills" + std::to_string(GetParam()));
    std::mt19937 random(unsigned(GetParam()) * 7919u + 1u);
    int lastSeen = 1;
    bool seenAny = false;  // the bot has reported a level
    int kills = 0;
    for (int round = 0; round < kKillsPerChain; ++round) {
        game::UserData saved;
        std::string why;
        const int from = round == 0 ? 1 : (ReadSave(data, saved, why) ? saved.level : 1);
        Game game({"--headless", "--autoplay", "--levels",
                   std::to_string(from) + "-" + std::to_string(from + 100), "--seed",
                   std::to_string(round), "--data-dir", data.string()});
        ASSERT_TRUE(game.started());
        // From just after the start (boot, first writes) to well into play.
        const double seconds = std::uniform_real_distribution<double>(0.02, 1.5)(random);
        for (const std::string& line : game.ReadFor(seconds)) {
            int level = 0;
            if (std::sscanf(line.c_str(), "level %d ", &level) == 1) {
                lastSeen = std::max(lastSeen, level);
                seenAny = true;
            }
        }
        kills += game.Kill();
        game::UserData after;
        const bool read = ReadSave(data, after, why);
        // Killed before its very first write: a fresh game, level 1, is not behind.
        if (!read && !saved_ && !seenAny && why == "no save record") continue;
        ASSERT_TRUE(read) << "round " << round << ": " << why;
        saved_ = true;
        EXPECT_GE(after.level, lastSeen)
            << "round " << round << ": the save is behind the last level seen";
        EXPECT_GE(after.level, from) << "round " << round;
    }
    EXPECT_GE(kills, kKillsPerChain - 1) << "the game was still running when killed";
    RecordProperty("lastLevelSeen", lastSeen);
    RecordProperty("kills", kills);
    fs::remove_all(data);
}

// Ten chains in parallel: 60 kills.
INSTANTIATE_TEST_SUITE_P(Chains, Kills, ::testing::Range(0, 10));

// A level file that does not read: the release build still logs why at error level, and the
// bot says the level cannot be played instead of running into its give-up time.
TEST(BadContent, ALevelFileThatDoesNotReadIsReportedNotPlayedAsALoss) {
    const fs::path dir = TempFolder("bad_level");
    fs::create_directories(dir / "overlay/Resources/Levels");
    std::ofstream(dir / "overlay/Resources/Levels/level001.json") << "{\"roots\": [ {\"name\": ";
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy timeout 120 '") + QV_GAME_BINARY +
                            "' --headless --autoplay --level 1 --data-dir '" +
                            (dir / "data").string() + "' --assets-overlay '" +
                            (dir / "overlay").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    const std::string out = qv::testing::RunCommand(cmd).output;
    std::stringstream err;
    err << std::ifstream(dir / "err.txt").rdbuf();
    EXPECT_NE(out.find("level 1 cannot be played: level Levels/level001 does not read"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find(" lost "), std::string::npos) << out;
    EXPECT_NE(err.str().find("[error]"), std::string::npos) << "no error in the log:\n"
                                                            << err.str();
    EXPECT_NE(err.str().find("level001"), std::string::npos) << err.str();
    fs::remove_all(dir);
}

}  // namespace
