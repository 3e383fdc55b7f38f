#pragma once
// The press feedback of a button: shrinks the target while pressed.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class ButtonEffect : public qv::Component {
    QV_COMPONENT(ButtonEffect)
public:
    /// The object whose scale changes.
    qv::Handle<qv::GameObject> Btn;

    /// Bound to the button's press: scale (0.95, 0.95, 1).
    void ShrinkSelf();
    /// Bound to the button's release: scale (1, 1, 1).
    void ResizeSelf();
};

}  // namespace game
