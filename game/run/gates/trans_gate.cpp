/*
 * Shows one of two sign panels, scrolls its labels every frame, and on contact with the player
 * asks for a rewarded ad. The reward callback leads to Grant, which removes the gate, halts the
 * runner's updates and starts the swing on its body. Touching the gate changes nothing on it by
 * itself, so without a reward it stays as it was. isTransTall picks both the panel and the size
 * that swings; after changing it, call Refresh to switch the panels.
 */
#include "game/run/gates/trans_gate.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/base_ads_manager.h"
#include "game/ads/reward_type.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/run/player_loader.h"

namespace game {

QV_REFLECT(TransGate) {
    t.Field("isTransTall", &TransGate::isTransTall)
        .Field("FatContent", &TransGate::FatContent)
        .Field("TallContent", &TransGate::TallContent)
        .Field("scrollSpeed", &TransGate::scrollSpeed)
        .Method("Refresh", &TransGate::Refresh);
}

void TransGate::Refresh() {
    if (qv::GameObject* fat = FatContent.Get()) fat->SetActive(!isTransTall);
    if (qv::GameObject* tall = TallContent.Get()) tall->SetActive(isTransTall);
}

namespace {
// A label's x and width: the UI rectangle when it has one, else its local x in a 3D panel
// (where the labels are points spaced along x).
float LabelX(qv::Transform& label) {
    if (auto* rect = label.GetComponent<qv::RectTransform>()) return rect->anchoredPosition.x;
    return label.localPosition().x;
}
float LabelWidth(qv::Transform& label) {
    if (auto* rect = label.GetComponent<qv::RectTransform>()) return rect->rect().width;
    return 0;
}
void SetLabelX(qv::Transform& label, float x) {
    if (auto* rect = label.GetComponent<qv::RectTransform>()) {
        rect->anchoredPosition.x = x;
        return;
    }
    qv::Vec3 p = label.localPosition();
    p.x = x;
    label.SetLocalPosition(p);
}
}  // namespace

void TransGate::ScrollRow(qv::Transform& panel, float step) {
    const int n = panel.childCount();
    for (int i = 0; i < n; ++i) {
        qv::Transform* label = panel.GetChild(i);
        const float x = LabelX(*label);
        // The limit is half the label's width plus 0.85 left of zero. A 3D label has width 0, so
        // at x = -0.86 it wraps, while at -0.8 it still moves by step. A label 1 wide wraps below
        // -1.35.
        if (x < -(LabelWidth(*label) * 0.5f) - 0.85f) {
            // Adding n - 1 before the modulo makes the last label the predecessor of the first:
            // with n = 4, i = 0 gives 3. An empty panel never gets here, so n is not zero. The
            // wrapped label lands 0.7 to the right of its predecessor and takes no step in this
            // call.
            qv::Transform* previous = panel.GetChild((i + n - 1) % n);
            SetLabelX(*label, LabelX(*previous) + 0.7f);
        } else {
            SetLabelX(*label, x - step);
        }
    }
}

void TransGate::Update() {
    qv::GameObject* panel = isTransTall ? TallContent.Get() : FatContent.Get();
    if (panel && panel->activeInHierarchy())
        ScrollRow(*panel->transform(), scrollSpeed * qv::Time::deltaTime());
}

void TransGate::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    BaseAdsManager* ads = BaseAdsManager::INSTANCE();
    if (!ads) return;
    // The callback keeps handles instead of raw pointers and resolves them when it runs, since the
    // gate or the runner may be gone by the time the ad ends.
    qv::Handle<TransGate> self(this);
    qv::Handle<qv::GameObject> runner(other->gameObject());
    ads->ShowRewardAds(RewardType::RV_Idle, [self, runner] {
        if (TransGate* gate = self.Get()) gate->Grant(runner.Get());
    });
}

void TransGate::Grant(qv::GameObject* runner) {
    // The gate goes first, so it is spent even when the runner or its controller can no longer be
    // found.
    gameObject()->SetActive(false);
    if (!runner) return;
    PlayerController* controller = runner->GetComponent<PlayerController>();
    if (!controller) return;
    controller->SetIgnoreUpdate(true);
    if (auto* loader = runner->GetComponentInChildren<PlayerLoader>(true)) loader->Idle();
    if (Player* body = controller->GetPlayer()) body->ShowTrans(isTransTall);
}

}  // namespace game
