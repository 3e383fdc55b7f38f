#pragma once
// Looks down the road and picks the line through it that pays most: which side of each gate
// pair to take, what to steer around, where a spring pad carries the body over a wall. It works
// on a flat list of elements (kind, expressions, where they stand and how wide they are), so the
// level bot feeds it the live road and the level generator feeds it the level it is writing.
#include <functional>
#include <vector>

#include "game/bot/size_model.h"

namespace game::bot {

/// One trigger on the road, in world units (forward is +z).
struct RoadElement {
    /// A gem's `first` text may hold how many gems it stands for (a portal to the bonus area).
    Effect effect;
    float x = 0;
    float z = 0;
    /// Half of the trigger's extent across the road.
    float halfWidth = 0.5f;
    /// Elements this one (a transmuter pad) moves out of the way when touched.
    std::vector<int> clears;
};

struct PlanInput {
    std::vector<RoadElement> elements;
    /// Road centre x at a distance z.
    std::function<float(float)> centre = [](float) { return 0.f; };
    float startX = 0;
    float startZ = 0;
    BodySize start;
};

struct PlannedRow {
    float z = 0;
    float x = 0;
};

struct LineOutcome {
    BodySize size;
    int gems = 0;
    bool alive = true;
    /// The lateral position chosen at each row of elements ahead, nearest first.
    std::vector<PlannedRow> rows;
    /// What the line pays: the boss payout (power x 100) plus the gems; dead lines pay nothing.
    float Payout() const { return alive ? size.Power() * 100.f + float(gems) : 0.f; }
};

/// Half the body's width and the margin kept from an element's edge when deciding hit or miss.
constexpr float kBodyRadius = 0.5f;
constexpr float kEdgeMargin = 0.2f;
/// How far the body can move sideways per unit run forward (with room to react).
constexpr float kLateralPerForward = 0.45f;
/// A spring jump: no contact from this far past the pad ...
constexpr float kJumpClearFrom = 2.5f;
/// ... up to this far, and the body lands (lane locked) this far past it.
constexpr float kJumpClearTo = 10.5f;
constexpr float kJumpLands = 13.5f;

/// The best line that stays alive (or, when none does, the one that lives longest).
LineOutcome PlanBestLine(const PlanInput& input);

/// The line of a player who holds the finger down and never steers: straight ahead at
/// `startX`, through whatever stands in the way.
LineOutcome FollowStraightLine(const PlanInput& input);

}  // namespace game::bot
