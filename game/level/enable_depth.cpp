/*
 * Looks up the camera on its own object at Start, and records the request only if there is one.
 */
#include "game/level/enable_depth.h"

#include "engine/core/reflection_json.h"
#include "engine/render/camera.h"

namespace game {

QV_REFLECT(EnableDepth) {
    t.Field("cam", &EnableDepth::cam);
}

void EnableDepth::Start() {
    cam = GetComponent<qv::Camera>();
    depthTextureRequested = cam.Get() != nullptr;
}

}  // namespace game
