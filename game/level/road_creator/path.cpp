/*
 * Stores a path's inputs before calling the subclass's sampler, which reads them, and normalises
 * vectors without dividing by a length near zero.
 */
#include "game/level/road_creator/path.h"

namespace game::RoadCreator {

void Path::Create(std::vector<qv::Vec3> controlPoints, float spacingValue, float resolutionValue) {
    points = std::move(controlPoints);
    spacing = spacingValue;
    resolution = resolutionValue;
    CalculateEvenlySpacedPoints();
}

qv::Vec3 SafeNormalize(const qv::Vec3& v) {
    float len = glm::length(v);
    return len < 0.00001f ? qv::Vec3(0, 0, 0) : v / len;
}

}  // namespace game::RoadCreator
