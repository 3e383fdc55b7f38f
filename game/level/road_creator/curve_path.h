#pragma once
// A rounded corner of the centre line: a quadratic Bezier curve over three points, sampled at an
// even distance along the curve.
#include <vector>

#include "engine/core/game_object.h"
#include "game/level/road_creator/path.h"

namespace game::RoadCreator {

class CurvePath : public Path {
public:
    std::vector<float> times;
    qv::Vec3 previousPoints{0, 0, 0};
    float distanceSinceLastEvenPoint = 0;
    float segmentLength = 0;
    float percentBetweenIndices = 0;
    int indexAtTime = 0;
    float time = 0;
    qv::Handle<qv::GameObject> go;

    qv::Vec3 GetPointOnCurve(float t) const;
    qv::Vec3 EvaluateCurveDerivative(float t) const;
    qv::Vec3 GetPointAtTime(float t) const override { return GetPointOnCurve(t); }
    /// Samples from P0 at `spacing` along the curve; P2 itself is not a sample.
    void CalculateEvenlySpacedPoints() override;
};

}  // namespace game::RoadCreator
