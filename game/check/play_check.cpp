/*
 * Plays levels in child processes of the game and turns what they print into a list of complaints.
 * PlaySlots spreads two runs per slot over worker threads; each run starts a child, collects its
 * stdout as one string and scans it for a result line, which fills the slot's LevelPlay.
 * PlayFaults works on the finished records alone and starts no process. It holds each level to
 * fixed limits first, then compares the levels the bot won with their neighbours.
 */
#include "game/check/play_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace game::check {
namespace {

std::string Printed(const char* fmt, double a, double b = 0, double c = 0) {
    char text[200];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return text;
}

/// Runs `argv` (no shell: the paths in it are passed as they are) and returns what it printed
/// on stdout; its stderr (the game's log) is dropped. `status` gets its exit status, -1 when it
/// did not exit normally.
std::string RunChild(const std::vector<std::string>& argv, int& status) {
    // Stays -1 when the pipe or the spawn fails, so the caller sees those like a child killed by a
    // signal.
    status = -1;
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (spawned == 0) {
        char buf[4096];
        ssize_t n;
        // Read to the end before waiting: a child that fills the pipe would block on its write and
        // not exit while the parent sat in waitpid. A read interrupted by a signal is tried again.
        while ((n = ::read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) text.append(buf, size_t(n));
        int wstatus = 0;
        while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    ::close(out[0]);
    return text;
}

// Takes a copy because it sorts, and needs at least one value. An even count gives the mean of the
// middle two: 1, 2, 3, 10 gives 2.5.
float Median(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Power counts in whole hundredths: power 2.35 with 40 coins pays 235 + 40 = 275.
int Payout(float power, int coins) {
    return int(std::lround(power * 100)) + coins;
}

/// True at the first line of `output` that `read` takes.
template <class Read>
bool AnyLine(const std::string& output, Read read) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (read(line)) return true;
    return false;
}

}  // namespace

// All five values must convert and the level must match before `play` is touched, so other output
// is passed over. For slot 12, "level 12 won power 3.5 coins 40 seconds 61.2" is taken. An outcome
// other than "won" counts as lost.
bool ReadBotLine(const std::string& output, LevelPlay& play) {
    return AnyLine(output, [&play](const std::string& line) {
        int level = 0, coins = 0;
        char outcome[8] = {};
        float power = 0, seconds = 0;
        if (std::sscanf(line.c_str(), "level %d %7s power %f coins %d seconds %f", &level, outcome,
                        &power, &coins, &seconds) != 5 ||
            level != play.level)
            return false;
        play.botPlayed = true;
        play.botWon = std::strcmp(outcome, "won") == 0;
        play.botPower = power;
        play.botCoins = coins;
        play.botSeconds = seconds;
        return true;
    });
}

// Takes the line of run 1 with all eight values. The level is not compared, as PlaySlots starts
// this child with a single level.
bool ReadHoldLine(const std::string& output, LevelPlay& play) {
    return AnyLine(output, [&play](const std::string& line) {
        unsigned long long seed = 0;
        int level = 0, run = 0, coins = 0, missed = 0;
        char outcome[8] = {};
        float seconds = 0, power = 0;
        if (std::sscanf(line.c_str(),
                        "chaos: seed %llu level %d run %d %7s after %f s power %f coins %d gate "
                        "rows missed %d",
                        &seed, &level, &run, outcome, &seconds, &power, &coins, &missed) != 8 ||
            run != 1)
            return false;
        play.holdPlayed = true;
        play.holdWon = std::strcmp(outcome, "won") == 0;
        play.holdPower = power;
        play.holdCoins = coins;
        play.holdRowsMissed = missed;
        play.holdFell = line.find("fell off the road") != std::string::npos;
        return true;
    });
}

std::vector<std::string> PlayFaults(std::vector<LevelPlay> plays, const PlayRules& rules) {
    std::vector<std::string> faults;
    // The curve below takes neighbours by position, so the levels must be in ascending order.
    std::sort(plays.begin(), plays.end(),
              [](const LevelPlay& a, const LevelPlay& b) { return a.level < b.level; });
    for (const LevelPlay& p : plays) {
        const std::string& at = p.label;
        if (!p.problem.empty()) faults.push_back(at + ": " + p.problem);
        if (!p.botPlayed) {
            faults.push_back(at + ": the level bot gave no result");
        } else {
            if (!p.botWon)
                faults.push_back(at + Printed(": the level bot cannot win it (lost with power "
                                              "%.2f after %.1f s)",
                                              double(p.botPower), double(p.botSeconds)));
            if (p.botSeconds > rules.maxBotSeconds)
                faults.push_back(at + Printed(": the level bot takes %.1f s over it, more than "
                                              "the %.0f s a level may take",
                                              double(p.botSeconds), double(rules.maxBotSeconds)));
        }
        if (!p.holdPlayed) {
            faults.push_back(at + ": the holding player gave no result");
            continue;
        }
        if (p.holdFell) faults.push_back(at + ": a player who only holds falls off the road");
        if (p.holdRowsMissed > 0)
            faults.push_back(at + ": a player who only holds slips through " +
                             std::to_string(p.holdRowsMissed) +
                             " row(s) of gates without taking one");
        const int bot = Payout(p.botPower, p.botCoins);
        const int hold = Payout(p.holdPower, p.holdCoins);
        // Past the last allowed level a win by holding is a fault by itself and the payouts are
        // just quoted. Up to it the payouts are compared, which needs a bot win too; a lost bot
        // run was reported above.
        if (p.holdWon && p.level > rules.lastLevelWonByHolding)
            faults.push_back(at + ": won by only holding (paid " + std::to_string(hold) +
                             ", the bot " + std::to_string(bot) + ")");
        else if (p.holdWon && p.botWon) {
            // With factor 1.3 and plus 5, a holding payout of 210 asks for 278 from the bot: 270
            // is a fault, 280 passes.
            if (float(bot) < rules.holdPayFactor * float(hold) + float(rules.holdPayPlus))
                faults.push_back(
                    at + ": a player who only holds wins it as well as the bot (paid " +
                    std::to_string(hold) + " against the bot's " + std::to_string(bot) + ")");
        }
    }

    // The curve: each level the bot won against the levels around it it won too.
    std::vector<const LevelPlay*> won;
    for (const LevelPlay& p : plays)
        if (p.botPlayed && p.botWon) won.push_back(&p);
    const int n = int(won.size());
    for (int i = 0; i < n; ++i) {
        std::vector<float> power, seconds;
        // The window is cut off at both ends of the list and counts won levels, not slot numbers:
        // with window 3 the first one is compared with the next three.
        for (int j = std::max(0, i - rules.curveWindow);
             j <= std::min(n - 1, i + rules.curveWindow); ++j) {
            if (j == i) continue;
            power.push_back(won[size_t(j)]->botPower);
            seconds.push_back(won[size_t(j)]->botSeconds);
        }
        if (power.size() < 2) continue;  // no curve to hold a lone level to
        const LevelPlay& p = *won[size_t(i)];
        const float mp = Median(power), ms = Median(seconds);
        // The band is a ratio both ways: with factor 10 and a median of 2, powers from 0.2 to 20
        // pass. Multiplying instead of dividing copes with a power of zero.
        if (p.botPower > mp * rules.powerFactor || p.botPower * rules.powerFactor < mp)
            faults.push_back(p.label + Printed(": the bot reaches the boss with power %.2f, out "
                                               "of line with the levels around it (median %.2f)",
                                               double(p.botPower), double(mp)));
        // A fraction of 0.45 around a median of 40 s lets 22 s to 58 s pass.
        if (std::abs(p.botSeconds - ms) > rules.timeBand * ms)
            faults.push_back(p.label + Printed(": the bot takes %.1f s, out of line with the "
                                               "levels around it (median %.1f s)",
                                               double(p.botSeconds), double(ms)));
    }
    return faults;
}

int SlotOfFile(const std::string& path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    int level = 0;
    char rest = 0;
    // The %c catches trailing characters: "level031" converts one value and gives 31, while
    // "level031b" converts two and falls back to slot 1, as does a number outside 1 to 100.
    if (std::sscanf(stem.c_str(), "level%d%c", &level, &rest) == 1 && level >= 1 && level <= 100)
        return level;
    return 1;
}

std::vector<LevelPlay> PlaySlots(const std::string& exe, const std::vector<PlaySlot>& slots,
                                 const std::string& assetsRoot, int jobs) {
    std::vector<LevelPlay> plays(slots.size());
    // Two runs per slot, the bot's and the holding player's, handed out to the workers.
    std::atomic<size_t> next{0};
    std::mutex results;
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    auto work = [&] {
        // Run k belongs to slot k / 2 and is the bot's when k is even: with two slots, runs 0 and
        // 1 play the first, 2 and 3 the second. The atomic counter gives each number to one
        // worker.
        for (size_t k; (k = next++) < 2 * slots.size();) {
            const PlaySlot& slot = slots[k / 2];
            const bool bot = k % 2 == 0;
            const std::string level = std::to_string(slot.level);
            // The process id and run number keep the folders of parallel runs apart. An earlier
            // process with the same id may have left a folder, so it is cleared beforehand too.
            const std::filesystem::path data =
                temp / ("qv_check_" + std::to_string(::getpid()) + "_" + std::to_string(k));
            std::error_code ec;
            std::filesystem::remove_all(data, ec);
            std::vector<std::string> argv = {exe, "--headless", "--data-dir", data.string()};
            if (bot)
                argv.insert(argv.end(),
                            {"--autoplay", "--levels", level + "-" + level, "--seed", "1"});
            else
                argv.insert(argv.end(), {"--hold-only", "--level", level, "--runs", "1"});
            if (!assetsRoot.empty()) argv.insert(argv.end(), {"--assets", assetsRoot});
            if (!slot.overlay.empty()) argv.insert(argv.end(), {"--assets-overlay", slot.overlay});
            int status = 0;
            const std::string output = RunChild(argv, status);
            std::filesystem::remove_all(data, ec);
            // Taken after the child has ended, so the runs themselves stay parallel. Both runs of
            // a slot write to one LevelPlay and append to its `problem`, hence the lock.
            const std::lock_guard<std::mutex> hold(results);
            LevelPlay& p = plays[k / 2];
            if (bot)
                ReadBotLine(output, p);
            else
                ReadHoldLine(output, p);
            // A run that fails after its line (a screen that leads nowhere, a crash) is a
            // fault as well.
            if (status != 0)
                p.problem +=
                    std::string(p.problem.empty() ? "" : "; ") +
                    (bot ? "the level bot's" : "the holding player's") + " run " +
                    (status < 0 ? "crashed" : "ended with status " + std::to_string(status));
        }
    };
    // Filled in before the threads start, because ReadBotLine compares the printed level with
    // `play.level`.
    for (size_t i = 0; i < slots.size(); ++i) {
        plays[i].level = slots[i].level;
        plays[i].label = slots[i].label;
    }
    std::vector<std::thread> workers;
    for (int i = 0; i < std::max(1, jobs); ++i)
        workers.emplace_back(work);
    for (std::thread& t : workers)
        t.join();
    return plays;
}

}  // namespace game::check
