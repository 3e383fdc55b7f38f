/*
 * Draws the object's image as a radial wedge and turns it by unscaled frame time, so the spin does
 * not depend on the time scale.
 */
#include "game/core/loading_spinner.h"

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"

namespace game {

QV_REFLECT(LoadingSpinner) {
    t.Field("degreesPerSecond", &LoadingSpinner::degreesPerSecond)
        .Field("arc", &LoadingSpinner::arc);
}

void LoadingSpinner::Awake() {
    if (auto* image = GetComponent<qv::Image>()) {
        image->type = qv::Image::ImageType::Filled;
        image->fillMethod = qv::Image::FillMethod::Radial360;
        image->fillAmount = arc;
    }
}

void LoadingSpinner::Update() {
    // At 360 degrees per second, a frame of 0.1 seconds turns it by 36 degrees.
    transform()->Rotate({0, 0, -degreesPerSecond * qv::Time::unscaledDeltaTime()});
}

}  // namespace game
