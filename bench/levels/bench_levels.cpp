// The level-run figures: whole runs of the real game played by the level bot, each timed once
// (too long for Google Benchmark's repetitions). Prints "bench NAME VALUE UNIT" lines; progress
// and the bars go to stderr.
//   all_100   the hundred levels on one core: wall time, game seconds per wall second, losses
//   frame     per-frame cost of the longest of those levels, booted in this process
//   rss       resident memory after level 100 and after level 1000 of one long run
//   level_start  NEXT LEVEL tapped to the first frame of the new level, booted in this process
//             (QV_BENCH_LEVEL_CHANGES level changes, 3 unless set); under callgrind with
//             --collect-atstart=no only those frames are counted, each change dumped as a part
//             of its own (the city frames before the tap are left out)
// With no arguments all four run; otherwise the named ones ("frame" needs all_100's longest
// level, so it runs all_100 too). Exits non-zero when a run is missing a level or fails.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS
#endif

#include "bench/levels/child_process.h"
#include "engine/app/launch_options.h"
#include "engine/core/scene.h"
#include "game/core/game_manager.h"
#include "game/core/scene_id.h"
#include "game/level/gameplay.h"
#include "game/run/finish/finish_line.h"
#include "game/run/player_controller.h"
#include "tests/testing/game_harness.h"

namespace {

using Clock = std::chrono::steady_clock;
using qv::bench::ChildOptions;
using qv::bench::ChildProcess;

// Bars (from the project's design): the hundred levels within a minute on one core, a frame of
// the longest level within a quarter millisecond, memory over a thousand levels flat within 5 MB.
constexpr double kAllLevelsBarSeconds = 60;
constexpr double kFrameBarMs = 0.25;
constexpr double kRssGrowthBarMb = 5;
constexpr int kAuthoredLevels = 100;
constexpr int kLongRunLevels = 1000;
// Past these the child is taken as hung (a level the bot cannot finish gives up after 240 s).
constexpr auto kAllLevelsTimeout = std::chrono::minutes(15);
constexpr auto kLongRunTimeout = std::chrono::minutes(45);
// A level's run that never ends in the in-process figure (game seconds).
constexpr double kFrameRunLimitSeconds = 300;

void Print(const char* name, double value, const char* unit) {
    std::printf("bench levels.%s %.4f %s\n", name, value, unit);
    std::fflush(stdout);
}

struct LevelLine {
    int level = 0;
    bool won = false;
    double seconds = 0;
};

// "level N won|lost power P coins C seconds S", as the bot prints it.
std::optional<LevelLine> ParseLevelLine(const std::string& text) {
    LevelLine line;
    char outcome[8] = {};
    double power = 0;
    int coins = 0;
    if (std::sscanf(text.c_str(), "level %d %7s power %lf coins %d seconds %lf", &line.level,
                    outcome, &power, &coins, &line.seconds) != 5)
        return std::nullopt;
    if (std::strcmp(outcome, "won") != 0 && std::strcmp(outcome, "lost") != 0) return std::nullopt;
    line.won = std::strcmp(outcome, "won") == 0;
    return line;
}

// The bot playing levels 1..last in the real executable on one CPU, with a fresh data folder.
ChildOptions BotRun(int last, const std::string& dataDir, int cpu) {
    ChildOptions o;
    o.binary = QV_GAME_BINARY;
    o.args = {"--headless", "--autoplay", "--levels",   "1-" + std::to_string(last),
              "--seed",     "1",          "--data-dir", dataDir};
    o.env = {"SDL_AUDIODRIVER=dummy"};
    o.cpu = cpu;
    return o;
}

// Levels of 1..last without a line, as " 7 12 ..." (empty when none is missing).
std::string Missing(const std::set<int>& seen, int last) {
    std::string missing;
    for (int n = 1; n <= last; ++n)
        if (!seen.count(n)) missing += " " + std::to_string(n);
    return missing;
}

struct AllLevelsResult {
    bool ok = false;
    int longestLevel = 0;
    double longestSeconds = 0;
};

AllLevelsResult AllHundredLevels(int cpu) {
    AllLevelsResult result;
    qv::bench::TempDir data("qv_bench_levels_");
    if (data.path().empty()) {
        std::fprintf(stderr, "levels.all_100: no temp folder\n");
        return result;
    }
    std::fprintf(stderr, "levels.all_100: the bot plays levels 1-%d on CPU %d...\n",
                 kAuthoredLevels, cpu);
    ChildProcess child;
    std::string error;
    const Clock::time_point start = Clock::now();
    if (!child.Start(BotRun(kAuthoredLevels, data.path().string(), cpu), error)) {
        std::fprintf(stderr, "levels.all_100: %s\n", error.c_str());
        return result;
    }
    std::set<int> seen;
    std::vector<int> lost;
    double gameSeconds = 0;
    std::string text;
    while (child.ReadLine(text, start + kAllLevelsTimeout)) {
        const auto line = ParseLevelLine(text);
        if (!line) continue;
        seen.insert(line->level);
        gameSeconds += line->seconds;
        if (!line->won) lost.push_back(line->level);
        if (line->seconds > result.longestSeconds) {
            result.longestSeconds = line->seconds;
            result.longestLevel = line->level;
        }
    }
    if (child.timedOut()) child.Kill();
    const int status = child.Wait();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();

    Print("all_100_wall", wall, "s");
    Print("realtime_factor", wall > 0 ? gameSeconds / wall : 0, "x");
    Print("lost", double(lost.size()), "count");
    std::fprintf(stderr, "levels.all_100: %.1f s wall (bar %.0f s), %.1f game s, exit %d%s\n", wall,
                 kAllLevelsBarSeconds, gameSeconds, status,
                 child.timedOut() ? ", killed: took too long" : "");
    if (!lost.empty()) {
        std::string levels;
        for (int n : lost)
            levels += " " + std::to_string(n);
        std::fprintf(stderr, "levels.all_100: lost level(s)%s\n", levels.c_str());
    }
    const std::string missing = Missing(seen, kAuthoredLevels);
    if (!missing.empty())
        std::fprintf(stderr, "levels.all_100: no line for level(s)%s\n", missing.c_str());
    result.ok = missing.empty() && status == 0;
    return result;
}

// The in-process game prints the bot's lines on stdout; while it runs they go to stderr, so that
// stdout holds only this program's figures.
class StdoutToStderr {
public:
    StdoutToStderr() {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~StdoutToStderr() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
        }
    }
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
    int saved_ = -1;
};

