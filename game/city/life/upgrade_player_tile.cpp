/*
 * Runs a pad that offers a size change for watching a reward ad. On city entry the tile shows
 * itself and puts up a preview body with its size expressions already applied. When the player
 * steps on, the claim panel opens, and its IdleClaimButton passes a tap to OnClaimButton. The ad's
 * reward callback then leads to _rvIdlePlayer, which either applies the same expressions to the
 * player or, with keepSize, carries the player's present size into a reloaded gameplay scene.
 */
#include "game/city/life/upgrade_player_tile.h"

#include "engine/assets/prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "game/ads/base_ads_manager.h"
#include "game/city/life/shape_num.h"
#include "game/city/world_panel_tap.h"
#include "game/core/game_manager.h"
#include "game/core/scene_master.h"
#include "game/run/animator.h"
#include "game/run/gates/expression_gate.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(UpgradePlayerTile) {
    t.Field("calculateTall", &UpgradePlayerTile::calculateTall)
        .Field("calculateWidth", &UpgradePlayerTile::calculateWidth)
        .Field("keepSize", &UpgradePlayerTile::keepSize)
        .Field("shapeNum", &UpgradePlayerTile::shapeNum)
        .Field("modelPos", &UpgradePlayerTile::modelPos)
        .Field("claimTran", &UpgradePlayerTile::claimTran)
        .Field("model", &UpgradePlayerTile::model)
        .Field("col", &UpgradePlayerTile::col)
        .Field("isTriggerEnter", &UpgradePlayerTile::isTriggerEnter)
        .Method("_rvIdlePlayer", &UpgradePlayerTile::_rvIdlePlayer)
        .Method("OnClaimButton", &UpgradePlayerTile::OnClaimButton);
}

// The button is a component of its own and reaches its tile through this handle; while it is
// unset, a tap does nothing.
QV_REFLECT(IdleClaimButton) {
    t.Field("tile", &IdleClaimButton::tile);
}

qv::Transform* UpgradePlayerTile::Pad() const {
    // The parent is the object that swells on touch and is hidden after a claim. It is null for a
    // tile at the scene root, so callers check it.
    return transform()->parent();
}

void UpgradePlayerTile::Awake() {
    if (!col) col = GetComponent<qv::Collider>();
    if (qv::Collider* own = col.Get()) own->SetEnabled(false);
    // Zero scale is the closed state, the same one OnTriggerExit shrinks the panel back to.
    if (qv::Transform* claim = claimTran.Get()) claim->SetLocalScale({0, 0, 0});
    entry_.Start(this, &UpgradePlayerTile::OnSetInCity);
    gameObject()->SetActive(false);
}

void UpgradePlayerTile::OnDestroy() {
    entry_.Stop(this, &UpgradePlayerTile::OnSetInCity);
}

void UpgradePlayerTile::OnSetInCity(GameEvent, qv::Component*, const EventParam&) {
    if (qv::Collider* own = col.Get()) own->SetEnabled(true);
    gameObject()->SetActive(true);
    // The number wakes with this object and would hide itself after the event has passed.
    if (ShapeNum* number = shapeNum.Get()) number->gameObject()->SetActive(true);
    InitModel();
}

void UpgradePlayerTile::InitModel() {
    auto tpl = ShopManager::GetSkinModel();
    qv::Transform* stand = modelPos.Get();
    if (!tpl || !tpl->root || !stand) return;
    qv::GameObject* go = qv::Instantiate(tpl->root.get(), stand);
    Player* body = go->GetComponentInChildren<Player>(true);
    model = body;
    if (!body) return;
    // An empty expression means that dimension is left alone, here and when the reward is applied.
    if (!calculateTall.empty()) body->CalculateTall(calculateTall, false);
    if (!calculateWidth.empty()) body->CalculateWeight(calculateWidth, false);
    if (keepSize)
        if (Animator* animator = body->GetAnimator()) animator->SetTrigger("run");
    // The model exists only from this point on, so the number gets its body here and not in Awake.
    if (ShapeNum* number = shapeNum.Get()) number->shape = model;
}

