/*
 * Hides the graphic once in Awake, then moves it to the pointer on each update, whether shown or
 * not; an unset handle makes both steps do nothing.
 */
#include "game/level/custom_cursor.h"

#include "engine/core/input.h"
#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT(CustomCursor) {
    t.Field("customCursor", &CustomCursor::customCursor);
}

void CustomCursor::Awake() {
    if (qv::Transform* cursor = customCursor.Get()) cursor->gameObject()->SetActive(false);
}

void CustomCursor::Update() {
    if (qv::Transform* cursor = customCursor.Get())
        cursor->SetPosition(qv::Input::pointerPosition());
}

}  // namespace game
