/*
 * Runs the game headless once per play style and turns its printed account into rows. PlayStyles
 * hands the entries of Styles() to worker threads, catches the text of one game process per style
 * and passes it to ParseRun, which gathers the lines of a level and notes the first thing that
 * went wrong. LevelsCsv writes such runs as text and ReadLevelsCsv rebuilds them, without the
 * problem text. The header, the print format and the scan format share one column order and must
 * change together.
 */
#include "tools/balance/play.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace qv::balance {

const std::vector<Style>& Styles() {
    // The names are keys: the report looks up "best", "careless", "hold" and "best+upgrades" by
    // exact text and dashes the lines of names holding "+upgrades". The position picks a style's
    // chart colour, and the ad chart draws "best" and "careless" with colours 0 and 1, so those
    // two stay first.
    static const std::vector<Style> styles = {
        {"best", "", "the level bot's best line, nothing bought"},
        {"careless", "--careless 25", "the bot taking a wrong spot at a quarter of the rows"},
        {"hold", "--hold-only", "a player who only holds the finger down"},
        {"best+upgrades", "--buy-upgrades",
         "the best line, buying on each start screen the upgrades its coins cover"},
        {"careless+upgrades", "--careless 25 --buy-upgrades", "careless, buying upgrades"},
        {"hold+upgrades", "--hold-only --buy-upgrades", "only holding, buying upgrades"},
    };
    return styles;
}

StyleRun ParseRun(const std::string& style, const std::string& output, int first, int last) {
    StyleRun run{style, {}, {}};
    std::map<int, LevelRow> rows;
    std::map<int, int> seen;  // level -> lines met: start 1, result 2, finish 4
    int endCoins = -1;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        LevelRow r;
        int level = 0, n = 0;
        // Seven characters from %7s and the closing zero fill this exactly.
        char outcome[8] = {};
        // %n does not add to sscanf's count, so a whole line gives 8, not 9. Values land in the
        // scratch row first, so a half-matched line leaves the table alone.
        if (std::sscanf(line.c_str(),
                        "start level %d coins %d money %d skin %d spent %d speed %d tall %d "
                        "weight %d%n",
                        &level, &r.arrived, &r.money, &r.skin, &r.spent, &r.speedLv, &r.tallLv,
                        &r.weightLv, &n) == 8) {
            LevelRow& row = rows[level];
            row.arrived = r.arrived, row.money = r.money, row.skin = r.skin, row.spent = r.spent;
            row.speedLv = r.speedLv, row.tallLv = r.tallLv, row.weightLv = r.weightLv;
            seen[level] |= 1;
        } else if (std::sscanf(line.c_str(), "level %d %7s power %lf coins %d seconds %lf", &level,
                               outcome, &r.power, &r.gems, &r.seconds) == 5) {
            LevelRow& row = rows[level];
            row.won = std::string(outcome) == "won";
            row.power = r.power, row.gems = r.gems, row.seconds = r.seconds;
            seen[level] |= 2;
        } else if (std::sscanf(line.c_str(), "finish level %d tall %lf weight %lf", &level, &r.tall,
                               &r.weight) == 3) {
            rows[level].tall = r.tall, rows[level].weight = r.weight;
            seen[level] |= 4;
        } else if (std::sscanf(line.c_str(), "end coins %d", &endCoins) == 1) {
        } else if (line.find("gave up") != std::string::npos ||
                   line.find("cannot be played") != std::string::npos) {
            // The first such line is kept. It is set before the level check below, so the game's
            // own words are reported rather than the gap that follows from them.
            if (run.problem.empty()) run.problem = line;
        }
    }
    for (int level = first; level <= last; ++level) {
        // A whole level has all three bits, 1 + 2 + 4 = 7; a level never met reads as 0. The walk
        // stops at the first gap, so the rows kept are an unbroken stretch from `first`.
        if (seen[level] != 7) {
            if (run.problem.empty())
                run.problem = "no whole account of level " + std::to_string(level);
            break;
        }
        LevelRow row = rows[level];
        row.level = level;
        // What the level paid is in once the next start screen (or the end of the run) shows it.
        row.held = level < last ? rows[level + 1].arrived : endCoins;
        // With 120 coins on arrival, 50 spent and 100 on the next start screen, held is 100 and
        // Earned() gives 100 - (120 - 50) = 30.
        run.levels.push_back(row);
    }
    // Still -1 when no "end coins" line was met.
    if (run.problem.empty() && endCoins < 0)
        run.problem = "the run did not end after its last level";
    if (!run.problem.empty()) run.problem = style + ": " + run.problem;
    return run;
}

