#pragma once
// Shows this UI object only while another object is shown: the start screen's extras that live
// outside the start panel (the settings button) go away with it when the run starts. Hides by
// the object's canvas group, so it keeps running while hidden.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class CanvasGroup;
class GameObject;
}  // namespace qv

namespace game {

class VisibleWith : public qv::Component {
    QV_COMPONENT(VisibleWith)
public:
    /// The object to follow; with none this object stays as it is.
    qv::Handle<qv::GameObject> target;
    /// The group that hides this object (the one on the same object when left empty).
    qv::Handle<qv::CanvasGroup> group;

    void Awake() override;
    void LateUpdate() override;
    /// Applies the target's state now.
    void Follow();
};

}  // namespace game