void UpgradePlayerTile::OnTriggerEnter(qv::Collider* other) {
    // While the flag is set, further enter events from the player do not start the tweens again;
    // the exit handler clears it.
    if (isTriggerEnter || !IsPlayerCollider(other)) return;
    isTriggerEnter = true;
    if (qv::Transform* claim = claimTran.Get()) qv::Tweens::Scale(claim, kClaimShown, 0.3f);
    if (qv::Transform* pad = Pad()) qv::Tweens::Scale(pad, {1.2f, 1.2f, 1.2f}, 0.2f);
}

void UpgradePlayerTile::OnTriggerExit(qv::Collider* other) {
    if (!isTriggerEnter || !IsPlayerCollider(other)) return;
    isTriggerEnter = false;
    if (qv::Transform* claim = claimTran.Get()) qv::Tweens::Scale(claim, {0, 0, 0}, 0.3f);
    if (qv::Transform* pad = Pad()) qv::Tweens::Scale(pad, {1, 1, 1}, 0.2f);
}

void UpgradePlayerTile::OnClaimButton() {
    BaseAdsManager* ads = BaseAdsManager::INSTANCE();
    if (!ads) return;
    // The ad outlasts this call and may outlast the tile, so the callback holds a handle instead
    // of a bare pointer and does nothing once the tile is gone. Invoke takes the method by name,
    // so _rvIdlePlayer has to stay registered for reflection.
    qv::Handle<UpgradePlayerTile> self(this);
    ads->ShowRewardAds(RewardType::RV_Idle, [self] {
        if (UpgradePlayerTile* tile = self.Get()) tile->Invoke("_rvIdlePlayer", 0.1f);
    });
}

void UpgradePlayerTile::_rvIdlePlayer() {
    GameManager* manager = LiveGameManager();
    Player* player = CurrentPlayer();
    if (keepSize) {
        PlayerController::keepSize = true;
        // The sizes go into static fields, which outlive the scene reload below. Without a player
        // the base sizes are kept instead.
        PlayerController::keepTall = player ? player->Tall : Player::baseTall;
        PlayerController::keepWidth = player ? player->Weight : Player::baseWeight;
        if (manager) manager->SetInCity(false);
        if (SceneMaster* master = SceneMaster::Instance()) master->ReloadScene(SceneID::Gameplay);
    } else if (player) {
        if (!calculateTall.empty()) player->CalculateTall(calculateTall, false);
        if (!calculateWidth.empty()) player->CalculateWeight(calculateWidth, false);
        // A growth taken in the city counts as a booster picked up there.
        const bool grows = (!calculateTall.empty() && !ExpressionGate::IsHarmful(calculateTall)) ||
                           (!calculateWidth.empty() && !ExpressionGate::IsHarmful(calculateWidth));
        // Counted once per claim, even when both expressions grow the body.
        if (grows) CountTask(15);
    }
    RoadSfx("levelup", 1);
    // Hiding the parent takes the tile with it, so the offer is gone after one claim.
    if (qv::Transform* pad = Pad()) pad->gameObject()->SetActive(false);
}

void UpgradePlayerTile::Update() {
    qv::Camera* camera = qv::Camera::main();
    if (qv::Transform* claim = claimTran.Get(); claim && camera)
        claim->SetRotation(qv::LookRotation(camera->transform()->forward(), qv::Vectors::Up));
    if (!keepSize) return;
    Player* body = model.Get();
    Player* player = CurrentPlayer();
    if (!body) return;
    if (player) {
        // Tall and weight are compared separately, so the preview is resized only in the dimension
        // that differs from the player's.
        if (player->Tall != body->Tall) body->UpdateToTall(player->Tall);
        if (player->Weight != body->Weight) body->UpdateToWeight(player->Weight);
    }
    // Scaling by the frame time keeps the spin at the same speed whatever the frame rate.
    body->transform()->Rotate({0, kModelSpin * qv::Time::deltaTime(), 0});
}

bool IdleClaimButton::Hit(float x, float y) const {
    return TapLandsOnPanel(*this, x, y);
}

void IdleClaimButton::Update() {
    // Reacts when the pointer goes down, not while it is held, so one press makes at most one
    // claim call.
    if (!qv::Input::GetPointerDown()) return;
    const qv::Vec3 at = qv::Input::pointerPosition();
    if (!Hit(at.x, at.y)) return;
    if (UpgradePlayerTile* t = tile.Get()) t->OnClaimButton();
}

}  // namespace game
