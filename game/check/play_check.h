#pragma once
// The checker's playing half (`quorvane --check --play`): every level is played on the real
// game, headless, in processes of its own (several at a time), by the level bot and by a player
// who only holds the finger down; their result lines are then judged against the rules below.
#include <string>
#include <vector>

namespace game::check {

/// The last level a player who only holds the finger down may finish: a new player who has not
/// learnt to steer yet gets through the first levels (paid clearly less than the best line),
/// and from the next one on holding loses. The level generator plans every level by it.
inline constexpr int kLastLevelWonByHolding = 3;

/// How one level played.
struct LevelPlay {
    int level = 0;        // the slot it was played in (1..100)
    std::string label;    // its file, as the messages name it
    std::string problem;  // why a run gave no result (it crashed, printed no line)
    bool botPlayed = false, botWon = false;
    float botPower = 0, botSeconds = 0;  // power at the boss, seconds of game time
    int botCoins = 0;
    bool holdPlayed = false, holdWon = false, holdFell = false;
    float holdPower = 0;
    int holdCoins = 0, holdRowsMissed = 0;
};

/// The rules a played level is held to. The bands are wide enough for the shipped levels: their
/// bot power at the boss scatters by up to eight times around its neighbours' (the bot's line
/// through a row of multipliers decides it), and their times climb smoothly but for level 53,
/// 41 % longer than the levels around it.
struct PlayRules {
    /// Seconds of game time the bot may take over a level, from the start to the result.
    float maxBotSeconds = 150;
    /// Played levels on each side of a level that give the curve it is held to.
    int curveWindow = 3;
    /// The bot's power at the boss may be at most this many times above or below the median
    /// of its neighbours'.
    float powerFactor = 10;
    /// The bot's seconds may be at most this fraction off the median of its neighbours'.
    float timeBand = 0.45f;
    /// A holding player may finish only up to this level ...
    int lastLevelWonByHolding = kLastLevelWonByHolding;
    /// ... and paid clearly less than the bot, as the generator plans every level: bot payout
    /// >= factor x holding payout + plus (payout: power x 100 + coins).
    float holdPayFactor = 1.3f;
    int holdPayPlus = 5;
};

/// Reads the bot's "level N won|lost power P coins C seconds S" line for `play.level` out of a
/// run's output; false when there is none.
bool ReadBotLine(const std::string& output, LevelPlay& play);
/// Reads the holding player's first "chaos: ... run 1 won|lost after T s power P coins C gate
/// rows missed M[ fell off the road]" line; false when there is none.
bool ReadHoldLine(const std::string& output, LevelPlay& play);

/// The faults of the played levels, `file: message` each: a level the bot loses or takes too
/// long over, a holding player who falls off the road, slips through a row of gates, wins a
/// level past the first ones or wins one of those as well as the bot, and a level whose bot
/// power or time is out of line with its neighbours'.
std::vector<std::string> PlayFaults(std::vector<LevelPlay> plays, const PlayRules& rules);

/// What to play: a slot and the file it names, and a folder whose Resources/ win over the
/// assets (the named file laid out as the slot's level), empty for the shipped one.
struct PlaySlot {
    int level = 0;
    std::string label;
    std::string overlay;
};

/// Plays every slot with the bot and with the holding player, each run a process of the
/// executable `exe` in a fresh data folder, `jobs` processes at a time. `assetsRoot` (may be
/// empty) is handed on to them.
std::vector<LevelPlay> PlaySlots(const std::string& exe, const std::vector<PlaySlot>& slots,
                                 const std::string& assetsRoot, int jobs);

/// The slot a level file is played in: the number of a "levelNNN" file name, else 1.
int SlotOfFile(const std::string& path);

}  // namespace game::check
