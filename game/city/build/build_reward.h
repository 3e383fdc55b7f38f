#pragma once
// A reward gem thrown out of a build tile: it arcs high from the progress ring to a spot near
// the tile, then lies there spinning until the player collects it (its own Gem does that).
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace game {

class BuildReward : public qv::Component {
    QV_COMPONENT(BuildReward)
public:
    /// Degrees per second about its own up axis once landed.
    float selfRotationSpeed = 50;
    qv::Vec3 startPoint{0, 0, 0};
    qv::Vec3 endPoint{0, 0, 0};
    qv::Vec3 controlPoint{0, 0, 0};
    float flightDuration = 1;
    float flightTime = 0;
    bool startUpdate = false;

    /// Starts the flight from above `startP` to just above `endP`, arcing up.
    void SetPoint(const qv::Vec3& startP, const qv::Vec3& endP);
    static qv::Vec3 BezierCurve(const qv::Vec3& p0, const qv::Vec3& p1, const qv::Vec3& p2,
                                float t);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void EnableCollider(bool enabled);
};

}  // namespace game
