/*
 * Sets off a one-time explosion on contact with the player and applies the same expression to
 * Weight and then to Tall. The collider, the model and the effect are dealt with before the body
 * is looked up.
 */
#include "game/run/obstacles/bomb.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/core/haptic.h"
#include "game/run/gates/road_contact.h"
#include "game/run/player.h"

namespace game {

QV_REFLECT(Bomb) {
    t.Field("calculation", &Bomb::calculation)
        .Field("model", &Bomb::model)
        .Field("fxPos", &Bomb::fxPos)
        .Field("col", &Bomb::col);
}

void Bomb::OnEnable() {
    if (!col) col = GetComponent<qv::Collider>();
}

void Bomb::OnTriggerEnter(qv::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    if (qv::Collider* c = col.Get()) c->SetEnabled(false);
    if (qv::GameObject* m = model.Get()) m->SetActive(false);
    // Without fxPos the effect plays at the bomb's own transform.
    RoadEffect("Bomb", fxPos ? fxPos.Get() : transform(), true);
    // Without a body the bomb is already spent, but there is no toll, task count, sound or haptic.
    Player* body = BodyOf(other);
    if (!body) return;
    body->CalculateWeight(calculation, false);
    body->CalculateTall(calculation, false);
    CountTask(12);
    RoadSfx("explosion", 1);
    Haptic::MediumImpact();
}

}  // namespace game
