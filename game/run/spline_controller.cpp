/*
 * Places the bone by linear interpolation, both on SetTall and again in every LateUpdate.
 */
#include "game/run/spline_controller.h"

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT(SplineController) {
    t.Field("start", &SplineController::start)
        .Field("end", &SplineController::end)
        .Field("tall", &SplineController::tall);
}

void SplineController::SetTall(float value) {
    tall = value;
    Apply();
}

void SplineController::Apply() {
    // With the default ends, tall 1.5 gives y 1.5, beyond end, and -0.2 gives y -0.2, below start.
    qv::Vec3 p = start + (end - start) * tall;
    if (transform()->localPosition() != p) transform()->SetLocalPosition(p);
}

}  // namespace game
