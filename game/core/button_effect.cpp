/*
 * Sets the target's scale on press and release, through two methods that reflection exposes by
 * name.
 */
#include "game/core/button_effect.h"

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"

namespace game {

QV_REFLECT(ButtonEffect) {
    t.Field("Btn", &ButtonEffect::Btn)
        .Method("ShrinkSelf", &ButtonEffect::ShrinkSelf)
        .Method("ResizeSelf", &ButtonEffect::ResizeSelf);
}

void ButtonEffect::ShrinkSelf() {
    // The scale is set outright, not multiplied, so repeated presses do not shrink the target
    // further.
    if (Btn) Btn->transform()->SetLocalScale({0.95f, 0.95f, 1});
}

void ButtonEffect::ResizeSelf() {
    if (Btn) Btn->transform()->SetLocalScale({1, 1, 1});
}

}  // namespace game
