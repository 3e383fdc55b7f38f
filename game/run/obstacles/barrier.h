#pragma once
// A breakable bar that takes its toll from the larger of the two sizes: when the character runs
// into it the bar falls (successive barriers to alternate sides) and the expression is applied
// to the larger value; whatever that value cannot pay is taken from the other one.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Collider;
class Rigidbody;
class Transform;
}  // namespace qv

namespace game {

class Player;

class Barrier : public qv::Component {
    QV_COMPONENT(Barrier)
public:
    std::string calculation;
    qv::Handle<qv::Transform> leftDirection;
    qv::Handle<qv::Transform> rightDirection;
    float force = 100;
    qv::Handle<qv::Rigidbody> rb;
    qv::Handle<qv::Collider> col;
    /// Off once the barrier has fallen.
    bool active = true;
    /// The side the next barrier falls to; shared by all barriers for the whole app run.
    static inline bool pushLeft = true;

    /// The toll on a body: from Weight when it is the larger, else from Tall.
    static void TakeToll(Player& body, const std::string& calculation);

    void OnEnable() override;
    void OnTriggerEnter(qv::Collider* other) override;

private:
    void Fall();
};

}  // namespace game
