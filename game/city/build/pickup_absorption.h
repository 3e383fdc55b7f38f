#pragma once
// One payment step of a build tile in flight: it leaves the player, arcs to the tile's progress
// ring and, on arrival, hands its amount to the tile.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qv {
class GameObject;
class Transform;
}  // namespace qv

namespace game {

class PickupAbsorption : public qv::Component {
    QV_COMPONENT(PickupAbsorption)
public:
    using AddGradeCall = std::function<void(qv::GameObject*, int32_t)>;

    qv::Vec3 startPoint{0, 0, 0};
    qv::Vec3 endPoint{0, 0, 0};
    qv::Vec3 controlPoint{0, 0, 0};
    float flightDuration = 1;
    float flightTime = 0;
    /// A small head shown on body-size pickups; it wears the current skin.
    qv::Handle<qv::GameObject> headModel;
    /// Called with (this object, addGrade) on arrival.
    std::shared_ptr<AddGradeCall> addGradeEvent;
    int32_t addGrade = 0;
    bool startUpdate = false;

    /// Starts the flight from above `startP` to just above `endP`, bowing sideways at random.
    void SetPoint(qv::Transform* startP, qv::Transform* endP);
    void SetAddGradeEvent(AddGradeCall call, int32_t _addGrade);

    void Start() override;
    void Update() override;

private:
    void Arrive();
};

}  // namespace game
