/*
 * Resizes the player once on contact and throws the wall's active bricks outward. The trigger
 * takes one blast origin and passes each brick to Burst, which pushes it and books its removal.
 * The bricks share a growing delay, so their order in the four lists is the order they vanish in.
 */
#include "game/run/obstacles/wall.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tweens.h"
#include "game/core/game_const.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"

namespace game {

QV_REFLECT(Wall) {
    t.Field("calculationTall", &Wall::calculationTall)
        .Field("calculationWeight", &Wall::calculationWeight)
        .Field("wallTopBoxs", &Wall::wallTopBoxs)
        .Field("wallBoxs1", &Wall::wallBoxs1)
        .Field("wallBoxs2", &Wall::wallBoxs2)
        .Field("wallBoxs3", &Wall::wallBoxs3)
        .Field("force", &Wall::force)
        .Field("delayDestroyTime", &Wall::delayDestroyTime);
}

void Wall::Awake() {
    // Bricks sit on the broken layer: knocked loose, they fly around the character, never stop it.
    qv::Physics::IgnoreLayerCollision(GameConst::Data().playerLayer, GameConst::Data().brokenLayer);
}

void Wall::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    Player* body = BodyOf(other);
    if (!body) return;
    // Comes after the body check, so a contact without a Player leaves the wall armed.
    if (auto* own = GetComponent<qv::Collider>()) own->SetEnabled(false);
    body->CalculateWeight(calculationWeight, false);
    body->CalculateTall(calculationTall, false);
    CountTask(19);
    const qv::Vec3 from = other->transform()->position();
    for (auto* row : {&wallTopBoxs, &wallBoxs1, &wallBoxs2, &wallBoxs3})
        for (auto& brick : *row)
            if (qv::Transform* b = brick.Get(); b && b->gameObject()->activeSelf()) Burst(*b, from);
}

// Pushes one brick straight away from the given point with strength force / distance. With force
// 0.1, a brick 2 units away gets 0.05 and one at 0.5 gets 0.2.
void Wall::Burst(qv::Transform& brick, const qv::Vec3& from) {
    const qv::Vec3 v = brick.position() - from;
    const float d = glm::length(v);
    // A brick exactly at the origin has no direction, and dividing by d would fail; it gets no
    // push but is still removed.
    if (auto* rb = brick.GetComponent<qv::Rigidbody>(); rb && d > 0) {
        rb->SetKinematic(false);
        rb->WakeUp();
        rb->AddForce(v / d * (force / d), qv::ForceMode::Force);
    }
    // Raised before use: starting from 3, the first brick goes at 3.1 and the second at 3.2.
    delayDestroyTime += 0.1f;
    qv::Handle<qv::GameObject> piece(brick.gameObject());
    qv::Tweens::DelayedCall(
        delayDestroyTime,
        [piece] {
            if (qv::GameObject* g = piece.Get()) qv::Destroy(g);
        },
        true)
        .SetTarget(this);
}

}  // namespace game
