#pragma once
// The level bot (--autoplay): plays levels through the real input path only. It taps the start
// button, holds the finger down to run and slides it sideways to steer along the line the
// planner picks from the road ahead; it stops a transformation at its peak with a tap; after the
// result screen it prints "level N won|lost power P coins C seconds S" and goes on to the next
// level of --levels A-B (after a win as a player does: the result screen's close link, then the
// city's next-level button), quitting the app after the last one once its payouts have counted
// up. It follows the item-shop guide through the shop; on a screen it finds no way past it says so
// and quits with a failing status.
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"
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
    float giveUpSeconds = 240;

    /// Lines printed so far (one per level), for tests.
    int played = 0;
    int wins = 0;
    std::string lastLine;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The line the bot prints for a level.
    static std::string ResultLine(int level, bool won, float power, int coins, float seconds);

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

    Phase phase_ = Phase::WaitStart;
    int level_ = 1;
    int waitFrames_ = 0;
    float phaseSeconds_ = 0;
    float closeShownFor_ = 0;
    bool releaseNext_ = false;
    bool rated_ = false;
    bool gaveUp_ = false;  // the rating prompt's star is lit: its rate button comes next
    float seconds_ = 0;
    float replanIn_ = 0;
    float targetX_ = 0;
    qv::Vec2 pointer_{0, 0};
    bool held_ = false;
    float lastPower_ = 0;
    bot::RoadReader reader_;
};

/// Adds the bot to the game when the command line asks for autoplay (called after boot).
void InstallLevelBot();
/// Registers the bot's component types.
void RegisterBotTypes();

}  // namespace game
