#pragma once
// The level bot (--autoplay): plays levels through the real input path only. It taps the start
// button, holds the finger down to run and slides it sideways to steer along the line the
// planner picks from the road ahead; it stops a transformation at its peak with a tap; after the
// result screen it prints "level N won|lost power P coins C seconds S" and goes on to the next
// level of --levels A-B (after a win as a player does: the result screen's close link, then the
// city's next-level button), quitting the app after the last one once its payouts have counted
// up. It follows the item-shop guide through the shop; on a screen it finds no way past it says so
// and quits with a failing status.
//
// It can play less well than it knows how: careless, it takes a wrong line at some of the rows
// (drawn from the seed, so a run repeats); hold-only, it never steers, and lifts the finger only
// for the fresh press that ends a transformation. It can
// buy, on each start screen, the upgrades its coins cover, and print its account of coins,
// money, skin progress and upgrade levels level by level (the balance report reads it).
#include <cstdint>
#include <random>
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/bot/plan_keeper.h"
#include "game/bot/road_reader.h"

namespace game {

class LevelBot : public qv::Component {
    QV_COMPONENT(LevelBot)
public:
    /// The levels to play, inclusive.
    int firstLevel = 1;
    int lastLevel = 1;
    /// Quit the app after the last level.
    bool quitAtEnd = true;
    /// Seconds of play after which a level that never reached its result counts as lost.
    static constexpr float kGiveUpSeconds = 240;
    float giveUpSeconds = kGiveUpSeconds;
    /// Percent of the rows ahead at which the bot heads for a random spot instead of its line.
    int careless = 0;
    /// Never steer, never tap in a run: the finger stays down from start to finish.
    bool holdOnly = false;
    /// Buy upgrades on the start screen while the coins cover one (the cheapest first).
    bool buyUpgrades = false;
    /// Print the account lines ("start level N coins ...", "finish level N ...", "end coins ...").
    bool ledger = false;
    uint64_t seed = 1;

    /// Lines printed so far (one per level), for tests.
    int played = 0;
    int wins = 0;
    std::string lastLine;
    /// Lines planned so far (the bot plans anew only when the road ahead or the body changed).
    int plans = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The line the bot prints for a level.
    static std::string ResultLine(int level, bool won, float power, int coins, float seconds);
    /// The account line at the start of a level: what the player brought to its start screen,
    /// what was spent there on upgrades, and the upgrade levels they start it with.
    static std::string StartLine(int level, int coins, int money, float skinProgress, int spent,
                                 int speedLv, int tallLv, int weightLv);

private:
    enum class Phase { WaitStart, Tapping, Running, Finished, Result, City, Next };

    void WaitForStart();
    void Run(float dt);
    void Finish(bool won);
    void LeaveResult(float dt);
    void LeaveCity(float dt);
    void NextLevel();
    void Feed(bool held);
    /// Presses the active button at `path` now and lets go next frame; false when none shows.
    bool TapButton(const char* path);
    void MoveOn(Phase next);
    /// Says which screen held the bot up and quits with a failing status.
    void GiveUp(const char* why);
    /// Taps through the item-shop guide (and out of the shop it leads to); false when there is
    /// neither a guide to follow nor a shop to leave.
    bool FollowShopGuide();
    /// A transformation gate offers its swing for a rewarded ad; the bot skips the ad and plays
    /// the level as it stands, as the level generator measures it (its planner counts the gate
    /// as nothing), so its results hang neither on the ad's fill nor on a finger resting on the
    /// card. False when no ad card is up.
    bool SkipRewardedAd();
    /// Taps the cheapest upgrade card the coins cover; false when none is left to buy.
    bool BuyUpgrade();
    /// Where the bot heads for the row at `rowZ` instead of `lineX`, when it is careless there.
    float CarelessX(float rowZ, float lineX, float centreX, float halfWidth);
    void PrintLine(const std::string& line);

    Phase phase_ = Phase::WaitStart;
    int level_ = 1;
    int waitFrames_ = 0;
    float phaseSeconds_ = 0;
    float closeShownFor_ = 0;
    bool releaseNext_ = false;
    bool rated_ = false;
    bool gaveUp_ = false;  // the rating prompt's star is lit: its rate button comes next
    float seconds_ = 0;
    float readIn_ = 0;
    float targetX_ = 0;
    qv::Vec2 pointer_{0, 0};
    bool held_ = false;
    float lastPower_ = 0, lastTall_ = 0, lastWeight_ = 0;
    bot::RoadReader reader_;
    bot::PlanKeeper keeper_;
    std::mt19937_64 rng_;
    float rowDecidedZ_ = -1e9f, rowX_ = 0;
    bool rowWrong_ = false;
    bool ledgerStarted_ = false;
    int arrivedCoins_ = 0, spent_ = 0;
};

/// Adds the bot to the game when the command line asks for autoplay (called after boot).
void InstallLevelBot();
/// Registers the bot's component types.
void RegisterBotTypes();

}  // namespace game
