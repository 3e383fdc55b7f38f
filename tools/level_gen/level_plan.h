#pragma once
// The difficulty curve: for a level number, the road (parts, lateral bends, pools) and the rows
// of gates, obstacles and pickups along it, with the effect each one has on the body so the
// plan can be checked before it is written.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/bot/line_planner.h"

namespace level_gen {

/// One prefab instance of a row, `offset` across the road from its centre.
struct Item {
    std::string prefab;  // resource path, or empty for a piece composed in place (the switch)
    std::string name;
    float offset = 0;
    nlohmann::ordered_json overrides = nlohmann::ordered_json::object();
    game::bot::Effect effect;
    float halfWidth = 0.5f;
    /// For a switch: the names of the items of the row it clears.
    std::vector<std::string> clears;
    std::string clearsRow;
};

/// Items met together at one distance.
struct Row {
    float z = 0;  // world z
    std::vector<Item> items;
};

/// A stretch of solid road: its start and the control points in world space.
struct Part {
    std::vector<std::pair<float, float>> points;  // (x, z), first is the part's origin
};

struct RootPiece {
    std::string prefab;
    std::string name;
    float x = 0, z = 0;
};

struct LevelPlan {
    int number = 1;
    int theme = 1;
    std::vector<Part> parts;
    std::vector<Row> rows;
    std::vector<RootPiece> pieces;  // water pools and bonus areas, placed at the level's root
    float finishZ = 0;
    /// What the level brings in for the first time (for the designers' table).
    std::vector<std::string> introduces;

    /// Road centre x at world z (on the control polyline).
    float CentreAt(float z) const;
};

/// The plan of level `number` (1..100); the same number always gives the same plan.
LevelPlan MakePlan(int number);

/// Half the road's width: every road part is this wide either side of its centre line.
inline constexpr float kRoadHalfWidth = 3;

/// The rows of a pair of height or width gates that leave a line across the road meeting no
/// gate or both of them (a gap between the two, an overlap, or road left uncovered at an edge);
/// one text per such row, empty when every pair spans the road.
std::vector<std::string> GateRowFaults(const LevelPlan& plan);

/// The flat element list the line planner reads, as the bot will see it on the road.
game::bot::PlanInput PlannerInput(const LevelPlan& plan);

/// How a player who holds the finger down and never steers may come through a plan, from the
/// base size or a few upgrade levels above it: the body runs straight on from the start. Of two
/// gates under it, it takes the one its middle is over (the first of the row right on their seam),
/// either of them where the seam passes within a hair of its middle (the planner's edge margin); an
/// element it passes within a hair of, or a cutter (a short body runs under the blade), it may
/// touch or not; and a transformation it touches may stop at the top of its swing. Every such way
/// is followed.
struct HoldingOutcome {
    /// Some way through finishes alive.
    bool survives = false;
    /// The most any way that finishes alive pays (power x 100 + gems).
    float bestPayout = 0;
};
HoldingOutcome HoldingOutcomes(const LevelPlan& plan);

/// The promises a plan of level `plan.number` is made to keep, one text per broken one: the
/// best line finishes alive from the base size; it pays at least 1.3 times the careless
/// straight line plus 5; and past the levels a new player may finish by only holding, holding
/// loses on every way through.
std::vector<std::string> BrokenPromises(const LevelPlan& plan);

}  // namespace level_gen
