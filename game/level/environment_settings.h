#pragma once
// The look of a scene or level: global fog and an optional camera preset copied onto the live
// camera when it first runs.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/render/render_settings.h"

namespace qv {
class Camera;
class Light;
}  // namespace qv

namespace game {

class EnvironmentSettings : public qv::Component {
    QV_COMPONENT(EnvironmentSettings)
public:
    bool fog = false;
    qv::Color fogColor{0.75f, 0.85f, 0.95f, 1};
    qv::FogMode fogMode = qv::FogMode::Linear;
    float fogStart = 50;
    float fogEnd = 200;
    float fogDensity = 0.004f;
    bool overrideCanmeraSettings = false;
    /// The preset camera, found among the children (keep it disabled so it draws nothing).
    qv::Handle<qv::Camera> cameraConfig;
    /// A light preset kept with the look; nothing applies it.
    bool overrideLightSettings = false;
    qv::Handle<qv::Light> lightConfig;

    void Start() override;

    /// Sets the engine's global fog from the fields.
    void ApplyFog();
    /// With the override on, copies the preset's pose and view settings onto `cam` (none: the
    /// main camera).
    void ApplyCameraSettings(qv::Camera* cam);
};

}  // namespace game
