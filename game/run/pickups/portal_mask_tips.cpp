/*
 * Shows two overlays in response to game events. Both classes subscribe in Awake and then
 * deactivate their own object, so the bus wakes them later; they unsubscribe only in OnDestroy.
 * PortalMaskTips fades an image in and out through one shared tween, while TransTips simply
 * switches on and off.
 */
#include "game/run/pickups/portal_mask_tips.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/event_manager.h"

namespace game {

QV_REFLECT(PortalMaskTips) {
    t.Field("image", &PortalMaskTips::image);
}

QV_REFLECT(TransTips) {}

namespace {}  // namespace

void PortalMaskTips::Awake() {
    if (EventManager* bus = EventManager::Live()) {
        bus->AddListener(GameEvent::OnPortalTeleportBegin,
                         OnEvent(this, &PortalMaskTips::OnPortalBegin));
        bus->AddListener(GameEvent::OnPortalTeleportEnd,
                         OnEvent(this, &PortalMaskTips::OnPortalEnd));
    }
    // Comes after subscribing. Tying the listeners to enable and disable instead would drop them
    // at this very call, and the overlay could never show itself.
    gameObject()->SetActive(false);
}

void PortalMaskTips::OnDestroy() {
    // Stops the fade from running on after its owner is gone.
    fade_.Kill();
    if (EventManager* bus = EventManager::Live()) {
        bus->RemoveEvent(GameEvent::OnPortalTeleportBegin,
                         OnEvent(this, &PortalMaskTips::OnPortalBegin));
        bus->RemoveEvent(GameEvent::OnPortalTeleportEnd,
                         OnEvent(this, &PortalMaskTips::OnPortalEnd));
    }
}

void PortalMaskTips::OnPortalBegin(GameEvent, qv::Component*, const EventParam&) {
    // Happens before the image check, so the object shows even without an image to fade.
    gameObject()->SetActive(true);
    qv::Image* img = image.Get();
    if (!img) return;
    // A fade-out still running would otherwise finish and hide the object in the middle of the new
    // fade-in.
    fade_.Kill();
    // Goes from transparent black to opaque white, so the picture brightens as it becomes solid.
    img->color = qv::Color(0, 0, 0, 0);
    fade_ = qv::TweenColor(img, qv::Color(1, 1, 1, 1), 0.5f);
}

void PortalMaskTips::OnPortalEnd(GameEvent, qv::Component*, const EventParam&) {
    qv::Image* img = image.Get();
    // With nothing to fade there is no completion callback to hide the object, so it's hidden at
    // once.
    if (!img) {
        gameObject()->SetActive(false);
        return;
    }
    fade_.Kill();
    // Jumps to full cover even if the fade-in was cut short.
    img->color = qv::Color(1, 1, 1, 1);
    // The callback holds a handle, not a raw pointer, so it can tell when the object no longer
    // exists.
    qv::Handle<qv::GameObject> self(gameObject());
    fade_ = qv::TweenColor(img, qv::Color(0, 0, 0, 0), 0.5f).OnComplete([self] {
        if (qv::GameObject* g = self.Get()) g->SetActive(false);
    });
}

void TransTips::Awake() {
    if (EventManager* bus = EventManager::Live()) {
        bus->AddListener(GameEvent::OnTransBegin, OnEvent(this, &TransTips::OnTransBegin));
        bus->AddListener(GameEvent::OnTransEnd, OnEvent(this, &TransTips::OnTransEnd));
    }
    gameObject()->SetActive(false);
}

void TransTips::OnDestroy() {
    if (EventManager* bus = EventManager::Live()) {
        bus->RemoveEvent(GameEvent::OnTransBegin, OnEvent(this, &TransTips::OnTransBegin));
        bus->RemoveEvent(GameEvent::OnTransEnd, OnEvent(this, &TransTips::OnTransEnd));
    }
}

void TransTips::OnTransBegin(GameEvent, qv::Component*, const EventParam&) {
    gameObject()->SetActive(true);
}

void TransTips::OnTransEnd(GameEvent, qv::Component*, const EventParam&) {
    gameObject()->SetActive(false);
}

}  // namespace game
