#pragma once
// Asks its camera for a depth texture, for shaders that fade by depth (water edges, soft fog).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class Camera;
}

namespace game {

class EnableDepth : public qv::Component {
    QV_COMPONENT(EnableDepth)
public:
    qv::Handle<qv::Camera> cam;
    /// The camera renders a depth texture. The renderer has no depth-texture mode yet, so the
    /// request is recorded here for the depth-based materials to read.
    bool depthTextureRequested = false;

    void Start() override;
};

}  // namespace game
