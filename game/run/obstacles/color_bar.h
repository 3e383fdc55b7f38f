#pragma once
// A bar across the road that flashes white when the character crosses it. One-shot.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Collider;
class MeshRenderer;
}  // namespace qv

namespace game {

class ColorBar : public qv::Component {
    QV_COMPONENT(ColorBar)
public:
    qv::Handle<qv::Collider> col;
    qv::Handle<qv::MeshRenderer> mesh;

    void OnEnable() override;
    void OnTriggerEnter(qv::Collider* other) override;
};

}  // namespace game
