#pragma once
// A straight run of the centre line between two points.
#include "game/level/road_creator/path.h"

namespace game::RoadCreator {

class LinearPath : public Path {
public:
    qv::Vec3 GetPointAtTime(float t) const override;
    /// Samples from P0 to P1 inclusive, never more than `spacing` apart.
    void CalculateEvenlySpacedPoints() override;
};

}  // namespace game::RoadCreator