std::vector<StyleRun> PlayStyles(const std::string& game, int first, int last, int jobs) {
    const std::vector<Style>& styles = Styles();
    // Sized up front, so threads write to separate elements without a lock and the results keep
    // the order of Styles() whichever game ends first.
    std::vector<StyleRun> runs(styles.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic step gives an index to one worker only; a worker that draws one past the end
        // stops.
        for (size_t i; (i = next++) < styles.size();) {
            const auto dataDir =
                std::filesystem::temp_directory_path() /
                ("qv_balance_" + std::to_string(::getpid()) + "_" + std::to_string(i));
            // A folder left over under the same name would bring an old profile into the run.
            std::filesystem::remove_all(dataDir);
            std::ostringstream cmd;
            // The style's options go in unquoted so that the shell splits "--careless 25" into two
            // words. Error output is merged in so that ParseRun sees those lines too.
            cmd << "SDL_AUDIODRIVER=dummy '" << game << "' --headless --autoplay --levels " << first
                << "-" << last << " --seed 1 --ledger " << styles[i].args << " --data-dir '"
                << dataDir.string() << "' 2>&1";
            std::string output;
            if (FILE* pipe = ::popen(cmd.str().c_str(), "r")) {
                char buf[512];
                while (std::fgets(buf, sizeof buf, pipe))
                    output += buf;
                ::pclose(pipe);
            }
            std::filesystem::remove_all(dataDir);
            // If the game could not be started the output is empty, and ParseRun reports the first
            // level as missing.
            runs[i] = ParseRun(styles[i].name, output, first, last);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, jobs); ++j)
        threads.emplace_back(worker);
    // The workers hold references to locals of this function, so they must end before it returns.
    for (std::thread& t : threads)
        t.join();
    return runs;
}

namespace {
constexpr const char* kHeader =
    "style,level,won,power,gems,coins_earned,coins_held,seconds,tall,weight,coins_on_start,"
    "spent_on_upgrades,speed_lv,tall_lv,weight_lv,skin_progress,money";
}

std::string LevelsCsv(const std::vector<StyleRun>& runs) {
    std::string out = std::string(kHeader) + "\n";
    char line[256];
    for (const StyleRun& run : runs)
        for (const LevelRow& r : run.levels) {
            // coins_earned is derived from held, arrived and spent; the reader scans it and drops
            // it.
            std::snprintf(line, sizeof line,
                          "%s,%d,%d,%.2f,%d,%d,%d,%.1f,%.2f,%.2f,%d,%d,%d,%d,%d,%d,%d\n",
                          run.style.c_str(), r.level, r.won ? 1 : 0, r.power, r.gems, r.Earned(),
                          r.held, r.seconds, r.tall, r.weight, r.arrived, r.spent, r.speedLv,
                          r.tallLv, r.weightLv, r.skin, r.money);
            out += line;
        }
    return out;
}

bool ReadLevelsCsv(const std::string& text, std::vector<StyleRun>& runs, std::string& error) {
    runs.clear();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return error = "not a levels.csv header", false;
    for (int number = 2; std::getline(in, line); ++number) {
        const size_t comma = line.find(',');
        LevelRow r;
        int won = 0, earned = 0;
        // The style is what stands before the first comma, so its name cannot hold one. A blank
        // line fails here as well, and the rows read before a bad line stay in `runs`.
        if (comma == std::string::npos ||
            std::sscanf(
                line.c_str() + comma + 1, "%d,%d,%lf,%d,%d,%d,%lf,%lf,%lf,%d,%d,%d,%d,%d,%d,%d",
                &r.level, &won, &r.power, &r.gems, &earned, &r.held, &r.seconds, &r.tall, &r.weight,
                &r.arrived, &r.spent, &r.speedLv, &r.tallLv, &r.weightLv, &r.skin, &r.money) != 16)
            return error = "line " + std::to_string(number) + " cannot be read", false;
        r.won = won != 0;
        const std::string style = line.substr(0, comma);
        // A change of name starts a new run, so the rows of one style must stand together.
        if (runs.empty() || runs.back().style != style) runs.push_back({style, {}, {}});
        runs.back().levels.push_back(r);
    }
    return true;
}

}  // namespace qv::balance
