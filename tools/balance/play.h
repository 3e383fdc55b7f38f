#pragma once
// The players of the balance report: the level bot in a few styles, each playing the levels in
// order from a new profile on the release game, headless, with its account printed per level.
// Their lines become one row per style and level, kept as levels.csv.
#include <string>
#include <vector>

namespace qv::balance {

struct Style {
    std::string name;
    /// The game's options for this style, after --autoplay.
    std::string args;
    std::string description;
};

/// Best line, careless line and only holding, each without and with upgrades bought.
const std::vector<Style>& Styles();

struct LevelRow {
    int level = 0;
    bool won = false;
    double power = 0;  // at the boss (a loss: at the last moment alive)
    int gems = 0;      // coins picked up on the road
    double seconds = 0;
    double tall = 0, weight = 0;  // the body at the finish
    int arrived = 0;  // coins on the level's start screen, before anything was bought there
    int spent = 0;    // coins spent there on upgrades
    int speedLv = 0, tallLv = 0, weightLv = 0;  // the upgrades the level was played with
    int skin = 0;                               // skin progress in percent on the start screen
    int money = 0;
    int held = 0;  // coins once the level's payouts were in

    /// Coins the level paid: gems, bonus and boss.
    int Earned() const { return held - (arrived - spent); }
};

struct StyleRun {
    std::string style;
    std::vector<LevelRow> levels;  // first to last, none missing
    /// Why the run is not whole (a missing level, a bot that gave up); empty when it is.
    std::string problem;
};

/// The run of one style from the bot's output for levels `first`..`last`.
StyleRun ParseRun(const std::string& style, const std::string& output, int first, int last);

/// Plays every style over `first`..`last` with `game`, `jobs` games at a time.
std::vector<StyleRun> PlayStyles(const std::string& game, int first, int last, int jobs);

/// levels.csv: one row per style and level, numbers as the game printed them.
std::string LevelsCsv(const std::vector<StyleRun>& runs);
/// Reads levels.csv back; false with `error` on a malformed file.
bool ReadLevelsCsv(const std::string& text, std::vector<StyleRun>& runs, std::string& error);

}  // namespace qv::balance
