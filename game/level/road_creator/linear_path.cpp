/*
 * Interpolates and samples a straight segment, giving every sample the same direction and normal.
 * With fewer than two control points, sampling leaves the lists empty.
 */
#include "game/level/road_creator/linear_path.h"

#include <cmath>

namespace game::RoadCreator {

qv::Vec3 LinearPath::GetPointAtTime(float t) const {
    if (points.size() < 2) return points.empty() ? qv::Vec3(0) : points[0];
    // t is not clamped, so values outside 0..1 continue the line beyond its ends.
    return points[0] + (points[1] - points[0]) * t;
}

void LinearPath::CalculateEvenlySpacedPoints() {
    evenlySpacedPoints.clear();
    tangents.clear();
    normals.clear();
    if (points.size() < 2) return;
    const qv::Vec3 p0 = points[0], delta = points[1] - points[0];
    const qv::Vec3 forward = SafeNormalize(delta);
    const qv::Vec3 side = SafeNormalize(glm::cross(forward, qv::Vectors::Up));
    const qv::Vec3 up = -SafeNormalize(glm::cross(forward, side));
    // Rounding up shortens the step to fit: a length of 1.2 at spacing 0.5 gives 3 steps of 0.4. A
    // zero length or spacing leaves just the first point.
    int n = spacing > 0 ? int(std::ceil(glm::length(delta) / spacing)) : 0;
    evenlySpacedPoints.reserve(size_t(n) + 1);
    evenlySpacedPoints.push_back(p0);
    tangents.push_back(forward);
    normals.push_back(up);
    for (int k = 1; k <= n; ++k) {
        evenlySpacedPoints.push_back(p0 + delta * std::min(float(k) / float(n), 1.f));
        tangents.push_back(forward);
        normals.push_back(up);
    }
}

}  // namespace game::RoadCreator
