#pragma once
// A spring pad: the character jumps when it runs over it. One-shot.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Collider;
}

namespace game {

class Kicker : public qv::Component {
    QV_COMPONENT(Kicker)
public:
    qv::Handle<qv::Collider> col;

    void OnEnable() override;
    void OnTriggerEnter(qv::Collider* other) override;
};

}  // namespace game
