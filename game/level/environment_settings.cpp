/*
 * Pushes the authored look into the engine at Start: fog goes to the global render settings, then
 * the preset camera's values go to the main camera. Both steps can also be called on their own,
 * the camera step with a chosen target.
 */
#include "game/level/environment_settings.h"

#include "engine/core/reflection_json.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace game {

QV_REFLECT(EnvironmentSettings) {
    t.Field("fog", &EnvironmentSettings::fog)
        .Field("fogColor", &EnvironmentSettings::fogColor)
        .Field("fogMode", &EnvironmentSettings::fogMode)
        .Field("fogStart", &EnvironmentSettings::fogStart)
        .Field("fogEnd", &EnvironmentSettings::fogEnd)
        .Field("fogDensity", &EnvironmentSettings::fogDensity)
        .Field("overrideCanmeraSettings", &EnvironmentSettings::overrideCanmeraSettings)
        .Field("cameraConfig", &EnvironmentSettings::cameraConfig)
        .Field("overrideLightSettings", &EnvironmentSettings::overrideLightSettings)
        .Field("lightConfig", &EnvironmentSettings::lightConfig);
}

void EnvironmentSettings::Start() {
    ApplyFog();
    ApplyCameraSettings(nullptr);
}

void EnvironmentSettings::ApplyFog() {
    // This is a reference to the engine's shared settings, so the assignments change them directly
    // and the last component to apply its fog wins.
    qv::FogSettings& settings = qv::RenderSettings::fog();
    settings.enabled = fog;
    settings.mode = fogMode;
    settings.density = fogDensity;
    settings.start = fogStart;
    settings.end = fogEnd;
    settings.color = fogColor;
}

void EnvironmentSettings::ApplyCameraSettings(qv::Camera* cam) {
    // With the override off, neither the live camera nor the cameraConfig handle is touched.
    if (!overrideCanmeraSettings) return;
    // The search replaces whatever the handle held before.
    cameraConfig = gameObject()->GetComponentInChildren<qv::Camera>(true);
    if (!cam) cam = qv::Camera::main();
    qv::Camera* preset = cameraConfig.Get();
    // The main camera may turn out to be the preset itself, in which case there is nothing to
    // copy.
    if (!cam || !preset || cam == preset) return;
    cam->transform()->SetPosition(preset->transform()->position());
    cam->transform()->SetLocalRotation(preset->transform()->localRotation());
    cam->clearFlags = preset->clearFlags;
    cam->backgroundColor = preset->backgroundColor;
    cam->fieldOfView = preset->fieldOfView;
    cam->nearClipPlane = preset->nearClipPlane;
    cam->farClipPlane = preset->farClipPlane;
}

}  // namespace game
