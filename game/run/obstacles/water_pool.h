#pragma once
// The two triggers that bracket a pool sunk below the road. Entering turns every road part into
// a pass-through trigger and hops the character down to the pool floor; leaving makes the road
// solid again and hops it back up. Both are one-shot.
#include "engine/core/component.h"

namespace game {

class PlayerController;

/// Height of a pool's floor below the road surface.
inline constexpr float kPoolFloorHeight = -2.26f;
/// The project's layer named "Road", which the road parts are put on for the pool.
inline constexpr int kRoadLayer = 14;

/// Sets every road part's collider to a trigger (or solid again) on the "Road" layer. False
/// without a level road.
bool SetRoadPassThrough(bool passThrough);

class WaterPoolEnterTrigger : public qv::Component {
    QV_COMPONENT(WaterPoolEnterTrigger)
public:
    void OnTriggerEnter(qv::Collider* other) override;
};

class WaterPoolOutTrigger : public qv::Component {
    QV_COMPONENT(WaterPoolOutTrigger)
public:
    void OnTriggerEnter(qv::Collider* other) override;
};

}  // namespace game
