#pragma once
// Fades a piece of the HUD out while the finish sequence runs (the camera frames the boss in the
// arena, where the level label and dots would sit over its head) and back in for the next run.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class CanvasGroup;
}

namespace game {

class FinaleHide : public qv::Component {
    QV_COMPONENT(FinaleHide)
public:
    /// The group that fades (the one on the same object when left empty).
    qv::Handle<qv::CanvasGroup> group;
    /// Seconds of game time for a whole fade.
    float fadeTime = 0.25f;

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace game