// The run is under way: the start button was pressed (the controller is switched on), the
// finish line has not been crossed and no result screen is up (a lost run keeps the controller).
// Asked only once the level scene exists, since the game manager's accessor would otherwise create
// a stray one during boot.
bool RunInProgress() {
    if (!game::Gameplay::Instance || game::GameManager::ShuttingDown()) return false;
    game::GameManager* manager = game::GameManager::Instance();
    game::PlayerController* pc = manager ? manager->GetPlayerController() : nullptr;
    if (!pc || !pc->enabled() || game::FinishLine::Finished) return false;
    const qv::Scene* result = qv::SceneManager::GetSceneByName(SceneName(game::SceneID::Result));
    return !(result && result->isLoaded());
}

double Percentile(std::vector<double> sorted, double fraction) {
    std::sort(sorted.begin(), sorted.end());
    const size_t at = std::min(sorted.size() - 1, size_t(fraction * double(sorted.size() - 1)));
    return sorted[at];
}

bool FrameOnLongestLevel(int level) {
    std::fprintf(stderr, "levels.frame: level %d in process...\n", level);
    std::vector<double> frameMs;
    {
        StdoutToStderr quiet;
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        qv::LaunchOptions options;
        options.autoplay = true;
        options.level = level;
        options.seed = 1;
        qv::testing::GameHarness game(options);
        if (!game.Boot()) {
            std::fprintf(stderr, "levels.frame: the game did not boot\n");
            return false;
        }
        // Boot scene, loading, start screen and the bot's tap come first.
        if (!game.RunUntil(RunInProgress, 60)) {
            std::fprintf(stderr, "levels.frame: the run never started\n");
            return false;
        }
        const int limit = int(kFrameRunLimitSeconds * 60);
        frameMs.reserve(size_t(limit));
        for (int i = 0; i < limit && RunInProgress(); ++i) {
            const Clock::time_point t0 = Clock::now();
            game.runner().Step(1.0 / 60.0);
            frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    if (frameMs.empty()) return false;
    const double median = Percentile(frameMs, 0.5);
    Print("frame_median_longest", median, "ms");
    Print("frame_median_longest.p95", Percentile(frameMs, 0.95), "ms");
    Print("frame_median_longest.level", level, "count");
    std::fprintf(stderr, "levels.frame: %zu frames, median %.4f ms (bar %.2f ms), max %.3f ms\n",
                 frameMs.size(), median, kFrameBarMs,
                 *std::max_element(frameMs.begin(), frameMs.end()));
    return true;
}

// The bot finishes a level, closes the result and taps NEXT LEVEL in the city: that frame leaves
// the city; the new level's scene is built in a following frame and its objects start in the one
// after, its first frame. Those frames together are the level change.
bool LevelStarts() {
    int changes = 3;
    if (const char* n = std::getenv("QV_BENCH_LEVEL_CHANGES")) changes = std::max(1, std::atoi(n));
    std::fprintf(stderr, "levels.level_start: %d level change(s) in process...\n", changes);
    std::vector<double> changeMs;
    std::vector<int> changeFrames;
    {
        StdoutToStderr quiet;
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        qv::LaunchOptions options;
        options.autoplay = true;
        options.level = 1;
        options.levelFrom = 1;
        options.levelTo = changes + 1;
        options.seed = 1;
        qv::testing::GameHarness game(options);
        if (!game.Boot()) {
            std::fprintf(stderr, "levels.level_start: the game did not boot\n");
            return false;
        }
        auto inCity = [] {
            if (game::GameManager::ShuttingDown()) return false;
            game::GameManager* manager = game::GameManager::Instance();
            return manager && manager->IsInCity();
        };
        const int limit = 60 * 60 * 4 * changes;
        for (int i = 0; i < limit && int(changeMs.size()) < changes; ++i) {
            if (!inCity()) {
                game.runner().Step(1.0 / 60.0);
                continue;
            }
            // In the city: step until a frame leaves it (the tap), then time until the new
            // level's first frame has run.
            const game::Gameplay* old = game::Gameplay::Instance.Get();
            // A city frame without the tap is not part of a change: its count is dropped.
            CALLGRIND_ZERO_STATS;
            CALLGRIND_TOGGLE_COLLECT;
            Clock::time_point t0 = Clock::now();
            game.runner().Step(1.0 / 60.0);
            if (inCity()) {
                CALLGRIND_TOGGLE_COLLECT;
                continue;
            }
            int frames = 1;
            bool built = false;
            for (; frames < 600 && !built; ++frames) {
                const game::Gameplay* now = game::Gameplay::Instance.Get();
                built = now && now != old;
                game.runner().Step(1.0 / 60.0);
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS;
            i += frames;
            if (!built) {
                std::fprintf(stderr, "levels.level_start: no new level after the tap\n");
                return false;
            }
            changeMs.push_back(ms);
            changeFrames.push_back(frames);
        }
    }
    if (int(changeMs.size()) < changes) {
        std::fprintf(stderr, "levels.level_start: %zu of %d level changes seen\n", changeMs.size(),
                     changes);
        return false;
    }
    Print("level_start_median", Percentile(changeMs, 0.5), "ms");
    Print("level_start_max", *std::max_element(changeMs.begin(), changeMs.end()), "ms");
    Print("level_start_frames", *std::max_element(changeFrames.begin(), changeFrames.end()),
          "count");
    Print("level_start_changes", double(changeMs.size()), "count");
    return true;
}

bool RssOverThousandLevels(int cpu) {
    qv::bench::TempDir data("qv_bench_levels_rss_");
    if (data.path().empty()) {
        std::fprintf(stderr, "levels.rss: no temp folder\n");
        return false;
    }
    std::fprintf(stderr, "levels.rss: the bot plays levels 1-%d on CPU %d (a few minutes)...\n",
                 kLongRunLevels, cpu);
    ChildProcess child;
    std::string error;
    const Clock::time_point start = Clock::now();
    if (!child.Start(BotRun(kLongRunLevels, data.path().string(), cpu), error)) {
        std::fprintf(stderr, "levels.rss: %s\n", error.c_str());
        return false;
    }
    std::set<int> seen;
    std::map<int, long> rssKb;  // level -> VmRSS when its line arrived
    std::string text;
    while (child.ReadLine(text, start + kLongRunTimeout)) {
        const auto line = ParseLevelLine(text);
        if (!line) continue;
        seen.insert(line->level);
        if (line->level % 100 == 0) {
            rssKb[line->level] = qv::bench::ResidentKilobytes(child.pid());
            std::fprintf(stderr, "levels.rss: level %d, %.1f MB\n", line->level,
                         double(rssKb[line->level]) / 1024);
        }
    }
    if (child.timedOut()) child.Kill();
    const int status = child.Wait();
    const std::string missing = Missing(seen, kLongRunLevels);
    if (!missing.empty())
        std::fprintf(stderr, "levels.rss: no line for %zu level(s), first:%.60s\n",
                     size_t(kLongRunLevels) - seen.size(), missing.c_str());
    const auto after100 = rssKb.find(100), after1000 = rssKb.find(kLongRunLevels);
    if (after100 == rssKb.end() || after1000 == rssKb.end() || after100->second < 0 ||
        after1000->second < 0) {
        std::fprintf(stderr, "levels.rss: the run ended early (exit %d)\n", status);
        return false;
    }
    // MB here are MiB, as /proc counts kilobytes of 1024 bytes.
    const double mb100 = double(after100->second) / 1024, mb1000 = double(after1000->second) / 1024;
    Print("rss_after_100", mb100, "MB");
    Print("rss_after_1000", mb1000, "MB");
    Print("rss_growth", mb1000 - mb100, "MB");
    std::fprintf(stderr, "levels.rss: growth %.1f MB (bar %.0f MB), exit %d\n", mb1000 - mb100,
                 kRssGrowthBarMb, status);
    return missing.empty() && status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::set<std::string> figures(argv + 1, argv + argc);
    for (const std::string& f : figures)
        if (f != "all_100" && f != "frame" && f != "rss" && f != "level_start") {
            std::fprintf(stderr, "usage: %s [all_100] [frame] [rss] [level_start]\n", argv[0]);
            return 2;
        }
    const bool all = figures.empty();
    const int cpu = qv::bench::PickCpu();
    bool ok = true;
    if (all || figures.count("all_100") || figures.count("frame")) {
        const AllLevelsResult hundred = AllHundredLevels(cpu);
        ok &= hundred.ok;
        if ((all || figures.count("frame")) && hundred.longestLevel > 0)
            ok &= FrameOnLongestLevel(hundred.longestLevel);
    }
    if (all || figures.count("level_start")) ok &= LevelStarts();
    if (all || figures.count("rss")) ok &= RssOverThousandLevels(cpu);
    return ok ? 0 : 1;
}
