/*
 * Samples a three-point curve by walking it in small parameter steps and dropping a point each
 * time the walked distance reaches the spacing. Points, tangents, normals and times are filled
 * together, so one index refers to the same sample in all four. Path::Create stores the control
 * points before it starts the walk.
 */
#include "game/level/road_creator/curve_path.h"

#include <cmath>

namespace game::RoadCreator {

// The three weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25. Three control points must
// be present, as there is no check here.
qv::Vec3 CurvePath::GetPointOnCurve(float t) const {
    const float u = 1 - t;
    return u * u * points[0] + 2 * u * t * points[1] + t * t * points[2];
}

qv::Vec3 CurvePath::EvaluateCurveDerivative(float t) const {
    return 2 * (1 - t) * (points[1] - points[0]) + 2 * t * (points[2] - points[1]);
}

void CurvePath::CalculateEvenlySpacedPoints() {
    evenlySpacedPoints.clear();
    tangents.clear();
    normals.clear();
    times.clear();
    // Too few points or no positive spacing leaves all the lists empty; a spacing of 0 would also
    // never end the inner loop.
    if (points.size() < 3 || spacing <= 0) return;
    const qv::Vec3 p0 = points[0];
    evenlySpacedPoints.push_back(p0);
    tangents.push_back(EvaluateCurveDerivative(0));
    normals.push_back(qv::Vectors::Up);
    times.push_back(0);
    previousPoints = p0;
    distanceSinceLastEvenPoint = 0;

    // The step count only sets how finely the curve is walked between samples.
    const qv::Vec3 sum = points[0] + points[1] + points[2];
    const float estimate = glm::length(points[0] - sum) + glm::length(points[2] - sum);
    const int divisions = int(std::ceil(estimate * resolution * 10));
    for (int k = 1; k <= divisions; ++k) {
        time = float(k) / float(divisions);
        const qv::Vec3 q = GetPointOnCurve(time);
        distanceSinceLastEvenPoint += glm::length(previousPoints - q);
        while (distanceSinceLastEvenPoint >= spacing) {
            // The step went past the sample by this much, so the sample lies that far back from q.
            // With spacing 0.5 and steps of 0.3, the second step reaches 0.6 and the sample is 0.1
            // behind q.
            const float overshoot = distanceSinceLastEvenPoint - spacing;
            const qv::Vec3 sample = q + SafeNormalize(previousPoints - q) * overshoot;
            evenlySpacedPoints.push_back(sample);
            const qv::Vec3 tangent =
                SafeNormalize(EvaluateCurveDerivative(time + overshoot / spacing));
            tangents.push_back(tangent);
            const qv::Vec3 side = SafeNormalize(glm::cross(tangent, qv::Vectors::Up));
            normals.push_back(-SafeNormalize(glm::cross(tangent, side)));
            times.push_back(time);
            previousPoints = sample;
            // The remainder counts towards the next sample, which keeps the spacing from drifting.
            distanceSinceLastEvenPoint = overshoot;
        }
        previousPoints = q;
    }
}

}  // namespace game::RoadCreator
