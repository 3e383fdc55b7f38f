#pragma once
// Walks its object over the city's open ground to a destination at a steady pace, turning to
// face where it goes. The city's walkable area is open streets and plazas, so the walk is a
// straight line on the ground plane; the patrol points are placed with clear lines between them.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace game {

class WalkAgent : public qv::Component {
    QV_COMPONENT(WalkAgent)
public:
    /// Metres per second.
    float speed = 3.5f;
    /// Degrees per second of turning toward the walk direction.
    float angularSpeed = 540;
    /// Close enough to count as arrived.
    float stoppingDistance = 0.3f;

    void SetDestination(const qv::Vec3& point);
    const qv::Vec3& destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    /// Ground distance left to the destination (0 without one).
    float remainingDistance() const;

    void Update() override;

private:
    qv::Vec3 destination_{0, 0, 0};
    bool hasPath_ = false;
};

}  // namespace game
