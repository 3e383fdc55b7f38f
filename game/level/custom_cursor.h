#pragma once
// A pointer graphic that follows the finger (for recording videos of play); hidden when created.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

class CustomCursor : public qv::Component {
    QV_COMPONENT(CustomCursor)
public:
    /// The pointer graphic, moved to the pointer's screen position in pixels.
    qv::Handle<qv::Transform> customCursor;

    void Awake() override;
    void Update() override;
};

}  // namespace game
