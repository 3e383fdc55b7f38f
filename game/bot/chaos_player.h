#pragma once
// The clumsy player (--chaos SEED): plays the way people do rather than the way the level bot
// does. In a run it holds and lets go at random and swipes wide and fast both ways; on every other
// screen it taps whatever visible, enabled control it likes (now and then one that leaves the
// screen), walks about the city, and goes on through the result, the city and the next level.
// Its hold-only form keeps the finger down through every run (lifting it only for the fresh
// press that ends a transformation) and only taps its way on.
//
// It watches for dead ends and stops at the first one, naming the seed, the level and the
// screen: a run that neither wins nor loses within a limit from the road's length, a screen that
// holds the player for more than `stuckSeconds` without anything changing, and a save record
// that cannot be read or has gone back in level.
#include <cstdint>
#include <random>
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace game {

class BuildTile;

class ChaosPlayer : public qv::Component {
    QV_COMPONENT(ChaosPlayer)
public:
    uint64_t seed = 1;
    /// Keep the finger down through every run; tap only the controls that lead on.
    bool holdOnly = false;
    /// Runs to play before the player is done.
    int runs = 3;
    /// Seconds of real time a screen may hold the player with nothing changing.
    float stuckSeconds = 30;
    /// Quit the app when done (with a failing status after a fault).
    bool quitAtEnd = true;

    // What happened, for the command line and for tests.
    bool done = false;
    std::string failure;  // empty while no fault was met
    int runsPlayed = 0;
    int wins = 0;
    int startLevel = 0, highestLevel = 0;
    /// Rows of a gate pair passed in a run without either gate taken (the hold-only player
    /// must meet one in every row).
    int gateRowsMissed = 0;
    int gateRowsPassed = 0;
    /// Runs lost by a fall off the road (or off the bonus road).
    int fallsOff = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The screen the player is on, as the messages name it.
    static std::string ScreenName();

private:
    void PlayRun(float dt);
    void ActOnScreen(float dt);
    void RunEnded();
    void CountGateRows();
    void Fail(const std::string& what);
    void Finish();
    void Feed(bool held);
    bool TapRandomControl();
    std::string Signature() const;
    std::string VisibleControls() const;
    BuildTile* RandomTile();
    float Uniform(float lo, float hi);
    bool Chance(float p);

    std::mt19937_64 rng_;
    qv::Vec2 pointer_{0, 0};
    bool held_ = false;
    bool releaseNext_ = false;
    float seconds_ = 0;
    // The stuck detector.
    std::string signature_;
    float unchangedFor_ = 0;
    // The run under way.
    bool inRun_ = false;
    float runningFor_ = 0;
    float runSeconds_ = 0, runLimit_ = 0, runEndZ_ = 0;
    float finaleFor_ = 0;
    int runLevel_ = 0;
    // The gesture under way: 0 hold, 1 lift, 2 swipe; and off the road, the next tap or walk.
    int gesture_ = 0;
    float gestureLeft_ = 0, swipeSpeed_ = 0;
    float nextAction_ = 0, walkLeft_ = 0;
    qv::Vec2 walkDir_{0, 0};
};

/// Adds the clumsy player when the command line asks for it (--chaos SEED, --hold-only).
void InstallChaosPlayer();

}  // namespace game
