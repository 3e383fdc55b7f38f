/*
 * Turns pointer input into button events. Raycast finds the topmost graphic under a point and the
 * button it belongs to; ProcessPointer uses it when a press starts, while a button is held and on
 * release. The held button lives in one static PointerState between calls, as a handle, because
 * callbacks may destroy it. Press and ClickButton fire the same events from code without touching
 * that state.
 */
#include "engine/ui/ui_input.h"

#include "engine/core/component_cast.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_walk.h"

namespace qv {

namespace {

struct PointerState {
    Handle<Button> pressed;
    bool pressOverUi = false;
};
PointerState& State() {
    static PointerState s;
    return s;
}

// Starts at the object itself and passes over disabled buttons. An enabled button that is not
// interactable still ends the search, so a press on it does not fall through to an outer button.
Button* EnabledButtonAbove(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
        for (auto* b : g->GetComponents<Button>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

}  // namespace

UiHit UiInput::Raycast(Vec2 p) {
    UiHit hit;
    bool groupInteractable = false;
    // Drawing order: whatever is hit last is drawn on top.
    ui_detail::WalkCanvases([&](const ui_detail::UiNode& node) {
        if (!node.blocksRaycasts) return;
        bool inside = false, checked = false;
        for (auto& c : node.object->components()) {
            auto* g = ComponentCast<Graphic>(c.get());
            if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
            // The graphics of one object share its rectangle, so the point is tested at most once
            // per node. The inverse transform brings it into canvas space, where rotated elements
            // are plain rectangles too.
            if (!checked) {
                checked = true;
                inside = node.layout.rect.Contains(Apply(glm::inverse(node.layout.toScreen), p));
            }
            if (inside) {
                hit.graphic = g;
                groupInteractable = node.interactable;
            }
        }
    });
    if (hit.graphic) {
        hit.button = EnabledButtonAbove(hit.graphic->gameObject());
        hit.interactable = hit.button && groupInteractable && hit.button->IsInteractable();
    }
    return hit;
}

bool UiInput::IsPointerOverUi(Vec2 p) {
    return Raycast(p).graphic != nullptr;
}

bool UiInput::IsPointerOverUi() {
    Vec3 p = Input::pointerPosition();
    return IsPointerOverUi({p.x, p.y});
}

bool UiInput::pressStartedOverUi() {
    return State().pressOverUi;
}

Button* UiInput::pressedButton() {
    return State().pressed.Get();
}

bool UiInput::Press(Button* b) {
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return false;
    Handle<Button> h(b);
    b->onPointerDown.Invoke();
    // The handle is tested before each further event, since the previous callback may have
    // destroyed the button.
    if (h) h->onPointerUp.Invoke();
    if (h) h->onClick.Invoke();
    return true;
}

bool UiInput::ClickButton(GameObject* object) {
    if (!object) return false;
    return Press(object->GetComponent<Button>());
}

bool UiInput::ClickButton(std::string_view nameOrPath) {
    GameObject* go = GameObject::Find(nameOrPath);
    if (!go) {
        Log::Warning("ClickButton: no active object \"", nameOrPath, "\"");
        return false;
    }
    return ClickButton(go);
}

Vec2 UiInput::ScreenCenter(const RectTransform& element) {
    UiLayout l = ComputeLayout(element);
    return Apply(l.toScreen, l.rect.center());
}

void UiInput::ProcessPointer() {
    PointerState& s = State();
    Vec3 p3 = Input::pointerPosition();
    Vec2 p{p3.x, p3.y};
    if (Input::GetPointerDown()) {
        // Releases a button still held from an earlier press before a new one starts.
        if (Button* old = s.pressed.Get()) old->SetPressed(false, false);
        s.pressed.Reset();
        UiHit hit = Raycast(p);
        s.pressOverUi = hit.graphic != nullptr;
        if (hit.button && hit.interactable) {
            Handle<Button> b(hit.button);
            s.pressed = b;
            b->SetPressed(true, true);
            b->onPointerDown.Invoke();
        }
    }
    // Read again through the handle because onPointerDown may have destroyed or disabled the
    // button. A disabled one is dropped without onPointerUp.
    Button* b = s.pressed.Get();
    if (b && !b->isActiveAndEnabled()) {
        s.pressed.Reset();
        b = nullptr;
    }
    // With no button held, only a release matters: it has to clear pressOverUi.
    if (!b && !Input::GetPointerUp()) return;
    UiHit over = b ? Raycast(p) : UiHit{};
    // Dragging off the button keeps it held but no longer hovered; dragging back restores that.
    if (b) b->SetPressed(true, over.button == b);
    if (Input::GetPointerUp()) {
        s.pressOverUi = false;
        if (!b) return;
        Handle<Button> h(b);
        // Cleared before the callbacks run, so they see no pressed button.
        s.pressed.Reset();
        b->SetPressed(false, false);
        b->onPointerUp.Invoke();
        // A click needs the release over the same button, still willing to respond.
        if (h && over.button == h.Get() && over.interactable) h->onClick.Invoke();
    }
}

// Forgets the held button without firing events or calling SetPressed on it.
void UiInput::Reset() {
    State() = PointerState{};
}

}  // namespace qv
