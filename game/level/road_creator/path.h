#pragma once
// A piece of a road's centre line (a straight run or a rounded corner), sampled at an even
// spacing with one forward direction per sample.
#include <vector>

#include "engine/math/math.h"

namespace game::RoadCreator {

class Path {
public:
    virtual ~Path() = default;

    float spacing = 0.2f;
    float resolution = 1;
    std::vector<qv::Vec3> evenlySpacedPoints;
    std::vector<qv::Vec3> tangents;
    std::vector<qv::Vec3> normals;
    std::vector<qv::Vec3> points;

    virtual qv::Vec3 GetPointAtTime(float t) const = 0;
    virtual void CalculateEvenlySpacedPoints() = 0;
    /// Stores the control points and settings, then samples the path.
    virtual void Create(std::vector<qv::Vec3> controlPoints, float spacingValue,
                        float resolutionValue);

    const std::vector<qv::Vec3>& EvenlyPoints() const { return evenlySpacedPoints; }
    const std::vector<qv::Vec3>& Tangents() const { return tangents; }
    const std::vector<qv::Vec3>& Normals() const { return normals; }
};

/// `v` scaled to length 1, or zero when it is too short to have a direction.
qv::Vec3 SafeNormalize(const qv::Vec3& v);

}  // namespace game::RoadCreator
