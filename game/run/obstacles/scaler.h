#pragma once
// A pad that resizes the character without a gate frame: its model goes, its effect shows and
// its expressions apply to Tall and Weight. One-shot.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Collider;
class GameObject;
}  // namespace qv

namespace game {

class Scaler : public qv::Component {
    QV_COMPONENT(Scaler)
public:
    std::string calculationTall;
    std::string calculationWeight;
    qv::Handle<qv::GameObject> model;
    qv::Handle<qv::GameObject> fx;
    qv::Handle<qv::Collider> col;

    void OnEnable() override;
    void OnTriggerEnter(qv::Collider* other) override;

private:
    bool prepared_ = false;
};

}  // namespace game
