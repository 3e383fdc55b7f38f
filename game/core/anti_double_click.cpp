/*
 * After a click, switches off raycastTarget on the object's graphic, then counts timeSinceAnti
 * down in Update and switches it on again. The click arrives through a listener that is held only
 * while the component is enabled.
 */
#include "game/core/anti_double_click.h"

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace game {

QV_REFLECT(AntiDoubleClick) {
    t.Field("antiTime", &AntiDoubleClick::antiTime)
        .Field("timeSinceAnti", &AntiDoubleClick::timeSinceAnti)
        .Method("OnPointerClick", &AntiDoubleClick::OnPointerClick);
}

void AntiDoubleClick::Awake() {
    graphic_ = GetComponent<qv::Graphic>();
}

void AntiDoubleClick::OnEnable() {
    if (auto* button = GetComponent<qv::Button>())
        clickToken_ = button->onClick.AddListener([this] { OnPointerClick(); });
}

void AntiDoubleClick::OnDisable() {
    if (auto* button = GetComponent<qv::Button>(); button && clickToken_)
        button->onClick.RemoveListener(clickToken_);
    // Zero stands for no listener, so a later OnDisable does not remove the same token twice.
    clickToken_ = 0;
}

void AntiDoubleClick::OnPointerClick() {
    if (graphic_) graphic_->raycastTarget = false;
    timeSinceAnti = antiTime;
}

void AntiDoubleClick::Update() {
    if (timeSinceAnti <= 0) return;
    timeSinceAnti -= qv::Time::deltaTime();
    // Reached once per countdown: with 1 s left and 0.4 s frames the timer goes 0.6, 0.2, -0.2,
    // and the third frame restores the graphic.
    if (timeSinceAnti <= 0 && graphic_) graphic_->raycastTarget = true;
}

}  // namespace game
