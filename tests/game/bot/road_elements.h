#pragma once
// Road elements for the planner's tests, written the way a level places them.
#include "game/bot/line_planner.h"

namespace game::bot::testing {

inline RoadElement At(ElementKind kind, const char* calc, float x, float z, float half = 1.4f) {
    RoadElement e;
    e.effect = {kind, calc, ""};
    e.x = x;
    e.z = z;
    e.halfWidth = half;
    return e;
}

}  // namespace game::bot::testing
