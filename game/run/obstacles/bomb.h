#pragma once
// A mine on the road: it explodes at the first contact and applies its expression to both sizes.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Collider;
class GameObject;
class Transform;
}  // namespace qv

namespace game {

class Bomb : public qv::Component {
    QV_COMPONENT(Bomb)
public:
    std::string calculation;
    qv::Handle<qv::GameObject> model;
    /// Where the explosion plays.
    qv::Handle<qv::Transform> fxPos;
    qv::Handle<qv::Collider> col;

    void OnEnable() override;
    void OnTriggerEnter(qv::Collider* other) override;
};

}  // namespace game
