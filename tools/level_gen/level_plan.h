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

}  // namespace level_gen
