#pragma once
// A blade that slices height off the character; the severed piece (a copy of the body's girth
// and skin) drops where the blade cut. One-shot.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Collider;
class SkinnedMeshRenderer;
}  // namespace qv

namespace game {

class Cutter : public qv::Component {
    QV_COMPONENT(Cutter)
public:
    std::string calculation;
    /// The severed piece, hidden until the cut.
    qv::Handle<qv::SkinnedMeshRenderer> fx;
    qv::Handle<qv::Collider> col;

    void OnEnable() override;
    void OnTriggerEnter(qv::Collider* other) override;

private:
    bool prepared_ = false;
};

}  // namespace game
