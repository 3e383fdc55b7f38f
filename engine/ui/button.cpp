/*
 * Shows a button's state by fading the tint of its graphic and the scale of its rect towards a
 * target each frame. SetPressed just stores the pointer state; LateUpdate then has ApplyState
 * combine it with IsInteractable, which also asks the canvas groups above.
 */
#include "engine/ui/button.h"

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace qv {

QV_REFLECT(Button) {
    t.Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("colorTint", &Button::colorTint)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("pressedScale", &Button::pressedScale)
        .Field("fadeDuration", &Button::fadeDuration)
        .Field("onClick", &Button::onClick)
        .Field("onPointerDown", &Button::onPointerDown)
        .Field("onPointerUp", &Button::onPointerUp);
}

// The walk starts at the button's own object, so `groups` runs from the innermost outwards.
// IsInteractable depends on that order.
const Button::Ancestry& Button::Refreshed() const {
    return ancestry_.Get([this](Ancestry& found) {
        for (GameObject* g = gameObject(); g; g = g->parent())
            if (auto* group = g->GetComponent<CanvasGroup>()) found.groups.push_back(group);
        found.rect = GetComponent<RectTransform>();
    });
}

bool Button::IsInteractable() const {
    if (!interactable) return false;
    for (const CanvasGroup* group : Refreshed().groups) {
        if (!group->isActiveAndEnabled()) continue;
        if (!group->interactable) return false;
        // Tested after the group's own flag, so a group that ignores its parents can still block
        // the button itself. A disabled group is skipped along with this setting.
        if (group->ignoreParentGroups) break;
    }
    return true;
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyState(true);
}

void Button::SetPressed(bool pressed, bool pointerInside) {
    pressed_ = pressed;
    pointerInside_ = pointerInside;
}

void Button::LateUpdate() {
    ApplyState(false);
}

void Button::OnDisable() {
    // No fade here: the look is reset at once, and the tint goes to white, not to `normalColor`.
    pressed_ = pointerInside_ = false;
    if (Graphic* g = targetGraphic.Get(); g && colorTint) g->tint = Colors::White;
    if (auto* rt = GetComponent<RectTransform>()) rt->effectScale = 1;
}

void Button::ApplyState(bool instant) {
    bool down = pressed_ && pointerInside_;
    bool live = IsInteractable();
    // Unscaled time keeps the fade running while the game is paused. With a `fadeDuration` of 0.1,
    // a 0.02 s frame covers 0.2 of the remaining distance, so the change slows as it nears its
    // target.
    float k =
        instant || fadeDuration <= 0 ? 1.f : Clamp01(Time::unscaledDeltaTime() / fadeDuration);
    if (Graphic* g = targetGraphic.Get(); g && colorTint) {
        Color target = !live ? disabledColor : down ? pressedColor : normalColor;
        g->tint = Lerp(g->tint, target, k);
    }
    if (RectTransform* rt = Refreshed().rect) {
        float target = live && down ? pressedScale : 1.f;
        rt->effectScale = Lerp(rt->effectScale, target, k);
    }
}

}  // namespace qv
