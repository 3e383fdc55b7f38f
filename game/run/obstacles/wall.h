#pragma once
// A brick wall across the road: running through it costs size, and its bricks burst away from
// the character (nearer bricks fly harder) and vanish one after another.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Collider;
class Transform;
}  // namespace qv

namespace game {

class Wall : public qv::Component {
    QV_COMPONENT(Wall)
public:
    std::string calculationTall;
    std::string calculationWeight;
    /// The bricks, each with a rigid body, burst in this order.
    std::vector<qv::Handle<qv::Transform>> wallTopBoxs;
    std::vector<qv::Handle<qv::Transform>> wallBoxs1;
    std::vector<qv::Handle<qv::Transform>> wallBoxs2;
    std::vector<qv::Handle<qv::Transform>> wallBoxs3;
    float force = 0.1f;
    /// Real seconds before the first brick goes; each brick adds 0.1.
    float delayDestroyTime = 3;

    void Awake() override;
    void OnTriggerEnter(qv::Collider* other) override;

private:
    void Burst(qv::Transform& brick, const qv::Vec3& from);
};

}  // namespace game
